// Server bring-up, the settings row and the registration status string.
#include "DataModule.h"
#include "ServerHandle.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTcpServer>
#include <QtTest>

#include <dlfcn.h>

using namespace TestSupport;

class TestDataModule : public QObject
{
    Q_OBJECT
private slots:
    void probeSuccessConnectsWithTheSameSettings();
    void nonNumericPortStopsBeforeAnyAttempt();
    void serverThatNeverAnswersIsTriedExactlyAsConfigured();
    void failingStartScriptEndsTheWaitWithItsReason();
    void bringUpStartsTheServerThroughItsScript();
    void foreignServerOnThePortIsRefused();
    void settingsRow();
    void statusString_data();
    void statusString();
    void markWithoutStoredRowChangesOnlyTheWorkingCopy();
    void serverHandleIsTheSameSession();
    void lateLibraryThatCannotBeLoadedSaysWhich();
};

static int freePort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// A stand-in for data/startdb.sh that never brings a server up.
static void writeStartScript(const ProgramFolder &folder, const char *body)
{
    QDir(folder.path()).mkpath(QStringLiteral("data"));
    QFile script(folder.path() + QStringLiteral("data/startdb.sh"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(body);
}

void TestDataModule::probeSuccessConnectsWithTheSameSettings()
{
    ProgramFolder folder;
    TDMOD dmod;
    QCOMPARE(dmod.BringUp(), TDMOD::BringUpResult::Connected);
    QCOMPARE(dmod.probeAttempts, 1);
    QVERIFY(dmod.IsConnected());
    QCOMPARE(dmod.db().port(), DatabasePort());
    QCOMPARE(dmod.db().hostName(), QStringLiteral("127.0.0.1"));
}

void TestDataModule::nonNumericPortStopsBeforeAnyAttempt()
{
    ProgramFolder folder;
    folder.writeConfig(QStringLiteral("[System]\nDBHostPort=99x6\n"));
    TDMOD dmod;
    QCOMPARE(dmod.BringUp(), TDMOD::BringUpResult::BadPort);
    QCOMPARE(dmod.probeAttempts, 0);
    QVERIFY(!dmod.IsConnected());
}

void TestDataModule::serverThatNeverAnswersIsTriedExactlyAsConfigured()
{
    ProgramFolder folder(freePort());
    writeStartScript(folder, "#!/bin/sh\necho started > \"$(dirname \"$0\")/started\"\n");

    TDMOD dmod;
    dmod.waitAttempts = 4;
    dmod.waitPauseMs = 10;
    QCOMPARE(dmod.BringUp(), TDMOD::BringUpResult::ServerDown);
    QCOMPARE(dmod.probeAttempts, 1 + 4);
    QTRY_VERIFY(QFile::exists(folder.path() + QStringLiteral("data/started")));
    QVERIFY(!dmod.IsConnected());
}

void TestDataModule::failingStartScriptEndsTheWaitWithItsReason()
{
    ProgramFolder folder(freePort());
    writeStartScript(folder, "#!/bin/sh\necho 'dbctl: data folder /x is not writable' >&2\nexit 1\n");

    TDMOD dmod;
    dmod.waitAttempts = 30;
    dmod.waitPauseMs = 1000;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(dmod.BringUp(), TDMOD::BringUpResult::ServerDown);
    QVERIFY(dmod.probeAttempts <= 3);
    QVERIFY(timer.elapsed() < 10000);
    QCOMPARE(dmod.LastError(), QStringLiteral("dbctl: data folder /x is not writable"));
}

void TestDataModule::bringUpStartsTheServerThroughItsScript()
{
    // A program folder of its own whose server is down: the program starts it.
    const int port = freePort();
    ProgramFolder folder(port);
    const QString src = QStringLiteral(SOLVANTER_SOURCE_DIR "/data/");
    QDir(folder.path()).mkpath(QStringLiteral("data/ref"));
    for (const char *f : {"startdb.sh", "dbctl.sh", "schema.sql"})
        QVERIFY(QFile::copy(src + QLatin1String(f), folder.path() + QStringLiteral("data/") + QLatin1String(f)));
    // A small region table is enough here; the real one is loaded by the test run's server.
    QFile area(folder.path() + QStringLiteral("data/ref/area.tsv"));
    QVERIFY(area.open(QIODevice::WriteOnly));
    area.write("xzqh\tmc\n110000\t北京市\n");
    area.close();

    TDMOD dmod;
    dmod.waitPauseMs = 500;
    dmod.waitAttempts = 60;
    const auto result = dmod.BringUp();
    QProcess::execute(folder.path() + QStringLiteral("data/startdb.sh"), {QStringLiteral("stop")});
    QCOMPARE(result, TDMOD::BringUpResult::Connected);
    QVERIFY(dmod.probeAttempts > 1);
    QCOMPARE(dmod.db().port(), port);
}

void TestDataModule::foreignServerOnThePortIsRefused()
{
    // The test run's server answers with these settings, but this folder's server
    // folder is not where it lives: the probe reaches a foreign server. No start,
    // no main connection.
    {
        ProgramFolder folder;
        QVERIFY(QFile::remove(folder.path() + QStringLiteral("data/server")));
        writeStartScript(folder, "#!/bin/sh\necho started > \"$(dirname \"$0\")/started\"\n");
        TDMOD dmod;
        QCOMPARE(dmod.BringUp(), TDMOD::BringUpResult::ForeignServer);
        QVERIFY(!dmod.IsConnected());
        QVERIFY(!QFile::exists(folder.path() + QStringLiteral("data/started")));
    }
    // The probe fails (the foreign server refuses us), and the start script finds
    // the port taken by a server that is not its own.
    {
        ProgramFolder folder(freePort());
        writeStartScript(folder, "#!/bin/sh\necho 'dbctl: port taken' >&2\nexit 3\n");
        TDMOD dmod;
        dmod.waitPauseMs = 100;
        QCOMPARE(dmod.BringUp(), TDMOD::BringUpResult::ForeignServer);
        QVERIFY(!dmod.IsConnected());
    }
    // Only a server on this machine can be foreign; one on another host is the user's choice.
    for (const char *host : {"127.0.0.1", "localhost", "::1", "127.0.1.1", ""})
        QVERIFY2(TDMOD::IsLoopbackHost(QLatin1String(host)), host);
    for (const char *host : {"192.168.1.20", "db.example.cn", "10.0.0.127"})
        QVERIFY2(!TDMOD::IsLoopbackHost(QLatin1String(host)), host);
}

void TestDataModule::settingsRow()
{
    TestDatabase db;
    TDMOD *dmod = &db.dmod();

    dmod->WorkRegionName = QStringLiteral("kept");
    dmod->LoadSettings();
    QVERIFY(dmod->WorkYear.isEmpty());
    QVERIFY(dmod->WorkRegionCode.isEmpty());
    QCOMPARE(dmod->WorkRegionName, QStringLiteral("kept"));

    dmod->SaveWorkYear(QStringLiteral("2019"));
    QCOMPARE(dmod->WorkYear, QStringLiteral("2019"));
    QVERIFY(dmod->SaveRegion(QStringLiteral("320100"), QStringLiteral("南京市")));
    QVERIFY(dmod->Exec(QStringLiteral("insert into initialization(tjnd) values ('2000')")));
    QVERIFY(dmod->SaveRegion(QStringLiteral("110000"), QStringLiteral("北京'市\\")));
    // Every row follows the work region.
    QCOMPARE(Number(QStringLiteral("select count(*) from initialization where xzqh = '110000'")), 2);

    dmod->WorkYear.clear();
    dmod->Exec(QStringLiteral("delete from initialization where tjnd = '2000'"));
    dmod->LoadSettings();
    QCOMPARE(dmod->WorkYear, QStringLiteral("2019"));
    QCOMPARE(dmod->WorkRegionCode, QStringLiteral("110000"));
    QCOMPARE(dmod->WorkRegionName, QStringLiteral("北京'市\\"));
}

void TestDataModule::statusString_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("result");
    QTest::newRow("draft on empty") << "" << "set" << "2" << 3 << "0020000";
    QTest::newRow("set keeps the rest") << "1201000" << "set" << "1" << 2 << "1101000";
    QTest::newRow("mark turns draft into saved") << "2000000" << "mark" << "" << 1 << "1000000";
    QTest::newRow("mark middle") << "1000000" << "mark" << "" << 5 << "1000100";
    QTest::newRow("mark on empty lands at its position") << "" << "mark" << "" << 3 << "0010000";
    QTest::newRow("mark last of seven") << "1111110" << "mark" << "" << 7 << "1111111";
}

void TestDataModule::statusString()
{
    QFETCH(QString, stored);
    QFETCH(QString, operation);
    QFETCH(QString, character);
    QFETCH(int, position);
    QFETCH(QString, result);
    TestDatabase db;
    TDMOD *dmod = &db.dmod();
    const QString iid = QStringLiteral("13132507812475");
    QVERIFY(dmod->Exec(QStringLiteral("insert into tb_dj_00(iid, reg_status) values (?, ?)"), {iid, stored}));
    QVERIFY(dmod->Exec(QStringLiteral("insert into tb_dj_00(iid, reg_status) values ('other', '0000000')")));
    dmod->CurrentRegStatus = stored.isEmpty() ? QStringLiteral("0000000") : stored;
    if (operation == QLatin1String("set"))
        QVERIFY(dmod->SetRegistrationStatus(iid, character, position));
    else
        QVERIFY(dmod->MarkRegistrationTable(iid, position));
    QCOMPARE(Stored(QStringLiteral("select reg_status from tb_dj_00 where iid = ?"), {iid}), result);
    if (operation == QLatin1String("mark"))
        QCOMPARE(dmod->CurrentRegStatus.at(position - 1), QLatin1Char('1'));
    QCOMPARE(Stored(QStringLiteral("select reg_status from tb_dj_00 where iid = 'other'")), QStringLiteral("0000000"));
}

void TestDataModule::markWithoutStoredRowChangesOnlyTheWorkingCopy()
{
    TestDatabase db;
    TDMOD *dmod = &db.dmod();
    dmod->CurrentRegStatus = QStringLiteral("0000000");
    QVERIFY(dmod->MarkRegistrationTable(QString(), 4));
    QCOMPARE(dmod->CurrentRegStatus, QStringLiteral("0001000"));
    QVERIFY(dmod->SetRegistrationStatus(QStringLiteral("missing"), QStringLiteral("1"), 2));
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_dj_00")), 0);
}


// The bulk paths read through the client library's handle: it must be the very
// session Qt uses (same variables, same open transaction), and absent when closed.
void TestDataModule::serverHandleIsTheSameSession()
{
    TestDatabase db;
    QSqlDatabase conn = db.dmod().db();
    MYSQL *handle = ServerHandle(conn);
    QVERIFY(handle);
    QSqlQuery q(conn);
    QVERIFY(q.exec(QStringLiteral("set @handle_probe = 'seen'")));
    QCOMPARE(mariadb::mysql_query(handle, "select @handle_probe"), 0);
    MYSQL_RES *result = mariadb::mysql_store_result(handle);
    QVERIFY(result);
    MYSQL_ROW row = mariadb::mysql_fetch_row(result);
    QVERIFY(row && row[0]);
    QCOMPARE(QByteArray(row[0]), QByteArray("seen"));
    mariadb::mysql_free_result(result);
    QVERIFY(q.exec(QStringLiteral("select 1")) && q.next()); // Qt carries on after the handle's use

    QVERIFY(!ServerHandle(QSqlDatabase()));
}

// A library the program loads when first needed reports, where a user action
// starts, that it cannot be loaded and which one; a library only looked for as
// already loaded is never loaded by the lookup.
void TestDataModule::lateLibraryThatCannotBeLoadedSaysWhich()
{
    TLateLibrary missing("libsolvanter-absent.so.9", TLateLibrary::TWhen::OnFirstUse);
    QString error;
    QVERIFY(!missing.Load(&error));
    QVERIFY2(error.contains(QStringLiteral("libsolvanter-absent.so.9")), qPrintable(error));
    error.clear();
    QVERIFY(!missing.Load(&error)); // tried once, the reason kept
    QVERIFY(error.contains(QStringLiteral("libsolvanter-absent.so.9")));

    TLateLibrary notLoaded("libbz2.so.1.0", TLateLibrary::TWhen::AlreadyLoaded);
    const bool wasLoaded = dlopen("libbz2.so.1.0", RTLD_NOW | RTLD_NOLOAD) != nullptr;
    QCOMPARE(notLoaded.Load(), wasLoaded);
    QCOMPARE(dlopen("libbz2.so.1.0", RTLD_NOW | RTLD_NOLOAD) != nullptr, wasLoaded);
}

QTEST_MAIN(TestDataModule)
#include "tst_datamodule.moc"
