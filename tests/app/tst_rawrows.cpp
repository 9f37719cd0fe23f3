// The client library's bulk paths. Rows streamed through its handle: every kind
// of value arrives as the server's bytes with their length, NULL apart from the
// empty value, and the connection serves Qt again afterwards, even when the rows
// were left unread. Rows stored through it: bound values, many rows an execution,
// stored as they are.
#include "BulkInsert.h"
#include "DataModule.h"
#include "RawRows.h"
#include "TestSupport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QtTest>

using namespace TestSupport;

// Qt Test runs each private slot as one test case, and each slot builds its own TestDatabase, so
// no table or connection state passes from one case to the next.
class TestRawRows : public QObject
{
    Q_OBJECT
private slots:
    void everyKindOfValueAsTheServersBytes();
    void unreadRowsAndRefusedSelectsLeaveTheConnectionUsable();
    void bulkInsertStoresBoundValuesAsTheyAre();
};

void TestRawRows::everyKindOfValueAsTheServersBytes()
{
    TestDatabase db;
    QSqlQuery q(db.dmod().db());
    // Column s uses the GBK character set, so the server stores its text in an encoding other than
    // the one Qt sends, and cast(s as binary) can later return those stored bytes unconverted.
    QVERIFY2(q.exec(QStringLiteral("create temporary table raw_kinds (k int, i int, d decimal(10,2), f double, "
                                   "s varchar(20) character set gbk, b blob, day date)")),
             qPrintable(q.lastError().text()));
    // 0x95 0x5C is one GBK character whose second byte is a backslash elsewhere.
    const QByteArray gbkBytes("\xB1\xED\x95\x5C'x");
    // The value is bound as a QString, so the driver converts it for the GBK column on insert;
    // reading s back as text is then expected to give the same characters as UTF-8.
    const QString text = QStringDecoder("GBK").decode(gbkBytes);
    // The explicit length 4 keeps the embedded NUL and the bytes after it; built from the literal
    // alone, the array would end at the NUL.
    const QByteArray blob("a\0\\\xFF", 4);
    QVERIFY(q.prepare(QStringLiteral("insert into raw_kinds values (?,?,?,?,?,?,?)")));
    // The three rows separate real values, zero and empty values beside a NULL date, and a row
    // where only the key is set and every other column is NULL.
    const QList<QVariantList> rows{{1, -7, QStringLiteral("12.50"), 0.25, text, blob, QDate(2014, 3, 5)},
                                   {2, 0, 0, 0, QString(""), QByteArray(""), QVariant()},
                                   {3, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}};
    // The one prepared statement is rebound for each row; binding by position replaces the
    // previous row's values before each exec.
    for (const QVariantList &r : rows) {
        for (int i = 0; i < r.size(); ++i)
            q.bindValue(i, r.at(i));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }

    // TRawRows works on the same QSqlDatabase, so it reads the temporary table the QSqlQuery
    // created, which is visible only on that connection.
    TRawRows raw(db.dmod().db());
    QVERIFY2(raw.exec("select i, d, f, cast(s as binary), s, b, day from raw_kinds order by k"), qPrintable(raw.error()));
    // Expected name and the numeric and binary flags that TRawRows reports for one selected
    // column.
    struct Kind {
        QByteArray name;
        bool numeric, binary;
    };
    // The names are the select expressions as written. The varchar s is neither numeric nor
    // binary, while its binary cast, the blob and the date are all flagged binary.
    const QList<Kind> kinds{{"i", true, false},  {"d", true, false},  {"f", true, false},
                            {"cast(s as binary)", false, true}, {"s", false, false}, {"b", false, true},
                            {"day", false, true}};
    QCOMPARE(raw.columns().size(), kinds.size());
    for (int i = 0; i < kinds.size(); ++i) {
        QCOMPARE(raw.columns().at(i).name, kinds.at(i).name);
        QCOMPARE(raw.columns().at(i).numeric, kinds.at(i).numeric);
        QCOMPARE(raw.columns().at(i).binary, kinds.at(i).binary);
    }

    // Builds the current row as byte arrays, with NULL as a null QByteArray. QByteArray equality
    // compares contents only, so a null array equals an empty one; the explicit isNull checks
    // after the second row make that distinction.
    auto values = [&] {
        QList<QByteArray> v;
        for (int i = 0; i < raw.columns().size(); ++i)
            v << (raw.isNull(i) ? QByteArray() : raw.value(i).toByteArray());
        return v;
    };
    QVERIFY(raw.next());
    // Numbers arrive as the server's text: the decimal keeps its two scale digits ("12.50") and
    // the date is "2014-03-05". The binary cast gives the stored GBK bytes unchanged, while s
    // arrives as UTF-8.
    QCOMPARE(values(), (QList<QByteArray>{"-7", "12.50", "0.25", gbkBytes, text.toUtf8(), blob, "2014-03-05"}));
    QVERIFY(raw.next());
    // A zero reads as "0.00" from decimal(10,2) and as "0" from int and double.
    QCOMPARE(values(), (QList<QByteArray>{"0", "0.00", "0", "", "", "", QByteArray()}));
    // Column 3, the binary cast of the empty string, is not NULL and has size 0; column 6, the
    // date, is NULL.
    QVERIFY(!raw.isNull(3) && raw.size(3) == 0 && raw.isNull(6));
    QVERIFY(raw.next());
    // The third row set only k, so all seven selected columns are NULL.
    for (int i = 0; i < raw.columns().size(); ++i)
        QVERIFY(raw.isNull(i));
    // After the last row, next() returns false, and reading every row leaves no error behind.
    QVERIFY(!raw.next());
    QVERIFY(raw.error().isEmpty());
}

void TestRawRows::unreadRowsAndRefusedSelectsLeaveTheConnectionUsable()
{
    TestDatabase db;
    {
        // This object is destroyed after reading one row of 10000. The QSqlQuery that follows
        // checks that the shared connection still accepts a new statement.
        TRawRows raw(db.dmod().db());
        QVERIFY(raw.exec("select seq from seq_1_to_10000"));
        QVERIFY(raw.next());
        QCOMPARE(raw.value(0), QByteArrayView("1"));
    }
    QSqlQuery q(db.dmod().db());
    QVERIFY2(q.exec(QStringLiteral("select 2")) && q.next(), qPrintable(q.lastError().text()));

    TRawRows raw(db.dmod().db());
    // A refused select makes exec return false, leaves the server's message naming the column in
    // error(), and next() then yields no row.
    QVERIFY(!raw.exec("select no_such_column from seq_1_to_3"));
    QVERIFY(raw.error().contains(QLatin1String("no_such_column")));
    QVERIFY(!raw.next());
    // One object, one select after another.
    QVERIFY(raw.exec("select seq from seq_1_to_3"));
    // The sequence table has three rows, so the loop must count exactly 3.
    int n = 0;
    while (raw.next())
        ++n;
    QCOMPARE(n, 3);
    // q was created before this TRawRows object ran its two selects and must still work after
    // them.
    QVERIFY(q.exec(QStringLiteral("select 3")) && q.next());

    // A default-constructed QSqlDatabase holds no connection, so exec must fail.
    QVERIFY(!TRawRows(QSqlDatabase()).exec("select 1"));
}

void TestRawRows::bulkInsertStoresBoundValuesAsTheyAre()
{
    TestDatabase db;
    QSqlQuery q(db.dmod().db());
    QVERIFY(q.exec(QStringLiteral("create temporary table bulk_kinds (k int primary key, s varchar(20) character set gbk, "
                                  "b blob, day date, f double)")));
    // prepare takes the table, the column list and one flag per column; here only b and day are
    // flagged.
    TBulkInsert bulk(db.dmod().db());
    QVERIFY2(bulk.prepare(QStringLiteral("bulk_kinds"), {QStringLiteral("k"), QStringLiteral("s"), QStringLiteral("b"),
                                                         QStringLiteral("day"), QStringLiteral("f")},
                          {false, false, true, true, false}),
             qPrintable(bulk.error()));
    // The text holds a backslash, a quote, an embedded QChar(0) and non-ASCII characters, all of
    // which must reach the GBK column unchanged.
    const QString text = QStringLiteral("表\\'x") + QChar(0) + QStringLiteral("末");
    const QByteArray blob("\0\xFF'\\", 4);
    // A value with a quote, a NUL and non-ASCII text; bytes that are no UTF-8; NULL
    // beside the empty value; numbers and dates as text, as a script holds them.
    bulk.add("1", 1), bulk.add(text.toUtf8()), bulk.add(blob), bulk.add(QByteArray("2014-03-05")), bulk.add("1.5e-3", 6);
    bulk.add("2", 1), bulk.add("", 0), bulk.add("", 0), bulk.addNull(), bulk.addNull();
    // Rows 3 to 1000 put the key text into k, s and f with b and day NULL: 998 rows, 1000 in all.
    for (int k = 3; k <= 1000; ++k) {
        const QByteArray key = QByteArray::number(k);
        bulk.add(key), bulk.add(key), bulk.addNull(), bulk.addNull(), bulk.add(key);
    }
    // rows() counts the complete rows that are still pending, and a successful execute() resets
    // the count to 0.
    QCOMPARE(bulk.rows(), 1000);
    QVERIFY2(bulk.execute(), qPrintable(bulk.error()));
    QCOMPARE(bulk.rows(), 0);

    QVERIFY(q.exec(QStringLiteral("select s, b, day, f, s is null, b is null, day is null, f is null from bulk_kinds order by k")));
    QVERIFY(q.next());
    // The text comes back with its NUL, the blob byte for byte, and "1.5e-3" as the double 0.0015.
    QCOMPARE(q.value(0).toString(), text);
    QCOMPARE(q.value(1).toByteArray(), blob);
    QCOMPARE(q.value(2).toDate(), QDate(2014, 3, 5));
    QCOMPARE(q.value(3).toDouble(), 0.0015);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString(""));
    QCOMPARE(q.value(1).toByteArray(), QByteArray(""));
    // Both is-null columns are 0, so the empty values were stored as empty and not as NULL; the
    // next two columns sum to 2 because day and f are both NULL.
    QCOMPARE(q.value(4).toInt() + q.value(5).toInt(), 0);
    QCOMPARE(q.value(6).toInt() + q.value(7).toInt(), 2);
    // Two rows have already been read, so the remaining rows bring the count to 1000.
    int n = 2;
    while (q.next())
        ++n;
    QCOMPARE(n, 1000);

    // A refused batch is reported, and the next one goes in.
    bulk.add("5", 1), bulk.add("dup", 3), bulk.addNull(), bulk.addNull(), bulk.addNull();
    QVERIFY(!bulk.execute());
    QVERIFY(bulk.error().contains(QLatin1String("Duplicate")));
    // The following batch succeeds and the count rises by exactly one, to 1001, so the refused row
    // was not kept pending and sent again.
    bulk.add("1001", 4), bulk.add("x", 1), bulk.addNull(), bulk.addNull(), bulk.addNull();
    QVERIFY2(bulk.execute(), qPrintable(bulk.error()));
    QVERIFY(q.exec(QStringLiteral("select count(*) from bulk_kinds")) && q.next());
    QCOMPARE(q.value(0).toInt(), 1001);

    // An unknown column makes prepare fail and leaves a non-empty error.
    QVERIFY(!bulk.prepare(QStringLiteral("bulk_kinds"), {QStringLiteral("no_such")}, {false}));
    QVERIFY(!bulk.error().isEmpty());
}

QTEST_MAIN(TestRawRows)
#include "tst_rawrows.moc"
