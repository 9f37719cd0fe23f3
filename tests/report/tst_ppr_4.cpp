// The report's table three: its two groups with counts and totals as table two
// stored them, the filler and date from table two, refreshing, and printing.
#include "ReportTestSupport.h"
#include "DateBox.h"
#include "ppr_3_Frm.h"
#include "ppr_4_Frm.h"
#include "ppr_HXP_3_EDIT.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace TestSupport;
using namespace RegTest;
using namespace ReportTest;

namespace {

// Collects the text of each box in list order, so one QStringList comparison checks both the
// values and their order. An empty list of boxes gives an empty list.
QStringList texts(const QList<QLineEdit *> &boxes)
{
    QStringList out;
    for (const QLineEdit *b : boxes)
        out << b->text();
    return out;
}

} // namespace

// Drives Tppr_4_Form against rows written straight into tb_ppr_02 for the record m_iid, which
// comes from the ReportFormTest base. Each test then loads that record into a fresh form.
class TestPprTableThree : public ReportFormTest
{
    Q_OBJECT
private slots:
    void emptyReport();
    void groupsCountsAndTotals();
    // Supplies the rows that QtTest runs shortestText with, once per row.
    void shortestText_data();
    void shortestText();
    void fillerFromTableTwoAndRefresh();
    void prints();

private:
    // Inserts one table-two sheet with ST_SFTJ_SFL fixed at 1 and TR_SUM_SFL at 0.5, and ALL_SFL
    // computed by the database as air + 1.5, so air "3.75" gives 5.25. With transfers "10",
    // wscl_ZYL is 2, ZY_GT_sum 10 and ZY_ALL_sum 12. Without transfers, all three are NULL.
    void sheet(const QString &number, const QString &name, const QString &type, const QString &air,
               const QString &transfers = QString())
    {
        // The bound values follow the placeholders: air is bound twice, once as QT_SFTJ_sum_SFL
        // and once into "? + 1.5".
        QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_ppr_02(iid, CP_XH, CP_Name, CP_TYPE, QT_SFTJ_sum_SFL, "
                                          "ST_SFTJ_SFL, TR_SUM_SFL, ALL_SFL, wscl_ZYL, ZY_GT_sum, ZY_ALL_sum) "
                                          "values (?, ?, ?, ?, ?, 1, 0.5, ? + 1.5, ?, ?, ?)"),
                           {m_iid, number, name, type, air, air, transfers.isEmpty() ? QVariant() : QVariant(2),
                            transfers.isEmpty() ? QVariant() : QVariant(transfers),
                            transfers.isEmpty() ? QVariant() : QVariant(transfers.toDouble() + 2)}));
    }
};

// With no sheets, each group shows a count of "0", keeps one blank row, and has seven blank
// totals. Loading alone must not mark the form modified.
void TestPprTableThree::emptyReport()
{
    Tppr_4_Form form;
    form.LoadRecord(m_iid);
    for (auto group : {Tppr_4_Form::Chemicals, Tppr_4_Form::Pollutants}) {
        QCOMPARE(form.countBox(group)->text(), QStringLiteral("0"));
        QCOMPARE(form.rows(group).size(), 1);
        QCOMPARE(form.rows(group).first()->ed_cpmc->text(), QString());
        // Seven empty strings, one per figure column: an empty group's totals are blank, not "0".
        QCOMPARE(texts(form.totals(group)), QStringList(7, QString()));
    }
    QVERIFY(!form.Modified());
}

// Type "1" sheets land in the chemicals group, "2" in the pollutants group and "0" in neither.
// Sheet 003 is inserted first but shown second, so rows follow CP_XH and not insertion order.
void TestPprTableThree::groupsCountsAndTotals()
{
    sheet(QStringLiteral("003"), QStringLiteral("甲苯"), QStringLiteral("1"), QStringLiteral("1.25"), QStringLiteral("10"));
    sheet(QStringLiteral("001"), QStringLiteral("苯"), QStringLiteral("1"), QStringLiteral("3.75"));
    sheet(QStringLiteral("002"), QStringLiteral("二噁英"), QStringLiteral("2"), QStringLiteral("0.001"));
    sheet(QStringLiteral("004"), QStringLiteral("未分类"), QStringLiteral("0"), QStringLiteral("100"));
    Tppr_4_Form form;
    form.LoadRecord(m_iid);

    // Sheet order within each group; a type that is neither shows nowhere.
    const QList<Tppr_hxp_3_EDIT_Form *> chemicals = form.rows(Tppr_4_Form::Chemicals);
    // Two of the four sheets have type "1".
    QCOMPARE(form.ED_WF_COUNT->text(), QStringLiteral("2"));
    QCOMPARE(chemicals.size(), 2);
    QCOMPARE(chemicals.at(0)->ed_cpmc->text(), QStringLiteral("苯"));
    QCOMPARE(chemicals.at(0)->lable_NO->text(), QStringLiteral("1"));
    QCOMPARE(chemicals.at(1)->lable_NO->text(), QStringLiteral("2"));
    // Rows show the stored figures as the store gives them; empty stays empty.
    QCOMPARE(texts(chemicals.at(0)->figures()), (QStringList{"3.75", "1", "0.5", "5.25", "", "", ""}));
    // ALL_SFL is 1.25 + 1.5 = 2.75. Column totals are then 3.75 + 1.25 = 5, 1 + 1 = 2, 0.5 + 0.5 =
    // 1, 5.25 + 2.75 = 8, and the blank cells add nothing, giving 2, 10, 12.
    QCOMPARE(texts(chemicals.at(1)->figures()), (QStringList{"1.25", "1", "0.5", "2.75", "2", "10", "12"}));
    // Totals in the shortest form.
    QCOMPARE(texts(form.totals(Tppr_4_Form::Chemicals)), (QStringList{"5", "2", "1", "8", "2", "10", "12"}));

    QCOMPARE(form.ED_TZ_COUNT->text(), QStringLiteral("1"));
    QCOMPARE(form.rows(Tppr_4_Form::Pollutants).first()->ed_cpmc->text(), QStringLiteral("二噁英"));
    // The single pollutant sheet gives 0.001 + 1.5 = 1.501. Its NULL transfer columns total "0",
    // whereas a blank row cell stays empty.
    QCOMPARE(texts(form.totals(Tppr_4_Form::Pollutants)), (QStringList{"0.001", "1", "0.5", "1.501", "0", "0", "0"}));
}

// 0.1 + 0.2 is not exactly 0.3 as a double, so expecting "0.3" shows the text is the shortest form
// that reads back. The large value checks that no exponent form appears.
void TestPprTableThree::shortestText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole") << 3.75 + 1.25 << "5";
    QTest::newRow("decimals kept") << 5.25 << "5.25";
    QTest::newRow("no binary noise") << 0.1 + 0.2 << "0.3";
    QTest::newRow("large, no exponent") << 1234567890.125 << "1234567890.125";
    QTest::newRow("zero") << 0.0 << "0";
}

void TestPprTableThree::shortestText()
{
    QFETCH(double, value);
    QFETCH(QString, shown);
    // ShortestText is static, so it is checked without building a form.
    QCOMPARE(Tppr_4_Form::ShortestText(value), shown);
}

// Both forms share one parent widget. Table two's filler and date reach table three while nothing
// is saved, but the figures come only from stored rows.
void TestPprTableThree::fillerFromTableTwoAndRefresh()
{
    // Both forms in one window, as the main window docks them.
    QWidget window;
    auto *two = new Tppr_3_Form(&window);
    auto *three = new Tppr_4_Form(&window);
    two->LoadRecord(m_iid);
    two->NewSubstance();
    two->ED_HXPMC->setText(QStringLiteral("苯"));
    two->ck_whp->setChecked(true);
    two->ck_yzz_pf->setChecked(true);
    two->ed_qt_y_sfl->setText(QStringLiteral("2.5"));
    two->ed_tbr->setText(QStringLiteral("赵"));
    two->TB_date->setDate(QDate(2014, 6, 1));
    // Table three loads before any save, so the filler and date it shows cannot come from stored
    // rows.
    three->LoadRecord(m_iid);
    QCOMPARE(three->ed_tbr->text(), QStringLiteral("赵"));
    QCOMPARE(three->TB_date->dateText(), QStringLiteral("2014-06-01"));
    // Unsaved figures are not shown; "刷新" after the save shows them.
    QCOMPARE(three->ED_WF_COUNT->text(), QStringLiteral("0"));
    QVERIFY(two->SaveRecord(false));
    // After the save, clicking cxButton3 reloads from the store and the sheet appears.
    three->cxButton3->click();
    QCOMPARE(three->ED_WF_COUNT->text(), QStringLiteral("1"));
    // Both boxes show the 2.5 typed into ed_qt_y_sfl. The total equals it because the record has
    // only this one sheet.
    QCOMPARE(three->ed_wx_q->text(), QStringLiteral("2.5"));
    QCOMPARE(three->ed_wx_SUM->text(), QStringLiteral("2.5"));
}

// Print data holds the rows in "ppr_03_W_DB", numbered from 1 by rowNo, and one total set per
// group. An empty group's total is NULL rather than "0", and the rendered template must have no
// "{{" placeholders left.
void TestPprTableThree::prints()
{
    sheet(QStringLiteral("001"), QStringLiteral("苯"), QStringLiteral("1"), QStringLiteral("3.75"));
    sheet(QStringLiteral("002"), QStringLiteral("甲苯"), QStringLiteral("1"), QStringLiteral("1.25"));
    Tppr_4_Form form;
    form.LoadRecord(m_iid);
    form.ed_tbr->setText(QStringLiteral("赵"));
    const TPrintData data = form.printData();
    const TDataSet *rows = data.dataSet(QStringLiteral("ppr_03_W_DB"));
    QVERIFY(rows);
    QCOMPARE(rows->rows.size(), 2);
    QCOMPARE(rows->value(0, QStringLiteral("rowNo")).toInt(), 1);
    QCOMPARE(rows->value(1, QStringLiteral("CP_Name")).toString(), QStringLiteral("甲苯"));
    // 3.75 + 1.25 = 5, in its shortest form.
    QCOMPARE(data.dataSet(QStringLiteral("ppr03_W_S_DB"))->value(0, QStringLiteral("QT_SFTJ_sum_SFL")).toString(),
             QStringLiteral("5"));
    QVERIFY(data.dataSet(QStringLiteral("ppr03_T_S_DB"))->value(0, QStringLiteral("ALL_SFL")).isNull());
    const QString html = Rendered(form, QStringLiteral("prtr03"));
    // The chemicals group counts 2 and the empty pollutants group 0.
    QVERIFY(html.contains(QStringLiteral("共&nbsp;2&nbsp;种")));
    QVERIFY(html.contains(QStringLiteral("共&nbsp;0&nbsp;种")));
    QVERIFY(html.contains(QStringLiteral("填表人：赵")));
    QVERIFY(!html.contains(QStringLiteral("{{")));
}

QTEST_MAIN(TestPprTableThree)
#include "tst_ppr_4.moc"
