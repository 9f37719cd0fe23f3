/*
 * Makes up report rows from the schema and stores them for tests. Store collects rows for all
 * reports into per-table lists through addRow and valueFor, inserts every table of ReportTables in
 * one transaction, and then writes one explanation file per sheet, named as valueFor named that
 * sheet's attachment row. Snapshot and FileNames read one report back for comparison.
 */
#include "ReportFixture.h"

#include "Attachments.h"
#include "DataModule.h"
#include "RegistrationFixture.h"
#include "ReportTables.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace ReportFixture {

namespace {

// Columns with a fixed meaning are matched by lower-cased name; the sheet number drives cp_xh,
// scx_id and both file names, the row number drives xh and gw_xh. Other columns get a value by
// kind from index + row.
QVariant valueFor(const Report &r, const QString &table, const TColumnInfo &c, int index, int row, int sheet)
{
    const QString n = c.name.toLower();
    if (n == QLatin1String("iid"))
        return r.iid;
    if (n == QLatin1String("tb_year"))
        return r.year;
    if (n == QLatin1String("xzqh"))
        return r.xzqh;
    if (n == QLatin1String("qymc") && table == QLatin1String("tb_ppr_00"))
        return r.name;
    if (n == QLatin1String("ppr_status"))
        return QStringLiteral("1110");
    if (n == QLatin1String("cp_xh") || n == QLatin1String("scx_id"))
        return QStringLiteral("%1").arg(sheet + 1, 3, 10, QLatin1Char('0'));
    if (n == QLatin1String("xh") || n == QLatin1String("gw_xh"))
        return row + 1;
    if (n == QLatin1String("nfilename"))
        return r.iid + QStringLiteral("PRTR%1.pdf").arg(sheet + 1);
    if (n == QLatin1String("ofilename"))
        return QStringLiteral("说明'%1'.pdf").arg(sheet + 1);
    if (c.kind == TColumnInfo::Integer)
        return index + row;
    if (c.kind == TColumnInfo::Real) {
        static const double values[] = {0.5, 0.001, 1.5, 12345.7, -2.25, 0.0, 1e8, 0.000123};
        // index + row at 8, 17, ... gives NULL; otherwise values[(index + row) % 8], so 9 gives
        // 0.001.
        return (index + row) % 9 == 8 ? QVariant() : QVariant(values[(index + row) % 8]);
    }
    // Text columns are NULL when (index + row) % 7 is 6, otherwise TrickyText cut to the column
    // width.
    if ((index + row) % 7 == 6)
        return QVariant();
    const QString text = RegistrationFixture::TrickyText();
    return c.width > 0 ? text.left(c.width) : text;
}

void addRow(QHash<QString, QList<QVariantList>> *rows, const Report &r, const QString &table, int row, int sheet)
{
    QVariantList values;
    const QList<TColumnInfo> cols = DMOD->Columns(table);
    for (int i = 0; i < cols.size(); ++i)
        values << valueFor(r, table, cols.at(i), i, row, sheet);
    (*rows)[table] << values;
}

} // namespace

// Per report: one tb_ppr_00, one tb_ppr_01 and two tb_ppr_01_sub rows, then per sheet one
// tb_ppr_02, two tb_ppr_02_sub and one attachment row. Two sheets give 4 + 2 * 4 = 12 rows.
bool Store(const QList<Report> &reports, QString *error)
{
    QHash<QString, QList<QVariantList>> rows;
    for (const Report &r : reports) {
        addRow(&rows, r, QStringLiteral("tb_ppr_00"), 0, 0);
        addRow(&rows, r, QStringLiteral("tb_ppr_01"), 0, 0);
        for (int i = 0; i < 2; ++i)
            addRow(&rows, r, QStringLiteral("tb_ppr_01_sub"), i, 0);
        for (int s = 0; s < r.sheets; ++s) {
            addRow(&rows, r, QStringLiteral("tb_ppr_02"), 0, s);
            for (int i = 0; i < 2; ++i)
                addRow(&rows, r, QStringLiteral("tb_ppr_02_sub"), i, s);
            addRow(&rows, r, QStringLiteral("tb_ppr_attachment"), 0, s);
        }
    }
    const bool ok = DMOD->InTransaction([&] {
        // Tables go in ReportTables order; a table with no collected rows gets an empty list from
        // rows.value.
        for (const QString &table : ReportTables()) {
            QStringList cols;
            for (const TColumnInfo &c : DMOD->Columns(table))
                cols << c.name;
            if (!DMOD->InsertRows(table, cols, rows.value(table)))
                return false;
        }
        return true;
    });
    if (!ok) {
        *error = DMOD->LastError();
        return false;
    }
    const QString store = AttachDir();
    for (const Report &r : reports)
        for (int s = 0; s < r.sheets; ++s) {
            // Same name as valueFor's nfilename for sheet s: iid + "PRTR" + (s + 1) + ".pdf".
            QFile f(store + QLatin1Char('/') + r.iid + QStringLiteral("PRTR%1.pdf").arg(s + 1));
            if (!f.open(QIODevice::WriteOnly)) {
                *error = f.errorString();
                return false;
            }
            f.write("explanation of " + r.iid.toUtf8() + " sheet " + QByteArray::number(s + 1));
        }
    return true;
}

QMap<QString, QStringList> Snapshot(const QString &iid)
{
    QMap<QString, QStringList> out;
    for (const QString &table : ReportTables()) {
        QSqlQuery q = DMOD->Select(QStringLiteral("select * from `%1` where iid=?").arg(table), {iid});
        QStringList rows;
        while (q.next()) {
            QStringList values;
            // Columns are taken as the query returns them; NULL shows as "NULL" and doubles use 17
            // significant digits. Rows are joined with 0x1f and sorted.
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                values << (v.isNull() ? QStringLiteral("NULL")
                                      : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17)
                                                                        : v.toString());
            }
            rows << values.join(QChar(0x1f));
        }
        rows.sort();
        out.insert(table, rows);
    }
    return out;
}

QStringList FileNames(const QString &iid)
{
    return AttachmentFiles(QStringLiteral("tb_ppr_attachment"), iid);
}

} // namespace ReportFixture
