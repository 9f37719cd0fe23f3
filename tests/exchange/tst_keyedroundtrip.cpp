// The tables' primary keys (a surrogate one is invisible) stay out of every
// exchange: what a package or a backup carries is the same before and after it
// was read back in, byte for byte. Reading one in raises the versions of the
// records it stores, so a desk that had them open cannot write over them.
#include "Backup.h"
#include "DataModule.h"
#include "RecordVersion.h"
#include "RegistrationFixture.h"
#include "RegistrationPackage.h"
#include "ReportFixture.h"
#include "ReportPackage.h"
#include "TestSupport.h"
#include "ZipArchive.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

using namespace TestSupport;

// Each test exports, imports the result, and exports again, then requires identical bytes and a
// stored version of 1 for the record read in.
class TestKeyedRoundTrip : public DatabaseTest
{
    Q_OBJECT
private slots:
    void registrationPackage();
    void reportPackage();
    void backup();
};

// Every file of a zip, by its path inside.
static QMap<QString, QByteArray> contents(const QString &zip)
{
    // Extracts with the default UnzipSafely limits into a folder that is removed on return. A
    // failure only warns and leaves the map empty or partial, which is why callers check that it
    // is not empty. The keys are paths relative to the zip's root.
    QTemporaryDir dir;
    QString error;
    if (!UnzipSafely(zip, dir.path(), TUnzipLimits(), &error))
        qWarning("%s", qPrintable(error));
    QMap<QString, QByteArray> files;
    QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        files.insert(QDir(dir.path()).relativeFilePath(f.fileName()), f.readAll());
    }
    return files;
}

void TestKeyedRoundTrip::registrationPackage()
{
    const QString iid = QStringLiteral("0612153045000001");
    QString error;
    QVERIFY2(RegistrationFixture::Store(RegistrationFixture::Rows(iid, RegistrationFixture::Size()), &error),
             qPrintable(error));
    QTemporaryDir first, second;
    TRegistrationPackage out;
    QVERIFY(out.ExportPackage(iid, first.path()));
    TRegistrationPackage in;
    QVERIFY(in.OpenPackage(out.ExportedFile()));
    // The callback returns true for every string it is given, so no question stops the import.
    QCOMPARE(in.ImportPackage([](const QString &) { return true; }), TRegistrationPackage::ImportResult::Imported);
    QCOMPARE(RecordVersions::Stored(QStringLiteral("tb_dj_00"), iid), 1);
    TRegistrationPackage again;
    QVERIFY(again.ExportPackage(iid, second.path()));
    const auto before = contents(out.ExportedFile()), after = contents(again.ExportedFile());
    QVERIFY(!before.isEmpty());
    QCOMPARE(after, before);
}

void TestKeyedRoundTrip::reportPackage()
{
    QString error;
    QVERIFY2(ReportFixture::Store({ReportFixture::Report{QStringLiteral("R1")}}, &error), qPrintable(error));
    // The fields are region code, region name, an empty enterprise iid (the whole region) and the
    // year.
    const TReportPackage::Selection beijing{QStringLiteral("110000"), QStringLiteral("北京市"), QString(),
                                            QStringLiteral("2014")};
    QTemporaryDir first, second;
    TReportPackage out;
    QVERIFY(out.Export(beijing, first.path()));
    TReportPackage in;
    QVERIFY(in.Open(out.ExportedFile()));
    QVERIFY(in.Import(QStringLiteral("110000"), QStringLiteral("2014")));
    QCOMPARE(RecordVersions::Stored(QStringLiteral("tb_ppr_00"), QStringLiteral("R1")), 1);
    TReportPackage again;
    QVERIFY(again.Export(beijing, second.path()));
    auto before = contents(out.ExportedFile()), after = contents(again.ExportedFile());
    // The package tells when it was made, to the second.
    before.remove(QStringLiteral("DataInfo.Txt"));
    after.remove(QStringLiteral("DataInfo.Txt"));
    QVERIFY(!before.isEmpty());
    QCOMPARE(after, before);
}

void TestKeyedRoundTrip::backup()
{
    QString error;
    QVERIFY2(RegistrationFixture::Store(RegistrationFixture::Rows(QStringLiteral("0612153045000002"),
                                                                  RegistrationFixture::Size()),
                                        &error),
             qPrintable(error));
    // Writes the whole SQL script into memory inside a transaction. A failure only warns, so the
    // non-empty check below guards the comparison.
    const auto script = [] {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QString error;
        TBackup b;
        if (!DMOD->InTransaction([&] { return b.WriteScript(&buffer, &error); }))
            qWarning("%s", qPrintable(error));
        return buffer.data();
    };
    const QByteArray before = script();
    QTemporaryDir dir;
    TBackup b;
    const QString file = dir.filePath(QStringLiteral("b.DBK"));
    QVERIFY(b.Backup(file));
    TBackup r;
    QVERIFY(r.Open(file));
    // Restore is called with an empty string.
    QVERIFY(r.Restore(QString()));
    QCOMPARE(RecordVersions::Stored(QStringLiteral("tb_dj_00"), QStringLiteral("0612153045000002")), 1);
    QVERIFY(!before.isEmpty());
    QCOMPARE(script(), before);
}

QTEST_MAIN(TestKeyedRoundTrip)
#include "tst_keyedroundtrip.moc"
