#include "SummaryTables.h"

#include "DataModule.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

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

// Production and usage come from the key chemicals of table one (tonnes), releases
// and transfers from the substance sheets of table two (kilograms, hence /1000).
// The covers are joined for the year and the region; table seven also joins
// table one for the industry class. The joins to the cover are inner joins: a
// row whose cover is missing or of another year or region is not counted.
// Each of the two parts is totalled by itself before the parts are added up:
// over a whole country that spares the server a temporary table of every
// chemical row, and a part without any value still gives NULL (shown empty).
TSummaryStatement SummaryStatement(int table, const QString &year, const TSummaryRegion &region)
{
    TSummaryStatement s;
    QVariantList v;
    const QString sums = QStringLiteral("sum(T.a) as Azcl, sum(T.b) as Asyl, sum(T.c)/1000 as Asfl, sum(T.d)/1000 as Azyl");
    // `from` joins the chemical rows (A) or the sheets (A) to the covers (B, C).
    const QString chemicalRows = QStringLiteral("tb_ppr_01_sub A join tb_ppr_00 B on A.iid = B.iid");
    const QString sheetRows = QStringLiteral("tb_ppr_02 A join tb_ppr_00 C on A.iid = C.iid");
    auto chemicals = [&](const QString &columns, const QString &groups, const QString &from) {
        v << year;
        const QString where = regionCondition(QStringLiteral("B"), region, v);
        return QStringLiteral("select %1, sum(A.PRE_CL) as a, sum(A.PRE_SYL) as b, 0 as c, 0 as d from %2 "
                              "where B.tb_year = ?%3 group by %4")
            .arg(columns, from, where, groups);
    };
    auto sheets = [&](const QString &columns, const QString &groups, const QString &type, const QString &from) {
        v << year << type;
        const QString where = regionCondition(QStringLiteral("C"), region, v);
        return QStringLiteral("select %1, 0, 0, sum(A.ALL_SFL), sum(A.ZY_ALL_sum) from %2 "
                              "where C.tb_year = ? and A.CP_TYPE = ?%3 group by %4")
            .arg(columns, from, where, groups);
    };
    const QString keyType = QStringLiteral("1"), pollutantType = QStringLiteral("2");
    const QString name = QStringLiteral("A.CP_Name");
    switch (table) {
    case 4: {
        // The parts in turn: each adds its values to the list in the order of its place holders.
        const QString a = chemicals(name, name, chemicalRows);
        const QString b = sheets(name, name, keyType, sheetRows);
        s.sql = QStringLiteral("select T.CP_Name, %1 from (%2 union all %3) T group by T.CP_Name order by T.CP_Name")
                    .arg(sums, a, b);
        break;
    }
    case 5: {
        v << year << pollutantType;
        const QString where = regionCondition(QStringLiteral("C"), region, v);
        s.sql = QStringLiteral("select A.CP_Name, sum(A.ALL_SFL)/1000 as Asfl, sum(A.ZY_ALL_sum)/1000 as Azyl "
                               "from tb_ppr_02 A join tb_ppr_00 C on A.iid = C.iid "
                               "where C.tb_year = ? and A.CP_TYPE = ?%1 group by A.CP_Name order by A.CP_Name")
                    .arg(where);
        break;
    }
    case 6: {
        // One group per enterprise: a whole country has as many groups as reports,
        // with long names. Sorting them (SQL_BIG_RESULT) is many times faster
        // than the server's default, a temporary table that spills to disk.
        auto sorted = [](const QString &select) { return QStringLiteral("select SQL_BIG_RESULT ") + select.mid(7); };
        const QString a = sorted(chemicals(QStringLiteral("B.qymc"), QStringLiteral("B.qymc"), chemicalRows));
        const QString b = sorted(sheets(QStringLiteral("C.qymc"), QStringLiteral("C.qymc"), keyType, sheetRows));
        s.sql = QStringLiteral("select SQL_BIG_RESULT T.qymc, %1 from (%2 union all %3) T group by T.qymc order by T.qymc")
                    .arg(sums, a, b);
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
        s.sql = QStringLiteral("select T.hyfl_dm, T.hyfl_mc, %1 from (%2 union all %3) T "
                               "group by T.hyfl_dm, T.hyfl_mc order by T.hyfl_dm, T.hyfl_mc")
                    .arg(sums, a, b);
        break;
    }
    default:
        break;
    }
    s.values = v;
    return s;
}

QString ShortestNumber(double value)
{
    // Sums of decimal amounts pick up binary noise (0.1 + 0.2); the amounts are
    // typed with at most three decimals in kilograms, so nine decimals of tonnes
    // keep everything that was entered.
    double r = std::round(value * 1e9) / 1e9;
    if (r == 0)
        r = 0; // no "-0"
    return QString::number(r, 'f', QLocale::FloatingPointShortest);
}

QStringList SummaryTotals(const TSummaryKind &kind, const QList<QStringList> &rows)
{
    const int numbers = kind.columnCount() - 2;
    QList<double> sums(numbers, 0.0);
    for (const QStringList &row : rows)
        for (int c = 0; c < numbers; ++c)
            sums[c] += row.value(c + 1).toDouble(); // empty or missing: 0
    QStringList totals{QString::number(rows.size()) + kind.countUnit};
    for (double s : sums)
        totals << ShortestNumber(s);
    return totals;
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

TSummaryResult RunSummary(int table, const QString &year, const QString &regionCode)
{
    TSummaryResult r;
    r.table = table;
    r.year = year;
    r.region = SummaryRegion(regionCode);
    const TSummaryKind &kind = SummaryKind(table);
    r.totals = SummaryTotals(kind, {});
    if (r.region.level == TSummaryRegion::Invalid || !DMOD)
        return r;
    fillRegionNames(r);
    const TSummaryStatement s = SummaryStatement(table, year, r.region);
    QSqlQuery q(DMOD->db());
    q.setForwardOnly(true);
    if (!q.prepare(s.sql)) {
        r.error = q.lastError().text();
        return r;
    }
    for (const QVariant &v : s.values)
        q.addBindValue(v);
    if (!q.exec()) {
        r.error = q.lastError().text();
        return r;
    }
    const int first = kind.hiddenLeading;
    const int shown = kind.columnCount() - 1;
    while (q.next()) {
        QStringList row;
        row.reserve(shown);
        for (int c = 0; c < shown; ++c) {
            const QVariant v = q.value(first + c);
            if (v.isNull())
                row << QString();
            else if (v.typeId() == QMetaType::Double) // 1500000, not 1.5e+06; 15.3888, not 15.388800000000002
                row << ShortestNumber(v.toDouble());
            else
                row << v.toString();
        }
        r.rows << row;
    }
    if (q.lastError().isValid()) {
        r.error = q.lastError().text();
        r.rows.clear();
        return r;
    }
    r.ran = true;
    r.totals = SummaryTotals(kind, r.rows);
    return r;
}

QList<int> LargestSummaryRows(const TSummaryResult &result, int limit)
{
    QList<QPair<double, int>> sized;
    sized.reserve(result.rows.size());
    for (int i = 0; i < result.rows.size(); ++i) {
        double sum = 0;
        for (int c = 1; c < result.rows.at(i).size(); ++c)
            sum += result.rows.at(i).at(c).toDouble();
        if (sum > 0)
            sized.append({sum, i});
    }
    std::stable_sort(sized.begin(), sized.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<int> out;
    for (int i = 0; i < sized.size() && i < limit; ++i)
        out << sized.at(i).second;
    return out;
}
