#pragma once
// Statements over the tables of one release-and-transfer report: the duplicate
// check, the status string, the explanation-file rows, the cascade delete and the
// report list.

#include "TableDecl.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The six tables of a report, cover first, with their sub-tables and row orders;
// tb_ppr_attachment comes last.
const TTableDecls &ReportDeclaration();
// Their names, parents before their sub-tables.
const QStringList &ReportTables();

bool IsDuplicateReport(const QString &iid, const QString &year, const QString &orgCode);

// Marks `position` (1 to 3) of the open report's status "1", in CurrentReportStatus and in tb_ppr_00.
bool MarkReportTable(const QString &iid, int position);
// Puts `character` at `position` of the stored status ("0000" when empty); no row, nothing written.
bool SetReportStatus(const QString &iid, const QString &character, int position);

bool AddReportAttachment(const QString &iid, const QString &fieldType, const QString &sheetNo,
                         const QString &sourceName, const QString &storedName);

// Deletes the report's rows of all six tables in one transaction, then its stored
// explanation files. False (nothing deleted) when a statement fails.
bool DeleteReport(const QString &iid);

// The report list filtered by the region of `regionCode` (country or invalid: no
// filter) and by `year` (empty: all years).
struct TReportListStatement {
    QString sql;
    QVariantList values;
};
TReportListStatement ReportListStatement(const QString &regionCode, const QString &year);
QSqlQuery ReportListQuery(const QString &regionCode, const QString &year);
