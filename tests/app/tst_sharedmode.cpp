// Shared mode: the server named in the configuration or nothing, each clerk's
// own account, TLS required when a CA file is configured.
#include "DataModule.h"
#include "LoginDialog.h"
#include "SharedServer.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>

using namespace TestSupport;

// Each slot sets up its own ProgramFolder, so configuration written by one case does not reach the
// next.
class TestSharedMode : public QObject
{
    Q_OBJECT
private slots:
    void privateIsTheDefault();
    void silentServerIsReportedAndNoLocalOneStarted();
    void clerkConnectsWithTheirOwnAccount();
    void unencryptedConnectionRefusedWhenACaIsConfigured();
    void loginAsksAgainForAWrongPasswordAndKeepsNothingUnticked();
};

static QString sharedConfig(int port, const QString &extra = QString())
{
    return QStringLiteral("[System]\nDBHostIp=127.0.0.1\nDBHostPort=%1\nDBUserName=root\nDBPassWord=\nDBMode=shared\n%2")
        .arg(port).arg(extra);
}

void TestSharedMode::privateIsTheDefault()
{
    // With no configuration written, shared mode is off and no TLS options apply. Writing the
    // shared configuration turns Enabled on, so Enabled reads the configuration as it stands when
    // it is called.
    ProgramFolder folder;
    QVERIFY(!SharedServer::Enabled());
    QVERIFY(SharedServer::TlsOptions().isEmpty());
    folder.writeConfig(sharedConfig(DatabasePort()));
    QVERIFY(SharedServer::Enabled());
}

void TestSharedMode::silentServerIsReportedAndNoLocalOneStarted()
{
    // Listening on port 0 lets the system choose a free port. Closing the server leaves that port
    // with nothing listening, so any connection to it is refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    ProgramFolder folder(port);
    folder.writeConfig(sharedConfig(port));
    // A start script that would leave a mark if it ran.
    QDir(folder.path()).mkpath(QStringLiteral("data"));
    QFile script(folder.path() + QStringLiteral("data/startdb.sh"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho started > \"$(dirname \"$0\")/started\"\n");
    script.close();

    // BringUp uses the account set here, not the one in the configuration.
    SharedServer::SetAccount(QStringLiteral("root"), QString());
    TDMOD dmod;
    // BringUp gives up after a single probe and reports OpenFailed.
    QCOMPARE(dmod.BringUp(), TDMOD::BringUpResult::OpenFailed);
    QCOMPARE(dmod.probeAttempts, 1);
    // The message must name the address and port that were tried.
    QVERIFY(dmod.LastError().startsWith(QStringLiteral("无法连接共享数据库服务器127.0.0.1:%1").arg(port)));
    QVERIFY(dmod.LastError().contains(QStringLiteral("不启动本机数据库")));
    // The wait gives any script started in the background time to leave its mark before the check.
    QTest::qWait(300);
    QVERIFY(!QFile::exists(folder.path() + QStringLiteral("data/started")));
}

void TestSharedMode::clerkConnectsWithTheirOwnAccount()
{
    ProgramFolder folder;
    TDMOD admin;
    QVERIFY(admin.OpenMainConnection());
    QVERIFY(admin.Exec(QStringLiteral("create user if not exists 'clerk1'@'127.0.0.1' identified by 'pw1'")));
    QVERIFY(admin.Exec(QStringLiteral("grant select, insert, update, delete, create temporary tables on whp.* to 'clerk1'@'127.0.0.1'")));
    admin.db().close();
    // The configuration's account is not the clerk's: only the login counts.
    folder.writeConfig(sharedConfig(DatabasePort()));
    {
        // The configuration names root, but user() must report clerk1, so only the account set
        // here is used.
        SharedServer::SetAccount(QStringLiteral("clerk1"), QStringLiteral("pw1"));
        TDMOD dmod;
        QCOMPARE(dmod.BringUp(), TDMOD::BringUpResult::Connected);
        // user() returns name@host, and substring_index keeps the part before the '@'.
        QCOMPARE(Stored(QStringLiteral("select substring_index(user(), '@', 1)")), QStringLiteral("clerk1"));
    }
    {
        SharedServer::SetAccount(QStringLiteral("clerk1"), QStringLiteral("wrong"));
        TDMOD dmod;
        QCOMPARE(dmod.BringUp(), TDMOD::BringUpResult::OpenFailed);
        // 1045 is the server's access-denied error code.
        QCOMPARE(dmod.LastErrorCode(), 1045);
    }
}

void TestSharedMode::unencryptedConnectionRefusedWhenACaIsConfigured()
{
    // The test server has no certificate: the connection would be plain.
    ProgramFolder folder;
    // The configured CA file does not exist, but the expected message is about the server offering
    // no encryption.
    folder.writeConfig(sharedConfig(DatabasePort(), QStringLiteral("DBSslCa=/nonexistent/ca.pem\n")));
    SharedServer::SetAccount(QStringLiteral("root"), QString());
    TDMOD dmod;
    QCOMPARE(dmod.BringUp(), TDMOD::BringUpResult::OpenFailed);
    // After the refusal, no connection is kept open.
    QVERIFY(!dmod.IsConnected());
    QVERIFY(dmod.LastError().contains(QStringLiteral("没有提供加密连接")));
}

void TestSharedMode::loginAsksAgainForAWrongPasswordAndKeepsNothingUnticked()
{
    // The desktop user's settings go to a folder of the test's own.
    QTemporaryDir home;
    // This points the user-scope settings at a temporary folder, so remembering a login here does
    // not touch the desktop user's real settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    ProgramFolder folder;
    folder.writeConfig(sharedConfig(DatabasePort()));
    TDMOD admin;
    QVERIFY(admin.OpenMainConnection());
    QVERIFY(admin.Exec(QStringLiteral("create user if not exists 'clerk1'@'127.0.0.1' identified by 'pw1'")));
    QVERIFY(admin.Exec(QStringLiteral("grant select, insert, update, delete, create temporary tables on whp.* to 'clerk1'@'127.0.0.1'")));
    admin.db().close();

    // messages records the text of the dialog's message label each time it opens, or an empty
    // string when the label is hidden.
    QStringList messages;
    int shown = 0;
    // Each time the dialog opens: first a wrong password, then the right one.
    std::function<void()> answer = [&] {
        // Until a TLoginDialog is the active modal widget, the call retries every 20 ms.
        auto *dialog = qobject_cast<TLoginDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(20, answer);
            return;
        }
        messages << (dialog->lb_message->isVisible() ? dialog->lb_message->text() : QString());
        dialog->ED_user->setText(QStringLiteral("clerk1"));
        // shown is incremented before the comparison, so the first opening gets "wrong" and the
        // second gets "pw1".
        dialog->ED_password->setText(++shown == 1 ? QStringLiteral("wrong") : QStringLiteral("pw1"));
        dialog->cb_remember->setChecked(false);
        dialog->accept();
        // Only after the first answer is another one queued, for the dialog shown again after the
        // failed login.
        if (shown == 1)
            QTimer::singleShot(20, answer);
    };
    QTimer::singleShot(20, answer);
    TDMOD dmod;
    // cancelled starts true, so the test can see LogInToSharedServer clear it.
    bool cancelled = true;
    QCOMPARE(LogInToSharedServer(dmod, &cancelled), TDMOD::BringUpResult::Connected);
    QVERIFY(!cancelled);
    QCOMPARE(shown, 2);
    // The first opening shows no message; the second shows the wrong-password message.
    QCOMPARE(messages, (QStringList{QString(), QStringLiteral("用户名或密码不正确，请重新输入。")}));
    // The name is offered next time, the password is not.
    QCOMPARE(SharedServer::RememberedUser(), QStringLiteral("clerk1"));
    // The name is remembered even with the box unticked, but the password is not.
    QVERIFY(SharedServer::RememberedPassword(QStringLiteral("clerk1")).isEmpty());
}

QTEST_MAIN(TestSharedMode)
#include "tst_sharedmode.moc"
