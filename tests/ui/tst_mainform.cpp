// The main window: pages and commands, the two list pages, and the data-entry
// pages with small probe forms docked in place of the real entry forms.
#include "DataModule.h"
#include "EntryForm.h"
#include "MainForm.h"
#include "QueryListModel.h"
#include "RegionTree.h"
#include "TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

using namespace TestSupport;

// Stands in for an entry form: one column of its table, and a record of what
// the window asked it to do.
class ProbeForm : public TEntryForm
{
public:
    // Builds a one-field entry form: open() takes the table and the "probe" print template, the
    // column is bound to the single line edit, and finishSetup() runs last, once the bindings
    // exist. The same constructor serves every box in registerProbes, so the name, table and
    // column alone decide which form the window sees.
    ProbeForm(const QString &name, const QString &table, const QString &column, QWidget *parent)
        : TEntryForm(parent)
    {
        setObjectName(name);
        TFormOpening opening;
        opening.table = table;
        opening.printTemplate = QStringLiteral("probe");
        open(opening);
        auto *layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        layout->addWidget(edit);
        fields().text(column, edit, TFieldBinding::Always);
        // startsWith is case-sensitive, so of the probes in registerProbes only the two whose
        // table is spelled "TB_" with qymc (TB_dj_00 and TB_ppr_00) also store xzqh from
        // regionCode(); the lower-case tb_ppr_01 and tb_ppr_02 probes do not.
        if (column == QLatin1String("qymc") && table.startsWith(QLatin1String("TB_")))
            fields().value(QStringLiteral("xzqh"), [this] { return regionCode(); });
        // The tall minimum height gives each scroll area a range well beyond 500, which
        // wheelOverScrollBoxes needs when it sets the bar to 500 and scrolls both ways from there.
        setMinimumHeight(3000);
        finishSetup();
    }
    // Records the id before the base load runs, so `loads` keeps each requested id in call order
    // even if the load itself finds nothing.
    void LoadRecord(const QString &iid) override
    {
        loads << iid;
        TEntryForm::LoadRecord(iid);
    }
    // Counts each new-record request; tests compare the count before and after a command to tell
    // whether the window started a new record.
    void NewRecord() override
    {
        ++news;
        TEntryForm::NewRecord();
    }
    // Counts every save request, draft or final, and passes the base result back, so a test sees
    // both that the window asked and what the save returned.
    bool SaveRecord(bool draft) override
    {
        ++saves;
        return TEntryForm::SaveRecord(draft);
    }
    // Ids passed to LoadRecord, oldest first; its size tells how often a page was reloaded.
    QStringList loads;
    int news = 0;
    int saves = 0;
    // Only print() raises this; no other member changes it.
    int prints = 0;
    // The single editor bound to the probe's column; setting its text is how the tests mark the
    // form as modified.
    QLineEdit *edit;

protected:
    // The application form and the cover set the open record's status when they load.
    void loadExtra(const QSqlRecord &record) override
    {
        // The window's status fields are set here only for these two object names; the other
        // probes load without touching them.
        if (objectName() == QLatin1String("table_1_Form"))
            DMOD->CurrentRegStatus = FieldText(record, QStringLiteral("reg_status"));
        if (objectName() == QLatin1String("ppr_1_Form"))
            DMOD->CurrentReportStatus = FieldText(record, QStringLiteral("ppr_status"));
    }
    // Replaces printing with a counter, so a print command runs without opening any preview or
    // writing any file.
    void print(const QString &) override { ++prints; }
};

// Registers a factory for each scroll box name, so whenever the window asks for that box's form it
// gets a ProbeForm instead of the real one. table_6_Form and table_7_Form share tb_dj_05 and
// scxhx, and the table names' letter case is kept as given because the constructor tests for
// "TB_".
static void registerProbes()
{
    const struct {
        const char *box, *name, *table, *column;
    } probes[] = {
        {"ScrollBox_1", "table_1_Form", "TB_dj_00", "qymc"}, {"ScrollBox_2", "table_2_Form", "tb_dj_01", "gszch"},
        {"ScrollBox_3", "table_3_Form", "tb_dj_02", "JGMC"}, {"ScrollBox_6", "table_6_Form", "tb_dj_05", "scxhx"},
        {"ScrollBox_7", "table_7_Form", "tb_dj_05", "scxhx"}, {"ScrollBox1", "ppr_1_Form", "TB_ppr_00", "qymc"},
        {"ScrollBox2", "ppr_2_Form", "tb_ppr_01", "qymc"},   {"ScrollBox4", "ppr_4_Form", "tb_ppr_02", "qymc"},
    };
    for (const auto &p : probes) {
        // The char pointers are turned into QStrings here so the lambda captures its own copies
        // rather than pointers into the loop's table.
        const QString name = QLatin1String(p.name), table = QLatin1String(p.table), column = QLatin1String(p.column);
        RegisterEntryForm(QLatin1String(p.box), [name, table, column](QWidget *parent) {
            return new ProbeForm(name, table, column, parent);
        });
    }
}

// Each test seeds the database first and only then builds the window through settings() or
// make_unique, because the window reads the initialization row and the registered commands when it
// is constructed.
class TestMainForm : public DatabaseTest
{
    Q_OBJECT
private slots:
    void pagesAndCommands();
    void readinessCheck();
    void registrationList();
    void reportList();
    void registrationPages();
    void openingAndDeletingARegistration();
    void reportPages();
    void wheelOverScrollBoxes();
    void registeredCommands();
    void packageCommands();
    void closingAsks();
    void pagesBuiltOnFirstNeed();

private:
    // Runs before the tests of the case, so every window built below docks probes in its scroll
    // boxes.
    void setUpCase() override { registerProbes(); }
    void setUp() override;
    void tearDown() override;
    void settings(const QString &region, const QString &name, const QString &year);
    void trigger(const QString &action);
    QString runModalCommand(const QString &action, const std::function<void()> &whileOpen = {});
    // findChild searches all descendants by object name and gives nullptr when nothing matches,
    // which the tests check with QVERIFY before use.
    ProbeForm *probe(const QString &name) const { return m_window->findChild<ProbeForm *>(name); }
    QTabWidget *tabs(const QString &name) const { return m_window->findChild<QTabWidget *>(name); }
    QStringList visibleTabs(const QString &control) const;

    // Owned here so a test can replace the window (assignment destroys the old one) and tearDown
    // can destroy it with a queued answer.
    std::unique_ptr<TMain_Form> m_window;
};

// QFile in WriteOnly mode creates or truncates the file; an empty probe template is enough for the
// probes' "probe" print template, and the QVERIFY fails the test if the res directory is not
// there.
void TestMainForm::setUp()
{
    QFile probeTemplate(folder().path() + QStringLiteral("res/probe.html"));
    QVERIFY(probeTemplate.open(QIODevice::WriteOnly));
    probeTemplate.close();
}

void TestMainForm::tearDown()
{
    // A Yes is queued before destruction so any question the window asks while it goes down is
    // answered instead of blocking the run.
    if (m_window) {
        m_messages->answers = {QMessageBox::Yes};
        m_window.reset();
    }
}

void TestMainForm::settings(const QString &region, const QString &name, const QString &year)
{
    // Exactly one initialization row is inserted per call; readinessCheck deletes the table first
    // so repeated calls never leave two rows.
    QVERIFY(DMOD->Exec(QStringLiteral("insert into initialization(xzqh, xzqh_name, tjnd) values (?,?,?)"),
                       {region, name, year}));
    // Built after the insert, since the status bar and the readiness check read region and year at
    // construction; assigning here destroys any earlier window.
    m_window = std::make_unique<TMain_Form>();
}

void TestMainForm::trigger(const QString &action)
{
    // QVERIFY2 inside this void helper only returns from the helper on failure, printing the
    // action name; the calling test carries on and fails at its next check.
    auto *a = m_window->findChild<QAction *>(action);
    QVERIFY2(a, qPrintable(action));
    a->trigger();
}

QStringList TestMainForm::visibleTabs(const QString &control) const
{
    QStringList out;
    QTabWidget *t = tabs(control);
    // Hidden tabs are skipped, so the result lists only the pages the window currently offers, in
    // tab order.
    for (int i = 0; i < t->count(); ++i)
        if (t->isTabVisible(i))
            out << t->widget(i)->objectName();
    return out;
}

void TestMainForm::pagesAndCommands()
{
    settings(QStringLiteral("130000"), QStringLiteral("河北省"), QStringLiteral("2014"));
    QStringList pages;
    // Collects every page of the top stack in index order, which fixes the positions the Page
    // values refer to.
    for (int i = 0; i < m_window->topPage()->count(); ++i)
        pages << m_window->topPage()->widget(i)->objectName();
    QCOMPARE(pages, QStringList({"Home_TabSheet", "input_TabSheet", "query_TabSheet", "home_Sheet", "ppr_homeSheet",
                                 "ppr_input_Sheet", "ppr_sum_TabSheet"}));
    // Start maps to home_Sheet, the fourth page, not the first; the window opens on it.
    QCOMPARE(m_window->currentPage(), TMain_Form::Start);
    QCOMPARE(m_window->topPage()->currentWidget()->objectName(), QStringLiteral("home_Sheet"));

    // Unlike visibleTabs, this lists every tab, hidden ones included, to check the full page
    // structure.
    const auto pageNames = [this](const QString &control) {
        QStringList out;
        for (int i = 0; i < tabs(control)->count(); ++i)
            out << tabs(control)->widget(i)->objectName();
        return out;
    };
    QCOMPARE(pageNames(QStringLiteral("table_pageC")),
             QStringList({"sq_Tab", "tab1_TabSheet", "tab3_TabSheet", "tab5_TabSheet", "tab7_TabSheet"}));
    QCOMPARE(pageNames(QStringLiteral("table_1_tab")), QStringList({"Tab_11", "Tab_12", "Tab_13", "tab_14"}));
    QCOMPARE(pageNames(QStringLiteral("scx_Page5")), QStringList({"Tab_22", "Tab_21"}));
    QCOMPARE(pageNames(QStringLiteral("wh_page5")), QStringList({"Tab_51", "Tab_52", "Tab_53"}));
    QCOMPARE(pageNames(QStringLiteral("ppr_pageTab")),
             QStringList({"fm_Tab_sheet", "jbxx_Tab_sheet", "zy_TabSheet", "js_TabSheet"}));
    QCOMPARE(tabs(QStringLiteral("table_1_tab"))->tabText(3), QStringLiteral("第四部分  法律法规遵守情况"));
    // Two naming schemes coexist: ScrollBox_1 to ScrollBox_11 for registration pages and
    // ScrollBox1 to ScrollBox4 for report pages, matching the boxes used in registerProbes.
    for (int i = 1; i <= 11; ++i)
        QVERIFY(m_window->findChild<QScrollArea *>(QStringLiteral("ScrollBox_%1").arg(i)));
    for (int i = 1; i <= 4; ++i)
        QVERIFY(m_window->findChild<QScrollArea *>(QStringLiteral("ScrollBox%1").arg(i)));

    // Some captions carry a "\n" so the button text breaks over two lines; the comparison is
    // exact, line break included.
    const QList<QPair<QString, QString>> captions = {
        {"sSpeedButton9", "刷新"},         {"sSpeedButton12", "编辑"},       {"sSpeedButton13", "删除"},
        {"sSpeedButton24", "返回主页"},    {"sSpeedButton6", "登记申请"},    {"sSpeedButton11", "返回系统入口"},
        {"sSpeedButton3", "新增企业"},     {"dj_save_btn", "保存当前\n报表"}, {"sSpeedButton2", "删除本企业\n报表"},
        {"sSpeedButton4", "打印当前\n报表"}, {"sBitBtn1", "返回主页"},         {"ppr_tools_add_Act", "新增"},
        {"ppr_tools_view_Act", "查看"},    {"ppt_tools_del_Act", "删除"},    {"PPR_Add_Act", "新建"},
        {"PPR_del_act", "删除该企业\n报告表"}, {"PPR_back_Act", "返回\n企业列表"}};
    for (const auto &c : captions) {
        auto *a = m_window->findChild<QAction *>(c.first);
        QVERIFY2(a, qPrintable(c.first));
        QCOMPARE(a->text(), c.second);
    }
    for (const char *b : {"sBitBtn3", "sBitBtn2", "id_in_Btn", "PPR_btn", "close_sys_Btn"})
        QVERIFY2(m_window->findChild<QPushButton *>(QLatin1String(b)), b);
    QCOMPARE(m_window->findChild<QPushButton *>(QStringLiteral("id_in_Btn"))->text(), QStringLiteral("企业申请登记"));

    // Status bar: year, region, user.
    QStringList panels;
    for (const char *p : {"year_Panel", "region_Panel", "user_Panel"})
        panels << m_window->findChild<QLabel *>(QLatin1String(p))->text();
    QCOMPARE(panels, QStringList({"工作年度：2014", "使用地区: 130000 河北省", "企业用户"}));
    // The year panel follows SaveWorkYear without rebuilding the window.
    DMOD->SaveWorkYear(QStringLiteral("2026"));
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("year_Panel"))->text(), QStringLiteral("工作年度：2026"));

    // The start panel sits 66 pixels from the top, centred, also after a resize.
    m_window->show();
    // processEvents lets the resize and layout run before the position is read. The expected x
    // centres the panel or clamps to 0 when the page is narrower: for example a 1000-pixel page
    // and a 600-pixel panel give (1000 − 600) / 2 = 200; the 300-pixel width checks the clamp.
    for (int width : {1280, 1920, 300}) {
        m_window->resize(width, 800);
        QApplication::processEvents();
        QWidget *panel = m_window->findChild<QWidget *>(QStringLiteral("start_Panel"));
        const int pageWidth = panel->parentWidget()->width();
        QCOMPARE(panel->pos(), QPoint(pageWidth < panel->width() ? 0 : (pageWidth - panel->width()) / 2, 66));
    }

    // The years offered reach the current year.
    auto *years = m_window->findChild<QComboBox *>(QStringLiteral("dj_year_com"));
    QCOMPARE(years->itemText(0), QStringLiteral("全部"));
    QCOMPARE(years->itemText(1), QStringLiteral("2013"));
    // The last offered year moves with the system clock, so only its presence at some index after
    // "全部" is checked, not its position.
    QVERIFY(years->findText(QString::number(QDate::currentDate().year())) > 0);
}

void TestMainForm::readinessCheck()
{
    // The message names what is missing: the region, the year, or both.
    const struct {
        // Each case sets one combination of missing region and year; the message must name exactly
        // what is missing.
        const char *region, *year, *text;
    } cases[] = {{"", "", "系统需要先初始化地区基础信息并设置使用年度！"},
                 {"130000", "", "系统需要先设置使用年度！"},
                 {"", "2014", "系统需要先初始化地区基础信息！"}};
    for (const auto &c : cases) {
        // Cleared every round so each case starts from no initialization row at all.
        QVERIFY(DMOD->Exec(QStringLiteral("delete from initialization")));
        // An empty region and year means no row is inserted; otherwise settings() stores an empty
        // string for whichever part is missing.
        if (*c.region || *c.year)
            settings(QLatin1String(c.region), QStringLiteral("河北省"), QLatin1String(c.year));
        else
            m_window = std::make_unique<TMain_Form>();
        // Both entry buttons must refuse with the same single warning and leave the window on
        // Start.
        for (const char *button : {"id_in_Btn", "PPR_btn"}) {
            m_messages->clear();
            m_window->findChild<QPushButton *>(QLatin1String(button))->click();
            QCOMPARE(m_messages->texts(), QStringList{QString::fromUtf8(c.text)});
            QCOMPARE(m_messages->boxes.first().caption, QStringLiteral("提示"));
            QCOMPARE(m_messages->boxes.first().icon, QMessageBox::Warning);
            QCOMPARE(m_window->currentPage(), TMain_Form::Start);
        }
        // The report list was never entered, so the region tree has not been filled.
        QCOMPARE(m_window->regionTree()->topLevelItemCount(), 0);
    }
}

void TestMainForm::registrationList()
{
    // Each row goes into tb_dj_00 and tb_dj_01, so deleting a registration can be checked in both
    // tables.
    for (const char *r : {"1|2014|乙公司", "2|2014|甲公司", "3|2015|丙公司"}) {
        const QStringList v = QString::fromUtf8(r).split(QLatin1Char('|'));
        QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_00(iid,reg_year,qymc) values (?,?,?)"), {v[0], v[1], v[2]}));
        QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_01(iid) values (?)"), {v[0]}));
    }
    settings(QStringLiteral("130000"), QStringLiteral("河北省"), QStringLiteral("2014"));
    m_window->findChild<QPushButton *>(QStringLiteral("id_in_Btn"))->click();
    QCOMPARE(m_window->currentPage(), TMain_Form::HomeList);
    TQueryListModel *model = m_window->registrationModel();
    QCOMPARE(model->rowCount(), 3);
    // Unfiltered, the first row is the 2015 registration.
    QCOMPARE(model->text(0, QStringLiteral("qymc")), QStringLiteral("丙公司"));
    // iid and reg_status are in the model for the commands to use but are hidden from the grid.
    QVERIFY(m_window->registrationList()->isColumnHidden(model->fieldIndex(QStringLiteral("iid"))));
    QVERIFY(m_window->registrationList()->isColumnHidden(model->fieldIndex(QStringLiteral("reg_status"))));
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("登记类型"));

    auto *years = m_window->findChild<QComboBox *>(QStringLiteral("dj_year_com"));
    // Setting the combo text refilters the model to that year at once; the current row is set to
    // the first remaining row.
    years->setCurrentText(QStringLiteral("2014"));
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(m_window->registrationList()->currentIndex().row(), 0); // 甲公司

    // The Cancel answers the delete question, so the list keeps both rows.
    m_messages->answers = {QMessageBox::Cancel};
    trigger(QStringLiteral("sSpeedButton13"));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("是否要删除该单位？")});
    QCOMPARE(model->rowCount(), 2);
    m_messages->clear();
    // This time the question is answered so the delete goes ahead: both the question and the
    // success message appear, and the tb_dj_01 row of iid 2 is gone as well, not only the tb_dj_00
    // one.
    trigger(QStringLiteral("sSpeedButton13"));
    QCOMPARE(m_messages->texts(), QStringList({QStringLiteral("是否要删除该单位？"), QStringLiteral("删除数据成功！")}));
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(RowCount(QStringLiteral("tb_dj_01"), QStringLiteral("2")), 0);

    // "编辑" and "删除" on an empty list do nothing.
    years->setCurrentText(QStringLiteral("2013"));
    QCOMPARE(model->rowCount(), 0);
    m_messages->clear();
    // With an empty list, edit and delete must neither ask nor move to another page.
    trigger(QStringLiteral("sSpeedButton12"));
    trigger(QStringLiteral("sSpeedButton13"));
    QVERIFY(m_messages->texts().isEmpty());
    QCOMPARE(m_window->currentPage(), TMain_Form::HomeList);

    // Index 0 is "全部", so both remaining registrations are listed again.
    years->setCurrentIndex(0);
    QCOMPARE(model->rowCount(), 2);
    trigger(QStringLiteral("sSpeedButton24"));
    QCOMPARE(m_window->currentPage(), TMain_Form::Start);
}

void TestMainForm::reportList()
{
    // Four reports: three in 2014 with different xzqh values and one in 2015, so region and year
    // filters can each be seen to cut rows.
    const char *rows[][3] = {{"1", "130102", "2014"}, {"2", "130203", "2014"}, {"3", "110101", "2014"},
                             {"4", "130102", "2015"}};
    for (const auto &r : rows)
        QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_ppr_00(iid,xzqh,tb_year,qymc) values (?,?,?,'x')"),
                           {QLatin1String(r[0]), QLatin1String(r[1]), QLatin1String(r[2])}));
    settings(QStringLiteral("130000"), QStringLiteral("河北省"), QStringLiteral("2014"));
    m_window->findChild<QPushButton *>(QStringLiteral("PPR_btn"))->click();
    QCOMPARE(m_window->currentPage(), TMain_Form::ReportList);
    QTreeWidget *tree = m_window->regionTree();
    QCOMPARE(tree->topLevelItemCount(), 1);
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("河北省"));
    // The province node gets its child nodes under it when the tree is first built.
    QCOMPARE(tree->topLevelItem(0)->childCount(), 11);
    auto *year = m_window->findChild<QComboBox *>(QStringLiteral("query_year"));
    QCOMPARE(year->currentText(), QStringLiteral("2014"));
    TQueryListModel *model = m_window->reportModel();
    // Year 2014 and the province region together leave two of the four rows.
    QCOMPARE(model->rowCount(), 2);

    // A city node narrows the list; "全部" shows every year.
    tree->setCurrentItem(tree->topLevelItem(0)->child(0)); // 石家庄市
    // Choosing the first city node leaves only iid 1; widening to all years then brings in iid 4,
    // which has the same xzqh.
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->text(0, QStringLiteral("iid")), QStringLiteral("1"));
    year->setCurrentIndex(0);
    QCOMPARE(model->rowCount(), 2);

    // The tree is built once; entering again keeps the selection.
    trigger(QStringLiteral("ppr_tools_home_Act"));
    QCOMPARE(m_window->currentPage(), TMain_Form::Start);
    // Re-entering does not rebuild the tree, so the city chosen above is still current.
    m_window->EnterReport();
    QCOMPARE(StateNode(tree->currentItem())->code, QStringLiteral("130100"));

    m_messages->clear();
    // Deletes the current report after the question; one row remains in the list.
    trigger(QStringLiteral("ppt_tools_del_Act"));
    QCOMPARE(m_messages->texts(), QStringList({QStringLiteral("是否要删除该单位？"), QStringLiteral("数据删除成功！")}));
    QCOMPARE(model->rowCount(), 1);

    // A work year the list does not offer leaves the year list without a choice: all years.
    m_window.reset();
    QVERIFY(DMOD->Exec(QStringLiteral("update initialization set tjnd = '1999', xzqh = '000000'")));
    m_window = std::make_unique<TMain_Form>();
    m_window->EnterReport();
    // 1999 is not in the combo, so no item is selected and the list is not narrowed by year: the
    // three remaining reports all show.
    QCOMPARE(m_window->findChild<QComboBox *>(QStringLiteral("query_year"))->currentIndex(), -1);
    QCOMPARE(m_window->reportModel()->rowCount(), 3);
    QCOMPARE(m_window->regionTree()->topLevelItem(0)->childCount(), 31);
}

void TestMainForm::registrationPages()
{
    settings(QStringLiteral("130102"), QStringLiteral("长安区"), QStringLiteral("2014"));
    trigger(QStringLiteral("sSpeedButton6"));
    QCOMPARE(m_window->currentPage(), TMain_Form::Input);
    // A new registration has no id yet, so only the application page is offered.
    QCOMPARE(visibleTabs(QStringLiteral("table_pageC")), QStringList{QStringLiteral("sq_Tab")});
    ProbeForm *app = probe(QStringLiteral("table_1_Form"));
    QVERIFY(app);
    // QScrollArea reparents its widget to the viewport, so the form's grandparent is the scroll
    // area itself.
    QCOMPARE(app->parentWidget()->parentWidget()->objectName(), QStringLiteral("ScrollBox_1"));
    // Entering registration starts one new record on the application form.
    QCOMPARE(app->news, 1);
    QCOMPARE(app->regionCode(), QStringLiteral("130102"));
    QVERIFY(app->iid().isEmpty());
    QCOMPARE(DMOD->CurrentRegStatus, QStringLiteral("0000000"));

    // The save button follows the active form's Modified.
    auto *save = m_window->findChild<QAction *>(QStringLiteral("dj_save_btn"));
    // The save action is enabled only while the active form reports Modified; editing the probe's
    // field turns it on.
    QVERIFY(!save->isEnabled());
    app->edit->setText(QStringLiteral("甲公司"));
    QVERIFY(save->isEnabled());

    // A final save of the application form opens every page and moves to table one.
    save->trigger();
    // The final save is the window's action, not a draft, and it reveals all five pages, turns to
    // table one part one and loads that form with the new id.
    QCOMPARE(app->saves, 1);
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("保存信息成功！")});
    QVERIFY(!app->iid().isEmpty());
    QCOMPARE(visibleTabs(QStringLiteral("table_pageC")).size(), 5);
    QCOMPARE(tabs(QStringLiteral("table_pageC"))->currentWidget()->objectName(), QStringLiteral("tab1_TabSheet"));
    QCOMPARE(tabs(QStringLiteral("table_1_tab"))->currentWidget()->objectName(), QStringLiteral("Tab_11"));
    ProbeForm *t2 = probe(QStringLiteral("table_2_Form"));
    QCOMPARE(t2->loads, QStringList{app->iid()});
    // After the page change the active form is table_2_Form, freshly loaded and unmodified, so
    // save is off again.
    QVERIFY(!save->isEnabled());

    // A sub-page loads its form when it is not loaded yet, and only then.
    tabs(QStringLiteral("table_1_tab"))->setCurrentIndex(1);
    ProbeForm *t3 = probe(QStringLiteral("table_3_Form"));
    QCOMPARE(t3->loads, QStringList{app->iid()});
    t3->edit->setText(QStringLiteral("x"));
    QVERIFY(save->isEnabled());
    // Returning to part one does not reload table_2_Form, and save goes off because the active
    // form changed to an unmodified one.
    tabs(QStringLiteral("table_1_tab"))->setCurrentIndex(0);
    QCOMPARE(t2->loads.size(), 1); // back to the first part: nothing
    QVERIFY(!save->isEnabled());
    // The second visit keeps the form as it was, unsaved edit included, without a second load.
    tabs(QStringLiteral("table_1_tab"))->setCurrentIndex(1);
    QCOMPARE(t3->loads.size(), 1);
    QCOMPARE(t3->edit->text(), QStringLiteral("x"));
    save->trigger();
    QCOMPARE(t3->saves, 1);
    // Table one is always reloaded when it is turned to.
    tabs(QStringLiteral("table_pageC"))->setCurrentIndex(0);
    tabs(QStringLiteral("table_pageC"))->setCurrentIndex(1);
    QCOMPARE(t2->loads.size(), 2);

    // Table three: its first form on the top page, the read-only overview on its sub-page.
    tabs(QStringLiteral("table_pageC"))->setCurrentIndex(2);
    ProbeForm *t7 = probe(QStringLiteral("table_7_Form"));
    QCOMPARE(t7->loads.size(), 1);
    tabs(QStringLiteral("scx_Page5"))->setCurrentIndex(1);
    ProbeForm *t6 = probe(QStringLiteral("table_6_Form"));
    QCOMPARE(t6->loads.size(), 1);
    t6->edit->setText(QStringLiteral("y"));
    m_messages->clear();
    // Although the overview is modified, save neither calls SaveRecord nor shows a message there.
    save->trigger(); // saving does nothing on a read-only page; printing prints it
    QCOMPARE(t6->saves, 0);
    QVERIFY(m_messages->texts().isEmpty());
    t6->setModified(false);
    // Printing goes to the active form's print(), here counted by the probe.
    trigger(QStringLiteral("sSpeedButton4"));
    QCOMPARE(t6->prints, 1);
    // Pages without a form (their forms are not part of this build) stay empty.
    tabs(QStringLiteral("table_pageC"))->setCurrentIndex(4);
    QVERIFY(!m_window->entryForm(QStringLiteral("ScrollBox_11")));
    QVERIFY(!m_window->findChild<QScrollArea *>(QStringLiteral("ScrollBox_11"))->widget());

    // Back to the list refreshes it.
    trigger(QStringLiteral("sBitBtn1"));
    QCOMPARE(m_window->currentPage(), TMain_Form::HomeList);
    QCOMPARE(m_window->registrationModel()->rowCount(), 1);
}

void TestMainForm::openingAndDeletingARegistration()
{
    // D and F differ in reg_status; the test comment below ties D to the draft-only case.
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_00(iid,reg_year,qymc,reg_status) values "
                                      "('D','2014','乙公司','2000000'), ('F','2014','甲公司','1110000')")));
    // A row in a second table lets the delete be checked beyond tb_dj_00.
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_02(iid) values ('F')")));
    settings(QStringLiteral("130102"), QStringLiteral("长安区"), QStringLiteral("2014"));
    m_window->EnterRegistration();
    QCOMPARE(m_window->registrationModel()->text(0, QStringLiteral("iid")), QStringLiteral("F"));
    // The edit command opens the current row, F, on the application form and records it as the
    // current registration.
    trigger(QStringLiteral("sSpeedButton12"));
    QCOMPARE(m_window->currentPage(), TMain_Form::Input);
    QCOMPARE(probe(QStringLiteral("table_1_Form"))->loads, QStringList{QStringLiteral("F")});
    QCOMPARE(visibleTabs(QStringLiteral("table_pageC")).size(), 5);
    QCOMPARE(DMOD->CurrentRegistrationId, QStringLiteral("F"));
    tabs(QStringLiteral("table_pageC"))->setCurrentIndex(1);
    tabs(QStringLiteral("table_1_tab"))->setCurrentIndex(1);
    QCOMPARE(probe(QStringLiteral("table_3_Form"))->loads, QStringList{QStringLiteral("F")});

    // A registration saved only as a draft offers its application form alone.
    m_window->OpenRegistration(QStringLiteral("D"));
    QCOMPARE(visibleTabs(QStringLiteral("table_pageC")), QStringList{QStringLiteral("sq_Tab")});
    QCOMPARE(tabs(QStringLiteral("table_pageC"))->currentIndex(), 0);

    // Opening clears the marks: the sub-page loads again for the next registration.
    m_window->OpenRegistration(QStringLiteral("F"));
    tabs(QStringLiteral("table_pageC"))->setCurrentIndex(1);
    tabs(QStringLiteral("table_1_tab"))->setCurrentIndex(0);
    tabs(QStringLiteral("table_1_tab"))->setCurrentIndex(1);
    QCOMPARE(probe(QStringLiteral("table_3_Form"))->loads.size(), 2);

    // Deleting the open registration: its rows go, and a new one starts.
    m_messages->clear();
    // The news count is read first so the delete can be shown to start exactly one new record.
    const int news = probe(QStringLiteral("table_1_Form"))->news;
    trigger(QStringLiteral("sSpeedButton2"));
    QCOMPARE(m_messages->texts(), QStringList({QStringLiteral("是否真的要删除 该企业信息？"),
                                               QStringLiteral("删除数据成功！"), QStringLiteral("数据删除成功！")}));
    // Both of F's rows, in tb_dj_00 and tb_dj_02, must be gone after the three messages.
    QCOMPARE(RowCount(QStringLiteral("tb_dj_00"), QStringLiteral("F")) + RowCount(QStringLiteral("tb_dj_02"), QStringLiteral("F")),
             0);
    QCOMPARE(probe(QStringLiteral("table_1_Form"))->news, news + 1);
    QVERIFY(probe(QStringLiteral("table_1_Form"))->iid().isEmpty());
    QCOMPARE(visibleTabs(QStringLiteral("table_pageC")), QStringList{QStringLiteral("sq_Tab")});
    // Only D remains in the refreshed list.
    QCOMPARE(m_window->registrationModel()->rowCount(), 1);

    // With no registration open (a new one has no id yet) the command does nothing.
    m_messages->clear();
    // A new record has no id, so the delete command asks nothing and does nothing.
    trigger(QStringLiteral("sSpeedButton2"));
    QVERIFY(m_messages->texts().isEmpty());
}

void TestMainForm::reportPages()
{
    settings(QStringLiteral("130102"), QStringLiteral("长安区"), QStringLiteral("2014"));
    m_window->EnterReport();
    // Index 0 is "全部", so the list later shows the saved report regardless of its year.
    m_window->findChild<QComboBox *>(QStringLiteral("query_year"))->setCurrentIndex(0);
    trigger(QStringLiteral("ppr_tools_add_Act"));
    QCOMPARE(m_window->currentPage(), TMain_Form::ReportInput);
    // A new report offers only the cover page; the cover starts one new record with the window's
    // region.
    QCOMPARE(visibleTabs(QStringLiteral("ppr_pageTab")), QStringList{QStringLiteral("fm_Tab_sheet")});
    ProbeForm *cover = probe(QStringLiteral("ppr_1_Form"));
    QCOMPARE(cover->news, 1);
    QCOMPARE(cover->regionCode(), QStringLiteral("130102"));
    QCOMPARE(DMOD->CurrentReportStatus, QStringLiteral("0000"));

    // "新建" with unsaved changes only says so.
    cover->edit->setText(QStringLiteral("乙公司"));
    // With unsaved changes the new command only warns, so no second NewRecord happens.
    trigger(QStringLiteral("PPR_Add_Act"));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("数据已经修改，请先保存！")});
    QCOMPARE(cover->news, 1);

    // Back with unsaved changes: OK saves and stays; the first save of a new report opens table one.
    m_messages->clear();
    // Back with unsaved changes asks first; the answer given saves, and as it is the new report's
    // first save the window stays and turns to table one, loaded with the cover's new id.
    trigger(QStringLiteral("PPR_back_Act"));
    QCOMPARE(m_messages->texts(),
             QStringList({QStringLiteral("数据已经修改，请先保存或者取消！"), QStringLiteral("保存信息成功！")}));
    QCOMPARE(m_window->currentPage(), TMain_Form::ReportInput);
    QCOMPARE(visibleTabs(QStringLiteral("ppr_pageTab")).size(), 4);
    QCOMPARE(tabs(QStringLiteral("ppr_pageTab"))->currentIndex(), 1);
    QCOMPARE(probe(QStringLiteral("ppr_2_Form"))->loads, QStringList{cover->iid()});

    // Later saves of the cover stay on the cover.
    tabs(QStringLiteral("ppr_pageTab"))->setCurrentIndex(0);
    cover->edit->setText(QStringLiteral("丙公司"));
    // Only the first save of a new report moves to table one; this save stays on the cover.
    trigger(QStringLiteral("PPR_SAVE_act"));
    QCOMPARE(cover->saves, 2);
    QCOMPARE(tabs(QStringLiteral("ppr_pageTab"))->currentIndex(), 0);

    // Table three: loaded on every visit, never saved.
    tabs(QStringLiteral("ppr_pageTab"))->setCurrentIndex(3);
    tabs(QStringLiteral("ppr_pageTab"))->setCurrentIndex(1);
    tabs(QStringLiteral("ppr_pageTab"))->setCurrentIndex(3);
    ProbeForm *t3 = probe(QStringLiteral("ppr_4_Form"));
    QCOMPARE(t3->loads.size(), 2);
    t3->edit->setText(QStringLiteral("z"));
    // Save stays disabled on this page even when its form is modified, and triggering it does not
    // save.
    QVERIFY(!m_window->findChild<QAction *>(QStringLiteral("PPR_SAVE_act"))->isEnabled());
    trigger(QStringLiteral("PPR_SAVE_act"));
    QCOMPARE(t3->saves, 0);
    // Cleared so the next back finds nothing unsaved, unlike the back above that asked.
    t3->setModified(false);

    // Back without changes: to the list, refreshed.
    trigger(QStringLiteral("PPR_back_Act"));
    QCOMPARE(m_window->currentPage(), TMain_Form::ReportList);
    QCOMPARE(m_window->reportModel()->rowCount(), 1);

    // Viewing a report saved as a draft offers its cover alone; deleting it starts a new one.
    QVERIFY(DMOD->Exec(QStringLiteral("update tb_ppr_00 set ppr_status = '2000'")));
    trigger(QStringLiteral("ppr_tools_view_Act"));
    QCOMPARE(visibleTabs(QStringLiteral("ppr_pageTab")), QStringList{QStringLiteral("fm_Tab_sheet")});
    m_messages->clear();
    trigger(QStringLiteral("PPR_del_act"));
    QCOMPARE(m_messages->texts(),
             QStringList({QStringLiteral("是否真的要删除 该企业信息？"), QStringLiteral("数据删除成功！")}));
    // Deleting the viewed report starts a second new record on the cover and empties tb_ppr_00.
    QCOMPARE(cover->news, 2);
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_ppr_00")), 0);
}

void TestMainForm::wheelOverScrollBoxes()
{
    settings(QStringLiteral("130102"), QStringLiteral("长安区"), QStringLiteral("2014"));
    m_window->show();
    // A saved registration is simulated without a real save so the table pages become reachable.
    m_window->NewRegistration();
    m_window->RegistrationSaved(QStringLiteral("W"), QString());
    tabs(QStringLiteral("table_pageC"))->setCurrentIndex(2);
    tabs(QStringLiteral("scx_Page5"))->setCurrentIndex(1);
    // The two boxes scroll by different amounts per wheel notch: 12 for ScrollBox_2 and 120 for
    // ScrollBox_6.
    for (const auto &[box, step] : {std::pair{"ScrollBox_2", 12}, std::pair{"ScrollBox_6", 120}}) {
        auto *area = m_window->findChild<QScrollArea *>(QLatin1String(box));
        area->verticalScrollBar()->setValue(500);
        // A +120 angle delta is one notch up: the bar goes from 500 to 488 or to 380.
        QWheelEvent away(QPointF(5, 5), area->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &away);
        QCOMPARE(area->verticalScrollBar()->value(), 500 - step);
        // A −15 delta is one eighth of a notch down: 12 / 8 = 1.5 counts as 1 (488 → 489), and 120
        // / 8 = 15 (380 → 395).
        QWheelEvent toward(QPointF(5, 5), area->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -15),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &toward);
        QCOMPARE(area->verticalScrollBar()->value(), 500 - step + (step == 12 ? 1 : 15));
    }
}

void TestMainForm::registeredCommands()
{
    settings(QStringLiteral("130102"), QStringLiteral("长安区"), QStringLiteral("2014"));
    // These actions stay hidden while no command is registered for them.
    for (const char *name : {"sSpeedButton15", "sSpeedButton10", "ppr_tools_sum_Act", "ppr_tools_export_Act",
                             "ppr_tools_import_Act"})
        QVERIFY2(!m_window->findChild<QAction *>(QLatin1String(name))->isVisible(), name);
    int calls = 0;
    RegisterCommand(QStringLiteral("sSpeedButton15"), [&calls](TMain_Form *) { ++calls; });
    // A Yes is queued because the old window is destroyed by the next assignment; the new window
    // reads the registry and shows the action.
    m_messages->answers = {QMessageBox::Yes};
    m_window = std::make_unique<TMain_Form>();
    QVERIFY(m_window->findChild<QAction *>(QStringLiteral("sSpeedButton15"))->isVisible());
    trigger(QStringLiteral("sSpeedButton15"));
    QCOMPARE(calls, 1);
    // Replaces the counting lambda, which holds a reference to the local `calls`, with an empty
    // command before `calls` goes out of scope.
    RegisterCommand(QStringLiteral("sSpeedButton15"), {});
}

// Runs a command that opens a modal dialog and closes the dialog from inside its
// own event loop, after `whileOpen`; returns the dialog's class name ("" when none opened).
QString TestMainForm::runModalCommand(const QString &action, const std::function<void()> &whileOpen)
{
    // The timer is queued before the command; when the command opens a modal dialog its nested
    // event loop runs the timer, which inspects and rejects the dialog so the command can return.
    QString opened;
    QTimer::singleShot(0, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *dialog = qobject_cast<QDialog *>(modal);
        if (!dialog)
            return;
        opened = QString::fromLatin1(dialog->metaObject()->className());
        // Suffixed rather than failed here, so the comparison in the caller shows what was wrong
        // about the dialog.
        if (!dialog->isModal() || dialog->parentWidget() != m_window.get())
            opened += QStringLiteral(" (not modal over the main window)");
        if (whileOpen)
            whileOpen();
        dialog->reject();
    });
    trigger(action);
    // When no dialog opened, the queued timer runs here instead, finds no modal widget and leaves
    // the result empty.
    QApplication::processEvents();
    return opened;
}

void TestMainForm::packageCommands()
{
    // These commands must be registered before the window is built for their actions to show.
    RegisterProgramCommands();
    settings(QStringLiteral("110101"), QStringLiteral("东城区"), QStringLiteral("2014"));
    for (const char *name : {"sSpeedButton7", "sSpeedButton8"})
        QVERIFY2(m_window->findChild<QAction *>(QLatin1String(name))->isVisible(), name);
    m_window->EnterRegistration();
    QCOMPARE(m_window->registrationModel()->rowCount(), 0);

    QCOMPARE(runModalCommand(QStringLiteral("sSpeedButton7")), QStringLiteral("TDJ_ExportDate_Form"));
    // A registration that arrives while the import dialog is open is listed once it closes.
    QCOMPARE(runModalCommand(QStringLiteral("sSpeedButton8"),
                             [] {
                                 // The row is inserted while the import dialog is still open, so
                                 // the count below shows the list is refreshed after the dialog
                                 // closes.
                                 DMOD->Exec(QStringLiteral("insert into tb_dj_00(iid, qymc, reg_year) values "
                                                           "('I1', '导入企业', '2014')"));
                             }),
             QStringLiteral("TDJ_ImportDate_Form"));
    QCOMPARE(m_window->registrationModel()->rowCount(), 1);
    // No dialog remains a child of the window after both commands.
    QVERIFY(m_window->findChildren<QDialog *>().isEmpty()); // each dialog lives for one use
}

void TestMainForm::closingAsks()
{
    settings(QStringLiteral("130102"), QStringLiteral("长安区"), QStringLiteral("2014"));
    m_window->show();
    m_messages->answers = {QMessageBox::No};
    // With No, close() is refused, the question shows with Yes and No buttons, and the window
    // stays visible; with Yes it closes.
    QVERIFY(!m_window->close());
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("确实要退出系统吗?")});
    QCOMPARE(m_messages->boxes.first().buttons, QMessageBox::Yes | QMessageBox::No);
    QVERIFY(m_window->isVisible());
    m_messages->answers = {QMessageBox::Yes};
    QVERIFY(m_window->close());
}

void TestMainForm::pagesBuiltOnFirstNeed()
{
    // The rows are inserted directly instead of through settings(), which would build a window
    // with the default page building.
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_00(iid,reg_year,qymc) values ('1','2014','甲公司')")));
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_ppr_00(iid,xzqh,tb_year,qymc) values ('2','130102','2014','x')")));
    QVERIFY(DMOD->Exec(QStringLiteral("insert into initialization(xzqh, xzqh_name, tjnd) values ('130000','河北省','2014')")));
    // With OnFirstNeed only the start page is built at construction; the other pages exist as
    // empty named pages.
    m_window = std::make_unique<TMain_Form>(nullptr, TMain_Form::PageBuilding::OnFirstNeed);
    const auto built = [this] {
        QList<TMain_Form::Page> out;
        for (int i = 0; i < m_window->topPage()->count(); ++i)
            if (m_window->isPageBuilt(TMain_Form::Page(i)))
                out << TMain_Form::Page(i);
        return out;
    };
    // Start alone is built, while HomeList already exists by name but its grid has not been
    // created.
    QCOMPARE(built(), QList<TMain_Form::Page>{TMain_Form::Start});
    QCOMPARE(m_window->topPage()->widget(TMain_Form::HomeList)->objectName(), QStringLiteral("Home_TabSheet"));
    QVERIFY(!m_window->findChild<QTableView *>(QStringLiteral("unitlist_Grid")));

    // Shown through the window's own commands: built, then filled.
    m_window->findChild<QPushButton *>(QStringLiteral("id_in_Btn"))->click();
    QCOMPARE(m_window->currentPage(), TMain_Form::HomeList);
    QCOMPARE(m_window->registrationModel()->rowCount(), 1);
    QVERIFY(m_window->findChild<QTableView *>(QStringLiteral("unitlist_Grid")));
    trigger(QStringLiteral("sSpeedButton24"));
    m_window->findChild<QPushButton *>(QStringLiteral("PPR_btn"))->click();
    QCOMPARE(m_window->regionTree()->topLevelItem(0)->text(0), QStringLiteral("河北省"));
    QCOMPARE(m_window->reportModel()->rowCount(), 1);
    // Pages are listed in index order, so HomeList, Start and ReportList appear in that order
    // whichever page was built first.
    QCOMPARE(built(), QList<TMain_Form::Page>({TMain_Form::HomeList, TMain_Form::Start, TMain_Form::ReportList}));

    // Shown by turning the page control directly, and asked for by a command.
    m_window->topPage()->setCurrentIndex(TMain_Form::ReportInput);
    QVERIFY(tabs(QStringLiteral("ppr_pageTab")));
    m_window->NewRegistration();
    QCOMPARE(m_window->currentPage(), TMain_Form::Input);
    QVERIFY(probe(QStringLiteral("table_1_Form")));
    QVERIFY(tabs(QStringLiteral("table_pageC")));
}

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
