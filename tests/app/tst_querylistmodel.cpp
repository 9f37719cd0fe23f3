// The list model of the main window's lists: read whole from a query, or paged
// from a statement (count first, rows a page at a time as they are asked for).
#include "DataModule.h"
#include "QueryListModel.h"
#include "TestSupport.h"

#include <QSet>
#include <QSqlQuery>
#include <QtTest>

using namespace TestSupport;

class TestQueryListModel : public DatabaseTest
{
    Q_OBJECT
private slots:
    void pagedListShowsTheStatementsRowsInItsOrder();
    void pagesAreReadWhenFirstAskedFor();
    void failingStatementListsNothing();
    void keyedPagesHoldTheOffsetPagesRows_data();
    void keyedPagesHoldTheOffsetPagesRows();

protected:
    void setUp() override;

private:
    QList<TListColumn> columns() const
    {
        return {{QStringLiteral("name"), QStringLiteral("名称")}, {QStringLiteral("id"), QStringLiteral("id"), 80, true}};
    }
};

// 450 rows over three pages; a temporary table lives on the program's connection.
void TestQueryListModel::setUp()
{
    QVERIFY(DMOD->Exec(QStringLiteral("create temporary table if not exists listed (id varchar(10), name varchar(20), grp char(1))")));
    QVERIFY(DMOD->Exec(QStringLiteral("delete from listed")));
    for (int i = 0; i < 450; ++i)
        QVERIFY(DMOD->Exec(QStringLiteral("insert into listed values (?,?,?)"),
                           {QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("名称%1").arg(i % 7),
                            i % 3 ? QStringLiteral("a") : QStringLiteral("b")}));
}

void TestQueryListModel::pagedListShowsTheStatementsRowsInItsOrder()
{
    const QString sql = QStringLiteral("select id, name from listed where grp = ? order by name desc, id");
    TQueryListModel paged(columns());
    QVERIFY(paged.loadPaged(sql, {QStringLiteral("a")}));
    QSqlQuery q = DMOD->Select(sql, {QStringLiteral("a")});
    TQueryListModel whole(columns());
    QVERIFY(whole.load(q));
    QCOMPARE(paged.rowCount(), 300);
    QCOMPARE(whole.rowCount(), 300);
    // Every row, across the page ends, from the end back (the last page first).
    for (int r = paged.rowCount() - 1; r >= 0; --r) {
        QCOMPARE(paged.text(r, QStringLiteral("id")), whole.text(r, QStringLiteral("id")));
        QCOMPARE(paged.data(paged.index(r, 0)).toString(), whole.text(r, QStringLiteral("name")));
    }
    QCOMPARE(paged.text(300, QStringLiteral("id")), QString());

    // An empty result is a list without rows, not a failure.
    QVERIFY(paged.loadPaged(sql, {QStringLiteral("x")}));
    QCOMPARE(paged.rowCount(), 0);
}

void TestQueryListModel::pagesAreReadWhenFirstAskedFor()
{
    TQueryListModel paged(columns());
    QVERIFY(paged.loadPaged(QStringLiteral("select id, name from listed order by id"), {}));
    QCOMPARE(paged.rowCount(), 450);
    // Rows gone after the count: the first page was read with it, the second is
    // read now and holds what is left, the rest stays blank in place.
    QVERIFY(DMOD->Exec(QStringLiteral("delete from listed where id >= '250'")));
    QCOMPARE(paged.text(199, QStringLiteral("id")), QStringLiteral("199"));
    QCOMPARE(paged.text(249, QStringLiteral("id")), QStringLiteral("249"));
    QCOMPARE(paged.text(250, QStringLiteral("id")), QString());
    QCOMPARE(paged.text(449, QStringLiteral("id")), QString());
    QCOMPARE(paged.rowCount(), 450);
}

void TestQueryListModel::failingStatementListsNothing()
{
    TQueryListModel paged(columns());
    QVERIFY(paged.loadPaged(QStringLiteral("select id, name from listed order by id"), {}));
    QVERIFY(!paged.loadPaged(QStringLiteral("select id, name from no_such_table order by id"), {}));
    QCOMPARE(paged.rowCount(), 0);
    QVERIFY(!DMOD->LastError().isEmpty());
}

void TestQueryListModel::keyedPagesHoldTheOffsetPagesRows_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::newRow("name, id") << QStringLiteral("select id, name from keyed order by name, id") << QVariantList();
    QTest::newRow("name desc, id") << QStringLiteral("select id, name from keyed order by name desc, id") << QVariantList();
    QTest::newRow("group, day desc, id desc, filtered")
        << QStringLiteral("select id, name, grp, `day` from keyed where grp <> ? order by grp, `day` desc, id desc")
        << QVariantList{QStringLiteral("c")};
    QTest::newRow("day desc, name, id")
        << QStringLiteral("select name, id, `day` from keyed ORDER  BY `day` DESC,name ,id asc") << QVariantList();
}

// Reading pages from their neighbours' sort values, or from the list's far end,
// gives each slot the row that counting with an offset gives it, also where many
// rows share their sort values, some are null, or are equal only to the collation.
void TestQueryListModel::keyedPagesHoldTheOffsetPagesRows()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    QVERIFY(DMOD->Exec(QStringLiteral("create temporary table if not exists keyed "
                                      "(id varchar(10), name varchar(20), grp char(1), `day` varchar(10))")));
    QVERIFY(DMOD->Exec(QStringLiteral("delete from keyed")));
    const QStringList names{QStringLiteral("ab"), QStringLiteral("AB"), QStringLiteral("ab "), QStringLiteral("乙"),
                            QString(), QStringLiteral("甲"), QStringLiteral("b")};
    QString insert = QStringLiteral("insert into keyed values ");
    QVariantList rows;
    for (int i = 0; i < 6701; ++i) {
        insert += i ? QStringLiteral(",(?,?,?,?)") : QStringLiteral("(?,?,?,?)");
        rows << QStringLiteral("%1").arg((i * 389) % 6701, 4, 10, QLatin1Char('0')) << names.at(i % names.size())
             << QString(QLatin1Char("abc"[i % 3])) << (i % 5 ? QVariant(QStringLiteral("2020-0%1").arg(i % 4)) : QVariant());
    }
    QVERIFY(DMOD->Exec(insert, rows));

    // The rows as pages counted by offset give them.
    QStringList expected;
    for (int offset = 0;; offset += TQueryListModel::PageRows) {
        QSqlQuery page = DMOD->Select(sql + QStringLiteral(" limit ? offset ?"),
                                      values + QVariantList{TQueryListModel::PageRows, offset});
        QVERIFY(page.isActive());
        if (!page.next())
            break;
        do
            expected << page.value(QStringLiteral("id")).toString();
        while (page.next());
    }
    QVERIFY(expected.size() > 4400); // more than twice the pages walked from an end
    QCOMPARE(QSet<QString>(expected.begin(), expected.end()).size(), expected.size());

    const int n = int(expected.size());
    // Rows in the order they are first asked for: from the start, from the end back,
    // the middle first and outwards, a row near the end first and then downwards,
    // a row further from the end first and then upwards.
    QList<QList<int>> orders(5);
    for (int r = 0; r < n; ++r) {
        orders[0] << r;
        orders[1] << n - 1 - r;
        orders[2] << (r % 2 ? n / 2 - 1 - r / 2 : n / 2 + r / 2);
        orders[3] << (n - 450 + r) % n;
        orders[4] << (2 * n - 2900 - r) % n;
    }
    for (const QList<int> &order : orders) {
        TQueryListModel paged(columns());
        QVERIFY(paged.loadPaged(sql, values));
        QCOMPARE(paged.rowCount(), n);
        for (int r : order)
            if (r >= 0 && r < n)
                QCOMPARE(paged.text(r, QStringLiteral("id")), expected.at(r));
    }
}

QTEST_MAIN(TestQueryListModel)
#include "tst_querylistmodel.moc"
