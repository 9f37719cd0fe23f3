// The configuration reader.
#include "ShareCommon.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestConfig : public QObject
{
    Q_OBJECT
private slots:
    void missingFileGivesEmptyTexts();
    void missingSectionGivesDefaults();
    void valuesAreReadAgainEachTime();
};

// Creates the conf folder under the temporary folder and writes conf/SysConfig.ini, truncating it
// so that a second call replaces the whole file. A failed open records the test failure and
// returns from this helper only, so the calling test goes on.
static void writeIni(const QTemporaryDir &dir, const QByteArray &text)
{
    QDir(dir.path()).mkpath(QStringLiteral("conf"));
    QFile f(dir.path() + QStringLiteral("/conf/SysConfig.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

void TestConfig::missingFileGivesEmptyTexts()
{
    QTemporaryDir dir;
    // No ini file exists in this folder yet, so HasConfig is false and the database getters give
    // empty texts, not the defaults.
    TSystemInfo info(dir.path());
    QVERIFY(!info.HasConfig());
    QCOMPARE(info.GetDBHostPort(), QString());
    QCOMPARE(info.GetDBHostIp(), QString());
    // The application path is the given folder with a slash appended.
    QCOMPARE(info.GetAppPath(), dir.path() + QLatin1Char('/'));
}

void TestConfig::missingSectionGivesDefaults()
{
    QTemporaryDir dir;
    // The file exists, but DBHostPort sits outside [System], so 1234 is ignored and every getter
    // falls back to its default.
    writeIni(dir, "[Other]\nDBHostPort=1234\n");
    TSystemInfo info(dir.path());
    QCOMPARE(info.GetDBHostIp(), QStringLiteral("127.0.0.1"));
    QCOMPARE(info.GetDBHostPort(), QStringLiteral("3306"));
    QCOMPARE(info.GetDBUserName(), QStringLiteral("root"));
    QCOMPARE(info.GetDBPassWord(), QString());
    QCOMPARE(info.GetCodeOrName(), QStringLiteral("1"));
}

void TestConfig::valuesAreReadAgainEachTime()
{
    QTemporaryDir dir;
    // The comma in DBPassWord must come back as one whole text.
    writeIni(dir, "[System]\nDBHostPort=9966\ncodeOrName=2\nDBPassWord=a,b\n");
    TSystemInfo info(dir.path());
    QCOMPARE(info.GetDBHostPort(), QStringLiteral("9966"));
    QCOMPARE(info.GetCodeOrName(), QStringLiteral("2"));
    QCOMPARE(info.GetDBPassWord(), QStringLiteral("a,b"));
    QTest::qWait(1100); // a newer modification time than the first write
    writeIni(dir, "[System]\nDBHostPort=9977\n");
    // The same object reports the rewritten port without being built again, so the getters read
    // the file at each call rather than once at construction.
    QCOMPARE(info.GetDBHostPort(), QStringLiteral("9977"));
}

QTEST_MAIN(TestConfig)
#include "tst_config.moc"
