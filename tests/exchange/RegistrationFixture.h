#pragma once
// A registration with rows in every registration table and attached files, made
// up from the schema, for package tests and the package benchmark.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace RegistrationFixture {

struct Size {
    int lines = 2;          // production lines (tb_dj_05)
    int rowsPerLine = 2;    // rows in each of a line's seven sub-tables
    int sheets = 2;         // chemical sheets (tb_dj_06)
    int rowsPerSheet = 2;   // rows in each of a sheet's three sub-tables
    int rowsPerTable = 2;   // rows of the other sub-tables
    int attachments = 2;    // attachment rows, each with its stored file
};

struct Row {
    QString table;
    QStringList columns;
    QVariantList values; // null QVariant = NULL
};

// Text with everything a package must carry: GBK-only characters, quotes,
// backslashes, line breaks, less-than and ampersand signs.
QString TrickyText();

// The rows of registration iid (organisation code and year as given). Numbers
// take the values .5, 1E-3 and friends, and every few are empty.
QList<Row> Rows(const QString &iid, const Size &size, const QString &orgCode = QStringLiteral("12345678-9"),
                const QString &year = QStringLiteral("2014"));

// Inserts rows (in one transaction) and writes the stored files of the
// attachment rows into the attachment folder of the program folder.
bool Store(const QList<Row> &rows, QString *error);

// The same rows as SQL for the mariadb client: one insert per row.
QByteArray Sql(const QList<Row> &rows);

// All rows of registration iid, table by table, each row as one canonical text,
// sorted. asPackaged: an empty number in a column the package writes as a whole
// or short number shows as 0, as it comes back from a package.
QMap<QString, QStringList> Snapshot(const QString &iid, bool asPackaged = false);

// The attachment folder's files and their contents.
QMap<QString, QByteArray> AttachedFiles();

} // namespace RegistrationFixture
