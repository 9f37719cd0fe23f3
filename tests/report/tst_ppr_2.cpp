// The report's table one: what it takes from the cover, its chemical rows with
// their ticks and quantities, its checks, its final and draft saves, and printing.
#include "ReportTestSupport.h"
#include "DateBox.h"
#include "Pickers.h"
#include "ppr_1_Frm.h"
#include "ppr_2_Frm.h"
#include "ppr_HXP_1_EDIT.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using namespace TestSupport;
using namespace RegTest;
using namespace ReportTest;

// Tests table one, Tppr_2_Form. Each test has a stored cover (m_iid) loaded into a Tppr_1_Form,
// and table one takes its head fields from that form.
class TestPprTableOne : public ReportFormTest
{
    Q_OBJECT
private slots:
    void opensFromTheCoverWithOneRow();
    void checksInOrder_data();
    void checksInOrder();
    void ticksOpenAndCloseTheirQuantities();
    void quantitiesTidiedOnLeaving();
    void addAndDeleteRenumber();
    void finalSaveAndReload();
    void draftSkipsNamelessRows();
    void failedRowKeepsEveryOldRow();
    void industryPicker();
    void printNeedsASavedTable();

protected:
    // The base runs first so that m_iid exists before the cover form loads it.
    void setUp() override
    {
        ReportFormTest::setUp();
        m_cover = std::make_unique<Tppr_1_Form>();
        m_cover->LoadRecord(m_iid);
    }
    // Frees the cover form so the next test loads a new one for its own report.
    void tearDown() override { m_cover.reset(); }

private:
    // Table one of the stored report, reading the cover form as the main window would.
    void open(Tppr_2_Form &f)
    {
        // The callback reads m_cover->headData() each time it is called. It must be set before
        // LoadRecord, which fills the name, code and registration code from the cover.
        f.setHeadSource([this] { return m_cover->headData(); });
        f.LoadRecord(m_iid);
    }
    static void fill(Tppr_2_Form &f);
    // Sets the name and both ticks, then fills the two boxes of each ticked activity. Ticks go
    // first because unticking an activity empties its boxes.
    static void chemical(Tppr_hxp_1_EDIT_Form *s, const QString &name, bool produced, bool used);

    std::unique_ptr<Tppr_1_Form> m_cover;
};

// Quantities are typed with three decimals, as the form shows them after leaving a box, so a
// reload can be compared as text.
void TestPprTableOne::chemical(Tppr_hxp_1_EDIT_Form *s, const QString &name, bool produced, bool used)
{
    s->CP_Memo->setPlainText(name);
    s->ck_sc->setChecked(produced);
    s->ck_sy->setChecked(used);
    if (produced) {
        s->ed_cn->setText(QStringLiteral("1200.000"));
        s->en_cl_0->setText(QStringLiteral("980.500"));
    }
    if (used) {
        s->ed_syl->setText(QStringLiteral("30.000"));
        s->ed_sy_0->setText(QStringLiteral("28.250"));
    }
}

void TestPprTableOne::fill(Tppr_2_Form &f)
{
    f.ED_yyqx->setText(QStringLiteral("2012-03-01至2017-02-28"));
    f.SelectProductionRegion(QStringLiteral("320102"));
    f.sc_xiang->setText(QStringLiteral("孝陵卫"));
    f.sc_jiedao->setText(QStringLiteral("中山门大街"));
    f.sc_hao->setText(QStringLiteral("8"));
    f.postcode->setText(QStringLiteral("210014"));
    f.ED_hydm->setText(QStringLiteral("2614"));
    f.ED_hymc->setText(QStringLiteral("有机化学原料制造"));
    f.ed_tbr->setText(QStringLiteral("赵"));
    f.TB_date->setDate(QDate(2014, 6, 1));
    // LoadRecord may leave more than one strip. Removing all but the first gives a known start:
    // one row, 苯, produced only.
    const QList<Tppr_hxp_1_EDIT_Form *> strips = f.chemicalStrips();
    for (int i = 1; i < strips.size(); ++i)
        f.m_chemicals->removeStrip(strips.at(i));
    chemical(strips.first(), QStringLiteral("苯"), true, false);
}

void TestPprTableOne::opensFromTheCoverWithOneRow()
{
    Tppr_2_Form form;
    open(form);
    QVERIFY(!form.Modified());
    // The name, the code with its 01 extension and the registration code all come from the cover
    // that StartReport stored.
    QCOMPARE(form.ED_qydm->text(), QStringLiteral("南京镕铧化工有限公司"));
    QCOMPARE(form.ED_JGDM->text(), QStringLiteral("12345678X01"));
    QCOMPARE(form.ed_reg_Code->text(), QStringLiteral("320102-0007"));
    // No table-one row yet: the site starts in the cover's county.
    QCOMPARE(form.sc_xian->currentText(), QStringLiteral("320102=玄武区"));
    QCOMPARE(form.xzqh->text(), QStringLiteral("320102"));
    QCOMPARE(form.chemicalStrips().size(), 1);
    QCOMPARE(form.ed_cp_count->text(), QStringLiteral("1"));
    QCOMPARE(form.chemicalStrips().first()->lable_NO->text(), QStringLiteral("1"));
    // A county of its own wins over the cover's; none chosen empties the code cells.
    DMOD->Exec(QStringLiteral("insert into tb_ppr_01(iid, sc_xzqh) values (?, '110101')"), {m_iid});
    open(form);
    QCOMPARE(form.xzqh->text(), QStringLiteral("110101"));
    // Unsetting the city empties the xzqh code box.
    form.sc_shi->setCurrentIndex(-1);
    QCOMPARE(form.xzqh->text(), QString());
}

void TestPprTableOne::checksInOrder_data()
{
    using Form = Tppr_2_Form;
    // The two row faults give one message for the whole list and name no widget. The last row
    // shows that the street details, the filler and the date are not checked.
    addChecks<Form>({
        {"no validity", [](Form &f) { f.ED_yyqx->clear(); }, "有效期限 不能为空！", "ED_yyqx"},
        {"no province", [](Form &f) { f.sc_sheng->setCurrentIndex(-1); }, "省名称不能为空！", "sc_sheng"},
        {"no city", [](Form &f) { f.sc_shi->setCurrentIndex(-1); }, "市不能为空！", "sc_shi"},
        {"no county", [](Form &f) { f.sc_xian->setCurrentIndex(-1); }, "县不能为空！", "sc_xian"},
        {"no industry", [](Form &f) { f.ED_hydm->clear(); }, "行业代码不能为空！", "ED_hydm"},
        {"postcode short", [](Form &f) { f.postcode->cell(6)->clear(); }, "邮政编码 录入不完整！", "postcode_1"},
        {"row without a tick",
         [](Form &f) { chemical(f.addChemical(), QStringLiteral("甲苯"), false, false); },
         "重点环境管理危险化学品 录入不完整！请补充完整！"},
        {"blank row", [](Form &f) { f.addChemical(); }, "重点环境管理危险化学品 录入不完整！请补充完整！"},
        {"no address details, date or filler pass",
         [](Form &f) {
             f.sc_xiang->clear();
             f.sc_jiedao->clear();
             f.ed_tbr->clear();
             f.TB_date->clear();
         },
         ""},
    });
}

void TestPprTableOne::checksInOrder()
{
    // A lambda is needed because open is a member that reads m_cover.
    verifyCheck<Tppr_2_Form>([this](Tppr_2_Form &f) { open(f); }, fill);
}

void TestPprTableOne::ticksOpenAndCloseTheirQuantities()
{
    Tppr_2_Form form;
    open(form);
    Tppr_hxp_1_EDIT_Form *s = form.chemicalStrips().first();
    // A new strip with no tick has all four quantity boxes read-only.
    for (QLineEdit *box : s->quantityBoxes())
        QVERIFY(box->isReadOnly());
    // Ticking 生产 opens only its own two boxes and marks the form modified.
    s->ck_sc->setChecked(true);
    QVERIFY(!s->ed_cn->isReadOnly() && !s->en_cl_0->isReadOnly());
    QVERIFY(s->ed_syl->isReadOnly() && s->ed_sy_0->isReadOnly());
    QVERIFY(form.Modified());
    s->ed_cn->setText(QStringLiteral("5.000"));
    s->en_cl_0->setText(QStringLiteral("4.000"));
    s->ck_sy->setChecked(true);
    s->ed_syl->setText(QStringLiteral("2.000"));
    // Unticking 生产 empties and closes its two boxes only.
    s->ck_sc->setChecked(false);
    QVERIFY(s->ed_cn->text().isEmpty() && s->en_cl_0->text().isEmpty());
    QVERIFY(s->ed_cn->isReadOnly() && s->en_cl_0->isReadOnly());
    // ed_syl keeps 2.000 because 使用 is still ticked.
    QCOMPARE(s->ed_syl->text(), QStringLiteral("2.000"));
}

void TestPprTableOne::quantitiesTidiedOnLeaving()
{
    Tppr_2_Form form;
    open(form);
    Tppr_hxp_1_EDIT_Form *s = form.chemicalStrips().first();
    // 生产 is ticked first so that ed_cn is open for the typed values.
    s->ck_sc->setChecked(true);
    // 12.5 becomes 12.500, 7 becomes 7.000, 0.12345 is cut to 0.123, and empty stays empty. 1.2.3
    // is refused with the format message and left as typed.
    const QList<std::tuple<QString, bool, QString>> cases = {
        {QStringLiteral("12.5"), true, QStringLiteral("12.500")},
        {QStringLiteral("7"), true, QStringLiteral("7.000")},
        {QStringLiteral("0.12345"), true, QStringLiteral("0.123")},
        {QString(), true, QString()},
        {QStringLiteral("1.2.3"), false, QStringLiteral("1.2.3")},
    };
    for (const auto &[typed, leaves, shown] : cases) {
        // Messages are cleared for each case, so each comparison sees only that case's messages.
        m_messages->clear();
        s->ed_cn->setText(typed);
        QCOMPARE(RunLeaveChecks(s->ed_cn), leaves);
        QCOMPARE(s->ed_cn->text(), shown);
        QCOMPARE(m_messages->texts(), leaves ? QStringList() : QStringList{QStringLiteral("输入的数据格式不正确！")});
    }
    // Only digits and the point go in.
    s->ed_cn->clear();
    // Letters and the minus sign are dropped, so 3a.5- gives 3.5.
    QTest::keyClicks(s->ed_cn, QStringLiteral("3a.5-"));
    QCOMPARE(s->ed_cn->text(), QStringLiteral("3.5"));
}

void TestPprTableOne::addAndDeleteRenumber()
{
    Tppr_2_Form form;
    open(form);
    // One strip from LoadRecord plus two clicks gives three strips, and the count box shows 3.
    form.add_cp_Btn->click();
    form.add_cp_Btn->click();
    QCOMPARE(form.ed_cp_count->text(), QStringLiteral("3"));
    QVERIFY(form.Modified());
    QList<Tppr_hxp_1_EDIT_Form *> strips = form.chemicalStrips();
    // Marks the third strip so it can be followed once the first is deleted.
    strips.at(2)->CP_Memo->setPlainText(QStringLiteral("第三"));
    // Clearing Modified lets the delete's own marking be seen.
    form.setModified(false);
    // 删除 takes the row away at once, no question asked.
    strips.at(0)->del_btn->click();
    // Runs pending deferred deletes so a strip scheduled for deletion no longer shows in
    // chemicalStrips.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_messages->boxes.isEmpty());
    strips = form.chemicalStrips();
    QCOMPARE(strips.size(), 2);
    QCOMPARE(form.ed_cp_count->text(), QStringLiteral("2"));
    // The former third strip is now second, and its label is renumbered to 2.
    QCOMPARE(strips.at(1)->lable_NO->text(), QStringLiteral("2"));
    QCOMPARE(strips.at(1)->CP_Memo->toPlainText(), QStringLiteral("第三"));
    QVERIFY(form.Modified());
}

void TestPprTableOne::finalSaveAndReload()
{
    Tppr_2_Form form;
    open(form);
    fill(form);
    // One produced, one used, one both.
    chemical(form.addChemical(), QStringLiteral("环氧乙烷"), false, true);
    chemical(form.addChemical(), GbkOnly() + QStringLiteral("氯 'B' \\"), true, true);
    m_messages->clear();
    QVERIFY(form.SaveRecord(false));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("保存信息成功！")});
    QVERIFY(!form.Modified());
    // The final save of table one moves the status from StartReport's 1000 to 1100.
    QCOMPARE(PprStatus(m_iid), QStringLiteral("1100"));
    QCOMPARE(DMOD->CurrentReportStatus, QStringLiteral("1100"));
    QCOMPARE(Stored(QStringLiteral("select concat_ws('|', yyqx, sc_xzqh, sc_sheng, sc_shi, sc_xian, sc_xiang, sc_jd, sc_hao, "
                                   "postCode, hyfl_dm, hyfl_mc, cp_count, tbr, tbrq) from tb_ppr_01 where iid = ?"),
                    {m_iid}),
             QStringLiteral("2012-03-01至2017-02-28|320102|江苏省|南京市|玄武区|孝陵卫|中山门大街|8|210014|2614|"
                            "有机化学原料制造|3|赵|2014-06-01"));
    // Rows get XH 1 to 3 in strip order. Quantities are stored as numbers (1200.000 as 1200,
    // 980.500 as 980.5), and an unticked activity stores 0 in both of its columns.
    QCOMPARE(Stored(QStringLiteral("select group_concat(concat_ws('/', XH, CP_Name, IS_SC, IS_SY, CN, SJ_SYL, PRE_Cl, PRE_SYL) "
                                   "order by XH separator ',') from tb_ppr_01_sub where iid = ?"),
                    {m_iid}),
             QStringLiteral("1/苯/1/0/1200/0/980.5/0,2/环氧乙烷/0/1/0/30/0/28.25,3/%1/1/1/1200/30/980.5/28.25")
                 .arg(GbkOnly() + QStringLiteral("氯 'B' \\")));

    Tppr_2_Form other;
    open(other);
    QVERIFY(!other.Modified());
    QCOMPARE(other.CheckRecord(), QString());
    QCOMPARE(other.postcode->text(), QStringLiteral("210014"));
    QCOMPARE(other.ED_hymc->text(), QStringLiteral("有机化学原料制造"));
    QCOMPARE(other.TB_date->dateText(), QStringLiteral("2014-06-01"));
    QCOMPARE(other.ed_cp_count->text(), QStringLiteral("3"));
    const QList<Tppr_hxp_1_EDIT_Form *> strips = other.chemicalStrips();
    QCOMPARE(strips.size(), 3);
    // The activity not ticked shows nothing; the other has its tidy quantities, open for editing.
    QVERIFY(strips.at(0)->ck_sc->isChecked() && !strips.at(0)->ck_sy->isChecked());
    QCOMPARE(strips.at(0)->ed_cn->text(), QStringLiteral("1200.000"));
    QCOMPARE(strips.at(0)->en_cl_0->text(), QStringLiteral("980.500"));
    QVERIFY(!strips.at(0)->ed_cn->isReadOnly());
    QVERIFY(strips.at(0)->ed_syl->text().isEmpty() && strips.at(0)->ed_syl->isReadOnly());
    QCOMPARE(strips.at(1)->ed_sy_0->text(), QStringLiteral("28.250"));
    QCOMPARE(strips.at(2)->CP_Memo->toPlainText(), GbkOnly() + QStringLiteral("氯 'B' \\"));
}

void TestPprTableOne::draftSkipsNamelessRows()
{
    Tppr_2_Form form;
    open(form);
    fill(form);
    // This blank strip sits at position 2, between 苯 and 甲醛.
    form.addChemical(); // no name
    chemical(form.addChemical(), QStringLiteral("甲醛"), false, false);
    m_messages->clear();
    // A draft save passes even with the nameless and tickless rows. It shows its own message with
    // a warning icon and sets the status to 1200.
    QVERIFY(form.SaveRecord(true));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("保存草稿成功！")});
    QCOMPARE(m_messages->boxes.last().icon, QMessageBox::Warning);
    QVERIFY(!form.Modified());
    QCOMPARE(PprStatus(m_iid), QStringLiteral("1200"));
    // Stored under their positions, the count of every row.
    QCOMPARE(Stored(QStringLiteral("select group_concat(XH order by XH) from tb_ppr_01_sub where iid = ?"), {m_iid}),
             QStringLiteral("1,3"));
    QCOMPARE(Stored(QStringLiteral("select cp_count from tb_ppr_01 where iid = ?"), {m_iid}), QStringLiteral("3"));
    // Nothing is checked: the row without a tick went in as it stands.
    QCOMPARE(Stored(QStringLiteral("select concat_ws('/', CP_Name, IS_SC, IS_SY) from tb_ppr_01_sub where iid = ? and XH = 3"),
                    {m_iid}),
             QStringLiteral("甲醛/0/0"));
}

void TestPprTableOne::failedRowKeepsEveryOldRow()
{
    Tppr_2_Form form;
    open(form);
    fill(form);
    chemical(form.addChemical(), QStringLiteral("甲醇"), false, true);
    // The first save stores 苯 and 甲醇 at status 1100.
    QVERIFY(form.SaveRecord(false));
    RefusedInsert refuse(QStringLiteral("tb_ppr_01_sub"), QStringLiteral("CP_Name"), QStringLiteral("拒收"));
    form.ED_yyqx->setText(QStringLiteral("长期"));
    chemical(form.addChemical(), QStringLiteral("拒收"), true, false);
    chemical(form.addChemical(), QStringLiteral("丙酮"), true, false);
    m_messages->clear();
    // The insert of the 拒收 row fails. Both the new yyqx and the rows around 拒收 are missing, and
    // the stored table still holds the first save's values.
    QVERIFY(!form.SaveRecord(false));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("保存信息失败！")});
    QVERIFY(form.Modified());
    QCOMPARE(Stored(QStringLiteral("select yyqx from tb_ppr_01 where iid = ?"), {m_iid}),
             QStringLiteral("2012-03-01至2017-02-28"));
    QCOMPARE(Stored(QStringLiteral("select group_concat(CP_Name order by XH) from tb_ppr_01_sub where iid = ?"), {m_iid}),
             QStringLiteral("苯,甲醇"));
    // A draft that fails says so in its own words.
    m_messages->clear();
    // A failed draft has its own message, and the status stays at 1100.
    QVERIFY(!form.SaveRecord(true));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("保存数据失败！")});
    QCOMPARE(PprStatus(m_iid), QStringLiteral("1100"));
}

void TestPprTableOne::industryPicker()
{
    Tppr_2_Form form;
    // The form is shown and made active because the key clicks below need a focused, visible box.
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    open(form);
    // A key in the empty code box opens the picker; the class chosen there fills both boxes.
    QTimer::singleShot(0, &form, [&form] {
        Tsel_hy_Form *picker = form.industryPicker();
        QVERIFY(picker && picker->isVisible());
        QVERIFY(picker->LocateCode(QStringLiteral("2614")));
        picker->findChild<QPushButton *>(QStringLiteral("btn_ok"))->click();
    });
    form.ED_hydm->setFocus();
    QTest::keyClick(form.ED_hydm, Qt::Key_2);
    QCOMPARE(form.ED_hydm->text(), QStringLiteral("2614"));
    QCOMPARE(form.ED_hymc->text(), QStringLiteral("有机化学原料制造"));
    QVERIFY(form.Modified());
    // Filled, other keys are dropped and Backspace empties code and name.
    QTest::keyClick(form.ED_hydm, Qt::Key_5);
    QCOMPARE(form.ED_hydm->text(), QStringLiteral("2614"));
    // Backspace empties both the code and the name together.
    QTest::keyClick(form.ED_hydm, Qt::Key_Backspace);
    QVERIFY(form.ED_hydm->text().isEmpty() && form.ED_hymc->text().isEmpty());
}

void TestPprTableOne::printNeedsASavedTable()
{
    Tppr_2_Form form;
    open(form);
    fill(form);
    chemical(form.addChemical(), QStringLiteral("环氧乙烷"), false, true);
    // Printing before the new row is saved only shows the not-saved message.
    form.PrintRecord();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("数据没有保存，请先保存数据！")});
    QVERIFY(form.SaveRecord(false));
    const QString html = Rendered(form, QStringLiteral("prtr01"));
    QVERIFY(html.contains(QStringLiteral("南京镕铧化工有限公司")));
    // Extension 01 is kept, so the code prints as 12345678-X（01）.
    QVERIFY(html.contains(QStringLiteral("12345678-X（01）")));
    QVERIFY(html.contains(QStringLiteral("中山门大街")));
    QVERIFY(html.contains(QStringLiteral("1200.000")));
    QVERIFY(html.contains(QStringLiteral("28.250")));
    // Two chemicals, 苯 from fill and 环氧乙烷, give a printed count of 2.
    QVERIFY(html.contains(QStringLiteral("共&nbsp;2&nbsp;种")));
}

// Creates the application and runs each private slot of TestPprTableOne as a test.
QTEST_MAIN(TestPprTableOne)
#include "tst_ppr_2.moc"
