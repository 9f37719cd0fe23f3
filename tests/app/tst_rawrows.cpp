// Rows streamed through the client library's handle: every kind of value arrives
// as the server's bytes with their length, NULL apart from the empty value, and
// the connection serves Qt again afterwards, even when the rows were left unread.
#include "DataModule.h"
#include "RawRows.h"
#include "TestSupport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QtTest>

using namespace TestSupport;

class TestRawRows : public QObject
{
    Q_OBJECT
private slots:
    void everyKindOfValueAsTheServersBytes();
    void unreadRowsAndRefusedSelectsLeaveTheConnectionUsable();
};

void TestRawRows::everyKindOfValueAsTheServersBytes()
{
    TestDatabase db;
    QSqlQuery q(db.dmod().db());
    QVERIFY2(q.exec(QStringLiteral("create temporary table raw_kinds (k int, i int, d decimal(10,2), f double, "
                                   "s varchar(20) character set gbk, b blob, day date)")),
             qPrintable(q.lastError().text()));
    // 0x95 0x5C is one GBK character whose second byte is a backslash elsewhere.
    const QByteArray gbkBytes("\xB1\xED\x95\x5C'x");
    const QString text = QStringDecoder("GBK").decode(gbkBytes);
    const QByteArray blob("a\0\\\xFF", 4);
    QVERIFY(q.prepare(QStringLiteral("insert into raw_kinds values (?,?,?,?,?,?,?)")));
    const QList<QVariantList> rows{{1, -7, QStringLiteral("12.50"), 0.25, text, blob, QDate(2014, 3, 5)},
                                   {2, 0, 0, 0, QString(""), QByteArray(""), QVariant()},
                                   {3, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}};
    for (const QVariantList &r : rows) {
        for (int i = 0; i < r.size(); ++i)
            q.bindValue(i, r.at(i));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }

    TRawRows raw(db.dmod().db());
    QVERIFY2(raw.exec("select i, d, f, cast(s as binary), s, b, day from raw_kinds order by k"), qPrintable(raw.error()));
    struct Kind {
        QByteArray name;
        bool numeric, binary;
    };
    const QList<Kind> kinds{{"i", true, false},  {"d", true, false},  {"f", true, false},
                            {"cast(s as binary)", false, true}, {"s", false, false}, {"b", false, true},
                            {"day", false, true}};
    QCOMPARE(raw.columns().size(), kinds.size());
    for (int i = 0; i < kinds.size(); ++i) {
        QCOMPARE(raw.columns().at(i).name, kinds.at(i).name);
        QCOMPARE(raw.columns().at(i).numeric, kinds.at(i).numeric);
        QCOMPARE(raw.columns().at(i).binary, kinds.at(i).binary);
    }

    auto values = [&] {
        QList<QByteArray> v;
        for (int i = 0; i < raw.columns().size(); ++i)
            v << (raw.isNull(i) ? QByteArray() : raw.value(i).toByteArray());
        return v;
    };
    QVERIFY(raw.next());
    QCOMPARE(values(), (QList<QByteArray>{"-7", "12.50", "0.25", gbkBytes, text.toUtf8(), blob, "2014-03-05"}));
    QVERIFY(raw.next());
    QCOMPARE(values(), (QList<QByteArray>{"0", "0.00", "0", "", "", "", QByteArray()}));
    QVERIFY(!raw.isNull(3) && raw.size(3) == 0 && raw.isNull(6));
    QVERIFY(raw.next());
    for (int i = 0; i < raw.columns().size(); ++i)
        QVERIFY(raw.isNull(i));
    QVERIFY(!raw.next());
    QVERIFY(raw.error().isEmpty());
}

void TestRawRows::unreadRowsAndRefusedSelectsLeaveTheConnectionUsable()
{
    TestDatabase db;
    {
        TRawRows raw(db.dmod().db());
        QVERIFY(raw.exec("select seq from seq_1_to_10000"));
        QVERIFY(raw.next());
        QCOMPARE(raw.value(0), QByteArrayView("1"));
    }
    QSqlQuery q(db.dmod().db());
    QVERIFY2(q.exec(QStringLiteral("select 2")) && q.next(), qPrintable(q.lastError().text()));

    TRawRows raw(db.dmod().db());
    QVERIFY(!raw.exec("select no_such_column from seq_1_to_3"));
    QVERIFY(raw.error().contains(QLatin1String("no_such_column")));
    QVERIFY(!raw.next());
    // One object, one select after another.
    QVERIFY(raw.exec("select seq from seq_1_to_3"));
    int n = 0;
    while (raw.next())
        ++n;
    QCOMPARE(n, 3);
    QVERIFY(q.exec(QStringLiteral("select 3")) && q.next());

    QVERIFY(!TRawRows(QSqlDatabase()).exec("select 1"));
}

QTEST_MAIN(TestRawRows)
#include "tst_rawrows.moc"
