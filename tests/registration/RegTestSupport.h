#pragma once
// What the registration form tests share: a stored registration to save into,
// reading values back, and an insert the server refuses.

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
#include <QKeyEvent>
#include <QSqlQuery>
#include <QtTest>

namespace RegTest {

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

inline QString Stored(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q = DMOD->Select(sql, values);
    return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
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

// Types text as a person would, one key event per character (Chinese included).
inline void TypeText(QWidget *w, const QString &text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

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

// Base of the form tests: before each test a program folder, the connection,
// empty user tables, a message recorder and a stored registration to save into.
class RegistrationFormTest : public QObject
{
    Q_OBJECT
protected slots:
    void init()
    {
        m_folder = std::make_unique<TestSupport::ProgramFolder>();
        m_dmod = TestSupport::Connect();
        TestSupport::ClearUserTables();
        m_messages = std::make_unique<TestSupport::MessageRecorder>();
        m_iid = StartRegistration();
    }
    void cleanup()
    {
        m_messages.reset();
        m_dmod.reset();
        m_folder.reset();
    }

protected:
    std::unique_ptr<TestSupport::ProgramFolder> m_folder;
    std::unique_ptr<TDMOD> m_dmod;
    std::unique_ptr<TestSupport::MessageRecorder> m_messages;
    QString m_iid;
};

// Characters outside GB2312 but inside GBK.
inline QString GbkOnly()
{
    return QStringLiteral("喆堃镕");
}

} // namespace RegTest
