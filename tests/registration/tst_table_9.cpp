// Table five: hazardous-chemical sheets with their component, storage and risk strips.
#include "RegTestSupport.h"
#include "table_9_Frm.h"

#include "ChemSearch.h"
#include "Pickers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

using namespace TestSupport;
using namespace RegTest;

using Form = Ttable_9_Form;

// Qt Test cases that drive the table-nine hazardous-chemical form, Ttable_9_Form, against the test
// database and the shared m_messages box recorder. Each case loads a registration into a fresh
// form, types, clicks or spoils fields, and then checks three things: what the form shows, what
// lands in tb_dj_06 and its strip tables tb_dj_06_zf, tb_dj_06_zc and tb_dj_06_fx, and which boxes
// were raised. open, fillComplete and storeSheet prepare the state: a blank unlocked sheet, a
// sheet that passes every check, or rows written straight into the database. whenShown answers the
// modal pickers and print dialogs that a button click opens.
class TestTable9 : public RegistrationFormTest
{
    Q_OBJECT
private slots:
    void sheetsNumberingAndLocking();
    void checksInOrder_data();
    void checksInOrder();
    void saveAndLoadRoundTrip();
    void storageTotal();
    void draftKeepsWhatWasTyped();
    void storedYearsStay();
    void inputRules();
    void everyEditMarksTheSheet();
    void pagingAndDelete();
    void failuresKeepTheOldRows();
    void pickers();
    void printing();

private:
    // Loads the registration and only then starts a sheet, because a loaded registration with no
    // sheets keeps the form locked until NewSheet runs.
    static void open(Form &f);
    static void fillComplete(Form &f);
    // A stored sheet of the registration, with one row in each strip table.
    void storeSheet(int hx, const QString &name);
    // Each of these three returns the first strip of its list and adds one when the list is empty,
    // so a filler still has a strip to write into after a case deleted them all.
    static TZF_9_EDIT_Form *firstComponent(Form &f);
    static TZC_9_EDIT_Form *firstStorage(Form &f);
    static TFX_9_EDIT_Form *firstRisk(Form &f);
    // Answers the next modal dialog with `act`.
    template <class Dialog>
    static void whenShown(const std::function<void(Dialog *)> &act)
    {
        // The zero-delay timer fires from inside the dialog's own event loop, once the dialog is
        // the active modal widget; if a different kind of dialog is active, the cast yields null
        // and the action is skipped.
        QTimer::singleShot(0, [act] {
            if (auto *d = qobject_cast<Dialog *>(QApplication::activeModalWidget()))
                act(d);
        });
    }
};

void TestTable9::open(Form &f)
{
    f.LoadRecord(DMOD->CurrentRegistrationId);
    // NewSheet picks the lowest free sheet number and unlocks the editors.
    f.NewSheet();
}

TZF_9_EDIT_Form *TestTable9::firstComponent(Form &f)
{
    if (f.components().isEmpty())
        f.addComponent();
    return f.components().first();
}

TZC_9_EDIT_Form *TestTable9::firstStorage(Form &f)
{
    if (f.storages().isEmpty())
        f.addStorage();
    return f.storages().first();
}

TFX_9_EDIT_Form *TestTable9::firstRisk(Form &f)
{
    if (f.risks().isEmpty())
        f.addRisk();
    return f.risks().first();
}

// Fills the sheet so that CheckRecord finds nothing to complain about, which checksInOrder relies
// on: names, CAS, one choice in each radio group, one use, the three hazard memos, both activities
// with their figures, and one strip of each kind.
void TestTable9::fillComplete(Form &f)
{
    f.ed_whpmc->setText(QStringLiteral("硫酸"));
    f.ED_sp_mc->setText(QStringLiteral("工业硫酸"));
    f.ed_WH_CAS->setText(QStringLiteral("7664-93-9"));
    f.r_whfl_1->click();
    f.r_wl_4->click();
    f.ed_wlzt_qt->setText(QStringLiteral("膏状"));
    f.r_gl_2->click();
    // Index 1 is the second use slot; the round trip reads it back from yqyt_2 and yqyt_mc_2.
    f.ed_yt_dm[1]->setText(QStringLiteral("022"));
    f.ed_yt[1]->setText(QStringLiteral("萃取溶剂"));
    f.Memo_hjwh->setPlainText(QStringLiteral("对水生环境的危害"));
    f.Memo_jkwh->setPlainText(QStringLiteral("皮肤腐蚀"));
    f.Memo_wlwh->setPlainText(QStringLiteral("金属腐蚀物"));
    TZF_9_EDIT_Form *zf = firstComponent(f);
    zf->ed_zfmc->setText(QStringLiteral("硫酸"));
    zf->ed_hxmc->setText(QStringLiteral("硫酸"));
    zf->ed_CAS->setText(QStringLiteral("7664-93-9"));
    zf->ed_zcl->setText(QStringLiteral("98"));
    f.ck_sc->setChecked(true);
    f.ck_sy->setChecked(true);
    f.ed_scx->setText(QStringLiteral("001"));
    f.ed_scnl->setText(QStringLiteral("5000"));
    f.ed_syl->setText(QStringLiteral("300"));
    // Writes output figures 4000, 4001 and 4002 and use figures 200, 201 and 202; index 1 is
    // stored as cl_value_2 and index 2 as sy_value_3.
    for (int i = 0; i < 3; ++i) {
        f.ed_cl_value[i]->setText(QString::number(4000 + i));
        f.ed_sy_value[i]->setText(QString::number(200 + i));
    }
    TZC_9_EDIT_Form *zc = firstStorage(f);
    zc->ed_cdmc->setText(QStringLiteral("罐区"));
    zc->ed_zcl->setText(QStringLiteral("1.5"));
    zc->ed_bzfs->setText(QStringLiteral("储罐"));
    TFX_9_EDIT_Form *fx = firstRisk(f);
    fx->ed_place->setText(QStringLiteral("罐区"));
    fx->ed_wrfs->setText(QStringLiteral("泄漏"));
    fx->ed_cs->setText(QStringLiteral("围堰"));
}

// Writes the sheet row and one strip row per table, all under the same hx, without going through
// the form; the class and category are '1', and the storage amount 2 later shows as "2.000".
void TestTable9::storeSheet(int hx, const QString &name)
{
    // A failing QVERIFY here returns only from this helper, and the failure is still recorded for
    // the calling case.
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_06(iid, hx, whpmc, sp_mc, wh_FL, gl_lb) values (?, ?, ?, ?, '1', '1')"),
                       {m_iid, hx, name, name}));
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_06_zf(iid, hx, zf_hx, zf_mc) values (?, ?, '1', ?)"), {m_iid, hx, name}));
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_06_zc(iid, hx, zc_hx, zc_mc, zc_zdl) values (?, ?, '1', ?, 2)"),
                       {m_iid, hx, name}));
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_06_fx(iid, hx, fx_hx, fx_place) values (?, ?, '1', ?)"), {m_iid, hx, name}));
}

void TestTable9::sheetsNumberingAndLocking()
{
    Form form;
    form.LoadRecord(m_iid);
    // Without sheets the form is locked; only "新建" leads on.
    QVERIFY(form.sheetNo().isEmpty());
    QVERIFY(!form.ed_whpmc->isEnabled() && !form.btn_save->isEnabled() && !form.btn_print->isEnabled());
    QVERIFY(form.btn_new->isEnabled());
    // Even while locked, the form shows one component strip.
    QCOMPARE(form.components().size(), 1);
    form.NewSheet();
    QCOMPARE(form.sheetNo(), QStringLiteral("1"));
    QVERIFY(form.ed_whpmc->isEnabled() && form.btn_save->isEnabled());
    QVERIFY(!form.Modified());
    QCOMPARE(form.components().size() + form.storages().size() + form.risks().size(), 3);
    // The first yearly box holds the year three before the one compared here, so the boxes cover
    // the three preceding years.
    QCOMPARE(form.ed_cl_year[0]->text(), QString::number(QDate::currentDate().year() - 3));

    for (int hx : {1, 2, 4})
        storeSheet(hx, QStringLiteral("品%1").arg(hx));
    form.LoadRecord(m_iid);
    // Loading goes to the first stored sheet and reports how many there are.
    QCOMPARE(form.info_Label->text(), QStringLiteral("共3个产品 ，当前第1个产品"));
    QCOMPARE(form.ed_whpmc->text(), QStringLiteral("品1"));
    // Stored amounts are shown with three decimals, and the total is recomputed on load.
    QCOMPARE(firstStorage(form)->ed_zcl->text(), QStringLiteral("2.000"));
    QCOMPARE(form.sum_zcl->text(), QStringLiteral("2.000"));
    form.NewSheet();
    QCOMPARE(form.sheetNo(), QStringLiteral("3"));
    QVERIFY(form.ed_whpmc->text().isEmpty());

    // All 199 numbers taken: the form stays cleared and locked.
    for (int hx = 5; hx <= 199; ++hx)
        QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_06(iid, hx) values (?, ?)"), {m_iid, hx}));
    // With 1, 2 and 4 stored, the loop fills 5 to 199 and this line fills 3, so every number from
    // 1 to 199 is taken.
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_06(iid, hx) values (?, 3)"), {m_iid}));
    form.LoadRecord(m_iid);
    form.NewSheet();
    QVERIFY(form.sheetNo().isEmpty());
    QVERIFY(!form.ed_whpmc->isEnabled() && !form.btn_save->isEnabled());
}

// Rows run in order, each spoiling one thing on a fully filled sheet. Each names the first message
// CheckRecord should give and, where given, the object that should get the focus; rows with an
// empty message expect no complaint.
void TestTable9::checksInOrder_data()
{
    // A checked radio in an exclusive group cannot be unchecked by clicking it, so ClearChoice is
    // used, and only when something is checked.
    const auto clearRadio = [](QButtonGroup *g) {
        if (QAbstractButton *b = g->checkedButton())
            ClearChoice({b});
    };
    addChecks<Form>({
        {"no name", [](Form &f) { f.ed_whpmc->setText(QStringLiteral("  ")); }, QStringLiteral("危险化学品品名不能为空！"),
         QStringLiteral("ed_whpmc")},
        {"no trade name", [](Form &f) { f.ED_sp_mc->clear(); }, QStringLiteral("商品名不能为空！"), QStringLiteral("ED_sp_mc")},
        {"no CAS", [](Form &f) { f.ed_WH_CAS->clear(); }, QStringLiteral("CAS号不能为空！"), QStringLiteral("ed_WH_CAS")},
        {"no class", [clearRadio](Form &f) { clearRadio(f.r_whfl_1->group()); },
         QStringLiteral("危险化学品属于类型不能为空！"), QStringLiteral("r_whfl_3")},
        {"no state", [clearRadio](Form &f) { clearRadio(f.r_wl_1->group()); }, QStringLiteral("物理状态不能为空！"),
         QStringLiteral("r_wl_2")},
        {"other state undescribed", [](Form &f) { f.ed_wlzt_qt->clear(); }, QStringLiteral("物理状态其他描述不能为空！"),
         QStringLiteral("ed_wlzt_qt")},
        {"no category", [clearRadio](Form &f) { clearRadio(f.r_gl_1->group()); }, QStringLiteral("管理类别不能为空！"),
         QStringLiteral("r_gl_1")},
        {"no use", [](Form &f) { f.ed_yt[1]->clear(); }, QStringLiteral("预期用途代码至少填写一项！")},
        {"other use alone",
         [](Form &f) {
             // A ticked other use with its text counts as a use, so the sheet passes even though
             // no coded use is left.
             f.ed_yt[1]->clear();
             f.ck_qt->setChecked(true);
             f.ed_yt_qt->setText(QStringLiteral("清洗"));
         },
         QString()},
        {"no environmental hazard", [](Form &f) { f.Memo_hjwh->setPlainText(QStringLiteral(" ")); },
         QStringLiteral("环境危害不能为空！"), QStringLiteral("Memo_hjwh")},
        {"no health hazard", [](Form &f) { f.Memo_jkwh->clear(); }, QStringLiteral("健康危害不能为空！"), QStringLiteral("Memo_jkwh")},
        {"no physical hazard", [](Form &f) { f.Memo_wlwh->clear(); }, QStringLiteral("物理危险不能为空！"), QStringLiteral("Memo_wlwh")},
        {"no component strips", [](Form &f) { while (!f.components().isEmpty()) f.components().first()->del_btn->click(); },
         QStringLiteral("组分信息至少填写一项！")},
        {"component without name", [](Form &f) { if (!f.components().isEmpty()) f.components().first()->ed_zfmc->setText(QStringLiteral(" ")); },
         QStringLiteral("组分名称不能为空！"), QStringLiteral("ed_zfmc")},
        {"component without Chinese name", [](Form &f) { if (!f.components().isEmpty()) f.components().first()->ed_hxmc->clear(); },
         QStringLiteral("中文化学名称不能为空！"), QStringLiteral("ed_hxmc")},
        {"component without CAS", [](Form &f) { if (!f.components().isEmpty()) f.components().first()->ed_CAS->clear(); },
         QStringLiteral("CAS号不能为空！"), QStringLiteral("ed_CAS")},
        {"component without content", [](Form &f) { if (!f.components().isEmpty()) f.components().first()->ed_zcl->clear(); },
         QStringLiteral("含量（w%）不能为空！"), QStringLiteral("ed_zcl")},
        {"content 1.2.3", [](Form &f) { if (!f.components().isEmpty()) f.components().first()->ed_zcl->setText(QStringLiteral("1.2.3")); },
         QStringLiteral("含量输入的数据格式不正确！"), QStringLiteral("ed_zcl")},
        {"content 100.5", [](Form &f) { if (!f.components().isEmpty()) f.components().first()->ed_zcl->setText(QStringLiteral("100.5")); },
         QStringLiteral("含量值操过了100% ，请修改！"), QStringLiteral("ed_zcl")},
        {"content 100", [](Form &f) { f.components().first()->ed_zcl->setText(QStringLiteral("100")); }, QString()},
        {"a blank second component", [](Form &f) { f.addComponent(); }, QStringLiteral("组分名称不能为空！")},
        {"no activity",
         [](Form &f) {
             // With both activities unticked, the focus goes to ck_sy, not ck_sc.
             f.ck_sc->setChecked(false);
             f.ck_sy->setChecked(false);
         },
         QStringLiteral("活动类型不能为空！"), QStringLiteral("ck_sy")},
        {"no line", [](Form &f) { f.ed_scx->clear(); }, QStringLiteral("生产线不能为空！"), QStringLiteral("ed_scx")},
        {"no capacity", [](Form &f) { f.ed_scnl->clear(); }, QStringLiteral("生产能力不能为空！"), QStringLiteral("ed_scnl")},
        {"capacity no number", [](Form &f) { if (!f.ed_scnl->text().isEmpty()) f.ed_scnl->setText(QStringLiteral("5..0")); },
         QStringLiteral("生产能力输入的数据格式不正确！"), QStringLiteral("ed_scnl")},
        {"no design use", [](Form &f) { f.ed_syl->clear(); }, QStringLiteral("设计使用量不能为空！"), QStringLiteral("ed_syl")},
        {"design use no number", [](Form &f) { if (!f.ed_syl->text().isEmpty()) f.ed_syl->setText(QStringLiteral(".")); },
         QStringLiteral("设计使用量输入的数据格式不正确！"), QStringLiteral("ed_syl")},
        {"no output for a year", [](Form &f) { f.ed_cl_value[1]->clear(); }, QStringLiteral("前三年产量不能为空！"),
         QStringLiteral("ed_cl_value_2")},
        {"output of no production",
         [](Form &f) {
             // The missing production figure is accepted because production is unticked, and
             // unticking also empties and disables those figures.
             f.ed_cl_value[0]->clear();
             f.ck_sc->setChecked(false);
         },
         QString()},
        {"no use for a year", [](Form &f) { f.ed_sy_value[2]->clear(); }, QStringLiteral("前三年用量不能为空！"),
         QStringLiteral("ed_sy_value_3")},
        {"no storage strips", [](Form &f) { while (!f.storages().isEmpty()) f.storages().first()->del_btn->click(); },
         QStringLiteral("储存情况信息至少填写一项！")},
        {"storage without place", [](Form &f) { if (!f.storages().isEmpty()) f.storages().first()->ed_cdmc->clear(); },
         QStringLiteral("储存场地名称不能为空！"), QStringLiteral("ed_cdmc")},
        {"storage without amount", [](Form &f) { if (!f.storages().isEmpty()) f.storages().first()->ed_zcl->clear(); },
         QStringLiteral("上年度最大储存量（吨）不能为空！"), QStringLiteral("ed_zcl")},
        {"storage amount no number", [](Form &f) { if (!f.storages().isEmpty() && !f.storages().first()->ed_zcl->text().isEmpty()) f.storages().first()->ed_zcl->setText(QStringLiteral("1..5")); },
         QStringLiteral("上年度最大储存量输入的数据格式不正确！"), QStringLiteral("ed_zcl")},
        {"storage without packing", [](Form &f) { if (!f.storages().isEmpty()) f.storages().first()->ed_bzfs->setText(QStringLiteral("  ")); },
         QStringLiteral("包装方式不能为空！"), QStringLiteral("ed_bzfs")},
        {"no risk strips", [](Form &f) { while (!f.risks().isEmpty()) f.risks().first()->del_btn->click(); },
         QStringLiteral("环境风险分布、防控及应急措施至少填写一项！")},
        {"risk without place", [](Form &f) { if (!f.risks().isEmpty()) f.risks().first()->ed_place->clear(); },
         QStringLiteral("可能产生环境风险的位置不能为空！"), QStringLiteral("ed_place")},
        {"risk without way", [](Form &f) { if (!f.risks().isEmpty()) f.risks().first()->ed_wrfs->clear(); },
         QStringLiteral("污染方式不能为空！"), QStringLiteral("ed_wrfs")},
        {"risk without measures", [](Form &f) { if (!f.risks().isEmpty()) f.risks().first()->ed_cs->clear(); },
         QStringLiteral("环境风险防控及应急措施不能为空！"), QStringLiteral("ed_cs")},
    });
}

// The mending step runs between rows: it drops component strips beyond the first, then
// fillComplete recreates any strip list a row emptied and refills the sheet.
void TestTable9::checksInOrder()
{
    verifyCheck<Form>(open, [](Form &f) {
        // Mending drops strips added by a spoil and refills the first of each list.
        while (f.components().size() > 1)
            f.components().last()->del_btn->click();
        fillComplete(f);
    });
}

void TestTable9::saveAndLoadRoundTrip()
{
    // Sheet 3 is stored first, so the new sheet takes number 1, and the strip query must show
    // sheet 3's rows untouched.
    storeSheet(3, QStringLiteral("盐酸"));
    // With work year 2015, the yearly columns are 2012 to 2014, as the expected row shows.
    DMOD->WorkYear = QStringLiteral("2015");
    Form form;
    form.LoadRecord(m_iid);
    form.NewSheet();
    QCOMPARE(form.sheetNo(), QStringLiteral("1"));
    fillComplete(form);
    // The quote and backslash must reach whpmc unchanged, which shows the values are not spliced
    // raw into SQL text.
    form.ed_whpmc->setText(QStringLiteral("O'Neil\\酸"));
    form.ed_yt_dm[4]->setText(QStringLiteral("055"));
    form.ed_yt[4]->setText(QStringLiteral("杀鼠剂"));
    form.ed_scnl->setText(QStringLiteral("12.5"));
    TZC_9_EDIT_Form *second = form.addStorage();
    second->ed_cdmc->setText(QStringLiteral("仓库"));
    second->ed_zcl->setText(QStringLiteral("2.25"));
    second->ed_bzfs->setText(QStringLiteral("桶装"));
    // 1.5 from the first strip plus 2.25 gives 3.750 on screen and 3.75 in sum_zcl.
    QCOMPARE(form.sum_zcl->text(), QStringLiteral("3.750"));
    // The expected main row traces the fill: slot 0 is empty, so yqyt_1 is null and prints '-';
    // slots 1 and 4 give 022 and 055; capacity 12.5 stays unpadded; cl_value_2 is 4001 and
    // sy_value_3 is 202.
    verifyRoundTrip(
        form, QStringLiteral("1000000"),
        {{QStringLiteral("select concat_ws('|', whpmc, wh_FL, wl_zt, wl_zt_qt, gl_lb, yqyt_2, yqyt_mc_2, yqyt_5, yqyt_mc_5, "
                         "ifnull(yqyt_1, '-'), hd_sc, hd_sy, scx_id, scnl, sj_syl, cl_year_1, cl_year_3, sy_year_2, "
                         "cl_value_2, sy_value_3, sum_zcl) from tb_dj_06 where iid = ? and hx = 1"),
          QStringLiteral("O'Neil\\酸|1|4|膏状|2|022|萃取溶剂|055|杀鼠剂|-|1|1|001|12.5|300|2012|2014|2013|4001|202|3.75")},
         {QStringLiteral("select group_concat(concat(hx, ':', zc_hx, ':', zc_mc, ':', zc_zdl) order by hx, zc_hx) "
                         "from tb_dj_06_zc where iid = ?"),
          QStringLiteral("1:1:罐区:1.5,1:2:仓库:2.25,3:1:盐酸:2")},
         {QStringLiteral("select group_concat(concat(zf_hx, zf_mc, zf_HL)) from tb_dj_06_zf where iid = ? and hx = 1"),
          QStringLiteral("1硫酸98")},
         {QStringLiteral("select group_concat(concat(fx_hx, fx_place, fx_fs, fx_cs)) from tb_dj_06_fx where iid = ? and hx = 1"),
          QStringLiteral("1罐区泄漏围堰")}},
        [](Form &other) {
            QCOMPARE(other.sheetNo(), QStringLiteral("1"));
            // Two products, because sheet 3 was already stored.
            QCOMPARE(other.info_Label->text(), QStringLiteral("共2个产品 ，当前第1个产品"));
            QCOMPARE(other.ed_whpmc->text(), QStringLiteral("O'Neil\\酸"));
            QVERIFY(other.r_whfl_1->isChecked() && other.r_wl_4->isChecked() && other.r_gl_2->isChecked());
            // The reloaded state 4 brings back the other-state box.
            QVERIFY(other.ed_wlzt_qt->isVisibleTo(&other));
            QCOMPARE(other.ed_yt[4]->text(), QStringLiteral("杀鼠剂"));
            QCOMPARE(other.ed_yt_dm[4]->text(), QStringLiteral("055"));
            QVERIFY(!other.ck_qt->isChecked() && !other.ed_yt_qt->isVisibleTo(&other));
            QVERIFY(other.ck_sc->isChecked() && other.ed_cl_value[0]->isEnabled());
            // Reloaded yearly figures are padded to three decimals, unlike the capacity.
            QCOMPARE(other.ed_cl_value[1]->text(), QStringLiteral("4001.000"));
            QCOMPARE(other.storages().size(), 2);
            QCOMPARE(other.storages().at(1)->numberLabel()->text(), QStringLiteral("2"));
            QCOMPARE(other.sum_zcl->text(), QStringLiteral("3.750"));
            // A reloaded sheet must pass its own checks and start unmodified.
            QCOMPARE(other.CheckRecord(), QString());
            QVERIFY(!other.Modified());
        });
    // After saving a later sheet the form shows the registration's first sheet.
    form.LoadSheet(QStringLiteral("3"));
    fillComplete(form);
    QVERIFY(form.SaveRecord(false));
    // After a final save, the form goes back to the registration's first sheet, not to the one
    // just saved.
    QCOMPARE(form.sheetNo(), QStringLiteral("1"));
    QCOMPARE(form.ed_whpmc->text(), QStringLiteral("O'Neil\\酸"));
}

void TestTable9::storageTotal()
{
    Form form;
    open(form);
    TZC_9_EDIT_Form *first = firstStorage(form);
    // keyClicks goes through the typing path, so the total updates as each character arrives.
    QTest::keyClicks(first->ed_zcl, QStringLiteral("1.5"));
    TZC_9_EDIT_Form *second = form.addStorage();
    QTest::keyClicks(second->ed_zcl, QStringLiteral("2.25"));
    QCOMPARE(form.sum_zcl->text(), QStringLiteral("3.750"));
    // Letters cannot be typed into an amount; the total counts what is a number.
    QTest::keyClicks(second->ed_zcl, QStringLiteral("t"));
    QCOMPARE(second->ed_zcl->text(), QStringLiteral("2.25"));
    form.setModified(false);
    first->del_btn->click();
    QCOMPARE(form.sum_zcl->text(), QStringLiteral("2.250"));
    QVERIFY(form.Modified());
    // Kept numbers: the remaining strip still shows 2, a new one 2 again (count plus one).
    QCOMPARE(second->numberLabel()->text(), QStringLiteral("2"));
    QCOMPARE(form.addStorage()->numberLabel()->text(), QStringLiteral("2"));
    // The new third strip is empty and "2..2" is not a number, so nothing counts and the total is
    // 0.000.
    second->ed_zcl->setText(QStringLiteral("2..2"));
    QCOMPARE(form.sum_zcl->text(), QStringLiteral("0.000"));
}

void TestTable9::draftKeepsWhatWasTyped()
{
    Form form;
    open(form);
    form.ed_whpmc->setText(QStringLiteral("草稿品"));
    firstComponent(form)->ed_zfmc->setText(QStringLiteral("甲"));
    form.addComponent();
    form.addComponent()->ed_zfmc->setText(QStringLiteral("丙"));
    // A draft save skips the checks, so a sheet with only a name and two component names gets
    // written.
    verifyDraft(form, QStringLiteral("1000000"));
    // Unchosen class and state are stored as 0, the category as null, activity as 0, the total as
    // 0 and the empty capacity as null.
    QCOMPARE(Stored(QStringLiteral("select concat_ws('|', wh_FL, wl_zt, ifnull(gl_lb, '-'), hd_sc, sum_zcl, "
                                   "ifnull(scnl, '-')) from tb_dj_06 where iid = ?"),
                    {m_iid}),
             QStringLiteral("0|0|-|0|0|-"));
    // The blank middle strip is not written, and the strips that are keep their numbers 1 and 3
    // rather than being renumbered.
    QCOMPARE(Stored(QStringLiteral("select group_concat(concat(zf_hx, zf_mc) order by zf_hx) from tb_dj_06_zf where iid = ?"),
                    {m_iid}),
             QStringLiteral("1甲,3丙"));
    // Reopened, nothing is chosen that nobody chose; a final save still asks for it.
    QVERIFY(DMOD->Exec(QStringLiteral("update tb_dj_06 set gl_lb = 'x' where iid = ?"), {m_iid}));
    form.LoadRecord(m_iid);
    QVERIFY(!form.r_whfl_3->isChecked() && !form.r_wl_4->isChecked() && !form.r_gl_2->isChecked());
    // Only the two stored component strips come back.
    QCOMPARE(form.components().size(), 2);
    fillComplete(form);
    ClearChoice({form.r_whfl_1});
    QCOMPARE(form.CheckRecord(), QStringLiteral("危险化学品属于类型不能为空！"));
}

void TestTable9::storedYearsStay()
{
    DMOD->WorkYear = QStringLiteral("2015");
    Form form;
    open(form);
    // Output and use years both run from work year minus three to minus one: 2015 gives 2012, 2013
    // and 2014.
    QCOMPARE((QStringList{form.ed_cl_year[0]->text(), form.ed_cl_year[1]->text(), form.ed_cl_year[2]->text(),
                          form.ed_syl_year[0]->text(), form.ed_syl_year[2]->text()}),
             (QStringList{"2012", "2013", "2014", "2012", "2014"}));
    fillComplete(form);
    QVERIFY(form.SaveRecord(false));
    DMOD->WorkYear = QStringLiteral("2020");
    form.LoadRecord(m_iid);
    QCOMPARE(form.ed_cl_year[2]->text(), QStringLiteral("2014"));
    QCOMPARE(form.ed_syl_year[0]->text(), QStringLiteral("2012"));
    QVERIFY(form.SaveRecord(true));
    QCOMPARE(Stored(QStringLiteral("select concat(cl_year_1, sy_year_3) from tb_dj_06 where iid = ?"), {m_iid}),
             QStringLiteral("20122014"));
    // A new sheet goes by the new work year.
    form.NewSheet();
    // 2020 minus three gives 2017.
    QCOMPARE(form.ed_cl_year[0]->text(), QStringLiteral("2017"));
}

void TestTable9::inputRules()
{
    Form form;
    open(form);
    // The form is shown and activated so that visibility and focus behave as they would for a
    // user; isVisible stays false on a hidden form.
    form.show();
    QApplication::setActiveWindow(&form);
    // Yearly figures: three decimals on leaving; no number: an error box, the focus stays.
    form.ck_sc->setChecked(true);
    QLineEdit *figure = form.ed_cl_value[0];
    figure->setText(QStringLiteral("12.5"));
    // RunLeaveChecks runs the check done when the focus leaves the field, and returns false when
    // it refuses the value.
    QVERIFY(RunLeaveChecks(figure));
    QCOMPARE(figure->text(), QStringLiteral("12.500"));
    figure->setText(QStringLiteral("1.2.3"));
    QVERIFY(!RunLeaveChecks(figure));
    QCOMPARE(m_messages->last(), QStringLiteral("输入的数据格式不正确！"));
    QCOMPARE(m_messages->boxes.last().caption, QStringLiteral("错误"));
    // An empty figure is accepted on leaving and left empty, not turned into 0.000.
    figure->clear();
    QVERIFY(RunLeaveChecks(figure));
    QVERIFY(figure->text().isEmpty());
    // Capacities and contents: three decimals only when they carry more than two.
    for (QLineEdit *box : {form.ed_scnl, firstComponent(form)->ed_zcl}) {
        box->setText(QStringLiteral("12.25"));
        QVERIFY(RunLeaveChecks(box));
        QCOMPARE(box->text(), QStringLiteral("12.25"));
        box->setText(QStringLiteral("12.2567"));
        QVERIFY(RunLeaveChecks(box));
        QCOMPARE(box->text(), QStringLiteral("12.257"));
    }
    QLineEdit *amount = firstStorage(form)->ed_zcl;
    // The storage amount is always padded: 3 becomes 3.000.
    amount->setText(QStringLiteral("3"));
    QVERIFY(RunLeaveChecks(amount));
    QCOMPARE(amount->text(), QStringLiteral("3.000"));
    // setText left the cursor at the end of 12.257; x and - are refused and only the 1 is
    // appended, giving 12.2571.
    QTest::keyClicks(form.ed_scnl, QStringLiteral("x-1"));
    QCOMPARE(form.ed_scnl->text(), QStringLiteral("12.2571"));

    // "生产" and " 使用" open their figures; clearing empties them.
    form.ed_cl_value[2]->setText(QStringLiteral("5"));
    form.ck_sc->setChecked(false);
    QVERIFY(!form.ed_cl_value[2]->isEnabled());
    QVERIFY(form.ed_cl_value[2]->text().isEmpty());
    // ck_sy has not been ticked in this case yet, so its figures are still disabled.
    QVERIFY(!form.ed_sy_value[0]->isEnabled());
    form.ck_sy->setChecked(true);
    QVERIFY(form.ed_sy_value[0]->isEnabled());

    // The other state and the other use show their boxes only while chosen.
    QVERIFY(!form.ed_wlzt_qt->isVisible());
    form.r_wl_4->click();
    QVERIFY(form.ed_wlzt_qt->isVisible());
    form.r_wl_2->click();
    QVERIFY(!form.ed_wlzt_qt->isVisible());
    form.ck_qt->setChecked(true);
    form.ed_yt_qt->setText(QStringLiteral("清洗"));
    // Unticking the other use hides its box and empties its text.
    form.ck_qt->setChecked(false);
    QVERIFY(!form.ed_yt_qt->isVisible());
    QVERIFY(form.ed_yt_qt->text().isEmpty());

    // A use is picked, never typed; Backspace takes it away, its code is not written.
    form.ed_yt_dm[0]->setText(QStringLiteral("022"));
    form.ed_yt[0]->setText(QStringLiteral("萃取溶剂"));
    QTest::keyClicks(form.ed_yt[0], QStringLiteral("abc"));
    QCOMPARE(form.ed_yt[0]->text(), QStringLiteral("萃取溶剂"));
    form.setModified(false);
    // Backspace empties the name but leaves the code, and the form counts that as an edit.
    QTest::keyClick(form.ed_yt[0], Qt::Key_Backspace);
    QVERIFY(form.ed_yt[0]->text().isEmpty());
    QCOMPARE(form.ed_yt_dm[0]->text(), QStringLiteral("022"));
    QVERIFY(form.Modified());
    // The field list given to the save leaves out yqyt_1 while its name is empty.
    const TFieldList *list = form.GetFieldList();
    for (const TFieldRec &r : *list)
        QVERIFY2(r.FieldName != QLatin1String("yqyt_1"), "a use without its name is not written");
}

void TestTable9::everyEditMarksTheSheet()
{
    Form form;
    open(form);
    const QList<std::function<void()>> edits = {
        [&] { form.Memo_jkwh->setPlainText(QStringLiteral("x")); },
        [&] { form.ed_wlzt_qt->setText(QStringLiteral("x")); },
        [&] { form.ed_yt_qt->setText(QStringLiteral("x")); },
        [&] { form.ck_qt->setChecked(true); },
        [&] { form.r_gl_1->click(); },
        [&] { firstRisk(form)->ed_cs->setText(QStringLiteral("x")); },
        [&] { form.addRisk(); },
    };
    // The flag is reset before each edit so that each one has to mark the sheet by itself; the
    // failure message gives the index.
    for (int i = 0; i < edits.size(); ++i) {
        form.setModified(false);
        edits.at(i)();
        QVERIFY2(form.Modified(), qPrintable(QString::number(i)));
    }
}

void TestTable9::pagingAndDelete()
{
    for (int hx : {1, 2, 3})
        storeSheet(hx, QStringLiteral("品%1").arg(hx));
    // The attachment is tied to sheet 2 through SCX_ID, so only sheet 2's attachment dialog lists
    // it and only deleting sheet 2 removes it.
    Attach(m_iid, QStringLiteral("09"), QStringLiteral("msds.pdf"));
    QVERIFY(DMOD->Exec(QStringLiteral("update tb_attachment set SCX_ID = '2' where iid = ?"), {m_iid}));
    Form form;
    form.LoadRecord(m_iid);
    // Sheet 1 is the first, so going back only reports that there is nothing before it.
    form.btn_prior->click();
    QCOMPARE(m_messages->last(), QStringLiteral("已到最前面！"));
    form.ed_whpmc->setText(QStringLiteral("改"));
    // An unsaved edit blocks paging and leaves the form on sheet 1.
    form.btn_next->click();
    QCOMPARE(m_messages->last(), QStringLiteral("数据没有保存，请先保存！"));
    QCOMPARE(form.sheetNo(), QStringLiteral("1"));
    // Reloading the sheet drops the edit, so the next click pages to sheet 2.
    form.LoadSheet(QStringLiteral("1"));
    form.btn_next->click();
    QCOMPARE(form.sheetNo(), QStringLiteral("2"));
    QCOMPARE(AttachmentDialogOf(form.btn_attach),
             (QStringList{QStringLiteral("附化学品安全技术说明书和标签复印件"), QStringLiteral("msds.pdf")}));

    m_messages->clear();
    // The recorder answers the confirmation with OK, so the deletion goes ahead.
    m_messages->answers = {QMessageBox::Ok};
    form.btn_del->click();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("是否要删除该危险化学品？")});
    // After deleting sheet 2, the form moves to the next stored sheet, 3, shown as the second of
    // two.
    QCOMPARE(form.sheetNo(), QStringLiteral("3"));
    QCOMPARE(form.info_Label->text(), QStringLiteral("共2个产品 ，当前第2个产品"));
    // The sheet's rows go from all four tables, leaving 1 and 3 in each.
    for (const char *table : {"tb_dj_06", "tb_dj_06_zf", "tb_dj_06_zc", "tb_dj_06_fx"})
        QCOMPARE(Stored(QStringLiteral("select group_concat(hx order by hx) from %1 where iid = ?").arg(QLatin1String(table)),
                        {m_iid}),
                 QStringLiteral("1,3"));
    QCOMPARE(RowCount(QStringLiteral("tb_attachment"), m_iid), 0);

    // Deleting the last sheets leaves a new blank sheet with blank strips.
    m_messages->answers = {QMessageBox::Ok, QMessageBox::Ok};
    // Each deletion is confirmed by one of the two queued OKs.
    QVERIFY(form.DeleteSheet());
    QVERIFY(form.DeleteSheet());
    // With no sheet left, a blank sheet 1 is started, with a blank strip and the editors unlocked.
    QCOMPARE(form.sheetNo(), QStringLiteral("1"));
    QCOMPARE(form.components().size(), 1);
    QVERIFY(form.ed_whpmc->isEnabled());
}

void TestTable9::failuresKeepTheOldRows()
{
    storeSheet(1, QStringLiteral("旧品"));
    Form form;
    form.LoadRecord(m_iid);
    // LoadRecord shows the stored sheet 1, and fillComplete overwrites it, so the save that
    // follows is an update of an existing sheet.
    fillComplete(form);
    {
        // RefusedInsert refuses inserts of risk rows with this place only while it is in scope;
        // the block ends its effect before the old rows are read.
        RefusedInsert refuse(QStringLiteral("tb_dj_06_fx"), QStringLiteral("fx_place"), QStringLiteral("罐区"));
        m_messages->clear();
        QVERIFY(!form.SaveRecord(false));
        QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("保存信息失败！")});
    }
    // A failed save leaves the sheet marked as modified.
    QVERIFY(form.Modified());
    // Neither the main row nor any strip row changed, so the failed save left none of its writes
    // behind.
    QCOMPARE(Stored(QStringLiteral("select whpmc from tb_dj_06 where iid = ?"), {m_iid}), QStringLiteral("旧品"));
    QCOMPARE(Stored(QStringLiteral("select concat(zf_mc, zc_mc, fx_place) from tb_dj_06_zf join tb_dj_06_zc using (iid, hx) "
                                   "join tb_dj_06_fx using (iid, hx) where iid = ?"),
                    {m_iid}),
             QStringLiteral("旧品旧品旧品"));

    // A refused delete keeps the sheet and says so.
    QSqlQuery trigger(DMOD->db());
    // The trigger makes any deletion from the storage table fail with a database error.
    QVERIFY(trigger.exec(QStringLiteral("create trigger refuse_zc before delete on tb_dj_06_zc for each row "
                                        "signal sqlstate '45000' set message_text = 'refused'")));
    m_messages->clear();
    m_messages->answers = {QMessageBox::Ok};
    QVERIFY(!form.DeleteSheet());
    // The trigger is dropped before the comparisons, because a failing QCOMPARE returns at once
    // and would otherwise leave it in place.
    trigger.exec(QStringLiteral("drop trigger refuse_zc"));
    QCOMPARE(m_messages->texts(), (QStringList{QStringLiteral("是否要删除该危险化学品？"), QStringLiteral("删除数据失败！")}));
    // The sheet row and its components survive, so the deletion left no rows removed, and the form
    // still lists sheet 1.
    QCOMPARE(RowCount(QStringLiteral("tb_dj_06"), m_iid), 1);
    QCOMPARE(RowCount(QStringLiteral("tb_dj_06_zf"), m_iid), 1);
    QCOMPARE(form.sheets(), QStringList{QStringLiteral("1")});
}

void TestTable9::pickers()
{
    // Two production lines are stored for this registration; the picker must offer exactly these,
    // in code order.
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_05(iid, scxhx, scxmc) values (?, '001', '甲线'), (?, '002', '乙线')"),
                       {m_iid, m_iid}));
    Form form;
    open(form);

    // Hazard classes: the environmental list, added as the memo's last line.
    form.Memo_hjwh->setPlainText(QStringLiteral("第一类"));
    form.setModified(false);
    // Row 1's text is added as a new line under the memo's existing text, and the sheet is marked
    // modified.
    whenShown<Tsel_wxfl_Form>([](Tsel_wxfl_Form *d) {
        d->grid()->selectRow(1);
        d->AcceptCurrent();
    });
    form.btn_hjwh->click();
    QCOMPARE(form.Memo_hjwh->toPlainText(), QStringLiteral("第一类\n对臭氧层的危害"));
    QVERIFY(form.Modified());
    // A rejected picker leaves the memo as it was, here empty.
    whenShown<Tsel_wxfl_Form>([](Tsel_wxfl_Form *d) { d->reject(); });
    form.btn_wlwh->click();
    QVERIFY(form.Memo_wlwh->toPlainText().isEmpty());

    // Production lines of this registration.
    QStringList offered;
    whenShown<Tsel_SCX_Form>([&offered](Tsel_SCX_Form *d) {
        // Column 0 of the production-line grid holds the line codes.
        for (int r = 0; r < d->grid()->rowCount(); ++r)
            offered << d->grid()->item(r, 0)->text();
        d->grid()->selectRow(1);
        d->AcceptCurrent();
    });
    form.setModified(false);
    form.btn_scx->click();
    QCOMPARE(offered, (QStringList{QStringLiteral("001"), QStringLiteral("002")}));
    QCOMPARE(form.ed_scx->text(), QStringLiteral("002"));
    QVERIFY(form.Modified());

    // Uses: the picker opens at the use's code.
    form.ed_yt_dm[2]->setText(QStringLiteral("022"));
    form.setModified(false);
    whenShown<Tsel_cpyt_Form>([](Tsel_cpyt_Form *d) { emit d->tree()->itemDoubleClicked(d->tree()->currentItem(), 0); });
    form.btn_yt[2]->click();
    QCOMPARE(form.ed_yt[2]->text(), QStringLiteral("萃取溶剂"));
    QCOMPARE(form.ed_yt_dm[2]->text(), QStringLiteral("022"));
    QVERIFY(form.Modified());

    // The catalogue search gives its CAS number.
    whenShown<Tsel_hxwz_Form>([](Tsel_hxwz_Form *d) {
        // The search box is looked up by its object name, and finishing with ChosenResult hands
        // back the CAS number of the search result.
        d->findChild<QLineEdit *>(QStringLiteral("Ed_key"))->setText(QStringLiteral("7664-93-9"));
        d->RunSearch();
        d->done(Tsel_hxwz_Form::ChosenResult);
    });
    form.btn_cas->click();
    QCOMPARE(form.ed_WH_CAS->text(), QStringLiteral("7664-93-9"));
    // Clearing the sheet leaves the pickers' own boxes alone.
    form.NewSheet();
    QCOMPARE(form.casSearch()->findChild<QLineEdit *>(QStringLiteral("Ed_key"))->text(), QStringLiteral("7664-93-9"));
}

void TestTable9::printing()
{
    Form form;
    form.LoadRecord(m_iid);
    // Without a sheet nothing is printed, nothing asked.
    form.setModified(true);
    form.PrintRecord();
    QVERIFY(m_messages->boxes.isEmpty());
    bool shown = false;

    form.NewSheet();
    fillComplete(form);
    QVERIFY(form.SaveRecord(false));
    // The rendered page must carry the stored values, including the storage amount padded to 1.500
    // and the third output figure 4002.
    const QString html = Rendered(form, QStringLiteral("dj31"));
    for (const char *part : {"硫酸", "工业硫酸", "7664-93-9", "膏状", "萃取溶剂", "罐区", "围堰", "1.500", "4002"})
        QVERIFY2(html.contains(QString::fromUtf8(part)), part);
    // Ticked choices print as a checked box, and unticked ones as an empty box.
    QVERIFY(html.contains(QStringLiteral("☑ 产品")));
    QVERIFY(html.contains(QStringLiteral("☐ 中间产品")));

    // Unsaved changes: OK prints nothing, Cancel prints the stored sheet.
    form.ed_whpmc->setText(QStringLiteral("改"));
    m_messages->clear();
    // Answering the unsaved-data box with OK prints nothing; no dialog answer is queued, because
    // none should open.
    m_messages->answers = {QMessageBox::Ok};
    shown = false;
    form.PrintRecord();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("数据没有保存，请先保存数据！")});
    QCOMPARE(m_messages->boxes.last().buttons, QMessageBox::Ok | QMessageBox::Cancel);
    m_messages->answers = {QMessageBox::Cancel};
    // Answering with Cancel goes on to print the stored sheet, so a print dialog must open;
    // rejecting it ends the case.
    whenShown<QDialog>([&shown](QDialog *d) {
        shown = true;
        d->reject();
    });
    form.PrintRecord();
    QVERIFY(shown);
}

QTEST_MAIN(TestTable9)
#include "tst_table_9.moc"
