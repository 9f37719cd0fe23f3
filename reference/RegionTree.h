#pragma once
// Trees loaded from the database: the node object TStateNode carried by every
// node, and the region tree over the area table.

#include "StateNode.h"

#include <QIcon>
#include <QString>
#include <QTreeWidgetItem>
#include <functional>

class QTreeWidget;

// A tree item that owns its node object: the object lives as long as the item.
class TStateTreeItem : public QTreeWidgetItem
{
public:
    static constexpr int Type = QTreeWidgetItem::UserType + 17;
    explicit TStateTreeItem(const TStateNode &node);
    TStateNode node;
};

// The node object of an item; null for an item that carries none.
TStateNode *StateNode(QTreeWidgetItem *item);

// A node's label by the configuration key codeOrName: "1" the name, "2" the code,
// a blank and the name, anything else the code.
QString StateNodeLabel(const QString &code, const QString &name, const QString &codeOrName);
QString RegionLabel(const QString &code, const QString &name);
// The export dialogs label the regions below the root "(code)name" whatever the
// configuration says; this asks that of a tree (before it is built).
void LabelRegionChildrenWithCode(QTreeWidget *tree);
// Image 0 of a region node, image 1 while it is selected.
QIcon RegionIcon();

// What hangs below a county in a tree that goes further than the regions (the
// export dialogs hang the county's registrations or reports there): adds those
// leaves under `county` (region code `code`) and returns how many.
using TCountyLeaves = std::function<int(QTreeWidgetItem *county, const QString &code)>;

// Builds the root for `code` and the level below it when the tree is empty; a
// county root gets its leaves at once. False when the tree was not empty or
// `code` is not in the area table.
bool BuildRegionTree(QTreeWidget *tree, const QString &code, const TCountyLeaves &leaves = {});
// Adds the regions one level below `code` under `node`, or below a county its
// leaves (none without `leaves`); returns how many were added.
int AddRegionChildren(QTreeWidget *tree, QTreeWidgetItem *node, const QString &code,
                      const TCountyLeaves &leaves = {});
// From now on, expanding a region node of the tree looks its children (or a
// county's leaves) up once.
void LoadRegionChildrenOnExpand(QTreeWidget *tree, const TCountyLeaves &leaves = {});
// A leaf below a county: kind 0, labelled with its name.
TStateTreeItem *AddLeafNode(QTreeWidgetItem *county, TStateNode node, const QIcon &icon);
