// The report's table two: the sums and what a sheet stores, the gates, the checks,
// sheets (numbers, paging, new, delete), the solid-waste rows, the explanation
// files and printing.
#include "ReportTestSupport.h"
#include "ReportPieces.h"
#include "Attachments.h"
#include "DateBox.h"
#include "ExplanationFiles.h"
#include "Pickers.h"
#include "FormPieces.h"
#include "ppr_3_Frm.h"
#include "ppr_HXP_2_EDIT.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace TestSupport;
using namespace RegTest;
using namespace ReportTest;

namespace {

// Figures of one sheet as typed; an empty text leaves the box (and its gate) alone.
struct Figures {
    // Fields given as {} stay null QStrings, so type() skips them; the brace order in the data
    // rows follows this field order: organised, unorganised, water, landfill, other soil, sewage,
    // then the waste amounts.
    QString organised, unorganised, water, landfill, otherSoil, sewage;
    // One entry per solid-waste row. An empty entry still fills a row, with an empty amount.
    QStringList wastes;
};

// Only a null text is skipped. An empty but non-null text still ticks the gate and empties the
// box. The gate is ticked before the text goes in. A null gate stands for a line without one, such
// as water or the sewage plant.
void type(QCheckBox *gate, QLineEdit *box, const QString &text)
{
    if (text.isNull())
        return;
    if (gate)
        gate->setChecked(true);
    box->setText(text);
}

// Types each figure into its box and opens its gate. Waste amounts go into the form's rows in
// order.
void enter(Tppr_3_Form &f, const Figures &x)
{
    type(f.ck_yzz_pf, f.ed_qt_y_sfl, x.organised);
    type(f.ck_wzz_pf, f.ed_qt_w_sfl, x.unorganised);
    type(nullptr, f.ed_st_sfl, x.water);
    type(f.ck_t_zxtm, f.ed_t_zxtm_sfl, x.landfill);
    type(f.ck_t_qt, f.ed_t_qt_sfl, x.otherSoil);
    type(nullptr, f.wsclc_ed_zyl, x.sewage);
    for (int i = 0; i < x.wastes.size(); ++i) {
        // Existing rows are reused by position and further rows come from addWaste(). A new sheet
        // already shows one row, so with two amounts the first goes into that row and the second
        // into an added one.
        Tppr_hxp_2_EDIT_Form *row = i < f.wasteRows().size() ? f.wasteRows().at(i) : f.addWaste();
        // Names are numbered from 1 (废渣1, 废渣2, …). The stored-row checks below expect these exact
        // names.
        row->memo_GTFW->setPlainText(QStringLiteral("废渣%1").arg(i + 1));
        row->ed_zyl->setText(x.wastes.at(i));
    }
}

// Writes content into dir/name, creating or overwriting it, and returns the full path. The QFile
// closes when it leaves scope, so the bytes are on disk before the caller uses the path.
QString tempFile(const QString &dir, const QString &name, const QByteArray &content = "explanation")
{
    QFile f(dir + QLatin1Char('/') + name);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return f.fileName();
}

} // namespace

// Each slot runs against the report whose id the base class holds in m_iid. m_messages records
// every message box the form raises and feeds back the answers queued for questions.
class TestPprTableTwo : public ReportFormTest
{
    Q_OBJECT
private slots:
    void sums_data();
    void sums();
    void storesTheSheetAsShown();
    void gatesOpenAndEmptyTheirLines();
    void checksInOrder_data();
    void checksInOrder();
    void sheetsNumberAndPage();
    void newSheetAsksAboutChanges();
    void twoHundredthSheetHasNoNumber();
    void deleteSheet();
    void deleteThatFailsKeepsTheSheet();
    void failedSaveKeepsOldRows();
    void wasteRowsAddAndRemove();
    void receivingWater();
    void explanationFiles();
    void fileOnASheetWithoutNumber();
    void failedFileRowLeavesNoCopy();
    void printOneSheet();

private:
    // Gives a sheet the two things the first checks ask for: a name and a type. After this a save
    // passes unless the test breaks something else.
    static void fill(Tppr_3_Form &f)
    {
        f.ED_HXPMC->setText(QStringLiteral("苯"));
        f.ck_whp->setChecked(true);
    }
    // A stored sheet of the open report, given its name and type.
    void storeSheet(const QString &number, const QString &name, const QString &type = QStringLiteral("1"))
    {
        // Writes the row straight into the table with only the report id, sheet number, name and
        // type. Every other column keeps its table default.
        QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_ppr_02(iid, CP_XH, CP_Name, CP_TYPE) values (?, ?, ?, ?)"),
                           {m_iid, number, name, type}));
    }
};

// ---------------------------------------------------------------- sums

void TestPprTableTwo::sums_data()
{
    QTest::addColumn<Figures>("typed");
    // The shown sums are compared as text, always with three decimals.
    QTest::addColumn<QStringList>("shown"); // air, soil, total release, solid waste, total transfer
    // Air is 1.5 + 2.25 = 3.750 and soil is landfill 0.5. Total release is 3.75 + water 1 + 0.5 =
    // 5.250. Nothing is transferred.
    QTest::newRow("releases to every route")
        << Figures{"1.5", "2.25", "1", "0.5", {}, {}, {}}
        << QStringList{"3.750", "0.500", "5.250", "0.000", "0.000"};
    // Solid waste is 10 + 5 = 15. Total transfer adds sewage 2, giving 17.
    QTest::newRow("transfers only")
        << Figures{{}, {}, {}, {}, {}, "2", {"10", "5"}} << QStringList{"0.000", "0.000", "0.000", "15.000", "17.000"};
    // "1.2.3", "." and "x" each count as 0. Air is 0 + 4, soil is 2 + 3, so release is 9. The
    // empty waste amount adds 0, leaving 1.5 as both the waste and the transfer total.
    QTest::newRow("no number counts as nothing")
        << Figures{"1.2.3", "4", ".", "2", "3", "x", {"", "1.5"}}
        << QStringList{"4.000", "5.000", "9.000", "1.500", "1.500"};
    QTest::newRow("nothing typed") << Figures{} << QStringList{"0.000", "0.000", "0.000", "0.000", "0.000"};
    // 0.1 + 0.2 must show 0.300 and not a binary remainder. Soil is 1234567.125 + 0.875 =
    // 1234568.000. Release is 0.3 + 0.001 + 1234568 = 1234568.301, and transfer is 0.3 + 0.3 =
    // 0.600.
    QTest::newRow("three decimals, no drift")
        << Figures{"0.1", "0.2", "0.001", "1234567.125", "0.875", "0.3", {"0.1", "0.2"}}
        << QStringList{"0.300", "1234568.000", "1234568.301", "0.300", "0.600"};
}

void TestPprTableTwo::sums()
{
    QFETCH(Figures, typed);
    QFETCH(QStringList, shown);
    Tppr_3_Form form;
    form.LoadRecord(m_iid);
    // NewSubstance() gives a blank numbered sheet, so no stored figures mix into the sums.
    form.NewSubstance();
    enter(form, typed);
    // Concentrations are never summed.
    form.ck_yzz_pf->setChecked(true);
    form.ed_qt_y_nd->setText(QStringLiteral("999"));
    form.ed_st_nd->setText(QStringLiteral("999"));
    // Same order as the "shown" column: air, soil, total release, solid waste, total transfer.
    const QStringList sums = {form.sum_qt_sfl->text(), form.sum_tr_sfl->text(), form.sum_sfl->text(),
                              form.gf_sum_zyl->text(), form.sum_zyl->text()};
    QCOMPARE(sums, shown);
}

void TestPprTableTwo::storesTheSheetAsShown()
{
    Tppr_3_Form form;
    form.LoadRecord(m_iid);
    form.NewSubstance();
    QCOMPARE(form.sheetNo(), QStringLiteral("001"));
    fill(form);
    // Organised 1.5, unorganised 2.25, water 1 and sewage 2. There are three waste rows with 10,
    // empty and 5.
    enter(form, {"1.5", "2.25", "1", {}, {}, "2", {"10", "", "5"}});
    form.ed_qt_y_nd->setText(QStringLiteral("0.300"));
    // Each method group reads back as one character per box. Ticking boxes 0 and 2 gives "10100".
    form.ck_qt_s->box(0)->setChecked(true);
    form.ck_qt_s->box(2)->setChecked(true);
    form.ck_st->box(4)->setChecked(true);
    form.ck_wscl->box(1)->setChecked(true);
    form.ed_wsclc_mc->setText(QStringLiteral("城东污水处理厂"));
    form.ed_dq_js->setPlainText(QStringLiteral("监测浓度×风量×时间"));
    form.ed_tbr->setText(QStringLiteral("赵"));
    form.TB_date->setDate(QDate(2014, 6, 1));
    // The middle row has no name: it is not stored, and the one after keeps number 3.
    form.wasteRows().at(1)->memo_GTFW->clear();
    Tppr_hxp_2_EDIT_Form *last = form.wasteRows().at(2);
    last->ck_xt_bgt->setChecked(true);
    last->methods->box(3)->setChecked(true);
    last->ed_czdw1->setText(QStringLiteral("江苏危废处置中心"));
    last->ed_xkz1->setText(QStringLiteral("JS0100"));

    // SaveRecord(false) is the final save. Its success message and the report status "1010" differ
    // from the draft save tested at the end.
    m_messages->clear();
    QVERIFY(form.SaveRecord(false));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("保存信息成功！")});
    QCOMPARE(PprStatus(m_iid), QStringLiteral("1010"));
    // concat_ws leaves out NULL values together with their separator. Columns that may be NULL are
    // therefore wrapped in ifnull so the '|' positions stay fixed.
    const auto stored = [this](const QString &columns) {
        return Stored(QStringLiteral("select concat_ws('|', %1) from tb_ppr_02 where iid = ? and CP_XH = '001'").arg(columns),
                      {m_iid});
    };
    QCOMPARE(stored("CP_Name, CP_TYPE, CP_TYPEName"), QStringLiteral("苯|1| 重点环境管理危险化学品"));
    // The concentration typed as "0.300" comes back as 0.3, and the ticked boxes are stored as
    // "10100".
    QCOMPARE(stored("QT_SFTJ_YZZ, QT_SFTJ_YZZ_SFL, QT_SFTJ_YZZ_ND, QT_SFTJ_YZZ_HSFF"), QStringLiteral("1|1.5|0.3|10100"));
    QCOMPARE(stored("QT_SFTJ_WZZ, QT_SFTJ_WZZ_SFL, QT_SFTJ_WZZ_HSFF"), QStringLiteral("1|2.25|00000"));
    // The air sum is 1.5 + 2.25 = 3.75. Soil gates are closed, so the soil sum is 0, and the
    // release total is 3.75 + 1 = 4.75.
    QCOMPARE(stored("QT_SFTJ_sum_SFL, ST_SFTJ_SFL, ST_SFTJ_HSFF, TR_SUM_SFL, ALL_SFL"), QStringLiteral("3.75|1|00001|0|4.75"));
    // Closed gates store their flag only.
    QCOMPARE(stored("TR_SFTJ_ZXTM, TR_SFTJ_QT, ifnull(TR_SFTJ_ZX_SFL,'-'), ifnull(TR_SFTJ_ZX_HSFF,'-'), "
                    "ifnull(TR_SFTJ_QT_ND,'-'), ifnull(TR_SFTJ_QT_HSFF,'-')"),
             QStringLiteral("0|0|-|-|-|-"));
    // The waste sum 15 is 10 plus 5; the unnamed middle row adds nothing. The transfer total adds
    // sewage 2 to give 17.
    QCOMPARE(stored("wscl_ZYL, wscl_SHFF, wscl_qymc, ZY_GT_sum, ZY_ALL_sum"), QStringLiteral("2|01000|城东污水处理厂|15|17"));
    QCOMPARE(stored("JS_SF_QT, tbr, tbrq"), QStringLiteral("监测浓度×风量×时间|赵|2014-06-01"));
    // Only rows 1 and 3 are stored; the row number keeps the on-screen position. Empty disposal
    // fields still leave their ':' because concat_ws keeps empty strings.
    QCOMPARE(Stored(QStringLiteral("select group_concat(concat_ws(':', GW_XH, GWMC, GWXT, ZYL, HSFF, CZDW_1, JYXKZ_1) "
                                   "order by GW_XH separator ' ') from tb_ppr_02_sub where iid = ? and CP_XH = '001'"),
                    {m_iid}),
             QStringLiteral("1:废渣1:000:10:00000:: 3:废渣3:010:5:00010:江苏危废处置中心:JS0100"));

    // The final save shows the report again from its first sheet, as stored.
    QCOMPARE(form.sheetNo(), QStringLiteral("001"));
    QCOMPARE(form.info_Label->text(), QStringLiteral("共  1  种 ，当前第  1  种"));
    // Reloading after the save leaves the form unmodified.
    QVERIFY(!form.Modified());
    QVERIFY(form.ck_whp->isChecked());
    // A stored ticked gate reopens its line, and the stored 1.5 comes back formatted as 1.500.
    QVERIFY(form.ck_yzz_pf->isChecked() && !form.ed_qt_y_sfl->isReadOnly());
    QCOMPARE(form.ed_qt_y_sfl->text(), QStringLiteral("1.500"));
    QCOMPARE(form.ck_qt_s->flags(), QStringLiteral("10100"));
    // A stored closed gate leaves its amount box read-only and its method boxes disabled.
    QVERIFY(!form.ck_t_zxtm->isChecked() && form.ed_t_zxtm_sfl->isReadOnly() && !form.ck_tr_zx->isEnabled());
    QCOMPARE(form.sum_sfl->text(), QStringLiteral("4.750"));
    QCOMPARE(form.sum_zyl->text(), QStringLiteral("17.000"));
    // Only the two stored rows come back. Index 1 is now the former third row with its methods and
    // ticked box.
    QCOMPARE(form.wasteRows().size(), 2);
    QCOMPARE(form.wasteRows().at(1)->methods->flags(), QStringLiteral("00010"));
    QVERIFY(form.wasteRows().at(1)->ck_xt_bgt->isChecked());
    QCOMPARE(form.TB_date->dateText(), QStringLiteral("2014-06-01"));

    // A pollutant, saved as a draft: type "2" and its name, status "2".
    form.ck_tzwrw->setChecked(true);
    m_messages->clear();
    QVERIFY(form.SaveRecord(true));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("保存草稿成功！")});
    QCOMPARE(stored("CP_TYPE, CP_TYPEName"), QStringLiteral("2| 特征化学污染物"));
    QCOMPARE(PprStatus(m_iid), QStringLiteral("1020"));
}

void TestPprTableTwo::gatesOpenAndEmptyTheirLines()
{
    Tppr_3_Form form;
    form.LoadRecord(m_iid);
    form.NewSubstance();
    // A new sheet starts with every gated line closed; water and the sewage plant are open.
    for (QCheckBox *gate : {form.ck_yzz_pf, form.ck_wzz_pf, form.ck_t_zxtm, form.ck_t_qt})
        QVERIFY(!gate->isChecked());
    // Every amount and concentration behind a closed gate is read-only.
    for (QLineEdit *box : {form.ed_qt_y_sfl, form.ed_qt_y_nd, form.ed_qt_w_sfl, form.ed_t_zxtm_nd, form.ed_t_qt_sfl})
        QVERIFY(box->isReadOnly());
    for (TMethodBoxes *m : {form.ck_qt_s, form.ck_qt_w, form.ck_tr_zx, form.ck_tr_qt})
        QVERIFY(!m->isEnabled());
    QVERIFY(!form.ed_st_sfl->isReadOnly() && form.ck_st->isEnabled() && !form.wsclc_ed_zyl->isReadOnly());

    enter(form, {"1.5", "2.25", {}, {}, {}, {}, {}});
    form.ed_qt_y_nd->setText(QStringLiteral("0.5"));
    form.ck_qt_s->box(0)->setChecked(true);
    QCOMPARE(form.sum_qt_sfl->text(), QStringLiteral("3.750"));
    // Closing the gate empties both boxes and clears the method flags. The air sum falls back to
    // the unorganised 2.25, and the release total follows.
    form.ck_yzz_pf->setChecked(false);
    QCOMPARE(form.ed_qt_y_sfl->text(), QString());
    QCOMPARE(form.ed_qt_y_nd->text(), QString());
    QCOMPARE(form.ck_qt_s->flags(), QStringLiteral("00000"));
    QVERIFY(form.ed_qt_y_sfl->isReadOnly() && !form.ck_qt_s->isEnabled());
    QCOMPARE(form.sum_qt_sfl->text(), QStringLiteral("2.250"));
    QCOMPARE(form.sum_sfl->text(), QStringLiteral("2.250"));

    // Amounts take digits and a point, and show three decimals once left.
    form.ck_yzz_pf->setChecked(true);
    // Typing keeps only digits and the point: "3a.5-" leaves "3.5".
    QTest::keyClicks(form.ed_qt_y_sfl, QStringLiteral("3a.5-"));
    QCOMPARE(form.ed_qt_y_sfl->text(), QStringLiteral("3.5"));
    // The check run on leaving the box accepts 3.5 and rewrites it with three decimals.
    QVERIFY(RunLeaveChecks(form.ed_qt_y_sfl));
    QCOMPARE(form.ed_qt_y_sfl->text(), QStringLiteral("3.500"));
    // setText bypasses the key filter, so two points reach the box. Only the leave check rejects
    // them, showing its message with caption "提示".
    form.ed_qt_y_sfl->setText(QStringLiteral("1.2.3"));
    m_messages->clear();
    QVERIFY(!RunLeaveChecks(form.ed_qt_y_sfl));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("输入的数据格式不正确！")});
    QCOMPARE(m_messages->boxes.last().caption, QStringLiteral("提示"));
}

void TestPprTableTwo::checksInOrder_data()
{
    using Form = Tppr_3_Form;
    // Rows follow the order in which the form checks. Each row breaks one thing, names the message
    // expected and, where given, the object name of the box involved. The last row expects no
    // message: the filler's name is not required.
    addChecks<Form>({
        {"no name", [](Form &f) { f.ED_HXPMC->setText(QStringLiteral("  ")); },
         "重点环境管理危险化学品品名或其特征化学污染物名称不能为空！", "ED_HXPMC"},
        {"no type", [](Form &f) { ClearChoice({f.ck_whp, f.ck_tzwrw}); },
         "重点环境管理危险化学品品名或其特征化学污染物分类不能为空！", "ck_whp"},
        {"a figure that is no number",
         [](Form &f) { f.wasteRows().first()->ed_zyl->setText(QStringLiteral("1.2.3")); }, "输入的数据格式不正确！",
         "ed_zyl"},
        {"nothing else is needed", [](Form &f) { f.ed_tbr->clear(); }, ""},
    });
}

void TestPprTableTwo::checksInOrder()
{
    // The first lambda opens a blank new sheet. The second makes it pass every check: fill() plus
    // an empty waste amount, which counts as no number and is accepted, unlike "1.2.3".
    verifyCheck<Tppr_3_Form>(
        [this](Tppr_3_Form &f) {
            f.LoadRecord(m_iid);
            f.NewSubstance();
        },
        [](Tppr_3_Form &f) {
            fill(f);
            f.wasteRows().first()->ed_zyl->clear();
        });
}

// ---------------------------------------------------------------- sheets

void TestPprTableTwo::sheetsNumberAndPage()
{
    // Sheets 001 and 003 leave 002 free, which the new sheet below must take.
    storeSheet(QStringLiteral("001"), QStringLiteral("苯"));
    storeSheet(QStringLiteral("003"), QStringLiteral("甲苯"));
    Tppr_3_Form form;
    form.LoadRecord(m_iid);
    QCOMPARE(form.sheetNo(), QStringLiteral("001"));
    QCOMPARE(form.info_Label->text(), QStringLiteral("共  2  种 ，当前第  1  种"));
    // The stored sheet has no waste rows, yet one empty row is shown.
    QCOMPARE(form.wasteRows().size(), 1); // a sheet always shows one row

    m_messages->clear();
    // On the first sheet "previous" only warns. "Next" then shows the second stored sheet.
    form.cxButton6->click();
    QCOMPARE(m_messages->last(), QStringLiteral("已到最前面！"));
    form.cxButton11->click();
    QCOMPARE(form.ED_HXPMC->text(), QStringLiteral("甲苯"));
    QCOMPARE(form.info_Label->text(), QStringLiteral("共  2  种 ，当前第  2  种"));
    form.cxButton11->click();
    QCOMPARE(m_messages->last(), QStringLiteral("已到最后一页！"));
    // Unsaved typing blocks paging; the form stays on 003.
    form.ed_tbr->setText(QStringLiteral("改"));
    form.cxButton6->click();
    QCOMPARE(m_messages->last(), QStringLiteral("数据没有保存，请先保存！"));
    QCOMPARE(form.sheetNo(), QStringLiteral("003"));

    // A new sheet takes the smallest free number.
    QVERIFY(form.SaveRecord(false));
    // The number is the smallest free one, 002, not the next after the highest.
    form.New_Button1->click();
    QCOMPARE(form.sheetNo(), QStringLiteral("002"));
    QVERIFY(form.ED_HXPMC->text().isEmpty());
    QCOMPARE(form.wasteRows().size(), 1);
    QVERIFY(!form.Modified());

    // A report without sheets shows an empty sheet without number or rows.
    const QString other = StartReport();
    form.LoadRecord(other);
    QCOMPARE(form.sheetNo(), QString());
    QCOMPARE(form.info_Label->text(), QStringLiteral("共  0  种 ，当前第  0  种"));
    QCOMPARE(form.wasteRows().size(), 0);
    // Typed into and saved, it gets the first number.
    form.add_GW_Btn->click();
    fill(form);
    QVERIFY(form.SaveRecord(false));
    // Saving the unnumbered sheet gives it 001.
    QCOMPARE(Stored(QStringLiteral("select CP_XH from tb_ppr_02 where iid = ?"), {other}), QStringLiteral("001"));
}

void TestPprTableTwo::newSheetAsksAboutChanges()
{
    Tppr_3_Form form;
    form.LoadRecord(m_iid);
    form.NewSubstance();
    fill(form);
    m_messages->clear();
    form.New_Button1->click();
    // The new sheet is refused with a warning, and the typed name stays on screen.
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("数据没有保存，请先保存！")});
    QCOMPARE(form.ED_HXPMC->text(), QStringLiteral("苯")); // what was typed stays
}

void TestPprTableTwo::twoHundredthSheetHasNoNumber()
{
    // Stores sheets 001 through 199.
    for (int n = 1; n <= 199; ++n)
        storeSheet(QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')), QStringLiteral("物质%1").arg(n));
    Tppr_3_Form form;
    form.LoadRecord(m_iid);
    QCOMPARE(form.info_Label->text(), QStringLiteral("共  199  种 ，当前第  1  种"));
    // With 199 sheets stored, a new sheet gets no number and the page count stays at 199. Its save
    // fails, so no 200th row appears.
    form.NewSubstance();
    QCOMPARE(form.sheetNo(), QString());
    QCOMPARE(form.info_Label->text(), QStringLiteral("共  199  种 ，当前第  1  种"));
    fill(form);
    QVERIFY(!form.SaveRecord(false));
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_ppr_02 where iid = ?"), {m_iid}), 199);
}

void TestPprTableTwo::deleteSheet()
{
    storeSheet(QStringLiteral("001"), QStringLiteral("苯"));
    storeSheet(QStringLiteral("002"), QStringLiteral("甲苯"));
    // A waste row on sheet 002, so the delete must take child rows too.
    DMOD->Exec(QStringLiteral("insert into tb_ppr_02_sub(iid, CP_XH, GW_XH, GWMC) values (?, '002', 1, '废渣')"), {m_iid});
    Tppr_3_Form form;
    form.LoadRecord(m_iid);
    // Moves to sheet 002 before attaching, so the file belongs to 002.
    form.NextSheet();
    const QString file = tempFile(folder().path(), QStringLiteral("计算.txt"));
    form.zcdw_attr->AddFile(file);
    const QString stored = form.zcdw_attr->files().first().second;
    QVERIFY(QFileInfo::exists(AttachDirPath() + QLatin1Char('/') + stored));
    // Adding a file marks the form modified, as explanationFiles shows. The flag is cleared before
    // deleting.
    form.setModified(false);

    // Cancel keeps everything.
    m_messages->answers = {QMessageBox::Cancel};
    m_messages->clear();
    QVERIFY(!form.DeleteSheet());
    QCOMPARE(m_messages->boxes.first().text, QStringLiteral("是否要删除该类产品？"));
    QCOMPARE(m_messages->boxes.first().caption, QStringLiteral("询问"));
    QCOMPARE(RowCount(QStringLiteral("tb_ppr_02"), m_iid), 2);

    // OK deletes the sheet with its rows and explanation files and shows the first sheet.
    form.cxButton5->click();
    QCOMPARE(RowCount(QStringLiteral("tb_ppr_02"), m_iid), 1);
    QCOMPARE(RowCount(QStringLiteral("tb_ppr_02_sub"), m_iid), 0);
    QCOMPARE(RowCount(QStringLiteral("tb_ppr_attachment"), m_iid), 0);
    QVERIFY(!QFileInfo::exists(AttachDirPath() + QLatin1Char('/') + stored));
    QCOMPARE(form.sheetNo(), QStringLiteral("001"));
    QCOMPARE(form.info_Label->text(), QStringLiteral("共  1  种 ，当前第  1  种"));
    // The number is free again, and its new sheet shows no files of the old one.
    form.NewSubstance();
    QCOMPARE(form.sheetNo(), QStringLiteral("002"));
    QVERIFY(form.zcdw_attr->files().isEmpty());

    // Deleting the only sheet shows a new sheet numbered "001".
    form.LoadRecord(m_iid);
    QVERIFY(form.DeleteSheet());
    QCOMPARE(RowCount(QStringLiteral("tb_ppr_02"), m_iid), 0);
    QCOMPARE(form.sheetNo(), QStringLiteral("001"));
    QCOMPARE(form.wasteRows().size(), 1);
    // A sheet never saved cannot be deleted.
    form.LoadRecord(m_iid);
    m_messages->clear();
    QVERIFY(!form.DeleteSheet());
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("数据没有保存，请先保存数据！")});
}

void TestPprTableTwo::deleteThatFailsKeepsTheSheet()
{
    storeSheet(QStringLiteral("001"), QStringLiteral("苯"));
    DMOD->Exec(QStringLiteral("insert into tb_ppr_02_sub(iid, CP_XH, GW_XH, GWMC) values (?, '001', 1, '废渣')"), {m_iid});
    QSqlQuery q(DMOD->db());
    // The trigger makes every delete from the waste-row table fail. This forces the delete to fail
    // partway.
    QVERIFY(q.exec(QStringLiteral("create trigger tst_refuse_delete before delete on tb_ppr_02_sub for each row "
                                  "signal sqlstate '45000' set message_text = 'refused by the test'")));
    Tppr_3_Form form;
    form.LoadRecord(m_iid);
    m_messages->clear();
    QVERIFY(!form.DeleteSheet());
    // The trigger is dropped before any comparison. A failing QCOMPARE returns at once and would
    // otherwise leave it behind for later tests.
    q.exec(QStringLiteral("drop trigger if exists tst_refuse_delete"));
    QCOMPARE(m_messages->last(), QStringLiteral("删除数据失败！"));
    // After the failure both tables still hold their rows and the form stays on 001.
    QCOMPARE(RowCount(QStringLiteral("tb_ppr_02"), m_iid), 1);
    QCOMPARE(RowCount(QStringLiteral("tb_ppr_02_sub"), m_iid), 1);
    QCOMPARE(form.sheetNo(), QStringLiteral("001"));
}

void TestPprTableTwo::failedSaveKeepsOldRows()
{
    Tppr_3_Form form;
    form.LoadRecord(m_iid);
    form.NewSubstance();
    fill(form);
    // One waste row with amount 10 is saved first, so the later failed save has something to
    // replace.
    enter(form, {{}, {}, {}, {}, {}, {}, {"10"}});
    QVERIFY(form.SaveRecord(false));
    form.ED_HXPMC->setText(QStringLiteral("新名"));
    form.wasteRows().first()->memo_GTFW->setPlainText(QStringLiteral("拒收"));
    // The guard refuses only a waste row named 拒收, so the second save fails while it writes the
    // new rows.
    RefusedInsert refuse(QStringLiteral("tb_ppr_02_sub"), QStringLiteral("GWMC"), QStringLiteral("拒收"));
    m_messages->clear();
    QVERIFY(!form.SaveRecord(false));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("保存信息失败！")});
    // Neither the new name nor the new row is stored; the old name and row 废渣1 remain. The form
    // still counts as modified.
    QCOMPARE(Stored(QStringLiteral("select CP_Name from tb_ppr_02 where iid = ?"), {m_iid}), QStringLiteral("苯"));
    QCOMPARE(Stored(QStringLiteral("select GWMC from tb_ppr_02_sub where iid = ?"), {m_iid}), QStringLiteral("废渣1"));
    QVERIFY(form.Modified());
}

void TestPprTableTwo::wasteRowsAddAndRemove()
{
    Tppr_3_Form form;
    form.LoadRecord(m_iid);
    form.NewSubstance();
    // Two rows, 10 and 5, plus sewage 2.
    enter(form, {{}, {}, {}, {}, {}, "2", {"10", "5"}});
    QCOMPARE(form.wasteRows().size(), 2);
    form.setModified(false);
    form.add_GW_Btn->click();
    QCOMPARE(form.wasteRows().size(), 3);
    QVERIFY(form.Modified());
    form.setModified(false);
    // Deleting the first row drops its 10. Waste becomes 5 and transfer becomes 5 + 2 = 7.
    form.wasteRows().first()->del_btn->click();
    QCOMPARE(form.wasteRows().size(), 2);
    QCOMPARE(form.gf_sum_zyl->text(), QStringLiteral("5.000"));
    QCOMPARE(form.sum_zyl->text(), QStringLiteral("7.000"));
    QVERIFY(form.Modified());
    // A typed amount tells the form at once.
    form.setModified(false);
    // Changing an amount updates the sum at once (5 + 1 = 6) and marks the form modified.
    form.wasteRows().last()->ed_zyl->setText(QStringLiteral("1"));
    QCOMPARE(form.gf_sum_zyl->text(), QStringLiteral("6.000"));
    QVERIFY(form.Modified());
}

void TestPprTableTwo::receivingWater()
{
    Tppr_3_Form form;
    form.LoadRecord(m_iid);
    form.NewSubstance();
    // A key in the empty code box opens the picker; its choice fills code and name.
    QTimer::singleShot(0, &form, [&form] {
        Tsel_snst_Form *picker = form.waterPicker();
        QVERIFY(picker && picker->isVisible());
        QVERIFY(picker->LocateCode(QStringLiteral("01010000")));
        picker->done(TTreePicker::AcceptResult);
    });
    // Any key in the empty code box opens the picker instead of typing.
    QTest::keyClick(form.ED_snst_code, Qt::Key_1);
    QCOMPARE(form.ED_snst_code->text(), QStringLiteral("01010000"));
    QCOMPARE(form.ed_snst->text(), QStringLiteral("长江干流"));
    QVERIFY(form.Modified());
    // Filled, it takes no typing; Backspace takes the water away.
    QTest::keyClick(form.ED_snst_code, Qt::Key_5);
    QCOMPARE(form.ED_snst_code->text(), QStringLiteral("01010000"));
    QTest::keyClick(form.ED_snst_code, Qt::Key_Backspace);
    QCOMPARE(form.ED_snst_code->text(), QString());
    QCOMPARE(form.ed_snst->text(), QString());
    // "…" opens it on the stored code; cancelled, nothing changes.
    form.ED_snst_code->setText(QStringLiteral("01020000"));
    // The picker must open positioned on the code already in the box. Rejecting it leaves the box
    // unchanged.
    QTimer::singleShot(0, &form, [&form] {
        QCOMPARE(form.waterPicker()->GetSelCode(), QStringLiteral("01020000"));
        form.waterPicker()->reject();
    });
    form.snst_btn->click();
    QCOMPARE(form.ED_snst_code->text(), QStringLiteral("01020000"));
}

// ---------------------------------------------------------------- explanation files

void TestPprTableTwo::explanationFiles()
{
    storeSheet(QStringLiteral("001"), QStringLiteral("苯"));
    storeSheet(QStringLiteral("002"), QStringLiteral("甲苯"));
    Tppr_3_Form form;
    form.LoadRecord(m_iid);
    // Kinds and titles of the five explanation lists, in the form's order.
    const QList<QPair<QString, QString>> lists = {
        {QStringLiteral("SFQ"), QStringLiteral("向大气释放量的详细计算过程及核算说明")},
        {QStringLiteral("SFS"), QStringLiteral("向水体释放量的详细计算过程及核算说明")},
        {QStringLiteral("SFT"), QStringLiteral("向土壤释放量的详细计算过程及核算说明")},
        {QStringLiteral("ZYS"), QStringLiteral("向污水处理厂转移量的详细计算过程及核算说明")},
        {QStringLiteral("ZYG"), QStringLiteral("向固体废物处置单位转移量的详细计算过程及核算说明")}};
    for (int i = 0; i < lists.size(); ++i) {
        QCOMPARE(form.explanationLists().at(i)->kind(), lists.at(i).first);
        QCOMPARE(form.explanationLists().at(i)->title(), lists.at(i).second);
        QCOMPARE(form.explanationLists().at(i)->addButton()->text(), QStringLiteral("添加说明文档"));
    }

    // The same file twice: two items, two copies; a file without extension ends in ".".
    const QString file = tempFile(folder().path(), QStringLiteral("大气计算.pdf"), "pdf");
    const QString bare = tempFile(folder().path(), QStringLiteral("README"), "plain");
    m_messages->clear();
    form.dq_attr->AddFile(file);
    form.dq_attr->AddFile(file);
    form.st_attr->AddFile(bare);
    // Each add shows its own success message with caption "信息".
    QCOMPARE(m_messages->texts(), QStringList(3, QStringLiteral("添加附件成功！")));
    QCOMPARE(m_messages->boxes.last().caption, QStringLiteral("信息"));
    QVERIFY(form.Modified());
    const QList<QPair<QString, QString>> air = form.dq_attr->files();
    QCOMPARE(air.size(), 2);
    QCOMPARE(air.at(0).first, QStringLiteral("大气计算.pdf"));
    // Two adds of the same file give two distinct stored names.
    QVERIFY(air.at(0).second != air.at(1).second);
    // Stored names are the report id, then PRTR, eleven digits and the original extension.
    QVERIFY(QRegularExpression(QStringLiteral("^%1PRTR\\d{11}\\.pdf$").arg(m_iid)).match(air.at(0).second).hasMatch());
    QVERIFY(form.st_attr->files().first().second.endsWith(QLatin1Char('.')));
    for (const auto &f : air)
        QVERIFY(QFileInfo::exists(AttachDirPath() + QLatin1Char('/') + f.second));
    // Each row holds the list kind, the sheet number and the original file name.
    QCOMPARE(Stored(QStringLiteral("select group_concat(concat(fieldType, ':', SCX_ID, ':', OFileName) order by fieldType "
                                   "separator ' ') from tb_ppr_attachment where iid = ?"),
                    {m_iid}),
             QStringLiteral("SFQ:001:大气计算.pdf SFQ:001:大气计算.pdf SFS:001:README"));

    // The files belong to their sheet: another sheet shows none, the sheet shows them again.
    form.setModified(false);
    // Files follow their sheet: sheet 002 shows none, and going back to 001 shows the same items
    // again.
    form.NextSheet();
    QVERIFY(form.dq_attr->files().isEmpty() && form.st_attr->files().isEmpty());
    form.PriorSheet();
    QCOMPARE(form.dq_attr->files(), air);
    QCOMPARE(form.st_attr->files().size(), 1);

    // A missing copy is reported when it is opened.
    QFile::remove(AttachDirPath() + QLatin1Char('/') + form.st_attr->files().first().second);
    m_messages->clear();
    form.st_attr->OpenItem(form.st_attr->list()->item(0));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("该附件未能找到！")});

    // Delete asks; OK takes the row and the copy away, not the sheet's other files.
    m_messages->clear();
    // The queued Cancel keeps both items. The second delete has no queued answer and removes the
    // first item and its copy.
    m_messages->answers = {QMessageBox::Cancel};
    form.dq_attr->DeleteItem(form.dq_attr->list()->item(0));
    QCOMPARE(form.dq_attr->files().size(), 2);
    QCOMPARE(m_messages->boxes.first().text, QStringLiteral("是否要删除？"));
    form.setModified(false);
    form.dq_attr->DeleteItem(form.dq_attr->list()->item(0));
    QCOMPARE(form.dq_attr->files().size(), 1);
    QVERIFY(!QFileInfo::exists(AttachDirPath() + QLatin1Char('/') + air.at(0).second));
    // The other SFQ row and the SFS row remain. Deleting a file does not mark the form modified.
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_ppr_attachment where iid = ?"), {m_iid}), 2);
    QVERIFY(!form.Modified());
}

void TestPprTableTwo::fileOnASheetWithoutNumber()
{
    // A report without sheets: the file gives the sheet its number first, and the
    // sheet saved afterwards shows the file.
    Tppr_3_Form form;
    form.LoadRecord(m_iid);
    QCOMPARE(form.sheetNo(), QString());
    // Adding a file to an unnumbered sheet numbers it 001 first, so the attachment row can carry
    // that number.
    form.zcdw_attr->AddFile(tempFile(folder().path(), QStringLiteral("固废.xlsx")));
    QCOMPARE(form.sheetNo(), QStringLiteral("001"));
    QCOMPARE(Stored(QStringLiteral("select SCX_ID from tb_ppr_attachment where iid = ?"), {m_iid}), QStringLiteral("001"));
    fill(form);
    QVERIFY(form.SaveRecord(false));
    QCOMPARE(form.zcdw_attr->files().size(), 1);

    // Files of a sheet that was never saved do not reach the next sheet given its number.
    form.NewSubstance();
    QCOMPARE(form.sheetNo(), QStringLiteral("002"));
    // Adds a file to sheet 002 before that sheet is ever saved.
    form.dq_attr->AddFile(tempFile(folder().path(), QStringLiteral("草稿.txt")));
    const QString orphan = form.dq_attr->files().first().second;
    // Leaving without saving drops 002. The next new sheet takes 002 again.
    form.LoadRecord(m_iid); // the page is left without saving
    form.NewSubstance();
    QCOMPARE(form.sheetNo(), QStringLiteral("002"));
    fill(form);
    QVERIFY(form.SaveRecord(false));
    // The final save shows sheet 001 first, so NextSheet reaches the new 002. That sheet has
    // neither the dropped file's item nor its copy.
    form.NextSheet();
    QCOMPARE(form.sheetNo(), QStringLiteral("002"));
    QVERIFY(form.dq_attr->files().isEmpty());
    QVERIFY(!QFileInfo::exists(AttachDirPath() + QLatin1Char('/') + orphan));
}

void TestPprTableTwo::failedFileRowLeavesNoCopy()
{
    storeSheet(QStringLiteral("001"), QStringLiteral("苯"));
    Tppr_3_Form form;
    form.LoadRecord(m_iid);
    // The guard refuses only rows of kind ZYS, the list wscl_attr adds to.
    RefusedInsert refuse(QStringLiteral("tb_ppr_attachment"), QStringLiteral("fieldType"), QStringLiteral("ZYS"));
    m_messages->clear();
    form.wscl_attr->AddFile(tempFile(folder().path(), QStringLiteral("污水.doc")));
    // The failure is shown with a critical icon. No item is added, and no copy is left in the
    // attachment folder.
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("添加附件失败！")});
    QCOMPARE(m_messages->boxes.last().icon, QMessageBox::Critical);
    QVERIFY(form.wscl_attr->files().isEmpty());
    QVERIFY(QDir(AttachDirPath()).entryList(QDir::Files).isEmpty());
    // A file that cannot be read is not copied either.
    m_messages->clear();
    // A path with no file behind it is refused as well, and no row is written.
    form.dq_attr->AddFile(folder().path() + QStringLiteral("missing.txt"));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("添加附件失败！")});
    QCOMPARE(RowCount(QStringLiteral("tb_ppr_attachment"), m_iid), 0);
}

// ---------------------------------------------------------------- printing

void TestPprTableTwo::printOneSheet()
{
    Tppr_3_Form form;
    form.LoadRecord(m_iid);
    form.NewSubstance();
    fill(form);
    // Organised 1.5, sewage 2 and one waste row of 10, with method box 2 ticked.
    enter(form, {"1.5", {}, {}, {}, {}, "2", {"10"}});
    form.ck_qt_s->box(2)->setChecked(true);
    m_messages->clear();
    // Printing an unsaved sheet is refused with a message.
    form.PrintRecord();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("数据没有保存，请先保存数据！")});
    QVERIFY(form.SaveRecord(false));
    // The saved sheet is rendered through the "prtr02" template.
    const QString html = Rendered(form, QStringLiteral("prtr02"));
    QVERIFY(html.contains(QStringLiteral("苯")));
    QVERIFY(html.contains(QStringLiteral("1.500")));
    // All transfers: sewage 2 plus waste 10 = 12.000.
    QVERIFY(html.contains(QStringLiteral("12.000"))); // all transfers
    QVERIFY(html.contains(QStringLiteral("废渣1")));
    // The ticked method box 2 prints as ☑C and the unticked box 0 as ☐A.
    QVERIFY(html.contains(QStringLiteral("☑C")) && html.contains(QStringLiteral("☐A")));
    // Every template placeholder has been filled.
    QVERIFY(!html.contains(QStringLiteral("{{")));
}

// The .moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(TestPprTableTwo)
#include "tst_ppr_3.moc"
