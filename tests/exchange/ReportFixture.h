#pragma once
// Reports with rows in all six report tables and their explanation files, made
// up from the schema, for report package tests and the package benchmark.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace ReportFixture {

struct Report {
    QString iid;
    QString xzqh = QStringLiteral("110101");
    QString year = QStringLiteral("2014");
    QString name = QStringLiteral("镕喆堃化工<有限>&'公司'\"A/B:C\\D\"");
    int sheets = 2; // tb_ppr_02 rows, each with two tb_ppr_02_sub rows and one explanation file
};

// Stores reports (in one transaction) and writes their explanation files.
bool Store(const QList<Report> &reports, QString *error);
// All rows of report iid, table by table, each row as one text, sorted.
QMap<QString, QStringList> Snapshot(const QString &iid);
// The stored file names of report iid.
QStringList FileNames(const QString &iid);

} // namespace ReportFixture
