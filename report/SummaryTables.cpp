#include "SummaryTables.h"

#include "DataModule.h"
#include "ServerHandle.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QStringList quantityHeadings(const char *rowHeading)
{
    return {QStringLiteral("序号"), QString::fromUtf8(rowHeading), QStringLiteral("生产总量（吨/年）"),
            QStringLiteral("使用总量（吨/年）"), QStringLiteral("释放总量（吨/年）"), QStringLiteral("转移总量（吨/年）")};
}

const QList<TSummaryKind> &kinds()
{
    static const QList<TSummaryKind> all = [] {
        QList<TSummaryKind> k(4);
        k[0] = {4, QStringLiteral("表四  各地区重点环境管理危险化学品释放与转移情况"), QStringLiteral("sum_ppr_6_Form"),
                QStringLiteral("sum_PRTR_4"), quantityHeadings("重点环境管理危险化学品品名"), QStringLiteral("种"), false, 0,
                QStringLiteral("数量最大的重点环境管理危险化学品（吨/年）")};
        k[1] = {5, QStringLiteral("表五  各地区特征化学污染物释放与转移情况"), QStringLiteral("sum_ppr_5_Form"),
                QStringLiteral("sum_PRTR_5"),
                {QStringLiteral("序号"), QStringLiteral("特征化学污染物名称"), QStringLiteral("释放总量（吨/年）"),
                 QStringLiteral("转移总量（吨/年）")},
                QStringLiteral("种"), false, 0, QStringLiteral("数量最大的特征化学污染物（吨/年）")};
        k[2] = {6, QStringLiteral("表六  各地区企业汇总表"), QStringLiteral("sum_ppr_4_Form"), QStringLiteral("sum_PRTR_6"),
                quantityHeadings("企业名称"), QStringLiteral("个"), true, 0, QStringLiteral("数量最大的企业（吨/年）")};
        k[3] = {7, QStringLiteral("表七  各地区行业汇总表"), QStringLiteral("sum_ppr_7_Form"), QStringLiteral("sum_PRTR_7"),
                quantityHeadings("行业分类名称"), QStringLiteral("个"), true, 1, QStringLiteral("数量最大的行业（吨/年）")};
        return k;
    }();
    return all;
}

// "B.xzqh like ?" / "B.xzqh = ?" / nothing, with its value.
QString regionCondition(const QString &alias, const TSummaryRegion &r, QVariantList &values)
{
    switch (r.level) {
    case TSummaryRegion::Province:
    case TSummaryRegion::City:
        values << QString(r.prefix + QLatin1Char('%'));
        return QStringLiteral(" and %1.xzqh like ?").arg(alias);
    case TSummaryRegion::County:
        values << r.prefix;
        return QStringLiteral(" and %1.xzqh = ?").arg(alias);
    default:
        return QString();
    }
}

} // namespace

bool IsSummaryTable(int table)
{
    return table >= 4 && table <= 7;
}

const TSummaryKind &SummaryKind(int table)
{
    Q_ASSERT(IsSummaryTable(table));
    return kinds().at(table - 4);
}

TSummaryRegion SummaryRegion(const QString &code)
{
    TSummaryRegion r;
    r.code = code.trimmed();
    const bool digits = r.code.size() == 6
        && std::all_of(r.code.cbegin(), r.code.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    if (!digits)
        return r;
    if (r.code == QLatin1String("000000"))
        r.level = TSummaryRegion::National;
    else if (r.code.mid(2) == QLatin1String("0000"))
        r.level = TSummaryRegion::Province, r.prefix = r.code.left(2);
    else if (r.code.mid(4) == QLatin1String("00"))
        r.level = TSummaryRegion::City, r.prefix = r.code.left(4);
    else
        r.level = TSummaryRegion::County, r.prefix = r.code;
    return r;
}

namespace {

// Which covers a statement over the reports' rows reads: those of a region (the
// table as it is shown), or those of a list of counties, grouped county by
// county with the county first (the stored totals).
struct TDetailScope {
    TSummaryRegion region;
    QStringList counties; // not empty: by county
    bool byCounty() const { return !counties.isEmpty(); }
};

// The cover's county as the totals keep it ('' for none).
QString countyOf(const QString &alias)
{
    return QStringLiteral("coalesce(%1.xzqh, '')").arg(alias);
}

QString scopeCondition(const QString &alias, const TDetailScope &scope, QVariantList &values)
{
    if (!scope.byCounty())
        return regionCondition(alias, scope.region, values);
    QStringList marks;
    bool none = false;
    for (const QString &c : scope.counties) {
        values << c;
        marks << QStringLiteral("?");
        none = none || c.isEmpty();
    }
    // Plain "in" so that the server narrows the covers by the index on (year, county).
    return QStringLiteral(" and (%1.xzqh in (%2)%3)")
        .arg(alias, marks.join(QStringLiteral(", ")),
             none ? QStringLiteral(" or %1.xzqh is null").arg(alias) : QString());
}

// Production and usage come from the key chemicals of table one (tonnes), releases
// and transfers from the substance sheets of table two (kilograms, hence /1000).
// The covers are joined for the year and the region; table seven also joins
// table one for the industry class. The joins to the cover are inner joins: a
// row whose cover is missing or of another year or region is not counted.
// Each of the two parts is totalled by itself before the parts are added up:
// over a whole country that spares the server a temporary table of every
// chemical row, and a part without any value still gives NULL (shown empty).
TSummaryStatement detailStatement(int table, const QString &year, const TDetailScope &scope)
{
    TSummaryStatement s;
    QVariantList v;
    const bool byCounty = scope.byCounty();
    // The county leads the columns and the groups of the parts and of the whole.
    auto lead = [byCounty](const QString &alias) { return byCounty ? countyOf(alias) + QStringLiteral(", ") : QString(); };
    const QString outerLead = byCounty ? QStringLiteral("T.xzqh, ") : QString();
    auto ordered = [byCounty](const QString &columns) {
        return byCounty ? QString() : QStringLiteral(" order by ") + columns;
    };
    const QString sums = QStringLiteral("sum(T.a) as Azcl, sum(T.b) as Asyl, sum(T.c)/1000 as Asfl, sum(T.d)/1000 as Azyl");
    // `from` joins the chemical rows (A) or the sheets (A) to the covers (B, C).
    const QString chemicalRows = QStringLiteral("tb_ppr_01_sub A join tb_ppr_00 B on A.iid = B.iid");
    const QString sheetRows = QStringLiteral("tb_ppr_02 A join tb_ppr_00 C on A.iid = C.iid");
    // The first part names the county column for the whole.
    auto leadColumn = [byCounty](const QString &alias) {
        return byCounty ? countyOf(alias) + QStringLiteral(" as xzqh, ") : QString();
    };
    auto chemicals = [&](const QString &columns, const QString &groups, const QString &from) {
        v << year;
        const QString where = scopeCondition(QStringLiteral("B"), scope, v);
        return QStringLiteral("select %1%2, sum(A.PRE_CL) as a, sum(A.PRE_SYL) as b, 0 as c, 0 as d from %3 "
                              "where B.tb_year = ?%4 group by %5%6")
            .arg(leadColumn(QStringLiteral("B")), columns, from, where, lead(QStringLiteral("B")), groups);
    };
    auto sheets = [&](const QString &columns, const QString &groups, const QString &type, const QString &from) {
        v << year << type;
        const QString where = scopeCondition(QStringLiteral("C"), scope, v);
        return QStringLiteral("select %1%2, 0, 0, sum(A.ALL_SFL), sum(A.ZY_ALL_sum) from %3 "
                              "where C.tb_year = ? and A.CP_TYPE = ?%4 group by %5%6")
            .arg(lead(QStringLiteral("C")), columns, from, where, lead(QStringLiteral("C")), groups);
    };
    const QString keyType = QStringLiteral("1"), pollutantType = QStringLiteral("2");
    const QString name = QStringLiteral("A.CP_Name");
    switch (table) {
    case 4: {
        // The parts in turn: each adds its values to the list in the order of its place holders.
        const QString a = chemicals(name, name, chemicalRows);
        const QString b = sheets(name, name, keyType, sheetRows);
        s.sql = QStringLiteral("select %1T.CP_Name, %2 from (%3 union all %4) T group by %1T.CP_Name%5")
                    .arg(outerLead, sums, a, b, ordered(QStringLiteral("T.CP_Name")));
        break;
    }
    case 5: {
        v << year << pollutantType;
        const QString where = scopeCondition(QStringLiteral("C"), scope, v);
        s.sql = QStringLiteral("select %1A.CP_Name, sum(A.ALL_SFL)/1000 as Asfl, sum(A.ZY_ALL_sum)/1000 as Azyl "
                               "from tb_ppr_02 A join tb_ppr_00 C on A.iid = C.iid "
                               "where C.tb_year = ? and A.CP_TYPE = ?%2 group by %3A.CP_Name%4")
                    .arg(leadColumn(QStringLiteral("C")), where, lead(QStringLiteral("C")), ordered(QStringLiteral("A.CP_Name")));
        break;
    }
    case 6: {
        // One group per enterprise: a whole country has as many groups as reports,
        // with long names. Sorting them (SQL_BIG_RESULT) is many times faster
        // than the server's default, a temporary table that spills to disk.
        auto sorted = [](const QString &select) { return QStringLiteral("select SQL_BIG_RESULT ") + select.mid(7); };
        const QString a = sorted(chemicals(QStringLiteral("B.qymc"), QStringLiteral("B.qymc"), chemicalRows));
        const QString b = sorted(sheets(QStringLiteral("C.qymc"), QStringLiteral("C.qymc"), keyType, sheetRows));
        s.sql = QStringLiteral("select SQL_BIG_RESULT %1T.qymc, %2 from (%3 union all %4) T group by %1T.qymc%5")
                    .arg(outerLead, sums, a, b, ordered(QStringLiteral("T.qymc")));
        break;
    }
    case 7: {
        // The industry is looked up once per report, before its rows are read:
        // left to itself the server looks it up once per chemical row.
        const QString a = chemicals(QStringLiteral("C.hyfl_dm, C.hyfl_mc"), QStringLiteral("C.hyfl_dm, C.hyfl_mc"),
                                    QStringLiteral("tb_ppr_00 B left join tb_ppr_01 C on C.iid = B.iid "
                                                   "straight_join tb_ppr_01_sub A on A.iid = B.iid"));
        const QString b = sheets(QStringLiteral("B.hyfl_dm, B.hyfl_mc"), QStringLiteral("B.hyfl_dm, B.hyfl_mc"), keyType,
                                 QStringLiteral("tb_ppr_00 C left join tb_ppr_01 B on B.iid = C.iid "
                                                "straight_join tb_ppr_02 A on A.iid = C.iid"));
        s.sql = QStringLiteral("select %1T.hyfl_dm, T.hyfl_mc, %2 from (%3 union all %4) T "
                               "group by %1T.hyfl_dm, T.hyfl_mc%5")
                    .arg(outerLead, sums, a, b, ordered(QStringLiteral("T.hyfl_dm, T.hyfl_mc")));
        break;
    }
    default:
        break;
    }
    s.values = v;
    return s;
}

// The name columns of a table's rows in the totals (k1, and k2 for table seven's
// industry name) and its number columns (v1 …).
QStringList totalKeys(const TSummaryKind &kind)
{
    return kind.hiddenLeading ? QStringList{QStringLiteral("k1"), QStringLiteral("k2")} : QStringList{QStringLiteral("k1")};
}

QStringList totalValues(const TSummaryKind &kind)
{
    QStringList out;
    for (int i = 1; i <= kind.columnCount() - 2; ++i)
        out << QStringLiteral("v%1").arg(i);
    return out;
}

// Reports recounted per statement (whole counties, a county larger than this
// alone). Grouped by county, a statement has about as many groups as its
// reports have distinct rows; few enough, the server keeps them in memory. A
// whole country in one statement (over half a million groups for table four)
// took three to ten times as long as in slices of this size.
constexpr qint64 kReportsPerRecount = 3000;

// The marks a recount starts from, kept on the server for the session: the
// marked counties of the year and the year's marked reports with their
// counties, each with its count of writes as read.
const char kCountyMarks[] = "sum_recount_county_marks";
const char kReportMarks[] = "sum_recount_report_marks";

QString placeholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// Recounts some counties of the year in one transaction: their totals replaced
// by what their reports give now, and the marks that led to them removed, those
// only whose count of writes is still the one read (a write that came since
// keeps its mark for the next recount).
bool recountCounties(const QString &year, const QStringList &counties)
{
    TDetailScope scope;
    scope.counties = counties;
    const QString places = placeholders(counties.size());
    QVariantList inCounties;
    for (const QString &c : counties)
        inCounties << c;
    // Read committed: the server reads the reports without locking every row it
    // counts (at repeatable read an insert … select share-locks them all). A
    // write that lands while the counties are counted has touched their marks,
    // which then stay for the next recount.
    if (!DMOD->Exec(QStringLiteral("set transaction isolation level read committed")))
        return false;
    return DMOD->InTransaction([&] {
        if (!DMOD->Exec(QStringLiteral("delete from sum_ppr_total where tb_year = ? and xzqh in (%1)").arg(places),
                        QVariantList{year} + inCounties))
            return false;
        for (int table = 4; table <= 7; ++table) {
            const TSummaryKind &kind = SummaryKind(table);
            const TSummaryStatement s = detailStatement(table, year, scope);
            const QStringList columns = QStringList{QStringLiteral("xzqh")} + totalKeys(kind) + totalValues(kind);
            if (!DMOD->Exec(QStringLiteral("insert into sum_ppr_total(tab, tb_year, %1) select ?, ?, S.* from (%2) S")
                                .arg(columns.join(QStringLiteral(", ")), s.sql),
                            QVariantList{table, year} + s.values))
                return false;
        }
        return DMOD->Exec(QStringLiteral("delete M from sum_ppr_stale M join %1 T on T.xzqh = M.xzqh and T.gen = M.gen "
                                         "where M.tb_year = ? and T.xzqh in (%2)")
                              .arg(QLatin1String(kCountyMarks), places),
                          QVariantList{year} + inCounties)
               && DMOD->Exec(QStringLiteral("delete M from sum_ppr_stale_report M join %1 T on T.iid = M.iid "
                                            "and T.gen = M.gen where T.xzqh in (%2)")
                                 .arg(QLatin1String(kReportMarks), places),
                             inCounties);
    });
}

// Takes the marks of the year as they are now (see kCountyMarks) and gives the
// counties they name with the number of the year's reports in each.
bool readMarks(const QString &year, QList<QPair<QString, qint64>> &counties)
{
    const QString county = QLatin1String(kCountyMarks), report = QLatin1String(kReportMarks);
    const bool taken =
        DMOD->Exec(QStringLiteral("drop temporary table if exists %1, %2").arg(county, report))
        && DMOD->Exec(QStringLiteral("create temporary table %1 (xzqh varchar(6) not null primary key, gen bigint not null) "
                                     "default charset=gbk")
                          .arg(county))
        && DMOD->Exec(QStringLiteral("create temporary table %1 (iid varchar(64) not null primary key, "
                                     "gen bigint not null, xzqh varchar(6) not null, key (xzqh)) default charset=gbk")
                          .arg(report))
        && DMOD->Exec(QStringLiteral("insert into %1 select xzqh, gen from sum_ppr_stale where tb_year = ?").arg(county),
                      {year})
        && DMOD->Exec(QStringLiteral("insert into %1 select M.iid, M.gen, coalesce(B.xzqh, '') from sum_ppr_stale_report M "
                                     "join tb_ppr_00 B on B.iid = M.iid where B.tb_year = ?")
                          .arg(report),
                      {year});
    if (!taken)
        return false;
    // A marked county without reports left still has its totals removed.
    // Counted county by county on the index of (year, county); '' counts the
    // covers without a county.
    QSqlQuery q = DMOD->Select(
        QStringLiteral("select K.xzqh, (select count(*) from tb_ppr_00 B where B.tb_year = ? and B.xzqh = K.xzqh) "
                       "+ if(K.xzqh = '', (select count(*) from tb_ppr_00 B where B.tb_year = ? and B.xzqh is null), 0) "
                       "from (select xzqh from %1 union select distinct xzqh from %2) K order by K.xzqh")
            .arg(county, report),
        {year, year});
    while (q.next())
        counties.append({q.value(0).toString(), q.value(1).toLongLong()});
    return q.isActive() && !q.lastError().isValid();
}

} // namespace

TSummaryStatement SummaryStatement(int table, const QString &year, const TSummaryRegion &region)
{
    return detailStatement(table, year, TDetailScope{region, {}});
}

TSummaryStatement SummaryTotalsStatement(int table, const QString &year, const TSummaryRegion &region)
{
    const TSummaryKind &kind = SummaryKind(table);
    TSummaryStatement s;
    s.values = {table, year};
    const QString where = regionCondition(QStringLiteral("S"), region, s.values);
    const QString keys = totalKeys(kind).join(QStringLiteral(", "));
    QStringList sums;
    for (const QString &v : totalValues(kind))
        sums << QStringLiteral("sum(%1)").arg(v);
    s.sql = QStringLiteral("select %1, %2 from sum_ppr_total S where S.tab = ? and S.tb_year = ?%3 "
                           "group by %1 order by %1")
                .arg(keys, sums.join(QStringLiteral(", ")), where);
    return s;
}

bool RefreshSummaryTotals(const QString &year, QString *error, const TSummaryProgress &progress)
{
    // One recount at a time, whichever connection (the window, the command line)
    // asks: two of them replacing the same counties' rows would wait on each
    // other's locks or count a county twice.
    const QString lockName = QStringLiteral("solvanter.summary_totals");
    QSqlQuery lock = DMOD->Select(QStringLiteral("select get_lock(?, 3600)"), {lockName});
    if (!lock.next() || lock.value(0).toInt() != 1) {
        *error = DMOD->LastError();
        return false;
    }
    QList<QPair<QString, qint64>> counties; // the marked counties and their reports
    bool ok = readMarks(year, counties);
    qint64 total = 0, done = 0;
    for (const auto &c : std::as_const(counties))
        total += c.second;
    if (ok && progress && !counties.isEmpty())
        progress(0, total);
    // Slices of neighbouring counties, each with about kReportsPerRecount reports.
    for (qsizetype at = 0; ok && at < counties.size();) {
        QStringList slice;
        qint64 reports = 0;
        do {
            slice << counties.at(at).first;
            reports += counties.at(at).second;
            ++at;
        } while (at < counties.size() && reports + counties.at(at).second <= kReportsPerRecount);
        ok = recountCounties(year, slice);
        done += reports;
        if (ok && progress)
            progress(done, total);
    }
    // Rows of a report without a cover count nowhere, and when its cover comes
    // the cover marks its county: such marks have nothing left to say.
    ok = ok && DMOD->Exec(QStringLiteral("delete M from sum_ppr_stale_report M left join tb_ppr_00 B on B.iid = M.iid "
                                         "where B.iid is null"));
    if (!ok)
        *error = DMOD->LastError();
    DMOD->Exec(QStringLiteral("drop temporary table if exists %1, %2")
                   .arg(QLatin1String(kCountyMarks), QLatin1String(kReportMarks)));
    DMOD->Select(QStringLiteral("select release_lock(?)"), {lockName});
    return ok;
}

// Sums of decimal amounts pick up binary noise (0.1 + 0.2); the amounts are
// typed with at most three decimals in kilograms, so nine decimals of tonnes
// keep everything that was entered. The value a cell shows reads back exactly
// as this (the shortest form round-trips).
double ShownValue(double value)
{
    const double r = std::round(value * 1e9) / 1e9;
    return r == 0 ? 0 : r; // no "-0"
}

// 1500000, not 1.5e+06; 15.3888, not 15.388800000000002.
static QString shortestText(double shown)
{
    return QString::number(shown, 'f', QLocale::FloatingPointShortest);
}

QString ShortestNumber(double value)
{
    return shortestText(ShownValue(value));
}

TSummaryRows TSummaryRows::FromText(int numberColumns, const QList<QStringList> &rows)
{
    TSummaryRows out(numberColumns);
    out.reserve(rows.size());
    QList<double> numbers(numberColumns);
    for (const QStringList &row : rows) {
        for (int c = 0; c < numberColumns; ++c) {
            const QString cell = row.value(c + 1);
            numbers[c] = cell.isEmpty() ? qQNaN() : ShownValue(cell.toDouble());
        }
        const QByteArray name = row.value(0).toUtf8();
        out.append(name.constData(), name.size(), numbers.constData());
    }
    return out;
}

QString TSummaryRows::text(qsizetype row, int column) const
{
    if (row < 0 || row >= size() || column < 0 || column > m_numbers)
        return QString();
    if (column == 0) {
        const qsizetype from = row ? m_nameEnds.at(row - 1) : 0;
        return QString::fromUtf8(m_names.constData() + from, m_nameEnds.at(row) - from);
    }
    const double v = m_values.at(row * m_numbers + column - 1);
    return qIsNaN(v) ? QString() : shortestText(v);
}

QStringList TSummaryRows::at(qsizetype row) const
{
    QStringList out;
    out.reserve(m_numbers + 1);
    for (int c = 0; c <= m_numbers; ++c)
        out << text(row, c);
    return out;
}

QList<QStringList> TSummaryRows::toList() const
{
    QList<QStringList> out;
    out.reserve(size());
    for (qsizetype r = 0; r < size(); ++r)
        out << at(r);
    return out;
}

double TSummaryRows::number(qsizetype row, int c) const
{
    const double v = m_values.at(row * m_numbers + c);
    return qIsNaN(v) ? 0 : v;
}

double TSummaryRows::weight(qsizetype row) const
{
    double sum = 0;
    for (int c = 0; c < m_numbers; ++c)
        sum += number(row, c);
    return sum;
}

void TSummaryRows::append(const char *name, qsizetype nameLength, const double *numbers)
{
    m_names.append(name, nameLength);
    m_nameEnds.append(m_names.size());
    for (int c = 0; c < m_numbers; ++c)
        m_values.append(numbers[c]);
}

void TSummaryRows::reserve(qsizetype rows)
{
    m_nameEnds.reserve(rows);
    m_values.reserve(rows * m_numbers);
}

TSummaryRows TSummaryRows::mid(qsizetype from, qsizetype count) const
{
    TSummaryRows out(m_numbers);
    const qsizetype to = std::min(size(), from + count);
    out.reserve(to - from);
    for (qsizetype r = from; r < to; ++r) {
        const qsizetype start = r ? m_nameEnds.at(r - 1) : 0;
        out.append(m_names.constData() + start, m_nameEnds.at(r) - start, m_values.constData() + r * m_numbers);
    }
    return out;
}

bool TSummaryRows::operator==(const TSummaryRows &other) const
{
    if (m_numbers != other.m_numbers || m_nameEnds != other.m_nameEnds || m_names != other.m_names)
        return false;
    for (qsizetype i = 0; i < m_values.size(); ++i) {
        const double a = m_values.at(i), b = other.m_values.at(i);
        if (a != b && !(qIsNaN(a) && qIsNaN(b)))
            return false;
    }
    return true;
}

static QStringList totalsRow(const TSummaryKind &kind, qsizetype count, const QList<double> &sums)
{
    QStringList totals{QString::number(count) + kind.countUnit};
    for (double s : sums)
        totals << ShortestNumber(s);
    return totals;
}

QStringList SummaryTotals(const TSummaryKind &kind, const TSummaryRows &rows)
{
    const int numbers = kind.columnCount() - 2;
    QList<double> sums(numbers, 0.0);
    for (qsizetype r = 0; r < rows.size(); ++r)
        for (int c = 0; c < numbers && c < rows.numberColumns(); ++c)
            sums[c] += rows.number(r, c); // missing: 0
    return totalsRow(kind, rows.size(), sums);
}

QStringList SummaryTotals(const TSummaryKind &kind, const QList<QStringList> &rows)
{
    return SummaryTotals(kind, TSummaryRows::FromText(kind.columnCount() - 2, rows));
}

QString SummaryRowNumber(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString TSummaryResult::regionText() const
{
    QStringList parts;
    for (const QString &p : {sheng, shi, xian})
        if (!p.isEmpty())
            parts << p;
    return parts.join(QLatin1Char(' '));
}

// Reads a summary statement's rows through the client library's handle: the
// values bound, the result in the binary protocol, so that the numbers arrive
// as doubles and the names as bytes (Qt's driver would make a QVariant of
// every value and read each number back from its text). The first `skip`
// columns are not shown.
static bool readSummaryRows(const TSummaryStatement &s, int skip, TSummaryRows &rows, QString *error)
{
    MYSQL *handle = ServerHandle(DMOD->db());
    if (!handle) {
        *error = DMOD->db().lastError().text();
        return false;
    }
    MYSQL_STMT *stmt = mariadb::mysql_stmt_init(handle);
    if (!stmt) {
        *error = QString::fromUtf8(mariadb::mysql_error(handle));
        return false;
    }
    auto fail = [&] {
        *error = QString::fromUtf8(mariadb::mysql_stmt_error(stmt));
        mariadb::mysql_stmt_close(stmt); // also reads away what is left of the result
        return false;
    };
    const QByteArray sql = s.sql.toUtf8();
    if (mariadb::mysql_stmt_prepare(stmt, sql.constData(), sql.size()))
        return fail();

    const qsizetype count = s.values.size();
    std::vector<MYSQL_BIND> params(count);
    std::vector<QByteArray> texts(count);
    std::vector<long long> integers(count);
    std::vector<unsigned long> lengths(count);
    for (qsizetype i = 0; i < count; ++i) {
        const QVariant &v = s.values.at(i);
        MYSQL_BIND &b = params[i];
        if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
            integers[i] = v.toLongLong();
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &integers[i];
        } else {
            texts[i] = v.toString().toUtf8();
            lengths[i] = texts[i].size();
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = texts[i].data();
            b.buffer_length = lengths[i];
            b.length = &lengths[i];
        }
    }
    if ((count && mariadb::mysql_stmt_bind_param(stmt, params.data())) || mariadb::mysql_stmt_execute(stmt))
        return fail();

    const int numbers = rows.numberColumns();
    const unsigned columns = mariadb::mysql_stmt_field_count(stmt);
    if (columns != unsigned(skip + 1 + numbers)) {
        mariadb::mysql_stmt_close(stmt);
        *error = QStringLiteral("汇总语句返回了 %1 列").arg(columns);
        return false;
    }
    std::vector<MYSQL_BIND> out(columns);
    for (int c = 0; c < skip; ++c)
        out[c].buffer_type = MYSQL_TYPE_NULL; // not read
    // Room for most names; a longer one is read again whole.
    QByteArray name(256, Qt::Uninitialized);
    unsigned long nameLength = 0;
    my_bool nameNull = 0, nameCut = 0;
    MYSQL_BIND &nameBind = out[skip];
    nameBind.buffer_type = MYSQL_TYPE_STRING;
    nameBind.buffer = name.data();
    nameBind.buffer_length = name.size();
    nameBind.length = &nameLength;
    nameBind.is_null = &nameNull;
    nameBind.error = &nameCut;
    std::vector<double> values(numbers);
    std::vector<my_bool> nulls(numbers);
    for (int c = 0; c < numbers; ++c) {
        MYSQL_BIND &b = out[skip + 1 + c];
        b.buffer_type = MYSQL_TYPE_DOUBLE;
        b.buffer = &values[c];
        b.is_null = &nulls[c];
    }
    if (mariadb::mysql_stmt_bind_result(stmt, out.data()))
        return fail();

    int rc = 0;
    while ((rc = mariadb::mysql_stmt_fetch(stmt)) == 0 || rc == MYSQL_DATA_TRUNCATED) {
        const char *text = name.constData();
        QByteArray whole;
        if (nameCut) {
            whole.resize(qsizetype(nameLength));
            MYSQL_BIND b{};
            unsigned long got = 0;
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = whole.data();
            b.buffer_length = nameLength;
            b.length = &got;
            if (mariadb::mysql_stmt_fetch_column(stmt, &b, unsigned(skip), 0))
                return fail();
            text = whole.constData();
        }
        for (int c = 0; c < numbers; ++c)
            values[c] = nulls[c] ? qQNaN() : ShownValue(values[c]);
        rows.append(text, nameNull ? 0 : qsizetype(nameLength), values.data());
    }
    if (rc != MYSQL_NO_DATA)
        return fail();
    mariadb::mysql_stmt_close(stmt);
    return true;
}

// The names of the region that is totalled, from the area table, so that a
// heading never names another region than the one summed.
static void fillRegionNames(TSummaryResult &r)
{
    const QString &code = r.region.code;
    QStringList codes;
    if (r.region.level == TSummaryRegion::National)
        codes << code;
    else {
        codes << code.left(2) + QStringLiteral("0000");
        if (r.region.level != TSummaryRegion::Province)
            codes << code.left(4) + QStringLiteral("00");
        if (r.region.level == TSummaryRegion::County)
            codes << code;
    }
    QSqlQuery q = DMOD->Select(QStringLiteral("select xzqh, mc from area where xzqh in (?, ?, ?)"),
                               {codes.value(0), codes.value(1, codes.value(0)), codes.value(2, codes.value(0))});
    QHash<QString, QString> names;
    while (q.next())
        names.insert(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
    r.sheng = names.value(codes.value(0));
    r.shi = codes.size() > 1 ? names.value(codes.at(1)) : QString();
    r.xian = codes.size() > 2 ? names.value(codes.at(2)) : QString();
}

TSummaryResult RunSummary(int table, const QString &year, const QString &regionCode, TSummarySource source,
                          const TSummaryProgress &progress)
{
    TSummaryResult r;
    r.table = table;
    r.year = year;
    r.region = SummaryRegion(regionCode);
    const TSummaryKind &kind = SummaryKind(table);
    r.totals = SummaryTotals(kind, TSummaryRows(kind.columnCount() - 2));
    if (r.region.level == TSummaryRegion::Invalid || !DMOD)
        return r;
    fillRegionNames(r);
    if (source == TSummarySource::Totals && !RefreshSummaryTotals(year, &r.error, progress))
        return r;
    const TSummaryStatement s = source == TSummarySource::Totals ? SummaryTotalsStatement(table, year, r.region)
                                                                 : SummaryStatement(table, year, r.region);
    TSummaryRows rows(kind.columnCount() - 2);
    if (!readSummaryRows(s, kind.hiddenLeading, rows, &r.error))
        return r;
    r.rows = std::move(rows);
    r.ran = true;
    r.totals = SummaryTotals(kind, r.rows);
    return r;
}

QList<int> LargestSummaryRows(const TSummaryResult &result, int limit)
{
    // Only a few rows are wanted out of as many as there are enterprises: they
    // are kept in order while the rows go by instead of sorting every row.
    QList<QPair<double, int>> top; // largest first, an earlier row first among equals
    if (limit <= 0)
        return {};
    top.reserve(limit + 1);
    for (int i = 0; i < result.rows.size(); ++i) {
        const double sum = result.rows.weight(i);
        if (sum <= 0 || (top.size() == limit && sum <= top.last().first))
            continue;
        const auto at = std::upper_bound(top.begin(), top.end(), sum,
                                         [](double s, const QPair<double, int> &e) { return s > e.first; });
        top.insert(at, {sum, i});
        if (top.size() > limit)
            top.removeLast();
    }
    QList<int> out;
    for (const auto &e : std::as_const(top))
        out << e.second;
    return out;
}
