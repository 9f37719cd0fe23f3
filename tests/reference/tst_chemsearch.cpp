// The chemical catalogue search over the shipped catalogue.
#include "ChemSearch.h"
#include "DataModule.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using namespace TestSupport;

class TestChemSearch : public DatabaseTest
{
    Q_OBJECT
public:
    // Span::WholeCase goes with setUpCase and tearDownCase: rows one test adds stay for the tests
    // after it until the case ends, which searchGivesTheStatementsRows relies on.
    TestChemSearch() : DatabaseTest(Span::WholeCase) {}

private:
    // Rows some tests add to the catalogue go before and after the case.
    void setUpCase() override;
    // Deleting the test rows once more after the case leaves the catalogue as shipped.
    void tearDownCase() override { setUpCase(); }

private slots:
    void words_data();
    void words();
    void casLike_data();
    void casLike();
    void listBoxesAreCoupled();
    void categoryClause();
    void casSearchPutsTheExactRowFirst();
    void digitsAloneSearchTheCasColumn();
    void nameSearchColoursExactMatches();
    void twoWordsAreMatchedAgainstNames();
    void categoryRestrictsTheSearch();
    void quotesAreMatchedAsTyped();
    void emptyOrBlankKeyDoesNothing();
    void choosingAndLeaving();
    void detailsWindow();
    void databaseErrorIsShown();
    void searchGivesTheStatementsRows_data();
    void searchGivesTheStatementsRows();
    void changedCatalogueIsSearched();
};

// These helpers find widgets by object name; info() uses the label without checking that it was
// found.
static QTableWidget *grid(Tsel_hxwz_Form &d) { return d.findChild<QTableWidget *>(QStringLiteral("tsGrid")); }
static QCheckBox *box(Tsel_hxwz_Form &d, const char *name) { return d.findChild<QCheckBox *>(QLatin1String(name)); }
static QString info(Tsel_hxwz_Form &d) { return d.findChild<QLabel *>(QStringLiteral("queryinfoLab"))->text(); }

// Types the key and clicks the search button, as a user would.
static void search(Tsel_hxwz_Form &d, const QString &key)
{
    d.findChild<QLineEdit *>(QStringLiteral("Ed_key"))->setText(key);
    d.findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->click();
}

// Texts of one grid column, top to bottom; every row must have an item in that column.
static QStringList cells(Tsel_hxwz_Form &d, int column)
{
    QStringList out;
    for (int r = 0; r < grid(d)->rowCount(); ++r)
        out << grid(d)->item(r, column)->text();
    return out;
}

// Exact matches are recognised only by this background colour on the name column.
static bool coloured(Tsel_hxwz_Form &d, int row)
{
    return grid(d)->item(row, 1)->background().color() == QColor(181, 217, 238);
}

void TestChemSearch::setUpCase()
{
    // Every row the tests insert has a cas starting with "TEST-", so this one statement removes
    // them all.
    DMOD->Exec(QStringLiteral("delete from d_xhwz where cas like 'TEST-%'"));
}

void TestChemSearch::words_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("words");
    // Blanks and tabs split words, and runs of them give no empty words.
    QTest::newRow("runs of blanks") << QStringLiteral("  硫酸 \t  7664-93-9  ") << QStringList{"硫酸", "7664-93-9"};
    QTest::newRow("quoted part") << QStringLiteral("\"sulfuric acid\" 硫酸") << QStringList{"sulfuric acid", "硫酸"};
    // Inside quotes a doubled quote stands for one quote character.
    QTest::newRow("doubled quote") << QStringLiteral("\"a\"\"b\"") << QStringList{"a\"b"};
    QTest::newRow("single quote is a character") << QStringLiteral("O'Brien") << QStringList{"O'Brien"};
    // A key of blanks only gives no words.
    QTest::newRow("blanks only") << QStringLiteral("   ") << QStringList{};
}

void TestChemSearch::words()
{
    QFETCH(QString, key);
    QFETCH(QStringList, words);
    QCOMPARE(Tsel_hxwz_Form::SplitWords(key), words);
}

void TestChemSearch::casLike_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("casLike");
    // Only ASCII digits with hyphens count: digits alone do, full-width digits and a formula do
    // not.
    QTest::newRow("CAS") << QStringLiteral("7664-93-9") << true;
    QTest::newRow("digits") << QStringLiteral("50") << true;
    QTest::newRow("name") << QStringLiteral("硫酸") << false;
    QTest::newRow("formula") << QStringLiteral("H2SO4") << false;
    QTest::newRow("full-width digits") << QStringLiteral("５０") << false;
}

void TestChemSearch::casLike()
{
    QFETCH(QString, word);
    QFETCH(bool, casLike);
    QCOMPARE(Tsel_hxwz_Form::IsCasLike(word), casLike);
}

void TestChemSearch::listBoxesAreCoupled()
{
    Tsel_hxwz_Form d;
    box(d, "ck_all")->setChecked(true);
    for (const char *n : {"ck_1", "ck_2", "ck_3", "ck_4", "ck_5", "ck_6", "ck_7"})
        QVERIFY(box(d, n)->isChecked());
    // Clearing one list while "全部" is ticked clears all eight.
    box(d, "ck_3")->setChecked(false);
    for (const char *n : {"ck_all", "ck_1", "ck_2", "ck_3", "ck_4", "ck_5", "ck_6", "ck_7"})
        QVERIFY(!box(d, n)->isChecked());
    // Ticking the seven one by one ticks "全部".
    for (const char *n : {"ck_1", "ck_2", "ck_3", "ck_4", "ck_5", "ck_6"})
        box(d, n)->setChecked(true);
    QVERIFY(!box(d, "ck_all")->isChecked());
    box(d, "ck_7")->setChecked(true);
    QVERIFY(box(d, "ck_all")->isChecked());
}

void TestChemSearch::categoryClause()
{
    Tsel_hxwz_Form d;
    // No box ticked gives an empty clause.
    QVERIFY(d.BuildCategoryClause().isEmpty());
    box(d, "ck_3")->setChecked(true);
    box(d, "ck_1")->setChecked(true);
    // Each ticked list adds one SUBSTR test on fenlei, joined with "or"; the text is compared
    // whole, so order and spacing matter.
    QCOMPARE(d.BuildCategoryClause(),
             QStringLiteral("SUBSTR(fenlei FROM 5 FOR 1) = 1 or SUBSTR(fenlei FROM 4 FOR 1) = 1"));
    box(d, "ck_all")->setChecked(true);
    // With every list ticked the clause is empty again, the same as no restriction.
    QVERIFY(d.BuildCategoryClause().isEmpty());
}

void TestChemSearch::casSearchPutsTheExactRowFirst()
{
    // A row whose cas only contains the searched number, to show where partial matches go.
    QVERIFY(DMOD->Exec(QStringLiteral("insert into d_xhwz (cas, cname, fenlei) values "
                                      "('TEST-7664-93-9-X', '测试含硫酸号', '0000000')")));
    Tsel_hxwz_Form d;
    search(d, QStringLiteral("7664-93-9"));
    QVERIFY(d.InResultLayout());
    // The exact row comes first and is the only coloured one; info counts 2 rows in all and 1
    // exact.
    QCOMPARE(cells(d, 0), (QStringList{QStringLiteral("7664-93-9"), QStringLiteral("TEST-7664-93-9-X")}));
    QVERIFY(coloured(d, 0));
    QVERIFY(!coloured(d, 1));
    QCOMPARE(info(d), QStringLiteral("共检索到2条记录，其中精确匹配 1条"));
    // The chosen CAS defaults to the first row.
    QCOMPARE(d.SelectedCas(), QStringLiteral("7664-93-9"));
}

void TestChemSearch::digitsAloneSearchTheCasColumn()
{
    Tsel_hxwz_Form d;
    // A key of digits is a CAS-like word, so it is matched inside the cas column.
    search(d, QStringLiteral("50"));
    const QStringList cas = cells(d, 0);
    QVERIFY(!cas.isEmpty());
    for (const QString &c : cas)
        QVERIFY2(c.contains(QLatin1String("50")), qPrintable(c));
}

void TestChemSearch::nameSearchColoursExactMatches()
{
    Tsel_hxwz_Form d;
    search(d, QStringLiteral("硫酸"));
    const QStringList names = cells(d, 1);
    // The exact name comes first and is the only coloured row; "发烟硫酸" only contains the key and
    // stays uncoloured.
    QCOMPARE(names.first(), QStringLiteral("硫酸"));
    QVERIFY(coloured(d, 0));
    QVERIFY(names.size() > 5);
    for (int r = 1; r < names.size(); ++r) {
        QVERIFY(!coloured(d, r));
        QVERIFY(names.at(r) != QLatin1String("硫酸"));
    }
    QVERIFY(names.contains(QStringLiteral("发烟硫酸")));
    QCOMPARE(info(d), QStringLiteral("共检索到%1条记录，其中精确匹配 1条").arg(names.size()));
    // Other names count as names: "苛性钾" is the other name of potassium hydroxide.
    search(d, QStringLiteral("苛性钾"));
    QCOMPARE(cells(d, 0), QStringList{QStringLiteral("1310-58-3")});
    QVERIFY(coloured(d, 0));
}

void TestChemSearch::twoWordsAreMatchedAgainstNames()
{
    Tsel_hxwz_Form d;
    // With two words both are matched against the names, the CAS-like one included.
    search(d, QStringLiteral("硫酸 7664-93-9"));
    QCOMPARE(grid(d)->rowCount(), 0); // a CAS number is no part of a name
    QCOMPARE(info(d), QStringLiteral("共检索到0条记录，其中精确匹配 0条"));
    // Each word must be in the Chinese or the other name.
    search(d, QStringLiteral("硫酸 二"));
    const QStringList names = cells(d, 1), others = cells(d, 2);
    QVERIFY(names.contains(QStringLiteral("硫酸二甲酯")) && names.contains(QStringLiteral("连二亚硫酸钠")));
    QVERIFY(names.contains(QStringLiteral("过硫酸铵"))); // its other name is 过二硫酸铵
    // Every row found holds each word in at least one of its two names.
    for (int r = 0; r < names.size(); ++r)
        for (const QString &w : {QStringLiteral("硫酸"), QStringLiteral("二")})
            QVERIFY(names.at(r).contains(w) || others.at(r).contains(w));
}

void TestChemSearch::categoryRestrictsTheSearch()
{
    Tsel_hxwz_Form d;
    search(d, QStringLiteral("磷"));
    const int all = grid(d)->rowCount();
    // The ticked box stays ticked for the next search, which is then limited to that list.
    box(d, "ck_2")->setChecked(true); // pesticides
    search(d, QStringLiteral("磷"));
    const int pesticides = grid(d)->rowCount();
    QVERIFY(pesticides > 0 && pesticides < all);
    QVERIFY(cells(d, 1).contains(QStringLiteral("磷化铝")));
    QVERIFY(!cells(d, 1).contains(QStringLiteral("红磷")));
}

void TestChemSearch::quotesAreMatchedAsTyped()
{
    // The name is bound as a value, so its quote reaches the table unchanged.
    QVERIFY(DMOD->Exec(QStringLiteral("insert into d_xhwz (cas, cname, oname, fenlei) values "
                                      "('TEST-Q1', ?, '', '0000000')"),
                       {QStringLiteral("4,4'-测试引号物")}));
    Tsel_hxwz_Form d;
    // A quote in the key is matched as a character, with no error box.
    search(d, QStringLiteral("4'-测试"));
    QCOMPARE(cells(d, 0), QStringList{QStringLiteral("TEST-Q1")});
    // A quoted key equal to the whole name is an exact match.
    search(d, QStringLiteral("\"4,4'-测试引号物\""));
    QCOMPARE(cells(d, 0), QStringList{QStringLiteral("TEST-Q1")});
    QVERIFY(coloured(d, 0));
    QVERIFY(m_messages->boxes.isEmpty());
}

void TestChemSearch::emptyOrBlankKeyDoesNothing()
{
    Tsel_hxwz_Form d;
    // Neither an empty key nor blanks change the layout, fill the grid or show a message.
    for (const QString &key : {QString(), QStringLiteral("   ")}) {
        search(d, key);
        QVERIFY(!d.InResultLayout());
        QCOMPARE(grid(d)->rowCount(), 0);
    }
    QVERIFY(m_messages->boxes.isEmpty());
}

void TestChemSearch::choosingAndLeaving()
{
    Tsel_hxwz_Form d;
    d.show();
    search(d, QStringLiteral("没有这种化学品"));
    d.findChild<QPushButton *>(QStringLiteral("RzBitBtn3"))->click();
    // With no rows the choose button leaves the dialog open and nothing chosen.
    QVERIFY(d.isVisible()); // an empty list chooses nothing
    QVERIFY(d.SelectedCas().isEmpty());

    search(d, QStringLiteral("甲苯"));
    grid(d)->setCurrentCell(1, 2);
    const QString second = grid(d)->item(1, 0)->text();
    // A double-click on any cell of a row closes the dialog with 100 and chooses that row's CAS.
    emit grid(d)->cellDoubleClicked(1, 2);
    QCOMPARE(d.result(), 100);
    QCOMPARE(d.SelectedCas(), second);

    // "重新检索" keeps key, boxes and list.
    d.show();
    search(d, QStringLiteral("甲苯"));
    box(d, "ck_1")->setChecked(true);
    // RzBitBtn5 returns to the query layout but keeps the key, the ticked boxes and the rows.
    d.findChild<QPushButton *>(QStringLiteral("RzBitBtn5"))->click();
    QVERIFY(!d.InResultLayout());
    QCOMPARE(d.findChild<QLineEdit *>(QStringLiteral("Ed_key"))->text(), QStringLiteral("甲苯"));
    QVERIFY(grid(d)->rowCount() > 0);
    QVERIFY(box(d, "ck_1")->isChecked());
    // RzBitBtn2, and later RzBitBtn4, close the dialog with 300.
    d.findChild<QPushButton *>(QStringLiteral("RzBitBtn2"))->click();
    QCOMPARE(d.result(), 300);

    // Reopening: empty key, no box ticked, query layout.
    d.show();
    // show() after closing resets the key, the boxes and the layout.
    QVERIFY(d.findChild<QLineEdit *>(QStringLiteral("Ed_key"))->text().isEmpty());
    QVERIFY(!box(d, "ck_1")->isChecked());
    QVERIFY(!d.InResultLayout());
    search(d, QStringLiteral("甲苯"));
    d.findChild<QPushButton *>(QStringLiteral("RzBitBtn4"))->click();
    QCOMPARE(d.result(), 300);
}

void TestChemSearch::detailsWindow()
{
    Tsel_hxwz_Form d;
    d.show();
    search(d, QStringLiteral("7722-84-1"));
    QStringList seen;
    auto readAndClose = [&] {
        auto *w = d.findChild<QDialog *>(QStringLiteral("hxwz_Info_Form"));
        QVERIFY(w);
        for (const char *m : {"mem_cas", "mem_cname", "mem_oname", "mem_Ename", "mem_fenzi"})
            seen << w->findChild<QPlainTextEdit *>(QLatin1String(m))->toPlainText();
        w->findChild<QPushButton *>(QStringLiteral("RzBitBtn2"))->click();
    };
    // The timer is queued before ShowDetails, so the test relies on it firing inside the loop
    // ShowDetails keeps while its window is open; that is where the fields are read and the window
    // is closed.
    QTimer::singleShot(0, this, readAndClose);
    d.ShowDetails();
    QCOMPARE(seen, (QStringList{"7722-84-1", "过氧化氢", "双氧水", "Hydrogen peroxide", "H2O2"}));
    // Closing frees the window; the next "查看详情" makes a new one.
    QTRY_VERIFY(!d.findChild<QDialog *>(QStringLiteral("hxwz_Info_Form")));
    seen.clear();
    QTimer::singleShot(0, this, readAndClose);
    d.ShowDetails();
    QCOMPARE(seen.first(), QStringLiteral("7722-84-1"));
}

void TestChemSearch::databaseErrorIsShown()
{
    Tsel_hxwz_Form d;
    search(d, QStringLiteral("硫酸"));
    // Renaming the table away makes the next search fail; it is renamed back before the checks so
    // that later tests find it even when a check fails.
    QVERIFY(DMOD->Exec(QStringLiteral("alter table d_xhwz rename to d_xhwz_away")));
    search(d, QStringLiteral("硫酸"));
    QVERIFY(DMOD->Exec(QStringLiteral("alter table d_xhwz_away rename to d_xhwz")));
    // One error box, and the rows of the earlier search are cleared.
    QCOMPARE(m_messages->boxes.size(), 1);
    QCOMPARE(m_messages->boxes.first().caption, QStringLiteral("错误"));
    QCOMPARE(grid(d)->rowCount(), 0);
}

void TestChemSearch::searchGivesTheStatementsRows_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("list"); // a source list ticked alone, or none
    // Keys for case, full-width letters, trailing blanks inside quotes, the LIKE wildcards % and
    // _, a backslash and a quote.
    for (const char *key : {"硫酸", "硫酸 二", "酸", "abc", "ABC", "aBc-OL", "b-o", "testname", "\"testname \"",
                            "\"testname  \"", "乙酸 丁酯", "7664", "7664-93-9", "50", "-", "ＡＢＣ", "α", "a_c",
                            "%", "5%", "\\", "4'"})
        QTest::newRow(key) << QString::fromUtf8(key) << QString();
    QTest::newRow("磷, pesticides") << QStringLiteral("磷") << QStringLiteral("ck_2");
    // The list ck_7 ticked alone.
    QTest::newRow("abc, other lists") << QStringLiteral("abc") << QStringLiteral("ck_7");
    // Every printable ASCII character as a word of its own, for the case rules.
    for (char c = '!'; c <= '~'; ++c)
        if (c != '"')
            QTest::newRow(qPrintable(QStringLiteral("char %1").arg(QLatin1Char(c)))) << QString(QLatin1Char(c))
                                                                                   << QString();
}

// The search shows the rows of its two statements as the server gives them, in
// their order, also for case, trailing blanks, null names and the source lists.
void TestChemSearch::searchGivesTheStatementsRows()
{
    QFETCH(QString, key);
    QFETCH(QString, list);
    // The rows are added on the first data row only; as the case is set up once, they stay for the
    // rest.
    static bool added = false;
    if (!added) {
        added = true;
        const QVariant null;
        // Four values per row: cas, cname, oname, fenlei. The rows hold nulls, trailing blanks,
        // mixed case, full-width letters, wildcard characters, a null fenlei and a two-character
        // fenlei.
        const QVariantList rows{
            "TEST-R1", "Abc-ol 硫酸", "abc-OL", "0000001", "TEST-R2", "abc-ol", null, "0000001",
            "TEST-R3", null, "ABC 二", "1000000", "TEST-R4", "testname ", "testname", "0000000",
            "TEST-R5", "TESTNAME", "x", "0000010", "TEST-R6", "ＡＢＣ硫酸", "α-酸", "0000001",
            "TEST-R7", "a_c%5\\", "[a]`~", null, "TEST-7664-93-9", "  ", "", "0000011",
            "TEST-R8", "磷test", "testname  ", "01"};
        // 36 values give nine rows, each bound to the four placeholders.
        for (int i = 0; i < rows.size(); i += 4)
            QVERIFY(DMOD->Exec(QStringLiteral("insert into d_xhwz (cas, cname, oname, fenlei) values (?,?,?,?)"),
                               rows.mid(i, 4)));
    }
    Tsel_hxwz_Form d;
    if (!list.isEmpty())
        box(d, qPrintable(list))->setChecked(true);
    search(d, key);

    // The expected rows come from running the same two statements the form builds, exact ones
    // first, so the test checks that the grid shows the server's rows in order, not which rows
    // ought to match.
    Tsel_hxwz_Form::Condition exact, partial;
    Tsel_hxwz_Form::SearchStatements(Tsel_hxwz_Form::SplitWords(key), d.BuildCategoryClause(), exact, partial);
    QStringList expected;
    for (const auto &c : {exact, partial}) {
        QSqlQuery q = DMOD->Select(c.sql, c.values);
        QVERIFY(q.isActive());
        while (q.next())
            expected << q.value(QStringLiteral("cas")).toString() + QLatin1Char('|')
                    + q.value(QStringLiteral("cname")).toString() + QLatin1Char('|')
                    + q.value(QStringLiteral("oname")).toString();
    }
    QStringList shown;
    for (int r = 0; r < grid(d)->rowCount(); ++r)
        shown << grid(d)->item(r, 0)->text() + QLatin1Char('|') + grid(d)->item(r, 1)->text() + QLatin1Char('|')
                + grid(d)->item(r, 2)->text();
    QCOMPARE(shown, expected);
    // No key, not even % or a backslash, may make a statement fail.
    QVERIFY(m_messages->boxes.isEmpty());
}

// Rows added to or taken from the catalogue after a search are found, or no
// longer found, by the next one.
void TestChemSearch::changedCatalogueIsSearched()
{
    Tsel_hxwz_Form d;
    search(d, QStringLiteral("测试新增物"));
    QCOMPARE(grid(d)->rowCount(), 0);
    // The insert gives no fenlei.
    QVERIFY(DMOD->Exec(QStringLiteral("insert into d_xhwz (cas, cname, oname) values ('TEST-N1', '甲测试新增物', '')")));
    search(d, QStringLiteral("测试新增物"));
    QCOMPARE(cells(d, 0), QStringList{QStringLiteral("TEST-N1")});
    QVERIFY(DMOD->Exec(QStringLiteral("update d_xhwz set cname = '乙测试新增物' where cas = 'TEST-N1'")));
    search(d, QStringLiteral("测试新增物"));
    // The renamed row is found by the next search, so results are read afresh each time.
    QCOMPARE(cells(d, 1), QStringList{QStringLiteral("乙测试新增物")});
    QVERIFY(DMOD->Exec(QStringLiteral("delete from d_xhwz where cas = 'TEST-N1'")));
    search(d, QStringLiteral("测试新增物"));
    // The deleted row is no longer found.
    QCOMPARE(grid(d)->rowCount(), 0);
}

QTEST_MAIN(TestChemSearch)
#include "tst_chemsearch.moc"
