// The regional summaries' files: the spreadsheet read back cell by cell, its
// export with the replace and in-use questions, and the summary command.
#include "DataModule.h"
#include "SummaryExport.h"
#include "SummaryFixture.h"
#include "SummaryTables.h"
#include "TestSupport.h"
#include "ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace TestSupport;

namespace {

// What a spreadsheet file holds, read from its XML parts.
struct Sheet {
    // Keyed by cell reference; for a text cell the value is the shared string the cell points at,
    // otherwise the raw content of its <v> element.
    QHash<QString, QString> text;  // cell ("B6") -> shown text
    // Holds the cell's t attribute, empty when the cell has none; a cell without a <v> element is
    // listed here but not in text.
    QHash<QString, QString> type;  // cell -> "s" for a text cell
    // Always holds the five parts named in readXlsx, each empty when that part is missing or
    // unreadable.
    QHash<QString, QString> files; // part name -> XML text
};

// A missing or unreadable part gives an empty string, so later contains() checks on it fail rather
// than the helper stopping.
QString part(const QString &root, const QString &name)
{
    QFile f(root + QLatin1Char('/') + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Unzips the workbook into a temporary directory, keeps five parts as text, rebuilds the shared
// string list, then walks the first sheet's cells. If unzipping fails the Sheet comes back empty,
// so every lookup in the callers yields an empty string and their comparisons fail.
Sheet readXlsx(const QString &path)
{
    Sheet s;
    // The directory and all extracted files are removed when the function returns; only the
    // strings copied into s outlive it.
    QTemporaryDir dir;
    QString error;
    if (!UnzipSafely(path, dir.path() + QStringLiteral("/x"), TUnzipLimits(), &error))
        return s;
    const QString root = dir.path() + QStringLiteral("/x");
    for (const char *name : {"xl/workbook.xml", "xl/styles.xml", "xl/worksheets/sheet1.xml", "xl/charts/chart1.xml",
                             "xl/drawings/drawing1.xml"})
        s.files.insert(QLatin1String(name), part(root, QLatin1String(name)));
    // Position i in shared is the number a text cell stores in its <v>. Each <si> opens a new
    // entry and every <t> inside it is appended, so a string split into formatted runs comes back
    // whole; a <t> before any <si> is dropped.
    QStringList shared;
    QXmlStreamReader ss(part(root, QStringLiteral("xl/sharedStrings.xml")));
    while (!ss.atEnd()) {
        ss.readNext();
        if (ss.isStartElement() && ss.name() == QLatin1String("si"))
            shared << QString();
        else if (ss.isStartElement() && ss.name() == QLatin1String("t") && !shared.isEmpty())
            shared.last() += ss.readElementText();
    }
    QXmlStreamReader x(s.files.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    // ref and kind keep the attributes of the last <c> start, so the <v> read after it is filed
    // under that cell.
    QString ref, kind;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QLatin1String("r")).toString();
            kind = x.attributes().value(QLatin1String("t")).toString();
            s.type.insert(ref, kind);
        } else if (x.isStartElement() && x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            // An index beyond the end of the shared list gives an empty string.
            s.text.insert(ref, kind == QLatin1String("s") ? shared.value(v.toInt()) : v);
        }
    }
    return s;
}

} // namespace

class TestSummaryFiles : public DatabaseTest
{
    Q_OBJECT
private slots:
    void spreadsheetLayout();
    void exportQuestions();
    void command();

protected:
    // Every test here runs a summary for 2014, the work year set here.
    void setUp() override
    {
        SummaryFixture::Standard();
        DMOD->WorkYear = QStringLiteral("2014");
    }
    // The chooser and opener set in exportQuestions capture that test's locals; resetting both
    // keeps those lambdas from being called after the test returns.
    void tearDown() override
    {
        SetSummaryFileChooser({});
        SetSummaryFileOpener({});
    }
};

void TestSummaryFiles::spreadsheetLayout()
{
    const TSummaryResult r = RunSummary(4, QStringLiteral("2014"), QStringLiteral("320100"));
    QVERIFY(r.ran);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("表四.xlsx"));
    QString error;
    QVERIFY2(SaveSummaryXlsx(path, r, &error), qPrintable(error));
    // QDir::Hidden is included so that a hidden file left behind by the save would be counted too.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary file left
    const Sheet s = readXlsx(path);

    // The sheet is named with the full title, two blanks included, the same text as A1.
    QVERIFY(s.files.value(QStringLiteral("xl/workbook.xml"))
                .contains(QStringLiteral("name=\"表四  各地区重点环境管理危险化学品释放与转移情况\"")));
    const QString sheet = s.files.value(QStringLiteral("xl/worksheets/sheet1.xml"));
    QVERIFY(sheet.contains(QStringLiteral("<mergeCell ref=\"A1:J1\"/>")));
    QVERIFY(sheet.contains(QStringLiteral("<col ")));
    const QString styles = s.files.value(QStringLiteral("xl/styles.xml"));
    QVERIFY(styles.contains(QStringLiteral("<b/><sz val=\"18\"/>")));
    QVERIFY(styles.contains(QStringLiteral("<name val=\"宋体\"/>")));
    QVERIFY(styles.contains(QStringLiteral("formatCode=\"@\""))); // text
    QVERIFY(styles.contains(QStringLiteral("<left style=\"thin\">")));

    // The totals row adds the two rows column by column: C8 = 2 + 1.25 = 3.25, D8 = 0 + 3 = 3,
    // while E8 and F8 come from row 6 alone; B8 counts the two rows. Cells not listed, such as E7,
    // are not checked.
    const QHash<QString, QString> expected{
        {"A1", "表四  各地区重点环境管理危险化学品释放与转移情况"},
        {"A2", "江苏省"}, {"B2", "省（自治区、直辖市）"}, {"A3", "南京市"}, {"B3", "地（市、州、盟）"},
        {"B4", "县（区、市、旗）"}, {"E3", "2014 年"},
        {"A5", "序号"}, {"B5", "重点环境管理危险化学品品名"}, {"F5", "转移总量（吨/年）"},
        {"A6", "01"}, {"B6", "苯"}, {"C6", "2"}, {"D6", "0"}, {"E6", "2"}, {"F6", "0.25"},
        {"A7", "02"}, {"B7", "甲醇"}, {"C7", "1.25"}, {"D7", "3"},
        {"A8", "合计"}, {"B8", "2种"}, {"C8", "3.25"}, {"D8", "3"}, {"E8", "2"}, {"F8", "0.25"}};
    // An absent cell compares as an empty string, and the failure message shows the key with what
    // was found.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QVERIFY2(s.text.value(it.key()) == it.value(),
                 qPrintable(it.key() + QStringLiteral(": ") + s.text.value(it.key())));
    // Rows and totals are text cells, numbers included; nothing below the total row.
    for (int row = 6; row <= 8; ++row)
        for (QChar col : QStringLiteral("ABCDEF"))
            QCOMPARE(s.type.value(col + QString::number(row)), QStringLiteral("s"));
    QVERIFY(!s.text.contains(QStringLiteral("A9")));

    // The chart beside the table: horizontal bars, one series per quantity.
    const QString chart = s.files.value(QStringLiteral("xl/charts/chart1.xml"));
    QVERIFY(chart.contains(QStringLiteral("<c:barDir val=\"bar\"/>")));
    QVERIFY(chart.contains(QStringLiteral("<c:grouping val=\"stacked\"/>")));
    // Four series, one for each quantity column from C to F.
    QCOMPARE(chart.count(QStringLiteral("<c:ser>")), 4);
    QVERIFY(chart.contains(QStringLiteral("图表数据")));
    QVERIFY(s.files.value(QStringLiteral("xl/drawings/drawing1.xml")).contains(QStringLiteral("chart")));
}

// "是" to the replace question swaps the new file in whole; "否", or leaving an
// open file alone, keeps the old one.
void TestSummaryFiles::exportQuestions()
{
    const TSummaryResult r = RunSummary(5, QStringLiteral("2014"), QStringLiteral("320000"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("表五.xlsx"));
    QStringList opened;
    // The export reaches path only when it proposes the table's full title plus .xlsx; any other
    // proposal gets an empty string back.
    SetSummaryFileChooser([path](QWidget *, const QString &proposed) {
        return proposed.endsWith(QStringLiteral("表五  各地区特征化学污染物释放与转移情况.xlsx")) ? path : QString();
    });
    // Records each file the export would open instead of opening it.
    SetSummaryFileOpener([&opened](const QString &file) { opened << file; });
    auto content = [path] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    // The first export writes to a path that does not exist yet, so no question is asked; "PK" is
    // how a zip archive starts.
    QVERIFY(ExportSummaryXlsx(r, nullptr));
    QVERIFY(m_messages->boxes.isEmpty());
    QCOMPARE(opened, QStringList{path});
    QVERIFY(content().startsWith("PK"));

    // Three known bytes, so any rewrite of the file shows in content().
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
    old.write("old");
    old.close();
    // Answering No to the replace question makes the export return false after asking once, with
    // the path in the question.
    m_messages->answers = {QMessageBox::No};
    QVERIFY(!ExportSummaryXlsx(r, nullptr));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("已存在文件（%1），是否覆盖？").arg(path)});
    QCOMPARE(content(), QByteArray("old"));

    // Open in an office program: asked until it is closed, or given up.
    const QString lock = dir.filePath(QStringLiteral(".~lock.表五.xlsx#"));
    QFile(lock).open(QIODevice::WriteOnly);
    m_messages->clear();
    // Cancel on the in-use question gives up; only that question appears, so the in-use check
    // comes before the replace question even though the file exists.
    m_messages->answers = {QMessageBox::Cancel};
    QVERIFY(!ExportSummaryXlsx(r, nullptr));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("目标文件使用中，请退出目标文件后点击确定继续！")});
    QCOMPARE(m_messages->boxes.first().caption, QStringLiteral("注意"));
    QCOMPARE(content(), QByteArray("old"));

    m_messages->clear();
    // Answers Ok to the in-use question after removing the lock, and Yes to any other box, which
    // here is the replace question.
    m_messages->respond = [&lock](const TShare::Box &box) {
        if (box.text.startsWith(QStringLiteral("目标文件使用中")))
            QFile::remove(lock); // the user closes the file, then answers OK
        return box.text.startsWith(QStringLiteral("目标文件使用中")) ? QMessageBox::Ok : QMessageBox::Yes;
    };
    opened.clear();
    QVERIFY(ExportSummaryXlsx(r, nullptr));
    // Two boxes: the in-use question, then the replace question.
    QCOMPARE(m_messages->boxes.size(), 2);
    QCOMPARE(opened, QStringList{path});
    QCOMPARE(readXlsx(path).text.value(QStringLiteral("B6")), QStringLiteral("二氧化硫"));
    // The lock is gone and no temporary file is left, only the new workbook.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void TestSummaryFiles::command()
{
    // Runs the program's summary command with SOLVANTER_HOME set to the test folder and the
    // display variables removed. Returns -1 when it takes longer than two minutes or does not exit
    // normally, otherwise its exit code; out and err are filled only when given.
    auto run = [this](const QStringList &args, QString *out = nullptr, QString *err = nullptr) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SOLVANTER_HOME"), folder().path());
        for (const char *var : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(var));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(SOLVANTER_EXE), QStringList{QStringLiteral("summary")} + args);
        if (!p.waitForFinished(120000))
            return -1;
        if (out)
            *out = QString::fromUtf8(p.readAllStandardOutput());
        if (err)
            *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    QString out, err;
    // Output is tab-separated, header first and a totals row last: column 3 is 0 + 3.25 + 0 =
    // 3.25, column 4 is 4 + 3 + 0 = 7, column 5 is 0 + 0.5 + 1.5 = 2, and "3个" counts the three
    // rows.
    QCOMPARE(run({"--table", "6", "--region", "320000", "--year", "2014"}, &out, &err), 0);
    QCOMPARE(out, QStringLiteral("序号\t企业名称\t生产总量（吨/年）\t使用总量（吨/年）\t释放总量（吨/年）\t转移总量（吨/年）\n"
                                 "01\t丙涂料\t0\t4\t0\t0\n"
                                 "02\t甲化工\t3.25\t3\t0.5\t0.25\n"
                                 "03\t乙制药\t0\t0\t1.5\t0\n"
                                 "合计\t3个\t3.25\t7\t2\t0.25\n"));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("seven.xlsx"));
    // Options are accepted in the --name=value form too; with --xlsx the command prints only the
    // written path.
    QCOMPARE(run({"--table=7", "--region=320200", "--year=2014", "--xlsx", file}, &out), 0);
    QCOMPARE(out, file + QLatin1Char('\n'));
    QCOMPARE(readXlsx(file).text.value(QStringLiteral("B6")), QStringLiteral("有机化学原料制造"));

    // Exit code 2 for table 8, a four-digit region and a missing region; exit code 1 for region
    // 990000, which the error output must name.
    QCOMPARE(run({"--table", "8", "--region", "320000", "--year", "2014"}), 2);
    QCOMPARE(run({"--table", "4", "--region", "3200", "--year", "2014"}), 2);
    QCOMPARE(run({"--table", "4", "--year", "2014"}), 2);
    QCOMPARE(run({"--table", "4", "--region", "990000", "--year", "2014"}, nullptr, &err), 1);
    QVERIFY(err.contains(QStringLiteral("990000")));
}

QTEST_MAIN(TestSummaryFiles)
#include "tst_summaryfiles.moc"
