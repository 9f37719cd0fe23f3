// Table one, part three: protection targets around the enterprise.
#include "PageFill.h"
#include "RegTestSupport.h"
#include "Pickers.h"
#include "table_4_Frm.h"

#include <QTableWidget>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace TestSupport;
using namespace RegTest;

// Qt Test case class for Ttable_4_Form. Each private slot runs as its own test. m_iid, m_messages
// and the helpers come from RegistrationFormTest, because this class declares no members of its
// own.
class TestTable4 : public RegistrationFormTest
{
    Q_OBJECT
private slots:
    void checksInOrder_data();
    void checksInOrder();
    void saveAndLoadRoundTrip();
    void noTargetsPassesAndWritesNoStrips();
    void addIsRefusedWhileAStripIsIncomplete();
    void numbersStayUntilTheNextSave();
    void removingTheLastStripLeavesABlankOne();
    void answeringNoWarnsAndKeepsTheStrips();
    void failedTargetInsertKeepsEveryOldRow();
    void typeComesFromThePicker();

private:
};



// Each row gives a label, a change made to the filled form, the message CheckRecord is expected to
// return, and, where present, the name of the widget expected to be marked and its hint. An empty
// message means the check must pass.
void TestTable4::checksInOrder_data()
{
    using Form = Ttable_4_Form;
    addChecks<Form>({
        {"water unanswered", [](Form &f) { f.m_water.clear(); }, "水环境保护目标不能为空！", "ck_target_s_y"},
        {"water target without a type",
         [](Form &f) {
             // FillTargets leaves one filled water strip and a blank last one. Here the blank
             // strip 2 gets a name, and a new strip 3 is added after it. Strip 2 is then no longer
             // last, so it is checked, and the message names strip 2 because its type is missing.
             auto *s = static_cast<Ttarget_EDIT_Form *>(f.m_waterList->strips().last());
             s->ed_target_mc->setText(QStringLiteral("太湖"));
             f.m_waterList->addStrip();
         },
         "水环境保护目标信息2填写不完整！", "ed_fldm", "保护目标 类型不能为空！"},
        {"zone unanswered", [](Form &f) { f.m_zone.clear(); }, "环境空气功能区分类必须选择！", "dqGNQ_N"},
        {"air unanswered", [](Form &f) { f.m_air.clear(); }, "大气环境保护目标不能为空！", "CK_target_q_Y"},
        {"air target without a distance",
         [](Form &f) { static_cast<Ttarget_EDIT_Form *>(f.m_airList->strips().first())->ED_Jl->clear(); },
         "大气环境保护目标信息1填写不完整！", "ED_Jl", "距企业距离（米）不能为空！"},
        {"the last strips are not checked",
         [](Form &f) {
             // Half-filled last strips in both lists still pass, because CheckRecord skips the
             // final strip of each list.
             static_cast<Ttarget_EDIT_Form *>(f.m_waterList->strips().last())->ed_target_mc->setText(QStringLiteral("半个"));
             static_cast<Ttarget_EDIT_Form *>(f.m_airList->strips().last())->ED_GM->setText(QStringLiteral("半个"));
         },
         ""},
    });
}

void TestTable4::checksInOrder()
{
    // Every row starts from the test record loaded fresh and filled by FillTargets.
    verifyCheck<Ttable_4_Form>([this](Ttable_4_Form &f) { f.LoadRecord(m_iid); }, FillTargets);
}

void TestTable4::saveAndLoadRoundTrip()
{
    Ttable_4_Form form;
    form.LoadRecord(m_iid);
    FillTargets(form);
    // The name mixes GbkOnly() text with a quote and a backslash, so the round trip must carry
    // both through the insert and the reload unchanged.
    const QString name = GbkOnly() + QStringLiteral("河 'A' \\");
    static_cast<Ttarget_EDIT_Form *>(form.m_waterList->strips().first())->ed_target_mc->setText(name);
    form.Memo_S->setPlainText(QStringLiteral("下游") + GbkOnly());
    form.Memo_Q->setPlainText(QStringLiteral("大气备注"));
    // The sub rows are joined ordered by FL descending. 'S' sorts after 'Q', so the water row
    // comes first, and the expected string has the S row before the Q row. The trailing blank
    // strips left by FillTargets do not appear.
    verifyRoundTrip(
        form, QStringLiteral("1001000"),
        {{QStringLiteral("select concat_ws('|', target_s, DQfq, target_q, memo_s, Memo_Q) from tb_dj_03 where iid = ?"),
          QStringLiteral("1|1|1|下游%1|大气备注").arg(GbkOnly())},
         {QStringLiteral("select group_concat(concat_ws('/', FL, XH, TargetMC, BH_FL, BH_FLMC, GM, JL) order by FL desc, XH) "
                         "from tb_dj_03_sub where iid = ?"),
          QStringLiteral("S/1/%1/S01/饮用水水源保护区/一级/800,Q/1/城东小区/Q02/居住区/一级/800").arg(name)}},
        [&](Ttable_4_Form &other) {
            // After the reload, all three questions read as yes and both add buttons are enabled
            // again.
            QVERIFY(other.m_water.isFirst() && other.m_zone.isFirst() && other.m_air.isFirst());
            QVERIFY(other.btn_add_s->isEnabled() && other.btn_add_q->isEnabled());
            QCOMPARE(other.Memo_S->toPlainText(), QStringLiteral("下游") + GbkOnly());
            // Only the one stored water strip comes back. A load that finds stored rows adds no
            // blank strip after them.
            QCOMPARE(other.waterStrips().size(), 1);
            Ttarget_EDIT_Form *s = other.waterStrips().first();
            QCOMPARE(s->ed_target_mc->text(), name);
            QCOMPARE(s->typeCode(), QStringLiteral("S01"));
            QCOMPARE(s->ed_fldm->text(), QStringLiteral("饮用水水源保护区"));
            QCOMPARE(s->ED_Jl->text(), QStringLiteral("800"));

            // Saving again untouched keeps every type code.
            QVERIFY(other.SaveRecord(false));
            // Saving the reloaded form unchanged keeps the type codes read back from the database,
            // still S01 then Q02 by FL descending.
            QCOMPARE(Stored(QStringLiteral("select group_concat(BH_FL order by FL desc) from tb_dj_03_sub where iid = ?"),
                            {m_iid}),
                     QStringLiteral("S01,Q02"));

            // The "dj13" template must show the escaped water name and the air name, with no
            // unreplaced "{{" placeholder left.
            const QString html = Rendered(other, QStringLiteral("dj13"));
            QVERIFY(html.contains(name.toHtmlEscaped()));
            QVERIFY(html.contains(QStringLiteral("城东小区")));
            QVERIFY(!html.contains(QStringLiteral("{{")));
        });
}

// A fresh record shows no strips, and both add buttons stay disabled until a question is answered
// yes.
void TestTable4::noTargetsPassesAndWritesNoStrips()
{
    Ttable_4_Form form;
    form.LoadRecord(m_iid);
    QCOMPARE(form.m_waterList->count(), 0);
    QCOMPARE(form.m_airList->count(), 0);
    QVERIFY(!form.btn_add_s->isEnabled() && !form.btn_add_q->isEnabled());
    form.m_water.second->click();
    form.m_zone.second->click();
    form.m_air.second->click();
    QVERIFY(form.SaveRecord(false));
    // After the saved no answers, a reload shows one blank strip per list, yet the add button
    // stays disabled.
    form.LoadRecord(m_iid);
    QCOMPARE(form.m_waterList->count(), 1); // one blank strip to type into
    QCOMPARE(form.m_airList->count(), 1);
    QVERIFY(!form.btn_add_s->isEnabled());
    QVERIFY(form.SaveRecord(false));
    // The blank strips are never written, and all three answers are stored as 0.
    QCOMPARE(Stored(QStringLiteral("select count(*) from tb_dj_03_sub")), QStringLiteral("0"));
    QCOMPARE(Stored(QStringLiteral("select concat(target_s, DQfq, target_q) from tb_dj_03")), QStringLiteral("000"));
}

// The second water strip is filled with an empty third argument, then given a distance of 5 below.
// The third strip gets only a name.
void TestTable4::addIsRefusedWhileAStripIsIncomplete()
{
    Ttable_4_Form form;
    form.LoadRecord(m_iid);
    FillTargets(form);
    form.m_waterList->clear();
    FillTarget(static_cast<Ttarget_EDIT_Form *>(form.m_waterList->addStrip()), QStringLiteral("甲河"));
    FillTarget(static_cast<Ttarget_EDIT_Form *>(form.m_waterList->addStrip()), QStringLiteral("乙河"), QString());
    static_cast<Ttarget_EDIT_Form *>(form.m_waterList->addStrip())->ed_target_mc->setText(QStringLiteral("丙河"));
    static_cast<Ttarget_EDIT_Form *>(form.m_waterList->strips().at(1))->ED_Jl->setText(QStringLiteral("5"));
    // The add button checks every strip, the last one included. Strip 3 is incomplete, so it is
    // refused with a warning naming strip 3, and no fourth strip is added.
    form.btn_add_s->click();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("水环境保护目标信息3填写不完整！")});
    QCOMPARE(m_messages->boxes.last().caption, QStringLiteral("警告"));
    QCOMPARE(form.m_waterList->count(), 3);

    // The save does not check the last strip and writes it as it stands; no distance is 0.
    QVERIFY(form.SaveRecord(false));
    // The save writes all three strips. Strip 3 stores an empty type name and an empty scale, and
    // its missing distance becomes 0.
    QCOMPARE(Stored(QStringLiteral("select group_concat(concat_ws('/', XH, TargetMC, BH_FLMC, GM, JL) order by XH) from tb_dj_03_sub "
                                   "where FL = 'S'")),
             QStringLiteral("1/甲河/饮用水水源保护区/一级/800,2/乙河/饮用水水源保护区/一级/5,3/丙河///0"));

    // "添加" of the air list leaves its last strip alone.
    m_messages->clear();
    // The air list holds a single half-filled strip. Its add button adds strip 2 with no warning,
    // unlike the water list.
    form.m_airList->clear();
    static_cast<Ttarget_EDIT_Form *>(form.m_airList->addStrip())->ed_target_mc->setText(QStringLiteral("半个"));
    form.btn_add_q->click();
    QVERIFY(m_messages->boxes.isEmpty());
    QCOMPARE(form.m_airList->count(), 2);
    QCOMPARE(form.airStrips().last()->numberLabel()->text(), QStringLiteral("2"));
}

void TestTable4::numbersStayUntilTheNextSave()
{
    // The header answers yes only for water. The two water rows are stored with XH 1 and 3,
    // leaving a gap.
    DMOD->Exec(QStringLiteral("insert into tb_dj_03(iid, target_s, DQfq, target_q) values (?, '1', '0', '0')"), {m_iid});
    // Each entry supplies XH and TargetMC for the %1 in the values list.
    for (const char *row : {"1,'甲'", "3,'乙'"})
        DMOD->Exec(QStringLiteral("insert into tb_dj_03_sub(iid, FL, XH, TargetMC, BH_FL, BH_FLMC, GM, JL) "
                                  "values (?, 'S', %1, 'S01', '水源', '大', 10)").arg(QString::fromUtf8(row)),
                   {m_iid});
    Ttable_4_Form form;
    form.LoadRecord(m_iid);
    // Labels show the stored XH values, 1 and 3, not the positions.
    QCOMPARE(form.waterStrips().at(0)->numberLabel()->text(), QStringLiteral("1"));
    QCOMPARE(form.waterStrips().at(1)->numberLabel()->text(), QStringLiteral("3"));
    form.btn_add_s->click();
    // The added third strip is labelled 3, the same as the second strip's stored number, so the
    // labels now repeat.
    QCOMPARE(form.waterStrips().at(2)->numberLabel()->text(), QStringLiteral("3"));
    QVERIFY(form.Modified());
    // Removing a strip leaves the other labels as they are.
    form.waterStrips().at(0)->del_btn->click();
    // After the first strip is removed, the remaining strip keeps its label 3.
    QCOMPARE(form.waterStrips().at(0)->numberLabel()->text(), QStringLiteral("3"));
    verifyDraft(form, QStringLiteral("1002000"));
    // The draft save renumbers by position and does not write the blank added strip. Only 乙 is
    // stored, and it is stored as XH 1.
    QCOMPARE(Stored(QStringLiteral("select group_concat(concat(XH, TargetMC) order by XH) from tb_dj_03_sub")),
             QStringLiteral("1乙"));
}

// Deleting the only air strip left after a reload replaces it with a blank strip, so the list
// never drops to zero. The form is also marked modified.
void TestTable4::removingTheLastStripLeavesABlankOne()
{
    Ttable_4_Form form;
    form.LoadRecord(m_iid);
    FillTargets(form);
    QVERIFY(form.SaveRecord(false));
    form.LoadRecord(m_iid);
    QCOMPARE(form.m_airList->count(), 1);
    form.airStrips().first()->del_btn->click();
    QCOMPARE(form.m_airList->count(), 1);
    QVERIFY(form.airStrips().first()->ed_target_mc->text().isEmpty());
    QVERIFY(form.Modified());
}

// Answering no to water shows one warning and disables the add button, but both water strips stay.
void TestTable4::answeringNoWarnsAndKeepsTheStrips()
{
    Ttable_4_Form form;
    form.LoadRecord(m_iid);
    FillTargets(form);
    m_messages->clear();
    form.m_water.second->click();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("选择否将需要清除所有周边水环境保护目标！")});
    QCOMPARE(m_messages->boxes.last().icon, QMessageBox::Warning);
    QVERIFY(!form.btn_add_s->isEnabled());
    QCOMPARE(form.m_waterList->count(), 2);
    form.m_air.second->click();
    QCOMPARE(m_messages->last(), QStringLiteral("选择否将需要清除所有周边大气环境保护目标！"));
    // The filled targets are still written: the warning is the only hint.
    QVERIFY(form.SaveRecord(false));
    // The save still writes one water and one air row despite both no answers.
    QCOMPARE(Stored(QStringLiteral("select count(*) from tb_dj_03_sub")), QStringLiteral("2"));
}

// The first save stores the baseline. Status is then reset in both the table and DMOD, so any
// status change by the failing save would show.
void TestTable4::failedTargetInsertKeepsEveryOldRow()
{
    Ttable_4_Form form;
    form.LoadRecord(m_iid);
    FillTargets(form);
    form.Memo_S->setPlainText(QStringLiteral("旧备注"));
    QVERIFY(form.SaveRecord(false));
    DMOD->Exec(QStringLiteral("update tb_dj_00 set reg_status = '1000000' where iid = ?"), {m_iid});
    DMOD->CurrentRegStatus = QStringLiteral("1000000");
    m_messages->clear();

    // Set up so that inserting a tb_dj_03_sub row whose TargetMC is 拒收 fails.
    RefusedInsert refuse(QStringLiteral("tb_dj_03_sub"), QStringLiteral("TargetMC"), QStringLiteral("拒收"));
    form.Memo_S->setPlainText(QStringLiteral("新备注"));
    static_cast<Ttarget_EDIT_Form *>(form.m_waterList->strips().first())->ed_target_mc->setText(QStringLiteral("新河"));
    // The last air strip is written as it stands, so filling it with the refused name makes that
    // insert fail.
    FillTarget(static_cast<Ttarget_EDIT_Form *>(form.m_airList->strips().last()), QStringLiteral("拒收"));
    // The failed save must leave the old memo, both old target rows and the status untouched. The
    // header update and the row changes are kept or dropped together.
    QVERIFY(!form.SaveRecord(false));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("保存信息失败！")});
    QVERIFY(form.Modified());
    QCOMPARE(Stored(QStringLiteral("select memo_s from tb_dj_03")), QStringLiteral("旧备注"));
    QCOMPARE(Stored(QStringLiteral("select group_concat(TargetMC order by FL desc) from tb_dj_03_sub")),
             QStringLiteral("长江,城东小区"));
    QCOMPARE(Status(m_iid), QStringLiteral("1000000"));
    QCOMPARE(DMOD->CurrentRegStatus, QStringLiteral("1000000"));
}

void TestTable4::typeComesFromThePicker()
{
    Ttable_4_Form form;
    form.LoadRecord(m_iid);
    FillTargets(form);
    Ttarget_EDIT_Form *air = form.airStrips().last();
    // The picker lists the air types; the second row is chosen.
    QTimer::singleShot(0, &form, [&form] {
        Tsel_bhmb_Form *picker = form.typePicker();
        QVERIFY(picker && picker->isVisible());
        QVERIFY(picker->grid()->rowCount() > 1);
        // Column 1 holds the type code. For an air strip, every listed code starts with Q.
        QCOMPARE(picker->grid()->item(0, 1)->text().left(1), QStringLiteral("Q"));
        picker->grid()->setCurrentCell(1, 0);
        picker->AcceptCurrent();
    });
    air->btn_fldm->click();
    // The chosen second row must match the second Q row by T_CODE. limit 1, 1 skips one row and
    // takes one.
    QCOMPARE(air->typeCode(), Stored(QStringLiteral("select T_CODE from d_bh_taget where T_FL = 'Q' order by T_CODE limit 1, 1")));
    QCOMPARE(air->ed_fldm->text(), Stored(QStringLiteral("select T_MC from d_bh_taget where T_FL = 'Q' order by T_CODE limit 1, 1")));

    // A key in the type box opens the water list for a water strip; cancelling changes nothing.
    Ttarget_EDIT_Form *water = form.waterStrips().first();
    // Cancelling the water picker leaves the strip's type code at S01.
    QTimer::singleShot(0, &form, [&form] {
        QVERIFY(form.typePicker()->grid()->rowCount() > 0);
        QCOMPARE(form.typePicker()->grid()->item(0, 1)->text().left(1), QStringLiteral("S"));
        form.typePicker()->reject();
    });
    // A key press in the type box opens the picker, just as the button does.
    QTest::keyClick(water->ed_fldm, Qt::Key_A);
    QCOMPARE(water->typeCode(), QStringLiteral("S01"));
}

QTEST_MAIN(TestTable4)
#include "tst_table_4.moc"
