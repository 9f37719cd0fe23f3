// Beyond the single forms, through the main window: the whole-record check of a
// registration with faults on several pages (the list, and a double click to the
// field), the package export asking first, and a new registration carried over
// from an earlier year.
#include "MainWindowTest.h"
#include "../registration/LineFill.h"
#include "../registration/PageFill.h"
#include "CheckList.h"
#include "ExportRegistrationDialog.h"
#include "ReportPackageDialogs.h"
#include "RecordCheck.h"
#include "RegistrationFixture.h"
#include "RegistrationTables.h"

#include "EnterpriseQuery.h"
#include "QueryListModel.h"
#include "RegionTree.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

using namespace TestSupport;
namespace Fixture = RegistrationFixture;

// The slots work through the main window or the search SQL: the whole-record check list and its
// double-click jump, the confirmation both exports ask, carrying a registration over to the work
// year, and the enterprise search as a table of cases and through the query page. The base's setUp
// stores region 320102 and year 2014 before each slot and builds a new window for it.
class TestBeyondForms : public MainWindowTest
{
    Q_OBJECT
private slots:
    void checkListsEveryProblemAndLeadsToItsField();
    void reportExportAsksFirst();
    void carryOverFromTheList();
    void enterpriseQuery_data();
    void enterpriseQuery();
    void queryOpensTheFoundRecord();

private:
    // The base's form registration runs first and the program's commands after it, once for the
    // whole case and not for each test.
    void setUpCase() override
    {
        MainWindowTest::setUpCase();
        RegisterProgramCommands();
    }
    // With SOLVANTER_SHOTS set, a picture of the widget as it stands goes there.
    static void shoot(QWidget *widget, const char *name)
    {
        // An unset or empty variable means no picture is taken. If the folder cannot be made, the
        // save is skipped without any message.
        const QString folder = qEnvironmentVariable("SOLVANTER_SHOTS");
        if (!folder.isEmpty() && QDir().mkpath(folder))
            widget->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    }
    // The lines of the check list: page, sheet, field, message.
    QStringList listed() const
    {
        // Each line looks like "表三 …|001|第1行|前三年产量不能为空！". Joining the four columns with '|' lets
        // the test split them back into page, sheet, field and message.
        QStringList lines;
        QTreeWidget *list = m_window->checkList()->list();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = list->topLevelItem(i);
            lines << QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join(QLatin1Char('|'));
        }
        return lines;
    }
    // Two registrations and two reports of three enterprises in Jiangsu, with a
    // chemical of the catalogue on a registration's chemical sheet and a report's
    // substance sheet.
    void storeEnterprises()
    {
        // DA and R1 share one name and one code, so a single enterprise shows up both as a
        // registration and as a report. R2's name holds a literal percent sign. Regions 320102,
        // 320505 and 320205 fall under the cities 320100, 320500 and 320200 of 320000, as the
        // query rows expect.
        for (const char *sql : {
                 "insert into tb_dj_00 (iid, reg_year, qymc, zzjgdm, xzqh, reg_status) values "
                 "('DA', '2013', '南京甲化工有限公司', '11111111-1', '320102', '1000000'), "
                 "('DB', '2014', '苏州乙化工厂', '22222222-2', '320505', '1000000')",
                 "insert into tb_ppr_00 (iid, tb_year, qymc, zzjgdm, xzqh, ppr_status) values "
                 "('R1', '2014', '南京甲化工有限公司', '11111111-1', '320102', '1000'), "
                 "('R2', '2015', '无锡丙50%公司', '33333333-3', '320205', '1000')",
                 "insert into tb_dj_06 (iid, hx, whpmc, WH_CAS) values ('DA', 1, '甲苯', '108-88-3'), "
                 "('DB', 1, '甲醛', '50-00-0')",
                 "insert into tb_ppr_02 (iid, CP_XH, CP_Name) values ('R2', '001', '甲醛'), ('R1', '001', '硫酸')"})
            QVERIFY(DMOD->Exec(QString::fromUtf8(sql)));
    }
    // The signal is emitted directly rather than simulating a mouse, so the item need not be
    // visible; column 0 is passed.
    void doubleClick(int line)
    {
        QTreeWidget *list = m_window->checkList()->list();
        emit list->itemDoubleClicked(list->topLevelItem(line), 0);
    }
};

void TestBeyondForms::checkListsEveryProblemAndLeadsToItsField()
{
    m_window->resize(1280, 800);
    m_window->show();
    // A registration whose application form and table one's first part pass, with
    // one production line; every other page left unsaved.
    trigger("sSpeedButton6");
    // A null result means the ScrollBox_1 box holds some other form; QVERIFY catches that.
    auto *app = qobject_cast<Ttable_1_Form *>(m_window->entryForm(QStringLiteral("ScrollBox_1")));
    QVERIFY(app);
    FillApplication(*app);
    saveShownPage();
    // The id exists once the first save has been made. It keys the direct SQL edits below.
    const QString iid = app->iid();
    auto *enterprise = showRegistrationPage<Ttable_2_Form>("tab1_TabSheet", "table_1_tab", 0);
    QVERIFY(enterprise);
    FillEnterprise(*enterprise);
    saveShownPage();
    auto *lines = showRegistrationPage<Ttable_7_Form>("tab3_TabSheet", "scx_Page5", 0);
    QVERIFY(lines);
    // btn_new starts a new line sheet before it is filled; the check later reports this sheet as
    // 001.
    lines->btn_new->click();
    FillLine(*lines, QStringLiteral("一号线"));
    saveShownPage();

    m_messages->clear();
    trigger("dj_check_Act");
    // The check reports into its list, not into message boxes. Clearing first means any box it did
    // show would fail here.
    QVERIFY(m_messages->texts().isEmpty());
    QVERIFY(m_window->checkList());
    const QStringList clean = listed();
    // Only the pages never saved are listed.
    for (const QString &line : clean)
        QVERIFY2(line.endsWith(QStringLiteral("该页尚未保存")), qPrintable(line));
    // The application form, table one's first part and the line page are saved. That leaves table
    // one's parts two to four, table five and table seven: five pages.
    QCOMPARE(clean.size(), 5);

    // Faults made in the stored data: the mobile number gone, the line's product
    // without last year's output, a second product without its capacity, and
    // table one's first part only a draft.
    QVERIFY(DMOD->Exec(QStringLiteral("update tb_dj_00 set mobil = '' where iid = ?"), {iid}));
    // Clearing Cl_3 on the saved line's product gives the 第1行 "前三年产量" fault.
    QVERIFY(DMOD->Exec(QStringLiteral("update tb_dj_05_cp set Cl_3 = null where iid = ?"), {iid}));
    // A second product row, xh 2, with CN null gives the 第2行 capacity fault on sheet 001.
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_05_cp (iid, scxhx, xh, cp_name, cp_fl, IS_WH, CN, Cl_1, Cl_2, Cl_3) "
                                      "values (?, '001', 2, '液氯', '0101010102', '1', null, 1, 2, 3)"),
                       {iid}));
    // This makes table one's first part a draft, which the check then lists as 该页只保存了草稿.
    QVERIFY(DMOD->SetRegistrationStatus(iid, QStringLiteral("2"), 2));

    m_messages->clear();
    trigger("dj_check_Act");
    QVERIFY(m_messages->texts().isEmpty());
    // There are nine entries, in list order: pages in registration order, and inside table three
    // by row.
    const QStringList expected = {
        QStringLiteral("登记申请表|||手机信息不能为空"),
        QStringLiteral("表一 第一部分 企业基本信息|||该页只保存了草稿"),
        QStringLiteral("表一 第二部分 环境管理情况|||该页尚未保存"),
        QStringLiteral("表一 第三部分 周边水和大气环境保护目标信息|||该页尚未保存"),
        QStringLiteral("表一 第四部分 法律法规遵守情况|||该页尚未保存"),
        QStringLiteral("表三 涉及危险化学品的生产线信息|001|第1行|前三年产量不能为空！"),
        QStringLiteral("表三 涉及危险化学品的生产线信息|001|第2行 生产能力（吨/年）|生产能力不能为空！"),
        QStringLiteral("表五 危险化学品信息|||该页尚未保存"),
        QStringLiteral("表七 污染防治及特征化学污染物排放情况|||该页尚未保存"),
    };
    const QStringList found = listed();
    QCOMPARE(found.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const QStringList want = expected.at(i).split(QLatin1Char('|'));
        const QStringList got = found.at(i).split(QLatin1Char('|'));
        // The page column is compared after simplified(), so spacing in the listed title doesn't
        // count. The sheet column must match exactly, while field and message need only start as
        // expected, e.g. "第2行 生产能力（吨/年）…".
        QCOMPARE(got.value(0).simplified(), want.value(0));
        QCOMPARE(got.value(1), want.value(1));
        QVERIFY2(got.value(2).startsWith(want.value(2)), qPrintable(found.at(i)));
        QVERIFY2(got.value(3).startsWith(want.value(3)), qPrintable(found.at(i)));
    }

    // The check list gets a fixed size before its picture is taken.
    m_window->checkList()->resize(980, 330);
    shoot(m_window->checkList(), "check_list");

    // A double click shows the page and puts the focus on the field.
    showRegistrationPage<TEntryForm>("tab1_TabSheet", "table_1_tab", 1);
    doubleClick(0);
    QCOMPARE(m_window->activeRegistrationForm(), static_cast<TEntryForm *>(app));
    QCOMPARE(app->focusWidget(), static_cast<QWidget *>(app->ED_mobil));
    doubleClick(6);
    QCOMPARE(m_window->activeRegistrationForm(), static_cast<TEntryForm *>(lines));
    QCOMPARE(lines->sheetNo(), QStringLiteral("001"));
    auto *second = lines->rows<TSC_1_EDIT_Form>(Ttable_7_Form::Products).value(1);
    QVERIFY(second);
    QCOMPARE(lines->focusWidget(), static_cast<QWidget *>(second->ed_CN));
    shoot(m_window.get(), "check_list_double_click");

    // The export asks first; "no" exports nothing.
    TDJ_ExportDate_Form exporter(m_window.get());
    // The temporary folder is removed at the end of scope; any exported file would show up in it.
    QTemporaryDir out;
    exporter.findChild<QLineEdit *>(QStringLiteral("E_Exp_path"))->setText(out.path());
    exporter.show();
    auto *registrations = exporter.findChild<QTreeWidget *>(QStringLiteral("query_Tree"));
    // The tree's first top-level item must hold exactly one registration, the one made above,
    // which is then chosen.
    QVERIFY(registrations && registrations->topLevelItem(0)->childCount() == 1);
    registrations->setCurrentItem(registrations->topLevelItem(0)->child(0));
    m_messages->clear();
    m_messages->answers = {QMessageBox::No};
    exporter.ExportPackage();
    // The question counts the same nine faults the check list showed.
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("有%1处问题，仍然导出？").arg(expected.size())});
    // With the answer No, no file is written.
    QVERIFY(QDir(out.path()).entryList(QDir::Files).isEmpty());
}

void TestBeyondForms::reportExportAsksFirst()
{
    // A cover saved in the work region and year whose table one was never saved.
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_ppr_00 (iid, tb_year, qymc, zzjgdm, xzqh, ppr_status) values "
                                      "('R1', '2014', '南京甲化工有限公司', '11111111-1', '320102', '1000')")));
    // The expected count comes from the same report check, run on the stored record R1, so the
    // question's number is compared without fixing it in the test.
    const int problems = int(CheckStoredRecord(QLatin1String(kReportChecks), QStringLiteral("R1")).size());
    QVERIFY(problems >= 2);
    // This is the report exporter, where the registration exporter was used above; no item is
    // chosen before exporting.
    TExportDate_Form exporter(m_window.get());
    QTemporaryDir out;
    exporter.findChild<QLineEdit *>(QStringLiteral("E_Exp_path"))->setText(out.path());
    exporter.show();
    m_messages->clear();
    m_messages->answers = {QMessageBox::No};
    exporter.ExportPackage();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("有%1处问题，仍然导出？").arg(problems)});
    QVERIFY(QDir(out.path()).entryList(QDir::Files).isEmpty());
}

void TestBeyondForms::carryOverFromTheList()
{
    // The enterprise's registrations of 2012 and 2013; the work year is 2014.
    const QString old = QStringLiteral("0101010101001"), older = QStringLiteral("0101010101002");
    QString error;
    // Both rows share the code 12345678-9, so they are one enterprise in 2013 and 2012; the work
    // year 2014 is missing.
    QVERIFY2(Fixture::Store(Fixture::Rows(old, {}, QStringLiteral("12345678-9"), QStringLiteral("2013")), &error),
             qPrintable(error));
    QVERIFY2(Fixture::Store(Fixture::Rows(older, {1, 1, 1, 1, 1, 0}, QStringLiteral("12345678-9"), QStringLiteral("2012")), &error),
             qPrintable(error));
    QVERIFY(DMOD->Exec(QStringLiteral("update tb_dj_00 set reg_status = '1111100' where iid = ?"), {old}));

    m_window->EnterRegistration();
    QTableView *list = m_window->registrationList();
    QCOMPARE(m_window->registrationModel()->rowCount(), 2);
    // Row 0 names the enterprise to be carried over.
    list->setCurrentIndex(m_window->registrationModel()->index(0, 0));

    QStringList offered;
    // The choice dialog is modal, so trigger() below blocks in its event loop. The zero timer
    // fires inside that loop, reads the offered years and accepts. A QVERIFY failing in the lambda
    // only returns from the lambda.
    QTimer::singleShot(0, m_window.get(), [&offered] {
        auto *choice = qobject_cast<TCarryOver_Form *>(QApplication::activeModalWidget());
        QVERIFY(choice);
        for (int i = 0; i < choice->list()->topLevelItemCount(); ++i)
            offered << choice->list()->topLevelItem(i)->text(0);
        shoot(choice, "carry_over_choice");
        choice->accept(); // the newest is chosen
    });
    trigger("dj_carry_Act");
    // Years are offered newest first, so accepting the current choice carries 2013.
    QCOMPARE(offered, (QStringList{QStringLiteral("2013"), QStringLiteral("2012")}));

    // The new registration is open, as a draft: only its application form offered.
    const QString iid = m_window->entryForm(QStringLiteral("ScrollBox_1"))->iid();
    // The opened registration is a new record, not the 2013 one.
    QVERIFY(!iid.isEmpty() && iid != old);
    QCOMPARE(m_window->currentPage(), TMain_Form::Input);
    QSqlQuery q = DMOD->Select(QStringLiteral("select reg_year, reg_status, qymc from tb_dj_00 where iid = ?"), {iid});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("2014"));
    // The copy gets the work year 2014 and its own status, and no attachment rows are copied.
    QCOMPARE(q.value(1).toString(), QStringLiteral("2222200"));
    QCOMPARE(RowCount(QStringLiteral("tb_attachment"), iid), 0);
    // The list now holds the two older registrations and the new one.
    QCOMPARE(m_window->registrationModel()->rowCount(), 3);

    // Once more for 2014: the year is taken.
    trigger("sBitBtn1");
    list->setCurrentIndex(m_window->registrationModel()->index(0, 0));
    // The dialog is accepted only if one appears; the test requires nothing but the message below.
    QTimer::singleShot(0, m_window.get(), [] {
        if (auto *choice = qobject_cast<TCarryOver_Form *>(QApplication::activeModalWidget()))
            choice->accept();
    });
    m_messages->clear();
    trigger("dj_carry_Act");
    // A second carry-over into 2014 is refused with a single message naming that year.
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("该企业2014年度的数据已经存在！")});
}

void TestBeyondForms::enterpriseQuery_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("chemical");
    QTest::addColumn<QStringList>("found"); // in the list's order: by name, the latest year first
    const QString none;
    // Both DA and R1 hold 甲化工. R1, year 2014, comes before DA, year 2013, because the latest year
    // goes first.
    QTest::newRow("a part of the name, every year and both kinds")
        << QStringLiteral("甲化工") << none << none << none << QStringList{"R1", "DA"};
    // The percent sign is matched literally, so only R2 "无锡丙50%公司" is found; read as a pattern, it
    // would match every name.
    QTest::newRow("a percent sign is no pattern") << QStringLiteral("50%") << none << none << none << QStringList{"R2"};
    QTest::newRow("no match") << QStringLiteral("丁") << none << none << none << QStringList{};
    QTest::newRow("the start of a code") << none << QStringLiteral("2222") << none << none << QStringList{"DB"};
    // "1111-1" lies inside "11111111-1" but is not its start, so nothing is found.
    QTest::newRow("the middle of a code is no start") << none << QStringLiteral("1111-1") << none << none << QStringList{};
    QTest::newRow("a province") << none << none << QStringLiteral("320000") << none
                                << QStringList{"R1", "DA", "DB", "R2"}; // 南京, 苏州, 无锡
    QTest::newRow("a city") << none << none << QStringLiteral("320100") << none << QStringList{"R1", "DA"};
    QTest::newRow("a county") << none << none << QStringLiteral("320505") << none << QStringList{"DB"};
    QTest::newRow("a chemical's name, sheets of both kinds") << none << none << none << QStringLiteral("甲醛")
                                                             << QStringList{"DB", "R2"};
    // DB carries 50-00-0 on its own sheet, while R2's substance row holds only the name 甲醛.
    QTest::newRow("a CAS number, a report through the catalogue") << none << none << none << QStringLiteral("50-00-0")
                                                                  << QStringList{"DB", "R2"};
    QTest::newRow("a CAS number on a registration's sheet") << none << none << none << QStringLiteral("108-88-3")
                                                            << QStringList{"DA"};
    // 化工 matches DA, DB and R1, and region 320500 keeps only DB at 320505.
    QTest::newRow("name and region together") << QStringLiteral("化工") << none << QStringLiteral("320500") << none
                                              << QStringList{"DB"};
}

void TestBeyondForms::enterpriseQuery()
{
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(QString, region);
    QFETCH(QString, chemical);
    QFETCH(QStringList, found);
    storeEnterprises();
    // The four fields go in as name, code, region and chemical. The built SQL runs with its bound
    // values as they are.
    const TEnterpriseStatement st = EnterpriseSearchStatement({name, code, region, chemical}, 100);
    QSqlQuery q = DMOD->Select(st.sql, st.values);
    QVERIFY2(q.isActive(), qPrintable(DMOD->LastError()));
    QStringList ids;
    while (q.next())
        ids << q.value(1).toString();
    QCOMPARE(ids, found);
}

void TestBeyondForms::queryOpensTheFoundRecord()
{
    m_window->resize(1280, 700);
    m_window->show();
    storeEnterprises();
    // Storing the province and reloading the settings leaves 江苏省 as the region tree's only
    // top-level item.
    QVERIFY(DMOD->SaveRegion(QStringLiteral("320000"), QStringLiteral("江苏省")));
    DMOD->LoadSettings();
    m_window->findChild<QPushButton *>(QStringLiteral("qy_query_Btn"))->click();
    QCOMPARE(m_window->currentPage(), TMain_Form::Query);
    TQuery_Form *page = m_window->queryForm();
    QCOMPARE(page->query_Tree->topLevelItemCount(), 1);

    // Choosing a region searches at once; the fields narrow it further.
    page->query_Tree->topLevelItem(0)->setExpanded(true);
    QTreeWidgetItem *city = nullptr;
    // The city 320100 is found by the code held in each child's node, not by its position.
    for (int i = 0; i < page->query_Tree->topLevelItem(0)->childCount(); ++i)
        if (StateNode(page->query_Tree->topLevelItem(0)->child(i))->code == QLatin1String("320100"))
            city = page->query_Tree->topLevelItem(0)->child(i);
    QVERIFY(city);
    page->query_Tree->setCurrentItem(city);
    // Choosing the city searches at once and finds R1 and DA.
    QCOMPARE(page->query_List->topLevelItemCount(), 2);
    page->query_Chem->setText(QStringLiteral("甲苯"));
    // Return in the chemical field runs the search; of the two, only DA has 甲苯 on its chemical
    // sheet.
    QTest::keyClick(page->query_Chem, Qt::Key_Return);
    QCOMPARE(page->query_List->topLevelItemCount(), 1);
    QCOMPARE(page->query_List->topLevelItem(0)->text(0), QStringLiteral("登记"));
    QCOMPARE(page->query_Info->text(), QStringLiteral("找到1条"));
    page->query_Chem->clear();
    page->Search();
    shoot(m_window.get(), "enterprise_query");
    // The search without a chemical gave the picture; 甲苯 is searched again so row 0 is DA.
    page->query_Chem->setText(QStringLiteral("甲苯"));
    page->Search();

    // A double click opens the registration; a report opens on the report pages.
    emit page->query_List->itemDoubleClicked(page->query_List->topLevelItem(0), 0);
    QCOMPARE(m_window->currentPage(), TMain_Form::Input);
    QCOMPARE(m_window->entryForm(QStringLiteral("ScrollBox_1"))->iid(), QStringLiteral("DA"));
    m_window->EnterQuery();
    page->query_Chem->clear();
    // 南京 finds R1 and DA. R1 is listed first as the later year, so row 0 is the report.
    page->query_Name->setText(QStringLiteral("南京"));
    page->Search();
    QCOMPARE(page->query_List->topLevelItem(0)->text(0), QStringLiteral("报告表"));
    emit page->query_List->itemDoubleClicked(page->query_List->topLevelItem(0), 0);
    // Reports open on ReportInput, whose box is ScrollBox1 with no underscore.
    QCOMPARE(m_window->currentPage(), TMain_Form::ReportInput);
    QCOMPARE(m_window->entryForm(QStringLiteral("ScrollBox1"))->iid(), QStringLiteral("R1"));
}

// QTEST_MAIN builds the application object the widgets need and runs each private slot.
QTEST_MAIN(TestBeyondForms)
#include "tst_beyond_forms.moc"
