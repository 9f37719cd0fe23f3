#pragma once
// The regional summaries from the command line, for authorities that run them
// in bulk: the same statements and spreadsheet as the summary page.
//
//   solvanter summary --table 4|5|6|7 --region CODE --year YYYY [--xlsx FILE]
//
// Without --xlsx the table is printed as tab-separated text: the headings, one
// line per row, the total line.

#include <QStringList>

// `arguments` are those after the command's name; returns the exit code:
// 0 done, 1 a failure, 2 bad arguments.
int RunSummaryCommand(const QStringList &arguments);
