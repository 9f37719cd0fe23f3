// Moving between two registrations in the main window: every page shows, prints
// and saves the registration that is open, never the one opened before; pages
// start at their top.
#include "MainWindowTest.h"
#include "table_1_Frm.h"
#include "table_2_Frm.h"
#include "table_5_Frm.h"

#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>

using namespace TestSupport;

class TestRegistrationSwitch : public MainWindowTest
{
    Q_OBJECT
private slots:
    void everyPageFollowsTheOpenRegistration();
    void subPagesStartAtTheTop();

private:
    void setUp() override
    {
        MainWindowTest::setUp();
        m_window->resize(1200, 800);
        m_window->show();
    }
    static void storeRegistration(const QString &iid, const QString &name, const QString &remark);
};

// A complete registration; `remark` non-empty also stores table one's fourth part
// with two licences.
void TestRegistrationSwitch::storeRegistration(const QString &iid, const QString &name, const QString &remark)
{
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_00(iid, qymc, reg_year, zzjgdm, xzqh, reg_status) "
                                      "values (?, ?, '2014', '12345678X', '320102', '1111111')"),
                       {iid, name}));
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_01(iid, gszch) values (?, ?)"), {iid, name + QStringLiteral("-工商")}));
    if (remark.isEmpty())
        return;
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_04(iid, memo_xk) values (?, ?)"), {iid, remark}));
    for (int n : {1, 2})
        QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_04_sub_xk(iid, XH, FL, FL_MC, FILE_MC, AUDIT_JG, S_Date, E_Date) "
                                          "values (?, ?, '1', '排污许可证', ?, '环保局', '2013-01-01', '2015-12-31')"),
                           {iid, n, QStringLiteral("许可证%1").arg(n)}));
}

void TestRegistrationSwitch::everyPageFollowsTheOpenRegistration()
{
    const QString a = QStringLiteral("0101000000001"), b = QStringLiteral("0101000000002");
    storeRegistration(a, QStringLiteral("甲化工"), QString());
    storeRegistration(b, QStringLiteral("乙化工"), QStringLiteral("乙的许可备注"));
    const QString statusA = Stored(QStringLiteral("select reg_status from tb_dj_00 where iid = ?"), {a});

    // A: every part of table one visited, ending on the fourth.
    m_window->OpenRegistration(a);
    tabs("table_pageC")->setCurrentIndex(1);
    for (int i = 0; i < 4; ++i)
        tabs("table_1_tab")->setCurrentIndex(i);
    QCOMPARE(m_window->activeRegistrationForm()->iid(), a);
    trigger("sBitBtn1"); // 返回主页

    // B: whichever part comes up first, and every part after it, is B's.
    m_window->OpenRegistration(b);
    tabs("table_pageC")->setCurrentIndex(1);
    QCOMPARE(m_window->activeRegistrationForm()->iid(), b);
    for (int i : {3, 0, 1, 2, 3}) {
        tabs("table_1_tab")->setCurrentIndex(i);
        QCOMPARE(m_window->activeRegistrationForm()->iid(), b);
    }
    auto *part4 = qobject_cast<Ttable_5_Form *>(m_window->entryForm(QStringLiteral("ScrollBox_5")));
    QVERIFY(part4);
    QCOMPARE(part4->Memo_xk->toPlainText(), QStringLiteral("乙的许可备注"));
    QCOMPARE(part4->licences(1).size(), 2);
    auto *part1 = qobject_cast<Ttable_2_Form *>(m_window->entryForm(QStringLiteral("ScrollBox_2")));
    QCOMPARE(part1->iid(), b);

    // A draft of the fourth part lands under B; A keeps its rows and its status.
    part4->Memo_xk->setPlainText(QStringLiteral("乙的新备注"));
    QVERIFY(part4->SaveRecord(true));
    QCOMPARE(Stored(QStringLiteral("select memo_xk from tb_dj_04 where iid = ?"), {b}), QStringLiteral("乙的新备注"));
    QCOMPARE(Stored(QStringLiteral("select count(*) from tb_dj_04 where iid = ?"), {a}), QStringLiteral("0"));
    QCOMPARE(Stored(QStringLiteral("select reg_status from tb_dj_00 where iid = ?"), {a}), statusA);
    QCOMPARE(Stored(QStringLiteral("select reg_status from tb_dj_00 where iid = ?"), {b}), QStringLiteral("1111211"));

    // Back to A through a new registration in between: nothing of B shows.
    trigger("sSpeedButton3"); // 新增企业
    m_window->OpenRegistration(a);
    tabs("table_pageC")->setCurrentIndex(1);
    for (int i : {0, 1, 2, 3}) {
        tabs("table_1_tab")->setCurrentIndex(i);
        QCOMPARE(m_window->activeRegistrationForm()->iid(), a);
    }
    QVERIFY(part4->Memo_xk->toPlainText().isEmpty());
    QVERIFY(part4->licences(1).isEmpty() || part4->licences(1).first()->MeMo_file->toPlainText().isEmpty());
}

void TestRegistrationSwitch::subPagesStartAtTheTop()
{
    const QString b = QStringLiteral("0101000000002");
    storeRegistration(b, QStringLiteral("乙化工"), QStringLiteral("备注"));
    m_window->OpenRegistration(b);
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    tabs("table_pageC")->setCurrentIndex(1);
    auto *box = m_window->findChild<QScrollArea *>(QStringLiteral("ScrollBox_5"));
    tabs("table_1_tab")->setCurrentIndex(3);
    QTRY_VERIFY(box->verticalScrollBar()->maximum() > 0);
    // The clerk works far down the page, with the focus there, then looks at another part.
    auto *part4 = qobject_cast<Ttable_5_Form *>(m_window->entryForm(QStringLiteral("ScrollBox_5")));
    part4->ED_xxgkfs->setEnabled(true);
    part4->ED_xxgkfs->setFocus();
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    QTest::qWait(20);
    tabs("table_1_tab")->setCurrentIndex(0);
    QTest::qWait(20);
    tabs("table_1_tab")->setCurrentIndex(3);
    QTest::qWait(20);
    QCOMPARE(box->verticalScrollBar()->value(), 0);
}

QTEST_MAIN(TestRegistrationSwitch)
#include "tst_registration_switch.moc"
