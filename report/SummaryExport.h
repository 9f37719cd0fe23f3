#pragma once
// The spreadsheet of a regional summary: an .xlsx file written with
// libxlsxwriter (no office program involved), laid out like the page: the title
// merged over A:J, the region and year, the headings, the rows as text, the
// total row, borders, and a bar chart of the largest rows beside the table.

#include "SummaryTables.h"

#include <QString>
#include <functional>

class QWidget;

// How many of the largest rows the charts show.
constexpr int kSummaryChartRows = 10;

// Writes the workbook straight to `path`; false with `error` set on failure.
bool WriteSummaryXlsx(const QString &path, const TSummaryResult &result, QString *error);

// Writes to a temporary file beside `path` and renames it over `path`: an old
// file is replaced only by a complete new one, and stays when writing fails.
bool SaveSummaryXlsx(const QString &path, const TSummaryResult &result, QString *error);

// True when an office program holds the file: it cannot be opened for writing,
// or the lock file LibreOffice (".~lock.NAME#") or WPS and Excel ("~$NAME")
// keep beside an open file is there.
bool IsSpreadsheetInUse(const QString &path);

// The export of the page: the save dialog, the in-use and replace questions,
// the file, then the file opened with the desktop's program for it. False when
// nothing was written (cancelled or failed, after saying why).
bool ExportSummaryXlsx(const TSummaryResult &result, QWidget *owner);

// Seams for tests and other front ends: the save dialog (given the proposed
// path, returns the chosen one or empty) and opening the written file.
void SetSummaryFileChooser(std::function<QString(QWidget *, const QString &)> chooser);
void SetSummaryFileOpener(std::function<void(const QString &)> opener);
