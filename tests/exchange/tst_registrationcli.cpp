// The package commands of the program, run as a process without a display.
#include "Attachments.h"
#include "DataModule.h"
#include "RegistrationFixture.h"
#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

using namespace TestSupport;

// Runs the built program as a child process against the test database. It checks its output, exit
// code and tables.
class TestRegistrationCli : public DatabaseTest
{
    Q_OBJECT
private slots:
    void exportAndImportWithoutAWindow();
    void failuresEndNonZeroWithTheirLinesOnStderr();

private:
    // code stays -1 when the process times out or crashes, so those cases never match an expected
    // exit code.
    struct Run {
        int code = -1;
        QString out, err;
    };
    Run run(const QString &home, const QStringList &args);
};

TestRegistrationCli::Run TestRegistrationCli::run(const QString &home, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the child at the test's folder, so it reads that folder's configuration and database
    // settings.
    env.insert(QStringLiteral("SOLVANTER_HOME"), home);
    // No display of any kind: the commands must not need one.
    for (const char *var : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(var));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(SOLVANTER_EXE), args);
    Run r;
    // Waits up to 60 seconds; on timeout the run is returned with code -1 and no output.
    if (!p.waitForFinished(60000))
        return r;
    // A crash counts as -1 even if an exit code was set.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void TestRegistrationCli::exportAndImportWithoutAWindow()
{
    const QString iid = QStringLiteral("0612153045321");
    QString error;
    QVERIFY2(RegistrationFixture::Store(RegistrationFixture::Rows(iid, RegistrationFixture::Size()), &error),
             qPrintable(error));
    const auto before = RegistrationFixture::Snapshot(iid, true);
    QTemporaryDir out;

    // The made-up registration does not pass the forms' checks: --force exports it.
    Run r = run(folder().path(), {QStringLiteral("export-registration"), QStringLiteral("--force"), QStringLiteral("--folder"),
                                  out.path(), iid});
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    // The file name is the enterprise name with characters unfit for file names removed; '&' and
    // quotes are kept.
    const QString zip = out.filePath(QStringLiteral("Tessaron_[镕喆堃化工有限&'公司'ABCD].ZIP"));
    // Standard output is exactly the progress lines of the export, followed by the zip's full
    // path.
    QCOMPARE(r.out, QStringLiteral("行政区划检查通过...OK!\n检查导出数据目录存在...OK!\n准备数据备份目录...OK!\n"
                                   "导出企业数据Tessaron_[镕喆堃化工有限&'公司'ABCD].ZIP\n%1\n")
                        .arg(zip));
    QVERIFY(QFileInfo(zip).isFile());

    // The import then runs into an empty database, so no overwrite question arises.
    ClearUserTables();
    r = run(folder().path(), {QStringLiteral("import-registration"), zip});
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    // Standard output starts with the package path; the first progress line follows.
    QVERIFY(r.out.startsWith(zip + QStringLiteral("\n加载数据文件...OK!\n")));
    QVERIFY(r.out.endsWith(QStringLiteral("导入数据完成...OK\n")));
    QCOMPARE(r.err, QString());
    QCOMPARE(RegistrationFixture::Snapshot(iid), before);

    // Again: the registration exists now, and only --overwrite replaces it.
    r = run(folder().path(), {QStringLiteral("import-registration"), zip});
    QCOMPARE(r.code, 3);
    QVERIFY(r.out.contains(QStringLiteral("已经存在，继续导入将会覆盖！")));
    QVERIFY(r.out.endsWith(QStringLiteral("完成放弃本次导入！\n")));
    r = run(folder().path(), {QStringLiteral("import-registration"), QStringLiteral("--overwrite"), zip});
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    // Exactly one header row: overwriting replaces the registration rather than adding a second.
    QCOMPARE(RowCount(QStringLiteral("tb_dj_00"), iid), 1);
    QCOMPARE(RegistrationFixture::Snapshot(iid), before);

    // No attachment folder can be made (a file stands in its place): the message
    // that a window would show goes to stderr, and nothing is imported.
    ClearUserTables();
    // The attachment folder is replaced by an empty file of the same name, so it cannot be
    // created.
    QVERIFY(QDir(AttachDirPath()).removeRecursively());
    QFile blocker(AttachDirPath());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    r = run(folder().path(), {QStringLiteral("import-registration"), zip});
    // Exit code 1, and both message lines go to stderr while the tables stay untouched.
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err, QStringLiteral("附件目录出错，目录不存在！\n导入数据失败！\n"));
    QCOMPARE(RowCount(QStringLiteral("tb_dj_00"), iid), 0);
}

void TestRegistrationCli::failuresEndNonZeroWithTheirLinesOnStderr()
{
    QTemporaryDir out;

    Run r = run(folder().path(), {QStringLiteral("export-registration"), QStringLiteral("--folder"), out.path(),
                                QStringLiteral("404")});
    // Failures end with code 1 and their message on stderr. The export of an unknown iid is told
    // before any folder work.
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err, QStringLiteral("登记数据[404]不存在...Faild!\n"));

    r = run(folder().path(), {QStringLiteral("import-registration"), out.filePath(QStringLiteral("none.zip"))});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err, QStringLiteral("加载数据文件...Faild!\n"));

    r = run(folder().path(), {QStringLiteral("export-registration"), QStringLiteral("404")});
    // A missing --folder is a usage error with code 2, and the usage text follows the message.
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.startsWith(QStringLiteral("缺少 --folder 目录\n用法:")));

    // A configuration that points nowhere: the connection failure is told on stderr.
    folder().writeConfig(QStringLiteral("[System]\nDBHostPort=port\n"));
    r = run(folder().path(), {QStringLiteral("import-registration"), out.filePath(QStringLiteral("none.zip"))});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains(QStringLiteral("“port”")));
}

QTEST_GUILESS_MAIN(TestRegistrationCli)
#include "tst_registrationcli.moc"
