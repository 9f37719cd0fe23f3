// The program's start as a process: configuration, single instance, the window shown.
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace TestSupport;

// Each case runs the built program as a child process and reads the messages it writes to a log
// file.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void missingConfigurationEndsWithItsMessage();
    void nonNumericPortEndsWithAMessage();
    void secondCopyOnlySaysSoAndTheFirstShowsItsWindow();
    void foreignServerOnThePortEndsWithAMessage();

private:
    QProcess *launch(const QString &home, const QString &log, const QStringList &args = {});
};

// The child gets a program folder, a log file for its message boxes and the offscreen platform, so
// no display is needed. The process is owned by the test object and deleted with it.
QProcess *TestStartup::launch(const QString &home, const QString &log, const QStringList &args)
{
    auto *p = new QProcess(this);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SOLVANTER_HOME"), home);
    env.insert(QStringLiteral("SOLVANTER_MESSAGE_LOG"), log);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p->setProcessEnvironment(env);
    p->start(QStringLiteral(SOLVANTER_EXE), args);
    return p;
}

// A missing or unreadable file reads as an empty string, so "nothing logged" and "no log" compare
// the same.
static QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void TestStartup::missingConfigurationEndsWithItsMessage()
{
    QTemporaryDir home;
    const QString log = home.filePath(QStringLiteral("messages.log"));
    QProcess *p = launch(home.path(), log);
    QVERIFY(p->waitForFinished(20000));
    QCOMPARE(p->exitCode(), 1);
    // The expected line is the kind, '|' and the text naming the missing configuration file, with
    // the path in native separators, followed by a newline.
    const QString expected = QStringLiteral("警告|未找到配置文件%1,系统将退出!\n")
                                 .arg(QDir::toNativeSeparators(home.path() + QStringLiteral("/conf/SysConfig.ini")));
    QCOMPARE(readAll(log), expected);
}

void TestStartup::nonNumericPortEndsWithAMessage()
{
    ProgramFolder folder;
    // The port value is not a number; the logged error must quote it.
    folder.writeConfig(QStringLiteral("[System]\nDBHostPort=port\n"));
    const QString log = folder.path() + QStringLiteral("messages.log");
    QProcess *p = launch(folder.path(), log);
    QVERIFY(p->waitForFinished(20000));
    QCOMPARE(p->exitCode(), 1);
    QVERIFY2(readAll(log).startsWith(QStringLiteral("错误|")) && readAll(log).contains(QStringLiteral("“port”")),
             qPrintable(readAll(log)));
}

void TestStartup::secondCopyOnlySaysSoAndTheFirstShowsItsWindow()
{
    ProgramFolder folder;
    const QString log1 = folder.path() + QStringLiteral("first.log");
    const QString log2 = folder.path() + QStringLiteral("second.log");
    QProcess *first = launch(folder.path(), log1);
    QVERIFY(first->waitForStarted());
    // The first copy holds its lock once it is past the check; give it time to connect.
    QTest::qWait(1500);
    QProcess *second = launch(folder.path(), log2);
    QVERIFY(second->waitForFinished(20000));
    // The second copy exits with code 0 after logging one information line, while the first keeps
    // running and logs nothing.
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(readAll(log2), QStringLiteral("信息|该程序已经启动 !\n"));
    QCOMPARE(first->state(), QProcess::Running);
    // The first copy is killed, not closed, and the third launch must still start normally
    // afterwards.
    first->kill();
    first->waitForFinished();
    QCOMPARE(readAll(log1), QString());

    // With the first copy gone, a new one starts and shows its window.
    QProcess *third = launch(folder.path(), log2, {QStringLiteral("--measure-startup")});
    QVERIFY(third->waitForFinished(30000));
    QCOMPARE(third->exitCode(), 0);
    QVERIFY(QString::fromUtf8(third->readAllStandardOutput()).contains(QStringLiteral("shown-at-epoch-ms=")));
}

void TestStartup::foreignServerOnThePortEndsWithAMessage()
{
    // The test run's server answers on the configured port, but it is not the
    // server of this program folder.
    ProgramFolder folder;
    // Without data/server, the server answering on the port is not taken as this folder's server.
    QVERIFY(QFile::remove(folder.path() + QStringLiteral("data/server")));
    const QString log = folder.path() + QStringLiteral("messages.log");
    QProcess *p = launch(folder.path(), log, {QStringLiteral("--measure-startup")});
    QVERIFY(p->waitForFinished(20000));
    QCOMPARE(p->exitCode(), 1);
    // The program exits with code 1 before its window shows, so no timing line is printed.
    QVERIFY(!QString::fromUtf8(p->readAllStandardOutput()).contains(QStringLiteral("shown-at-epoch-ms=")));
    const QString text = readAll(log);
    QVERIFY2(text.startsWith(QStringLiteral("警告|本机端口%1上运行的数据库服务器不是本程序的数据库服务器").arg(DatabasePort())),
             qPrintable(text));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
