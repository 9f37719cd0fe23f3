// The four parts of table one in the main window: docked into their pages,
// loaded on page change only while a page is not loaded, saved and scrolled there.
#include "MainWindowTest.h"
#include "table_1_Frm.h"
#include "table_2_Frm.h"
#include "table_3_Frm.h"
#include "table_4_Frm.h"
#include "table_5_Frm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlRecord>
#include <QVBoxLayout>

using namespace TestSupport;

class TestTableOnePages : public MainWindowTest
{
    Q_OBJECT
private slots:
    void pagesLoadWhileNotLoaded();

private:
    template <class Form>
    Form *form(const char *box) const { return qobject_cast<Form *>(m_window->entryForm(QLatin1String(box))); }
};

void TestTableOnePages::pagesLoadWhileNotLoaded()
{
    m_window->resize(1200, 800);
    m_window->show();
    trigger("sSpeedButton6");
    auto *app = qobject_cast<Ttable_1_Form *>(m_window->entryForm(QStringLiteral("ScrollBox_1")));
    QVERIFY(app);
    app->ED_qymc->setText(QStringLiteral("江苏某化工有限公司"));
    app->SetOrgCode(QStringLiteral("12345678X"));
    app->ED_fddbr->setText(QStringLiteral("王大明"));
    app->ED_lxr->setText(QStringLiteral("李小红"));
    app->ck_sc->setChecked(true);
    app->ck_zd->setChecked(true);
    app->ED_tbr->setText(QStringLiteral("赵"));
    app->ED_dh->setText(QStringLiteral("025-84561234"));
    app->ED_mobil->setText(QStringLiteral("13912345678"));
    trigger("dj_save_btn");
    QCOMPARE(m_messages->last(), QStringLiteral("保存信息成功！"));
    const QString iid = app->iid();
    QVERIFY(!iid.isEmpty());

    // The final save of the application form moves to table one, part one.
    auto *t2 = form<Ttable_2_Form>("ScrollBox_2");
    QVERIFY(t2);
    QCOMPARE(t2->iid(), iid);
    QCOMPARE(t2->parentWidget()->parentWidget()->objectName(), QStringLiteral("ScrollBox_2"));
    // The header and the production county come from the application form on screen.
    QCOMPARE(t2->ED_qydm->text(), QStringLiteral("江苏某化工有限公司"));
    QCOMPARE(t2->ED_fddbr->text(), QStringLiteral("王大明"));
    QCOMPARE(t2->m_orgCells->text(), QStringLiteral("12345678X"));
    QCOMPARE(t2->m_regionCells->text(), QStringLiteral("320102"));
    QCOMPARE(tabs("table_1_tab")->currentWidget()->objectName(), QStringLiteral("Tab_11"));

    // Each further part is made, docked and loaded when its page is first turned to.
    const struct {
        int index;
        const char *box;
    } parts[] = {{1, "ScrollBox_3"}, {2, "ScrollBox_4"}, {3, "ScrollBox_5"}};
    for (const auto &p : parts) {
        tabs("table_1_tab")->setCurrentIndex(p.index);
        TEntryForm *f = m_window->entryForm(QLatin1String(p.box));
        QVERIFY2(f, p.box);
        QCOMPARE(f->iid(), iid);
        QCOMPARE(f->parentWidget()->parentWidget()->objectName(), QLatin1String(p.box));
    }
    QVERIFY(form<Ttable_3_Form>("ScrollBox_3") && form<Ttable_4_Form>("ScrollBox_4") && form<Ttable_5_Form>("ScrollBox_5"));

    // A long form scrolls in its page.
    auto *box5 = m_window->findChild<QScrollArea *>(QStringLiteral("ScrollBox_5"));
    QTRY_VERIFY(box5->verticalScrollBar()->maximum() > 0);
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // The keyboard flow brings the field it moves to into view.
    auto *t5view = form<Ttable_5_Form>("ScrollBox_5");
    t5view->m_disclosed.first->click();
    t5view->xxgk_date->setFocus();
    QTest::keyClick(t5view->xxgk_date, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), t5view->ED_xxgkfs);
    QVERIFY(box5->verticalScrollBar()->value() > 0);
    const QRect shown(t5view->ED_xxgkfs->mapTo(box5->viewport(), QPoint(0, 0)), t5view->ED_xxgkfs->size());
    QVERIFY(box5->viewport()->rect().contains(shown));

    // An edited part keeps its edits while its page is marked as loaded.
    auto *t3 = form<Ttable_3_Form>("ScrollBox_3");
    tabs("table_1_tab")->setCurrentIndex(1);
    t3->m_body.first->click();
    t3->ED_jgmc->setText(QStringLiteral("环保科"));
    auto *save = m_window->findChild<QAction *>(QStringLiteral("dj_save_btn"));
    QVERIFY(save->isEnabled());
    tabs("table_1_tab")->setCurrentIndex(2);
    tabs("table_1_tab")->setCurrentIndex(1);
    QCOMPARE(t3->ED_jgmc->text(), QStringLiteral("环保科"));
    QVERIFY(t3->Modified());

    // Opening the registration again clears the marks and starts on the first part:
    // the next visit reloads from the database.
    m_window->OpenRegistration(iid);
    tabs("table_pageC")->setCurrentIndex(1);
    QCOMPARE(tabs("table_1_tab")->currentIndex(), 0);
    tabs("table_1_tab")->setCurrentIndex(2);
    tabs("table_1_tab")->setCurrentIndex(1);
    QVERIFY(!t3->m_body.chosen());
    QVERIFY(t3->ED_jgmc->text().isEmpty());
    QVERIFY(!t3->Modified());

    // The window's save runs the final save of the part shown.
    tabs("table_1_tab")->setCurrentIndex(3);
    auto *t5 = form<Ttable_5_Form>("ScrollBox_5");
    for (const TRadioPair *p : {&t5->m_qjsc, &t5->m_qjscDone, &t5->m_qjscAssessed, &t5->m_qjscAccepted, &t5->m_plan,
                                &t5->m_accident, &t5->m_disclosed})
        p->second->click();
    m_messages->clear();
    trigger("dj_save_btn");
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("保存信息成功！")});
    QVERIFY(!t5->Modified());
    QVERIFY(!save->isEnabled());
    QCOMPARE(Stored(QStringLiteral("select reg_status from tb_dj_00 where iid = ?"), {iid}), QStringLiteral("1000100"));
}

QTEST_MAIN(TestTableOnePages)
#include "tst_table_one_pages.moc"
