// The main window's tools beyond the forms: the whole-record check of the open
// registration or report, and new records carried over from an earlier year.
#include "MainForm.h"

#include "CheckList.h"
#include "DataModule.h"
#include "EnterpriseQuery.h"
#include "EntryForm.h"
#include "QueryListModel.h"
#include "RecordCheck.h"
#include "RegistrationCarryOver.h"
#include "RegistrationTables.h"
#include "ReportCarryOver.h"
#include "ReportTables.h"
#include "SheetForm.h"
#include "ShareCommon.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <QTableView>

void TMain_Form::CheckOpenRegistration()
{
    // The workflow name picks which registered checks run and, later, which workbook
    // ShowCheckedProblem turns to; the title heads the problem list.
    checkOpenRecord(QLatin1String(kRegistrationChecks), m_registration, QStringLiteral("登记"));
}

void TMain_Form::CheckOpenReport()
{
    checkOpenRecord(QLatin1String(kReportChecks), m_report, QStringLiteral("报告表"));
}

// CheckStoredRecord reads the record by the head form's id, so only a record that has been saved
// can be checked; a workbook that does not exist yet counts as unsaved.
void TMain_Form::checkOpenRecord(const QString &workflow, TWorkbook *book, const QString &title)
{
    const QString iid = book ? book->recordId() : QString();
    if (iid.isEmpty()) {
        Share().InfoBox(QStringLiteral("请先保存%1！").arg(book == m_report ? QStringLiteral("报告表封面")
                                                                            : QStringLiteral("登记申请表")),
                        QStringLiteral("提示"), this);
        return;
    }
    const TCheckProblems problems = CheckStoredRecord(workflow, iid);
    // A list left open from an earlier check is hidden when the new check finds nothing, so it
    // does not go on showing old problems.
    if (problems.isEmpty()) {
        if (m_checkList)
            m_checkList->hide();
        Share().InfoBox(QStringLiteral("全面检查未发现问题！"), QStringLiteral("提示"), this);
        return;
    }
    // The list is made once and kept as a child of the window. Its handler reads the workflow back
    // from the list, so a list refilled for the other workflow still turns to the right workbook.
    if (!m_checkList) {
        m_checkList = new TCheckList_Form(this);
        connect(m_checkList, &TCheckList_Form::problemChosen, this,
                [this](const TCheckProblem &p) { ShowCheckedProblem(m_checkList->workflow(), p); });
    }
    m_checkList->setProblems(workflow, title, problems);
    m_checkList->show();
    m_checkList->raise();
}

void TMain_Form::ShowCheckedProblem(const QString &workflow, const TCheckProblem &problem)
{
    // Any workflow name other than the report checks is treated as the registration workflow.
    const bool report = workflow == QLatin1String(kReportChecks);
    TWorkbook *book = report ? m_report : m_registration;
    // turnTo creates the problem's form if needed, selects each tab that leads to it and loads the
    // open record into it, so the form looked up next exists unless no form could be made for that
    // box.
    showPage(report ? ReportInput : Input);
    book->turnTo(problem.form);
    TEntryForm *form = book->entryForm(problem.form);
    if (!form)
        return;
    // For a form of several sheets, the problem's sheet is loaded only when it differs from the
    // sheet already shown.
    if (auto *sheets = qobject_cast<TSheetForm *>(form); sheets && !problem.sheet.isEmpty()
                                                          && sheets->sheetNo() != problem.sheet)
        sheets->LoadSheet(problem.sheet);
    QWidget *control = FindCheckedControl(form, problem.control);
    if (!control)
        return;
    // The window is activated before the focus is set, because the check list may be the active
    // window when a problem is chosen.
    activateWindow();
    control->setFocus(Qt::OtherFocusReason);
    // Only the nearest enclosing scroll area is scrolled, with margins of 20 pixels across and 40
    // down around the control.
    for (QWidget *p = control->parentWidget(); p; p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p)) {
            area->ensureWidgetVisible(control, 20, 40);
            break;
        }
}

void TMain_Form::CarryOverListedRegistration()
{
    carryOver(m_regView, m_regModel, true);
}

void TMain_Form::CarryOverListedReport()
{
    carryOver(m_pprView, m_pprModel, false);
}

// Does nothing when no row is listed or no work year is set; the rows offered come from the
// enterprise of the listed record.
void TMain_Form::carryOver(QTableView *view, TQueryListModel *model, bool registration)
{
    const QString listed = listedId(view, model);
    const QString year = DMOD->WorkYear.trimmed();
    if (listed.isEmpty() || year.isEmpty())
        return;
    // The listed record's zzjgdm value is the key used to find the same enterprise's records of
    // earlier years.
    QSqlQuery q = DMOD->Select(registration ? QStringLiteral("select zzjgdm from tb_dj_00 where iid = ?")
                                            : QStringLiteral("select zzjgdm from tb_ppr_00 where iid = ?"),
                               {listed});
    if (!q.next())
        return;
    QSqlQuery earlier = registration ? EarlierRegistrations(q.value(0).toString(), year)
                                     : EarlierReports(q.value(0).toString(), year);
    // Each earlier record becomes one dialog row from its first five columns, in the order the
    // query returns them.
    QList<TCarryOver_Form::Row> rows;
    while (earlier.next())
        rows << TCarryOver_Form::Row{earlier.value(0).toString(), earlier.value(1).toString(), earlier.value(2).toString(),
                                     earlier.value(3).toString(), earlier.value(4).toString()};
    if (rows.isEmpty()) {
        Share().InfoBox(QStringLiteral("该企业没有%1年度以前的数据！").arg(year), QStringLiteral("提示"), this);
        return;
    }
    TCarryOver_Form choice(year, rows, this);
    if (choice.exec() != QDialog::Accepted || choice.chosenId().isEmpty())
        return;
    QString error;
    // An empty id means the copy failed, and error then holds the message shown.
    const QString iid = registration ? CarryRegistrationOver(choice.chosenId(), year, &error)
                                     : CarryReportOver(choice.chosenId(), year, &error);
    if (iid.isEmpty()) {
        Share().WarnBox(error, QStringLiteral("提示"), this);
        return;
    }
    // The list is refreshed before the new record is opened, so the new record appears in it.
    if (registration) {
        RefreshRegistrationList();
        OpenRegistration(iid);
    } else {
        RefreshReportList();
        OpenReport(iid);
    }
}

// This is the query page that buildPage makes. A toolbar with a single command back to the start
// page sits above the query form, which takes all the remaining height; the form's openRecord
// signal opens a report or a registration, depending on its flag.
QWidget *TMain_Form::buildQueryPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 6, 8, 6);
    QToolBar *bar = new QToolBar(page);
    bar->setObjectName(QStringLiteral("query_ToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addAction(command(QStringLiteral("query_home_Act"), QStringLiteral("返回系统入口"),
                           style()->standardIcon(QStyle::SP_ArrowBack), [this] { showPage(Start); }));
    layout->addWidget(bar);
    m_query = new TQuery_Form(page);
    connect(m_query, &TQuery_Form::openRecord, this, [this](bool report, const QString &iid) {
        if (report)
            OpenReport(iid);
        else
            OpenRegistration(iid);
    });
    layout->addWidget(m_query, 1);
    return page;
}

void TMain_Form::EnterQuery()
{
    // buildPage comes first because m_query exists only once the page has been built. The form is
    // then prepared for the work region, or for an empty code when there is no data module.
    buildPage(Query);
    m_query->prepare(DMOD ? DMOD->WorkRegionCode : QString());
    showPage(Query);
    m_query->query_Name->setFocus();
}
