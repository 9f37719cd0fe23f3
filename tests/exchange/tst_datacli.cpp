// Report packages, backup and restore as commands of the program, run as a
// process without a display.
#include "Backup.h"
#include "DataModule.h"
#include "RegistrationFixture.h"
#include "ReportFixture.h"
#include "TestSupport.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QtTest>

using namespace TestSupport;

class TestDataCli : public DatabaseTest
{
    Q_OBJECT
private slots:
    void backupAndRestore();
    void exportAndImportReports();

private:
    struct Run {
        int code = -1;
        QString out, err;
    };
    Run run(const QStringList &args);
};

TestDataCli::Run TestDataCli::run(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SOLVANTER_HOME"), folder().path());
    for (const char *var : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(var));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(SOLVANTER_EXE), args);
    Run r;
    if (!p.waitForFinished(120000))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void TestDataCli::backupAndRestore()
{
    const QString iid = QStringLiteral("0612153045321");
    QString error;
    QVERIFY2(RegistrationFixture::Store(RegistrationFixture::Rows(iid, {}), &error), qPrintable(error));
    const auto before = RegistrationFixture::Snapshot(iid);
    QTemporaryDir out;

    Run r = run({QStringLiteral("backup"), QStringLiteral("--out"), out.path()});
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    const QString file = out.filePath(TBackup::BaseName(QDate::currentDate()) + QStringLiteral(".DBK"));
    QVERIFY(r.out.endsWith(file + QLatin1Char('\n')));
    QVERIFY(QFileInfo(file).isFile());

    ClearUserTables();
    r = run({QStringLiteral("restore"), file});
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.contains(QStringLiteral("--yes")));
    QCOMPARE(RowCount(QStringLiteral("tb_dj_00"), iid), 0);

    r = run({QStringLiteral("restore"), QStringLiteral("--yes"), file});
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    QVERIFY(r.out.endsWith(QStringLiteral("数据文件 (  %1  ) 恢复成功！\n").arg(QFileInfo(file).fileName())));
    QCOMPARE(RegistrationFixture::Snapshot(iid), before);
    // The (empty) data it replaced was kept beside the program.
    QCOMPARE(QDir(folder().path()).entryList({QStringLiteral("恢复前数据_*.DBK")}).size(), 1);

    r = run({QStringLiteral("restore"), QStringLiteral("--yes"), out.filePath(QStringLiteral("none.DBK"))});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains(QStringLiteral("恢复数据文件不存在，恢复失败！")));
    QCOMPARE(run({QStringLiteral("backup")}).code, 2);
}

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
    const QString zip = r.out.trimmed().section(QLatin1Char('\n'), -1);
    QVERIFY2(QFileInfo(zip).isFile(), qPrintable(zip));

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

QTEST_MAIN(TestDataCli)
#include "tst_datacli.moc"
