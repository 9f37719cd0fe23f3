// Table one, part two: environmental management.
#include "PageFill.h"
#include "RegTestSupport.h"
#include "table_3_Frm.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace TestSupport;
using namespace RegTest;

// A QtTest suite for the environmental-management form. It has four yes/no questions (body, rules,
// ledger and archive), and each one enables its own boxes and attachment button.
class TestTable3 : public RegistrationFormTest
{
    Q_OBJECT
private slots:
    void checksInOrder_data();
    void checksInOrder();
    void saveAndLoadRoundTrip();
    void bodyNoEmptiesItsBoxes();
    void answeringNoDropsAttachmentsAtOnce();
    void draftSkipsChecksAndMarksTwo();
    void failedSaveKeepsTheOldRowAndStillMarks();
    void leavingABadEmailSendsTheFocusBack();
    void keysAndPrintGuard();

private:
};


void TestTable3::checksInOrder_data()
{
    using Form = Ttable_3_Form;
    // ClearRecord leaves the body question unanswered, which the check reports first, with focus
    // on ck_gljg_Y.
    QList<Check<Form>> checks = {{"body unanswered", [](Form &f) { f.ClearRecord(); }, "环境管理机构 不能为空！", "ck_gljg_Y"}};
    const QList<QPair<const char *, const char *>> body = {{"ED_jgmc", "机构名称不能为空！"},
                                                          {"ed_hbfzr", "环保负责人不能为空！"},
                                                          {"ED_jgrs", "机构人数（人）不能为空！"},
                                                          {"ed_dh", "联系电话不能为空！"},
                                                          {"ED_Email", "邮件不能为空！"}};
    // One row is added for each body box. The box is filled with spaces, so the check must treat
    // text that is blank after trimming as empty. The object name doubles as the row name and the
    // focus widget.
    for (const auto &b : body) {
        const QString name = QString::fromLatin1(b.first);
        checks.append({b.first, [name](Form &f) { f.findChild<QLineEdit *>(name)->setText(QStringLiteral("  ")); },
                       QString::fromUtf8(b.second), name});
    }
    checks += QList<Check<Form>>{
        {"bad email", [](Form &f) { f.ED_Email->setText(QStringLiteral("hb.example.com")); }, "邮件输入不正确！", "ED_Email"},
        {"rules without description", [](Form &f) { f.memo_hbzd->setPlainText(QStringLiteral(" ")); },
         "主要环保制度描述不能为空！", "memo_hbzd"},
        {"ledger unanswered", [](Form &f) { f.m_ledger.clear(); }, "是否建立危险化学品台账不能为空！", "ck_wh_N"},
        {"archive without contents", [](Form &f) { f.memo_hbda->clear(); }, "环境管理信息档案主要内容不能为空！", "memo_hbda"},
        {"body no, rules unanswered",
         [](Form &f) {
             // With the body answered no, the rules question can be left unanswered and the check
             // still shows no message.
             f.m_body.second->click();
             f.m_rules.clear();
         },
         ""},
    };
    addChecks<Form>(checks);
}

void TestTable3::checksInOrder()
{
    verifyCheck<Ttable_3_Form>([this](Ttable_3_Form &f) { f.LoadRecord(m_iid); }, FillManagement);
}

void TestTable3::saveAndLoadRoundTrip()
{
    Ttable_3_Form form;
    form.LoadRecord(m_iid);
    FillManagement(form);
    const QString name = GbkOnly() + QStringLiteral(" O'Brien \\ 环保部");
    // The stored JGMC must equal name without the two leading spaces, so the save trims them. The
    // quote and backslash in name must survive the query unchanged.
    form.ED_jgmc->setText(QStringLiteral("  ") + name);
    verifyRoundTrip(form, QStringLiteral("1010000"),
                    {{QStringLiteral("select concat_ws('|', IS_hjgljg, IS_HBZD, IS_WHTZ, IS_HBDA, JGMC, HBFZR, JG_RS, DH, "
                                     "Email, HBZD, HBDA) from tb_dj_02 where iid = ?"),
                      QStringLiteral("1|1|1|1|%1|张三|5|(010)-1234|hb@example.com|环保管理制度|排污与监测档案").arg(name)}},
                    [&](Ttable_3_Form &other) {
                        // This part's save sets position 3 of the status to "1".
                        QCOMPARE(DMOD->CurrentRegStatus, QStringLiteral("1010000"));
                        QVERIFY(other.m_body.isFirst() && other.m_rules.isFirst() && other.m_ledger.isFirst()
                                && other.m_archive.isFirst());
                        QCOMPARE(other.ED_jgmc->text(), name);
                        QCOMPARE(other.ED_jgrs->text(), QStringLiteral("5"));
                        QCOMPARE(other.memo_hbda->toPlainText(), QStringLiteral("排污与监测档案"));
                        QVERIFY(other.ED_jgmc->isEnabled() && other.memo_hbzd->isEnabled()
                                && other.btn_hbda_attach->isEnabled());
                    });

    // A registration without a row: everything empty, the boxes left as they were.
    Ttable_3_Form fresh;
    // A new form starts with the body boxes and attachment buttons disabled. Loading an iid that
    // has no row leaves the body unanswered and the boxes still disabled.
    QVERIFY(!fresh.ED_jgmc->isEnabled() && !fresh.memo_hbzd->isEnabled() && !fresh.btn_hbzd_attach->isEnabled());
    fresh.LoadRecord(QStringLiteral("no-such-iid"));
    QVERIFY(!fresh.m_body.chosen());
    QVERIFY(!fresh.ED_jgmc->isEnabled());
}

void TestTable3::bodyNoEmptiesItsBoxes()
{
    Ttable_3_Form form;
    form.LoadRecord(m_iid);
    FillManagement(form);
    form.m_body.second->click();
    QVERIFY(form.Get_GLJG() == false);
    for (QLineEdit *box : {form.ED_jgmc, form.ed_hbfzr, form.ED_jgrs, form.ed_dh, form.ED_Email}) {
        QVERIFY(box->text().isEmpty());
        QVERIFY(!box->isEnabled());
    }
    QVERIFY(form.SaveRecord(false));
    QCOMPARE(Stored(QStringLiteral("select concat_ws('|', IS_hjgljg, ifnull(JGMC,'-'), ifnull(HBFZR,'-'), ifnull(JG_RS,'-'), "
                                   "ifnull(DH,'-'), ifnull(Email,'-')) from tb_dj_02 where iid = ?"), {m_iid}),
             QStringLiteral("0|-|-|-|-|-"));
}

void TestTable3::answeringNoDropsAttachmentsAtOnce()
{
    // Field type 08 belongs to the rules and 11 to the archive. Type 02 and the "other"
    // registration are controls that must keep their attachments.
    Attach(m_iid, QStringLiteral("08"), QStringLiteral("a.doc"));
    Attach(m_iid, QStringLiteral("08"), QStringLiteral("b.doc"));
    Attach(m_iid, QStringLiteral("11"), QStringLiteral("c.doc"));
    Attach(m_iid, QStringLiteral("02"), QStringLiteral("d.doc"));
    Attach(QStringLiteral("other"), QStringLiteral("08"), QStringLiteral("e.doc"));
    const auto count = [this](const QString &kind) {
        return Stored(QStringLiteral("select count(*) from tb_attachment where iid = ? and fieldType = ?"), {m_iid, kind});
    };

    Ttable_3_Form form;
    form.LoadRecord(m_iid);
    form.m_rules.first->click();
    form.memo_hbzd->setPlainText(QStringLiteral("制度"));
    QCOMPARE(count(QStringLiteral("08")), QStringLiteral("2"));
    QCOMPARE(AttachmentDialogOf(form.btn_hbzd_attach),
             QStringList({QStringLiteral("上传环保制度文件"), QStringLiteral("a.doc"), QStringLiteral("b.doc")}));
    // Answering no deletes this registration's attachments of the matching type straight away,
    // before any save.
    form.m_rules.second->click(); // no save needed
    QCOMPARE(count(QStringLiteral("08")), QStringLiteral("0"));
    QVERIFY(form.memo_hbzd->toPlainText().isEmpty());
    QVERIFY(!form.memo_hbzd->isEnabled() && !form.btn_hbzd_attach->isEnabled());
    form.m_rules.first->click(); // reopened, the dialog lists nothing
    QCOMPARE(AttachmentDialogOf(form.btn_hbzd_attach), QStringList{QStringLiteral("上传环保制度文件")});
    QCOMPARE(count(QStringLiteral("11")), QStringLiteral("1"));
    form.m_archive.first->click();
    QCOMPARE(AttachmentDialogOf(form.btn_hbda_attach),
             QStringList({QStringLiteral("上传环境管理信息档案"), QStringLiteral("c.doc")}));
    form.m_archive.second->click();
    QCOMPARE(count(QStringLiteral("11")), QStringLiteral("0"));
    // Other kinds and other registrations keep theirs.
    QCOMPARE(count(QStringLiteral("02")), QStringLiteral("1"));
    QCOMPARE(Stored(QStringLiteral("select count(*) from tb_attachment where iid = 'other'")), QStringLiteral("1"));
}

void TestTable3::draftSkipsChecksAndMarksTwo()
{
    Ttable_3_Form form;
    form.LoadRecord(m_iid);
    FillManagement(form);
    form.ED_Email->setText(QStringLiteral("no-at-sign"));
    // The bad email stops the save before any write, so tb_dj_02 stays empty.
    QVERIFY(!form.SaveRecord(false));
    QCOMPARE(m_messages->last(), QStringLiteral("邮件输入不正确！"));
    QCOMPARE(Stored(QStringLiteral("select count(*) from tb_dj_02")), QStringLiteral("0"));
    // The draft marks position 3 "2"; the unconditional mark of the write set it to "1" first.
    verifyDraft(form, QStringLiteral("1020000"));
    // The draft stores the email as typed, without checking it.
    QCOMPARE(Stored(QStringLiteral("select Email from tb_dj_02 where iid = ?"), {m_iid}), QStringLiteral("no-at-sign"));
}

void TestTable3::failedSaveKeepsTheOldRowAndStillMarks()
{
    Ttable_3_Form form;
    form.LoadRecord(m_iid);
    FillManagement(form);
    QVERIFY(form.SaveRecord(false));
    // Resetting the status lets the test see whether the failed save marks position 3 again.
    DMOD->Exec(QStringLiteral("update tb_dj_00 set reg_status = '1000000' where iid = ?"), {m_iid});
    m_messages->clear();

    // refuse makes the database refuse an insert into tb_dj_02 whose HBFZR is 李四. The save fails,
    // the form stays modified and the old row keeps 张三, giving "1:张三".
    RefusedInsert refuse(QStringLiteral("tb_dj_02"), QStringLiteral("HBFZR"), QStringLiteral("李四"));
    form.ed_hbfzr->setText(QStringLiteral("李四"));
    QVERIFY(!form.SaveRecord(false));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("保存信息失败！")});
    QVERIFY(form.Modified());
    QCOMPARE(Stored(QStringLiteral("select concat(count(*), ':', max(HBFZR)) from tb_dj_02 where iid = ?"), {m_iid}),
             QStringLiteral("1:张三"));
    // This part marks its position after every attempt, failed ones included.
    QCOMPARE(Status(m_iid), QStringLiteral("1010000"));
}

void TestTable3::leavingABadEmailSendsTheFocusBack()
{
    Ttable_3_Form form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.LoadRecord(m_iid);
    form.m_body.first->click();
    form.ED_Email->setFocus();
    QTest::keyClicks(form.ED_Email, QStringLiteral("abc"));
    QTest::keyClick(form.ED_Email, Qt::Key_Return);
    // A bad address triggers a message with the caption 提示, and focus is sent back to the box
    // through the event loop.
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("邮件地址填写不正确！")});
    QCOMPARE(m_messages->boxes.last().caption, QStringLiteral("提示"));
    QTRY_COMPARE(QApplication::focusWidget(), form.ED_Email);
    form.ED_Email->setText(QStringLiteral("a@example.com"));
    m_messages->clear();
    // Once the address is valid, Up moves focus to ed_dh without any message.
    QTest::keyClick(form.ED_Email, Qt::Key_Up);
    QVERIFY(m_messages->boxes.isEmpty());
    QCOMPARE(QApplication::focusWidget(), form.ed_dh);
}

void TestTable3::keysAndPrintGuard()
{
    Ttable_3_Form form;
    form.show();
    form.LoadRecord(m_iid);
    form.m_body.first->click();
    form.ED_jgrs->setFocus();
    QTest::keyClicks(form.ED_jgrs, QStringLiteral("1a2"));
    // The staff box keeps digits only, so "1a2" becomes "12". The phone box keeps digits, brackets
    // and the hyphen, so "(0531)x-88" becomes "(0531)-88".
    QCOMPARE(form.ED_jgrs->text(), QStringLiteral("12"));
    form.ed_dh->setFocus();
    QTest::keyClicks(form.ed_dh, QStringLiteral("(0531)x-88"));
    QCOMPARE(form.ed_dh->text(), QStringLiteral("(0531)-88"));
    QVERIFY(form.Modified());

    m_messages->clear();
    // Printing while the form is modified asks for a save first. After FillManagement and a save,
    // template dj12 renders the filled values with no "{{" left over.
    form.PrintRecord();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("数据没有保存，请先保存数据！")});

    FillManagement(form);
    QVERIFY(form.SaveRecord(false));
    const QString html = Rendered(form, QStringLiteral("dj12"));
    QVERIFY(html.contains(QStringLiteral("环保科")));
    QVERIFY(html.contains(QStringLiteral("hb@example.com")));
    QVERIFY(!html.contains(QStringLiteral("{{")));
}

QTEST_MAIN(TestTable3)
#include "tst_table_3.moc"
