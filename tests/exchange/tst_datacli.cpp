// Report packages, backup and restore as commands of the program, run as a
// process without a display.
#include "Backup.h"
#include "DataModule.h"
#include "RegistrationTables.h"
#include "ReportTables.h"
#include "RegistrationFixture.h"
#include "ReportFixture.h"
#include "TestSupport.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QSqlRecord>
#include <QtTest>

using namespace TestSupport;

// Each test starts the program's executable (SOLVANTER_EXE) as a child process and checks its exit
// code and output. The tests expect 0 on success, 1 when an operation is refused or fails, 2 for
// bad or missing arguments or a missing confirmation, and 3 when a check finds problems.
class TestDataCli : public DatabaseTest
{
    Q_OBJECT
private slots:
    void backupAndRestore();
    void exportAndImportReports();
    void checkBeforeExport();
    void carryOverARegistrationAndAReport();

private:
    // The code stays -1 when the process times out or does not exit normally, so a check for 0
    // fails instead of passing on a default.
    struct Run {
        int code = -1;
        QString out, err;
    };
    Run run(const QStringList &args);
};

TestDataCli::Run TestDataCli::run(const QStringList &args)
{
    QProcess p;
    // The child gets the test's environment plus SOLVANTER_HOME set to the test's folder, so it
    // opens the same data the test just stored and reads back what it writes.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SOLVANTER_HOME"), folder().path());
    // With every display variable removed, any command that still needs a window fails here
    // instead of working only on a desktop.
    for (const char *var : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(var));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(SOLVANTER_EXE), args);
    Run r;
    // Waits at most 120000 ms, two minutes; after a timeout the Run comes back with code -1 and
    // empty output.
    if (!p.waitForFinished(120000))
        return r;
    // After a crash exitCode() says nothing, so it is mapped to -1 as well.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A backup is written, the tables are emptied, a restore without --yes is refused, and a restore
// with --yes brings back the exact snapshot. A missing file and a backup without --out are checked
// as well.
void TestDataCli::backupAndRestore()
{
    const QString iid = QStringLiteral("0612153045321");
    QString error;
    QVERIFY2(RegistrationFixture::Store(RegistrationFixture::Rows(iid, {}), &error), qPrintable(error));
    const auto before = RegistrationFixture::Snapshot(iid);
    QTemporaryDir out;

    Run r = run({QStringLiteral("backup"), QStringLiteral("--out"), out.path()});
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    // The file name is TBackup::BaseName for today's date plus ".DBK", and the command prints its
    // full path as the last line of stdout.
    const QString file = out.filePath(TBackup::BaseName(QDate::currentDate()) + QStringLiteral(".DBK"));
    QVERIFY(r.out.endsWith(file + QLatin1Char('\n')));
    QVERIFY(QFileInfo(file).isFile());

    // Emptying the tables gives the restore something to bring back, and it makes the data it
    // replaces empty.
    ClearUserTables();
    r = run({QStringLiteral("restore"), file});
    // Without --yes the command exits 2 and names the flag on stderr; a row count of 0 shows that
    // nothing was restored.
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.contains(QStringLiteral("--yes")));
    QCOMPARE(RowCount(QStringLiteral("tb_dj_00"), iid), 0);

    r = run({QStringLiteral("restore"), QStringLiteral("--yes"), file});
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    QVERIFY(r.out.endsWith(QStringLiteral("数据文件 (  %1  ) 恢复成功！\n").arg(QFileInfo(file).fileName())));
    QCOMPARE(RegistrationFixture::Snapshot(iid), before);
    // The (empty) data it replaced was kept beside the program.
    QCOMPARE(QDir(folder().path()).entryList({QStringLiteral("恢复前数据_*.DBK")}).size(), 1);

    // A file that does not exist gives exit 1 with the failure message; "backup" without --out
    // gives exit 2.
    r = run({QStringLiteral("restore"), QStringLiteral("--yes"), out.filePath(QStringLiteral("none.DBK"))});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains(QStringLiteral("恢复数据文件不存在，恢复失败！")));
    QCOMPARE(run({QStringLiteral("backup")}).code, 2);
}

// Exports region 110000 for 2014 and then changes a row. An import against an installation whose
// work year is 2015 is refused with exit 1. With the year set back to 2014 the import puts the row
// back to its snapshot. A two-digit region code is refused with exit 2.
void TestDataCli::exportAndImportReports()
{
    QString error;
    QVERIFY2(ReportFixture::Store({ReportFixture::Report{QStringLiteral("R1")}}, &error), qPrintable(error));
    const auto before = ReportFixture::Snapshot(QStringLiteral("R1"));
    QTemporaryDir out;
    Run r = run({QStringLiteral("export-reports"), QStringLiteral("--region"), QStringLiteral("110000"), QStringLiteral("--year"),
                 QStringLiteral("2014"), QStringLiteral("--folder"), out.path()});
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    QVERIFY(r.out.contains(QStringLiteral("导出企业数据 共计：1 家\n")));
    // Once the trailing newline is trimmed, section(-1) takes the last line of output, which is
    // the zip's path.
    const QString zip = r.out.trimmed().section(QLatin1Char('\n'), -1);
    QVERIFY2(QFileInfo(zip).isFile(), qPrintable(zip));

    // This change is what lets the later snapshot comparison prove that the import overwrote the
    // row.
    QVERIFY(DMOD->Exec(QStringLiteral("update tb_ppr_01 set tbr = 'changed'")));
    // The installation's own region and year decide: another year refuses the package.
    QVERIFY(DMOD->SaveRegion(QStringLiteral("110000"), QStringLiteral("北京市")));
    QVERIFY(DMOD->SaveWorkYear(QStringLiteral("2015")));
    r = run({QStringLiteral("import-reports"), zip});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains(QStringLiteral("检查调查年度...Faild!")));
    QVERIFY(DMOD->SaveWorkYear(QStringLiteral("2014")));
    r = run({QStringLiteral("import-reports"), zip});
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    QVERIFY(r.out.endsWith(QStringLiteral("导入数据完成...OK\n")));
    QCOMPARE(ReportFixture::Snapshot(QStringLiteral("R1")), before);

    QCOMPARE(run({QStringLiteral("export-reports"), QStringLiteral("--region"), QStringLiteral("11"), QStringLiteral("--year"),
                  QStringLiteral("2014"), QStringLiteral("--folder"), out.path()})
                 .code,
             2);
}

// check-registration exits 3 and prints one line per problem, then a count line. Export refuses
// the record with exit 1 and writes no file; with --force it writes exactly one file. A report
// missing its legal representative fails check-report the same way.
void TestDataCli::checkBeforeExport()
{
    // A made-up registration: its pages hold values no form would save.
    const QString iid = QStringLiteral("0612153045321");
    QString error;
    QVERIFY2(RegistrationFixture::Store(RegistrationFixture::Rows(iid, {1, 1, 1, 1, 1, 0}), &error), qPrintable(error));
    Run r = run({QStringLiteral("check-registration"), iid});
    QCOMPARE(r.code, 3);
    const QStringList lines = r.out.trimmed().split(QLatin1Char('\n'));
    QVERIFY2(lines.size() > 2, qPrintable(r.out + r.err));
    QVERIFY(lines.first().startsWith(QStringLiteral("登记申请表")));
    // The last line counts all the lines above it: with five lines in total it must read 共4处问题.
    QCOMPARE(lines.last(), QStringLiteral("共%1处问题").arg(lines.size() - 1));

    // The export refuses it unless forced.
    QTemporaryDir out;
    r = run({QStringLiteral("export-registration"), QStringLiteral("--folder"), out.path(), iid});
    QCOMPARE(r.code, 1);
    // The refusal on stderr repeats the id and the same count the check printed.
    QVERIFY(r.err.contains(QStringLiteral("登记%1有%2处问题，未导出").arg(iid).arg(lines.size() - 1)));
    QVERIFY(QDir(out.path()).entryList(QDir::Files).isEmpty());
    r = run({QStringLiteral("export-registration"), QStringLiteral("--force"), QStringLiteral("--folder"), out.path(), iid});
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 1);

    // A report: the cover without its legal representative.
    QVERIFY2(ReportFixture::Store({ReportFixture::Report{QStringLiteral("R1")}}, &error), qPrintable(error));
    // An empty dbr is what makes the cover check report the missing legal representative.
    QVERIFY(DMOD->Exec(QStringLiteral("update tb_ppr_00 set dbr = '', tbDate = '2015-03-02' where iid = 'R1'")));
    QVERIFY(DMOD->Exec(QStringLiteral("update tb_ppr_01 set tbrq = '2015-03-02' where iid = 'R1'")));
    r = run({QStringLiteral("check-report"), QStringLiteral("R1")});
    QCOMPARE(r.code, 3);
    QVERIFY2(r.out.startsWith(QStringLiteral("报告表封面")) && r.out.contains(QStringLiteral("法定代表人不能为空！")),
             qPrintable(r.out));

    // An unknown id gives exit 1 and exactly this stderr text; check-report without an id gives
    // exit 2.
    r = run({QStringLiteral("check-registration"), QStringLiteral("404")});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err, QStringLiteral("编号404的记录不存在！\n"));
    QCOMPARE(run({QStringLiteral("check-report")}).code, 2);
}

// Copies a 2013 registration to 2014 and checks the copy's tables, status and shifted year
// columns. It then checks that three kinds of request are refused without creating a record, and
// copies a report the same way.
void TestDataCli::carryOverARegistrationAndAReport()
{
    const QString iid = QStringLiteral("0612153045321");
    QString error;
    QVERIFY2(RegistrationFixture::Store(RegistrationFixture::Rows(iid, {}, QStringLiteral("12345678-9"), QStringLiteral("2013")),
                                        &error),
             qPrintable(error));
    // These values are set so the copy can be shown to drop them: the status becomes 2220000 and
    // the code becomes empty.
    QVERIFY(DMOD->Exec(QStringLiteral("update tb_dj_00 set reg_status = '1120000', reg_code = 'SQ2013' where iid = ?"), {iid}));
    QVERIFY(DMOD->Exec(QStringLiteral("update tb_dj_05 set cp_year_1 = '2010', cp_year_2 = '2011', cp_year_3 = '2012' "
                                      "where iid = ?"), {iid}));
    QVERIFY(DMOD->Exec(QStringLiteral("update tb_dj_05_cp set Cl_1 = 1, Cl_2 = 2, Cl_3 = 3 where iid = ?"), {iid}));
    QVERIFY(DMOD->Exec(QStringLiteral("update tb_dj_06 set sy_year_1 = '2010', sy_year_2 = '2011', sy_year_3 = '2012', "
                                      "sy_value_1 = 10, sy_value_2 = 20, sy_value_3 = 30 where iid = ?"), {iid}));

    // On success the command prints only the new record's iid.
    Run r = run({QStringLiteral("carry-over"), QStringLiteral("--registration"), iid, QStringLiteral("--year"), QStringLiteral("2014")});
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    const QString copy = r.out.trimmed();
    QVERIFY(!copy.isEmpty() && copy != iid);

    // Every table copied row for row, the attachment rows not.
    for (const QString &table : RegistrationTables())
        QCOMPARE(RowCount(table, copy), RowCount(table, iid));
    QVERIFY(RowCount(QStringLiteral("tb_attachment"), iid) > 0);
    QCOMPARE(RowCount(QStringLiteral("tb_attachment"), copy), 0);
    // Joins every column of every matching row with '|' and writes NULL as '-'. So "2|3|-" means
    // the third value is NULL, while an empty field, as in reg_code, is empty text.
    const auto values = [&copy](const QString &sql) {
        QSqlQuery q = DMOD->Select(sql, {copy});
        QStringList out;
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                out << (q.isNull(i) ? QStringLiteral("-") : q.value(i).toString());
        return out.join(QLatin1Char('|'));
    };
    // A draft of 2014 that gets its own application number when it is saved.
    QCOMPARE(values(QStringLiteral("select reg_year, reg_status, reg_code from tb_dj_00 where iid = ?")),
             QStringLiteral("2014|2220000|"));
    // The years move on by one: the oldest figure dropped, the newest empty.
    QCOMPARE(values(QStringLiteral("select distinct cp_year_1, cp_year_2, cp_year_3 from tb_dj_05 where iid = ?")),
             QStringLiteral("2011|2012|2013"));
    // Traced: the years 2010, 2011, 2012 become 2011, 2012, 2013; the figures 1, 2, 3 become 2, 3,
    // NULL; and sy_value 10, 20, 30 becomes 20, 30, NULL.
    QCOMPARE(values(QStringLiteral("select distinct Cl_1, Cl_2, Cl_3 from tb_dj_05_cp where iid = ?")), QStringLiteral("2|3|-"));
    QCOMPARE(values(QStringLiteral("select distinct sy_year_1, sy_year_3, sy_value_1, sy_value_2, sy_value_3 from tb_dj_06 "
                                   "where iid = ?")),
             QStringLiteral("2011|2013|20|30|-"));

    // The year taken, a year not later, an unknown registration: nothing is made.
    const int before = Number(QStringLiteral("select count(*) from tb_dj_00"));
    const struct {
        QString id, year, error;
    } refused[] = {{iid, QStringLiteral("2014"), QStringLiteral("该企业2014年度的数据已经存在！")},
                   {iid, QStringLiteral("2013"), QStringLiteral("只能以2013年以前的年度为基础新建！")},
                   {QStringLiteral("404"), QStringLiteral("2015"), QStringLiteral("编号404的记录不存在！")}};
    for (const auto &c : refused) {
        r = run({QStringLiteral("carry-over"), QStringLiteral("--registration"), c.id, QStringLiteral("--year"), c.year});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, c.error + QLatin1Char('\n'));
    }
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_dj_00")), before);
    // Without --year the command exits 2.
    QCOMPARE(run({QStringLiteral("carry-over"), QStringLiteral("--registration"), iid}).code, 2);

    // A report the same way: every table but its explanation files.
    QVERIFY2(ReportFixture::Store({ReportFixture::Report{QStringLiteral("R1")}}, &error), qPrintable(error));
    // A report whose status is 1120 is copied to 2015 with status 2220. Every report table is
    // copied except tb_ppr_attachment, which stays empty.
    QVERIFY(DMOD->Exec(QStringLiteral("update tb_ppr_00 set ppr_status = '1120' where iid = 'R1'")));
    r = run({QStringLiteral("carry-over"), QStringLiteral("--report"), QStringLiteral("R1"), QStringLiteral("--year"),
             QStringLiteral("2015")});
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    const QString report = r.out.trimmed();
    for (const QString &table : ReportTables())
        QCOMPARE(RowCount(table, report), table == QLatin1String("tb_ppr_attachment") ? 0 : RowCount(table, QStringLiteral("R1")));
    QCOMPARE(Number(QStringLiteral("select count(*) from tb_ppr_00 where iid = ? and tb_year = '2015' and ppr_status = '2220'"),
                    {report}),
             1);
}

QTEST_MAIN(TestDataCli)
#include "tst_datacli.moc"
