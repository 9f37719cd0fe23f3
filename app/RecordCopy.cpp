/*
 * Copies a stored record's rows under a new id, and builds on that to carry a record into a later
 * year. CopyRecordRows reads each declared table's rows for the source id through DMOD, puts the
 * new id in, passes each row to the caller's hook and inserts that table's rows in one call.
 * CarryRecordOver checks the source record and the target year, then, inside one DMOD transaction,
 * raises the new id's version and copies the rows. Its hook sets the head's year, turns its status
 * into drafts, empties the listed columns and moves the three-year columns on.
 */
#include "RecordCopy.h"

#include "DataModule.h"
#include "FieldSet.h"
#include "RecordVersion.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "lib_Common.h"

bool CopyRecordRows(const TTableDecls &tables, const QString &from, const QString &to, const TRowChange &change)
{
    const QString attachments = AttachmentTable(tables);
    for (const QString &table : TableNames(tables)) {
        if (table == attachments)
            continue;
        // The name is spliced into a backquoted statement, so a name failing IsSqlIdentifier stops
        // the whole copy with false instead of being skipped.
        if (!IsSqlIdentifier(table))
            return false;
        QStringList columns;
        for (const TColumnInfo &c : DMOD->Columns(table))
            columns << c.name;
        if (columns.isEmpty())
            continue;
        QSqlQuery q = DMOD->Select(QStringLiteral("select * from `%1` where iid = ?").arg(table), {from});
        if (!q.isActive())
            return false;
        QList<QVariantList> rows;
        while (q.next()) {
            const QSqlRecord r = q.record();
            TCopiedRow row;
            // Keys are lower-cased so the hook and the read-back below agree whatever case the
            // schema uses; values are read and written in `columns` order, so each values list
            // lines up with the column list.
            for (const QString &c : std::as_const(columns))
                row.insert(c.toLower(), FieldValue(r, c));
            // The id is replaced before the hook runs, so the hook already sees the new record's
            // id.
            row.insert(QStringLiteral("iid"), to);
            if (change)
                change(table, row);
            QVariantList values;
            for (const QString &c : std::as_const(columns))
                values << row.value(c.toLower());
            rows << values;
        }
        if (!DMOD->InsertRows(table, columns, rows))
            return false;
    }
    return true;
}

void ShiftYearColumns(TCopiedRow &row, const QString &prefix, int years, bool labels)
{
    const QString p = prefix.toLower();
    // The old values are taken first because moving in place would read columns already moved;
    // e.g. years = 1 on a, b, c gives b, c, empty, and years of 3 or more empties all three.
    QVariant old[3];
    for (int i = 0; i < 3; ++i)
        old[i] = row.value(p + QString::number(i + 1));
    for (int i = 0; i < 3; ++i) {
        const QString column = p + QString::number(i + 1);
        if (!row.contains(column))
            continue;
        if (labels) {
            bool number = false;
            const int year = old[i].toString().trimmed().toInt(&number);
            // A label that is not a whole number is left as it was; "2021" with years = 2 becomes
            // "2023".
            if (number)
                row[column] = QString::number(year + years);
        } else {
            row[column] = i + years < 3 ? old[i + years] : QVariant();
        }
    }
}

// Saved pages of a carried-over record start as drafts; pages never saved stay so.
static QString DraftStatus(const QString &status)
{
    // Every '1' in the status string becomes '2' and other characters stay; "1102" becomes "2202".
    QString out = status;
    out.replace(QLatin1Char('1'), QLatin1Char('2'));
    return out;
}

QString CarryRecordOver(const TCarryOver &c, const QString &iid, const QString &year, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QString();
    };
    // The head is the first declared table, so `tables` must not be empty.
    const QString head = c.tables.first().table;
    QSqlQuery q = DMOD->Select(QStringLiteral("select `%1`, zzjgdm from `%2` where iid = ?").arg(c.yearColumn, head), {iid});
    if (!q.next())
        return fail(QStringLiteral("编号%1的记录不存在！").arg(iid));
    // A stored year that is not a number reads as 0 and is refused by the check below.
    const int from = q.value(0).toString().trimmed().toInt();
    const QString orgCode = q.value(1).toString();
    bool number = false;
    const int to = year.trimmed().toInt(&number);
    if (!number || year.trimmed().size() != 4 || !IsYear(year.trimmed()))
        return fail(QStringLiteral("年度“%1”不正确！").arg(year));
    // E.g. stored 2021 and year "2023" give years = 2; the same year or an earlier one is refused.
    if (from <= 0 || from >= to)
        return fail(QStringLiteral("只能以%1年以前的年度为基础新建！").arg(year.trimmed()));
    if (c.duplicate(QStringLiteral(""), year.trimmed(), orgCode)) // empty, not null: "iid <> null" holds for no row
        return fail(QStringLiteral("该企业%1年度的数据已经存在！").arg(year.trimmed()));
    const QString newIid = DMOD->NewUnusedRecordId();
    const int years = to - from;
    // The && chain skips the copy when raising the new id's version fails, and either false ends
    // the transaction's lambda with false.
    const bool ok = DMOD->InTransaction([&] {
        return RecordVersions::Raise(head, {newIid})
               && CopyRecordRows(c.tables, iid, newIid, [&](const QString &table, TCopiedRow &row) {
            if (table == head) {
                row[c.yearColumn.toLower()] = year.trimmed();
                row[c.statusColumn.toLower()] = DraftStatus(row.value(c.statusColumn.toLower()).toString());
                // Emptied columns get an empty string, not null.
                for (const QString &column : c.emptied)
                    row[column.toLower()] = QStringLiteral("");
            }
            for (const TYearColumns &shift : c.yearColumns)
                if (table == QLatin1String(shift.table))
                    ShiftYearColumns(row, QLatin1String(shift.prefix), years, shift.labels);
        });
    });
    if (!ok)
        return fail(DMOD->LastError());
    return newIid;
}

