/*
 * Builds a region tree in a QTreeWidget from the area table and fills its nodes as they are first
 * expanded. Nodes are TStateTreeItem objects that carry a TStateNode: kind 1 for regions, 0 for
 * leaves, and loaded is set once children were added. BuildRegionTree adds the root and fills its
 * first level; LoadRegionChildrenOnExpand fills each later region when it opens. Regions come from
 * a RegionRows cache owned by the tree, read once for everything under the root's prefix. Below a
 * county (level 3) the caller's TCountyLeaves callback supplies the children, and it can build
 * them with AddLeafNode.
 */
#include "RegionTree.h"
#include "DataModule.h"
#include "ShareCommon.h"

#include <QApplication>
#include <QHash>
#include <QSqlQuery>
#include <QStyle>
#include <QTreeWidget>

TStateTreeItem::TStateTreeItem(const TStateNode &n)
    : QTreeWidgetItem(Type), node(n)
{
}

TStateNode *StateNode(QTreeWidgetItem *item)
{
    // Checks the item type before the static_cast, so null items and items not created as
    // TStateTreeItem yield null.
    return item && item->type() == TStateTreeItem::Type ? &static_cast<TStateTreeItem *>(item)->node : nullptr;
}

QString StateNodeLabel(const QString &code, const QString &name, const QString &codeOrName)
{
    // "1" gives the name alone, "2" gives code, space and name (320100 plus its name in one
    // string), and any other value gives the code alone.
    if (codeOrName == QLatin1String("1"))
        return name;
    if (codeOrName == QLatin1String("2"))
        return code + QLatin1Char(' ') + name;
    return code;
}

QString RegionLabel(const QString &code, const QString &name)
{
    return StateNodeLabel(code, name, SystemInfo().GetCodeOrName());
}

// Name of a dynamic property set on the tree widget and read by AddRegionChildren.
static const char kCodeLabels[] = "regionChildrenLabelledWithCode";

// Affects only children added afterwards by AddRegionChildren, not the root or items already
// built.
void LabelRegionChildrenWithCode(QTreeWidget *tree)
{
    tree->setProperty(kCodeLabels, true);
}

QIcon RegionIcon()
{
    // Built once, on the first call, from the application style: a closed folder for the normal
    // state and an open one for the selected state, at 16, 24 and 32 pixels.
    static const QIcon icon = [] {
        QStyle *style = QApplication::style();
        QIcon i;
        for (int size : {16, 24, 32}) {
            i.addPixmap(style->standardIcon(QStyle::SP_DirClosedIcon).pixmap(size), QIcon::Normal);
            i.addPixmap(style->standardIcon(QStyle::SP_DirOpenIcon).pixmap(size), QIcon::Selected);
        }
        return i;
    }();
    return icon;
}

static TStateTreeItem *regionItem(const TStateNode &node, const QString &codeOrName)
{
    auto *item = new TStateTreeItem(node);
    item->setText(0, StateNodeLabel(node.code, node.name, codeOrName));
    item->setIcon(0, RegionIcon());
    // The tooltip always shows both code and name, whatever the label setting.
    item->setToolTip(0, node.code + QLatin1Char(' ') + node.name);
    return item;
}

// Returns false without a tree or DMOD, when the tree already has items, or when the code is not
// in area. code holds the database value; code2 keeps the string as passed.
bool BuildRegionTree(QTreeWidget *tree, const QString &code, const TCountyLeaves &leaves)
{
    if (!tree || tree->topLevelItemCount() > 0 || !DMOD)
        return false;
    QSqlQuery q = DMOD->Select(QStringLiteral("select xzqh, mc from area where xzqh = ?"), {code.trimmed()});
    if (!q.next())
        return false;
    TStateNode node;
    node.code = q.value(0).toString();
    node.code2 = code;
    node.name = q.value(1).toString();
    node.kind = 1;
    node.top = 1;
    TStateTreeItem *root = regionItem(node, SystemInfo().GetCodeOrName());
    tree->addTopLevelItem(root);
    // Only roots with a region level of at most 3 get their children here; the root is then
    // expanded and made current.
    if (Share().RegionLevel(code) <= 3) {
        AddRegionChildren(tree, root, code, leaves);
        root->setExpanded(true);
        tree->setCurrentItem(tree->topLevelItem(0));
    }
    return true;
}

namespace {

// The regions below a tree's root, read in one statement the first time the tree
// needs them and handed out a level at a time as its nodes expand: opening every
// node of a country tree costs one statement, not one per node. They are reference
// data and live with the tree.
class RegionRows : public QObject
{
public:
    struct Row {
        QString code, name;
    };
    // Every six-character region whose code starts with the prefix is filed in byParent.
    QString prefix; // every region whose code starts with it is here
    // Maps a parent's code to the regions listed directly under it, in code order.
    QHash<QString, QList<Row>> byParent;

    // The country, province or city a region is listed under.
    static QString parentOf(const QString &code)
    {
        // Level 3 code 320102 maps to 320100, level 2 code 320100 to 320000, and level 1 code
        // 320000 to 000000.
        switch (Share().RegionLevel(code)) {
        case 1: return QStringLiteral("000000");
        case 2: return code.left(2) + QStringLiteral("0000");
        case 3: return code.left(4) + QStringLiteral("00");
        default: return QString();
        }
    }
    static QString prefixOf(const QString &code)
    {
        // Any other level gives an empty prefix, which every code starts with and which makes the
        // query read the whole table.
        switch (Share().RegionLevel(code)) {
        case 1: return code.left(2);
        case 2: return code.left(4);
        case 3: return code;
        default: return QString();
        }
    }

    static RegionRows *of(QTreeWidget *tree, const QString &code)
    {
        // At most one cache per tree, found by object name among its direct children. It is kept
        // when the code falls under its prefix; otherwise it is deleted and rebuilt for the new
        // code's prefix.
        auto *rows = tree->findChild<RegionRows *>(QStringLiteral("regionRows"), Qt::FindDirectChildrenOnly);
        if (rows && code.startsWith(rows->prefix))
            return rows;
        delete rows;
        rows = new RegionRows;
        rows->setObjectName(QStringLiteral("regionRows"));
        // Parented to the tree, so the cache is freed with it.
        rows->setParent(tree);
        rows->prefix = prefixOf(code);
        QSqlQuery q = DMOD->Select(QStringLiteral("select xzqh, mc from area where xzqh like ? order by xzqh"),
                                   {rows->prefix + QLatin1Char('%')});
        while (q.next()) {
            const QString c = q.value(0).toString();
            // Codes that are not six characters long are skipped.
            if (c.size() == 6)
                rows->byParent[parentOf(c)].append({c, q.value(1).toString()});
        }
        return rows;
    }
};

} // namespace

// Returns the number of children added. It returns 0 without a tree, node or DMOD, above level 3,
// or for a county when no leaves callback is given.
int AddRegionChildren(QTreeWidget *tree, QTreeWidgetItem *node, const QString &code, const TCountyLeaves &leaves)
{
    if (!tree || !node || !DMOD)
        return 0;
    const QString c = code.trimmed();
    const unsigned char level = Share().RegionLevel(c);
    if (level > 3 || (level == 3 && !leaves))
        return 0;
    if (TStateNode *n = StateNode(node))
        n->loaded = 1;
    if (level == 3) {
        // A county's children come entirely from the callback, and its return value is taken as
        // the count.
        const int added = leaves(node, c);
        node->setExpanded(true);
        return added;
    }
    // value() yields an empty list for a region with nothing under it. RegionRows::of may reload
    // the cache when c lies outside the cached prefix.
    const QList<RegionRows::Row> rows = RegionRows::of(tree, c)->byParent.value(c);
    const QString codeOrName = SystemInfo().GetCodeOrName();
    const bool codeLabels = tree->property(kCodeLabels).toBool();
    QList<QTreeWidgetItem *> children;
    children.reserve(rows.size());
    for (const RegionRows::Row &r : rows) {
        if (r.code == c)
            continue;
        TStateNode child;
        child.code = r.code;
        child.name = r.name;
        child.kind = 1;
        child.top = 0;
        TStateTreeItem *item = regionItem(child, codeOrName);
        // Code-label mode replaces the text from regionItem with "(code)name".
        if (codeLabels)
            item->setText(0, QLatin1Char('(') + child.code + QLatin1Char(')') + child.name);
        // The indicator lets each child be expanded before its children exist; the expand handler
        // hides it again when nothing is found.
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        children << item;
    }
    node->addChildren(children);
    node->setExpanded(true);
    return int(children.size());
}

void LoadRegionChildrenOnExpand(QTreeWidget *tree, const TCountyLeaves &leaves)
{
    // Skips items that are not state nodes, leaves (kind 0) and nodes already loaded, so each
    // region is filled once. The tree is the connection's context, so the handler goes away with
    // the tree.
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree, [tree, leaves](QTreeWidgetItem *item) {
        TStateNode *node = StateNode(item);
        if (!node || node->kind != 1 || node->loaded)
            return;
        if (AddRegionChildren(tree, item, node->code, leaves) == 0)
            item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    });
}

TStateTreeItem *AddLeafNode(QTreeWidgetItem *county, TStateNode node, const QIcon &icon)
{
    // kind 0 and loaded 1 make the expand handler ignore the leaf. Its text is the name alone,
    // whatever the code/name setting.
    node.kind = 0;
    node.top = 0;
    node.loaded = 1;
    auto *item = new TStateTreeItem(node);
    item->setText(0, node.name);
    item->setIcon(0, icon);
    county->addChild(item);
    return item;
}
