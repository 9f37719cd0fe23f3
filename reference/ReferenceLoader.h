#pragma once
// Loading a user's full official table into a reference table from a CSV file.
//
// The file's first record names the columns (a subset of the table's columns, any
// order, any letter case); every further record is one row. Fields follow the
// usual CSV rules: comma separated, double quotes around a field that holds a
// comma, a quote or a line break, "" for a quote inside. The file is UTF-8 (with
// or without a byte-order mark) or GBK. The table's rows are replaced in one
// transaction; a malformed file changes nothing and the message names the line.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace ReferenceLoader {

struct CsvRecord {
    int line = 0; // line of the file on which the record starts, from 1
    QStringList fields;
};

struct Result {
    bool ok = false;
    int rows = 0;
    QString message;
};

// Splits CSV text into records; false with a message naming the line on a broken quote.
bool ParseCsv(const QString &text, QList<CsvRecord> *records, QString *error);
// Decodes file bytes: UTF-8 when they are valid UTF-8, else GBK when they are valid GBK.
bool DecodeText(const QByteArray &bytes, QString *text, QString *encoding);
// Reference tables: `area` and the code tables d_* of the database.
bool IsReferenceTable(const QString &table);
QStringList ReferenceTables();

// Replaces all rows of `table` by the file's rows. `progress` gets (done, total) now and then.
Result LoadCsvFile(const QString &table, const QString &path,
                   const std::function<void(int, int)> &progress = {});
Result LoadCsvText(const QString &table, const QString &text,
                   const std::function<void(int, int)> &progress = {});

// The command "solvanter load-reference TABLE FILE.csv": connects as the program
// does, loads, prints the outcome. Returns the process exit code.
int RunLoadCommand(int argc, char *argv[]);

} // namespace ReferenceLoader
