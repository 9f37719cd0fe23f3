// The tree pickers against the shipped reference data: locating stored codes,
// the search by code and by name, the accept rules and database failures.
#include "DataModule.h"
#include "Pickers.h"
#include "TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QtTest>

using namespace TestSupport;

// Tests each tree picker against the shipped reference tables: whether LocateCode can find a
// stored code, the searches by code and by name, which nodes OK or a double-click accept, and how
// a closed database is reported. Every test builds a fresh picker, drives it through its tree,
// buttons and edit boxes, and then checks the selection, the returned code and name, the dialog
// result and the message boxes recorded in m_messages. A failed locate or search is expected to
// keep the earlier selection. The class-level tearDownCase deletes the product row that
// productClassWalksTheTrimmedId inserts, so that row does not stay in d_cpfl after the run.
class TestTreePickers : public DatabaseTest
{
    Q_OBJECT
public:
    TestTreePickers() : DatabaseTest(Span::WholeCase) {}

private:
    void tearDownCase() override;

private slots:
    void industryLocatesAFourDigitClass();
    void unusableStoredCodesLeaveTheTreeAlone_data();
    void unusableStoredCodesLeaveTheTreeAlone();
    void industryAcceptsOnlyClasses();
    void nameSearchStepsThroughTheMatches();
    void nameSearchEdgeCases();
    void codeSearch();
    void productClassWalksTheTrimmedId();
    void waterBodyThreeLevelsDeep();
    void twoLevelTreesLocateAndAccept();
    void wasteGasFixedTree();
    void databaseErrorIsShownNotFatal();
};

// Reads the code from the node behind the tree's current item. It gives an empty string when there
// is no current item or NodeOf returns null, so a test can compare what the tree shows with what
// GetSelCode reports.
static QString selectedCode(TTreePicker &p)
{
    TStateNode *n = TTreePicker::NodeOf(p.tree()->currentItem());
    return n ? n->code : QString();
}

// Scans only the top-level items, in order, and returns the first whose node code matches. It
// returns null when none matches, and it does not descend into children.
static QTreeWidgetItem *topItem(TTreePicker &p, const QString &code)
{
    for (int i = 0; i < p.tree()->topLevelItemCount(); ++i)
        if (TTreePicker::NodeOf(p.tree()->topLevelItem(i))->code == code)
            return p.tree()->topLevelItem(i);
    return nullptr;
}

// QTreeWidgetItemIterator with its default flags visits every item, including children of
// collapsed items, so this counts expanded nodes anywhere in the tree.
static int expandedCount(QTreeWidget *tree)
{
    int n = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        n += (*it)->isExpanded() ? 1 : 0;
    return n;
}

void TestTreePickers::tearDownCase()
{
    // The row inserted in productClassWalksTheTrimmedId uses this cpdm, and this delete removes
    // it.
    DMOD->Exec(QStringLiteral("delete from d_cpfl where cpdm = 'PADTEST001'"));
}

void TestTreePickers::industryLocatesAFourDigitClass()
{
    Tsel_hy_Form p;
    QCOMPARE(p.tree()->topLevelItemCount(), 20); // sections A to T
    // ResetTree runs before the first LocateCode, so the locate starts from a reset tree.
    p.ResetTree();
    // The walk to the class is checked below. Each ancestor must have been loaded and expanded for
    // the parent chain to exist.
    QVERIFY(p.LocateCode(QStringLiteral("2614")));
    QCOMPARE(selectedCode(p), QStringLiteral("2614"));
    QCOMPARE(p.GetSelCode(), QStringLiteral("2614"));
    QCOMPARE(p.GetSelName(), QStringLiteral("有机化学原料制造"));
    QCOMPARE(p.tree()->currentItem()->text(0), QStringLiteral("2614 有机化学原料制造"));
    // On the way: section C, division 26 and group 261 were loaded and expanded.
    QTreeWidgetItem *group = p.tree()->currentItem()->parent();
    QCOMPARE(TTreePicker::NodeOf(group)->code, QStringLiteral("261"));
    QCOMPARE(TTreePicker::NodeOf(group->parent())->code, QStringLiteral("26"));
    QCOMPARE(TTreePicker::NodeOf(group->parent()->parent())->code, QStringLiteral("C"));
    QVERIFY(group->isExpanded() && group->parent()->isExpanded());
    // The group was filled with all five of its classes, not only the one on the path.
    QCOMPARE(group->childCount(), 5);
    // A successful locate must raise no message box.
    QVERIFY(m_messages->boxes.isEmpty());

    // A tree keeps its nodes; ResetTree collapses all but the node at the top.
    p.ResetTree();
    // Only one node is still expanded after the reset. A second LocateCode must then reopen its
    // own path through the nodes the tree already holds.
    QCOMPARE(expandedCount(p.tree()), 1);
    QVERIFY(p.LocateCode(QStringLiteral("2911")));
    QCOMPARE(p.GetSelName(), QStringLiteral("轮胎制造"));
}

void TestTreePickers::unusableStoredCodesLeaveTheTreeAlone_data()
{
    // Each row is a code that cannot lead to a class: one character too long, a class or division
    // absent from the table, an unknown section, and the empty string.
    QTest::addColumn<QString>("code");
    QTest::newRow("five characters") << QStringLiteral("26141");
    QTest::newRow("class missing from the table") << QStringLiteral("2699");
    QTest::newRow("division missing") << QStringLiteral("99");
    QTest::newRow("unknown section") << QStringLiteral("Z");
    QTest::newRow("empty") << QString();
}

void TestTreePickers::unusableStoredCodesLeaveTheTreeAlone()
{
    QFETCH(QString, code);
    Tsel_hy_Form p;
    p.ResetTree();
    // A failed locate on a freshly reset tree must leave no current item and must be silent.
    QVERIFY(!p.LocateCode(code));
    QVERIFY(!p.tree()->currentItem());
    QVERIFY(m_messages->boxes.isEmpty());
    // An earlier selection stays.
    QVERIFY(p.LocateCode(QStringLiteral("2811")));
    QVERIFY(!p.LocateCode(code));
    QCOMPARE(p.GetSelCode(), QStringLiteral("2811"));
    QVERIFY(m_messages->boxes.isEmpty());
}

void TestTreePickers::industryAcceptsOnlyClasses()
{
    Tsel_hy_Form p;
    auto *ok = p.findChild<QPushButton *>(QStringLiteral("btn_ok"));
    p.show();
    // Clicking OK with nothing selected shows the prompt, and the dialog stays open.
    ok->click();
    QCOMPARE(m_messages->last(), QStringLiteral("请选择行业分类"));
    QVERIFY(p.isVisible());

    // 26 is a division, not a class. Double-clicking it must be refused with a prompt captioned
    // 提示.
    QVERIFY(p.LocateCode(QStringLiteral("26")));
    emit p.tree()->itemDoubleClicked(p.tree()->currentItem(), 0);
    QCOMPARE(m_messages->last(), QStringLiteral("请选择末级行业分类！"));
    QCOMPARE(m_messages->boxes.last().caption, QStringLiteral("提示"));
    QVERIFY(p.isVisible());

    // 2631 is a four-digit class. A double-click accepts it, hides the dialog and sets result 100.
    QVERIFY(p.LocateCode(QStringLiteral("2631")));
    emit p.tree()->itemDoubleClicked(p.tree()->currentItem(), 0);
    QVERIFY(!p.isVisible());
    QCOMPARE(p.result(), 100);
    QCOMPARE(p.GetSelCode(), QStringLiteral("2631"));

    p.show();
    // Cancel sets result -100. The close box is checked separately below and gives the same
    // result.
    p.findChild<QPushButton *>(QStringLiteral("btn_cancel"))->click();
    QCOMPARE(p.result(), -100);
    p.show();
    p.close(); // the close box cancels too
    QCOMPARE(p.result(), -100);
}

void TestTreePickers::nameSearchStepsThroughTheMatches()
{
    Tsel_hy_Form p;
    p.show();
    auto *name = p.findChild<QLineEdit *>(QStringLiteral("ed_name"));
    auto *label = p.findChild<QLabel *>(QStringLiteral("name_Lab"));
    name->setText(QStringLiteral("橡胶制品")); // three rows contain it, none equals it
    // Each repeated SearchByName moves the selection. In order, the match positions are 1, 2, 3,
    // then 3 again, then 1 and 2, so the fourth click stays on the last match and the fifth wraps
    // back to the first.
    const QStringList positions = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                   QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2")};
    const QStringList codes = {QStringLiteral("291"), QStringLiteral("2915"), QStringLiteral("2919"),
                               QStringLiteral("2919"), QStringLiteral("291"), QStringLiteral("2915")};
    for (int i = 0; i < positions.size(); ++i) {
        p.SearchByName();
        QCOMPARE(label->text(), QStringLiteral("共 3 个，第 %1 个").arg(positions.at(i)));
        QCOMPARE(p.GetSelCode(), codes.at(i));
    }
    // A key press starts the search afresh.
    QTest::keyClick(name, Qt::Key_End);
    QVERIFY(label->text().isEmpty());
    p.SearchByName();
    QCOMPARE(label->text(), QStringLiteral("共 3 个，第 1 个"));
    QVERIFY(m_messages->boxes.isEmpty());
    // Showing the dialog again forgets the search and empties the boxes.
    p.hide();
    p.show();
    QVERIFY(name->text().isEmpty());
    QVERIFY(label->text().isEmpty());
}

void TestTreePickers::nameSearchEdgeCases()
{
    Tsel_hy_Form p;
    auto *name = p.findChild<QLineEdit *>(QStringLiteral("ed_name"));
    auto *label = p.findChild<QLabel *>(QStringLiteral("name_Lab"));
    // A full name that exists once comes twice: as the exact and as a contained match.
    name->setText(QStringLiteral("无机酸制造"));
    // The exact match and the contained match point to the same row, 2611, so the label reports 2
    // even though only one row has that name.
    p.SearchByName();
    QCOMPARE(label->text(), QStringLiteral("共 2 个，第 1 个"));
    QCOMPARE(p.GetSelCode(), QStringLiteral("2611"));
    // No match, also for a text with quotes: the label says so, the next click searches again.
    for (const QString &text : {QStringLiteral("没有这个行业"), QStringLiteral("O'Brien\" --")}) {
        name->setText(text);
        p.SearchByName();
        QCOMPARE(label->text(), QStringLiteral("没有匹配的记录"));
        // Clearing the label and searching again must repeat the search, not step through an old
        // result.
        label->clear();
        p.SearchByName();
        QCOMPARE(label->text(), QStringLiteral("没有匹配的记录"));
    }
    QVERIFY(m_messages->boxes.isEmpty());
    name->clear();
    // A search with an empty name box must raise no message box.
    p.SearchByName();
    QVERIFY(m_messages->boxes.isEmpty());
}

void TestTreePickers::codeSearch()
{
    Tsel_hy_Form p;
    auto *code = p.findChild<QLineEdit *>(QStringLiteral("ed_code"));
    auto *label = p.findChild<QLabel *>(QStringLiteral("name_Lab"));
    code->setText(QStringLiteral("2652"));
    p.SearchByCode();
    // A code that exists selects its node and labels one match.
    QCOMPARE(label->text(), QStringLiteral("1 个匹配"));
    QCOMPARE(p.GetSelName(), QStringLiteral("合成橡胶制造"));
    code->setText(QStringLiteral("2699"));
    p.SearchByCode();
    // A missing code shows exactly one message box, leaves the label empty and keeps the earlier
    // selection 2652.
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("没有能找到！")});
    QVERIFY(label->text().isEmpty());
    QCOMPARE(p.GetSelCode(), QStringLiteral("2652"));
}

void TestTreePickers::productClassWalksTheTrimmedId()
{
    Tsel_cpfl_Form p;
    // A finest-level product: shown and returned by its cpdm.
    QVERIFY(p.LocateCode(QStringLiteral("0101010102")));
    QCOMPARE(p.GetSelCode(), QStringLiteral("0101010102"));
    QCOMPARE(p.GetSelName(), QStringLiteral("发烟硫酸"));
    QCOMPARE(p.tree()->currentItem()->text(0), QStringLiteral("0101010102 发烟硫酸"));
    QCOMPARE(TTreePicker::NodeOf(p.tree()->currentItem())->code, QStringLiteral("0101010102"));
    // Five levels: the leaf sits under 01 / 0101 / 010101 / 01010101.
    QCOMPARE(TTreePicker::NodeOf(p.tree()->currentItem()->parent())->code, QStringLiteral("01010101"));
    p.show();
    p.findChild<QPushButton *>(QStringLiteral("btn_ok"))->click();
    // A leaf product is accepted by OK with result 100.
    QCOMPARE(p.result(), 100);

    // An id padded with "00" pairs is trimmed before the walk: 0101000000 -> 01, 0101.
    QVERIFY(DMOD->Exec(QStringLiteral("insert into d_cpfl (id, cpdm, mc, fcode) values "
                                      "('0101000000', 'PADTEST001', '测试', '01')")));
    Tsel_cpfl_Form q;
    QVERIFY(q.LocateCode(QStringLiteral("PADTEST001")));
    // The walk stops at the 0101 node, so GetSelCode returns that node's code, not the cpdm that
    // was passed in.
    QCOMPARE(q.GetSelCode(), QStringLiteral("0101"));
    QVERIFY(!q.LocateCode(QStringLiteral("NOSUCHCODE")));
    q.show();
    q.findChild<QPushButton *>(QStringLiteral("btn_ok"))->click();
    // The located 0101 node is not a leaf, so OK is refused with the product-class prompt and the
    // dialog stays visible.
    QCOMPARE(m_messages->last(), QStringLiteral("请选择末级产品分类！"));
    QVERIFY(q.isVisible());
}

void TestTreePickers::waterBodyThreeLevelsDeep()
{
    Tsel_snst_Form p;
    // The water-body tree starts with ten top-level nodes.
    QCOMPARE(p.tree()->topLevelItemCount(), 10);
    p.ResetTree();
    QVERIFY(p.LocateCode(QStringLiteral("01040100"))); // 长江流域 / 岷江 / 大渡河
    QCOMPARE(p.GetSelName(), QStringLiteral("大渡河"));
    // 01040101 sits one level below 01040100. Its grandparent is checked on the next lines.
    QVERIFY(p.LocateCode(QStringLiteral("01040101"))); // one further: 青衣江
    QCOMPARE(p.GetSelName(), QStringLiteral("青衣江"));
    QCOMPARE(p.tree()->currentItem()->parent()->parent()->text(0), QStringLiteral("01040000 岷江"));
    // An unknown code in a known branch fails and keeps the selection 01040101.
    QVERIFY(!p.LocateCode(QStringLiteral("01049900")));
    QCOMPARE(p.GetSelCode(), QStringLiteral("01040101"));
    // Any node may be chosen; nothing chosen gives its message.
    p.show();
    auto *name = p.findChild<QLineEdit *>(QStringLiteral("ed_name"));
    name->setText(QStringLiteral("嘉陵江"));
    p.SearchByName();
    QCOMPARE(p.GetSelName(), QStringLiteral("嘉陵江"));
    // With no current item, OK must show the water-body prompt.
    p.tree()->setCurrentItem(nullptr);
    p.findChild<QPushButton *>(QStringLiteral("btn_ok"))->click();
    QCOMPARE(m_messages->last(), QStringLiteral("请选择受纳水体代码！"));
    // Unlike the industry picker, a top-level node is accepted here on a double-click.
    emit p.tree()->itemDoubleClicked(topItem(p, QStringLiteral("02000000")), 0);
    QCOMPARE(p.result(), 100);
    QCOMPARE(p.GetSelName(), QStringLiteral("黄河流域"));
}

void TestTreePickers::twoLevelTreesLocateAndAccept()
{
    {
        Tsel_cpyt_Form p;
        // This tree has two levels, so the four-character 0221 cannot be located.
        QVERIFY(p.LocateCode(QStringLiteral("022")));
        QCOMPARE(p.GetSelName(), QStringLiteral("萃取溶剂"));
        QVERIFY(!p.LocateCode(QStringLiteral("0221")));
        p.show();
        // Double-clicking the 022 node's parent, an upper-level node, is refused with the
        // detailed-use prompt.
        emit p.tree()->itemDoubleClicked(p.tree()->currentItem()->parent(), 0);
        QCOMPARE(m_messages->last(), QStringLiteral("请选择详细用途分类！"));
        emit p.tree()->itemDoubleClicked(p.tree()->currentItem(), 0);
        QCOMPARE(p.result(), 100);
        // This picker keeps what was typed in its boxes from one showing to the next.
        auto *name = p.findChild<QLineEdit *>(QStringLiteral("ed_name"));
        name->setText(QStringLiteral("杀鼠"));
        p.show();
        QCOMPARE(name->text(), QStringLiteral("杀鼠"));
        p.SearchByName();
        // The search runs on the text that was kept in the name box across the second show.
        QCOMPARE(p.GetSelCode(), QStringLiteral("055"));
    }
    {
        // The method search reads the synonym list D_FFclff and locates its method code.
        Tsel_fs_clff_Form p;
        auto *name = p.findChild<QLineEdit *>(QStringLiteral("ed_name"));
        name->setText(QStringLiteral("隔油"));
        p.SearchByName();
        QCOMPARE(p.GetSelCode(), QStringLiteral("104"));
        QCOMPARE(p.GetSelName(), QStringLiteral("上浮分离（隔油）"));
        p.show();
        // A method not yet expanded still counts as having children.
        p.findChild<QPushButton *>(QStringLiteral("btn_ok"))->click();
        QCOMPARE(m_messages->last(), QStringLiteral("请选择详细废水处理方法！"));
        p.tree()->currentItem()->setExpanded(true);
        // Once the current item is expanded, the test expects OK to accept it with result 100.
        p.findChild<QPushButton *>(QStringLiteral("btn_ok"))->click();
        QCOMPARE(p.result(), 100);
    }
}

void TestTreePickers::wasteGasFixedTree()
{
    Tsel_fq_cl_Form p;
    // This tree is built without the database: three groups with 8, 9 and at least 9 children, and
    // no name search box.
    QCOMPARE(p.tree()->topLevelItemCount(), 3);
    QCOMPARE(p.tree()->topLevelItem(0)->childCount(), 8);
    QCOMPARE(p.tree()->topLevelItem(1)->childCount(), 9);
    QCOMPARE(p.tree()->topLevelItem(2)->child(8)->text(0), QStringLiteral("J9=其他净化方法"));
    QVERIFY(!p.findChild<QLineEdit *>(QStringLiteral("ed_name")));
    p.show();
    p.findChild<QPushButton *>(QStringLiteral("btn_ok"))->click();
    // OK with no current item neither prompts nor closes.
    QVERIFY(m_messages->boxes.isEmpty()); // nothing selected: nothing happens
    p.tree()->setCurrentItem(p.tree()->topLevelItem(1));
    p.findChild<QPushButton *>(QStringLiteral("btn_ok"))->click();
    // A group node is refused with the specific-method prompt.
    QCOMPARE(m_messages->last(), QStringLiteral("请选择具体的处理方法！"));
    // The sixth child of the second group is a method. Its code and name come from the item, not
    // from a table.
    p.tree()->setCurrentItem(p.tree()->topLevelItem(1)->child(5));
    p.findChild<QPushButton *>(QStringLiteral("btn_ok"))->click();
    QCOMPARE(p.result(), 100);
    QCOMPARE(p.GetSelCode(), QStringLiteral("Y1"));
    QCOMPARE(p.GetSelName(), QStringLiteral("石灰石石膏法"));
}

void TestTreePickers::databaseErrorIsShownNotFatal()
{
    Tsel_snst_Form p;
    // Closing the connection makes the next lookup fail.
    DMOD->db().close();
    // The failure must come back as false with exactly one box captioned 错误, without ending the
    // test run.
    QVERIFY(!p.LocateCode(QStringLiteral("01040100")));
    QCOMPARE(m_messages->boxes.size(), 1);
    QCOMPARE(m_messages->boxes.first().caption, QStringLiteral("错误"));
    // After reopening the main connection, the same picker locates the code again.
    QVERIFY(DMOD->OpenMainConnection());
    QVERIFY(p.LocateCode(QStringLiteral("01040100")));
}

// QTEST_MAIN provides main(), which creates the application object and runs every private slot
// above as a test function.
QTEST_MAIN(TestTreePickers)
#include "tst_treepickers.moc"
