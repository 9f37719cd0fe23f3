/*
 * Makes up a registration from the database schema and moves it in and out of the database. Rows
 * walks the registration tables, each parent table before its children, and asks valueFor for
 * every column of DMOD->Columns, using the row's Place so line and sheet numbers tie child rows to
 * their parents. Store inserts those rows in one transaction as batched multi-row inserts and then
 * writes a stored file for each attachment row; Sql renders the same rows as a client script.
 * Snapshot reads a registration back as sorted canonical text for comparing round trips, and
 * AttachedFiles reads the attachment folder.
 */
#include "RegistrationFixture.h"

#include "Attachments.h"
#include "DataModule.h"
#include "PackageFormat.h"
#include "RegistrationTables.h"
#include "lib_Common.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

namespace RegistrationFixture {

namespace {

// Where a row sits: its number among its siblings and its parent's keys.
struct Place {
    // 0-based index among the rows one addRows call makes; valueFor adds 1 where a column holds a
    // sequence number. Line and sheet stay -1 for rows that belong to no line or sheet.
    int row = 0;
    int line = -1;  // production line index
    int sheet = -1; // chemical sheet index
};

// Columns with a fixed meaning are matched first by lower-cased name (keys, sequence numbers,
// codes, attachment fields); every other column gets a value by its kind, with NULLs only in
// nullable columns. spin = row * 7 + index varies the choice across both rows and columns.
QVariant valueFor(const QString &table, const TColumnInfo &c, int index, const Place &p, const QString &iid,
                  const QString &orgCode, const QString &year)
{
    const QString n = c.name.toLower();
    if (n == QLatin1String("iid"))
        return iid;
    if (n == QLatin1String("scxhx"))
        return QStringLiteral("%1").arg(p.line + 1, 3, 10, QLatin1Char('0'));
    // In the tb_dj_06 tables hx is the 1-based sheet number, which links a sheet's sub-table rows
    // to their tb_dj_06 row.
    if (n == QLatin1String("hx") && table.startsWith(QLatin1String("tb_dj_06")))
        return p.sheet + 1;
    if (n == QLatin1String("xh"))
        return p.row + 1;
    // Unlike xh, which is an integer, these numbers are stored as text.
    if (n == QLatin1String("zf_hx") || n == QLatin1String("zc_hx") || n == QLatin1String("fx_hx"))
        return QString::number(p.row + 1);
    // Odd rows get "Q", even rows "S".
    if (n == QLatin1String("fl") && table == QLatin1String("tb_dj_03_sub"))
        return p.row % 2 ? QStringLiteral("Q") : QStringLiteral("S");
    // Cycles through "1" to "7" as the row number grows.
    if (n == QLatin1String("fl") && table == QLatin1String("tb_dj_04_sub_xk"))
        return QString::number(p.row % 7 + 1);
    if (table == QLatin1String("tb_dj_00")) {
        if (n == QLatin1String("reg_year"))
            return year;
        if (n == QLatin1String("zzjgdm"))
            return orgCode;
        if (n == QLatin1String("xzqh"))
            return QStringLiteral("110101");
        if (n == QLatin1String("reg_status"))
            return QStringLiteral("1111111");
        if (n == QLatin1String("qymc"))
            return QStringLiteral("镕喆堃化工<有限>&'公司'\"A/B:C\\D\"");
    }
    if (table == QLatin1String("tb_attachment")) {
        // Indexed by row % 4; row 1 (kind "06") is the only kind given a three-digit line id, the
        // others get "01".
        static const char *kinds[] = {"01", "06", "09", "11"};
        if (n == QLatin1String("fieldtype"))
            return QString::fromLatin1(kinds[p.row % 4]);
        if (n == QLatin1String("scx_id"))
            return p.row % 4 == 1 ? QStringLiteral("001") : QStringLiteral("01");
        if (n == QLatin1String("ofilename"))
            return QStringLiteral("附件<%1>&'说明'.pdf").arg(p.row + 1);
        if (n == QLatin1String("nfilename"))
            // The second file has no extension: its stored name ends in ".".
            return iid + QStringLiteral("E13120000%1").arg(p.row, 3, 10, QLatin1Char('0'))
                   + (p.row % 2 ? QStringLiteral(".") : QStringLiteral(".pdf"));
    }
    // Example: row 1, column 3 gives spin 10; an integer column then gets 1 * 10 + 3 = 13, since
    // 10 % 5 is 0.
    const int spin = p.row * 7 + index;
    if (c.kind == TColumnInfo::Integer)
        return (spin % 5 == 4 && c.nullable) ? QVariant() : QVariant(p.row * 10 + index);
    if (c.kind == TColumnInfo::Real) {
        // Nine values picked by spin % 9; a nullable column is NULL when spin % 6 is 5. With spin
        // 10: 10 % 6 is 4, so the value is values[1], 0.001.
        static const double values[] = {0.5, 0.001, 1.5, 12345.7, -2.25, 0.0, 100000000.0, 0.000123, 1234.25};
        if (spin % 6 == 5 && c.nullable)
            return QVariant();
        return values[spin % 9];
    }
    // Text columns: NULL at spin % 9 == 8 if nullable, an empty text at spin % 9 == 7 whether
    // nullable or not, otherwise TrickyText cut to the column's width in characters.
    if (spin % 9 == 8 && c.nullable)
        return QVariant();
    if (spin % 9 == 7)
        return QString();
    QString text = TrickyText();
    if (c.width > 0)
        text = text.left(c.width);
    // A width the forms count in GBK bytes holds no more bytes than that.
    while (c.widthInBytes && GbkLength(text) > c.width)
        text.chop(1);
    return text;
}

// place is a copy, so setting its row leaves the caller's Place untouched. Columns and values
// follow the order of DMOD->Columns, and that position is the index valueFor mixes into spin.
void addRows(QList<Row> *out, const QString &table, int count, Place place, const QString &iid,
             const QString &orgCode, const QString &year)
{
    const QList<TColumnInfo> cols = DMOD->Columns(table);
    for (int r = 0; r < count; ++r) {
        place.row = r;
        Row row;
        row.table = table;
        for (int i = 0; i < cols.size(); ++i) {
            row.columns << cols.at(i).name;
            row.values << valueFor(table, cols.at(i), i, place, iid, orgCode, year);
        }
        out->append(row);
    }
}

// Depth-first search through the declarations and their subs. Returns a pointer into tables, valid
// only while tables lives, or nullptr when no declaration at any depth names that table.
const TTableDecl *declOf(const TTableDecls &tables, const QString &table)
{
    for (const TTableDecl &t : tables) {
        if (t.table == table)
            return &t;
        if (const TTableDecl *sub = declOf(t.subs, table))
            return sub;
    }
    return nullptr;
}

// SQL literal for the script: NULL, doubles with 17 significant digits so they read back to the
// same value, ints as written, anything else quoted. Backslashes are escaped first so the
// backslashes added later are not doubled: a\'b becomes 'a\\\'b'.
QString literal(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 17);
    if (v.typeId() == QMetaType::Int)
        return v.toString();
    QString s = v.toString();
    s.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    s.replace(QLatin1String("'"), QLatin1String("\\'"));
    s.replace(QLatin1String("\n"), QLatin1String("\\n"));
    s.replace(QLatin1String("\r"), QLatin1String("\\r"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

} // namespace

QString TrickyText()
{
    return QStringLiteral("<镕&'\"\\>喆堃 a\\'b\n第二行 &amp; <x/> 'q' \"dq\" \\n 结束");
}

// Order: six top tables with one row each, ten sub-tables with rowsPerTable rows, then for each
// line a tb_dj_05 row and its seven sub-tables, for each sheet a tb_dj_06 row and its three, and
// last the attachments. The default Size gives 6 + 20 + 2 * 15 + 2 * 7 + 2 = 72 rows.
QList<Row> Rows(const QString &iid, const Size &size, const QString &orgCode, const QString &year)
{
    QList<Row> rows;
    const Place top;
    for (const char *t : {"tb_dj_00", "tb_dj_01", "tb_dj_02", "tb_dj_03", "tb_dj_04", "tb_dj_07"})
        addRows(&rows, QLatin1String(t), 1, top, iid, orgCode, year);
    for (const char *t : {"tb_dj_03_sub", "tb_dj_04_sub_xk", "tb_dj_04_sub_sg", "tb_dj_07_fs_zcl", "tb_dj_07_fs_ycl",
                          "tb_dj_07_fq_zcl", "tb_dj_07_fqpk", "tb_dj_07_fspk", "tb_dj_07_gf_zcl", "tb_dj_07_tz"})
        addRows(&rows, QLatin1String(t), size.rowsPerTable, top, iid, orgCode, year);
    // Each line gets its own Place, so its number lands in scxhx of tb_dj_05 and of that line's
    // sub-table rows.
    for (int line = 0; line < size.lines; ++line) {
        Place p;
        p.line = line;
        addRows(&rows, QStringLiteral("tb_dj_05"), 1, p, iid, orgCode, year);
        for (const char *t : {"tb_dj_05_cp", "tb_dj_05_yl", "tb_dj_05_fl", "tb_dj_05_fs", "tb_dj_05_fq",
                              "tb_dj_05_gf", "tb_dj_05_tz"})
            addRows(&rows, QLatin1String(t), size.rowsPerLine, p, iid, orgCode, year);
    }
    for (int sheet = 0; sheet < size.sheets; ++sheet) {
        Place p;
        p.sheet = sheet;
        addRows(&rows, QStringLiteral("tb_dj_06"), 1, p, iid, orgCode, year);
        for (const char *t : {"tb_dj_06_zf", "tb_dj_06_zc", "tb_dj_06_fx"})
            addRows(&rows, QLatin1String(t), size.rowsPerSheet, p, iid, orgCode, year);
    }
    addRows(&rows, QStringLiteral("tb_attachment"), size.attachments, top, iid, orgCode, year);
    return rows;
}

bool Store(const QList<Row> &rows, QString *error)
{
    const bool ok = DMOD->InTransaction([&] {
        int i = 0;
        while (i < rows.size()) {
            // Groups up to 200 consecutive rows of one table into one insert, so 450 adjacent rows
            // become inserts of 200, 200 and 50. This needs a table's rows to be adjacent, as Rows
            // makes them. Each group takes its column list from its first row.
            int n = 1;
            while (i + n < rows.size() && n < 200 && rows.at(i + n).table == rows.at(i).table)
                ++n;
            QStringList cols;
            for (const QString &c : rows.at(i).columns)
                cols << QLatin1Char('`') + c + QLatin1Char('`');
            // One placeholder tuple such as "(?,?,?)", repeated n times in the statement below.
            const QString tuple = QLatin1Char('(')
                                  + QStringList(QList<QString>(cols.size(), QStringLiteral("?"))).join(QLatin1Char(','))
                                  + QLatin1Char(')');
            QVariantList values;
            for (int r = 0; r < n; ++r)
                for (const QVariant &v : rows.at(i + r).values)
                    values << (v.isNull() ? QVariant(QMetaType(QMetaType::QString)) : v);
            // A failed insert returns false from the lambda, which makes InTransaction report
            // failure; the error text is then read from DMOD->LastError.
            if (!DMOD->Exec(QStringLiteral("insert into `%1` (%2) values %3")
                                .arg(rows.at(i).table, cols.join(QLatin1Char(',')),
                                     QStringList(QList<QString>(n, tuple)).join(QLatin1Char(','))),
                            values))
                return false;
            i += n;
        }
        return true;
    });
    if (!ok) {
        *error = DMOD->LastError();
        return false;
    }
    // Files are written only after the rows went in.
    const QString store = AttachDir();
    for (const Row &row : rows) {
        if (row.table != QLatin1String("tb_attachment"))
            continue;
        // The column is found by this exact spelling; QStringList::indexOf compares
        // case-sensitively.
        const QString name = row.values.at(row.columns.indexOf(QStringLiteral("NFIleName"))).toString();
        QFile f(store + QLatin1Char('/') + name);
        if (!f.open(QIODevice::WriteOnly)) {
            *error = f.errorString();
            return false;
        }
        // A header line with the name, then every byte value from 0 to 255 once.
        QByteArray content = "stored file " + name.toUtf8() + '\n';
        for (int b = 0; b < 256; ++b)
            content += char(b);
        f.write(content);
    }
    return true;
}

// One INSERT per row, with the values inline through literal and the table name upper-cased. The
// script sets utf8mb4, clears sql_mode for the session and wraps all inserts in one transaction.
QByteArray Sql(const QList<Row> &rows)
{
    QString out = QStringLiteral("SET NAMES utf8mb4;\nSET SESSION sql_mode='';\nSTART TRANSACTION;\n");
    for (const Row &row : rows) {
        QStringList cols, values;
        for (int i = 0; i < row.columns.size(); ++i) {
            cols << QLatin1Char('`') + row.columns.at(i) + QLatin1Char('`');
            values << literal(row.values.at(i));
        }
        out += QStringLiteral("INSERT INTO `%1` (%2) VALUES (%3);\n")
                   .arg(row.table.toUpper(), cols.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
    }
    out += QStringLiteral("COMMIT;\n");
    return out.toUtf8();
}

QMap<QString, QStringList> Snapshot(const QString &iid, bool asPackaged)
{
    QMap<QString, QStringList> out;
    // Query columns are read by position, so they must match DMOD->Columns and the packaged
    // columns index by index. Values are joined with the 0x1f unit separator and the rows sorted,
    // so row order in the database does not matter.
    for (const QString &table : TableNames(RegistrationDeclaration())) {
        const QList<TColumnInfo> cols = DMOD->Columns(table);
        const QList<RegistrationPackageFormat::Column> packaged =
            RegistrationPackageFormat::Columns(*declOf(RegistrationDeclaration(), table));
        QSqlQuery q = DMOD->Select(QStringLiteral("select * from `%1` where iid=?").arg(table), {iid});
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < cols.size(); ++i) {
                const QVariant v = q.value(i);
                // A numeric NULL shows as "0" only when asPackaged is set and the package writes
                // the column in a form other than AsStored; otherwise it shows as "NULL".
                if (v.isNull() && cols.at(i).numeric) {
                    const bool packedAsNumber = packaged.at(i).form != RegistrationPackageFormat::ColumnForm::AsStored;
                    values << (asPackaged && packedAsNumber ? QStringLiteral("0") : QStringLiteral("NULL"));
                } else if (v.isNull()) {
                    values << QString(); // the program reads an empty text and NULL alike
                } else if (cols.at(i).kind == TColumnInfo::Real) {
                    values << QString::number(v.toDouble(), 'g', 17);
                } else {
                    values << v.toString();
                }
            }
            rows << values.join(QChar(0x1f));
        }
        rows.sort();
        out.insert(table, rows);
    }
    return out;
}

QMap<QString, QByteArray> AttachedFiles()
{
    QMap<QString, QByteArray> out;
    const QDir store(AttachDirPath());
    // Hidden files are included; each file is keyed by its name alone.
    for (const QString &name : store.entryList(QDir::Files | QDir::Hidden)) {
        QFile f(store.filePath(name));
        f.open(QIODevice::ReadOnly);
        out.insert(name, f.readAll());
    }
    return out;
}

} // namespace RegistrationFixture
