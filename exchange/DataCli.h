#pragma once
// Report packages, backup and restore from the command line: the same work as
// their dialogs, without a window.
//
//   solvanter export-reports --region CODE --year YYYY --folder DIR
//   solvanter import-reports FILE.ZIP [FILE.ZIP ...]
//   solvanter backup --out FILE.DBK|DIR
//   solvanter restore --yes FILE.DBK
//   solvanter summary --table 4|5|6|7 --region CODE --year YYYY [--xlsx FILE]  (SummaryCli.h)
//   solvanter check-registration IID      (exit code 3: problems found)
//   solvanter check-report IID
//   solvanter carry-over --registration|--report IID --year YYYY

#include <QStringList>

// True when argv[1] names one of the commands.
bool IsDataCommand(int argc, char **argv);

// Runs the command (arguments[0] is the program); prints the message lines
// (failures on stderr) and returns the exit code: 0 done, 1 a failure, 2 bad
// arguments (restore without --yes included).
int RunDataCommand(const QStringList &arguments);
