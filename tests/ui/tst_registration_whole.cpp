// One registration with every page filled through the main window: each page
// printed to PDF, the registration exported as a package and imported into an
// emptied database, where every table and every attached file comes back the same.
#include "MainWindowTest.h"
#include "../registration/PageFill.h"
#include "Attachments.h"
#include "RegistrationFixture.h"
#include "RegistrationPackage.h"
#include "RegistrationTables.h"
#include "ReportPrinter.h"
#include "table_1_Frm.h"
#include "table_11_Frm.h"
#include "table_11_Strips.h"

#include <QCheckBox>
#include <QPushButton>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace TestSupport;
namespace Fixture = RegistrationFixture;

// TestRegistrationWhole takes m_window, tabs, trigger and m_messages from MainWindowTest. It
// drives the shown window through every page of one registration.
class TestRegistrationWhole : public MainWindowTest
{
    Q_OBJECT
private slots:
    void everyPageThroughAPackage();

private:
    // Calls the base setup first so the window fixture is in place, then adds the program commands
    // that saveShown and the export rely on.
    void setUpCase() override
    {
        MainWindowTest::setUpCase();
        RegisterProgramCommands();
    }
    // Selects the top page by widget object name and optionally a sub-tab index, then returns the
    // window's active form cast to Form. qobject_cast yields null when the active form has another
    // type, and the QVERIFY after each call catches that.
    template <class Form> Form *show(const char *page, const char *subControl = nullptr, int subPage = 0)
    {
        tabs("table_pageC")->setCurrentWidget(m_window->findChild<QWidget *>(QLatin1String(page)));
        if (subControl)
            tabs(subControl)->setCurrentIndex(subPage);
        return qobject_cast<Form *>(m_window->activeRegistrationForm());
    }
    // Clears the recorder before saving, so the comparison sees only this save's messages. Any
    // warning or extra message makes the list differ from the single success text.
    void saveShown()
    {
        m_messages->clear();
        trigger("dj_save_btn");
        QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("保存信息成功！")});
    }
};

void TestRegistrationWhole::everyPageThroughAPackage()
{
    m_window->resize(1280, 800);
    m_window->show();
    // Each entry pairs a page with the stem of its print template. For example, the stem dj41
    // becomes the template path for table seven and the name dj41.pdf.
    QList<QPair<TEntryForm *, QString>> pages; // each page with its print template

    // The application form.
    trigger("sSpeedButton6");
    auto *app = qobject_cast<Ttable_1_Form *>(m_window->entryForm(QStringLiteral("ScrollBox_1")));
    QVERIFY(app);
    app->ED_qymc->setText(QStringLiteral("南京某氯碱化工有限公司"));
    app->SetOrgCode(QStringLiteral("12345678X"));
    app->ED_fddbr->setText(QStringLiteral("王大明"));
    app->ED_lxr->setText(QStringLiteral("李小红"));
    app->ck_sc->setChecked(true);
    app->ck_zd->setChecked(true);
    app->ED_tbr->setText(QStringLiteral("赵"));
    app->ED_dh->setText(QStringLiteral("025-84561234"));
    app->ED_mobil->setText(QStringLiteral("13912345678"));
    saveShown();
    // The iid is read after the first final save and keys every later query, the snapshot, the
    // export and the import check.
    const QString iid = app->iid();
    pages << qMakePair(app, QStringLiteral("dj00"));

    // Table one, its four parts.
    auto *enterprise = show<Ttable_2_Form>("tab1_TabSheet", "table_1_tab", 0);
    QVERIFY(enterprise);
    FillEnterprise(*enterprise);
    saveShown();
    auto *management = show<Ttable_3_Form>("tab1_TabSheet", "table_1_tab", 1);
    QVERIFY(management);
    FillManagement(*management);
    saveShown();
    auto *targets = show<Ttable_4_Form>("tab1_TabSheet", "table_1_tab", 2);
    QVERIFY(targets);
    FillTargets(*targets);
    saveShown();
    auto *compliance = show<Ttable_5_Form>("tab1_TabSheet", "table_1_tab", 3);
    QVERIFY(compliance);
    FillCompliance(*compliance);
    saveShown();
    pages << qMakePair(enterprise, QStringLiteral("dj11")) << qMakePair(management, QStringLiteral("dj12"))
          << qMakePair(targets, QStringLiteral("dj13")) << qMakePair(compliance, QStringLiteral("dj14"));

    // Table three: two production lines, and their list.
    auto *lines = show<Ttable_7_Form>("tab3_TabSheet", "scx_Page5", 0);
    QVERIFY(lines);
    // Each pass clicks new before filling and saving, so two separate production lines are stored
    // rather than one line edited twice.
    for (const char *name : {"一号线", "二号线"}) {
        lines->btn_new->click();
        FillLine(*lines, QString::fromUtf8(name));
        saveShown();
    }
    // The list sub-page, index 1 of scx_Page5, is printed through the base TEntryForm with
    // template dj20.
    pages << qMakePair(lines, QStringLiteral("dj21"))
          << qMakePair(show<TEntryForm>("tab3_TabSheet", "scx_Page5", 1), QStringLiteral("dj20"));

    // Table five: a chemical on the first line; tables four and six from it.
    auto *sheet = show<Ttable_9_Form>("tab5_TabSheet", "wh_page5", 0);
    QVERIFY(sheet);
    sheet->btn_new->click();
    FillChemical(sheet, QStringLiteral("甲苯"), sheet->r_whfl_1, sheet->r_gl_1, QStringLiteral("1.5"));
    sheet->ed_scx->setText(QStringLiteral("001"));
    saveShown();
    pages << qMakePair(sheet, QStringLiteral("dj31"))
          << qMakePair(show<TEntryForm>("tab5_TabSheet", "wh_page5", 1), QStringLiteral("dj32"))
          << qMakePair(show<TEntryForm>("tab5_TabSheet", "wh_page5", 2), QStringLiteral("dj33"));

    // Table seven.
    auto *pollution = show<Ttable_11_Form>("tab7_TabSheet");
    QVERIFY(pollution);
    pollution->ed_fscs->setText(QStringLiteral("800"));
    pollution->ck_fsss_1->setChecked(true);
    pollution->ck_fsss_2->setChecked(true);
    // Adds one strip to every list that is still empty, so each child table of table seven gets at
    // least one row. The snapshot check later fails on any empty table.
    for (TStripList *list : pollution->lists())
        if (list->count() == 0)
            list->addStrip();
    // Treatment facilities from both m_zcl and m_ycl are filled alike by iterating their
    // concatenated strip lists.
    for (TFSCL_11_EDIT_Form *s : pollution->m_zcl->stripsAs<TFSCL_11_EDIT_Form>() + pollution->m_ycl->stripsAs<TFSCL_11_EDIT_Form>()) {
        s->ed_o_dm->setText(QStringLiteral("W-01"));
        s->ed_ssmc->setText(QStringLiteral("调节池"));
    }
    pollution->m_fspk->stripsAs<TFSPF_11_EDIT_Form>().first()->ed_fs_pfl->setText(QStringLiteral("1.5"));
    auto *gasTreatment = pollution->m_fqcl->stripsAs<TFQCL_11_EDIT_Form>().first();
    gasTreatment->ed_o_dm->setText(QStringLiteral("G-01"));
    gasTreatment->ed_clss->setText(QStringLiteral("布袋除尘"));
    auto *gasOutlet = pollution->m_fqpk->stripsAs<TFQPF_11_EDIT_Form>().first();
    gasOutlet->ed_code->setText(QStringLiteral("FQ-01"));
    gasOutlet->ed_pfl->setText(QStringLiteral("120"));
    auto *waste = pollution->m_gf->stripsAs<TWFCZ_11_EDIT_Form>().first();
    waste->ed_fw_mc->setText(QStringLiteral("废催化剂"));
    waste->ed_csl->setText(QStringLiteral("2"));
    pollution->m_tz->stripsAs<TZWRW_11_EDIT_Form>().first()->ed_wrw->setText(QStringLiteral("汞"));
    saveShown();
    pages << qMakePair(pollution, QStringLiteral("dj41"));

    // Every page prints.
    QTemporaryDir out;
    // Prints every collected page. A file over 1000 bytes counts as a real page, and each QVERIFY2
    // names the failing stem, including a null page returned by show.
    for (const auto &[page, stem] : std::as_const(pages)) {
        QVERIFY2(page, qPrintable(stem));
        const QString pdf = out.filePath(stem + QStringLiteral(".pdf"));
        QVERIFY2(TReportPrinter::SavePdf(TReportPrinter::TemplatePath(stem), page->printData(), pdf), qPrintable(stem));
        QVERIFY2(QFileInfo(pdf).size() > 1000, qPrintable(stem));
    }

    // Two attached files: one on the application form, one on a production line.
    QVERIFY(QDir().mkpath(AttachDirPath()));
    // Each tuple holds a kind, a sub code and a display name. NewAttachName supplies the stored
    // file name, the file is written under AttachDirPath, and AddAttachment records it against the
    // registration.
    for (const auto &[kind, sub, name] : {std::tuple{"01", "01", "营业执照.pdf"}, std::tuple{"06", "001", "工艺流程.png"}}) {
        const QString stored = NewAttachName(QString::fromUtf8(name));
        QFile file(AttachDirPath() + QLatin1Char('/') + stored);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("content of ") + name);
        file.close();
        QVERIFY(AddAttachment(iid, QLatin1String(kind), QLatin1String(sub), QString::fromUtf8(name), stored));
    }

    // Every registration table holds rows of it.
    const auto before = Fixture::Snapshot(iid, true);
    const auto files = Fixture::AttachedFiles();
    QCOMPARE(files.size(), 2);
    QStringList empty;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (it.value().isEmpty())
            empty << it.key();
    QVERIFY2(empty.isEmpty(), qPrintable(empty.join(QLatin1Char(' '))));

    // Exports the registration into the temporary directory, and ExportedFile gives the path of
    // the package written there.
    TRegistrationPackage exporter;
    QVERIFY(exporter.ExportPackage(iid, out.path()));
    const QString zip = exporter.ExportedFile();
    QVERIFY(QFileInfo(zip).isFile());

    // Empties the user tables and deletes the attachment directory, so the import must rebuild
    // everything from the package alone.
    ClearUserTables();
    QDir(AttachDirPath()).removeRecursively();
    TRegistrationPackage importer;
    QVERIFY(importer.OpenPackage(zip));
    // Imports with an empty argument and expects the Imported result, under the same iid as
    // before.
    QCOMPARE(importer.ImportPackage({}), TRegistrationPackage::ImportResult::Imported);
    QCOMPARE(importer.ImportedId(), iid);
    const auto after = Fixture::Snapshot(iid);
    // Compares the table names first, then each table's contents, then the attachment list. Any
    // row or file that differs after the round trip fails here.
    QCOMPARE(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(after.value(it.key()), it.value());
    QCOMPARE(Fixture::AttachedFiles(), files);
}

QTEST_MAIN(TestRegistrationWhole)
#include "tst_registration_whole.moc"
