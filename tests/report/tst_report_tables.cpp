// The statements over a report's tables: duplicate check, status string,
// explanation-file rows, cascade delete and the report list.
#include "Attachments.h"
#include "DataModule.h"
#include "ReportTables.h"
#include "TestSupport.h"

#include <QFile>
#include <QSqlQuery>
#include <QtTest>

using namespace TestSupport;

// Exercises the ReportTables functions over tb_ppr_00 and the tables that ReportTables() lists.
// With the default Span::EachTest, each test function starts on freshly emptied tables.
class TestReportTables : public DatabaseTest
{
    Q_OBJECT
private slots:
    void duplicate();
    void status_data();
    void status();
    void statusWithoutCoverWritesNothing();
    void cascadeDelete();
    void cascadeDeleteIsAllOrNothing();
    void list_data();
    void list();

private:
    QString status(const QString &iid);
    void fill(const QString &iid);
};

QString TestReportTables::status(const QString &iid)
{
    return Stored(QStringLiteral("select ppr_status from tb_ppr_00 where iid = ?"), {iid});
}

// A report counts as a duplicate only when another iid has the same year and code. The same iid
// never matches itself, and another year never matches.
void TestReportTables::duplicate()
{
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_ppr_00(iid, tb_year, zzjgdm) values ('A','2014','123456789')")));
    QVERIFY(!IsDuplicateReport(QStringLiteral("A"), QStringLiteral("2014"), QStringLiteral("123456789")));
    QVERIFY(IsDuplicateReport(QStringLiteral("B"), QStringLiteral("2014"), QStringLiteral("123456789")));
    QVERIFY(!IsDuplicateReport(QStringLiteral("B"), QStringLiteral("2015"), QStringLiteral("123456789")));
}

// Each row gives the stored status, an op ("mark" calls MarkReportTable, any other value is the
// character SetReportStatus writes), a 1-based position and the stored result. An empty status is
// padded with '0': "" marked at 3 gives "0010". A mark also overwrites a '2': "2120" marked at 1
// gives "1120".
void TestReportTables::status_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("expected");
    QTest::newRow("mark 2 on 1000") << "1000" << "mark" << 2 << "1100";
    QTest::newRow("mark 1 on a draft") << "2120" << "mark" << 1 << "1120";
    QTest::newRow("mark 3 on empty") << "" << "mark" << 3 << "0010";
    QTest::newRow("draft 3 on 1100") << "1100" << "2" << 3 << "1120";
    QTest::newRow("draft 3 on empty") << "" << "2" << 3 << "0020";
    QTest::newRow("saved 1 on 2000") << "2000" << "1" << 1 << "1000";
}

void TestReportTables::status()
{
    QFETCH(QString, stored);
    QFETCH(QString, op);
    QFETCH(int, position);
    QFETCH(QString, expected);
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_ppr_00(iid, ppr_status) values ('A', ?)"), {stored}));
    if (op == QLatin1String("mark")) {
        // The working copy is reset so the next check sees only this mark.
        DMOD->CurrentReportStatus = QStringLiteral("0000");
        QVERIFY(MarkReportTable(QStringLiteral("A"), position));
        // Positions are 1-based, hence position - 1.
        QCOMPARE(DMOD->CurrentReportStatus.at(position - 1), QLatin1Char('1'));
    } else {
        QVERIFY(SetReportStatus(QStringLiteral("A"), op, position));
    }
    QCOMPARE(status(QStringLiteral("A")), expected);
}

void TestReportTables::statusWithoutCoverWritesNothing()
{
    DMOD->CurrentReportStatus = QStringLiteral("0000");
    QVERIFY(MarkReportTable(QString(), 2)); // a report started in this run: the working copy only
    QCOMPARE(DMOD->CurrentReportStatus, QStringLiteral("0100"));
    QVERIFY(SetReportStatus(QStringLiteral("X"), QStringLiteral("1"), 1));
    QCOMPARE(status(QStringLiteral("X")), QStringLiteral("<none>"));
}

// Gives iid one row in every report table except tb_ppr_attachment, then creates an empty file and
// adds the attachment row for it. After this, every table in ReportTables() holds exactly one row
// for iid.
void TestReportTables::fill(const QString &iid)
{
    for (const QString &t : ReportTables())
        if (t != QLatin1String("tb_ppr_attachment"))
            QVERIFY(DMOD->Exec(QStringLiteral("insert into `%1`(iid) values (?)").arg(t), {iid}));
    // The stored name is iid, then "PRTR", then the name NewAttachName makes from the original
    // file name.
    const QString stored = iid + QStringLiteral("PRTR") + NewAttachName(QStringLiteral("calc.xls"));
    QFile f(AttachDir() + QLatin1Char('/') + stored);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(AddReportAttachment(iid, QStringLiteral("SFQ"), QStringLiteral("001"), QStringLiteral("calc.xls"), stored));
}

// A second report is filled too, so the test shows the delete touches A alone. Afterwards every
// table has 0 rows for A and 1 for B, A's file is gone and B's file remains.
void TestReportTables::cascadeDelete()
{
    fill(QStringLiteral("A"));
    fill(QStringLiteral("B"));
    QSqlQuery q = DMOD->Select(QStringLiteral("select fieldType, SCX_ID, OFileName, NFIleName from tb_ppr_attachment "
                                              "where iid = 'A'"));
    QVERIFY(q.next());
    // One comparison covers fieldType, SCX_ID and OFileName: "SFQ" + "001" + "calc.xls".
    QCOMPARE(q.value(0).toString() + q.value(1).toString() + q.value(2).toString(), QStringLiteral("SFQ001calc.xls"));
    // The path on disk is built from the stored name in NFIleName.
    const QString fileA = AttachDirPath() + QLatin1Char('/') + q.value(3).toString();
    QVERIFY(QFile::exists(fileA));

    QVERIFY(DeleteReport(QStringLiteral("A")));
    for (const QString &t : ReportTables()) {
        QCOMPARE(RowCount(t, QStringLiteral("A")), 0);
        QCOMPARE(RowCount(t, QStringLiteral("B")), 1);
    }
    QVERIFY(!QFile::exists(fileA));
    QCOMPARE(AttachmentFiles(QStringLiteral("tb_ppr_attachment"), QStringLiteral("B")).size(), 1);
}

void TestReportTables::cascadeDeleteIsAllOrNothing()
{
    fill(QStringLiteral("A"));
    // With tb_ppr_02_sub renamed, the statement that deletes from it fails partway through the
    // cascade.
    QVERIFY(DMOD->Exec(QStringLiteral("rename table tb_ppr_02_sub to tb_ppr_02_sub_off")));
    const bool deleted = DeleteReport(QStringLiteral("A"));
    // The table is renamed back before any check, because a failing QVERIFY returns at once and
    // ClearUserTables in later tests would not undo the rename.
    QVERIFY(DMOD->Exec(QStringLiteral("rename table tb_ppr_02_sub_off to tb_ppr_02_sub")));
    // A failed cascade must report false and leave A's row in every table, including tables
    // handled before the failure.
    QVERIFY(!deleted);
    for (const QString &t : ReportTables())
        QCOMPARE(RowCount(t, QStringLiteral("A")), 1);
}

// Each row gives a region code, a year (empty means all years) and the expected iids in order.
// "000000" and the malformed "13" list everything. "130000" matches codes beginning "13", "130100"
// those beginning "1301", and a county code only itself, with surrounding spaces ignored.
void TestReportTables::list_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QStringList>("iids");
    QTest::newRow("country, all years") << "000000" << "" << QStringList{"2", "1", "4", "3"};
    QTest::newRow("invalid code") << "13" << "" << QStringList{"2", "1", "4", "3"};
    QTest::newRow("province") << "130000" << "" << QStringList{"2", "1", "4"};
    QTest::newRow("city") << "130100" << "" << QStringList{"2", "1"};
    QTest::newRow("county") << " 130102 " << "" << QStringList{"1"};
    QTest::newRow("province and year") << "130000" << "2015" << QStringList{"4"};
    QTest::newRow("county without reports") << "130103" << "" << QStringList{};
}

void TestReportTables::list()
{
    QFETCH(QString, region);
    QFETCH(QString, year);
    QFETCH(QStringList, iids);
    // The fields are iid, xzqh, tb_year and tbDate. The expected order "2", "1", "4", "3" puts the
    // earlier year first and, within a year, the later tbDate first.
    const char *rows[][4] = {{"1", "130102", "2014", "2014-03-01"},
                             {"2", "130104", "2014", "2014-05-01"},
                             {"3", "110101", "2015", "2015-01-01"},
                             {"4", "130200", "2015", "2015-02-01"}};
    for (const auto &r : rows)
        QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_ppr_00(iid,xzqh,tb_year,tbDate,qymc) values (?,?,?,?,'x')"),
                           {QLatin1String(r[0]), QLatin1String(r[1]), QLatin1String(r[2]), QLatin1String(r[3])}));
    QStringList listed;
    QSqlQuery q = ReportListQuery(region, year);
    // The query must be active even when it returns no rows.
    QVERIFY(q.isActive());
    while (q.next())
        listed << q.value(0).toString();
    // By year, then the latest cover first.
    QCOMPARE(listed, iids);
}

QTEST_MAIN(TestReportTables)
#include "tst_report_tables.moc"
