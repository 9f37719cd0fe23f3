// How package values are written and which zip entry names are accepted.
#include "PackageFormat.h"
#include "ZipArchive.h"

#include <QtTest>

using namespace RegistrationPackageFormat;

class TestPackageFormat : public QObject
{
    Q_OBJECT
private slots:
    void shortNumberForm_data();
    void shortNumberForm();
    void generalNumberForm_data();
    void generalNumberForm();
    void textEscaping();
    void packageName();
    void entryPaths_data();
    void entryPaths();
};

void TestPackageFormat::shortNumberForm_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // The published examples.
    QTest::newRow("1.5") << 1.5 << "1.5";
    QTest::newRow("0.5") << 0.5 << ".5";
    QTest::newRow("0.05") << 0.05 << ".05";
    QTest::newRow("0.001") << 0.001 << "1E-3";
    QTest::newRow("12345.678") << 12345.678 << "12345.7";
    QTest::newRow("1234567") << 1234567.0 << "1234570";
    QTest::newRow("12345678.9") << 12345678.9 << "12345700";
    QTest::newRow("100000000") << 100000000.0 << "1.00000E8";
    QTest::newRow("0.000123") << 0.000123 << "1.23E-4";
    // Zero, signs, whole numbers, ties to even and the carry to a seventh digit.
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative") << -0.5 << "-.5";
    QTest::newRow("negative large") << -1234567.0 << "-1234570";
    QTest::newRow("hundred") << 100.0 << "100";
    QTest::newRow("ten million") << 10000000.0 << "10000000";
    QTest::newRow("tie down to even") << 1234565.0 << "1234560";
    QTest::newRow("tie up to even") << 1234575.0 << "1234580";
    QTest::newRow("carry") << 999999.5 << "1000000";
    QTest::newRow("carry below one") << 0.09999996 << ".1";
    QTest::newRow("1234.25") << 1234.25 << "1234.25";
    QTest::newRow("e = -1 kept fixed") << 0.0123456 << ".0123456";
}

void TestPackageFormat::shortNumberForm()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(ShortNumberText(value), text);
}

void TestPackageFormat::generalNumberForm_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("1.5") << 1.5 << "1.5";
    QTest::newRow("1234.25") << 1234.25 << "1234.25";
    QTest::newRow("0.5") << 0.5 << "0.5";
    QTest::newRow("whole") << 1200.0 << "1200";
    QTest::newRow("fifteen digits") << 0.1 + 0.2 << "0.3";
    QTest::newRow("small") << 0.000001 << "1E-6";
    QTest::newRow("negative") << -2.25 << "-2.25";
}

void TestPackageFormat::generalNumberForm()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(GeneralNumberText(value), text);
}

void TestPackageFormat::textEscaping()
{
    QCOMPARE(EscapeText(QStringLiteral("a<b & c>d \"e\" 'f'")),
             QStringLiteral("a&lt;b &amp; c&gt;d &quot;e&quot; &apos;f&apos;"));
    // Every line break becomes one line feed.
    QCOMPARE(EscapeText(QStringLiteral("one\r\ntwo\rthree\nfour")), QStringLiteral("one\ntwo\nthree\nfour"));
    QCOMPARE(EscapeText(QStringLiteral("tab\there\\")), QStringLiteral("tab\there\\"));
}

void TestPackageFormat::packageName()
{
    QCOMPARE(PackageBaseName(QStringLiteral("A/B:C")), QStringLiteral("Tessaron_[ABC]"));
    QCOMPARE(PackageBaseName(QStringLiteral("\\/:*?\"<>|化工")), QStringLiteral("Tessaron_[化工]"));
}

void TestPackageFormat::entryPaths_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "DataInfo.XML" << "DataInfo.XML";
    QTest::newRow("folder") << "Attr/" << "Attr";
    QTest::newRow("backslashes") << "Attr\\a.pdf" << "Attr/a.pdf";
    QTest::newRow("dot steps") << "./Attr/./a.pdf" << "Attr/a.pdf";
    QTest::newRow("parent") << "../evil.txt" << "";
    QTest::newRow("parent inside") << "Attr/../../evil.txt" << "";
    QTest::newRow("parent with backslash") << "Attr\\..\\..\\evil.txt" << "";
    QTest::newRow("absolute") << "/etc/evil" << "";
    QTest::newRow("drive") << "C:\\evil.txt" << "";
    QTest::newRow("unc") << "\\\\server\\share\\evil" << "";
}

void TestPackageFormat::entryPaths()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(SafeEntryPath(name), path);
}

QTEST_GUILESS_MAIN(TestPackageFormat)
#include "tst_packageformat.moc"
