// Report packages: what a package holds, the round trip, the checks against the
// installation's region and year, and packages that are refused whole.
#include "Attachments.h"
#include "DataModule.h"
#include "RegistrationFixture.h"
#include "ReportFixture.h"
#include "ReportPackage.h"
#include "ReportTables.h"
#include "TestSupport.h"
#include "ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

using namespace TestSupport;
using Report = ReportFixture::Report;

namespace {

// Collects every progress line a package emits, in order, so a test can compare the whole
// transcript or search it for one refusal; the line kind passed to the sink is dropped.
struct Lines {
    QStringList texts;
    template <class P>
    void attach(P &p)
    {
        // The sink captures this object, so a Lines must outlive every call on the package that
        // can still emit a line.
        p.setLineSink([this](const QString &t, TReportPackage::LineKind) { texts << t; });
    }
    // Joins with single newlines and no trailing one, which is the shape the expected transcripts
    // below are written in.
    QString all() const { return texts.join(QLatin1Char('\n')); }
};

// Returns the bytes as stored, undecoded; the package's text files are turned into text separately
// with fromGbk.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Truncate makes the content replace the whole file, so callers that want to append read the old
// bytes first and pass both. A failed open is a test failure, but QVERIFY returns from this helper
// only.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The package's text files are compared after GBK decoding, and SQL literals are compared as GBK
// bytes, because those are the encodings the exported files are checked against here.
QString fromGbk(const QByteArray &bytes)
{
    QStringDecoder d("GBK");
    return d.decode(bytes);
}

QByteArray gbk(const QString &text)
{
    QStringEncoder e("GBK");
    return e.encode(text);
}

// Leaves enterpriseIid at its default, so Export takes the whole region; the year defaults to the
// one every package in these tests is checked against.
TReportPackage::Selection region(const QString &code, const QString &name, const QString &year = QStringLiteral("2014"))
{
    TReportPackage::Selection s;
    s.regionCode = code;
    s.regionText = name;
    s.year = year;
    return s;
}

} // namespace

// Tests of TReportPackage: each slot stores its own reports through ReportFixture, exports them,
// and checks the files, the transcript, or what an import does to the database.
class TestReportPackage : public DatabaseTest
{
    Q_OBJECT
private slots:
    void exportWritesTheBindingLayout();
    void importReplacesTheListedReportsWithTheirFiles();
    // Each _data slot feeds rows to the slot of the same name, which QTest runs once per row.
    void regionAndYearChecks_data();
    void regionAndYearChecks();
    void refusedPackagesChangeNothing_data();
    void refusedPackagesChangeNothing();

private:
    // A package of reports R1 and R2 (Beijing, 2014), unpacked into a folder to change.
    QString unpackedPackage(QTemporaryDir &dir);
};

void TestReportPackage::exportWritesTheBindingLayout()
{
    QString error;
    // R1 takes the fixture's defaults, R2 another county of 110000, R3 another province, R4 the
    // year 2013; exporting 110000 for the default year must take only R1 and R2, which is why the
    // last line counts 2 and CountInfo lists two ids.
    QVERIFY2(ReportFixture::Store({Report{QStringLiteral("R1")}, Report{QStringLiteral("R2"), QStringLiteral("110102")},
                                   Report{QStringLiteral("R3"), QStringLiteral("120101")},
                                   Report{QStringLiteral("R4"), QStringLiteral("110101"), QStringLiteral("2013")}},
                                  &error),
             qPrintable(error));
    // With R2's second file gone, Attr below holds three files while the transcript still reports
    // the attachment step as OK.
    QFile::remove(AttachDirPath() + QStringLiteral("/R2PRTR2.pdf")); // missing at export: its row still goes
    QTemporaryDir out;
    TReportPackage p;
    Lines lines;
    lines.attach(p);
    QVERIFY(p.Export(region(QStringLiteral("110000"), QStringLiteral("北京市")), out.path()));
    QCOMPARE(lines.all(), QStringLiteral("行政区划检查通过...OK!\n检查导出数据目录存在...OK!\n准备数据备份目录...OK!\n"
                                         "导出登记表封面...OK\n导出企业基础数据...OK\n导出重点环境管理危险化学品基本信息...OK\n"
                                         "重点环境管理危险化学品及其特征化学污染物释放与转移情况...OK\n导出附件文件情况...OK\n"
                                         "导出企业数据 共计：2 家"));
    // Fixed prefix, the selection's region name in brackets, and an upper-case ZIP extension.
    QCOMPARE(QFileInfo(p.ExportedFile()).fileName(), QStringLiteral("危化释放与转移_[北京市].ZIP"));

    QTemporaryDir unpacked;
    QVERIFY(UnzipSafely(p.ExportedFile(), unpacked.path(), TUnzipLimits(), &error));
    // entryList sorts by name by default, so this comparison fixes both the set of entries and
    // their order; no other entry may appear at the top level.
    QStringList entries = QDir(unpacked.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(entries, QStringList({"Attr", "CountInfo.Txt", "DataInfo.Txt", "tb_ppr_00.sql", "tb_ppr_01.sql",
                                   "tb_ppr_01_sub.sql", "tb_ppr_02.sql", "tb_ppr_02_sub.sql", "tb_ppr_attachment.sql"}));
    QCOMPARE(QDir(unpacked.filePath(QStringLiteral("Attr"))).entryList(QDir::Files),
             QStringList({"R1PRTR1.pdf", "R1PRTR2.pdf", "R2PRTR1.pdf"}));
    const QString ids = fromGbk(readFile(unpacked.filePath(QStringLiteral("CountInfo.Txt"))));
    // Either order of the two ids is accepted; the line must end in CRLF.
    QVERIFY(ids == QStringLiteral("R1,R2\r\n") || ids == QStringLiteral("R2,R1\r\n"));
    const QString info = fromGbk(readFile(unpacked.filePath(QStringLiteral("DataInfo.Txt"))));
    // Region code, region name, year and Unit are fixed; the creation time changes with each run,
    // so only its shape is matched.
    QVERIFY2(QRegularExpression(QStringLiteral("^XZQH=110000,XZQH_NAME=北京市,TJND=2014,Unit=2,"
                                               "CREATETIME=\\d{4}-\\d\\d-\\d\\d_\\d\\d:\\d\\d:\\d\\d\\r\\n$"))
                 .match(info)
                 .hasMatch(),
             qPrintable(info));
    // Data only, complete column lists, one row per statement.
    const QByteArray covers = readFile(unpacked.filePath(QStringLiteral("tb_ppr_00.sql")));
    // Each row is a separate INSERT with a full column list starting iid,tb_year, so 2 means one
    // cover per exported report.
    QCOMPARE(covers.count("INSERT INTO `tb_ppr_00` (`iid`,`tb_year`,"), 2);
    // The script carries data only: no table definitions and no drops, so an import cannot remove
    // a table.
    QVERIFY(!covers.contains("CREATE") && !covers.contains("DROP"));
    // The stored company name is built to need escaping: single quotes and the backslash come back
    // with a backslash before them, while double quotes, angle brackets, the ampersand, slash and
    // colon stay as they are.
    QVERIFY(covers.contains(gbk(QStringLiteral("'镕喆堃化工<有限>&\\'公司\\'\"A/B:C\\\\D\"'"))));

    // One enterprise: its county as region, its name (stripped) as the package's.
    TReportPackage one;
    // The display name holds every character a Windows file name forbids between the letters; the
    // expected name below keeps only ABCDE.
    TReportPackage::Selection s = region(QStringLiteral("110101"), QStringLiteral("A/B:C*D?\"<>|\\E"));
    s.enterpriseIid = QStringLiteral("R4");
    QVERIFY(one.Export(s, out.path()));
    QCOMPARE(QFileInfo(one.ExportedFile()).fileName(), QStringLiteral("危化释放与转移_[ABCDE].ZIP"));
    // The selection keeps the default year while R4 was stored for 2013, and it is still the one
    // report counted.
    QCOMPARE(one.ExportedCount(), 1);

    // Checks stop before anything is written.
    TReportPackage bad;
    Lines badLines;
    badLines.attach(bad);
    // The target folder does not exist, so Export fails, and the last line is the folder check's,
    // meaning no later step ran.
    QVERIFY(!bad.Export(region(QStringLiteral("110000"), QStringLiteral("北京市")), out.filePath(QStringLiteral("missing"))));
    QCOMPARE(badLines.texts.last(), QStringLiteral("导出数据目录不存在...Faild!"));
}

void TestReportPackage::importReplacesTheListedReportsWithTheirFiles()
{
    QString error;
    QVERIFY2(ReportFixture::Store({Report{QStringLiteral("R1")}, Report{QStringLiteral("R2"), QStringLiteral("110102")},
                                   Report{QStringLiteral("R3"), QStringLiteral("110101"), QStringLiteral("2013")}},
                                  &error),
             qPrintable(error));
    // Taken before the export, these are the state the import must bring back; R3 is outside the
    // package (year 2013) and must come through unchanged.
    const auto r1 = ReportFixture::Snapshot(QStringLiteral("R1")), r2 = ReportFixture::Snapshot(QStringLiteral("R2")),
               r3 = ReportFixture::Snapshot(QStringLiteral("R3"));
    const auto files = RegistrationFixture::AttachedFiles();
    QTemporaryDir out;
    TReportPackage p;
    QVERIFY(p.Export(region(QStringLiteral("110000"), QStringLiteral("北京市")), out.path()));

    // Here afterwards: R1 changed and lost a sheet, R2 gone, a file changed.
    QVERIFY(DMOD->Exec(QStringLiteral("update tb_ppr_01 set tbr = 'changed' where iid = 'R1'")));
    QVERIFY(DMOD->Exec(QStringLiteral("delete from tb_ppr_02 where iid = 'R1' and CP_XH = '002'")));
    QVERIFY(DeleteReport(QStringLiteral("R2")));
    writeFile(AttachDirPath() + QStringLiteral("/R1PRTR1.pdf"), "changed");

    // The second import runs over the first one's result; equal snapshots then show the listed
    // reports are replaced, not added to.
    for (int round = 0; round < 2; ++round) { // twice: still one copy of each
        TReportPackage in;
        Lines lines;
        lines.attach(in);
        QVERIFY(in.Open(p.ExportedFile()));
        // Open alone reads the header, before any check or import.
        QCOMPARE(in.Header().xzqh, QStringLiteral("110000"));
        QCOMPARE(in.Header().xzqhName, QStringLiteral("北京市"));
        QCOMPARE(in.Header().unit, QStringLiteral("2"));
        // The working region and year match the package's exactly, so every check passes.
        QVERIFY2(in.Import(QStringLiteral("110000"), QStringLiteral("2014")), qPrintable(lines.all()));
        QCOMPARE(lines.all(), QStringLiteral("加载数据文件...OK!\n检查行政区划级别...OK!\n检查调查年度...OK!\n检查导入企业数量...OK!\n"
                                             "导入封面信息数据...OK\n导入企业基本信息...OK\n导入产品信息数据...OK\n导入数据完成...OK"));
        QCOMPARE(ReportFixture::Snapshot(QStringLiteral("R1")), r1);
        QCOMPARE(ReportFixture::Snapshot(QStringLiteral("R2")), r2);
        QCOMPARE(ReportFixture::Snapshot(QStringLiteral("R3")), r3);
        QCOMPARE(RegistrationFixture::AttachedFiles(), files);
    }
}

void TestReportPackage::regionAndYearChecks_data()
{
    QTest::addColumn<QString>("packageRegion");
    QTest::addColumn<QString>("workRegion");
    QTest::addColumn<QString>("workYear");
    QTest::addColumn<QString>("failure"); // empty: accepted
    const QString level = QStringLiteral("检查行政区划级别从属关系...Faild!");
    QTest::newRow("county takes its own county") << "110101" << "110101" << "2014" << QString();
    QTest::newRow("county refuses its city") << "110100" << "110101" << "2014" << level;
    QTest::newRow("county refuses another county") << "110102" << "110101" << "2014" << level;
    QTest::newRow("city takes its county") << "110101" << "110100" << "2014" << QString();
    QTest::newRow("city refuses another city's county") << "120101" << "110100" << "2014" << level;
    QTest::newRow("province takes its city") << "110100" << "110000" << "2014" << QString();
    QTest::newRow("nation takes any valid code") << "650101" << "000000" << "2014" << QString();
    QTest::newRow("nation refuses an invalid code") << "65010" << "000000" << "2014" << level;
    QTest::newRow("another year") << "110101" << "110000" << "2015" << QStringLiteral("检查调查年度...Faild!");
}

void TestReportPackage::regionAndYearChecks()
{
    QFETCH(QString, packageRegion);
    QFETCH(QString, workRegion);
    QFETCH(QString, workYear);
    QFETCH(QString, failure);
    QString error;
    // R1 is stored in the package region when that is six digits ending in 01, otherwise in
    // 110101: 650101 and 120101 keep their own code, while 110100 and 65010 both give 110101.
    QVERIFY2(ReportFixture::Store({Report{QStringLiteral("R1"), packageRegion.size() == 6 && packageRegion.endsWith(QLatin1String("01"))
                                                                    ? packageRegion
                                                                    : QStringLiteral("110101")}},
                                  &error),
             qPrintable(error));
    QTemporaryDir out;
    TReportPackage p;
    // The display name plays no part in the checks, so one placeholder serves all rows.
    QVERIFY(p.Export(region(packageRegion, QStringLiteral("地区")), out.path()));
    TReportPackage in;
    Lines lines;
    lines.attach(in);
    QVERIFY(in.Open(p.ExportedFile()));
    // Check returns true exactly when the row expects no failure; a refusal must also show its own
    // line among those emitted.
    QCOMPARE(in.Check(workRegion, workYear), failure.isEmpty());
    if (!failure.isEmpty())
        QVERIFY2(lines.texts.contains(failure), qPrintable(lines.all()));
}

// Store and unpack failures only warn; the slot that calls this finds them through the import's
// result. The folder returned lies inside dir and goes away with it.
QString TestReportPackage::unpackedPackage(QTemporaryDir &dir)
{
    QString error;
    if (!ReportFixture::Store({Report{QStringLiteral("R1")}, Report{QStringLiteral("R2"), QStringLiteral("110102")}}, &error))
        qWarning("%s", qPrintable(error));
    TReportPackage p;
    p.Export(region(QStringLiteral("110000"), QStringLiteral("北京市")), dir.path());
    const QString unpacked = dir.filePath(QStringLiteral("unpacked"));
    UnzipSafely(p.ExportedFile(), unpacked, TUnzipLimits(), &error);
    return unpacked;
}

void TestReportPackage::refusedPackagesChangeNothing_data()
{
    QTest::addColumn<QString>("file");
    // Empty content deletes the file; the refused-package slot reads these three forms the same
    // way.
    QTest::addColumn<QByteArray>("content"); // replaces the file; appended when it starts with "+"
    QTest::addColumn<QString>("refusal");
    // R9 is absent from CountInfo; the same row also serves as a row for the wrong table in
    // tb_ppr_02.sql.
    const QByteArray row1 = "INSERT INTO `tb_ppr_01_sub` (`iid`,`XH`) VALUES ('R9',7);\n";
    QTest::newRow("a row for an id not listed") << "tb_ppr_01_sub.sql" << ("+" + row1)
                                                << QStringLiteral("编号R9不在CountInfo.Txt中");
    QTest::newRow("ids that are not ids") << "CountInfo.Txt" << QByteArray("R1,0) or (1=1\r\n")
                                          << QStringLiteral("CountInfo.Txt中的编号“0) or (1=1”不正确");
    // The package's enterprise count stays 2 while three ids are now listed.
    QTest::newRow("a count that disagrees with the ids") << "CountInfo.Txt" << QByteArray("R1,R2,R7\r\n")
                                                   << QStringLiteral("企业数2与CountInfo.Txt的3个编号不符");
    // R2 is a listed id, but this cover names another province's county.
    QTest::newRow("a cover of another region")
        << "tb_ppr_00.sql" << QByteArray("+INSERT INTO `tb_ppr_00` (`iid`,`tb_year`,`xzqh`) VALUES ('R2','2014','120101');\n")
        << QStringLiteral("报告R2不属于数据包的地区110000和年度2014");
    // Replacing the whole file leaves one cover, for R1 in 2013, which no longer matches the
    // package's year.
    QTest::newRow("a cover of another year")
        << "tb_ppr_00.sql" << QByteArray("INSERT INTO `tb_ppr_00` (`iid`,`tb_year`,`xzqh`) VALUES ('R1','2013','110101');\n")
        << QStringLiteral("报告R1不属于数据包的地区110000和年度2014");
    QTest::newRow("a script that drops a table") << "tb_ppr_02.sql" << QByteArray("+DROP TABLE IF EXISTS `tb_ppr_02`;\n")
                                                 << QStringLiteral("不允许的语句（DROP");
    // Each script may only hold rows for its own tables, so a tb_ppr_01_sub row in tb_ppr_02.sql
    // is refused even though that table is in the package.
    QTest::newRow("a script on another report table") << "tb_ppr_02.sql" << ("+" + row1)
                                                      << QStringLiteral("数据表tb_ppr_01_sub不在本数据文件允许的范围内");
    QTest::newRow("a stored file name with a path")
        << "tb_ppr_attachment.sql"
        << QByteArray("+INSERT INTO `tb_ppr_attachment` (`iid`,`NFIleName`) VALUES ('R1','../../conf/SysConfig.ini');\n")
        << QStringLiteral("附件文件名“../../conf/SysConfig.ini”不正确");
    // The slot puts REGFILE.pdf both in the package and in a local registration's attachment row,
    // so only this row names it; every other row must still fail for its own reason.
    QTest::newRow("a file a registration here names")
        << "tb_ppr_attachment.sql" << QByteArray("+INSERT INTO `tb_ppr_attachment` (`iid`,`NFIleName`) VALUES ('R1','REGFILE.pdf');\n")
        << QStringLiteral("附件文件REGFILE.pdf已被本地其他记录使用");
    QTest::newRow("a missing script") << "tb_ppr_02_sub.sql" << QByteArray() << QStringLiteral("导入失败tb_ppr_02_sub.sql表不存在！");
}

void TestReportPackage::refusedPackagesChangeNothing()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString unpacked = unpackedPackage(dir);
    // Each row's content is applied at this path: empty deletes the file, a leading plus appends
    // the rest, anything else replaces the file.
    const QString path = unpacked + QLatin1Char('/') + file;
    if (content.isEmpty())
        QFile::remove(path);
    else if (content.startsWith('+'))
        writeFile(path, readFile(path) + content.mid(1));
    else
        writeFile(path, content);
    writeFile(unpacked + QStringLiteral("/Attr/REGFILE.pdf"), "over");
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_attachment (iid, NFIleName) values ('REG', 'REGFILE.pdf')")));
    writeFile(AttachDirPath() + QStringLiteral("/REGFILE.pdf"), "registration's");
    QString error;
    // The changed folder is zipped again, so the import meets it as an ordinary package.
    QVERIFY(ZipFolder(unpacked, dir.filePath(QStringLiteral("changed.ZIP")), &error));

    // The local reports differ from the package's, so a partial import would show.
    QVERIFY(DMOD->Exec(QStringLiteral("update tb_ppr_01 set tbr = 'local'")));
    const auto r1 = ReportFixture::Snapshot(QStringLiteral("R1")), r2 = ReportFixture::Snapshot(QStringLiteral("R2"));
    const auto files = RegistrationFixture::AttachedFiles();
    TReportPackage in;
    Lines lines;
    lines.attach(in);
    QVERIFY(in.Open(dir.filePath(QStringLiteral("changed.ZIP"))));
    QVERIFY(!in.Import(QStringLiteral("110000"), QStringLiteral("2014")));
    QVERIFY2(lines.all().contains(refusal), qPrintable(lines.all()));
    // Whatever the refusal, the last line is the import's overall failure line, and the snapshots
    // and files after it show nothing was written.
    QCOMPARE(lines.texts.last(), QStringLiteral("导入数据失败！"));
    QCOMPARE(ReportFixture::Snapshot(QStringLiteral("R1")), r1);
    QCOMPARE(ReportFixture::Snapshot(QStringLiteral("R2")), r2);
    QCOMPARE(RegistrationFixture::AttachedFiles(), files);
}

QTEST_MAIN(TestReportPackage)
#include "tst_reportpackage.moc"
