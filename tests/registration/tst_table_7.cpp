// Table three: production lines, one at a time, with their seven lists of rows.
#include "RegTestSupport.h"
#include "LineFill.h"
#include "Attachments.h"
#include "Pickers.h"
#include "table_7_Frm.h"

#include <algorithm>
#include <QComboBox>
#include <QGroupBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace TestSupport;
using namespace RegTest;
using F = Ttable_7_Form;
using LineFill::first;

// Tests of Ttable_7_Form, the editor for one production line at a time. F stands for the form
// type. first<T>(form, list) from LineFill is used to reach a list's first strip as editor type T.
class TestTable7 : public RegistrationFormTest
{
    Q_OBJECT
private slots:
    void registrationWithoutLinesIsLocked();
    void yearBoxes();
    void checksInOrder_data();
    void checksInOrder();
    void materialListsNeedARow();
    void saveAndLoadEveryList();
    void draftKeepsPositionsAndLeavesChoicesOpen();
    void pagingAndNumbers();
    void rowsKeptForReuseStartBlank();
    void processChoices();
    void deleteLine();
    void failedSaveKeepsEveryOldRow();
    void pickers();
    void printLine();

private:
    void setUp() override;
    // Lines stored directly: number and name, with one product each.
    void addLines(const QStringList &numbers);
    // A line that passes every check: one filled row in every list, the others dropped.
    static void fill(F &f);
    static void openNew(F &f);
};

void TestTable7::setUp()
{
    RegistrationFormTest::setUp();
    // A fixed work year of 2019 makes the default year boxes 2016, 2017 and 2018, which yearBoxes
    // and printLine check.
    DMOD->WorkYear = QStringLiteral("2019");
}

// Each line gets its number, the name 线 plus the number, an empty cp_year_1 and one product named
// 产品 plus the number at xh 1. The other six lists stay empty.
void TestTable7::addLines(const QStringList &numbers)
{
    for (const QString &n : numbers) {
        QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_05(iid, scxhx, scxmc, cp_year_1) values (?, ?, ?, '')"),
                           {m_iid, n, QStringLiteral("线") + n}));
        QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_05_cp(iid, scxhx, xh, cp_name) values (?, ?, 1, ?)"),
                           {m_iid, n, QStringLiteral("产品") + n}));
    }
}

void TestTable7::openNew(F &f)
{
    f.LoadRecord(DMOD->CurrentRegistrationId);
    f.NewLine();
}

void TestTable7::fill(F &f)
{
    // FillLine enters the values that saveAndLoadEveryList and printLine later find in the
    // database and the html, such as 烧碱 with 98000.5 and 汞 at 电解槽.
    FillLine(f, QStringLiteral("离子膜烧碱生产线"));
}

void TestTable7::registrationWithoutLinesIsLocked()
{
    F form;
    form.LoadRecord(m_iid);
    // A registration without lines loads locked. No sheet number is set, no list has strips, and
    // only btn_new is enabled.
    QVERIFY(form.isLocked());
    QVERIFY(form.sheetNo().isEmpty() && form.ED_scxhx->text().isEmpty());
    for (int l = 0; l < F::ListCount; ++l)
        QCOMPARE(form.list(F::List(l))->count(), 0);
    // Each element is cast to QWidget so the braced list has a single element type for the range
    // loop.
    for (QWidget *w : {static_cast<QWidget *>(form.ed_scxMc), static_cast<QWidget *>(form.m_process),
                       static_cast<QWidget *>(form.m_addButtons[F::WasteWater]),
                       static_cast<QWidget *>(form.m_yearBoxes[0][0]),
                       static_cast<QWidget *>(form.findChild<QPushButton *>(QStringLiteral("btn_save"))),
                       static_cast<QWidget *>(form.findChild<QPushButton *>(QStringLiteral("btn_print")))})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY(form.btn_new->isEnabled());

    // btn_new unlocks the form and gives one strip per list. The form is still not Modified, so
    // blank strips alone don't count as an edit.
    form.btn_new->click();
    QVERIFY(!form.isLocked());
    QCOMPARE(form.ED_scxhx->text(), QStringLiteral("001"));
    for (int l = 0; l < F::ListCount; ++l)
        QCOMPARE(form.list(F::List(l))->count(), 1);
    QVERIFY(form.ed_scxMc->isEnabled() && form.m_process->isEnabled());
    QVERIFY(!form.Modified());

    // Another registration, one with lines: the form opens its first line, unlocked.
    F other;
    other.LoadRecord(m_iid);
    addLines({QStringLiteral("002")});
    other.LoadRecord(m_iid);
    QVERIFY(!other.isLocked());
    QCOMPARE(other.ED_scxhx->text(), QStringLiteral("002"));
    QCOMPARE(other.ed_scxMc->text(), QStringLiteral("线002"));
    QVERIFY(other.ed_scxMc->isEnabled() && other.m_addButtons[F::Products]->isEnabled());
    QCOMPARE(other.info_Label->text(), QStringLiteral("共1条生产线 ，当前第1条生产线"));
    // One stored product, and a blank row in each list without rows.
    QCOMPARE(first<TSC_1_EDIT_Form>(other, F::Products)->ed_cpmc->text(), QStringLiteral("产品002"));
    for (int l = 0; l < F::ListCount; ++l)
        QCOMPARE(other.list(F::List(l))->count(), 1);
}

void TestTable7::yearBoxes()
{
    F form;
    openNew(form);
    const QStringList before = {QStringLiteral("2016"), QStringLiteral("2017"), QStringLiteral("2018")};
    // Defaults are the three years before WorkYear: 2019 gives 2016, 2017 and 2018.
    for (F::List l : {F::Products, F::RawMaterials, F::AuxMaterials})
        QCOMPARE(form.years(l), before);
    // Stored years win; an empty stored year leaves the work year's.
    addLines({QStringLiteral("001")});
    // addLines stored cp_year_1 as '', so Products keeps 2016 in slot 1 and takes 2010 in slot 2.
    // Raw materials take 2011 in slot 3 and keep the others.
    QVERIFY(DMOD->Exec(QStringLiteral("update tb_dj_05 set cp_year_2 = '2010', yl_year_3 = '2011' where iid = ?"), {m_iid}));
    form.LoadRecord(m_iid);
    QCOMPARE(form.years(F::Products), QStringList({QStringLiteral("2016"), QStringLiteral("2010"), QStringLiteral("2018")}));
    QCOMPARE(form.years(F::RawMaterials), QStringList({QStringLiteral("2016"), QStringLiteral("2017"), QStringLiteral("2011")}));
    // Without a work year the calendar year counts.
    DMOD->WorkYear.clear();
    form.NewLine();
    const int y = QDate::currentDate().year();
    // With WorkYear cleared, NewLine counts back from the current date. In a calendar year Y the
    // boxes show Y-3, Y-2 and Y-1.
    QCOMPARE(form.years(F::AuxMaterials), QStringList({QString::number(y - 3), QString::number(y - 2), QString::number(y - 1)}));
}

void TestTable7::checksInOrder_data()
{
    const auto cp = [](F &f) { return first<TSC_1_EDIT_Form>(f, F::Products); };
    const auto fl = [](F &f) { return first<TFL_1_EDIT_Form>(f, F::AuxMaterials); };
    // clearAll keeps removing the first strip until count is zero, because each removal changes
    // what strips() returns.
    const auto clearAll = [](F::List l) {
        return [l](F &f) {
            while (f.list(l)->count() > 0)
                f.list(l)->removeStrip(f.list(l)->strips().first());
        };
    };
    // blankRow appends an empty strip after fill's filled one. The check must then reject blank
    // rows, not only empty lists.
    const auto blankRow = [](F::List l) { return [l](F &f) { f.list(l)->addStrip(); }; };
    addChecks<F>({
        {"name only blanks", [](F &f) { f.ed_scxMc->setText(QStringLiteral("   ")); }, QStringLiteral("生产线名称不能为空！"), "ed_scxMc"},
        {"product name only blanks", [cp](F &f) { cp(f)->ed_cpmc->setText(QStringLiteral("  ")); },
         QStringLiteral("产品名称不能为空！"), "ed_cpmc"},
        {"product without class code", [cp](F &f) { cp(f)->ed_cpdm->clear(); }, QStringLiteral("产品分类代码不能为空！"), "ed_cpdm"},
        {"product without third year", [cp](F &f) { cp(f)->ed_CL_3->clear(); }, QStringLiteral("前三年产量不能为空！"), "ed_CL_3"},
        {"blank raw material row", blankRow(F::RawMaterials), QStringLiteral("原料名称不能为空！"), "ed_YLmc"},
        {"auxiliary without use code", [fl](F &f) { fl(f)->ed_ytdm->clear(); }, QStringLiteral("用途代码不能为空！"), "ed_ytdm"},
        {"no process method", [](F &f) { f.ed_gyff->clear(); }, QStringLiteral("工艺方法名称不能为空！"), "ed_gyff"},
        {"no device state", [](F &f) { ClearChoice({f.r_sbzt[0]}); }, QStringLiteral("设备状态不能为空！"), "r_sbzt_1"},
        {"no operation mode", [](F &f) { ClearChoice({f.r_czfs[0]}); }, QStringLiteral("操作方式不能为空！"), "r_czfs_1"},
        {"no month in use", [](F &f) { f.ed_sy_mon->clear(); }, QStringLiteral("设备投入使用时间不能为空！"), "ed_sy_mon"},
        {"year of three digits", [](F &f) { f.ed_sy_year->setText(QStringLiteral("208")); },
         QStringLiteral("设备投入使用时间格式不对！"), "ed_sy_year"},
        {"year 1899", [](F &f) { f.ed_sy_year->setText(QStringLiteral("1899")); },
         QStringLiteral("设备投入使用年度格式不对！"), "ed_sy_year"},
        {"month 13", [](F &f) { f.ed_sy_mon->setText(QStringLiteral("13")); },
         QStringLiteral("设备投入使用月份格式不对！"), "ed_sy_mon"},
        {"month 0 passes", [](F &f) { f.ed_sy_mon->setText(QStringLiteral("0")); }, QString()},
        {"no description", [](F &f) { f.Memo_gyms->setPlainText(QStringLiteral(" \n")); },
         QStringLiteral("工艺流程描述不能为空！"), "Memo_gyms"},
        {"no answer on the national lists", [](F &f) { ClearChoice({f.r_gy[0], f.r_gy[1], f.r_gy[2], f.r_gy[3]}); },
         QStringLiteral("该生产线的工艺、设施或产品是否属于国家鼓励、限制或者淘汰对象 不能为空！"), "r_gy_1"},
        {"restricted without its kind", [](F &f) { f.r_gy[1]->click(); }, QStringLiteral("限制对象的 种类不能为空！"), "r_xz_1"},
        {"restricted process passes", [](F &f) { f.r_gy[1]->click(); f.r_xz[0]->click(); }, QString()},
        {"eliminated without its kind", [](F &f) { f.r_gy[2]->click(); ClearChoice({f.r_tt[0], f.r_tt[1], f.r_tt[2]}); }, QStringLiteral("淘汰对象的 种类不能为空！"), "r_tt_1"},
        {"eliminated without a date",
         [](F &f) {
             // Clicking r_gy[2] first enables the elimination kinds and date boxes, as
             // processChoices shows.
             f.r_gy[2]->click();
             f.r_tt[2]->click();
             f.ed_tt_year->setText(QStringLiteral("2015"));
             // With a kind and a year set, the empty month alone must still be reported.
             f.ed_tt_mon->clear();
         },
         QStringLiteral("淘汰时间不能为空！"), "ed_tt_mon"},
        {"elimination year 2101",
         [](F &f) { f.r_gy[2]->click(); f.r_tt[0]->click(); f.ed_tt_year->setText(QStringLiteral("2101")); f.ed_tt_mon->setText(QStringLiteral("1")); },
         QStringLiteral("淘汰年度格式不对！"), "ed_tt_year"},
        {"elimination month 14",
         [](F &f) { f.r_gy[2]->click(); f.r_tt[0]->click(); f.ed_tt_year->setText(QStringLiteral("2015")); f.ed_tt_mon->setText(QStringLiteral("14")); },
         QStringLiteral("淘汰月份格式不对！"), "ed_tt_mon"},
        {"blank waste-water row", blankRow(F::WasteWater), QStringLiteral("废水去向不能为空！"), "ed_fsqx"},
        {"empty waste-water list passes", clearAll(F::WasteWater), QString()},
        {"waste gas without amount", [](F &f) { first<TFQ_1_EDIT_Form>(f, F::WasteGas)->ed_pfl->clear(); },
         QStringLiteral("工艺废气量不能为空！"), "ed_pfl"},
        {"hazardous waste without destination", [](F &f) { first<TFW_1_EDIT_Form>(f, F::HazardousWaste)->ed_wfqx->setCurrentText(QString()); },
         QStringLiteral("危险废物去向不能为空！"), "ed_wfqx"},
        {"typed destination passes",
         [](F &f) { first<TFW_1_EDIT_Form>(f, F::HazardousWaste)->ed_wfqx->setCurrentText(QStringLiteral("委托外运")); }, QString()},
        {"pollutant without node", [](F &f) { first<TTZ_1_EDIT_Form>(f, F::Pollutants)->ed_cwjd->clear(); },
         QStringLiteral("产污节点不能为空！"), "ed_cwjd"},
    });
}

void TestTable7::checksInOrder()
{
    // openNew and fill are the steps that build the passing line each data row starts from.
    verifyCheck<F>(&TestTable7::openNew, &TestTable7::fill);
}

void TestTable7::materialListsNeedARow()
{
    // The three material lists must hold a row; the four lists after the process may be empty.
    const QList<QPair<F::List, QString>> cases = {{F::Products, QStringLiteral("产品信息至少填写一项！")},
                                                  {F::RawMaterials, QStringLiteral("原料信息至少填写一项！")},
                                                  {F::AuxMaterials, QStringLiteral("辅料信息至少填写一项！")},
                                                  {F::Pollutants, QString()}};
    for (const auto &c : cases) {
        // A fresh form per case keeps removals from piling up across cases.
        F form;
        openNew(form);
        fill(form);
        // fill leaves one row in each list, so removing the first strip empties that list.
        form.list(c.first)->removeStrip(form.list(c.first)->strips().first());
        // Pollutants expects an empty message: an emptied list after the process still passes.
        QCOMPARE(form.CheckRecord(), c.second);
    }
}

void TestTable7::saveAndLoadEveryList()
{
    F form;
    openNew(form);
    fill(form);
    // r_czfs[3] is the "其他：" mode that shows ed_czfs_qt, and it is stored one-based as sbczfs 4.
    // Likewise r_sbzt[0] stores sbzt 1 and r_gy[3] stores gylx 4.
    form.r_czfs[3]->click();
    form.ed_czfs_qt->setText(QStringLiteral("远程"));
    // addRow returns the generic strip; the Products list holds TSC_1_EDIT_Form strips, so the
    // cast is needed.
    auto *cp2 = static_cast<TSC_1_EDIT_Form *>(form.addRow(F::Products));
    cp2->ed_cpmc->setText(QStringLiteral("氯气"));
    // wh.first stores IS_WH 1. The filled first product keeps its default wh.second and stores 0.
    cp2->wh.first->click();
    // Each required number is set to 1 so the second product passes the checks, which is why CN
    // and Cl_3 read back as 1.
    for (QLineEdit *b : {cp2->ed_cpdm, cp2->ed_CN, cp2->ed_CL_1, cp2->ed_CL_2, cp2->ed_CL_3})
        b->setText(QStringLiteral("1"));
    QVERIFY(form.Modified());
    // concat_ws skips NULLs but keeps empty strings. The empty cp_flmc between two bars and the
    // trailing empty ytmc are therefore stored as '', while ifnull shows the NULL elimination year
    // and reg_status as '-'.
    verifyRoundTrip(
        form, QStringLiteral("1000010"),
        {{QStringLiteral("select concat_ws('|', scxhx, scxmc, cp_year_1, yl_year_2, fl_year_3, gyff, sbzt, sbczfs, "
                         "sbczfs_qt, sbsysj_year, sbsysj_mon, gylx, gylx_xz, gylx_tt, ifnull(gylx_ttsj_year, '-'), "
                         "ifnull(reg_status, '-')) from tb_dj_05 where iid = ?"),
          QStringLiteral("001|离子膜烧碱生产线|2016|2017|2018|离子膜法|1|4|远程|2008|6|4|0|0|-|-")},
         {QStringLiteral("select group_concat(concat_ws('|', xh, cp_name, cp_fl, cp_flmc, IS_WH, CN, Cl_3) order by xh "
                         "separator ';') from tb_dj_05_cp where iid = ?"),
          QStringLiteral("1|烧碱|0101010102||0|100000|98000.5;2|氯气|1||1|1|1")},
         {QStringLiteral("select concat_ws('|', xh, yl_name, IS_WH, xhde, sj_syl, syl_1) from tb_dj_05_yl where iid = ?"),
          QStringLiteral("1|原盐|0|1.5|150000|140000")},
         {QStringLiteral("select concat_ws('|', fl_name, xhde, ytdm, ytmc) from tb_dj_05_fl where iid = ?"),
          QStringLiteral("盐酸|0.02|022|")},
         {QStringLiteral("select concat_ws('|', fsqx, fsl) from tb_dj_05_fs where iid = ?"), QStringLiteral("WS-01|3000")},
         {QStringLiteral("select concat_ws('|', fqqx, fql) from tb_dj_05_fq where iid = ?"), QStringLiteral("FQ-01|120")},
         {QStringLiteral("select concat_ws('|', wfqx, jsdw, cll) from tb_dj_05_gf where iid = ?"),
          QStringLiteral("转移至场外|某危废处置公司|12.345")},
         {QStringLiteral("select concat_ws('|', tzmc, cwqd, cwjd, pfqx) from tb_dj_05_tz where iid = ?"),
          QStringLiteral("汞|0.001|电解槽|WS-01")}},
        [](F &other) {
            QCOMPARE(other.ED_scxhx->text(), QStringLiteral("001"));
            QVERIFY(other.r_sbzt[0]->isChecked() && other.r_czfs[3]->isChecked() && other.r_gy[3]->isChecked());
            // sbczfs 4 read back must show the "其他" box again, with its text.
            QVERIFY(!other.ed_czfs_qt->isHidden());
            QCOMPARE(other.ed_czfs_qt->text(), QStringLiteral("远程"));
            const auto products = other.rows<TSC_1_EDIT_Form>(F::Products);
            QCOMPARE(products.size(), 2);
            // Row order follows xh: 烧碱 with IS_WH 0 first, 氯气 with 1 second.
            QVERIFY(products.at(0)->wh.second->isChecked() && products.at(1)->wh.first->isChecked());
            QCOMPARE(products.at(1)->numberLabel()->text(), QStringLiteral("2"));
            QCOMPARE(products.at(0)->ed_CL_3->text(), QStringLiteral("98000.5"));
            QCOMPARE(first<TFW_1_EDIT_Form>(other, F::HazardousWaste)->ed_wfqx->currentText(), QStringLiteral("转移至场外"));
            QCOMPARE(first<TTZ_1_EDIT_Form>(other, F::Pollutants)->ed_pfqx->text(), QStringLiteral("WS-01"));
        });
    // The save showed the first line again, saved.
    QCOMPARE(form.sheets(), QStringList{QStringLiteral("001")});
    QCOMPARE(form.info_Label->text(), QStringLiteral("共1条生产线 ，当前第1条生产线"));
}

void TestTable7::draftKeepsPositionsAndLeavesChoicesOpen()
{
    F form;
    openNew(form);
    first<TSC_1_EDIT_Form>(form, F::Products)->ed_cpmc->setText(QStringLiteral("甲"));
    form.addRow(F::Products);
    // The middle strip is left blank, and the third gets a name and CN 5.
    auto *third = static_cast<TSC_1_EDIT_Form *>(form.addRow(F::Products));
    third->ed_cpmc->setText(QStringLiteral("丙"));
    third->ed_CN->setText(QStringLiteral("5"));
    form.r_gy[1]->click(); // restricted, kind left open
    verifyDraft(form, QStringLiteral("1000020"));
    // Stored xh keeps the on-screen positions 1 and 3; the blank middle strip is skipped without
    // renumbering. ifnull shows that 甲's empty CN was written as NULL.
    QCOMPARE(Stored(QStringLiteral("select group_concat(concat_ws('|', xh, cp_name, ifnull(CN, 'null')) order by xh "
                                   "separator ';') from tb_dj_05_cp where iid = ?"), {m_iid}),
             QStringLiteral("1|甲|null;3|丙|5"));
    // Unchosen radios are stored as sbzt 0 and an empty sbczfs. gylx 2 is r_gy[1], one-based, with
    // both kinds 0.
    QCOMPARE(Stored(QStringLiteral("select concat_ws('|', sbzt, sbczfs, gylx, gylx_xz, gylx_tt) from tb_dj_05 where iid = ?"),
                    {m_iid}),
             QStringLiteral("0||2|0|0"));
    // Only the products were written; the blank rows of the other lists were not.
    QCOMPARE(RowCount(QStringLiteral("tb_dj_05_yl"), m_iid) + RowCount(QStringLiteral("tb_dj_05_tz"), m_iid), 0);

    // After the draft the form shows two products. The blank one is gone and 丙 is now labelled 2.
    const auto products = form.rows<TSC_1_EDIT_Form>(F::Products);
    QCOMPARE(products.size(), 2);
    QCOMPARE(products.at(1)->numberLabel()->text(), QStringLiteral("2"));
    QCOMPARE(products.at(1)->ed_cpmc->text(), QStringLiteral("丙"));
    QVERIFY(products.at(0)->ed_CN->text().isEmpty());
    // Saving a draft picks no default device state.
    for (QRadioButton *b : form.r_sbzt)
        QVERIFY(!b->isChecked());
    // The restricted choice survives the draft with its kinds still enabled and the elimination
    // kinds disabled.
    QVERIFY(form.r_gy[1]->isChecked() && form.r_xz[0]->isEnabled() && !form.r_tt[0]->isEnabled());
}

void TestTable7::pagingAndNumbers()
{
    addLines({QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("004")});
    F form;
    form.LoadRecord(m_iid);
    form.btn_new->click();
    QCOMPARE(form.ED_scxhx->text(), QStringLiteral("003"));
    // A new line is not among the stored ones: "前一张" is at the front.
    form.btn_prior->click();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("已到最前面！")});

    form.LoadLine(m_iid, QStringLiteral("002"));
    // The position counts among stored numbers in order, so 002 is the 2nd of 3.
    QCOMPARE(form.info_Label->text(), QStringLiteral("共3条生产线 ，当前第2条生产线"));
    // Every edit counts, a strip's radio included: paging refuses to drop it.
    first<TSC_1_EDIT_Form>(form, F::Products)->wh.first->click();
    QVERIFY(form.Modified());
    m_messages->clear();
    form.btn_next->click();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("数据没有保存，请先保存！")});
    QCOMPARE(form.sheetNo(), QStringLiteral("002"));
    // Reloading 002 drops the edit. Next then moves to 004, the next stored number, since 003 was
    // never saved.
    form.LoadLine(m_iid, QStringLiteral("002"));
    form.btn_next->click();
    QCOMPARE(form.ed_scxMc->text(), QStringLiteral("线004"));
    m_messages->clear();
    form.btn_next->click();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("已到最后一页！")});

    // Saving the last line shows the first one again.
    QVERIFY(form.SaveRecord(true));
    QCOMPARE(form.sheetNo(), QStringLiteral("001"));

    // With every number taken no new line starts.
    addLines({QStringLiteral("003")});
    // Together with 003 this stores every number from 001 to 199, which the test treats as every
    // number being taken.
    for (int n = 5; n <= 199; ++n)
        addLines({QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'))});
    form.LoadRecord(m_iid);
    m_messages->clear();
    form.btn_new->click();
    QCOMPARE(form.sheetNo(), QStringLiteral("001"));
    // Only the number of message boxes is checked here, not their text.
    QCOMPARE(m_messages->boxes.size(), 1);
    form.LoadLine(m_iid, QStringLiteral("003"));
    QCOMPARE(form.info_Label->text(), QStringLiteral("共199条生产线 ，当前第3条生产线"));
}

void TestTable7::rowsKeptForReuseStartBlank()
{
    addLines({QStringLiteral("001"), QStringLiteral("002")});
    for (int xh = 2; xh <= 3; ++xh)
        QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_05_cp(iid, scxhx, xh, cp_name, IS_WH) values (?, '001', ?, ?, '1')"),
                           {m_iid, xh, QStringLiteral("产品%1").arg(xh)}));
    F form;
    // The form is shown so isVisible and the strip geometry are real. processEvents lets the
    // layout place strips before they are read.
    form.show();
    form.LoadRecord(m_iid);
    QCOMPARE(form.rows<TSC_1_EDIT_Form>(F::Products).size(), 3);
    // The middle row goes; a row added after it stands last, blank, with "否".
    form.rows<TSC_1_EDIT_Form>(F::Products).at(1)->del_btn->click();
    auto *added = static_cast<TSC_1_EDIT_Form *>(form.addRow(F::Products));
    QVERIFY(added->ed_cpmc->text().isEmpty() && added->wh.second->isChecked());
    QCOMPARE(added->numberLabel()->text(), QStringLiteral("3"));
    QCoreApplication::processEvents();
    QList<TRowStrip *> onShow; // the visible rows top to bottom, by their labels
    for (TRowStrip *strip : form.list(F::Products)->findChildren<TRowStrip *>())
        if (strip->isVisible())
            onShow << strip;
    // findChildren gives no layout order, so the visible strips are sorted by y to read labels top
    // to bottom.
    std::sort(onShow.begin(), onShow.end(), [](TRowStrip *a, TRowStrip *b) { return a->y() < b->y(); });
    QList<int> shown;
    for (TRowStrip *strip : onShow)
        shown << strip->numberLabel()->text().toInt();
    QCOMPARE(shown, QList<int>({1, 3, 3}));
    QCOMPARE(form.rows<TSC_1_EDIT_Form>(F::Products).last(), added);

    // The next line has one product: one row on show, the others hidden.
    form.LoadLine(m_iid, QStringLiteral("002"));
    QCoreApplication::processEvents();
    int visible = 0;
    // All TSC_1_EDIT_Form strips in the form are counted, kept ones included; only the loaded
    // product's strip may be visible.
    for (TSC_1_EDIT_Form *strip : form.findChildren<TSC_1_EDIT_Form *>())
        visible += strip->isVisible() ? 1 : 0;
    QCOMPARE(visible, 1);
    auto *row = form.rows<TSC_1_EDIT_Form>(F::Products).first();
    QCOMPARE(row->ed_cpmc->text(), QStringLiteral("产品002"));
    QVERIFY(row->wh.second->isChecked());
    QVERIFY(!form.Modified());
}

void TestTable7::processChoices()
{
    F form;
    openNew(form);
    // Before any answer on the national lists, the restriction kinds, elimination kinds and
    // elimination dates are disabled.
    QVERIFY(!form.r_xz[0]->isEnabled() && !form.r_tt[0]->isEnabled() && !form.ed_tt_year->isEnabled());
    form.r_gy[1]->click();
    QVERIFY(form.Modified());
    QVERIFY(form.r_xz[0]->isEnabled() && !form.r_tt[0]->isEnabled());
    form.r_xz[1]->click();
    form.r_gy[2]->click();
    // Moving from restricted to eliminated unchecks the chosen restriction kind and disables that
    // group.
    QVERIFY(!form.r_xz[1]->isChecked() && !form.r_xz[0]->isEnabled());
    QVERIFY(form.r_tt[0]->isEnabled() && form.ed_tt_mon->isEnabled());
    form.r_tt[2]->click();
    form.ed_tt_year->setText(QStringLiteral("2016"));
    form.ed_tt_mon->setText(QStringLiteral("3"));
    // Choosing "限制" keeps nothing of the elimination.
    form.r_gy[1]->click();
    QVERIFY(!form.r_tt[2]->isChecked() && form.ed_tt_year->text().isEmpty() && form.ed_tt_mon->text().isEmpty());
    form.r_xz[2]->click();
    form.r_gy[0]->click();
    // Answering r_gy[0] clears and disables the restriction kinds as well.
    QVERIFY(!form.r_xz[2]->isChecked() && !form.r_xz[2]->isEnabled());

    // "其他：" shows its box; another mode hides and empties it.
    QVERIFY(form.ed_czfs_qt->isHidden());
    form.r_czfs[3]->click();
    QVERIFY(!form.ed_czfs_qt->isHidden());
    form.ed_czfs_qt->setText(QStringLiteral("半自动"));
    form.r_czfs[1]->click();
    QVERIFY(form.ed_czfs_qt->isHidden());
    QVERIFY(form.ed_czfs_qt->text().isEmpty());

    // The year and month boxes take digits only.
    form.ed_sy_year->clear();
    // Each typed character is filtered: "2a0x1-5" keeps only the digits, giving "2015".
    QTest::keyClicks(form.ed_sy_year, QStringLiteral("2a0x1-5"));
    QCOMPARE(form.ed_sy_year->text(), QStringLiteral("2015"));
    auto *cp = first<TSC_1_EDIT_Form>(form, F::Products);
    // The product box takes one decimal point. In "12.5.x3" the second dot and the x are dropped,
    // giving "12.53".
    QTest::keyClicks(cp->ed_CN, QStringLiteral("12.5.x3"));
    QCOMPARE(cp->ed_CN->text(), QStringLiteral("12.53"));
    auto *gf = first<TFW_1_EDIT_Form>(form, F::HazardousWaste);
    // The box takes three decimals, so "1.23456" stops at "1.234".
    QTest::keyClicks(gf->ed_zyl, QStringLiteral("1.23456"));
    QCOMPARE(gf->ed_zyl->text(), QStringLiteral("1.234"));
}

void TestTable7::deleteLine()
{
    addLines({QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")});
    for (const char *table : {"tb_dj_05_yl", "tb_dj_05_fl", "tb_dj_05_fs", "tb_dj_05_fq", "tb_dj_05_gf", "tb_dj_05_tz"})
        QVERIFY(DMOD->Exec(QStringLiteral("insert into %1(iid, scxhx, xh) values (?, '002', 1)").arg(QLatin1String(table)),
                           {m_iid}));
    const QString dir = AttachDir();
    for (const char *n : {"002", "003"}) {
        // Attachment files are named after the registration id, "E" and the line number. Both
        // files are written so the delete can be seen removing only 002's file.
        const QString file = QStringLiteral("%1E%2.png").arg(m_iid, QLatin1String(n));
        QFile f(dir + QLatin1Char('/') + file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("png");
        f.close();
        QVERIFY(AddAttachment(m_iid, QStringLiteral("06"), QLatin1String(n), QStringLiteral("流程图.png"), file));
    }
    F form;
    form.LoadRecord(m_iid);
    form.LoadLine(m_iid, QStringLiteral("002"));
    // The stubbed message box answers Ok to the confirmation question.
    m_messages->answers = {QMessageBox::Ok};
    form.btn_delete->click();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("是否要删除该生产线？")});
    QCOMPARE(m_messages->boxes.first().caption, QStringLiteral("询问"));
    int left = 0;
    for (const char *table : {"tb_dj_05", "tb_dj_05_cp", "tb_dj_05_yl", "tb_dj_05_fl", "tb_dj_05_fs", "tb_dj_05_fq",
                              "tb_dj_05_gf", "tb_dj_05_tz"})
        left += Number(QStringLiteral("select count(*) from %1 where scxhx = '002'").arg(QLatin1String(table)));
    QCOMPARE(left, 0);
    // The flow chart of the line went with it, row and file; the next line's stayed.
    QCOMPARE(Stored(QStringLiteral("select group_concat(SCX_ID) from tb_attachment where iid = ?"), {m_iid}),
             QStringLiteral("003"));
    QVERIFY(!QFile::exists(dir + QStringLiteral("/%1E002.png").arg(m_iid)));
    // After the delete the form shows the next stored line, 003.
    QCOMPARE(form.sheetNo(), QStringLiteral("003"));

    // A delete the server refuses says so and keeps the line.
    {
        // The trigger makes the server refuse any delete on tb_dj_05_tz. The block scope ends this
        // query before the other queries.
        QSqlQuery q(DMOD->db());
        QVERIFY(q.exec(QStringLiteral("create trigger tst_refuse_del before delete on tb_dj_05_tz for each row "
                                      "signal sqlstate '45000' set message_text = 'refused'")));
    }
    // A pollutant row for 003 gives the refusing trigger a row to fire on.
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_05_tz(iid, scxhx, xh) values (?, '003', 1)"), {m_iid}));
    m_messages->clear();
    m_messages->answers = {QMessageBox::Ok};
    QVERIFY(!form.DeleteLine());
    // The trigger is dropped right after so the deletes below can go through.
    QSqlQuery(DMOD->db()).exec(QStringLiteral("drop trigger tst_refuse_del"));
    QCOMPARE(m_messages->texts(), QStringList({QStringLiteral("是否要删除该生产线？"), QStringLiteral("删除数据失败！")}));
    QCOMPARE(m_messages->boxes.last().icon, QMessageBox::Warning);
    // tb_dj_05 still holds 001 and 003, so the refused child delete also left the line's own row
    // in place.
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_dj_05 where iid = ?"), {m_iid}), 2);
    QCOMPARE(form.sheetNo(), QStringLiteral("003"));

    // Deleting the only line left: unlocked, a new number, no rows.
    m_messages->answers = {QMessageBox::Ok, QMessageBox::Ok};
    QVERIFY(form.DeleteLine());
    QVERIFY(form.DeleteLine());
    QVERIFY(form.sheets().isEmpty());
    QCOMPARE(form.ED_scxhx->text(), QStringLiteral("001"));
    QVERIFY(!form.isLocked());
    // After the last line is deleted the lists have no strips at all, unlike btn_new, which gives
    // one each.
    for (int l = 0; l < F::ListCount; ++l)
        QCOMPARE(form.list(F::List(l))->count(), 0);
}

void TestTable7::failedSaveKeepsEveryOldRow()
{
    F form;
    openNew(form);
    fill(form);
    // The first save stores the line with pollutant 汞 and the name 离子膜烧碱生产线.
    QVERIFY(form.SaveRecord(false));
    first<TTZ_1_EDIT_Form>(form, F::Pollutants)->ed_tzmc->setText(QStringLiteral("坏"));
    form.ed_scxMc->setText(QStringLiteral("改名"));
    // RefusedInsert is given tb_dj_05_tz, tzmc and 坏, which the edited pollutant row now holds,
    // and the second save fails.
    RefusedInsert refuse(QStringLiteral("tb_dj_05_tz"), QStringLiteral("tzmc"), QStringLiteral("坏"));
    m_messages->clear();
    QVERIFY(!form.SaveRecord(false));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("保存信息失败！")});
    QCOMPARE(Stored(QStringLiteral("select scxmc from tb_dj_05 where iid = ?"), {m_iid}), QStringLiteral("离子膜烧碱生产线"));
    QCOMPARE(Stored(QStringLiteral("select tzmc from tb_dj_05_tz where iid = ?"), {m_iid}), QStringLiteral("汞"));
    // The old name, the old pollutant and the single product all remain, so the failed save
    // changed none of the stored rows. Modified stays set, so the edits are not lost.
    QCOMPARE(RowCount(QStringLiteral("tb_dj_05_cp"), m_iid), 1);
    QVERIFY(form.Modified());
}

void TestTable7::pickers()
{
    F form;
    openNew(form);
    auto *cp = first<TSC_1_EDIT_Form>(form, F::Products);
    // The picker is modal. The zero-delay timer queues this lambda to run inside the dialog's
    // event loop once the click below opens it.
    QTimer::singleShot(0, &form, [cp] {
        Tsel_cpfl_Form *picker = cp->picker();
        QVERIFY(picker->LocateCode(QStringLiteral("0101010102")));
        picker->done(Tsel_cpfl_Form::AcceptResult);
    });
    cp->hyfl_dm->click();
    QCOMPARE(cp->ed_cpdm->text(), QStringLiteral("0101010102"));
    QCOMPARE(cp->ed_cpflmc->text(), QStringLiteral("发烟硫酸"));
    QVERIFY(form.Modified());
    // The picker opens on the code in the box; a code typed by hand has no class name.
    QTimer::singleShot(0, &form, [cp] {
        // Reopening starts the picker on the code already in the box; reject leaves code and class
        // name as they were.
        QCOMPARE(cp->picker()->GetSelCode(), QStringLiteral("0101010102"));
        cp->picker()->reject();
    });
    cp->hyfl_dm->click();
    QCOMPARE(cp->ed_cpflmc->text(), QStringLiteral("发烟硫酸"));
    cp->ed_cpdm->clear();
    QTest::keyClicks(cp->ed_cpdm, QStringLiteral("X1"));
    // Typing a code by hand clears the class name.
    QVERIFY(cp->ed_cpflmc->text().isEmpty());

    auto *fl = first<TFL_1_EDIT_Form>(form, F::AuxMaterials);
    QTimer::singleShot(0, &form, [fl] {
        QVERIFY(fl->picker()->LocateCode(QStringLiteral("022")));
        fl->picker()->done(Tsel_cpyt_Form::AcceptResult);
    });
    fl->yt_btn->click();
    QCOMPARE(fl->ed_ytdm->text(), QStringLiteral("022"));
    QCOMPARE(fl->ed_ytmc->text(), QStringLiteral("萃取溶剂"));
    // Cancelling the use picker still counts as an edit of the line.
    form.LoadRecord(m_iid);
    form.NewLine();
    fl = first<TFL_1_EDIT_Form>(form, F::AuxMaterials);
    QVERIFY(!form.Modified());
    // Rejecting the use picker leaves the code empty but still marks the line Modified.
    QTimer::singleShot(0, &form, [fl] { fl->picker()->reject(); });
    fl->yt_btn->click();
    QVERIFY(form.Modified());
    QVERIFY(fl->ed_ytdm->text().isEmpty());
}

void TestTable7::printLine()
{
    F form;
    openNew(form);
    fill(form);
    form.r_gy[2]->click();
    form.r_tt[1]->click();
    form.ed_tt_year->setText(QStringLiteral("2016"));
    form.ed_tt_mon->setText(QStringLiteral("5"));
    m_messages->clear();
    form.PrintRecord();
    // Printing unsaved data only shows this message.
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("数据没有保存，请先保存数据！")});
    QVERIFY(form.SaveRecord(false));
    const QString html = Rendered(form, QStringLiteral("dj21"));
    // Besides fill's values, the html must hold the three year headings 2016, 2017 and 2018 that
    // come from WorkYear 2019.
    for (const char *text : {"SCX-001", "离子膜烧碱生产线", "烧碱", "98000.5", "原盐", "盐酸", "离子膜法", "WS-01", "FQ-01",
                             "转移至场外", "12.345", "汞", "电解槽", "2016", "2017", "2018"})
        QVERIFY2(html.contains(QString::fromUtf8(text)), text);
    // The choices print as marks: "全密闭" and the elimination of a facility are ticked.
    QVERIFY(html.contains(QStringLiteral("☑ 全密闭")));
    QVERIFY(html.contains(QStringLiteral("☑ 设施")));
    // Choices that are not chosen print with an empty box.
    QVERIFY(html.contains(QStringLiteral("☐ 半封闭")));
    QVERIFY(html.contains(QStringLiteral("☑ 淘汰")));
}

QTEST_MAIN(TestTable7)
#include "tst_table_7.moc"
