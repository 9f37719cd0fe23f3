// Loading an official table from a CSV file into a reference table.
#include "DataModule.h"
#include "ReferenceLoader.h"
#include "TestSupport.h"

#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

using namespace TestSupport;
using namespace ReferenceLoader;

// Loads CSV text or files into reference tables and checks both the rows stored and the messages
// returned.
class TestRefLoader : public DatabaseTest
{
    Q_OBJECT
public:
    TestRefLoader() : DatabaseTest(Span::WholeCase) {}

private:
    // Holds the CSV files written by the tests. QTemporaryDir deletes the folder when the test
    // object is destroyed.
    QTemporaryDir m_dir;

    // The shipped rows of the tables this case replaces are kept and put back.
    void setUpCase() override;
    // Puts back the rows copied from d_qygm and d_xhwz. The table is emptied before the copy is
    // inserted, so it ends with exactly the saved rows.
    void tearDownCase() override;

private slots:
    void parse_data();
    void parse();
    void brokenCsvNamesTheLine_data();
    void brokenCsvNamesTheLine();
    void decoding();
    void replacesAllRows();
    void badFilesChangeNothing_data();
    void badFilesChangeNothing();
    void onlyReferenceTables();
    void gbkFileIntoTheCatalogue();
    void commandLine();
};

// Renders each row as its cells joined by '|', for example "0|特大型". A NULL cell becomes an empty
// string.
static QStringList rowsOf(const QString &sql)
{
    QStringList out;
    QSqlQuery q = DMOD->Select(sql);
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Writes the bytes to name inside dir and returns the full path. The file is closed when f goes
// out of scope, before the caller uses the path.
static QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// Copies both tables the case overwrites into keep_ tables. Any keep_ table left over is dropped
// first, so that create table can succeed.
void TestRefLoader::setUpCase()
{
    for (const char *t : {"d_qygm", "d_xhwz"}) {
        DMOD->Exec(QStringLiteral("drop table if exists keep_%1").arg(QLatin1String(t)));
        QVERIFY(DMOD->Exec(QStringLiteral("create table keep_%1 as select * from %1").arg(QLatin1String(t))));
    }
}

void TestRefLoader::tearDownCase()
{
    for (const char *t : {"d_qygm", "d_xhwz"}) {
        DMOD->Exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        DMOD->Exec(QStringLiteral("insert into %1 select * from keep_%1").arg(QLatin1String(t)));
        DMOD->Exec(QStringLiteral("drop table keep_%1").arg(QLatin1String(t)));
    }
}

// lines gives the 1-based line on which each record starts. Blank lines produce no record but are
// still counted.
void TestRefLoader::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QStringList>>("records");
    QTest::addColumn<QList<int>>("lines");
    QTest::newRow("plain, last line without break") << QStringLiteral("a,b\n1,2")
        << QList<QStringList>{{"a", "b"}, {"1", "2"}} << QList<int>{1, 2};
    QTest::newRow("CRLF and empty lines") << QStringLiteral("a,b\r\n\r\n1,\r\n")
        << QList<QStringList>{{"a", "b"}, {"1", ""}} << QList<int>{1, 3};
    QTest::newRow("quoted comma, quote and line break") << QStringLiteral("a,b\n\"x, y\",\"say \"\"hi\"\"\nthere\"\n3,4\n")
        << QList<QStringList>{{"a", "b"}, {"x, y", "say \"hi\"\nthere"}, {"3", "4"}} << QList<int>{1, 2, 4};
    QTest::newRow("empty quoted field") << QStringLiteral("a,b\n\"\",x\n")
        << QList<QStringList>{{"a", "b"}, {"", "x"}} << QList<int>{1, 2};
}

void TestRefLoader::parse()
{
    QFETCH(QString, text);
    QFETCH(QList<QStringList>, records);
    QFETCH(QList<int>, lines);
    QList<CsvRecord> got;
    QString error;
    // ParseCsv returns true on success. On failure it fills error, which is then printed.
    QVERIFY2(ParseCsv(text, &got, &error), qPrintable(error));
    QCOMPARE(got.size(), records.size());
    for (int i = 0; i < got.size(); ++i) {
        QCOMPARE(got.at(i).fields, records.at(i));
        QCOMPARE(got.at(i).line, lines.at(i));
    }
}

// The error must begin with "第N行", naming a line. For an unclosed quote this is the line where the
// quote opened (3), not the end of the text.
void TestRefLoader::brokenCsvNamesTheLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    QTest::newRow("quote never closed") << QStringLiteral("a,b\n1,2\n3,\"open\n4,5\n") << QStringLiteral("第3行");
    QTest::newRow("quote inside a field") << QStringLiteral("a,b\n1,2\"x\n") << QStringLiteral("第2行");
    QTest::newRow("text after the closing quote") << QStringLiteral("a\n\"x\"y\n") << QStringLiteral("第2行");
}

void TestRefLoader::brokenCsvNamesTheLine()
{
    QFETCH(QString, text);
    QFETCH(QString, line);
    QList<CsvRecord> got;
    QString error;
    QVERIFY(!ParseCsv(text, &got, &error));
    QVERIFY2(error.startsWith(line), qPrintable(error));
}

// A UTF-8 byte order mark is stripped and reported as "UTF-8". GBK bytes without a mark are
// recognised as "GBK". Bytes that neither encoding accepts make DecodeText return false.
void TestRefLoader::decoding()
{
    QString text, encoding;
    QVERIFY(DecodeText(QByteArray("\xEF\xBB\xBF") + QStringLiteral("代码,名称").toUtf8(), &text, &encoding));
    QCOMPARE(text, QStringLiteral("代码,名称"));
    QCOMPARE(encoding, QStringLiteral("UTF-8"));
    QStringEncoder gbk("GBK");
    QVERIFY(DecodeText(gbk.encode(QStringLiteral("硫酸,氢氧化钠")), &text, &encoding));
    QCOMPARE(text, QStringLiteral("硫酸,氢氧化钠"));
    QCOMPARE(encoding, QStringLiteral("GBK"));
    QVERIFY(!DecodeText(QByteArray("\x81\xFF\xFF\x80"), &text, &encoding));
}

void TestRefLoader::replacesAllRows()
{
    int lastDone = 0;
    // The header names match the columns regardless of case and order. The callback reports the
    // total of 2 data rows, and its last call reports 2 done. The table ends with exactly the two
    // new rows, so all previous rows are replaced.
    const Result r = LoadCsvText(QStringLiteral("D_QYGM"),
                                 QStringLiteral("qygm_name,QYGM_CODE\n特大型,0\n\"大型, 含特大\",1\n"),
                                 [&](int done, int total) { lastDone = done; QCOMPARE(total, 2); });
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.rows, 2);
    QCOMPARE(lastDone, 2);
    QCOMPARE(rowsOf(QStringLiteral("select QYGM_code, QYGM_NAME from d_qygm order by QYGM_code")),
             (QStringList{QStringLiteral("0|特大型"), QStringLiteral("1|大型, 含特大")}));
}

void TestRefLoader::badFilesChangeNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("field count") << QStringLiteral("QYGM_code,QYGM_NAME\n1,大型\n2\n") << QStringLiteral("第3行");
    QTest::newRow("unknown column") << QStringLiteral("QYGM_code,mc\n1,大型\n") << QStringLiteral("不是表 d_qygm 的列");
    QTest::newRow("column twice") << QStringLiteral("QYGM_code,qygm_code\n1,1\n") << QStringLiteral("出现了两次");
    QTest::newRow("too long") << QStringLiteral("QYGM_code,QYGM_NAME\n12345678901,x\n") << QStringLiteral("第2行");
    QTest::newRow("duplicate key") << QStringLiteral("QYGM_code,QYGM_NAME\n1,a\n2,b\n1,c\n") << QStringLiteral("第4行");
    // The emoji has no GBK encoding, so the load is refused with a message mentioning GBK.
    QTest::newRow("not storable in GBK") << QStringLiteral("QYGM_code,QYGM_NAME\n1,\U0001F600\n") << QStringLiteral("GBK");
    QTest::newRow("empty file") << QString() << QStringLiteral("空");
}

// First loads two known rows and records them, then tries the bad text. The table must still hold
// exactly those rows afterwards.
void TestRefLoader::badFilesChangeNothing()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QVERIFY(LoadCsvText(QStringLiteral("d_qygm"), QStringLiteral("QYGM_code,QYGM_NAME\n7,七\n8,八\n")).ok);
    const QStringList before = rowsOf(QStringLiteral("select * from d_qygm order by QYGM_code"));
    const Result r = LoadCsvText(QStringLiteral("d_qygm"), text);
    QVERIFY(!r.ok);
    QVERIFY2(r.message.contains(message), qPrintable(r.message));
    QCOMPARE(rowsOf(QStringLiteral("select * from d_qygm order by QYGM_code")), before);
}

// Every name here must be refused: a registration table, the settings table, an unknown d_ table
// and a name carrying SQL text.
void TestRefLoader::onlyReferenceTables()
{
    for (const QString &t : {QStringLiteral("tb_dj_00"), QStringLiteral("initialization"),
                             QStringLiteral("d_nosuch"), QStringLiteral("d_qygm`; drop table area; --")}) {
        const Result r = LoadCsvText(t, QStringLiteral("a\n1\n"));
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains(QStringLiteral("不是参考数据表")), qPrintable(r.message));
    }
    // The table check ignores case, since "AREA" is accepted.
    QVERIFY(IsReferenceTable(QStringLiteral("AREA")));
    QVERIFY(ReferenceTables().contains(QStringLiteral("d_xhwz")));
}

// The file is GBK-encoded with CRLF line ends and has no byte order mark, and its columns come in
// a different order from the select below.
void TestRefLoader::gbkFileIntoTheCatalogue()
{
    QStringEncoder gbk("GBK");
    const QString csv = QStringLiteral("cas,cname,oname,ename,mf,iswx,fenlei\r\n"
                                       "7664-93-9,硫酸,,Sulfuric acid,H2SO4,1,0000100\r\n"
                                       "108-95-2,苯酚,石炭酸,Phenol,C6H6O,1,0001100\r\n");
    const QString path = writeFile(m_dir, QStringLiteral("xhwz_gbk.csv"), gbk.encode(csv));
    const Result r = LoadCsvFile(QStringLiteral("d_xhwz"), path);
    QVERIFY2(r.ok, qPrintable(r.message));
    // The empty oname of sulfuric acid is stored as an empty string. Sorting cas as text puts
    // "108-95-2" before "7664-93-9".
    QCOMPARE(rowsOf(QStringLiteral("select cas, cname, oname, fenlei from d_xhwz order by cas")),
             (QStringList{QStringLiteral("108-95-2|苯酚|石炭酸|0001100"), QStringLiteral("7664-93-9|硫酸||0000100")}));
    // A file that does not exist fails the load.
    QVERIFY(!LoadCsvFile(QStringLiteral("d_xhwz"), m_dir.filePath(QStringLiteral("missing.csv"))).ok);
}

// Runs the program's load-reference command in a child process. SOLVANTER_HOME points at the test
// folder, so the child uses the same setup as the test.
void TestRefLoader::commandLine()
{
    const QString good = writeFile(m_dir, QStringLiteral("qygm.csv"),
                                   QStringLiteral("QYGM_code,QYGM_NAME\n1,大型\n2,中型\n3,小型\n4,微型\n").toUtf8());
    const QString bad = writeFile(m_dir, QStringLiteral("bad.csv"),
                                  QStringLiteral("QYGM_code,QYGM_NAME\n1,大型\n2,\"中型\n").toUtf8());
    auto run = [&](const QStringList &args, QString *out, QString *err) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SOLVANTER_HOME"), folder().path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(SOLVANTER_EXE), QStringList{QStringLiteral("load-reference")} + args);
        // Waits up to 60 seconds for the child to finish.
        p.waitForFinished(60000);
        *out = QString::fromLocal8Bit(p.readAllStandardOutput());
        *err = QString::fromLocal8Bit(p.readAllStandardError());
        return p.exitCode();
    };
    QString out, err;
    // Exit code 0 means the load worked, and standard output reports the row count ("4 行").
    QCOMPARE(run({QStringLiteral("d_qygm"), good}, &out, &err), 0);
    QVERIFY2(out.contains(QStringLiteral("4 行")), qPrintable(out + err));
    QCOMPARE(rowsOf(QStringLiteral("select count(*) from d_qygm")), QStringList{QStringLiteral("4")});
    QCOMPARE(run({QStringLiteral("d_qygm"), bad}, &out, &err), 1);
    QVERIFY2(err.contains(QStringLiteral("第3行")), qPrintable(err));
    QCOMPARE(rowsOf(QStringLiteral("select count(*) from d_qygm")), QStringList{QStringLiteral("4")});
    // Without a file argument the command exits with 2.
    QCOMPARE(run({QStringLiteral("d_qygm")}, &out, &err), 2);
}

QTEST_MAIN(TestRefLoader)
#include "tst_refloader.moc"
