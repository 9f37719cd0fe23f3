// The list model of the main window's lists: read whole from a query, or paged
// from a statement (count first, rows a page at a time as they are asked for).
#include "DataModule.h"
#include "QueryListModel.h"
#include "TestSupport.h"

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

QTEST_MAIN(TestQueryListModel)
#include "tst_querylistmodel.moc"
