// The regional summaries read stored per-county totals: whatever is written to
// the reports (a form's save, a cover that moves, a delete, a package import),
// the next summary gives exactly what the reports' own rows give.
#include "DataModule.h"
#include "ReportPackage.h"
#include "ReportTables.h"
#include "SummaryFixture.h"
#include "SummaryTables.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace TestSupport;

class TestSummaryTotals : public DatabaseTest
{
    Q_OBJECT
private slots:
    void totalsFollowEveryWrite();
    void failedRecountKeepsTheMarks();
    void manyCountiesAfterAnImport();

protected:
    void setUp() override { DMOD->WorkYear = QStringLiteral("2014"); }
};

// Every table over the country, provinces, a city and counties, from the totals
// and from the reports.
static void compareWithReports(const char *step)
{
    const QStringList regions{"000000", "320000", "320100", "320102", "320104", "110000", "440000"};
    for (int table = 4; table <= 7; ++table)
        for (const QString &region : regions) {
            const QString where = QStringLiteral("%1, table %2, %3").arg(QLatin1String(step)).arg(table).arg(region);
            const TSummaryResult totals = RunSummary(table, QStringLiteral("2014"), region);
            const TSummaryResult reports = RunSummary(table, QStringLiteral("2014"), region, TSummarySource::Reports);
            QVERIFY2(totals.ran && reports.ran, qPrintable(where + totals.error + reports.error));
            QVERIFY2(totals.rows == reports.rows, qPrintable(where));
            QVERIFY2(totals.totals == reports.totals, qPrintable(where));
        }
    QCOMPARE(Number(QStringLiteral("select count(*) from sum_ppr_stale where tb_year = '2014'")), 0);
}

void TestSummaryTotals::totalsFollowEveryWrite()
{
    const QVariant none(QMetaType(QMetaType::Double));
    SummaryFixture::Standard();
    // Beside the standard reports: the same enterprise and substance in two
    // counties, a cover without a county (the country's total only), values
    // left empty, and a report without an industry row.
    SummaryFixture::Cover(QStringLiteral("M1"), QStringLiteral("2014"), QStringLiteral("320104"), QStringLiteral("甲化工"),
                          QStringLiteral("2614"), QStringLiteral("有机化学原料制造"));
    SummaryFixture::Chemical(QStringLiteral("M1"), QStringLiteral("苯"), 0.125, none);
    SummaryFixture::Sheet(QStringLiteral("M1"), QStringLiteral("001"), QStringLiteral("二氧化硫"), QStringLiteral("2"), none,
                          none);
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_ppr_00(iid, tb_year, qymc) values ('M2', '2014', '无地区厂')")));
    SummaryFixture::Chemical(QStringLiteral("M2"), QStringLiteral("甲苯"), 7.0, 0.5);
    SummaryFixture::Sheet(QStringLiteral("M2"), QStringLiteral("001"), QStringLiteral("甲苯"), QStringLiteral("1"), 2.5, 1.0);
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_ppr_00(iid, tb_year, xzqh, qymc) values ('M3', '2014', '320102', "
                                      "'无行业厂')")));
    SummaryFixture::Chemical(QStringLiteral("M3"), QStringLiteral("甲醇"), none, none);
    compareWithReports("stored");
    if (QTest::currentTestFailed())
        return;

    // The package of the province as it is now, imported again at the end.
    QTemporaryDir out;
    TReportPackage package;
    TReportPackage::Selection province;
    province.regionCode = QStringLiteral("320000");
    province.regionText = QStringLiteral("江苏省");
    province.year = QStringLiteral("2014");
    QVERIFY(package.Export(province, out.path()));

    // A form's save: the report's chemical rows deleted and written anew.
    QVERIFY(DMOD->InTransaction([] {
        return DMOD->Exec(QStringLiteral("delete from tb_ppr_01_sub where iid = 'R1'"))
               && DMOD->Exec(QStringLiteral("insert into tb_ppr_01_sub(iid, CP_Name, PRE_Cl, PRE_SYL) values "
                                            "('R1', '苯', 5, 1), ('R1', '乙醇', 2, null)"));
    }));
    QVERIFY(DMOD->Exec(QStringLiteral("update tb_ppr_02 set ALL_SFL = 900 where iid = 'R2' and CP_XH = '001'")));
    QVERIFY(DMOD->Exec(QStringLiteral("update tb_ppr_01 set hyfl_dm = '2710', hyfl_mc = '化学药品原料药制造' where iid = 'R3'")));
    compareWithReports("saved");
    if (QTest::currentTestFailed())
        return;

    // A cover that moves to another county and one that gets a new name.
    QVERIFY(DMOD->Exec(QStringLiteral("update tb_ppr_00 set xzqh = '320205' where iid = 'R1'")));
    QVERIFY(DMOD->Exec(QStringLiteral("update tb_ppr_00 set qymc = '乙制药二厂' where iid = 'M1'")));
    compareWithReports("moved");
    if (QTest::currentTestFailed())
        return;

    QVERIFY(DeleteReport(QStringLiteral("R2")));
    QVERIFY(DMOD->Exec(QStringLiteral("delete from tb_ppr_00 where iid = 'M2'")));
    compareWithReports("deleted");
    if (QTest::currentTestFailed())
        return;

    TReportPackage in;
    QVERIFY(in.Open(package.ExportedFile()));
    QVERIFY(in.Import(QStringLiteral("320000"), QStringLiteral("2014")));
    compareWithReports("imported");
}

// A recount that fails leaves its counties marked, and the summary says why.
void TestSummaryTotals::failedRecountKeepsTheMarks()
{
    SummaryFixture::Standard();
    QVERIFY(DMOD->Exec(QStringLiteral("rename table tb_ppr_01 to tb_ppr_01_away")));
    const TSummaryResult failed = RunSummary(4, QStringLiteral("2014"), QStringLiteral("000000"));
    QVERIFY(DMOD->Exec(QStringLiteral("rename table tb_ppr_01_away to tb_ppr_01")));
    QVERIFY(!failed.ran);
    QVERIFY(!failed.error.isEmpty());
    QVERIFY(Number(QStringLiteral("select count(*) from sum_ppr_stale where tb_year = '2014'")) >= 4);
    const TSummaryResult r = RunSummary(4, QStringLiteral("2014"), QStringLiteral("000000"));
    QVERIFY2(r.ran, qPrintable(r.error));
    QCOMPARE(r.rows, RunSummary(4, QStringLiteral("2014"), QStringLiteral("000000"), TSummarySource::Reports).rows);
}

// An import of thousands of reports over every county: the recount goes slice
// by slice, says how far it is, and a write that comes between two slices (to
// a county already recounted and to one still to come) is in the next summary.
void TestSummaryTotals::manyCountiesAfterAnImport()
{
    SummaryFixture::Standard();
    QVERIFY(RunSummary(4, QStringLiteral("2014"), QStringLiteral("000000")).ran);
    const QStringList import = {
        QStringLiteral("create temporary table t_cty (n int primary key, xzqh varchar(6))"),
        QStringLiteral("insert into t_cty select row_number() over (order by xzqh) - 1, xzqh from area "
                       "where right(xzqh, 2) <> '00'"),
        QStringLiteral("insert into tb_ppr_00(iid, tb_year, qymc, xzqh) select concat('I', seq), '2014', "
                       "concat('企业', seq mod 4000), c.xzqh from seq_1_to_7000 join t_cty c "
                       "on c.n = seq mod (select count(*) from t_cty)"),
        QStringLiteral("insert into tb_ppr_01(iid, qymc, hyfl_dm, hyfl_mc) select concat('I', seq), '', "
                       "if(seq mod 3, '2614', '2710'), if(seq mod 3, '有机化学原料制造', '化学药品原料药制造') "
                       "from seq_1_to_7000"),
        QStringLiteral("insert into tb_ppr_01_sub(iid, CP_Name, PRE_Cl, PRE_SYL) select concat('I', (seq + 1) div 2), "
                       "if(seq mod 2, '苯', '甲醇'), (seq mod 7) * 0.5, if(seq mod 5, null, 1.25) from seq_1_to_14000"),
        QStringLiteral("insert into tb_ppr_02(iid, CP_XH, CP_Name, CP_TYPE, ALL_SFL, ZY_ALL_sum) select concat('I', seq), "
                       "'001', if(seq mod 2, '苯', '二氧化硫'), if(seq mod 2, '1', '2'), seq mod 11, 2.5 from seq_1_to_7000"),
        QStringLiteral("drop temporary table t_cty"),
    };
    for (const QString &sql : import)
        QVERIFY2(DMOD->Exec(sql), qPrintable(DMOD->LastError()));
    QVERIFY(Number(QStringLiteral("select count(*) from sum_ppr_stale where tb_year = '2014'")) > 2000);

    QList<qint64> seen;
    qint64 total = 0;
    QString error;
    QVERIFY2(RefreshSummaryTotals(QStringLiteral("2014"), &error,
                                  [&](qint64 done, qint64 all) {
                                      seen << done;
                                      total = all;
                                      if (seen.size() != 2)
                                          return;
                                      // Between the first slice and the second.
                                      DMOD->Exec(QStringLiteral("update tb_ppr_01_sub set PRE_Cl = 100 where iid = 'I1'"));
                                      DMOD->Exec(QStringLiteral("update tb_ppr_02 set ALL_SFL = 900 where iid = 'I6999'"));
                                  }),
             qPrintable(error));
    QVERIFY(seen.size() >= 4);
    QCOMPARE(seen.first(), qint64(0));
    QCOMPARE(seen.last(), total);
    QVERIFY(std::is_sorted(seen.cbegin(), seen.cend()));
    QVERIFY(total >= 7000);
    compareWithReports("imported over every county");
    QCOMPARE(Number(QStringLiteral("select count(*) from sum_ppr_stale_report M join tb_ppr_00 B on B.iid = M.iid "
                                   "where B.tb_year = '2014'")),
             0);
}

QTEST_MAIN(TestSummaryTotals)
#include "tst_summary_totals.moc"
