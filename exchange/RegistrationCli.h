#pragma once
// Registration packages from the command line, for authorities that process
// packages in bulk: the same work as the export and import dialogs, without a window.
//
//   solvanter export-registration --folder DIR IID [IID ...]
//   solvanter import-registration [--overwrite] FILE.ZIP [FILE.ZIP ...]

#include <QStringList>

// True when the arguments name one of the commands (argv[1]).
bool IsRegistrationCommand(int argc, char **argv);

// Runs the command given by arguments (arguments[0] is the program). Connects to
// the database like the program does, prints the message lines (failures on
// stderr) and returns the exit code: 0 all done, 1 a failure, 2 bad arguments,
// 3 a package skipped because its registration exists and --overwrite was not given.
int RunRegistrationCommand(const QStringList &arguments);
