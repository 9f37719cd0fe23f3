// Whether an import fits a cluster's write-set limits.
#include "WriteSet.h"

#include <QtTest>

// Data-driven test of WriteSetRefusal: each row of refusal_data gives the cluster flag, the two
// limits and the size of one import, and refusal checks the message against the expected parts.
class TestWriteSet : public QObject
{
    Q_OBJECT
private slots:
    void refusal_data();
    void refusal();
};

void TestWriteSet::refusal_data()
{
    QTest::addColumn<bool>("cluster");
    QTest::addColumn<qint64>("maxRows");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QStringList>("says"); // empty: it fits
    // 2^30 bytes; the expected texts show this as "1024.0MB" and gb + gb / 2 as "1536.0MB".
    const qint64 gb = qint64(1) << 30;
    const QStringList rowsRefused{QStringLiteral("wsrep_max_ws_rows"), QStringLiteral("131072行"),
                                  QStringLiteral("200000行"), QStringLiteral("没有写入任何数据")};
    const QStringList bytesRefused{QStringLiteral("wsrep_max_ws_size"), QStringLiteral("1024.0MB"),
                                   QStringLiteral("1536.0MB"), QStringLiteral("没有写入任何数据")};
    QTest::newRow("off a cluster nothing is too large") << false << qint64(10) << qint64(10) << qint64(1) << qint64(1) << QStringList();
    QTest::newRow("off a cluster, huge") << false << qint64(131072) << gb << qint64(1) << 10 * gb << QStringList();
    // On a cluster, a limit of 0 sets no bound on that measure, as this row and the two "no ...
    // limit" rows below expect.
    QTest::newRow("no limits") << true << qint64(0) << qint64(0) << qint64(10000000) << 100 * gb << QStringList();
    QTest::newRow("small import") << true << qint64(131072) << gb << qint64(500) << qint64(100000) << QStringList();
    // Limits are inclusive: a count equal to its limit still fits.
    QTest::newRow("exactly at both limits") << true << qint64(131072) << gb << qint64(131072) << gb << QStringList();
    // Only the rows are over here, so the message must name the row setting and the actual count,
    // 131073; the single byte is far under the byte limit.
    QTest::newRow("one row over") << true << qint64(131072) << gb << qint64(131073) << qint64(1)
                                  << QStringList{QStringLiteral("wsrep_max_ws_rows"), QStringLiteral("131073行")};
    QTest::newRow("too many rows") << true << qint64(131072) << gb << qint64(200000) << qint64(1000) << rowsRefused;
    QTest::newRow("too many rows, no byte limit") << true << qint64(131072) << qint64(0) << qint64(200000) << 10 * gb << rowsRefused;
    QTest::newRow("too many bytes") << true << qint64(131072) << gb << qint64(100) << gb + gb / 2 << bytesRefused;
    QTest::newRow("too many bytes, no row limit") << true << qint64(0) << gb << qint64(10000000) << gb + gb / 2 << bytesRefused;
    // Both over: the rows are named (one setting at a time, the first the server would hit).
    QTest::newRow("both over") << true << qint64(131072) << gb << qint64(200000) << gb + gb / 2 << rowsRefused;
}

void TestWriteSet::refusal()
{
    QFETCH(bool, cluster);
    QFETCH(qint64, maxRows);
    QFETCH(qint64, maxBytes);
    QFETCH(qint64, rows);
    QFETCH(qint64, bytes);
    QFETCH(QStringList, says);
    // The limits are built in the order cluster flag, row limit, byte limit; the write set as
    // rows, then bytes.
    const QString refusal = WriteSetRefusal(TWriteSetLimits{cluster, maxRows, maxBytes}, TWriteSet{rows, bytes});
    // An empty refusal means the import fits, and it must be empty exactly when no expected parts
    // are listed.
    QCOMPARE(refusal.isEmpty(), says.isEmpty());
    // Each expected part only has to appear somewhere in the message; order and the rest of the
    // text are not checked, and a failure prints the whole message.
    for (const QString &part : std::as_const(says))
        QVERIFY2(refusal.contains(part), qPrintable(refusal));
}

QTEST_MAIN(TestWriteSet)
#include "tst_writeset.moc"
