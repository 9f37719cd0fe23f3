// The grid pickers: lists read from the database and the three fixed lists.
#include "DataModule.h"
#include "Pickers.h"
#include "TestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace TestSupport;

// Each slot builds its own picker on the stack, so no grid contents or selection carry over from
// one slot to the next.
class TestListPickers : public DatabaseTest
{
    Q_OBJECT
public:
    TestListPickers() : DatabaseTest(Span::WholeCase) {}

private slots:
    void parksOfOneProvince();
    void protectionTargetsOfEachList();
    void hazardClassesByKind();
    void productionLinesOfARegistration();
    void fixedLists_data();
    void fixedLists();
};

// Expects the dialog to own a QLabel named title_Lab, because the pointer from findChild is used
// without a check.
static QString title(QDialog &d)
{
    return d.findChild<QLabel *>(QStringLiteral("title_Lab"))->text();
}

// Collects the text of column c for every row, top to bottom, so a comparison against the result
// also checks the order. Every cell of that column must hold an item, because item() is used
// without a check.
static QStringList column(QTableWidget *grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->item(r, c)->text();
    return out;
}

// Loads the parks for the stored park "320003" and the region "320100" with the national flag
// (false). Every listed code must share the region's first two digits "32", and the codes must
// come back sorted.
void TestListPickers::parksOfOneProvince()
{
    Tsel_gyqu_Form p;
    p.LoadList(QStringLiteral("320003"), QStringLiteral("320100"), false);
    QCOMPARE(title(p), QStringLiteral("选择国家工业园区"));
    const QStringList codes = column(p.grid(), 0);
    QVERIFY(codes.size() > 5);
    for (const QString &c : codes)
        QVERIFY(c.startsWith(QLatin1String("32")));
    QVERIFY(std::is_sorted(codes.begin(), codes.end()));
    // The stored park is marked; the current row stays on the first row.
    const int marked = codes.indexOf(QStringLiteral("320003"));
    // The row holding the stored code gets a light green background (0xBF, 0xFF, 0xBF) in column
    // 3, while an unmarked row keeps no brush at all.
    QCOMPARE(p.grid()->item(marked, 3)->background().color(), QColor(0xBF, 0xFF, 0xBF));
    QCOMPARE(p.grid()->item(0, 3)->background().style(), Qt::NoBrush);
    QCOMPARE(p.grid()->currentRow(), 0);
    // The getters follow the current row, which stays on row 0, not the marked row, so they return
    // the first park's code and its column 3 name.
    QCOMPARE(p.GetSelCode(), codes.first());
    QCOMPARE(p.GetSelName(), p.grid()->item(0, 3)->text());

    // With only one region character, "3" gives no province prefix, so the grid holds every park.
    // The true flag switches the title to provincial parks.
    p.LoadList(QString(), QStringLiteral("3"), true); // too short: every park
    QCOMPARE(title(p), QStringLiteral("选择省级工业园区"));
    QVERIFY(p.grid()->rowCount() > codes.size());
    // Double-clicking accepts the row that is current, closing the dialog with result 100 and
    // returning the code from that row's column 0.
    p.grid()->setCurrentCell(2, 1);
    p.show();
    emit p.grid()->cellDoubleClicked(2, 1);
    QCOMPARE(p.result(), 100);
    QCOMPARE(p.GetSelCode(), p.grid()->item(2, 0)->text());
}

// In this picker the code sits in column 1, not column 0. The true list starts at "S01", which is
// preselected along with its name.
void TestListPickers::protectionTargetsOfEachList()
{
    Tsel_bhmb_Form p;
    p.LoadList(true);
    QCOMPARE(column(p.grid(), 1).first(), QStringLiteral("S01"));
    QCOMPARE(p.GetSelCode(), QStringLiteral("S01"));
    QCOMPARE(p.GetSelName(), QStringLiteral("饮用水水源保护区"));
    // Reloading the same picker with false must replace every row: each code then starts with 'Q',
    // and the column 0 heading changes to the water environment heading.
    p.LoadList(false);
    for (const QString &c : column(p.grid(), 1))
        QVERIFY(c.startsWith(QLatin1Char('Q')));
    QCOMPARE(p.grid()->horizontalHeaderItem(0)->text(), QStringLiteral("水环境保护目标类型"));
}

// One picker is reused for kinds 1 to 3. Each LoadList call must reset the title, the column 0
// heading and the first row, and must keep column 1 hidden.
void TestListPickers::hazardClassesByKind()
{
    Tsel_wxfl_Form p;
    const struct {
        int kind;
        const char *title;
        const char *heading;
        const char *first;
    } kinds[] = {{1, "物理危险", "物理危险分类说明", "爆炸物"},
                 {2, "健康危害", "健康危害分类说明", "急性毒性"},
                 {3, "环境危害", "环境危害分类说明", "对水生环境的危害"}};
    for (const auto &k : kinds) {
        p.LoadList(k.kind);
        QCOMPARE(title(p), QString::fromUtf8(k.title));
        QCOMPARE(p.grid()->horizontalHeaderItem(0)->text(), QString::fromUtf8(k.heading));
        QCOMPARE(p.GetSelName(), QString::fromUtf8(k.first));
        QVERIFY(p.grid()->isColumnHidden(1));
    }
    // After the loop the grid still holds kind 3 with its first row current, so OK accepts it with
    // result 200.
    p.show();
    p.findChild<QPushButton *>(QStringLiteral("btn_ok"))->click();
    QCOMPARE(p.result(), 200);
}

// An unknown registration id yields an empty grid with no code. Pressing OK then leaves the dialog
// open, because nothing can be accepted.
void TestListPickers::productionLinesOfARegistration()
{
    Tsel_SCX_Form p;
    p.LoadList(QStringLiteral("no-such-registration"));
    QCOMPARE(p.grid()->rowCount(), 0);
    QVERIFY(p.GetSelCode().isEmpty());
    p.show();
    p.findChild<QPushButton *>(QStringLiteral("btn_ok"))->click();
    QVERIFY(p.isVisible()); // an empty grid accepts nothing

    // The rows are inserted for registration "L1" in reverse code order, "002" before "001". The
    // grid must list them as "001", "002", so LoadList sorts by scxhx instead of keeping the
    // insertion order.
    for (const auto &line : {std::pair{"002", "合成车间"}, std::pair{"001", "精馏车间"}})
        QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_05 (iid, scxhx, scxmc) values ('L1', ?, ?)"),
                           {QString::fromUtf8(line.first), QString::fromUtf8(line.second)}));
    p.LoadList(QStringLiteral("L1"));
    QCOMPARE(column(p.grid(), 0), (QStringList{QStringLiteral("001"), QStringLiteral("002")}));
    // Moving to row 1 before OK makes the accepted code "002".
    p.grid()->setCurrentCell(1, 0);
    p.findChild<QPushButton *>(QStringLiteral("btn_ok"))->click();
    QCOMPARE(p.result(), 200);
    QCOMPARE(p.GetSelCode(), QStringLiteral("002"));
}

// Each row names a picker by a short key, gives its full code column in display order and gives
// the name shown on its last row.
void TestListPickers::fixedLists_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("lastName");
    QTest::newRow("discharge") << QStringLiteral("pfqx")
                               << QStringList{"A", "B", "C", "D", "E", "F", "G", "H", "L", "K"}
                               << QStringLiteral("其他");
    QTest::newRow("utilisation") << QStringLiteral("ll")
                                 << QStringList{"R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9", "R15"}
                                 << QStringLiteral("其他");
    QTest::newRow("disposal") << QStringLiteral("cz") << QStringList{"D1", "D9", "D10", "D16", "C1", "C2", "C3"}
                              << QStringLiteral("清洗（包装容器）");
}

// Any key other than "pfqx" or "ll" builds the disposal picker. These pickers are read right after
// construction with no LoadList call, so their rows must be filled in the constructor.
void TestListPickers::fixedLists()
{
    QFETCH(QString, which);
    QFETCH(QStringList, codes);
    QFETCH(QString, lastName);
    std::unique_ptr<TListPicker> p;
    if (which == QLatin1String("pfqx"))
        p = std::make_unique<Tsel_fs_pfqx_Form>();
    else if (which == QLatin1String("ll"))
        p = std::make_unique<Tsel_GF_ll_Form>();
    else
        p = std::make_unique<Tsel_GF_CZ_Form>();
    QCOMPARE(column(p->grid(), 0), codes);
    // Selects the last row, so the getters must return the last code and lastName. Cancel then
    // closes the dialog with -100.
    p->grid()->setCurrentCell(codes.size() - 1, 0);
    QCOMPARE(p->GetSelCode(), codes.last());
    QCOMPARE(p->GetSelName(), lastName);
    p->show();
    p->findChild<QPushButton *>(QStringLiteral("btn_cancel"))->click();
    QCOMPARE(p->result(), -100);
}

QTEST_MAIN(TestListPickers)
#include "tst_listpickers.moc"
