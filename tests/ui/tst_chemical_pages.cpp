// Table five and its summaries in the main window: two chemical sheets with every
// kind of strip, one linked to a production line, saved, paged, one deleted; tables
// four and six show what is left; all three printed to PDF.
#include "MainWindowTest.h"
#include "../registration/PageFill.h"
#include "Pickers.h"
#include "ReportPrinter.h"
#include "table_10_Frm.h"
#include "table_8_Frm.h"
#include "table_9_Frm.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

using namespace TestSupport;

// The single slot drives table five through the window: two sheets saved two ways, paging, a
// deletion, the refreshed tables four and six, and printing.
class TestChemicalPages : public MainWindowTest
{
    Q_OBJECT
private slots:
    void twoSheetsThroughTheWindow();

private:
    // The result is null when the named box holds another form type.
    template <class Form>
    Form *form(const char *box) const { return qobject_cast<Form *>(m_window->entryForm(QLatin1String(box))); }
    void turnToChemicals(int subPage);
};

// The top tab is found by object name, not by index. The sub-page index then chooses table five
// (0), four (1) or six (2).
void TestChemicalPages::turnToChemicals(int subPage)
{
    QTabWidget *top = tabs("table_pageC");
    for (int i = 0; i < top->count(); ++i)
        if (top->widget(i)->objectName() == QLatin1String("tab5_TabSheet"))
            top->setCurrentIndex(i);
    tabs("wh_page5")->setCurrentIndex(subPage);
}


void TestChemicalPages::twoSheetsThroughTheWindow()
{
    const QString iid = QStringLiteral("ROAD-CHEM");
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_00(iid, qymc, reg_year, reg_status) values (?, '化工企业', '2014', '1000000')"),
                       {iid}));
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_05(iid, scxhx, scxmc) values (?, '001', '甲苯精制线')"), {iid}));
    m_window->resize(1200, 800);
    m_window->show();
    m_window->EnterRegistration();
    m_window->OpenRegistration(iid);
    turnToChemicals(0);
    auto *sheet = form<Ttable_9_Form>("ScrollBox_9");
    QVERIFY(sheet);
    QCOMPARE(sheet->iid(), iid);
    // Save is disabled until a sheet is begun.
    QVERIFY(!sheet->btn_save->isEnabled());

    // The first sheet, linked to the registration's production line, saved by the window.
    sheet->btn_new->click();
    FillChemical(sheet, QStringLiteral("甲苯"), sheet->r_whfl_1, sheet->r_gl_1, QStringLiteral("1.5"));
    // The line picker is modal, so the zero timer accepts its current row, 001, from inside its
    // loop.
    QTimer::singleShot(0, [] {
        if (auto *d = qobject_cast<Tsel_SCX_Form *>(QApplication::activeModalWidget()))
            d->AcceptCurrent();
    });
    sheet->btn_scx->click();
    QCOMPARE(sheet->ed_scx->text(), QStringLiteral("001"));
    sheet->btn_add_zc->click();
    TZC_9_EDIT_Form *second = sheet->storages().last();
    second->ed_cdmc->setText(QStringLiteral("储罐"));
    second->ed_zcl->setText(QStringLiteral("2.25"));
    second->ed_bzfs->setText(QStringLiteral("罐装"));
    // The storage sum is 1.5 + 2.25 = 3.750, shown to three decimals.
    QCOMPARE(sheet->sum_zcl->text(), QStringLiteral("3.750"));
    trigger("dj_save_btn");
    QCOMPARE(m_messages->last(), QStringLiteral("保存信息成功！"));

    // The second sheet, saved by its own button.
    sheet->btn_new->click();
    // A new sheet after the saved one is numbered 2.
    QCOMPARE(sheet->sheetNo(), QStringLiteral("2"));
    FillChemical(sheet, QStringLiteral("丙酮"), sheet->r_whfl_3, sheet->r_gl_2, QStringLiteral("4"));
    sheet->ed_scx->setText(QStringLiteral("001"));
    sheet->btn_save->click();
    QCOMPARE(m_messages->last(), QStringLiteral("保存信息成功！"));
    // After saving, the form shows the first of the two sheets.
    QCOMPARE(sheet->info_Label->text(), QStringLiteral("共2个产品 ，当前第1个产品"));
    sheet->btn_next->click();
    QCOMPARE(sheet->ed_whpmc->text(), QStringLiteral("丙酮"));
    QCOMPARE(sheet->info_Label->text(), QStringLiteral("共2个产品 ，当前第2个产品"));
    sheet->btn_prior->click();
    QCOMPARE(sheet->ed_whpmc->text(), QStringLiteral("甲苯"));
    QCOMPARE(sheet->storages().size(), 2);

    // Table four lists both until the first is deleted.
    turnToChemicals(1);
    auto *four = form<Ttable_8_Form>("ScrollBox_8");
    QVERIFY(four);
    QCOMPARE(four->count(Ttable_8_Form::Products), 1);
    QCOMPARE(four->count(Ttable_8_Form::RawMaterials), 1);
    QCOMPARE(four->rows(Ttable_8_Form::RawMaterials).first()->ed_scnl->text(), QStringLiteral("其他：清洗;"));

    turnToChemicals(0);
    m_messages->answers = {QMessageBox::Ok};
    // Ok answers the delete question. Deleting the shown first sheet leaves 丙酮, and its two
    // storage rows go, leaving 丙酮's one.
    sheet->btn_del->click();
    QCOMPARE(sheet->info_Label->text(), QStringLiteral("共1个产品 ，当前第1个产品"));
    QCOMPARE(sheet->ed_whpmc->text(), QStringLiteral("丙酮"));
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_dj_06_zc where iid = ?"), {iid}), 1);

    turnToChemicals(1);
    // Table four shows the deletion only after a refresh.
    four->btn_refresh->click();
    QCOMPARE(four->count(Ttable_8_Form::Products), 0);
    QCOMPARE(four->count(Ttable_8_Form::RawMaterials), 1);
    QCOMPARE(four->rows(Ttable_8_Form::RawMaterials).first()->ed_zcl_0->text(), QStringLiteral("4"));
    turnToChemicals(2);
    auto *six = form<Ttable_10_Form>("ScrollBox_10");
    QVERIFY(six);
    QCOMPARE(six->count(Ttable_10_Form::KeyChemicals), 0);
    QCOMPARE(six->count(Ttable_10_Form::OtherChemicals), 1);
    QCOMPARE(six->rows(Ttable_10_Form::OtherChemicals).first()->ed_whmc->text(), QStringLiteral("丙酮"));
    QVERIFY(six->rows(Ttable_10_Form::OtherChemicals).first()->ck_sy->isChecked());

    // The window's print command previews the page shown; all three print to PDF.
    bool previewed = false;
    // The zero timer rejects the modal preview and records that one appeared.
    QTimer::singleShot(0, [&previewed] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            previewed = true;
            d->reject();
        }
    });
    trigger("sSpeedButton4");
    QVERIFY(previewed);
    QTemporaryDir out;
    const QList<QPair<TEntryForm *, QString>> prints = {{sheet, QStringLiteral("dj31")},
                                                       {four, QStringLiteral("dj32")},
                                                       {six, QStringLiteral("dj33")}};
    for (const auto &p : prints) {
        const QString pdf = out.filePath(p.second + QStringLiteral(".pdf"));
        // Each form's print data goes through its own template, dj31 to dj33, and the PDF must
        // exceed 1000 bytes.
        QVERIFY(TReportPrinter::SavePdf(TReportPrinter::TemplatePath(p.second), p.first->printData(), pdf));
        QVERIFY(QFileInfo(pdf).size() > 1000);
    }
}

// QTEST_MAIN builds the application object and runs the slot.
QTEST_MAIN(TestChemicalPages)
#include "tst_chemical_pages.moc"
