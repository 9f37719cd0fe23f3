#pragma once
// What the registration form tests share: a stored registration to save into,
// reading values back, an insert the server refuses, and the checks, round trip
// and draft that every entry form goes through, driven by a table of the form's own.

#include "DataModule.h"
#include "EntryForm.h"
#include "ReportPrinter.h"
#include "TestSupport.h"

#include "AttachForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QTimer>
#include <QFile>
#include <QSqlQuery>
#include <QtTest>

namespace RegTest {

using TestSupport::Stored;

// A saved application row; the registration is the one opened from the list.
inline QString StartRegistration(const QString &status = QStringLiteral("1000000"))
{
    const QString iid = QStringLiteral("t%1").arg(QDateTime::currentMSecsSinceEpoch());
    DMOD->Exec(QStringLiteral("insert into tb_dj_00(iid, qymc, reg_year, reg_status) values (?, '测试企业', '2019', ?)"),
               {iid, status});
    DMOD->CurrentRegistrationId = iid;
    DMOD->CurrentRegStatus = status;
    return iid;
}

inline QString Status(const QString &iid)
{
    return Stored(QStringLiteral("select reg_status from tb_dj_00 where iid = ?"), {iid});
}

// Makes the server refuse inserts into `table` whose `column` equals `value`, for the
// life of the object: a failing insert in the middle of a save.
class RefusedInsert
{
public:
    RefusedInsert(const QString &table, const QString &column, const QString &value)
    {
        QSqlQuery q(DMOD->db());
        q.exec(QStringLiteral("drop trigger if exists tst_refuse"));
        const bool ok = q.exec(QStringLiteral("create trigger tst_refuse before insert on `%1` for each row "
                                              "begin if NEW.`%2` = '%3' then signal sqlstate '45000' "
                                              "set message_text = 'refused by the test'; end if; end")
                                   .arg(table, column, value));
        if (!ok)
            qFatal("cannot create the test trigger");
    }
    ~RefusedInsert()
    {
        QSqlQuery q(DMOD->db());
        q.exec(QStringLiteral("drop trigger if exists tst_refuse"));
    }
};

// The form's template filled from its print data.
inline QString Rendered(TEntryForm &form, const QString &stem)
{
    QFile f(TReportPrinter::TemplatePath(stem));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return TReportPrinter::Render(QString::fromUtf8(f.readAll()), form.printData());
}

// A stored attachment row of the registration.
inline void Attach(const QString &iid, const QString &kind, const QString &fileName)
{
    DMOD->Exec(QStringLiteral("insert into tb_attachment(iid, fieldType, SCX_ID, OFileName, NFIleName) "
                              "values (?, ?, '01', ?, ?)"),
               {iid, kind, fileName, iid + QStringLiteral("E") + fileName});
}

// Clicks a button that opens the attachments dialog; gives the dialog's caption and
// the files it lists, and closes it.
inline QStringList AttachmentDialogOf(QAbstractButton *button)
{
    QStringList seen;
    QTimer::singleShot(0, button, [&seen] {
        auto *dialog = qobject_cast<Tsel_attach_Form *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen << dialog->windowTitle();
        for (int i = 0; i < dialog->fileList()->count(); ++i)
            seen << dialog->fileList()->item(i)->text();
        dialog->close();
    });
    button->click();
    return seen;
}

// Characters outside GB2312 but inside GBK.
inline QString GbkOnly()
{
    return QStringLiteral("喆堃镕");
}

// Something a test does to a form.
template <class Form>
using Step = std::function<void(Form &)>;
using FormStep = Step<TEntryForm>;

// One check of an entry form, a row of the form's check table.
template <class Form>
struct Check {
    const char *name;
    Step<Form> spoil;      // what breaks a form that passes
    QString message;       // the check's message; empty: the spoilt form still passes
    QString marked = {};   // objectName of the control that takes the error look; empty: none
    QString hint = {};     // that control's hint, when it is not the message
};

// The widget named `name` that carries the error look (strips repeat their names).
inline QWidget *MarkedControl(QWidget &form, const QString &name)
{
    for (QWidget *w : form.findChildren<QWidget *>(name))
        if (w->property("errorLook").toBool())
            return w;
    return nullptr;
}

} // namespace RegTest

Q_DECLARE_METATYPE(RegTest::FormStep)

namespace RegTest {

// Base of the form tests: before each test a stored registration to save into
// (m_iid), on top of the database and message recorder of every database test.
// Its helpers take a form through what every entry form does.
class RegistrationFormTest : public TestSupport::DatabaseTest
{
    Q_OBJECT
protected:
    void setUp() override { m_iid = StartRegistration(); }

    // For a _data function: one row per check, in the order the form checks.
    // A failing row's spoil goes in together with those of every later failing
    // row (applied from the last, so that a later one never mends an earlier
    // one): its message can only come first when its check runs before theirs.
    // A passing row's spoil goes in alone.
    template <class Form>
    static void addChecks(const QList<Check<Form>> &checks)
    {
        QTest::addColumn<FormStep>("spoil");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("marked");
        QTest::addColumn<QString>("hint");
        for (int i = 0; i < checks.size(); ++i) {
            const Check<Form> &c = checks.at(i);
            QList<Step<Form>> spoils;
            for (int later = int(checks.size()) - 1; later > i && !c.message.isEmpty(); --later)
                if (!checks.at(later).message.isEmpty())
                    spoils << checks.at(later).spoil;
            spoils << c.spoil;
            QTest::newRow(c.name) << FormStep([spoils](TEntryForm &f) {
                for (const Step<Form> &spoil : spoils)
                    spoil(static_cast<Form &>(f));
            }) << c.message << c.marked << (c.hint.isEmpty() ? c.message : c.hint);
        }
    }

    // Runs the current row of addChecks on a new form, opened by `open` and made
    // to pass by `fill`: the check's message, the control it marks, the final save
    // it refuses (showing the message, storing nothing), and the normal look once
    // `fill` has mended the form again.
    template <class Form>
    void verifyCheck(const Step<Form> &open, const Step<Form> &fill)
    {
        QFETCH(FormStep, spoil);
        QFETCH(QString, message);
        QFETCH(QString, marked);
        QFETCH(QString, hint);
        Form form;
        open(form);
        fill(form);
        QCOMPARE(form.CheckRecord(), QString());
        spoil(form);
        QCOMPARE(form.CheckRecord(), message);
        if (!marked.isEmpty()) {
            QWidget *control = MarkedControl(form, marked);
            QVERIFY2(control, "the failing control carries the error look");
            QCOMPARE(control->toolTip(), hint);
        }
        if (!message.isEmpty()) {
            m_messages->clear();
            QVERIFY(!form.SaveRecord(false));
            QCOMPARE(m_messages->texts(), QStringList{message});
            QCOMPARE(m_messages->boxes.last().caption, QStringLiteral("提示"));
            QCOMPARE(TestSupport::RowCount(form.fields().table(), form.iid()), 0);
        }
        fill(form);
        QCOMPARE(form.CheckRecord(), QString());
        // Strips a list dropped while mending go at the next turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!marked.isEmpty())
            QVERIFY2(!MarkedControl(form, marked), "the mended form has its normal look back");
    }

    // Saves `form` for good and checks what the save says, the registration's
    // status and the stored values (each query is given the record's iid); then
    // loads the record into a new form, which comes up unmodified and passing its
    // checks, for `reloaded` to compare its controls.
    template <class Form, class Reloaded>
    void verifyRoundTrip(Form &form, const QString &status, const QList<QPair<QString, QString>> &stored,
                         Reloaded reloaded)
    {
        m_messages->clear();
        QVERIFY(form.SaveRecord(false));
        QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("保存信息成功！")});
        QVERIFY(!form.Modified());
        QCOMPARE(Status(form.iid()), status);
        for (const auto &s : stored)
            QCOMPARE(Stored(s.first, {form.iid()}), s.second);
        Form other;
        other.LoadRecord(form.iid());
        QVERIFY(!other.Modified());
        QCOMPARE(other.CheckRecord(), QString());
        reloaded(other);
    }

    // Saves `form` as a draft: the draft's message, and `status` for the registration.
    void verifyDraft(TEntryForm &form, const QString &status)
    {
        m_messages->clear();
        QVERIFY(form.SaveRecord(true));
        QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("保存草稿成功！")});
        QCOMPARE(m_messages->boxes.last().icon, QMessageBox::Warning);
        QVERIFY(!form.Modified());
        QCOMPARE(Status(form.iid()), status);
    }

    QString m_iid;
};

} // namespace RegTest
