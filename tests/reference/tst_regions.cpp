// Regions: the chained lists, the region tree and the two settings dialogs.
#include "DataModule.h"
#include "RegionLists.h"
#include "RegionTree.h"
#include "SettingsDialogs.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QDate>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QtTest>

using namespace TestSupport;

// Unlike the other cases, this one uses the default DatabaseTest constructor.
class TestRegions : public DatabaseTest
{
    Q_OBJECT
private slots:
    void chainedLists();
    void chainedListsWithPlaceholder();
    void regionTree_data();
    void regionTree();
    void treeNodesAndLazyChildren();
    void workRegionDialog();
    void workRegionDialogPreselects_data();
    void workRegionDialogPreselects();
    void workYearDialog();
};

// Returns every item text in index order, such as "110000=北京市".
static QStringList items(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

void TestRegions::chainedLists()
{
    TRegionLists lists;
    QSignalSpy changed(&lists, &TRegionLists::regionChanged);
    TRegionChain *chain = lists.chain();
    // Fill loads only the provinces and selects none, so the city list stays empty. No province
    // entry has "0100=" in it, which keeps city codes such as 130100 out of the province list.
    lists.Fill();
    QVERIFY(items(chain->provinces()).contains(QStringLiteral("110000=北京市")));
    QVERIFY(items(chain->provinces()).contains(QStringLiteral("130000=河北省")));
    QVERIFY(items(chain->provinces()).filter(QStringLiteral("0100=")).isEmpty());
    QCOMPARE(chain->provinces()->currentIndex(), -1);
    QCOMPARE(chain->cities()->count(), 0);
    QCOMPARE(lists.findChild<QComboBox *>(QStringLiteral("ED_xian")), chain->counties());

    // SelectRegion takes the province 130000 and the city 130100 from the county code, then fills
    // and selects each level in turn. Hebei has 11 cities and Shijiazhuang has 22 counties.
    lists.SelectRegion(QStringLiteral("130102"));
    QCOMPARE(chain->provinceCode(), QStringLiteral("130000"));
    QCOMPARE(chain->cities()->count(), 11);
    QCOMPARE(chain->cityCode(), QStringLiteral("130100"));
    QCOMPARE(chain->counties()->count(), 22);
    QCOMPARE(chain->counties()->currentText(), QStringLiteral("130102=长安区"));
    // regionCode and regionName follow the finest level that is selected.
    QCOMPARE(lists.regionCode(), QStringLiteral("130102"));
    QCOMPARE(lists.regionName(), QStringLiteral("长安区"));
    QVERIFY(changed.count() > 0);

    // A new province refills the cities and leaves no county.
    chain->provinces()->setCurrentIndex(chain->provinces()->findText(QStringLiteral("110000=北京市")));
    // Choosing a new province refills the cities with none selected and empties the counties, so
    // regionCode falls back to the province code "110000".
    QVERIFY(items(chain->cities()).contains(QStringLiteral("110100=市辖区")));
    QCOMPARE(chain->cities()->currentIndex(), -1);
    QCOMPARE(chain->counties()->count(), 0);
    QCOMPARE(lists.regionCode(), QStringLiteral("110000"));

    // Codes the table lacks, and no code, choose nothing further.
    for (const char *code : {"990101", "139901", "", "13"}) {
        TRegionLists other;
        other.Fill();
        other.SelectRegion(QLatin1String(code));
        QVERIFY2(other.regionCode().isEmpty() || other.regionCode() == QLatin1String("130000"), code);
        QCOMPARE(other.chain()->counties()->count(), 0);
    }
}

void TestRegions::chainedListsWithPlaceholder()
{
    QComboBox p, c, k;
    // Every list starts with the placeholder text at index 0. With setEnableFollowsChoice set, a
    // lower list stays disabled until the list above it has a real choice.
    TRegionChain chain(&p, &c, &k, QStringLiteral("-请选择-"));
    chain.setEnableFollowsChoice(true);
    chain.Fill();
    QCOMPARE(p.itemText(0), QStringLiteral("-请选择-"));
    QCOMPARE(p.currentIndex(), 0);
    QCOMPARE(items(&c), QStringList{QStringLiteral("-请选择-")});
    QVERIFY(!c.isEnabled());
    // With only the placeholders chosen, regionCode is empty.
    QVERIFY(chain.regionCode().isEmpty());

    chain.SelectRegion(QStringLiteral("130102"));
    QVERIFY(c.isEnabled() && k.isEnabled());
    QCOMPARE(c.itemText(0), QStringLiteral("-请选择-"));
    // Back to "-请选择-": the lists below are reset.
    p.setCurrentIndex(0);
    // Going back to the placeholder in the province list resets both lower lists to the
    // placeholder alone and disables the city list again.
    QCOMPARE(items(&c), QStringList{QStringLiteral("-请选择-")});
    QCOMPARE(items(&k), QStringList{QStringLiteral("-请选择-")});
    QVERIFY(!c.isEnabled());
}

// codeOrName sets the node labels: "1" gives the name only, "2" gives the code and name, and "0"
// gives the code only. A children value of -1 means no tree can be built.
void TestRegions::regionTree_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("codeOrName");
    QTest::addColumn<QString>("rootLabel");
    QTest::addColumn<int>("children");
    QTest::addColumn<QString>("firstChild");

    QTest::newRow("county") << "130102" << "1" << "长安区" << 0 << "";
    QTest::newRow("city") << "130100" << "2" << "130100 石家庄市" << 22 << "130102 长安区";
    QTest::newRow("province") << "130000" << "1" << "河北省" << 11 << "石家庄市";
    QTest::newRow("country") << "000000" << "0" << "000000" << 31 << "110000";
    QTest::newRow("not in area") << "990000" << "1" << "" << -1 << "";
    QTest::newRow("no code") << "" << "1" << "" << -1 << "";
}

void TestRegions::regionTree()
{
    QFETCH(QString, code);
    QFETCH(QString, codeOrName);
    QFETCH(QString, rootLabel);
    QFETCH(int, children);
    QFETCH(QString, firstChild);
    // The config is written before the tree is built, so BuildRegionTree reads the label format
    // from it. DatabasePort supplies the port.
    folder().writeConfig(QStringLiteral("[System]\nDBHostIp=127.0.0.1\nDBHostPort=%1\nDBUserName=root\ncodeOrName=%2\n")
                             .arg(DatabasePort())
                             .arg(codeOrName));
    QTreeWidget tree;
    // BuildRegionTree returns true exactly when it adds a root.
    QCOMPARE(BuildRegionTree(&tree, code), children >= 0);
    if (children < 0) {
        QCOMPARE(tree.topLevelItemCount(), 0);
        return;
    }
    QCOMPARE(tree.topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree.topLevelItem(0);
    QCOMPARE(root->text(0), rootLabel);
    QCOMPARE(root->childCount(), children);
    // The root becomes the current item and is expanded.
    QCOMPARE(tree.currentItem(), root);
    if (children > 0) {
        QVERIFY(root->isExpanded());
        QCOMPARE(root->child(0)->text(0), firstChild);
        // The main window's tree shows two levels: expanding a child adds nothing.
        root->child(0)->setExpanded(true);
        // This tree has no LoadRegionChildrenOnExpand call, so expanding a child loads nothing
        // below it.
        QCOMPARE(root->child(0)->childCount(), 0);
    }
    // A tree that has its root is not built again.
    QVERIFY(!BuildRegionTree(&tree, QStringLiteral("110000")));
    // The second call returns false and leaves the first root unchanged.
    QCOMPARE(tree.topLevelItem(0)->text(0), rootLabel);
}

void TestRegions::treeNodesAndLazyChildren()
{
    QTreeWidget tree;
    LoadRegionChildrenOnExpand(&tree);
    // The code has a leading space. The node keeps the trimmed code in code and the text as given
    // in code2.
    QVERIFY(BuildRegionTree(&tree, QStringLiteral(" 000000")));
    const TStateNode *root = StateNode(tree.topLevelItem(0));
    QVERIFY(root);
    QCOMPARE(root->code, QStringLiteral("000000"));
    QCOMPARE(root->code2, QStringLiteral(" 000000"));
    QCOMPARE(root->name, QStringLiteral("全国"));
    QCOMPARE(int(root->kind), 1);
    QCOMPARE(int(root->top), 1);
    QCOMPARE(int(root->loaded), 1);

    QTreeWidgetItem *hebei = nullptr;
    for (int i = 0; i < tree.topLevelItem(0)->childCount(); ++i)
        if (StateNode(tree.topLevelItem(0)->child(i))->code == QLatin1String("130000"))
            hebei = tree.topLevelItem(0)->child(i);
    QVERIFY(hebei);
    const TStateNode *node = StateNode(hebei);
    QCOMPARE(node->name, QStringLiteral("河北省"));
    QVERIFY(node->code2.isEmpty());
    // A province node starts unloaded but still shows an expander, so it can be opened before it
    // has children.
    QCOMPARE(int(node->top), 0);
    QCOMPARE(int(node->loaded), 0);
    QCOMPARE(hebei->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);

    // The first expansion loads the 11 cities and sets loaded. Collapsing and expanding again must
    // not add them a second time.
    hebei->setExpanded(true);
    QCOMPARE(hebei->childCount(), 11);
    QCOMPARE(int(node->loaded), 1);
    hebei->setExpanded(false);
    hebei->setExpanded(true); // looked up once only
    QCOMPARE(hebei->childCount(), 11);
    QTreeWidgetItem *city = hebei->child(0);
    city->setExpanded(true);
    QCOMPARE(city->childCount(), 22);
    city->child(0)->setExpanded(true); // a county has nothing below it
    QCOMPARE(city->child(0)->childCount(), 0);

    QTreeWidgetItem plain;
    // StateNode returns null for an item without node data.
    QVERIFY(!StateNode(&plain));
}

void TestRegions::workRegionDialog()
{
    Tinit_dq_Form dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("设置使用地区"));
    auto *sheng = dialog.findChild<QComboBox *>(QStringLiteral("sheng_com"));
    auto *shi = dialog.findChild<QComboBox *>(QStringLiteral("shi_com"));
    QVERIFY(sheng && shi && dialog.findChild<QComboBox *>(QStringLiteral("xian_com")));

    // With no province chosen, Apply only shows the province prompt and the result stays 0.
    dialog.Apply();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("请选择省地区信息")});
    QCOMPARE(dialog.result(), 0);

    // Only a province: the work region becomes the province (the county note is not enforced).
    sheng->setCurrentIndex(sheng->findText(QStringLiteral("110000=北京市")));
    // The queued No declines the confirmation, so nothing is stored and WorkRegionCode stays
    // empty.
    m_messages->clear();
    m_messages->answers = {QMessageBox::No};
    dialog.Apply();
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("是否设置到110000\n( 北京市 ) ？")});
    QVERIFY(DMOD->WorkRegionCode.isEmpty());

    shi->setCurrentIndex(shi->findText(QStringLiteral("110100=市辖区")));
    m_messages->clear();
    // With a city chosen, the question names the city. This time it is accepted, so the success
    // message follows.
    dialog.Apply();
    QCOMPARE(m_messages->texts(), QStringList({QStringLiteral("是否设置到110100\n( 市辖区 ) ？"),
                                               QStringLiteral("地区信息设置成功！")}));
    // The result is SettingsChanged. Both DMOD and the initialization row now hold the city's code
    // and name.
    QCOMPARE(dialog.result(), SettingsChanged);
    QCOMPARE(DMOD->WorkRegionCode, QStringLiteral("110100"));
    QCOMPARE(DMOD->WorkRegionName, QStringLiteral("市辖区"));
    QSqlQuery q = DMOD->Select(QStringLiteral("select xzqh, xzqh_name from initialization"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("110100"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("市辖区"));
}

void TestRegions::workRegionDialogPreselects_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("province");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("county");
    QTest::newRow("county") << "130102" << "130000=河北省" << "130100=石家庄市" << "130102=长安区";
    QTest::newRow("province") << "130000" << "130000=河北省" << "-请选择-" << "-请选择-";
    QTest::newRow("not in area") << "990101" << "-请选择-" << "-请选择-" << "-请选择-";
}

// WorkRegionCode is set before the dialog is constructed, so the constructor preselects from it.
// An unknown code leaves all three lists on the placeholder.
void TestRegions::workRegionDialogPreselects()
{
    QFETCH(QString, code);
    QFETCH(QString, province);
    QFETCH(QString, city);
    QFETCH(QString, county);
    DMOD->WorkRegionCode = code;
    Tinit_dq_Form dialog;
    QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("sheng_com"))->currentText(), province);
    QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("shi_com"))->currentText(), city);
    QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("xian_com"))->currentText(), county);
    // Whatever was stored, a region can still be chosen.
    QVERIFY(dialog.findChild<QComboBox *>(QStringLiteral("sheng_com"))->count() > 30);
}

void TestRegions::workYearDialog()
{
    const QString thisYear = QString::number(QDate::currentDate().year());
    {
        Tini_year_Form dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("初始化系统工作年度"));
        // The year list runs from 2010 up to 2025 or the current year, whichever is later.
        QCOMPARE(dialog.yearList()->itemText(0), QStringLiteral("2010"));
        QVERIFY(dialog.yearList()->findText(QStringLiteral("2025")) >= 0);
        QCOMPARE(dialog.yearList()->itemText(dialog.yearList()->count() - 1),
                 QString::number(qMax(2025, QDate::currentDate().year())));
        // No year set: the current year is offered, and choosing it counts as a change.
        QCOMPARE(dialog.yearList()->currentText(), thisYear);
        // A first Apply on the offered current year stores it, shows the success message and
        // returns SettingsChanged.
        dialog.Apply();
        QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("工作年度设置成功！")});
        QCOMPARE(dialog.result(), SettingsChanged);
        QCOMPARE(DMOD->WorkYear, thisYear);
    }
    {
        m_messages->clear();
        Tini_year_Form dialog;
        // A new dialog built after that offers the stored year.
        dialog.Apply(); // the same year again: written, but the dialog stays
        QVERIFY(m_messages->texts().isEmpty());
        QCOMPARE(dialog.result(), 0);
        dialog.yearList()->setCurrentText(QStringLiteral("2014"));
        dialog.Apply();
        QCOMPARE(dialog.result(), SettingsChanged);
        // LoadSettings rereads the stored settings, so 2014 must really have been written.
        DMOD->LoadSettings();
        QCOMPARE(DMOD->WorkYear, QStringLiteral("2014"));
    }
    {
        // A stored year the list lacks: the first item is chosen.
        DMOD->WorkYear = QStringLiteral("2003");
        // 2003 is not in the list, so the first year, "2010", is offered.
        Tini_year_Form dialog;
        QCOMPARE(dialog.yearList()->currentText(), QStringLiteral("2010"));
        // A year that cannot be stored is not reported as set.
        m_messages->clear();
        // With the table renamed the write fails. It is renamed back right after Apply so that the
        // table exists again for the checks. The failed write shows no message, returns result 0
        // and leaves WorkYear at 2003.
        QVERIFY(DMOD->Exec(QStringLiteral("rename table initialization to initialization_off")));
        dialog.Apply();
        QVERIFY(DMOD->Exec(QStringLiteral("rename table initialization_off to initialization")));
        QVERIFY(m_messages->texts().isEmpty());
        QCOMPARE(dialog.result(), 0);
        QCOMPARE(DMOD->WorkYear, QStringLiteral("2003"));
    }
}

QTEST_MAIN(TestRegions)
#include "tst_regions.moc"
