// Table seven: pollution prevention and its seven lists of row strips.
#include "RegTestSupport.h"
#include "Pickers.h"
#include "table_11_Frm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

using namespace TestSupport;
using namespace RegTest;

// Tests of Ttable_11_Form, each loading the registration m_iid from the base; each TStripList
// holds row strips that are written to its own tb_dj_07_* table.
class TestTable11 : public RegistrationFormTest
{
    Q_OBJECT
private slots:
    void newPageHasBlankStripsAndSavesItsFlags();
    void saveAndLoadRoundTrip();
    void totalsFollowTheOutlets();
    void treatmentChoices();
    void labelsCountOnAndStay();
    void draftReloadsFinalSaveDoesNot();
    void finalSaveRefusesTextInANumberBox_data();
    void finalSaveRefusesTextInANumberBox();
    void failedInsertKeepsEveryOldRow();
    void stripBoxes();
    void pollutantMedia();
    void pickersFillTheirPairs();
    void attachmentsBeforeTheFirstSave();

private:
    // Casts the i-th strip of a list to its concrete strip form; i must lie within the list's
    // count.
    template <class Strip> static Strip *strip(TStripList *list, int i = 0) { return list->stripsAs<Strip>().at(i); }
    static QStringList labels(TStripList *list);
    // Every box of the page and one strip in each list.
    static void fillAll(Ttable_11_Form &f);
};

// Collects each strip's number label in list order, such as SP-1, SP-2.
QStringList TestTable11::labels(TStripList *list)
{
    QStringList out;
    for (TRowStrip *s : list->strips())
        out << s->numberLabel()->text();
    return out;
}

void TestTable11::fillAll(Ttable_11_Form &f)
{
    f.ed_fscs->setText(QStringLiteral("1200.5"));
    f.ck_fsss_1->setChecked(true);
    f.ck_fsss_2->setChecked(true);
    f.ck_fsss_3->setChecked(true);
    f.ed_fs_wtdw->setText(QStringLiteral("城东污水处理厂"));
    f.ed_gf_zc->setText(QStringLiteral("300"));
    f.ed_gf_tm->setText(QStringLiteral("0"));
    f.ed_gf_ss->setText(QStringLiteral("2"));
    f.ed_gf_nl->setText(QStringLiteral("12.500"));
    // A new page gives the self-treatment and pre-treatment lists no strip, so one is added; after
    // a reload the first existing strip is reused.
    for (TStripList *list : {f.m_zcl, f.m_ycl})
        if (list->count() == 0)
            list->addStrip();
    // Both facility lists get the same values, so the stored rows of tb_dj_07_fs_zcl and
    // tb_dj_07_fs_ycl match.
    for (TStripList *list : {f.m_zcl, f.m_ycl}) {
        auto *s = strip<TFSCL_11_EDIT_Form>(list);
        s->ed_o_dm->setText(QStringLiteral("W1"));
        s->ed_ssmc->setText(QStringLiteral("生化池"));
        s->ed_wrw->setText(QStringLiteral("COD、氨氮"));
        s->ed_ffdm->setText(QStringLiteral("101"));
        s->ed_ff_mc->setText(QStringLiteral("过滤"));
        s->en_nl->setText(QStringLiteral("500.000"));
        s->en_sjcll->setText(QStringLiteral("150000"));
        s->en_fsqx->setText(QStringLiteral("SP-1"));
    }
    auto *outlet = strip<TFSPF_11_EDIT_Form>(f.m_fspk);
    outlet->ed_o_bm->setText(QStringLiteral("P01"));
    outlet->ed_fspf_dm->setText(QStringLiteral("A"));
    outlet->ed_fspf_mc->setText(QStringLiteral("直接进入海域"));
    outlet->ed_fs_pfl->setText(QStringLiteral("1000.250"));
    outlet->ed_snst_dm->setText(QStringLiteral("01010000"));
    outlet->ed_snst_mc->setText(QStringLiteral("长江干流"));
    auto *gas = strip<TFQCL_11_EDIT_Form>(f.m_fqcl);
    gas->ed_o_dm->setText(QStringLiteral("G1"));
    gas->ed_clss->setText(QStringLiteral("布袋除尘器"));
    gas->ed_wrw->setText(QStringLiteral("颗粒物"));
    gas->ed_cldm->setText(QStringLiteral("E"));
    gas->ed_clmc->setText(QStringLiteral("过滤式除尘法"));
    gas->ed_nl->setText(QStringLiteral("20000"));
    gas->ed_sjcl->setText(QStringLiteral("8000.000"));
    gas->ed_qx->setText(QStringLiteral("QP-1"));
    auto *stack = strip<TFQPF_11_EDIT_Form>(f.m_fqpk);
    stack->ed_code->setText(QStringLiteral("Q01"));
    stack->ed_pfl->setText(QStringLiteral("8000.000"));
    auto *waste = strip<TWFCZ_11_EDIT_Form>(f.m_gf);
    // Values pair with the boxes below by index; both lists hold thirteen entries, so
    // wasteValues.at(i) stays in range.
    const QStringList wasteValues = {"废矿物油", "HW08", "10.000", "2", "R1", "作为燃料", "3", "D10", "焚烧",
                                     "1.000", "4.000", "某某环保公司", "JS0001"};
    const QList<QLineEdit *> wasteBoxes = {waste->ed_fw_mc, waste->ed_fw_dm, waste->ed_csl, waste->ed_lyl,
                                           waste->ed_lyfs, waste->ed_lyfs_mc, waste->ed_czl, waste->ed_czfs,
                                           waste->ed_czfs_mc, waste->ed_zcl, waste->ed_zyl, waste->ed_jsdw, waste->ed_xkz};
    for (int i = 0; i < wasteBoxes.size(); ++i)
        wasteBoxes[i]->setText(wasteValues.at(i));
    auto *pollutant = strip<TZWRW_11_EDIT_Form>(f.m_tz);
    pollutant->ed_wrw->setText(QStringLiteral("苯"));
    pollutant->ck_sc->setChecked(true);
    pollutant->ed_sc_pf->setText(QStringLiteral("1.500"));
    pollutant->ed_sc_pk->setText(QStringLiteral("SP-1"));
    pollutant->ck_sy->setChecked(true);
    pollutant->ed_sy_pf->setText(QStringLiteral("0.250"));
    pollutant->ed_sy_pk->setText(QStringLiteral("QP-1"));
}

void TestTable11::newPageHasBlankStripsAndSavesItsFlags()
{
    // m_iid has no tb_dj_07 row yet, so this load gives a new page.
    Ttable_11_Form form;
    form.LoadRecord(m_iid);
    QVERIFY(!form.Modified());
    // With no treatment ticked, the two facility lists are empty and their add buttons and the
    // commissioned-unit box are disabled, while each of the other lists starts with one blank
    // strip.
    QCOMPARE(form.m_zcl->count(), 0);
    QCOMPARE(form.m_ycl->count(), 0);
    QVERIFY(!form.add_zc_Button->isEnabled() && !form.add_ycl_btn->isEnabled() && !form.ed_fs_wtdw->isEnabled());
    // Labels carry each list's own prefix: SP for water outlets, QZ for gas facilities, QP for
    // stacks, and bare numbers for waste and pollutants.
    QCOMPARE(labels(form.m_fspk), QStringList{"SP-1"});
    QCOMPARE(labels(form.m_fqcl), QStringList{"QZ-1"});
    QCOMPARE(labels(form.m_fqpk), QStringList{"QP-1"});
    QCOMPARE(labels(form.m_gf), QStringList{"1"});
    QCOMPARE(labels(form.m_tz), QStringList{"1"});

    // Sub-rows without a row of the table are not shown, and the next save deletes them.
    DMOD->Exec(QStringLiteral("insert into tb_dj_07_fqpk(iid, XH, pk_code, FQ_pfl) values (?, 1, '孤行', 5)"), {m_iid});
    // The orphan stack row has no tb_dj_07 row for this iid, so the load leaves the stack strip
    // blank.
    form.LoadRecord(m_iid);
    QVERIFY(strip<TFQPF_11_EDIT_Form>(form.m_fqpk)->ed_code->text().isEmpty());

    // Everything empty: the iid and three clear flags, no figure, no row of a list.
    QVERIFY(form.SaveRecord(false));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("保存信息成功！")});
    // The three flags are written as 0 and the empty figures as NULL.
    QCOMPARE(Stored(QStringLiteral("select concat_ws('|', fs_zxcl, fs_ycl, fs_wtcl, ifnull(fs_csl, 'null'), "
                                   "ifnull(fs_pfl, 'null'), ifnull(gf_nl, 'null')) from tb_dj_07 where iid = ?"),
                    {m_iid}),
             QStringLiteral("0|0|0|null|null|null"));
    // Blank strips write no rows, and the orphan stack row is gone after the save.
    for (TStripList *list : form.lists())
        QCOMPARE(RowCount(list->table(), m_iid), 0);
    // Table seven has no position in the status.
    QCOMPARE(Status(m_iid), QStringLiteral("1000000"));
}

void TestTable11::saveAndLoadRoundTrip()
{
    Ttable_11_Form form;
    form.LoadRecord(m_iid);
    fillAll(form);
    // A blank outlet between two filled ones keeps its place in the numbers.
    form.cxButton6->click();
    form.cxButton6->click();
    strip<TFSPF_11_EDIT_Form>(form.m_fspk, 2)->ed_o_bm->setText(QStringLiteral("P03"));
    // Characters that only GBK holds, a quoted word and a backslash must come back unchanged from
    // storage.
    const QString odd = GbkOnly() + QStringLiteral("厂 'A' \\");
    form.ed_fs_wtdw->setText(odd);
    QVERIFY(form.Modified());
    // The totals follow the single outlet amount and the single stack amount.
    QCOMPARE(form.ed_fs_pfl->text(), QStringLiteral("1000.250"));
    QCOMPARE(form.ed_fq_Pfl->text(), QStringLiteral("8000.000"));

    // The blank middle outlet writes no row, yet P03 keeps XH 3, and its empty amount is stored as
    // 0. Trailing zeros go on the server, so 1000.250 becomes 1000.25 and 12.500 becomes 12.5.
    verifyRoundTrip(
        form, QStringLiteral("1000000"),
        {{QStringLiteral("select concat_ws('|', fs_csl, fs_zxcl, fs_ycl, fs_wtcl, fs_wtdw, fs_pfl, fq_pfl, gf_zc, gf_tm, "
                         "gf_ss, gf_nl) from tb_dj_07 where iid = ?"),
          QStringLiteral("1200.5|1|1|1|%1|1000.25|8000|300|0|2|12.5").arg(odd)},
         {QStringLiteral("select group_concat(concat_ws('/', XH, SS_code, SS_name, ZY_wrw, CL_FF, CL_FF_Name, nl, cll, "
                         "fs_qx_name, ifnull(fs_qx, 'null'))) from tb_dj_07_fs_zcl where iid = ?"),
          QStringLiteral("1/W1/生化池/COD、氨氮/101/过滤/500/150000/SP-1/null")},
         {QStringLiteral("select group_concat(concat_ws('/', XH, SS_name, CL_FF_Name)) from tb_dj_07_fs_ycl where iid = ?"),
          QStringLiteral("1/生化池/过滤")},
         {QStringLiteral("select group_concat(concat_ws('/', XH, pk_code, fs_qx, fs_qx_mc, fs_psl, snst_mc, snst_dm) "
                         "order by XH) from tb_dj_07_fspk where iid = ?"),
          QStringLiteral("1/P01/A/直接进入海域/1000.25/长江干流/01010000,3/P03///0//")},
         {QStringLiteral("select group_concat(concat_ws('/', XH, SS_code, SS_name, ZY_wrw, CL_FF, CL_FF_MC, nl, cll, fq_qx)) "
                         "from tb_dj_07_fq_zcl where iid = ?"),
          QStringLiteral("1/G1/布袋除尘器/颗粒物/E/过滤式除尘法/20000/8000/QP-1")},
         {QStringLiteral("select group_concat(concat_ws('/', XH, pk_code, FQ_pfl)) from tb_dj_07_fqpk where iid = ?"),
          QStringLiteral("1/Q01/8000")},
         {QStringLiteral("select group_concat(concat_ws('/', XH, wf_name, wf_dm, csl, lyl, lyfs, lyfs_name, czl, czfs, "
                         "czfs_name, zcl, zyl, jsdw, js_xkz)) from tb_dj_07_gf_zcl where iid = ?"),
          QStringLiteral("1/废矿物油/HW08/10/2/R1/作为燃料/3/D10/焚烧/1/4/某某环保公司/JS0001")},
         {QStringLiteral("select group_concat(concat_ws('/', XH, tzwrw, fs_pfjz, fq_pfjz, fs_pfl, fs_pfk, fq_pfl, fq_pfk)) "
                         "from tb_dj_07_tz where iid = ?"),
          QStringLiteral("1/苯/1/1/1.5/SP-1/0.25/QP-1")}},
        [&](Ttable_11_Form &other) {
            QVERIFY(other.ck_fsss_1->isChecked() && other.ck_fsss_2->isChecked() && other.ck_fsss_3->isChecked());
            QVERIFY(other.add_zc_Button->isEnabled() && other.add_ycl_btn->isEnabled() && other.ed_fs_wtdw->isEnabled());
            QCOMPARE(other.ed_fs_wtdw->text(), odd);
            // Stored figures come back as the server gives them; the totals as stored.
            QCOMPARE(other.ed_fscs->text(), QStringLiteral("1200.5"));
            QCOMPARE(other.ed_fs_pfl->text(), QStringLiteral("1000.25"));
            QCOMPARE(other.ed_gf_nl->text(), QStringLiteral("12.5"));
            // Reloaded, the two stored outlets are labelled SP-1 and SP-2, with the P03 one now
            // second.
            QCOMPARE(labels(other.m_fspk), (QStringList{"SP-1", "SP-2"}));
            QCOMPARE(strip<TFSPF_11_EDIT_Form>(other.m_fspk, 1)->ed_o_bm->text(), QStringLiteral("P03"));
            QCOMPARE(labels(other.m_zcl), QStringList{"SZ-1"});
            QCOMPARE(labels(other.m_ycl), QStringList{"SZ-1"});
            auto *s = strip<TFSCL_11_EDIT_Form>(other.m_zcl);
            QCOMPARE(s->ed_ffdm->text(), QStringLiteral("101"));
            QCOMPARE(s->ed_ff_mc->text(), QStringLiteral("过滤"));
            // The method code box is hidden, so only its name shows.
            QVERIFY(s->ed_ffdm->isHidden());
            auto *outlet = strip<TFSPF_11_EDIT_Form>(other.m_fspk);
            QCOMPARE(outlet->ed_snst_dm->text(), QStringLiteral("01010000"));
            QCOMPARE(outlet->ed_snst_mc->text(), QStringLiteral("长江干流"));
            auto *pollutant = strip<TZWRW_11_EDIT_Form>(other.m_tz);
            QVERIFY(pollutant->ck_sc->isChecked() && pollutant->ck_sy->isChecked());
            // A ticked medium has its amount box enabled.
            QVERIFY(pollutant->ed_sy_pf->isEnabled());
            QCOMPARE(pollutant->ed_sy_pk->text(), QStringLiteral("QP-1"));
            QCOMPARE(strip<TWFCZ_11_EDIT_Form>(other.m_gf)->ed_czfs_mc->text(), QStringLiteral("焚烧"));

            // The dj41 template shows the odd name HTML-escaped and leaves no unfilled {{
            // placeholder.
            const QString html = Rendered(other, QStringLiteral("dj41"));
            for (const QString &seen : {odd.toHtmlEscaped(), QStringLiteral("SP-2"), QStringLiteral("布袋除尘器"),
                                        QStringLiteral("废矿物油"), QStringLiteral("QP-1"), QStringLiteral("12.5")})
                QVERIFY2(html.contains(seen), qPrintable(seen));
            QVERIFY(!html.contains(QStringLiteral("{{")));
        });
}

void TestTable11::totalsFollowTheOutlets()
{
    // The stored totals 99 and 7 differ from the one outlet amount of 1, which shows whether the
    // load or the strips set the totals.
    DMOD->Exec(QStringLiteral("insert into tb_dj_07(iid, fs_zxcl, fs_ycl, fs_wtcl, fs_pfl, fq_pfl) values (?, '0', '0', '0', 99, 7)"),
               {m_iid});
    DMOD->Exec(QStringLiteral("insert into tb_dj_07_fspk(iid, XH, fs_psl) values (?, 1, 1)"), {m_iid});
    Ttable_11_Form form;
    form.LoadRecord(m_iid);
    // Loading shows the stored totals until the first change.
    QCOMPARE(form.ed_fs_pfl->text(), QStringLiteral("99"));
    QCOMPARE(form.ed_fq_Pfl->text(), QStringLiteral("7"));
    strip<TFSPF_11_EDIT_Form>(form.m_fspk)->ed_fs_pfl->setText(QStringLiteral("1.5"));
    // Any strip change recomputes both totals with three decimals; the stack list has only a blank
    // strip, so its total drops from 7 to 0.000.
    QCOMPARE(form.ed_fs_pfl->text(), QStringLiteral("1.500"));
    QCOMPARE(form.ed_fq_Pfl->text(), QStringLiteral("0.000"));
    form.cxButton6->click();
    strip<TFSPF_11_EDIT_Form>(form.m_fspk, 1)->ed_fs_pfl->setText(QStringLiteral("2.25"));
    // 1.5 plus 2.25 gives 3.750.
    QCOMPARE(form.ed_fs_pfl->text(), QStringLiteral("3.750"));
    // A box that holds no number counts 0.
    form.cxButton6->click();
    strip<TFSPF_11_EDIT_Form>(form.m_fspk, 2)->ed_fs_pfl->setText(QStringLiteral("1..2"));
    // 1..2 is not a number, so its row adds 0 and the total stays 3.750.
    QCOMPARE(strip<TFSPF_11_EDIT_Form>(form.m_fspk, 2)->RowAmount(), 0.0);
    QCOMPARE(form.ed_fs_pfl->text(), QStringLiteral("3.750"));
    // Modified is cleared so that the delete alone has to set it again.
    form.setModified(false);
    strip<TFSPF_11_EDIT_Form>(form.m_fspk)->del_btn->click();
    // Deleting the 1.5 outlet leaves 2.25, shown as 2.250.
    QCOMPARE(form.ed_fs_pfl->text(), QStringLiteral("2.250"));
    QVERIFY(form.Modified());
    strip<TFQPF_11_EDIT_Form>(form.m_fqpk)->ed_pfl->setText(QStringLiteral("0.5"));
    QCOMPARE(form.ed_fq_Pfl->text(), QStringLiteral("0.500"));
}

void TestTable11::treatmentChoices()
{
    Ttable_11_Form form;
    form.LoadRecord(m_iid);
    form.ck_fsss_1->setChecked(true);
    QVERIFY(form.Modified()); // every edit counts, the treatment choices too
    QVERIFY(form.add_zc_Button->isEnabled());
    form.add_zc_Button->click();
    strip<TFSCL_11_EDIT_Form>(form.m_zcl)->ed_ssmc->setText(QStringLiteral("格栅"));
    // Typing into a strip shows no message.
    QVERIFY(m_messages->boxes.isEmpty());
    form.ck_fsss_1->setChecked(false);
    // Unticking self-treatment shows an information box and disables adding, but the filled strip
    // stays.
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("自处理设施情况 内容需要清除！")});
    QCOMPARE(m_messages->boxes.last().icon, QMessageBox::Information);
    QVERIFY(!form.add_zc_Button->isEnabled());
    QCOMPARE(form.m_zcl->count(), 1);
    // The pre-treatment list has no strip, yet unticking it shows its message too.
    form.ck_fsss_2->setChecked(true);
    form.ck_fsss_2->setChecked(false);
    QCOMPARE(m_messages->last(), QStringLiteral("预处理设施情况 内容需要清除！"));

    // Commissioned treatment: the unit is emptied on clearing and only written while ticked.
    form.ck_fsss_3->setChecked(true);
    form.ed_fs_wtdw->setText(QStringLiteral("甲单位"));
    form.ck_fsss_3->setChecked(false);
    QVERIFY(form.ed_fs_wtdw->text().isEmpty() && !form.ed_fs_wtdw->isEnabled());
    // Text put into the disabled box while unticked is not written, so fs_wtdw stays NULL.
    form.ed_fs_wtdw->setText(QStringLiteral("乙单位"));

    // The facility rows stay and are written beside a clear flag.
    m_messages->clear();
    QVERIFY(form.SaveRecord(false));
    // fs_zxcl is written as 0 beside the facility row, which is still stored in tb_dj_07_fs_zcl.
    QCOMPARE(Stored(QStringLiteral("select concat_ws('|', fs_zxcl, ifnull(fs_wtdw, 'null')) from tb_dj_07 where iid = ?"), {m_iid}),
             QStringLiteral("0|null"));
    QCOMPARE(Stored(QStringLiteral("select SS_name from tb_dj_07_fs_zcl where iid = ?"), {m_iid}), QStringLiteral("格栅"));

    // Loading clears and sets the boxes without a word; a list of an unticked choice
    // keeps its stored rows but gets no blank strip.
    form.ck_fsss_1->setChecked(true);
    form.ck_fsss_2->setChecked(true);
    // Both boxes were ticked just before, so the load has something to reset to the stored flags.
    m_messages->clear();
    form.LoadRecord(m_iid);
    QVERIFY(m_messages->boxes.isEmpty());
    QVERIFY(!form.ck_fsss_1->isChecked() && !form.add_zc_Button->isEnabled());
    QCOMPARE(form.m_zcl->count(), 1);
    QCOMPARE(form.m_ycl->count(), 0);
    QVERIFY(!form.Modified());
}

void TestTable11::labelsCountOnAndStay()
{
    Ttable_11_Form form;
    form.LoadRecord(m_iid);
    form.ck_fsss_1->setChecked(true);
    form.add_zc_Button->click();
    form.add_zc_Button->click();
    QCOMPARE(labels(form.m_zcl), (QStringList{"SZ-1", "SZ-2"}));
    strip<TFSCL_11_EDIT_Form>(form.m_zcl)->del_btn->click();
    form.add_zc_Button->click();
    // After SZ-1 is deleted the list holds one strip, and the next one is numbered from the new
    // count, 2, so two SZ-2 labels appear; the remaining label is not renumbered.
    QCOMPARE(labels(form.m_zcl), (QStringList{"SZ-2", "SZ-2"}));
    // The pre-treatment list counts on its own.
    form.ck_fsss_2->setChecked(true);
    form.add_ycl_btn->click();
    QCOMPARE(labels(form.m_ycl), QStringList{"SZ-1"});
    // A removed last strip leaves the list empty.
    strip<TFQPF_11_EDIT_Form>(form.m_fqpk)->del_btn->click();
    QCOMPARE(form.m_fqpk->count(), 0);
}

void TestTable11::draftReloadsFinalSaveDoesNot()
{
    Ttable_11_Form form;
    form.LoadRecord(m_iid);
    // cxButton8 adds stack strips, two blank ones after the first.
    form.cxButton8->click();
    form.cxButton8->click();
    strip<TFQPF_11_EDIT_Form>(form.m_fqpk)->ed_pfl->setText(QStringLiteral("2"));
    // A draft is not checked: text in a number box goes to the server as it is.
    form.ed_gf_nl->setText(QStringLiteral("1.2.3"));
    QCOMPARE(form.m_fqpk->count(), 3);
    // The draft leaves the status at 1000000; blank strips write nothing, so the reload keeps only
    // the filled stack strip.
    verifyDraft(form, QStringLiteral("1000000"));
    // Reloaded: the blank strips are gone, the total is the stored one.
    QCOMPARE(form.m_fqpk->count(), 1);
    // The total is the stored 2 as the server returns it, not a recomputed 2.000.
    QCOMPARE(form.ed_fq_Pfl->text(), QStringLiteral("2"));
    // 1.2.3 does not come back as typed after the reload.
    QVERIFY(!form.ed_gf_nl->text().contains(QStringLiteral("1.2.3")));

    // A final save does not reload, so the strip added just before stays and the count is two.
    form.cxButton8->click();
    m_messages->clear();
    QVERIFY(form.SaveRecord(false));
    QCOMPARE(m_messages->boxes.last().icon, QMessageBox::Information);
    QCOMPARE(form.m_fqpk->count(), 2);
}

void TestTable11::finalSaveRefusesTextInANumberBox_data()
{
    QTest::addColumn<std::function<QLineEdit *(Ttable_11_Form &)>>("box");
    QTest::addColumn<QString>("message");
    using Box = std::function<QLineEdit *(Ttable_11_Form &)>;
    // Each row returns the box to break and may first make it reachable, by ticking pre-treatment
    // and adding a strip or by ticking the gas medium to enable its amount. Messages for strip
    // boxes start with the list title and the strip label.
    QTest::newRow("waste water produced")
        << Box([](Ttable_11_Form &f) { return f.ed_fscs; }) << QStringLiteral("“废水产生量（吨/年）”不是有效的数字！");
    QTest::newRow("disposal capacity")
        << Box([](Ttable_11_Form &f) { return f.ed_gf_nl; })
        << QStringLiteral("“处置设施设计处理能力（吨/天）”不是有效的数字！");
    QTest::newRow("outlet amount")
        << Box([](Ttable_11_Form &f) { return strip<TFSPF_11_EDIT_Form>(f.m_fspk)->ed_fs_pfl; })
        << QStringLiteral("废水排放口情况 SP-1：“废水排放量（吨/年）”不是有效的数字！");
    QTest::newRow("facility capacity")
        << Box([](Ttable_11_Form &f) {
               f.ck_fsss_2->setChecked(true);
               f.add_ycl_btn->click();
               return strip<TFSCL_11_EDIT_Form>(f.m_ycl)->en_nl;
           })
        << QStringLiteral("预处理设施情况 SZ-1：“设计处理能力（吨/日）”不是有效的数字！");
    QTest::newRow("waste used")
        << Box([](Ttable_11_Form &f) { return strip<TWFCZ_11_EDIT_Form>(f.m_gf)->ed_lyl; })
        << QStringLiteral("危险废物处理处置情况 1：“利用量（吨/年）”不是有效的数字！");
    QTest::newRow("pollutant in gas")
        << Box([](Ttable_11_Form &f) {
               strip<TZWRW_11_EDIT_Form>(f.m_tz)->ck_sy->setChecked(true);
               return strip<TZWRW_11_EDIT_Form>(f.m_tz)->ed_sy_pf;
           })
        << QStringLiteral("特征化学污染物排放情况 1：“排放量（千克/年）”不是有效的数字！");
}

void TestTable11::finalSaveRefusesTextInANumberBox()
{
    QFETCH(std::function<QLineEdit *(Ttable_11_Form &)>, box);
    QFETCH(QString, message);
    Ttable_11_Form form;
    form.LoadRecord(m_iid);
    QLineEdit *b = box(form);
    // 1.2. holds two points, so it is no valid number.
    b->setText(QStringLiteral("1.2."));
    // The save is refused before anything is written: no tb_dj_07 row exists afterwards, and the
    // box carries errorLook.
    QVERIFY(!form.SaveRecord(false));
    QCOMPARE(m_messages->texts(), QStringList{message});
    QCOMPARE(m_messages->boxes.last().caption, QStringLiteral("提示"));
    QVERIFY(b->property("errorLook").toBool());
    QCOMPARE(RowCount(QStringLiteral("tb_dj_07"), m_iid), 0);
    // Mended (or emptied) the look goes and the save passes.
    b->setText(QStringLiteral("12"));
    QVERIFY(!b->property("errorLook").toBool());
    // An empty number box passes the check.
    b->clear();
    QVERIFY(form.SaveRecord(false));
}

void TestTable11::failedInsertKeepsEveryOldRow()
{
    Ttable_11_Form form;
    form.LoadRecord(m_iid);
    fillAll(form);
    // The first save stores one row in every list.
    QVERIFY(form.SaveRecord(false));
    m_messages->clear();

    // RefusedInsert makes inserts into tb_dj_07_tz fail where tzwrw is 拒收, which the pollutant
    // strip below is then given.
    RefusedInsert refuse(QStringLiteral("tb_dj_07_tz"), QStringLiteral("tzwrw"), QStringLiteral("拒收"));
    form.ed_fscs->setText(QStringLiteral("1"));
    strip<TFSCL_11_EDIT_Form>(form.m_zcl)->ed_ssmc->setText(QStringLiteral("新池"));
    strip<TZWRW_11_EDIT_Form>(form.m_tz)->ed_wrw->setText(QStringLiteral("拒收"));
    // The whole save is undone. The header keeps 1200.5, the facility keeps its old name, the
    // pollutant keeps 苯, every list still holds one row, and the form stays modified.
    QVERIFY(!form.SaveRecord(false));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("保存信息失败！")});
    QVERIFY(form.Modified());
    QCOMPARE(Stored(QStringLiteral("select fs_csl from tb_dj_07 where iid = ?"), {m_iid}), QStringLiteral("1200.5"));
    QCOMPARE(Stored(QStringLiteral("select SS_name from tb_dj_07_fs_zcl where iid = ?"), {m_iid}), QStringLiteral("生化池"));
    QCOMPARE(Stored(QStringLiteral("select tzwrw from tb_dj_07_tz where iid = ?"), {m_iid}), QStringLiteral("苯"));
    for (TStripList *list : form.lists())
        QCOMPARE(RowCount(list->table(), m_iid), 1);
}

void TestTable11::stripBoxes()
{
    Ttable_11_Form form;
    form.LoadRecord(m_iid);
    form.show();
    // Focus and key events need the window to be active.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *outlet = strip<TFSPF_11_EDIT_Form>(form.m_fspk);

    // A whole number is shown with three decimals on leaving; two points are refused
    // with the error box and the focus comes back.
    outlet->ed_fs_pfl->setFocus();
    // The x is not accepted while typing.
    QTest::keyClicks(outlet->ed_fs_pfl, QStringLiteral("12x"));
    QCOMPARE(outlet->ed_fs_pfl->text(), QStringLiteral("12"));
    // Leaving the box shows a whole number with three decimals.
    QTest::keyClick(outlet->ed_fs_pfl, Qt::Key_Tab);
    QCOMPARE(outlet->ed_fs_pfl->text(), QStringLiteral("12.000"));
    QVERIFY(m_messages->boxes.isEmpty());
    outlet->ed_fs_pfl->setFocus();
    // setText goes past the typing filter, so the two points reach the check on leaving.
    outlet->ed_fs_pfl->setText(QStringLiteral("1.2.3"));
    QTest::keyClick(outlet->ed_fs_pfl, Qt::Key_Tab);
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("输入的数据格式不正确！")});
    QCOMPARE(m_messages->boxes.last().caption, QStringLiteral("错误"));
    QCOMPARE(outlet->ed_fs_pfl->text(), QStringLiteral("1.2.3"));
    // QTRY waits until the focus is back on the refused box.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(outlet->ed_fs_pfl));
    // Cleared so that the save at the end is not refused.
    outlet->ed_fs_pfl->clear();

    // A whole-number box takes no point.
    auto *gas = strip<TFQCL_11_EDIT_Form>(form.m_fqcl);
    gas->ed_nl->setFocus();
    QTest::keyClicks(gas->ed_nl, QStringLiteral("1.5"));
    // The point is dropped, which leaves 15.
    QCOMPARE(gas->ed_nl->text(), QStringLiteral("15"));

    // A picked name takes no typing; Backspace empties the name and its code.
    form.ck_fsss_1->setChecked(true);
    form.add_zc_Button->click();
    auto *facility = strip<TFSCL_11_EDIT_Form>(form.m_zcl);
    facility->ed_ffdm->setText(QStringLiteral("101"));
    facility->ed_ff_mc->setText(QStringLiteral("过滤"));
    facility->ed_ff_mc->setFocus();
    QTest::keyClicks(facility->ed_ff_mc, QStringLiteral("ab"));
    // Typed letters do not change a picked name.
    QCOMPARE(facility->ed_ff_mc->text(), QStringLiteral("过滤"));
    form.setModified(false);
    QTest::keyClick(facility->ed_ff_mc, Qt::Key_Backspace);
    QVERIFY(facility->ed_ff_mc->text().isEmpty() && facility->ed_ffdm->text().isEmpty());
    QVERIFY(form.Modified());
    // The receiving water's code box is the visible one of its pair.
    outlet->ed_snst_dm->setText(QStringLiteral("01000000"));
    outlet->ed_snst_mc->setText(QStringLiteral("长江流域"));
    outlet->ed_snst_dm->setFocus();
    QTest::keyClick(outlet->ed_snst_dm, Qt::Key_Backspace);
    QVERIFY(outlet->ed_snst_dm->text().isEmpty() && outlet->ed_snst_mc->text().isEmpty());

    // A hazardous waste with only a disposal method is written, its amounts empty (0).
    auto *waste = strip<TWFCZ_11_EDIT_Form>(form.m_gf);
    waste->ed_czfs->setText(QStringLiteral("D10"));
    waste->ed_czfs_mc->setText(QStringLiteral("焚烧"));
    // Backspace emptied the facility strip's code and name and it holds nothing else, so no fs_zcl
    // row is written.
    QVERIFY(form.SaveRecord(false));
    QCOMPARE(Stored(QStringLiteral("select concat_ws('/', XH, czfs, czfs_name, csl, lyl, wf_name) from tb_dj_07_gf_zcl where iid = ?"),
                    {m_iid}),
             QStringLiteral("1/D10/焚烧/0/0/"));
    QCOMPARE(RowCount(QStringLiteral("tb_dj_07_fs_zcl"), m_iid), 0);
}

void TestTable11::pollutantMedia()
{
    DMOD->Exec(QStringLiteral("insert into tb_dj_07(iid, fs_zxcl, fs_ycl, fs_wtcl) values (?, '0', '0', '0')"), {m_iid});
    // fs_pfjz 0 and fq_pfjz 1 mean only the gas medium is stored as ticked, though water figures 9
    // and SP-9 are stored too.
    DMOD->Exec(QStringLiteral("insert into tb_dj_07_tz(iid, XH, tzwrw, fs_pfjz, fq_pfjz, fs_pfl, fs_pfk, fq_pfl, fq_pfk) "
                              "values (?, 1, '甲苯', '0', '1', 9, 'SP-9', 2.5, 'QP-1')"),
               {m_iid});
    Ttable_11_Form form;
    form.LoadRecord(m_iid);
    auto *p = strip<TZWRW_11_EDIT_Form>(form.m_tz);
    // A medium not ticked shows nothing of what is stored for it.
    QVERIFY(!p->ck_sc->isChecked() && !p->ed_sc_pf->isEnabled() && p->ed_sc_pf->text().isEmpty()
            && p->ed_sc_pk->text().isEmpty());
    QVERIFY(p->ck_sy->isChecked() && p->ed_sy_pf->isEnabled());
    QCOMPARE(p->ed_sy_pf->text(), QStringLiteral("2.5"));
    // Clearing a medium empties its line.
    p->ck_sy->setChecked(false);
    QVERIFY(p->ed_sy_pf->text().isEmpty() && p->ed_sy_pk->text().isEmpty() && !p->ed_sy_pk->isEnabled());
    QVERIFY(form.Modified());
    // A pollutant with only a medium ticked is no row.
    auto *q = static_cast<TZWRW_11_EDIT_Form *>(form.m_tz->addStrip());
    q->ck_sc->setChecked(true);
    QVERIFY(!q->RowHasData());
    // The first pollutant is written with both flags 0, its amounts 0 and its outlets empty; the
    // second strip writes nothing.
    QVERIFY(form.SaveRecord(false));
    QCOMPARE(Stored(QStringLiteral("select group_concat(concat_ws('/', XH, tzwrw, fs_pfjz, fq_pfjz, fs_pfl, fs_pfk, fq_pfl, fq_pfk)) "
                                   "from tb_dj_07_tz where iid = ?"),
                    {m_iid}),
             QStringLiteral("1/甲苯/0/0/0//0/"));
}

void TestTable11::pickersFillTheirPairs()
{
    Ttable_11_Form form;
    form.LoadRecord(m_iid);
    auto *outlet = strip<TFSPF_11_EDIT_Form>(form.m_fspk);
    outlet->ed_snst_dm->setText(QStringLiteral("01020000"));
    // The receiving-water tree opens on the stored code; another choice fills both boxes.
    QTimer::singleShot(0, &form, [&form] {
        Tsel_snst_Form *picker = form.pickers().receivingWatersIfMade();
        QVERIFY(picker && picker->isVisible());
        QCOMPARE(picker->GetSelCode(), QStringLiteral("01020000"));
        QVERIFY(picker->LocateCode(QStringLiteral("01010000")));
        picker->done(TTreePicker::AcceptResult);
    });
    outlet->cxButton1->click();
    QCOMPARE(outlet->ed_snst_dm->text(), QStringLiteral("01010000"));
    QCOMPARE(outlet->ed_snst_mc->text(), QStringLiteral("长江干流"));
    QCOMPARE(form.ed_fs_pfl->text(), QStringLiteral("0.000")); // a row change

    // Cancelling the treatment-method tree changes nothing; the picker is kept.
    form.ck_fsss_1->setChecked(true);
    form.add_zc_Button->click();
    auto *facility = strip<TFSCL_11_EDIT_Form>(form.m_zcl);
    // Rejecting leaves the name box empty.
    QTimer::singleShot(0, &form, [&form] { form.pickers().waterMethodsIfMade()->reject(); });
    facility->ff_btn->click();
    QVERIFY(facility->ed_ff_mc->text().isEmpty());
    // Kept so the test can show that the second click reuses the same picker object.
    Tsel_fs_clff_Form *kept = form.pickers().waterMethodsIfMade();
    QTimer::singleShot(0, &form, [&form] {
        QVERIFY(form.pickers().waterMethods()->LocateCode(QStringLiteral("102")));
        form.pickers().waterMethods()->done(TTreePicker::AcceptResult);
    });
    facility->ff_btn->click();
    QCOMPARE(form.pickers().waterMethodsIfMade(), kept);
    // Code 102 fills the code box, and its name fills the name box.
    QCOMPARE(facility->ed_ffdm->text(), QStringLiteral("102"));
    QCOMPARE(facility->ed_ff_mc->text(), QStringLiteral("离心分离"));

    // The fixed disposal list: code from the first column, name from the second.
    auto *waste = strip<TWFCZ_11_EDIT_Form>(form.m_gf);
    QTimer::singleShot(0, &form, [&form] {
        Tsel_GF_CZ_Form *picker = form.pickers().disposals();
        // Row 1 of the fixed list: column 0 gives the code and column 1 the name.
        picker->grid()->setCurrentCell(1, 0);
        picker->AcceptCurrent();
    });
    waste->czfs_btn->click();
    QCOMPARE(waste->ed_czfs->text(), form.pickers().disposals()->grid()->item(1, 0)->text());
    QCOMPARE(waste->ed_czfs_mc->text(), form.pickers().disposals()->grid()->item(1, 1)->text());
}

void TestTable11::attachmentsBeforeTheFirstSave()
{
    // Two attachments of kinds 10 and 09; the cxButton2 dialog lists only the kind 10 file under
    // its title.
    Attach(m_iid, QStringLiteral("10"), QStringLiteral("处置合同.pdf"));
    Attach(m_iid, QStringLiteral("09"), QStringLiteral("别的.pdf"));
    Ttable_11_Form form;
    form.LoadRecord(m_iid);
    QCOMPARE(AttachmentDialogOf(form.cxButton2),
             (QStringList{QStringLiteral("附处置合同、接受单位资质证明及上一年度危险废物转移联单"), QStringLiteral("处置合同.pdf")}));
    // Opening the attachment dialog neither marks the form modified nor writes a tb_dj_07 row.
    QVERIFY(!form.Modified());
    QCOMPARE(RowCount(QStringLiteral("tb_dj_07"), m_iid), 0);
}

QTEST_MAIN(TestTable11)
#include "tst_table_11.moc"
