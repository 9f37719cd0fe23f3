// The regional summaries: their statements over stored reports, the total row,
// the forms (grid, total row, labels, print) and the summary page's commands.
#include "DataModule.h"
#include "RegionLists.h"
#include "ReportPrinter.h"
#include "SummaryFixture.h"
#include "SummaryPage.h"
#include "SummaryTables.h"
#include "TestSupport.h"
#include "sum_ppr_Frm.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using namespace TestSupport;

// Joins cells with '|' and rows with ';', so a whole result compares as one string. No rows gives
// an empty string.
static QString joined(const QList<QStringList> &rows)
{
    QStringList out;
    for (const QStringList &r : rows)
        out << r.join(QLatin1Char('|'));
    return out.join(QLatin1Char(';'));
}

// Each test function runs on freshly emptied tables. setUp fixes the work year and the work region
// code that the page commands use.
class TestSummaries : public DatabaseTest
{
    Q_OBJECT
private slots:
    void totals_data();
    void totals();
    void statements_data();
    void statements();
    void longNames();
    void emptyOrInvalidRegion();
    void gridAndPrint_data();
    void gridAndPrint();
    void pageCommands();
    void failedStatement();

protected:
    // Runs after DatabaseTest::init has connected this test's data module, so these values land on
    // the module the test uses.
    void setUp() override
    {
        DMOD->WorkYear = QStringLiteral("2014");
        DMOD->WorkRegionCode = QStringLiteral("320102");
    }
};

// Each row gives a table number, the rows handed to SummaryTotals, and the expected total row. Its
// first cell is a count with a unit ("种" for tables four and five, "个" for six and seven); the
// rest are column sums in shortest text.
void TestSummaries::totals_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QStringList>("expected");
    // With no rows, a full total row of zeros still comes back.
    QTest::newRow("no rows") << 4 << QList<QStringList>{} << QStringList{"0种", "0", "0", "0", "0"};
    QTest::newRow("tonnes beside kilograms made tonnes")
        << 4 << QList<QStringList>{{"苯", "2", "", "1.5", "0"}} << QStringList{"1种", "2", "0", "1.5", "0"};
    // Empty cells count as zero: column two is 0 + 1.25 = 1.25 and column three is 3 + 0 = 3.
    QTest::newRow("missing cells count as zero")
        << 6 << QList<QStringList>{{"甲", "", "3", "", ""}, {"乙", "1.25", "", "0.5", "0.25"}}
        << QStringList{"2个", "1.25", "3", "0.5", "0.25"};
    // 0.1 + 0.2 shows as "0.3" and 0.7 + 0.1 as "0.8", with no binary remainder.
    QTest::newRow("no binary noise") << 5 << QList<QStringList>{{"a", "0.1", "0.7"}, {"b", "0.2", "0.1"}}
                                     << QStringList{"2种", "0.3", "0.8"};
    // 1500000 + 2500000 shows as "4000000", not in exponent form.
    QTest::newRow("large sums without exponent")
        << 7 << QList<QStringList>{{"x", "1500000", "0", "0", "0.001"}, {"y", "2500000", "0", "0", "0.002"}}
        << QStringList{"2个", "4000000", "0", "0", "0.003"};
}

void TestSummaries::totals()
{
    QFETCH(int, table);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QStringList, expected);
    QCOMPARE(SummaryTotals(SummaryKind(table), rows), expected);
}

// Each row gives a table, a region code, the expected rows joined, and the province|city|county
// label names, all over SummaryFixture::Standard's reports.
void TestSummaries::statements_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("names");
    // Table one's 2 t of 苯 in one report and table two's 1500 kg in another add up
    // in one row; 2015's report and the other provinces stay out.
    QTest::newRow("four, province") << 4 << "320000" << "苯|2|0|2|0.25;甲醇|1.25|7|0|0" << "江苏省||";
    QTest::newRow("four, city") << 4 << "320100" << "苯|2|0|2|0.25;甲醇|1.25|3|0|0" << "江苏省|南京市|";
    QTest::newRow("four, county") << 4 << "320104" << "苯|0|0|1.5|0" << "江苏省|南京市|秦淮区";
    QTest::newRow("four, no value is empty") << 4 << "110000" << "苯|10||0|0" << "北京市||";
    QTest::newRow("four, whole country") << 4 << "000000" << "苯|12|0|2|0.25;甲醇|1.25|7|0|0" << "全国||";
    // A province without reports gives no rows, but its label names are still filled in.
    QTest::newRow("four, no reports") << 4 << "440000" << "" << "广东省||";
    QTest::newRow("five, pollutants only") << 5 << "320000" << "二氧化硫|1|0.1" << "江苏省||";
    QTest::newRow("six, by enterprise") << 6 << "320000" << "丙涂料|0|4|0|0;甲化工|3.25|3|0.5|0.25;乙制药|0|0|1.5|0"
                                        << "江苏省||";
    QTest::newRow("seven, province") << 7 << "320000" << "有机化学原料制造|3.25|7|0.5|0.25;化学药品原料药制造|0|0|1.5|0"
                                     << "江苏省||";
    QTest::newRow("seven, city") << 7 << "320200" << "有机化学原料制造|0|4|0|0" << "江苏省|无锡市|";
}

// r.error is printed if the statement did not run. The totals in the result must equal
// SummaryTotals over the same rows.
void TestSummaries::statements()
{
    QFETCH(int, table);
    QFETCH(QString, region);
    QFETCH(QString, rows);
    QFETCH(QString, names);
    SummaryFixture::Standard();
    const TSummaryResult r = RunSummary(table, QStringLiteral("2014"), region);
    QVERIFY2(r.ran, qPrintable(r.error));
    QCOMPARE(joined(r.rows.toList()), rows);
    QCOMPARE(QStringList({r.sheng, r.shi, r.xian}).join(QLatin1Char('|')), names);
    QCOMPARE(r.totals, SummaryTotals(SummaryKind(table), r.rows));
}

// Names longer than most (the rows are read into a buffer of a common name's
// size) come back whole, from the totals and from the reports alike.
void TestSummaries::longNames()
{
    // Both names are far longer than the other names in the fixture: 190 repeats of one character
    // plus a suffix, and 280 repeats of another.
    const QString enterprise = QString(190, QChar(0x5316)) + QStringLiteral("有限公司");
    const QString substance = QString(280, QChar(0x82EF));
    SummaryFixture::Cover(QStringLiteral("L1"), QStringLiteral("2014"), QStringLiteral("440103"), enterprise);
    SummaryFixture::Chemical(QStringLiteral("L1"), substance, 1.5, 2.0);
    SummaryFixture::Cover(QStringLiteral("L2"), QStringLiteral("2014"), QStringLiteral("440103"), QStringLiteral("短名厂"));
    SummaryFixture::Chemical(QStringLiteral("L2"), QStringLiteral("苯"), 1.0, 0.0);
    // Both sources must give the same rows, each name intact.
    for (TSummarySource source : {TSummarySource::Totals, TSummarySource::Reports}) {
        const TSummaryResult six = RunSummary(6, QStringLiteral("2014"), QStringLiteral("440000"), source);
        QVERIFY2(six.ran, qPrintable(six.error));
        QCOMPARE(joined(six.rows.toList()), QStringLiteral("短名厂|1|0|0|0;%1|1.5|2|0|0").arg(enterprise));
        const TSummaryResult four = RunSummary(4, QStringLiteral("2014"), QStringLiteral("440000"), source);
        QVERIFY2(four.ran, qPrintable(four.error));
        QCOMPARE(joined(four.rows.toList()), QStringLiteral("苯|1|0|0|0;%1|1.5|2|0|0").arg(substance));
    }
}

// An empty code, a short code, a code with '%' and a non-digit code are each refused. Nothing
// runs, no error text is set and no rows come back, but the total row is still all zeros.
void TestSummaries::emptyOrInvalidRegion()
{
    SummaryFixture::Standard();
    for (const QString &code : {QString(), QStringLiteral("3201"), QStringLiteral("32%000"), QStringLiteral("abcdef")}) {
        const TSummaryResult r = RunSummary(4, QStringLiteral("2014"), code);
        QVERIFY(!r.ran);
        QVERIFY(r.error.isEmpty());
        QVERIFY(r.rows.isEmpty());
        QCOMPARE(r.totals, (QStringList{"0种", "0", "0", "0", "0"}));
    }
}

// One case below the grid's 15-row minimum and one above it.
void TestSummaries::gridAndPrint_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("fewer than 15") << 3;
    QTest::newRow("more than 15") << 20;
}

// The grid keeps 15 rows unless more come back, numbers them "01" …, and the
// print gets one band record per grid row with the "s" values walking the grid.
void TestSummaries::gridAndPrint()
{
    QFETCH(int, count);
    SummaryFixture::Cover(QStringLiteral("G"), QStringLiteral("2014"), QStringLiteral("320102"), QStringLiteral("甲化工"));
    // The chemicals are named 化学品01 onward, each with i as its first figure and 0.5 as its second.
    for (int i = 1; i <= count; ++i)
        SummaryFixture::Chemical(QStringLiteral("G"), QStringLiteral("化学品%1").arg(i, 2, 10, QLatin1Char('0')), i, 0.5);
    Tsum_ppr_6_Form form;
    QCOMPARE(form.objectName(), QStringLiteral("sum_ppr_6_Form"));
    // City 320100 takes in county 320102, where the fixture's single cover sits.
    QVERIFY(form.ShowSummary(QStringLiteral("320100")));
    // The grid keeps at least 15 rows and shows a scroll bar only when there are more.
    const int rows = std::max(15, count);
    QCOMPARE(form.tsGrid->model()->rowCount(), rows);
    QCOMPARE(form.tsGrid->verticalScrollBarPolicy(), count > 15 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    QCOMPARE(form.gridText(0, 0), QStringLiteral("01"));
    QCOMPARE(form.gridText(count - 1, 1), QStringLiteral("化学品%1").arg(count, 2, 10, QLatin1Char('0')));
    // The row just after the data is blank. For 20 results it lies past the grid, and its text is
    // still empty.
    QCOMPARE(form.gridText(count, 0), QString());
    QCOMPARE(form.FootGrid->item(0, 0)->text(), QStringLiteral("合计"));
    QCOMPARE(form.FootGrid->item(0, 1)->text(), QStringLiteral("%1种").arg(count));
    // 1 + 2 + … + count = count(count + 1)/2, so 3 gives 6 and 20 gives 210.
    QCOMPARE(form.FootGrid->item(0, 2)->text(), QString::number(count * (count + 1) / 2));
    // count × 0.5 in shortest text: 3 gives "1.5", 20 gives "10".
    QCOMPARE(form.FootGrid->item(0, 3)->text(), ShortestNumber(count * 0.5));
    QCOMPARE(form.Lab_year->text(), QStringLiteral("2014 年"));
    // The chart beside the grid comes from the chart module.
    QVERIFY2(form.chart_View->inherits("QChartView"), form.chart_View->metaObject()->className());

    QFile tpl(TReportPrinter::TemplatePath(QStringLiteral("sum_PRTR_4")));
    QVERIFY(tpl.open(QIODevice::ReadOnly));
    const QString html = TReportPrinter::Render(QString::fromUtf8(tpl.readAll()), form.printData());
    // One row-opening cell per grid row, padding rows included: 15 when count is 3.
    QCOMPARE(html.count(QStringLiteral("<tr><td align=\"center\">")), rows);
    QVERIFY(html.contains(QStringLiteral("<td align=\"center\">01</td><td>化学品01</td><td align=\"right\">1</td>"
                                         "<td align=\"right\">0.5</td>")));
    QVERIFY(html.contains(QStringLiteral("<td align=\"center\">%1</td><td>化学品%1</td>").arg(count, 2, 10, QLatin1Char('0'))));
    QVERIFY(html.contains(QStringLiteral("<td>%1种</td>").arg(count)));
    QVERIFY(html.contains(QStringLiteral("表四  各地区重点环境管理危险化学品释放与转移情况")));
    QVERIFY(html.contains(QStringLiteral("南京市")));
}

// Open selects the work region's province, city and county and shows table four for that county
// without any message. Summarise totals the deepest chosen item, ShowTable totals the work region,
// no province chosen gives a warning and no rows, and opening again leaves one tab visible.
void TestSummaries::pageCommands()
{
    SummaryFixture::Standard();
    TSummaryPage page;
    page.Open();
    auto *province = page.findChild<QComboBox *>(QStringLiteral("ED_sheng"));
    auto *city = page.findChild<QComboBox *>(QStringLiteral("ED_shi"));
    auto *county = page.findChild<QComboBox *>(QStringLiteral("ED_xian"));
    QCOMPARE(ChosenRegionCode(province), QStringLiteral("320000"));
    QCOMPARE(ChosenRegionCode(city), QStringLiteral("320100"));
    QCOMPARE(ChosenRegionCode(county), QStringLiteral("320102"));
    Tsum_ppr_Form *four = page.activeForm();
    QVERIFY(four);
    QCOMPARE(four->table(), 4);
    // Only county 320102's reports are totalled.
    QCOMPARE(joined(four->result().rows.toList()), QStringLiteral("苯|2|0|0.5|0.25;甲醇|1.25|3|0|0"));
    QCOMPARE(four->Lab_xian->text(), QStringLiteral("玄武区"));
    QVERIFY(m_messages->boxes.isEmpty()); // opening the page says nothing

    // "汇总" with the city "--请选择--": the chosen province.
    city->setCurrentIndex(0);
    QCOMPARE(city->currentText(), QStringLiteral("--请选择--"));
    page.Summarise();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("数据汇总完毕！")});
    // These are the rows of the "four, province" data row, with the city label left empty.
    QCOMPARE(joined(four->result().rows.toList()), QStringLiteral("苯|2|0|2|0.25;甲醇|1.25|7|0|0"));
    QCOMPARE(four->Lab_sheng->text(), QStringLiteral("江苏省"));
    QCOMPARE(four->Lab_shi->text(), QString());

    // A table command totals the work region, and its labels say so whatever the lists show.
    m_messages->clear();
    page.ShowTable(6);
    QCOMPARE(page.activeForm()->table(), 6);
    QCOMPARE(page.activeForm()->objectName(), QStringLiteral("sum_ppr_4_Form"));
    QCOMPARE(page.activeForm()->Lab_xian->text(), QStringLiteral("玄武区"));
    QCOMPARE(joined(page.activeForm()->result().rows.toList()), QStringLiteral("甲化工|3.25|3|0.5|0.25"));
    QVERIFY(page.activeForm()->BandGrid);
    QVERIFY(m_messages->boxes.isEmpty());

    // Nothing chosen: nothing totalled and no "完毕".
    province->setCurrentIndex(0);
    page.Summarise();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("请选择要汇总的地区！")});
    QVERIFY(page.activeForm()->result().rows.isEmpty());
    // The total row's count cell becomes empty rather than "0种".
    QCOMPARE(page.activeForm()->FootGrid->item(0, 1)->text(), QString());

    // Opening again shows table four alone.
    page.Open();
    QCOMPARE(page.activeForm()->table(), 4);
    int visible = 0;
    for (int i = 0; i < page.pageControl()->count(); ++i)
        visible += page.pageControl()->isTabVisible(i);
    // Each of the other tables' tabs is hidden again.
    QCOMPARE(visible, 1);
}

// With sum_ppr_total renamed, both Summarise and ShowTable(5) must show a critical box beginning
// "数据汇总失败！" and leave the form without rows.
void TestSummaries::failedStatement()
{
    SummaryFixture::Standard();
    TSummaryPage page;
    page.Open();
    m_messages->clear();
    QVERIFY(DMOD->Exec(QStringLiteral("rename table sum_ppr_total to sum_ppr_total_away")));
    page.Summarise();
    page.ShowTable(5);
    // The table is renamed back before any check, because a failing check returns at once and
    // ClearUserTables in later tests would not undo the rename.
    QVERIFY(DMOD->Exec(QStringLiteral("rename table sum_ppr_total_away to sum_ppr_total")));
    // Exactly one box per command, so no success message follows a failure.
    QCOMPARE(m_messages->boxes.size(), 2);
    for (const TShare::Box &box : m_messages->boxes) {
        QVERIFY(box.text.startsWith(QStringLiteral("数据汇总失败！")));
        QCOMPARE(box.icon, QMessageBox::Critical);
    }
    QVERIFY(page.activeForm()->result().rows.isEmpty());
}

QTEST_MAIN(TestSummaries)
#include "tst_summaries.moc"
