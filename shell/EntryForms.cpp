// The entry forms docked by the main window and the commands that other
// subsystems add to it. Each form is one line naming its scroll box:
//     RegisterEntryForm(QStringLiteral("ScrollBox_1"), MakeEntryForm<Ttable_1_Form>);
// and each command one line naming its action:
//     RegisterCommand(QStringLiteral("sSpeedButton7"), [](TMain_Form *m) { ... });
#include "MainForm.h"
#include "table_1_Frm.h"
#include "table_2_Frm.h"
#include "table_3_Frm.h"
#include "table_4_Frm.h"
#include "table_5_Frm.h"
#include "table_6_Frm.h"
#include "table_7_Frm.h"
#include "table_11_Frm.h"
#include "table_8_Frm.h"
#include "table_9_Frm.h"
#include "table_10_Frm.h"
#include "ppr_1_Frm.h"
#include "ppr_2_Frm.h"
#include "ppr_3_Frm.h"
#include "ppr_4_Frm.h"

#include "BackupDialog.h"
#include "ExportRegistrationDialog.h"
#include "ImportRegistrationDialog.h"
#include "ReportPackageDialogs.h"
#include "SummaryPage.h"

#include <QStackedWidget>
#include <QVBoxLayout>

void RegisterProgramForms()
{
    RegisterEntryForm(QStringLiteral("ScrollBox_1"), MakeEntryForm<Ttable_1_Form>);
    RegisterEntryForm(QStringLiteral("ScrollBox_2"), MakeEntryForm<Ttable_2_Form>);
    RegisterEntryForm(QStringLiteral("ScrollBox_3"), MakeEntryForm<Ttable_3_Form>);
    RegisterEntryForm(QStringLiteral("ScrollBox_4"), MakeEntryForm<Ttable_4_Form>);
    RegisterEntryForm(QStringLiteral("ScrollBox_5"), MakeEntryForm<Ttable_5_Form>);
    RegisterEntryForm(QStringLiteral("ScrollBox_6"), MakeEntryForm<Ttable_6_Form>);
    RegisterEntryForm(QStringLiteral("ScrollBox_7"), MakeEntryForm<Ttable_7_Form>);
    RegisterEntryForm(QStringLiteral("ScrollBox_11"), MakeEntryForm<Ttable_11_Form>);
    RegisterEntryForm(QStringLiteral("ScrollBox_8"), MakeEntryForm<Ttable_8_Form>);
    RegisterEntryForm(QStringLiteral("ScrollBox_9"), MakeEntryForm<Ttable_9_Form>);
    RegisterEntryForm(QStringLiteral("ScrollBox_10"), MakeEntryForm<Ttable_10_Form>);
    RegisterEntryForm(QStringLiteral("ScrollBox1"), MakeEntryForm<Tppr_1_Form>);
    RegisterEntryForm(QStringLiteral("ScrollBox2"), MakeEntryForm<Tppr_2_Form>);
    RegisterEntryForm(QStringLiteral("ScrollBox3"), MakeEntryForm<Tppr_3_Form>);
    RegisterEntryForm(QStringLiteral("ScrollBox4"), MakeEntryForm<Tppr_4_Form>);

    // Pages whose checks the whole-record check ("全面检查") runs; the order is the pages'.
    RegisterCheckedForm(QStringLiteral("ScrollBox_1"));
    RegisterCheckedForm(QStringLiteral("ScrollBox_2"));
    RegisterCheckedForm(QStringLiteral("ScrollBox_3"));
    RegisterCheckedForm(QStringLiteral("ScrollBox_4"));
    RegisterCheckedForm(QStringLiteral("ScrollBox_5"));
    RegisterCheckedForm(QStringLiteral("ScrollBox_7"));
    RegisterCheckedForm(QStringLiteral("ScrollBox_9"));
    RegisterCheckedForm(QStringLiteral("ScrollBox_11"));
    RegisterCheckedForm(QStringLiteral("ScrollBox1"));
    RegisterCheckedForm(QStringLiteral("ScrollBox2"));
    RegisterCheckedForm(QStringLiteral("ScrollBox3"));
}

// The summary page lives in the window's page "汇总表", made on first use and kept;
// its "返回企业列表" goes back to the refreshed report list.
static void OpenSummaryPage(TMain_Form *m)
{
    QWidget *host = m->topPage()->widget(TMain_Form::ReportSummary);
    auto *page = host->findChild<TSummaryPage *>();
    if (!page) {
        page = new TSummaryPage(host);
        host->layout()->addWidget(page); // every page of Top_Page has its layout
        QObject::connect(page, &TSummaryPage::backRequested, m, [m] {
            m->showPage(TMain_Form::ReportList);
            m->RefreshReportList();
        });
    }
    m->showPage(TMain_Form::ReportSummary);
    page->Open();
}

void RegisterProgramCommands()
{
    // Registration data packages; an import may add or replace a listed registration.
    RegisterCommand(QStringLiteral("sSpeedButton7"), [](TMain_Form *m) { TDJ_ExportDate_Form(m).exec(); });
    RegisterCommand(QStringLiteral("sSpeedButton8"), [](TMain_Form *m) { TDJ_ImportDate_Form(m).exec(); m->RefreshRegistrationList(); });
    // Report packages; an import replaces the reports it carries.
    RegisterCommand(QStringLiteral("ppr_tools_export_Act"), [](TMain_Form *m) { TExportDate_Form(m).exec(); });
    RegisterCommand(QStringLiteral("ppr_tools_import_Act"), [](TMain_Form *m) { TimportData_Form(m).exec(); m->RefreshReportList(); });
    // Regional summaries, tables four to seven.
    RegisterCommand(QStringLiteral("ppr_tools_sum_Act"), OpenSummaryPage);
    // Backup and restore; a restore replaces every registration.
    RegisterCommand(QStringLiteral("sSpeedButton15"), [](TMain_Form *m) { Tbackup_Form(m).exec(); m->RefreshRegistrationList(); });
}
