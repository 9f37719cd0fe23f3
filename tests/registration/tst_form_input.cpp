// What a clerk types into the registration forms: leave checks that fire on every
// leave, digit-only count boxes, typed dates.
#include "DataModule.h"
#include "DateBox.h"
#include "RegTestSupport.h"
#include "table_1_Frm.h"
#include "table_2_Frm.h"
#include "table_4_Frm.h"
#include "table_5_Frm.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace TestSupport;
using namespace RegTest;

class TestFormInput : public DatabaseTest
{
    Q_OBJECT
private slots:
    void leaveChecksFireInAnInactiveWindow_data();
    void leaveChecksFireInAnInactiveWindow();
    void emailCheckAfterTheSaveCheck();
    void countBoxesTakeDigitsOnly();
    void typedDates_data();
    void typedDates();
    void malformedDateIsNotSaved();
    void calendarSpeaksChinese();
    void addedStripTakesTheFocus();

private:
    void setUpCase() override { UseProgramLocale(); }
    void tearDown() override { m_other.reset(); }
    // Shows `form` in a window of its own and then makes another window the active one,
    // as when a message box closed and nothing gave the activation back.
    void showInactive(QWidget *form);

    std::unique_ptr<QWidget> m_other;
};

void TestFormInput::showInactive(QWidget *form)
{
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    m_other = std::make_unique<QWidget>();
    m_other->show();
    m_other->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_other.get()));
    QVERIFY(!form->isActiveWindow());
}

void TestFormInput::leaveChecksFireInAnInactiveWindow_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Down") << int(Qt::Key_Down);
    QTest::newRow("Tab") << int(Qt::Key_Tab);
}

void TestFormInput::leaveChecksFireInAnInactiveWindow()
{
    QFETCH(int, key);
    Ttable_2_Form form;
    StartRegistration();
    showInactive(&form);
    // Degrees out of range: a warning, and the value stays for mending.
    form.ED_jd_d->setText(QStringLiteral("72"));
    form.ED_jd_d->setFocus();
    QTest::keyClick(form.ED_jd_d, Qt::Key(key));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("经度的范围：东经73°~ 东经135°")});
    QCOMPARE(form.ED_jd_d->text(), QStringLiteral("72"));
    QTRY_COMPARE(form.focusWidget(), form.ED_jd_d);
    // Mended, the box is left without a word; the next box's rule fires in its turn.
    m_messages->clear();
    form.ED_jd_d->setText(QStringLiteral("118"));
    QTest::keyClick(form.ED_jd_d, Qt::Key(key));
    QVERIFY(m_messages->texts().isEmpty());
    form.ED_jd_f->setFocus();
    form.ED_jd_f->setText(QStringLiteral("60"));
    QTest::keyClick(form.ED_jd_f, Qt::Key(key));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("分填写不正确!")});
    QVERIFY(form.ED_jd_f->text().isEmpty()); // minutes out of range are emptied
}

void TestFormInput::emailCheckAfterTheSaveCheck()
{
    Ttable_1_Form form;
    form.NewRecord();
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.ED_Email->setText(QStringLiteral("not-an-address"));
    QVERIFY(!form.CheckRecord().isEmpty());
    // After the save check's message the window may be left inactive: each further
    // leave of the box still checks it.
    showInactive(&form);
    for (int round = 0; round < 2; ++round) {
        m_messages->clear();
        form.ED_Email->setFocus();
        QTest::keyClicks(form.ED_Email, QStringLiteral("x"));
        QTest::keyClick(form.ED_Email, Qt::Key_Tab);
        QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("邮件地址填写不正确！")});
        QTest::qWait(1);
    }
}

void TestFormInput::countBoxesTakeDigitsOnly()
{
    Ttable_5_Form form;
    form.LoadRecord(StartRegistration());
    form.show();
    form.m_plan.first->click();
    form.m_drill.first->click();
    form.m_accident.first->click();
    const struct {
        QLineEdit *box;
        const char *typed, *kept;
    } cases[] = {{form.ED_ylcount, "2x", "2"}, {form.ed_sg_count, "3a-", "3"}, {form.ed_sg_count, "12", "12"}};
    for (const auto &c : cases) {
        c.box->clear();
        c.box->setFocus();
        QTest::keyClicks(c.box, QLatin1String(c.typed));
        QCOMPARE(c.box->text(), QLatin1String(c.kept));
    }
    // Pasted text goes through the same filter.
    form.ED_ylcount->clear();
    form.ED_ylcount->insert(QStringLiteral("4次"));
    QVERIFY(form.ED_ylcount->text().isEmpty());
}

void TestFormInput::typedDates_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // empty: refused
    QTest::newRow("dashes") << "2020-01-15" << "2020-01-15";
    QTest::newRow("slashes, short") << "2020/1/15" << "2020-01-15";
    QTest::newRow("dots") << "2020.1.5" << "2020-01-05";
    QTest::newRow("eight digits") << "20200115" << "2020-01-15";
    QTest::newRow("month 13") << "2020-13-01" << "";
    QTest::newRow("30 February") << "2020-02-30" << "";
    QTest::newRow("mixed separators") << "2020-1/15" << "";
    QTest::newRow("seven digits") << "2020115" << "";
}

void TestFormInput::typedDates()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Ttable_5_Form form;
    form.LoadRecord(StartRegistration());
    Taduit_EDIT_Form *licence = form.addLicence(3); // licences of kind 3 on have validity dates
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    licence->S_date->setFocus();
    QTest::keyClicks(licence->S_date, typed);
    QCOMPARE(licence->S_date->text(), typed);
    QVERIFY(form.Modified());
    QTest::keyClick(licence->S_date, Qt::Key_Tab);
    if (shown.isEmpty()) {
        QCOMPARE(m_messages->texts(), QStringList{TDateBox::InvalidMessage()});
        QCOMPARE(licence->S_date->text(), typed); // kept for mending
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(licence->S_date));
    } else {
        QVERIFY(m_messages->texts().isEmpty());
        QCOMPARE(licence->S_date->text(), shown);
        QCOMPARE(licence->S_date->dateText(), shown);
    }
}

void TestFormInput::malformedDateIsNotSaved()
{
    Ttable_5_Form form;
    const QString iid = StartRegistration();
    form.LoadRecord(iid);
    Taduit_EDIT_Form *licence = form.addLicence(3); // licences of kind 3 on have validity dates
    licence->MeMo_file->setPlainText(QStringLiteral("排污许可证"));
    licence->S_date->setText(QStringLiteral("2020-13-01"));
    // Neither a final save nor a draft writes it as "no date".
    for (bool draft : {false, true}) {
        m_messages->clear();
        QVERIFY(!form.SaveRecord(draft));
        QCOMPARE(m_messages->texts(), QStringList{TDateBox::InvalidMessage()});
        QCOMPARE(licence->S_date->text(), QStringLiteral("2020-13-01"));
    }
    QCOMPARE(Stored(QStringLiteral("select count(*) from tb_dj_04_sub_xk where iid = ?"), {iid}), QStringLiteral("0"));
}

void TestFormInput::calendarSpeaksChinese()
{
    TDateBox box;
    box.setDate(QDate(2020, 12, 7));
    box.show();
    box.showCalendar();
    auto *calendar = box.findChild<QCalendarWidget *>();
    QVERIFY(calendar && calendar->isVisible());
    QCOMPARE(calendar->selectedDate(), QDate(2020, 12, 7));
    QCOMPARE(calendar->locale().language(), QLocale::Chinese);
    QVERIFY(!calendar->locale().monthName(12).contains(QLatin1String("December")));
    // Picking a day fills the box in the stored form.
    emit calendar->activated(QDate(2021, 3, 4));
    QCOMPARE(box.text(), QStringLiteral("2021-03-04"));
}

void TestFormInput::addedStripTakesTheFocus()
{
    // After "添加" the clerk types on into the new row.
    Ttable_4_Form targets;
    targets.LoadRecord(StartRegistration());
    targets.show();
    QVERIFY(QTest::qWaitForWindowActive(&targets));
    targets.m_water.first->click();
    targets.btn_add_s->click();
    Ttarget_EDIT_Form *added = targets.waterStrips().last();
    QVERIFY(added->isAncestorOf(QApplication::focusWidget()));
    QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));

    Ttable_5_Form compliance;
    compliance.LoadRecord(StartRegistration());
    compliance.show();
    QVERIFY(QTest::qWaitForWindowActive(&compliance));
    compliance.m_accident.first->click();
    compliance.btn_add_sg->click();
    QVERIFY(compliance.accidents().last()->isAncestorOf(QApplication::focusWidget()));
}

QTEST_MAIN(TestFormInput)
#include "tst_form_input.moc"
