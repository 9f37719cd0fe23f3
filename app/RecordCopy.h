#pragma once
// A copy of one stored record (a registration, a report) under a new id: every
// table of its workflow's declaration, every row with the same columns, the
// attachment rows left out (their files belong to the record they were attached to).

#include "TableDecl.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// One row being copied: its values by lower-case column name.
using TCopiedRow = QHash<QString, QVariant>;
// Changes a row on its way into the copy (new year, status …).
using TRowChange = std::function<void(const QString &table, TCopiedRow &row)>;

// Copies the rows of `from` in every table of `tables` (parents before their
// sub-tables, the attachment table left out) as rows of `to`, each passing through
// `change` first. Runs inside the caller's transaction; false (DMOD->LastError())
// at the first statement that fails.
bool CopyRecordRows(const TTableDecls &tables, const QString &from, const QString &to, const TRowChange &change);

// Three columns of one row that hold the figures of three consecutive years, the
// oldest first ("cl_year_1" … or "Cl_1" …), moved on by `years`: each takes the
// value of the column `years` later, the newest ones are emptied. Year labels
// (`labels`) count on by `years` instead.
void ShiftYearColumns(TCopiedRow &row, const QString &prefix, int years, bool labels);

// How a workflow's record is carried over into a later year.
struct TYearColumns {
    const char *table;
    const char *prefix; // the three columns are prefix + "1" … "3"
    bool labels;        // year labels, not figures
};
struct TCarryOver {
    TTableDecls tables;   // the workflow's declaration, its head table first
    QString yearColumn;   // the head's year ("reg_year")
    QString statusColumn; // the head's status string: saved pages become drafts
    QStringList emptied;  // head columns the new record fills itself (its number, its date)
    QList<TYearColumns> yearColumns;
    // Whether another record (not iid) of the enterprise holds the year.
    std::function<bool(const QString &iid, const QString &year, const QString &orgCode)> duplicate;
};
// A new record for `year` from the stored record `iid` of an earlier year of the
// same enterprise (its organisation code, zzjgdm): CopyRecordRows in one
// transaction under a new id, the head's year set and its status made drafts,
// the year columns moved on by the years between. The new id, or empty with
// `error` saying why (no such record, not an earlier year, the year taken).
QString CarryRecordOver(const TCarryOver &carry, const QString &iid, const QString &year, QString *error);
