// Table two: the list of a registration's production lines, read only and printable.
#include "RegTestSupport.h"
#include "table_6_Frm.h"

#include <QPushButton>
#include <QTableWidget>

using namespace TestSupport;
using namespace RegTest;

// Tests of Ttable_6_Form against rows inserted straight into the database under m_iid. Each slot
// stores its own lines, then builds a form and reads its grid.
class TestTable6 : public RegistrationFormTest
{
    Q_OBJECT
private slots:
    void listJoinsTheNamesOfEachLine();
    void paperRows_data();
    void paperRows();
    void printsTheGridAsShown();

private:
    void addLine(const QString &number, const QString &name);
    void addRow(const char *table, const char *column, const QString &number, int xh, const QString &value);
};

// The process column gyff gets the name plus "工艺", so the grid's process column can be told apart
// from the name column in the checks. A failed insert returns from this helper only; the calling
// test goes on but is already marked failed.
void TestTable6::addLine(const QString &number, const QString &name)
{
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_05(iid, scxhx, scxmc, gyff) values (?, ?, ?, ?)"),
                       {m_iid, number, name, name + QStringLiteral("工艺")}));
}

// Table and column are spliced into the SQL text with arg, while the values are bound. Callers
// must therefore pass literal table and column names.
void TestTable6::addRow(const char *table, const char *column, const QString &number, int xh, const QString &value)
{
    QVERIFY(DMOD->Exec(QStringLiteral("insert into %1(iid, scxhx, xh, %2) values (?, ?, ?, ?)")
                           .arg(QLatin1String(table), QLatin1String(column)),
                       {m_iid, number, xh, value}));
}

void TestTable6::listJoinsTheNamesOfEachLine()
{
    addLine(QStringLiteral("002"), QStringLiteral("乙线"));
    addLine(QStringLiteral("001"), QStringLiteral("甲线"));
    // Rows stored out of order come out in row order; raw materials before auxiliary ones.
    addRow("tb_dj_05_cp", "cp_name", QStringLiteral("001"), 2, QStringLiteral("氯气"));
    addRow("tb_dj_05_cp", "cp_name", QStringLiteral("001"), 1, QStringLiteral("烧碱"));
    addRow("tb_dj_05_fl", "fl_name", QStringLiteral("001"), 1, QStringLiteral("盐酸"));
    addRow("tb_dj_05_yl", "yl_name", QStringLiteral("001"), 1, QStringLiteral("原盐"));
    addRow("tb_dj_05_tz", "tzmc", QStringLiteral("002"), 1, QStringLiteral("汞"));
    // Quotes and another registration's rows change nothing.
    addRow("tb_dj_05_tz", "tzmc", QStringLiteral("002"), 2, QStringLiteral("它's"));
    // This row uses iid 'other' with the same line number 001. Row 0 listing only 烧碱;氯气 shows the
    // list reads one registration only.
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_05_cp(iid, scxhx, xh, cp_name) values ('other', '001', 1, '别家')")));

    Ttable_6_Form form;
    form.LoadRecord(m_iid);
    // Columns traced from the rows: SCX- plus the number, name, products, raw then auxiliary
    // materials, process method, pollutants. A line without rows in a list gets an empty cell.
    const QList<QStringList> rows = form.gridRows();
    QCOMPARE(rows.size(), Ttable_6_Form::PaperRows);
    QCOMPARE(rows.at(0), QStringList({QStringLiteral("SCX-001"), QStringLiteral("甲线"), QStringLiteral("烧碱;氯气"),
                                      QStringLiteral("原盐;盐酸"), QStringLiteral("甲线工艺"), QString()}));
    QCOMPARE(rows.at(1), QStringList({QStringLiteral("SCX-002"), QStringLiteral("乙线"), QString(), QString(),
                                      QStringLiteral("乙线工艺"), QStringLiteral("汞;它's")}));
    QCOMPARE(rows.at(2), QStringList(6, QString()));
    QCOMPARE(form.grid()->horizontalHeaderItem(5)->text(), QStringLiteral("特征化学污染物名称"));
    QCOMPARE(form.grid()->selectionBehavior(), QAbstractItemView::SelectRows);

    // The list shows what was stored when it was read; "刷新" reads again.
    addLine(QStringLiteral("003"), QStringLiteral("丙线"));
    QCOMPARE(form.gridRows().at(2).at(1), QString());
    form.btn_refresh->click();
    QCOMPARE(form.gridRows().at(2).at(1), QStringLiteral("丙线"));
}

void TestTable6::paperRows_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("rows");
    // Expected rowCount per line count: 0, 3 and 6 lines give 11 rows; 7 lines give 7 rows and 12
    // lines give 12 rows.
    QTest::newRow("none") << 0 << 11;
    QTest::newRow("three") << 3 << 11;
    QTest::newRow("six") << 6 << 11;
    QTest::newRow("seven") << 7 << 7;
    QTest::newRow("twelve") << 12 << 12;
}

void TestTable6::paperRows()
{
    QFETCH(int, lines);
    QFETCH(int, rows);
    // Numbers are padded to three digits: 1 gives "001", 12 gives "012".
    for (int n = 1; n <= lines; ++n)
        addLine(QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')), QStringLiteral("线%1").arg(n));
    Ttable_6_Form form;
    form.RefreshList(m_iid);
    QCOMPARE(form.grid()->rowCount(), rows);
    int filled = 0;
    // A row counts as filled when its first cell, the SCX- number, is set; padding rows leave it
    // empty.
    for (const QStringList &r : form.gridRows())
        filled += r.first().isEmpty() ? 0 : 1;
    QCOMPARE(filled, lines);
}

void TestTable6::printsTheGridAsShown()
{
    Ttable_6_Form form;
    // Nothing is printed before a list was read.
    form.PrintRecord();
    // No message box is shown when PrintRecord runs before any list was read.
    QVERIFY(m_messages->boxes.isEmpty());
    addLine(QStringLiteral("001"), QStringLiteral("甲线"));
    addRow("tb_dj_05_cp", "cp_name", QStringLiteral("001"), 1, QStringLiteral("烧碱"));
    form.RefreshList(m_iid);
    // What the grid shows is printed, even after the database changed.
    QVERIFY(DMOD->Exec(QStringLiteral("update tb_dj_05 set scxmc = '改了' where iid = ?"), {m_iid}));
    const QString html = Rendered(form, QStringLiteral("dj20"));
    QVERIFY(html.contains(QStringLiteral("SCX-001")));
    QVERIFY(html.contains(QStringLiteral("甲线")));
    QVERIFY(html.contains(QStringLiteral("烧碱")));
    QVERIFY(!html.contains(QStringLiteral("改了")));
    // The html holds exactly PaperRows "<tr>" tags, so with one stored line the empty padding rows
    // are printed too.
    QCOMPARE(html.count(QStringLiteral("<tr>")), Ttable_6_Form::PaperRows);

    const QString pdf = QDir(folder().path()).filePath(QStringLiteral("dj20.pdf"));
    QVERIFY(TReportPrinter::SavePdf(TReportPrinter::TemplatePath(QStringLiteral("dj20")), form.printData(), pdf));
    // A size over 1000 bytes only shows that a real PDF was written from template dj20 and
    // printData.
    QVERIFY(QFileInfo(pdf).size() > 1000);
}

QTEST_MAIN(TestTable6)
#include "tst_table_6.moc"
