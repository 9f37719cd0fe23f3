// The report cover: a new report, its checks, its save with the status marks, its
// reload, and its print guard.
#include "ReportTestSupport.h"
#include "DateBox.h"
#include "RegionLists.h"
#include "ppr_1_Frm.h"

#include <QRegularExpression>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace TestSupport;
using namespace RegTest;
using namespace ReportTest;

// Tests the cover form Tppr_1_Form. setUp is emptied, unlike in the base, so no report is stored
// in advance and each test makes its own cover through start() and NewReport.
class TestPprCover : public ReportFormTest
{
    Q_OBJECT
private slots:
    void newReport();
    void checksInOrder_data();
    void checksInOrder();
    void organisationCode_data();
    void organisationCode();
    void saveMarksStatusAndLoads();
    void savingTwiceIsNoDuplicate();
    void failedInsertKeepsTheOldCover();
    void noDraft();
    void yearBoxOnLeaving();
    void printNeedsASavedCover();

protected:
    // Every cover here starts a report of its own.
    void setUp() override {}

private:
    // A new cover in 玄武区 holding everything its checks ask for.
    static void start(Tppr_1_Form &f) { f.NewReport(QStringLiteral("320102")); }
    // Puts a value in every field the cover's checks look at. The checks table and newReport start
    // from this state.
    static void fill(Tppr_1_Form &f);
};

void TestPprCover::fill(Tppr_1_Form &f)
{
    f.SelectRegion(QStringLiteral("320102"));
    f.ed_year->setText(QStringLiteral("2014"));
    f.ED_qymc->setText(QStringLiteral("南京镕铧化工有限公司"));
    // Extension 00 is dropped by GetOrgCode, so this cover's code reads and saves as 12345678X
    // (see organisationCode).
    f.SetOrgCode(QStringLiteral("12345678X00"));
    f.ED_fddbr->setText(QStringLiteral("王大明"));
    f.ED_lxr->setText(QStringLiteral("李小红"));
}

void TestPprCover::newReport()
{
    Tppr_1_Form form;
    start(form);
    // The new id is 12 to 15 digits only, so it cannot equal the "r"-prefixed ids that StartReport
    // stores.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{12,15}$")).match(form.iid()).hasMatch());
    // A new cover presets the current year, today's date and the county passed to NewReport.
    QCOMPARE(form.ed_year->text(), QString::number(QDate::currentDate().year()));
    QCOMPARE(form.TB_date->date(), QDate::currentDate());
    QCOMPARE(form.ED_xian->currentText(), QStringLiteral("320102=玄武区"));
    QCOMPARE(form.CountyCode(), QStringLiteral("320102"));
    // The preset region counts as the user's choice.
    QVERIFY(form.Modified());
    // Another province empties the county list: the county check fails until one is chosen.
    fill(form);
    // A new province empties the county list and unsets the city. CheckRecord then stops at the
    // city, the first empty region level, before it reaches the county.
    QVERIFY(ChooseRegionItem(form.ED_sheng, QStringLiteral("110000")));
    QCOMPARE(form.ED_xian->count(), 0);
    QCOMPARE(form.CheckRecord(), QStringLiteral("市名称不能为空！"));
    // With a city chosen, the check gets past the city and fails on ED_xian, which is still empty.
    QVERIFY(ChooseRegionItem(form.ED_shi, QStringLiteral("110100")));
    QCOMPARE(form.CheckRecord(), QStringLiteral("县名称不能为空！"));

    // A second new report gets another id and starts clean.
    const QString first = form.iid();
    // NewReport on a form already in use must draw a new id and clear what fill entered. Otherwise
    // the first report's name and code would carry into the second.
    start(form);
    QVERIFY(form.iid() != first);
    QVERIFY(form.ED_qymc->text().isEmpty() && form.GetOrgCode().isEmpty());
}

void TestPprCover::checksInOrder_data()
{
    using Form = Tppr_1_Form;
    // Stores another cover for the year now in the box, under 87654321X. It then enters
    // 87654321X00; since extension 00 is dropped, the form's code equals the stored one.
    const auto other = [](Form &f) {
        // Another report of the year in the box already has this code.
        DMOD->Exec(QStringLiteral("insert into tb_ppr_00(iid, tb_year, zzjgdm) values ('other', ?, '87654321X')"),
                   {f.ed_year->text()});
        f.SetOrgCode(QStringLiteral("87654321X00"));
    };
    // Each row gives a case name, a change made to the filled cover, the expected CheckRecord
    // message, and optionally a widget name and a hint. The last row expects no message at all.
    addChecks<Form>({
        {"no province", [](Form &f) { f.ED_sheng->setCurrentIndex(-1); }, "省名称不能为空！", "ED_sheng"},
        {"no city", [](Form &f) { f.ED_shi->setCurrentIndex(-1); }, "市名称不能为空！", "ED_shi"},
        {"no county", [](Form &f) { f.ED_xian->setCurrentIndex(-1); }, "县名称不能为空！", "ED_xian"},
        {"no name", [](Form &f) { f.ED_qymc->clear(); }, "企业名称不能为空！", "ED_qymc"},
        {"code short of nine", [](Form &f) { f.ED_JGDM->cell(5)->clear(); }, "组织机构代码录入不完整！", "ED_JGDM_1"},
        {"code of another report that year", other, "组织机构代码已经存在，请核对！", "ED_JGDM_1"},
        {"blank legal representative", [](Form &f) { f.ED_fddbr->setText(QStringLiteral("  ")); },
         "法定代表人不能为空！", "ED_fddbr", "与营业执照一致。"},
        {"blank contact", [](Form &f) { f.ED_lxr->setText(QStringLiteral(" ")); }, "联系人不能为空！", "ED_lxr",
         "填写负责本报告表的联系人。"},
        {"no year", [](Form &f) { f.ed_year->clear(); }, "填报年度不能为空！", "ed_year"},
        {"year in the future", [](Form &f) { f.ed_year->setText(QStringLiteral("2100")); }, "登记年度输入不符合！", "ed_year"},
        {"year before 1900", [](Form &f) { f.ed_year->setText(QStringLiteral("1899")); }, "登记年度输入不符合！", "ed_year"},
        {"extension 00 and no telephone pass", [](Form &f) { f.dh_edit->clear(); }, ""},
    });
}

void TestPprCover::checksInOrder()
{
    // start and fill are handed over as the way to build a new, filled cover for each row.
    verifyCheck<Tppr_1_Form>(start, fill);
}

// Worked cases for GetOrgCode. 12345678X00 gives 12345678X because 00 is dropped, and 12345678X01
// keeps its 01. A bare nine stays as it is, and seven characters give an empty code.
void TestPprCover::organisationCode_data()
{
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QString>("code");
    QTest::newRow("extension 00") << "12345678X00" << "12345678X";
    QTest::newRow("extension 01") << "12345678X01" << "12345678X01";
    QTest::newRow("no extension") << "12345678X" << "12345678X";
    QTest::newRow("nine short: only the extension") << "1234567" << "";
}

void TestPprCover::organisationCode()
{
    QFETCH(QString, cells);
    QFETCH(QString, code);
    Tppr_1_Form form;
    start(form);
    form.SetOrgCode(cells);
    QCOMPARE(form.GetOrgCode(), code);
}

void TestPprCover::saveMarksStatusAndLoads()
{
    Tppr_1_Form form;
    start(form);
    DMOD->CurrentReportStatus = QStringLiteral("0000"); // as the main window sets it for a new report
    fill(form);
    form.SetOrgCode(QStringLiteral("12345678X01"));
    // The name adds a quote and a backslash to text from GbkOnly(). The stored row then shows
    // whether the save keeps such characters exactly as typed.
    const QString name = GbkOnly() + QStringLiteral("化工 'A' \\");
    form.ED_qymc->setText(name);
    form.ED_tabCode->setText(QStringLiteral("320102-0007"));
    form.dh_edit->setText(QStringLiteral("025-84561234"));
    form.TB_date->setDate(QDate(2014, 5, 6));
    // A successful final save moves the status from 0000 to 1000, both in the row and in
    // DMOD->CurrentReportStatus, and clears Modified.
    QVERIFY2(form.SaveRecord(false), qPrintable(m_messages->last()));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("保存信息成功！")});
    QVERIFY(!form.Modified());
    QCOMPARE(PprStatus(form.iid()), QStringLiteral("1000"));
    QCOMPARE(DMOD->CurrentReportStatus, QStringLiteral("1000"));
    // Joining the columns into one string compares every stored field at once. The date is stored
    // as yyyy-MM-dd.
    QCOMPARE(Stored(QStringLiteral("select concat_ws('|', tb_year, qymc, zzjgdm, dbr, lxr, dh, tbDate, reg_code, xzqh, "
                                   "sheng, shi, xian) from tb_ppr_00 where iid = ?"),
                    {form.iid()}),
             QStringLiteral("2014|%1|12345678X01|王大明|李小红|025-84561234|2014-05-06|320102-0007|320102|江苏省|南京市|玄武区")
                 .arg(name));

    // Opening it: the status and the work year come from the cover row.
    DMOD->CurrentReportStatus.clear();
    // WorkYear is set to another year so the load can be seen replacing it with the cover's
    // tb_year.
    DMOD->WorkYear = QStringLiteral("2019");
    // The stored status is changed behind the form. This shows LoadRecord reads the status from
    // the row and not from the earlier save.
    DMOD->Exec(QStringLiteral("update tb_ppr_00 set ppr_status = '1200' where iid = ?"), {form.iid()});
    Tppr_1_Form other;
    other.LoadRecord(form.iid());
    QVERIFY(!other.Modified());
    QCOMPARE(other.iid(), form.iid());
    QCOMPARE(DMOD->CurrentReportStatus, QStringLiteral("1200"));
    QCOMPARE(DMOD->WorkYear, QStringLiteral("2014"));
    QCOMPARE(other.ED_qymc->text(), name);
    QCOMPARE(other.GetOrgCode(), QStringLiteral("12345678X01"));
    QCOMPARE(other.ED_xian->currentText(), QStringLiteral("320102=玄武区"));
    QCOMPARE(other.TB_date->dateText(), QStringLiteral("2014-05-06"));
    // The loaded cover passes every check, although a row with its code now exists. The
    // duplicate-code check therefore does not count the report's own row.
    QCOMPARE(other.CheckRecord(), QString());
    QCOMPARE(other.headData().value(QStringLiteral("reg_code")).toString(), QStringLiteral("320102-0007"));

    // An empty status reads as "0000"; an id without a cover leaves the form empty.
    DMOD->Exec(QStringLiteral("update tb_ppr_00 set ppr_status = '' where iid = ?"), {form.iid()});
    other.LoadRecord(form.iid());
    QCOMPARE(DMOD->CurrentReportStatus, QStringLiteral("0000"));
    // An unknown id is kept on the form, but every field, the county choice included, is emptied.
    other.LoadRecord(QStringLiteral("nothing"));
    QCOMPARE(other.iid(), QStringLiteral("nothing"));
    QVERIFY(other.ED_qymc->text().isEmpty() && other.ED_xian->currentIndex() < 0);
}

void TestPprCover::savingTwiceIsNoDuplicate()
{
    Tppr_1_Form form;
    start(form);
    fill(form);
    QVERIFY(form.SaveRecord(false));
    // The second save of the same id leaves one row, not two.
    QVERIFY(form.SaveRecord(false));
    QCOMPARE(RowCount(QStringLiteral("tb_ppr_00"), form.iid()), 1);
    // The same code in another year is another report.
    Tppr_1_Form next;
    start(next);
    fill(next);
    // Under 2015 the same code is accepted. Moved back to 2014, where the first form's cover holds
    // it, the save is refused, so codes clash only within one year.
    next.ed_year->setText(QStringLiteral("2015"));
    QVERIFY(next.SaveRecord(false));
    next.ed_year->setText(QStringLiteral("2014"));
    QVERIFY(!next.SaveRecord(false));
    QCOMPARE(m_messages->last(), QStringLiteral("组织机构代码已经存在，请核对！"));
}

void TestPprCover::failedInsertKeepsTheOldCover()
{
    Tppr_1_Form form;
    start(form);
    fill(form);
    QVERIFY(form.SaveRecord(false));
    const QString before = PprStatus(form.iid());
    // While refuse is in scope, the test expects a cover save with the name 拒收 to fail.
    RefusedInsert refuse(QStringLiteral("tb_ppr_00"), QStringLiteral("qymc"), QStringLiteral("拒收"));
    form.ED_qymc->setText(QStringLiteral("拒收"));
    m_messages->clear();
    // The failed save shows a warning and keeps Modified set. The single old row keeps its name
    // and status, so nothing of the failed write is left behind.
    QVERIFY(!form.SaveRecord(false));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("保存信息失败！")});
    QCOMPARE(m_messages->boxes.last().icon, QMessageBox::Warning);
    QVERIFY(form.Modified());
    QCOMPARE(RowCount(QStringLiteral("tb_ppr_00"), form.iid()), 1);
    QCOMPARE(Stored(QStringLiteral("select qymc from tb_ppr_00 where iid = ?"), {form.iid()}),
             QStringLiteral("南京镕铧化工有限公司"));
    QCOMPARE(PprStatus(form.iid()), before);
}

void TestPprCover::noDraft()
{
    Tppr_1_Form form;
    start(form);
    fill(form);
    // The cover has no draft save. SaveRecord(true) returns false and writes no row, and the form
    // carries no cxButton2 button.
    QVERIFY(!form.SaveRecord(true));
    QCOMPARE(RowCount(QStringLiteral("tb_ppr_00"), form.iid()), 0);
    QVERIFY(!form.findChild<QPushButton *>(QStringLiteral("cxButton2")));
}

void TestPprCover::yearBoxOnLeaving()
{
    Tppr_1_Form form;
    start(form);
    // Three digits give the malformed-year hint, an empty box gives the empty-year hint, and 2013
    // passes.
    const QList<QPair<QString, QString>> cases = {{QStringLiteral("203"), QStringLiteral("填报年度填写不正确！")},
                                                 {QString(), QStringLiteral("填报年度不能为空！")},
                                                 {QStringLiteral("2013"), QString()}};
    for (const auto &[year, hint] : cases) {
        form.ed_year->setText(year);
        // Leaving succeeds only when no hint is expected. A failure sets the errorLook property
        // and puts the hint in the tooltip.
        QCOMPARE(RunLeaveChecks(form.ed_year), hint.isEmpty());
        QCOMPARE(form.ed_year->property("errorLook").toBool(), !hint.isEmpty());
        if (!hint.isEmpty())
            QCOMPARE(form.ed_year->toolTip(), hint);
    }
    // Only digits go in.
    form.ed_year->clear();
    // Letters are dropped as they are typed, so 2a0b1 leaves 201.
    QTest::keyClicks(form.ed_year, QStringLiteral("2a0b1"));
    QCOMPARE(form.ed_year->text(), QStringLiteral("201"));
}

void TestPprCover::printNeedsASavedCover()
{
    Tppr_1_Form form;
    start(form);
    fill(form);
    // Printing an unsaved cover only shows the not-saved message.
    form.PrintRecord();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("数据没有保存，请先保存数据！")});
    QVERIFY(form.SaveRecord(false));
    const QString html = Rendered(form, QStringLiteral("prtr00"));
    QVERIFY(html.contains(QStringLiteral("南京镕铧化工有限公司")));
    // The code prints as eight characters, a dash, the check character and the extension in
    // brackets. fill's 00 was dropped on save, so the brackets are empty.
    QVERIFY(html.contains(QStringLiteral("12345678-X（）")));
    QVERIFY(html.contains(QStringLiteral("玄武区")));
}

// Creates the application and runs each private slot of TestPprCover as a test.
QTEST_MAIN(TestPprCover)
#include "tst_ppr_1.moc"
