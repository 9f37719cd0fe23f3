// Where attached files' contents live: the attachment folder and the database,
// through the one interface, and which of them a run uses.
#include "Attachments.h"
#include "DataModule.h"
#include "FileStore.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QtTest>

using namespace TestSupport;

// Each slot works on one store through the common TFileStore interface, with the kind picked by
// name in makeStore. The database checks count rows in attach_chunk directly.
class TestFileStore : public DatabaseTest
{
    Q_OBJECT
private slots:
    void storesReadsAndRemoves_data();
    void storesReadsAndRemoves();
    void aFileAndItsRowGoTogether_data();
    void aFileAndItsRowGoTogether();
    void theDatabaseStoreWritesWithinTheTransaction();
    void sharedModeKeepsFilesInTheDatabase();

private:
    QString writeFile(const QString &name, const QByteArray &content);
    // Holds the source files handed to put and the local copies written by readTo; QTemporaryDir
    // removes it with the test object.
    QTemporaryDir m_files;
};

// Fills size bytes from seed so a test can rebuild the expected content. For seed 'a', byte 0 is
// 'a' and byte 1 is 'h'. The i/251 term adds one more every 251 bytes, so the pattern does not
// simply repeat every 256 bytes.
static QByteArray content(qint64 size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7 + i / 251);
    return bytes;
}

// Gives the stored bytes, or on a failed read a text starting with "<unreadable: " that carries
// the error. A failing QCOMPARE then shows the reason, and a missing name can be told by the
// prefix.
static QByteArray readBack(TFileStore &store, const QString &name)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QString error;
    return store.read(name, out, &error) ? out.data() : QByteArray("<unreadable: ") + error.toUtf8() + '>';
}

// Writes bytes under name in m_files and returns the path. If the file cannot be opened, nothing
// is written and the path is still returned.
QString TestFileStore::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_files.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

// Only the text "folder" gives a TFolderStore; every other kind, "database" included, gives a
// TDatabaseStore.
static std::unique_ptr<TFileStore> makeStore(const QString &kind)
{
    if (kind == QLatin1String("folder"))
        return std::make_unique<TFolderStore>();
    return std::make_unique<TDatabaseStore>();
}

void TestFileStore::storesReadsAndRemoves_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    // Every case runs once per store kind, so both stores meet the same sizes and names.
    for (const char *kind : {"folder", "database"}) {
        const QString k = QLatin1String(kind);
        // Two whole chunks and part of a third.
        QTest::newRow(qPrintable(k + QStringLiteral(": larger than a chunk")))
            << k << QStringLiteral("0612E1412301234.pdf") << qint64(2 * TFileStore::ChunkBytes + 4321);
        QTest::newRow(qPrintable(k + QStringLiteral(": exactly one chunk")))
            << k << QStringLiteral("0612E1412301235.bin") << qint64(TFileStore::ChunkBytes);
        QTest::newRow(qPrintable(k + QStringLiteral(": empty"))) << k << QStringLiteral("0612E1412301236.txt") << qint64(0);
        QTest::newRow(qPrintable(k + QStringLiteral(": Chinese name")))
            << k << QStringLiteral("0612E1412301237.说明文档") << qint64(1000);
    }
}

void TestFileStore::storesReadsAndRemoves()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(qint64, size);
    auto store = makeStore(kind);
    const QByteArray bytes = content(size, 'a');
    QString error;
    QVERIFY(!store->exists(name));
    QVERIFY2(store->put(name, writeFile(QStringLiteral("in"), bytes), &error), qPrintable(error));
    QVERIFY(store->exists(name));
    QCOMPARE(store->list(), QStringList{name});
    QCOMPARE(readBack(*store, name), bytes);
    // Out to a local file, both ways.
    for (bool scratch : {false, true}) {
        // scratch false writes to "kept" and true to "scratch"; both files must hold the same
        // bytes whatever readTo does differently with the flag.
        const QString out = m_files.filePath(scratch ? QStringLiteral("scratch") : QStringLiteral("kept"));
        QVERIFY2(store->readTo(name, out, scratch, &error), qPrintable(error));
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
    }
    // The chunk count is the ceiling of size / ChunkBytes: 2 × ChunkBytes + 4321 bytes gives 3
    // rows, exactly ChunkBytes gives 1, and zero bytes gives 0.
    if (store->inDatabase())
        QCOMPARE(Number(QStringLiteral("select count(*) from attach_chunk where NFileName = ?"), {name}),
                 int((size + TFileStore::ChunkBytes - 1) / TFileStore::ChunkBytes));

    // A second put replaces the content whole, also when it is shorter.
    const QByteArray shorter = content(size / 3 + 1, 'q');
    // shorter holds size / 3 + 1 bytes, so the empty case gets 1 byte. Reading back exactly
    // shorter shows that no chunk or tail of the longer content survives the replace.
    QVERIFY2(store->put(name, writeFile(QStringLiteral("in2"), shorter), &error), qPrintable(error));
    QCOMPARE(readBack(*store, name), shorter);
    QCOMPARE(store->list(), QStringList{name});

    QVERIFY(store->remove(name));
    QVERIFY(!store->exists(name));
    QVERIFY(store->list().isEmpty());
    QVERIFY(readBack(*store, name).startsWith("<unreadable"));
    QVERIFY(store->remove(name)); // nothing left to remove is no failure
    // Holds for both kinds: after the remove, no chunk row is left in the table.
    QCOMPARE(Number(QStringLiteral("select count(*) from attach_chunk")), 0);

    // A name that is not a plain file name is never stored.
    QVERIFY(!store->put(QStringLiteral("../escape.txt"), writeFile(QStringLiteral("in3"), "x"), &error));
    // Checks the folder above the attachment folder, where a plain path join of "../escape.txt"
    // would have landed.
    QVERIFY(!QFile::exists(AttachDirPath() + QStringLiteral("/../escape.txt")));
    QVERIFY(store->list().isEmpty());
}

void TestFileStore::aFileAndItsRowGoTogether_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << QStringLiteral("folder");
    QTest::newRow("database") << QStringLiteral("database");
}

// putWith stores together with a callback. When the callback returns false, the file is not kept;
// when it succeeds, both the file and its tb_attachment row exist. ChunkBytes + 10 bytes make 2
// chunk rows in the database store and none in the folder store.
void TestFileStore::aFileAndItsRowGoTogether()
{
    QFETCH(QString, kind);
    auto store = makeStore(kind);
    const QString source = writeFile(QStringLiteral("in"), content(TFileStore::ChunkBytes + 10, 'z'));
    QString error;
    QVERIFY(!store->putWith(QStringLiteral("a.pdf"), source, [] { return false; }, &error));
    QVERIFY(!store->exists(QStringLiteral("a.pdf")));
    QVERIFY(store->list().isEmpty());
    QVERIFY2(store->putWith(QStringLiteral("b.pdf"), source,
                            [] { return AddAttachment(QStringLiteral("1"), QStringLiteral("01"), QStringLiteral("01"),
                                                      QStringLiteral("b.pdf"), QStringLiteral("b.pdf")); },
                            &error),
             qPrintable(error));
    QVERIFY(store->exists(QStringLiteral("b.pdf")));
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_attachment where NFIleName = 'b.pdf'")), 1);
    QCOMPARE(Number(QStringLiteral("select count(*) from attach_chunk")), store->inDatabase() ? 2 : 0);
}

void TestFileStore::theDatabaseStoreWritesWithinTheTransaction()
{
    // What an import relies on: its puts are undone with its rows.
    TDatabaseStore store;
    QString error;
    QVERIFY(store.put(QStringLiteral("kept.txt"), writeFile(QStringLiteral("k"), "old"), &error));
    bool putBoth = false;
    // The lambda returns false, so InTransaction reports failure and its work is undone. The 3 <<
    // 20 = 3145728-byte file and the replaced kept.txt must both vanish, leaving the first put's
    // "old".
    QVERIFY(!DMOD->InTransaction([&] {
        putBoth = store.put(QStringLiteral("new.txt"), writeFile(QStringLiteral("n"), content(3 << 20, 'n')), &error)
                  && store.put(QStringLiteral("kept.txt"), writeFile(QStringLiteral("k2"), "replaced"), &error);
        return false; // the import refused after its files
    }));
    // Checked after the transaction, so a failed put is reported with its error rather than as a
    // wrong list.
    QVERIFY2(putBoth, qPrintable(error));
    QCOMPARE(store.list(), QStringList{QStringLiteral("kept.txt")});
    QCOMPARE(readBack(store, QStringLiteral("kept.txt")), QByteArray("old"));
}

void TestFileStore::sharedModeKeepsFilesInTheDatabase()
{
    // Without the shared-mode setting, the attachment store is the folder; writing DBMode=shared
    // into the config makes AttachStore the database store.
    QVERIFY(!AttachStore().inDatabase());
    folder().writeConfig(QStringLiteral("[System]\nDBHostIp=127.0.0.1\nDBHostPort=%1\nDBMode=shared\n")
                             .arg(DatabasePort()));
    QVERIFY(AttachStore().inDatabase());
    // A new attachment, opened as a local copy, then deleted with its rows.
    const QString stored = StoreNewAttachment(QStringLiteral("0612E"), writeFile(QStringLiteral("报告.txt"), "内容"),
                                              [](const QString &name) {
                                                  return AddAttachment(QStringLiteral("0612"), QStringLiteral("01"),
                                                                       QStringLiteral("01"), QStringLiteral("报告.txt"), name);
                                              });
    // The stored name starts with the given prefix, and no attachment folder is created on disk in
    // this mode.
    QVERIFY(stored.startsWith(QStringLiteral("0612E")));
    QVERIFY(!QFileInfo::exists(AttachDirPath()));
    QCOMPARE(readBack(AttachStore(), stored), QByteArray("内容"));
    // Deleting the attachments under "0612" also removes the stored content.
    QVERIFY(DeleteAttachments(QStringLiteral("0612")));
    QVERIFY(!AttachStore().exists(stored));
}

QTEST_MAIN(TestFileStore)
#include "tst_filestore.moc"
