#pragma once
// TMain_Form: the program's only top-level window. One page of Top_Page is
// shown at a time; the window's own commands move between them. The data-entry
// pages dock the entry forms, created on first need from the form registry below.

#include "Workbook.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QToolBar;
class QTreeWidget;
class TEntryForm;
class TQueryListModel;
class TMain_Form;
class TCheckList_Form;
class TQuery_Form;
struct TCheckProblem;

// ---------------------------------------------------------------- registries
//
// An entry form is made known to the main window by the scroll box it docks into,
// one line per form, in RegisterProgramForms (EntryForms.cpp):
//     RegisterEntryForm("ScrollBox_2", MakeEntryForm<Ttable_2_Form>);
// The window creates it on first need and routes its toolbar commands (save,
// print, delete, new, back) to the form of the active page. The application form
// (ScrollBox_1) opens all registration pages after each final save; the report
// cover (ScrollBox1) opens the report's pages after the first final save of a new
// report.
void RegisterEntryForm(const QString &scrollBox, TEntryFormFactory factory);
template <class Form>
TEntryForm *MakeEntryForm(QWidget *parent)
{
    return new Form(parent);
}

// Commands that open a dialog or page of another subsystem (data exchange,
// backup, regional summaries) are shown only once a handler is registered for
// the command's name, e.g.
//     RegisterCommand("sSpeedButton7", [](TMain_Form *m) { ... });
using TCommandHandler = std::function<void(TMain_Form *)>;
void RegisterCommand(const QString &name, TCommandHandler handler);

// The program's forms and its commands (EntryForms.cpp); the program calls both
// once, before it creates the window (tests may register stand-ins instead).
void RegisterProgramForms();
void RegisterProgramCommands();

// A registered form whose final-save checks take part in the whole-record check
// ("全面检查", CheckStoredRecord), one line per form in RegisterProgramForms:
//     RegisterCheckedForm("ScrollBox_2");
// Its page's caption and place come from the workbook's plan, so the list follows
// the order of the pages.
void RegisterCheckedForm(const QString &scrollBox);

class TMain_Form : public QMainWindow
{
    Q_OBJECT
public:
    enum Page { HomeList = 0, Input = 1, Query = 2, Start = 3, ReportList = 4, ReportInput = 5, ReportSummary = 6 };

    // AtOnce builds every page with the window. OnFirstNeed builds only the start
    // page and each other page when it is first shown or one of its controls is
    // asked for (the program does this: the window then opens sooner).
    enum class PageBuilding { AtOnce, OnFirstNeed };

    explicit TMain_Form(QWidget *parent = nullptr, PageBuilding building = PageBuilding::AtOnce);
    ~TMain_Form() override;

    QStackedWidget *topPage() const { return m_topPage; }
    void showPage(Page page);
    Page currentPage() const;
    // Rewrites the three status-bar panels from the program-wide values.
    void WriteStatusBar();
    // Reads the work year and region from the database and shows them. The window
    // does this when it is made with the connection open; the program builds its
    // window while the connection is being made and calls this once it is.
    void ReadSettings();
    // True when the work year and region are set; otherwise says so.
    bool ReadinessCheck();

    // Start page.
    void SetWorkYear();
    void SetWorkRegion();
    void EnterRegistration();
    void EnterReport();
    // The enterprise query page.
    void EnterQuery();
    TQuery_Form *queryForm() { buildPage(Query); return m_query; }

    // Registration workflow.
    void RefreshRegistrationList();
    void NewRegistration();
    void OpenRegistration(const QString &iid);
    void RegistrationSaved(const QString &iid, const QString &regionCode);
    void EditListedRegistration();
    void DeleteListedRegistration();
    void SaveRegistrationPage();
    void PrintRegistrationPage();
    void DeleteOpenRegistration();

    // Report workflow.
    void RefreshReportList();
    void NewReport();
    void OpenReport(const QString &iid);
    void ReportCoverSaved(const QString &iid, const QString &regionCode);
    void ViewListedReport();
    void DeleteListedReport();
    void SaveReportPage();
    void PrintReportPage();
    void DeleteOpenReport();
    void AddReportCommand();
    void BackToReportList();

    // Whole-record checks ("全面检查") of the open registration or report: the list
    // of problems, or a message when none is found.
    void CheckOpenRegistration();
    void CheckOpenReport();
    // Shows the page of a problem (its sheet) with the focus on its field.
    void ShowCheckedProblem(const QString &workflow, const TCheckProblem &problem);
    TCheckList_Form *checkList() const { return m_checkList; }
    // "以上年度为基础新建": a new record of the work year from the listed
    // enterprise's record of an earlier year, chosen from a list, then opened.
    void CarryOverListedRegistration();
    void CarryOverListedReport();

    // The entry form docked into a scroll box; null before its first need (or
    // when no form is registered for it).
    TEntryForm *entryForm(const QString &scrollBox) const;
    // The form of the page shown on the registration / report data-entry page.
    TEntryForm *activeRegistrationForm() const;
    TEntryForm *activeReportForm() const;

    // Whether a page's controls exist yet; buildPage makes them when not.
    bool isPageBuilt(Page page) const;
    void buildPage(Page page);

    QTableView *registrationList() { buildPage(HomeList); return m_regView; }
    TQueryListModel *registrationModel() { buildPage(HomeList); return m_regModel; }
    QTableView *reportList() { buildPage(ReportList); return m_pprView; }
    TQueryListModel *reportModel() { buildPage(ReportList); return m_pprModel; }
    QTreeWidget *regionTree() { buildPage(ReportList); return m_pprTree; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makePage(Page page);
    QWidget *buildStartPage();
    QWidget *buildRegistrationListPage();
    QWidget *buildReportListPage();
    QWidget *buildRegistrationInputPage();
    QWidget *buildReportInputPage();
    TWorkbook *addWorkbook(TWorkbookPlan plan, QWidget *page);
    QAction *command(const QString &name, const QString &caption, const QIcon &icon,
                     const std::function<void()> &run);
    QAction *registeredCommand(const QString &name, const QString &caption, const QIcon &icon);
    void placeStartPanel();

    // Asks `question` and runs the cascade delete; false (after saying why) when nothing was deleted.
    bool confirmDelete(const QString &iid, const QString &question, bool (*cascade)(const QString &));
    QString registrationId() const;
    QString reportId() const;
    void updateSaveButtons();
    void formSaved(TEntryForm *form, bool draft);
    QString listedId(QTableView *view, TQueryListModel *model) const;
    void switching(const std::function<void()> &fn);

    QStackedWidget *m_topPage = nullptr;
    std::vector<bool> m_pageBuilt;
    QWidget *m_startPanel = nullptr;
    QLabel *m_yearPanel = nullptr;
    QLabel *m_regionPanel = nullptr;
    QLabel *m_userPanel = nullptr;
    bool m_switching = false;

    QComboBox *m_djYear = nullptr;
    QTableView *m_regView = nullptr;
    TQueryListModel *m_regModel = nullptr;

    QTreeWidget *m_pprTree = nullptr;
    QComboBox *m_queryYear = nullptr;
    QTableView *m_pprView = nullptr;
    TQueryListModel *m_pprModel = nullptr;

    TWorkbook *m_registration = nullptr;
    TWorkbook *m_report = nullptr;
    QAction *m_djSave = nullptr;
    QAction *m_pprSave = nullptr;
    bool m_reportIsNew = false;
    TCheckList_Form *m_checkList = nullptr; // a child of the window, made on first need
    TQuery_Form *m_query = nullptr;
    QWidget *buildQueryPage();

    void checkOpenRecord(const QString &workflow, TWorkbook *book, const QString &title);
    void carryOver(QTableView *view, TQueryListModel *model, bool registration);
};

extern TMain_Form *Main_Form;

// Loads res/style.qss of the program folder into the application when present.
void LoadStyleSheet();
