// The registration application form.
#include "RegTestSupport.h"
#include "table_1_Frm.h"

#include <QCheckBox>
#include <QComboBox>
#include "DateBox.h"
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>

using namespace TestSupport;
using namespace RegTest;

// Tests of Ttable_1_Form on the RegistrationFormTest base, whose m_messages records each message
// box the form shows; every test builds its own form.
class TestTable1 : public RegistrationFormTest
{
    Q_OBJECT
private slots:
    void newRecordStartsInTheWorkRegion();
    void checksInOrder_data();
    void checksInOrder();
    void finalSaveStoresTheHeaderAndOpensThePages();
    void applicationNumberIsFilledBeforeTheChecks();
    void organisationCodeCells_data();
    void organisationCodeCells();
    void duplicateCodeOnlyWithinTheSameYear();
    void draftSave();
    void loadSetsTheWorkYearAndStatus();
    void printData();

private:
    // The application form starts the registration: none is stored before.
    void setUp() override;
    // What the checks ask for (on a new record, the work region and this year).
    static void fill(Ttable_1_Form &form);
    // A new record that passes every check.
    static void fillValid(Ttable_1_Form &form);
};

// Resets the shared DMOD state the form reads, so that a region, registration id or status left
// behind cannot reach the next form.
void TestTable1::setUp()
{
    // NewRecord presets the three region boxes from this code: 320102 gives province 320000, city
    // 320100 and county 320102, as newRecordStartsInTheWorkRegion checks.
    DMOD->WorkRegionCode = QStringLiteral("320102");
    DMOD->CurrentRegistrationId.clear();
    // Seven zero characters; after a final save the tests expect 1000000, and after a draft
    // 2000000.
    DMOD->CurrentRegStatus = QStringLiteral("0000000");
}

void TestTable1::fill(Ttable_1_Form &form)
{
    form.SelectRegion(QStringLiteral("320102"));
    form.ed_year->setText(QString::number(QDate::currentDate().year()));
    form.ED_qymc->setText(QStringLiteral("南京镕铧化工有限公司"));
    // Nine characters fill the code without cells 10 and 11, which organisationCodeCells shows
    // read back as the same nine characters.
    form.SetOrgCode(QStringLiteral("12345678X"));
    form.ED_fddbr->setText(QStringLiteral("王大明"));
    form.ED_lxr->setText(QStringLiteral("李小红 13912345678"));
    form.ck_sc->setChecked(true);
    form.ck_zd->setChecked(true);
    form.ED_Email->clear();
    form.ED_tbr->setText(QStringLiteral("赵"));
    form.ED_dh->setText(QStringLiteral("025-84561234"));
    form.ED_mobil->setText(QStringLiteral("13912345678"));
}

// NewRecord comes first because it makes the iid and presets region, year and date, which fill
// then sets again or keeps.
void TestTable1::fillValid(Ttable_1_Form &form)
{
    form.NewRecord();
    fill(form);
}

void TestTable1::newRecordStartsInTheWorkRegion()
{
    Ttable_1_Form form;
    form.NewRecord();
    QCOMPARE(form.ED_sheng->currentText(), QStringLiteral("320000=江苏省"));
    QCOMPARE(form.ED_shi->currentText(), QStringLiteral("320100=南京市"));
    QCOMPARE(form.ED_xian->currentText(), QStringLiteral("320102=玄武区"));
    QCOMPARE(form.ed_year->text(), QString::number(QDate::currentDate().year()));
    QVERIFY(form.r_First->isChecked());
    QCOMPARE(form.TB_date->date(), QDate::currentDate());
    // A new record has an iid before any save, and setting the defaults does not count as a
    // change.
    QVERIFY(!form.iid().isEmpty());
    QVERIFY(!form.Modified());
}

// Each row breaks one field of a form that fill made valid and gives the expected message and the
// name of the widget the check marks. Whitespace-only text, such as three spaces for the legal
// representative or one for the filler, counts as empty, and 1899 is refused as a year.
void TestTable1::checksInOrder_data()
{
    using Form = Ttable_1_Form;
    addChecks<Form>({
        {"no province", [](Form &f) { f.ED_sheng->setCurrentIndex(-1); }, "省名称不能为空！", "ED_sheng"},
        {"no city", [](Form &f) { f.ED_shi->setCurrentIndex(-1); }, "市名称不能为空！", "ED_shi"},
        {"no county", [](Form &f) { f.ED_xian->setCurrentIndex(-1); }, "县名称不能为空！", "ED_xian"},
        {"no name", [](Form &f) { f.ED_qymc->clear(); }, "企业名称不能为空！", "ED_qymc"},
        {"no year", [](Form &f) { f.ed_year->clear(); }, "登记年度不能为空！", "ed_year"},
        {"code incomplete", [](Form &f) { f.ED_JGDM->cell(5)->clear(); }, "组织机构代码录入不完整！", "ED_JGDM_1"},
        {"no legal representative", [](Form &f) { f.ED_fddbr->setText(QStringLiteral("   ")); }, "法定代表人能为空！",
         "ED_fddbr"},
        {"no contact", [](Form &f) { f.ED_lxr->clear(); }, "联系人及电话不能为空！", "ED_lxr"},
        {"no activity", [](Form &f) { f.ck_sc->setChecked(false); }, "危险化学品活动至少选择一项！", "ck_sc"},
        {"no type", [](Form &f) { f.ck_zd->setChecked(false); }, "危险化学品类型至少选择一项！", "ck_zd"},
        {"year 1899", [](Form &f) { f.ed_year->setText(QStringLiteral("1899")); }, "登记年度输入不符合！", "ed_year"},
        {"bad mail", [](Form &f) { f.ED_Email->setText(QStringLiteral("li@qq.c")); }, "邮件输入不正确！", "ED_Email"},
        {"no filler", [](Form &f) { f.ED_tbr->setText(QStringLiteral(" ")); }, "填表人姓名不能为空", "ED_tbr"},
        {"no phone", [](Form &f) { f.ED_dh->clear(); }, "电话不能为空", "ED_dh"},
        {"no mobile", [](Form &f) { f.ED_mobil->clear(); }, "手机信息不能为空", "ED_mobil"},
    });
}

void TestTable1::checksInOrder()
{
    // verifyCheck gets a setup that shows the form and starts a new record, plus fill to make it
    // valid.
    verifyCheck<Ttable_1_Form>(
        [](Ttable_1_Form &f) {
            f.show();
            f.NewRecord();
        },
        fill);
}

void TestTable1::finalSaveStoresTheHeaderAndOpensThePages()
{
    Ttable_1_Form form;
    fillValid(form);
    // Leading and trailing spaces are trimmed on save, while the quote and backslash are stored as
    // typed, as the expected qymc shows.
    form.ED_qymc->setText(QStringLiteral(" 镕铧'化工\\厂 "));
    form.ck_sy->setChecked(true);
    // The change radio is stored as djlx 1, and ck_sy ticked beside ck_sc gives wxhxphd_sy 1.
    form.r_change->setChecked(true);
    form.ED_Email->setText(QStringLiteral("li@mail.abc.cn"));
    QSignalSpy saved(&form, &TEntryForm::saved);
    const QDate today = QDate::currentDate();
    // reg_code is the two-digit year, the work region, #### and Z for the ticked ck_zd; in 2024 it
    // reads 24-320102-####-Z. The status after the final save is 1000000, and tbDate is today in
    // yyyy-MM-dd form.
    verifyRoundTrip(form, QStringLiteral("1000000"),
                    {{QStringLiteral("select concat_ws('|', qymc, reg_code, reg_year, sheng, shi, xian, xzqh, zzjgdm, "
                                     "wxhxphd_sc, wxhxphd_sy, wxhxplx_zd, wxhxplx_qt, djlx, email, tbDate) "
                                     "from tb_dj_00 where iid = ?"),
                      QStringLiteral("镕铧'化工\\厂|%1-320102-####-Z|%2|江苏省|南京市|玄武区|320102|12345678X|1|1|1|0|1|"
                                     "li@mail.abc.cn|%3")
                          .arg(today.toString(QStringLiteral("yy")), QString::number(today.year()),
                               today.toString(QStringLiteral("yyyy-MM-dd")))}},
                    [](Ttable_1_Form &) {});
    // The round trip emits saved once, with false as its argument.
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.first().at(0).toBool(), false);
}

void TestTable1::applicationNumberIsFilledBeforeTheChecks()
{
    Ttable_1_Form form;
    fillValid(form);
    form.ck_zd->setChecked(false);
    form.ck_qt->setChecked(true);
    // With ck_qt in place of ck_zd the suffix becomes W, and with no county the region part is six
    // asterisks; ED_tabCode is filled even though the county check refuses the save.
    form.ED_xian->setCurrentIndex(-1);
    QVERIFY(!form.SaveRecord(false));
    QCOMPARE(m_messages->last(), QStringLiteral("县名称不能为空！"));
    QCOMPARE(form.ED_tabCode->text(),
             QStringLiteral("%1-******-####-W").arg(QDate::currentDate().toString(QStringLiteral("yy"))));
    form.ed_year->clear();
    // Without a year, the year part becomes XX.
    QCOMPARE(form.MakeApplicationNumber(), QStringLiteral("XX-******-####-W"));
}

void TestTable1::organisationCodeCells_data()
{
    // Cells 10 and 11 holding 00 or nothing both read back as the nine-character code, while a
    // pair such as 01 is kept, which gives eleven characters.
    QTest::addColumn<QString>("cells10and11");
    QTest::addColumn<QString>("code");
    QTest::newRow("both zero") << "00" << "12345678X";
    QTest::newRow("both empty") << "" << "12345678X";
    QTest::newRow("zero and one") << "01" << "12345678X01";
}

void TestTable1::organisationCodeCells()
{
    QFETCH(QString, cells10and11);
    QFETCH(QString, code);
    Ttable_1_Form form;
    form.SetOrgCode(QStringLiteral("12345678X") + cells10and11);
    QCOMPARE(form.GetOrgCode(), code);
}

void TestTable1::duplicateCodeOnlyWithinTheSameYear()
{
    // Another registration of this year with the same code makes the save fail and marks cell 9
    // with errorLook.
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_00(iid, reg_year, zzjgdm) values ('other', ?, '12345678X')"),
                       {QString::number(QDate::currentDate().year())}));
    Ttable_1_Form form;
    form.show();
    fillValid(form);
    QVERIFY(!form.SaveRecord(false));
    QCOMPARE(m_messages->last(), QStringLiteral("组织机构代码已经存在，请核对！"));
    QVERIFY(form.ED_JGDM->cell(9)->property("errorLook").toBool());
    // In 2019 the other row is in a different year, so the save passes. Saving again is not
    // refused by this record's own stored row.
    form.ed_year->setText(QStringLiteral("2019"));
    QVERIFY(form.SaveRecord(false));
    QVERIFY(form.SaveRecord(false)); // the registration itself is no duplicate
}

void TestTable1::draftSave()
{
    Ttable_1_Form form;
    form.show();
    form.NewRecord();
    form.ed_year->clear();
    // NewRecord leaves the name empty and the year is cleared here, so one warning names both and
    // no row is written.
    QVERIFY(!form.SaveRecord(true));
    QCOMPARE(m_messages->last(), QStringLiteral("保存草稿，企业名称不能为空与登记年度不能为空！"));
    QCOMPARE(m_messages->boxes.last().icon, QMessageBox::Warning);
    QCOMPARE(Stored(QStringLiteral("select count(*) from tb_dj_00")), QStringLiteral("0"));

    // The province is cleared and no organisation code is set, so the draft writes NULL to both
    // xzqh and zzjgdm, which reads back as -|-; a draft's status is 2000000.
    form.ED_sheng->setCurrentIndex(-1);
    form.ED_qymc->setText(QStringLiteral("草稿企业"));
    form.ed_year->setText(QStringLiteral("2020"));
    verifyDraft(form, QStringLiteral("2000000"));
    QCOMPARE(Stored(QStringLiteral("select concat(ifnull(xzqh, '-'), '|', ifnull(zzjgdm, '-')) from tb_dj_00 where iid = ?"),
                    {form.iid()}),
             QStringLiteral("-|-"));
}

void TestTable1::loadSetsTheWorkYearAndStatus()
{
    // Stored with year 2016, an empty reg_status, djlx 1 and only the use activity.
    QVERIFY(DMOD->Exec(QStringLiteral(
        "insert into tb_dj_00(iid, reg_year, qymc, xzqh, zzjgdm, djlx, wxhxphd_sy, reg_status, tbDate, email) "
        "values ('r1', '2016', '甲', '110101', '87654321001', '1', '1', '', '2016-05-04', 'a@bcd.com')")));
    DMOD->WorkYear = QStringLiteral("2020");
    Ttable_1_Form form;
    form.LoadRecord(QStringLiteral("r1"));
    // Loading moves the work year to the record's year and turns the empty stored status into
    // seven zeros.
    QCOMPARE(DMOD->WorkYear, QStringLiteral("2016"));
    QCOMPARE(DMOD->CurrentRegStatus, QStringLiteral("0000000"));
    QCOMPARE(form.ED_xian->currentText(), QStringLiteral("110101=东城区"));
    // The eleven-character code keeps its last two cells, 01.
    QCOMPARE(form.GetOrgCode(), QStringLiteral("87654321001"));
    QVERIFY(form.r_change->isChecked());
    QVERIFY(form.ck_sy->isChecked() && !form.ck_sc->isChecked());
    QCOMPARE(form.TB_date->date(), QDate(2016, 5, 4));
    QCOMPARE(form.ED_Email->text(), QStringLiteral("a@bcd.com"));
    // Filling the boxes on load does not count as a change.
    QVERIFY(!form.Modified());
}

void TestTable1::printData()
{
    Ttable_1_Form form;
    fillValid(form);
    QVERIFY(form.SaveRecord(false));
    // The form's own data set filled into the shipped template.
    const QString html = Rendered(form, QStringLiteral("dj00"));
    QVERIFY(html.contains(QStringLiteral("南京镕铧化工有限公司")));
    // Ticked choices render as ☑ and unticked ones as ☐: fill ticked ck_sc, ck_sy was never
    // ticked, and the new record is a first registration.
    QVERIFY(html.contains(QStringLiteral("☑ 生产")));
    QVERIFY(html.contains(QStringLiteral("☐ 使用")));
    QVERIFY(html.contains(QStringLiteral("☑ 首次登记")));
    QVERIFY(html.contains(QStringLiteral("☐ 期满换证")));
    QVERIFY(html.contains(QStringLiteral("玄武区")));
}

QTEST_MAIN(TestTable1)
#include "tst_table_1.moc"
