// Table seven in the main window: docked into its page and loaded there, filled
// by keyboard and buttons, saved with the window's command, kept while the page
// stays loaded, printed to PDF.
#include "MainWindowTest.h"
#include "ReportPrinter.h"
#include "table_11_Frm.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace TestSupport;

class TestPollutionPage : public MainWindowTest
{
    Q_OBJECT
private slots:
    void fillSaveReloadAndPrint();

private:
    void showPage();
    Ttable_11_Form *page() const { return qobject_cast<Ttable_11_Form *>(m_window->entryForm(QStringLiteral("ScrollBox_11"))); }
};

void TestPollutionPage::showPage()
{
    QTabWidget *top = tabs("table_pageC");
    top->setCurrentIndex(top->indexOf(m_window->findChild<QWidget *>(QStringLiteral("tab7_TabSheet"))));
}

void TestPollutionPage::fillSaveReloadAndPrint()
{
    const QString iid = QStringLiteral("road7");
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_00(iid, qymc, reg_year, reg_status) values (?, '南京某化工厂', '2014', '1111111')"),
                       {iid}));
    m_window->resize(1200, 800);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->OpenRegistration(iid);
    showPage();
    Ttable_11_Form *f = page();
    QVERIFY(f);
    QCOMPARE(f->iid(), iid);
    QCOMPARE(f->parentWidget()->parentWidget()->objectName(), QStringLiteral("ScrollBox_11"));
    QCOMPARE(f->m_fspk->count(), 1);
    auto *save = m_window->findChild<QAction *>(QStringLiteral("dj_save_btn"));
    QVERIFY(!save->isEnabled());

    // Typed as a clerk types: Enter moves on through the page's own boxes.
    f->ed_fscs->setFocus();
    QTest::keyClicks(f->ed_fscs, QStringLiteral("800"));
    QTest::keyClick(f->ed_fscs, Qt::Key_Return);
    QCOMPARE(f->ed_fscs->text(), QStringLiteral("800.000"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->ck_fsss_1));
    QTest::keyClick(f->ck_fsss_1, Qt::Key_Space);
    QVERIFY(f->ck_fsss_1->isChecked());
    QVERIFY(save->isEnabled());

    // "添加" opens a strip and puts the cursor in it.
    QTest::mouseClick(f->add_zc_Button, Qt::LeftButton);
    auto *facility = f->m_zcl->stripsAs<TFSCL_11_EDIT_Form>().first();
    QCOMPARE(facility->numberLabel()->text(), QStringLiteral("SZ-1"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(facility->ed_o_dm));
    QTest::keyClicks(facility->ed_o_dm, QStringLiteral("W-01"));
    QTest::keyClick(facility->ed_o_dm, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(facility->ed_ssmc));
    facility->ed_ssmc->insert(QStringLiteral("调节池")); // composed input arrives as one insert

    // Two outlets: the total follows as they are typed.
    auto *first = f->m_fspk->stripsAs<TFSPF_11_EDIT_Form>().first();
    QTest::keyClicks(first->ed_fs_pfl, QStringLiteral("1.5"));
    QTest::mouseClick(f->cxButton6, Qt::LeftButton);
    auto *second = f->m_fspk->stripsAs<TFSPF_11_EDIT_Form>().last();
    QCOMPARE(second->numberLabel()->text(), QStringLiteral("SP-2"));
    QTest::keyClicks(second->ed_fs_pfl, QStringLiteral("2.25"));
    QCOMPARE(f->ed_fs_pfl->text(), QStringLiteral("3.750"));

    // A long page scrolls in its box, and the keyboard brings the box it reaches into view.
    auto *box = m_window->findChild<QScrollArea *>(QStringLiteral("ScrollBox_11"));
    QTRY_VERIFY(box->verticalScrollBar()->maximum() > 0);
    f->ed_gf_zc->setFocus();
    QTest::keyClick(f->ed_gf_zc, Qt::Key_Down);
    QVERIFY(box->verticalScrollBar()->value() > 0);
    const QWidget *now = QApplication::focusWidget();
    QVERIFY(now && f->isAncestorOf(now));
    const QRect shown(now->mapTo(box->viewport(), QPoint(0, 0)), now->size());
    QVERIFY(box->viewport()->rect().contains(shown));

    // Printing unsaved work asks first; OK prints nothing.
    m_messages->answers = {QMessageBox::Ok};
    trigger("sSpeedButton4");
    QCOMPARE(m_messages->last(), QStringLiteral("数据没有保存，请先保存数据！"));

    // The window's save is the page's final save.
    m_messages->clear();
    trigger("dj_save_btn");
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("保存信息成功！")});
    QVERIFY(!save->isEnabled());
    QCOMPARE(Stored(QStringLiteral("select concat_ws('|', fs_csl, fs_zxcl, fs_pfl) from tb_dj_07 where iid = ?"), {iid}),
             QStringLiteral("800|1|3.75"));
    QCOMPARE(Stored(QStringLiteral("select group_concat(concat(XH, ':', fs_psl) order by XH) from tb_dj_07_fspk where iid = ?"), {iid}),
             QStringLiteral("1:1.5,2:2.25"));
    QCOMPARE(Stored(QStringLiteral("select concat(SS_code, SS_name) from tb_dj_07_fs_zcl where iid = ?"), {iid}),
             QStringLiteral("W-01调节池"));

    // The page stays loaded while the registration is open: edits survive a turn away.
    facility->ed_wrw->setText(QStringLiteral("COD"));
    tabs("table_pageC")->setCurrentIndex(0);
    showPage();
    QCOMPARE(facility->ed_wrw->text(), QStringLiteral("COD"));
    // Opening the registration again reloads the page from the database.
    m_window->OpenRegistration(iid);
    showPage();
    QCOMPARE(page(), f);
    QVERIFY(!f->Modified());
    QCOMPARE(f->m_zcl->stripsAs<TFSCL_11_EDIT_Form>().first()->ed_wrw->text(), QString());
    QCOMPARE(f->ed_fs_pfl->text(), QStringLiteral("3.75"));

    // The stored page prints: the PDF holds a page.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("dj41.pdf"));
    QVERIFY(TReportPrinter::SavePdf(TReportPrinter::TemplatePath(QStringLiteral("dj41")), f->printData(), pdf));
    QVERIFY(QFileInfo(pdf).size() > 1000);
}

QTEST_MAIN(TestPollutionPage)
#include "tst_pollution_page.moc"
