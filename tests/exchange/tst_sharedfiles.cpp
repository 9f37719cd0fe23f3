// Packages and backups with the attached files in the database (shared mode),
// and imports that a cluster's write-set limits would cut short.
#include "Attachments.h"
#include "Backup.h"
#include "DataModule.h"
#include "FileStore.h"
#include "RegistrationFixture.h"
#include "RegistrationPackage.h"
#include "TestSupport.h"
#include "WriteSet.h"
#include "ZipArchive.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QtTest>

using namespace TestSupport;
namespace Fixture = RegistrationFixture;

// Attachments stored in the database (shared mode) and in the local folder: a package round trip,
// and imports and restores held to a cluster's write-set limits, where a refusal must leave
// nothing behind.
class TestSharedFiles : public DatabaseTest
{
    Q_OBJECT
private slots:
    void packageRoundTripWithTheFilesInTheDatabase();
    void importBeyondTheClusterLimitsStoresNothing_data();
    void importBeyondTheClusterLimitsStoresNothing();
    void restoreBeyondTheClusterLimitsChangesNothing();

private:
    // Clears the limits the slots install, so a limit set in one slot cannot carry into the next.
    void tearDown() override { SetWriteSetLimitsForTests(nullptr); }
    // Must run before anything is stored, so the fixture's files go to the database.
    void useSharedMode();
    // The fixture registration, its files moved from the folder into the database.
    void storeSharedFixture(const QString &iid);
    // Reads every file AttachStore lists into memory, keyed by stored name, so two stores can be
    // compared whole.
    QMap<QString, QByteArray> databaseFiles();
    // Returns the exported file's path, or an empty string when the export fails; the package's
    // lines go into *lines.
    QString exportPackage(const QString &iid, QStringList *lines);
    // The open's result is not checked here; a failed open shows in the result ImportPackage
    // returns.
    TRegistrationPackage::ImportResult importPackage(const QString &zip, QStringList *lines);

    QTemporaryDir m_out;
};

void TestSharedFiles::useSharedMode()
{
    // Only DBMode=shared and the test database's port matter to these tests; the check below shows
    // the attachment store now works from the database.
    folder().writeConfig(QStringLiteral("[System]\nDBHostIp=127.0.0.1\nDBHostPort=%1\nDBUserName=root\nDBPassWord=\n"
                                        "codeOrName=1\nDBMode=shared\n")
                             .arg(DatabasePort()));
    QVERIFY(AttachStore().inDatabase());
}

// Stores the rows, then copies every file the folder holds into AttachStore and deletes the
// folder, so the database holds the only copy.
void TestSharedFiles::storeSharedFixture(const QString &iid)
{
    QString error;
    Fixture::Size size;
    QVERIFY2(Fixture::Store(Fixture::Rows(iid, size), &error), qPrintable(error));
    // One file larger than a chunk, so that it travels in pieces.
    const QString big = Fixture::AttachedFiles().firstKey();
    QFile f(AttachDirPath() + QLatin1Char('/') + big);
    QVERIFY(f.open(QIODevice::Append));
    // Adding ChunkBytes + 17 bytes to the first file guarantees that it spans more than one chunk.
    f.write(QByteArray(TFileStore::ChunkBytes + 17, 'b'));
    f.close();
    TFolderStore folderStore;
    for (const QString &name : folderStore.list())
        QVERIFY2(AttachStore().put(name, AttachDirPath() + QLatin1Char('/') + name, &error), qPrintable(error));
    QVERIFY(QDir(AttachDirPath()).removeRecursively());
}

QMap<QString, QByteArray> TestSharedFiles::databaseFiles()
{
    QMap<QString, QByteArray> out;
    for (const QString &name : AttachStore().list()) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QString error;
        AttachStore().read(name, buffer, &error);
        out.insert(name, buffer.data());
    }
    return out;
}

QString TestSharedFiles::exportPackage(const QString &iid, QStringList *lines)
{
    TRegistrationPackage p;
    p.setLineSink([lines](const QString &t, TRegistrationPackage::LineKind) { *lines << t; });
    // Export writes into m_out, which lives as long as the test object, so the path stays valid
    // across slots.
    return p.ExportPackage(iid, m_out.path()) ? p.ExportedFile() : QString();
}

TRegistrationPackage::ImportResult TestSharedFiles::importPackage(const QString &zip, QStringList *lines)
{
    TRegistrationPackage p;
    p.setLineSink([lines](const QString &t, TRegistrationPackage::LineKind) { *lines << t; });
    p.OpenPackage(zip);
    // The callback answers true whatever string it is given, so the import does not stop at that
    // decision.
    return p.ImportPackage([](const QString &) { return true; });
}

void TestSharedFiles::packageRoundTripWithTheFilesInTheDatabase()
{
    useSharedMode();
    const QString iid = QStringLiteral("0612153045123456");
    storeSharedFixture(iid);
    const auto rows = Fixture::Snapshot(iid, true);
    const auto files = databaseFiles();
    // The fixture's two files, one of them the enlarged file.
    QCOMPARE(files.size(), 2);

    QStringList lines;
    const QString zip = exportPackage(iid, &lines);
    QVERIFY2(!zip.isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
    // The package holds the files as a private desk's would: Attr/ in the zip.
    QTemporaryDir unpacked;
    QString error;
    QVERIFY2(UnzipSafely(zip, unpacked.path(), TUnzipLimits(), &error), qPrintable(error));
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QFile f(unpacked.filePath(QStringLiteral("Attr/") + it.key()));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(it.key()));
        QCOMPARE(f.readAll(), it.value());
    }

    // After the tables are cleared, AttachStore lists nothing, so the files found after the import
    // can only come from the package.
    ClearUserTables();
    QVERIFY(AttachStore().list().isEmpty());
    lines.clear();
    QCOMPARE(importPackage(zip, &lines), TRegistrationPackage::ImportResult::Imported);
    const auto after = Fixture::Snapshot(iid);
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        QCOMPARE(after.value(it.key()), it.value());
    QCOMPARE(databaseFiles(), files);
    // Nothing went to a local folder, and nothing waits for a move.
    QVERIFY(!QFileInfo::exists(AttachDirPath()));
    // Nothing waits in attach_pending, so no file is left to move after the import.
    QCOMPARE(Number(QStringLiteral("select count(*) from attach_pending")), 0);

    // Imported again over itself: the files are replaced, not doubled.
    lines.clear();
    QCOMPARE(importPackage(zip, &lines), TRegistrationPackage::ImportResult::Imported);
    QCOMPARE(databaseFiles(), files);
}

// shared chooses where the files live; maxRows and maxBytes are the limits the import meets; says
// is the text the refusal must contain.
void TestSharedFiles::importBeyondTheClusterLimitsStoresNothing_data()
{
    QTest::addColumn<bool>("shared");
    QTest::addColumn<qint64>("maxRows");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<QString>("says"); // empty: imported
    QTest::newRow("too many rows") << false << qint64(20) << qint64(0) << QStringLiteral("wsrep_max_ws_rows");
    QTest::newRow("too many bytes") << false << qint64(0) << qint64(2000) << QStringLiteral("wsrep_max_ws_size");
    // In the database the files count: the rows alone fit well.
    QTest::newRow("files in the database") << true << qint64(0) << qint64(TFileStore::ChunkBytes)
                                           << QStringLiteral("wsrep_max_ws_size");
    // The same one-chunk limit passes when the files stay in the folder, because then only rows
    // are written to the database.
    QTest::newRow("files in the folder") << false << qint64(0) << qint64(TFileStore::ChunkBytes) << QString();
    // 100000 rows and one GiB (1 << 30 bytes) are well above what this fixture needs.
    QTest::newRow("within the limits") << true << qint64(100000) << (qint64(1) << 30) << QString();
}

void TestSharedFiles::importBeyondTheClusterLimitsStoresNothing()
{
    QFETCH(bool, shared);
    QFETCH(qint64, maxRows);
    QFETCH(qint64, maxBytes);
    QFETCH(QString, says);
    if (shared)
        useSharedMode();
    const QString iid = QStringLiteral("0612153045123456");
    if (shared) {
        storeSharedFixture(iid);
    } else {
        QString error;
        QVERIFY2(Fixture::Store(Fixture::Rows(iid, Fixture::Size()), &error), qPrintable(error));
        const QString big = Fixture::AttachedFiles().firstKey();
        QFile f(AttachDirPath() + QLatin1Char('/') + big);
        QVERIFY(f.open(QIODevice::Append));
        f.write(QByteArray(TFileStore::ChunkBytes + 17, 'b'));
    }
    QStringList lines;
    const QString zip = exportPackage(iid, &lines);
    QVERIFY(!zip.isEmpty());
    ClearUserTables();
    // The folder is removed as well, so a file found afterwards could only have come from this
    // import.
    QDir(AttachDirPath()).removeRecursively();

    const TWriteSetLimits cluster{true, maxRows, maxBytes};
    // Installed only around the import; tearDown clears it.
    SetWriteSetLimitsForTests(&cluster);
    lines.clear();
    const auto result = importPackage(zip, &lines);
    if (says.isEmpty()) {
        QCOMPARE(result, TRegistrationPackage::ImportResult::Imported);
        QCOMPARE(Number(QStringLiteral("select count(*) from tb_dj_00")), 1);
        return;
    }
    QCOMPARE(result, TRegistrationPackage::ImportResult::Failed);
    QVERIFY2(lines.join(QLatin1Char('\n')).contains(says), qPrintable(lines.join(QLatin1Char('\n'))));
    // A refused import leaves no registration, no attachment row, no stored file and no file in
    // the folder (the folder may be absent or empty).
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_dj_00")), 0);
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_attachment")), 0);
    QCOMPARE(Number(QStringLiteral("select count(*) from attach_file")), 0);
    QVERIFY(!QFileInfo::exists(AttachDirPath()) || QDir(AttachDirPath()).isEmpty());
}

void TestSharedFiles::restoreBeyondTheClusterLimitsChangesNothing()
{
    QString error;
    QVERIFY2(Fixture::Store(Fixture::Rows(QStringLiteral("0612153045123456"), Fixture::Size()), &error),
             qPrintable(error));
    // The backup holds the fixture registration 0612153045123456.
    const QString file = m_out.filePath(QStringLiteral("backup.DBK"));
    {
        TBackup backup;
        QVERIFY(backup.Backup(file));
    }
    // What is here now stays if the restore is refused.
    ClearUserTables();
    // A second registration, with another organisation code, replaces the first; it is the state a
    // refused restore must keep.
    QVERIFY2(Fixture::Store(Fixture::Rows(QStringLiteral("0612999999999999"), Fixture::Size(), QStringLiteral("87654321-0")),
                            &error),
             qPrintable(error));
    const auto before = Fixture::Snapshot(QStringLiteral("0612999999999999"));

    // A 50-row limit, with no byte limit given, so the restore runs into the row limit, as the
    // check on its lines below confirms.
    const TWriteSetLimits cluster{true, 50, 0};
    SetWriteSetLimitsForTests(&cluster);
    TBackup restore;
    QStringList lines;
    restore.setLineSink([&lines](const QString &t, TBackup::LineKind) { lines << t; });
    QVERIFY(restore.Open(file));
    const QString safety = m_out.filePath(QStringLiteral("safety.DBK"));
    // A safety path is given, so the restore would first copy what is here; the check after it
    // shows the limit stopped it before that copy.
    QVERIFY(!restore.Restore(safety));
    QVERIFY2(lines.join(QLatin1Char('\n')).contains(QStringLiteral("wsrep_max_ws_rows")), qPrintable(lines.join(QLatin1Char('\n'))));
    QCOMPARE(Fixture::Snapshot(QStringLiteral("0612999999999999")), before);
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_dj_00")), 1);
    // Refused before the safety copy too.
    QVERIFY(!QFileInfo::exists(safety));
}

QTEST_MAIN(TestSharedFiles)
#include "tst_sharedfiles.moc"
