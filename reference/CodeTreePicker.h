#pragma once
// The tree-shaped code pickers: a modal dialog over a code list shown as a tree.
//
// TTreePicker holds what every tree picker shares: the dialog, the tree, the
// accept rules and results, the nodes loaded level by level from a reference
// table, LocateCode, ResetTree, and the search by code and by name with its
// stepping through the matches. A member says only how it differs: its
// statements, how a code is walked down, which node it accepts.

#include "StateNode.h"

#include <QDialog>
#include <QSqlRecord>
#include <QStringList>
#include <QTreeWidgetItem>
#include <QVariantList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// A tree node with its data object.
class TCodeTreeItem : public QTreeWidgetItem
{
public:
    static constexpr int Type = QTreeWidgetItem::UserType + 1;
    TCodeTreeItem() : QTreeWidgetItem(Type) {}
    TStateNode node;
};

class TTreePicker : public QDialog
{
    Q_OBJECT
public:
    static constexpr int AcceptResult = 100;
    static constexpr int CancelResult = -100;

    // Collapses every node, then expands the node at the top of the view.
    void ResetTree();
    // Walks the tree down to the node of `code`, loading levels on the way, and
    // selects it. False (selection untouched, no message) when a step finds nothing.
    bool LocateCode(const QString &code);

    virtual QString GetSelCode() const;
    virtual QString GetSelName() const;

    QTreeWidget *tree() const { return States_Tree; }
    // The selected node; nullptr when none is.
    QTreeWidgetItem *SelectedItem() const;
    // The node data of an item of this tree (nullptr for a foreign item).
    static TStateNode *NodeOf(QTreeWidgetItem *item);

    // Search operations behind the two search buttons (public for the callers' keys and tests).
    void SearchByCode();
    void SearchByName();

    void reject() override; // the close box and "取消" both cancel

protected:
    struct Texts {
        QString caption;
        QString heading;
        QString notAccepted;     // shown when the selected node may not be chosen
        QString nothingSelected; // shown on "确定" without a selection; empty: nothing happens
        bool withSearch = true;  // the code and name boxes with their buttons
        bool clearBoxesOnShow = true;
    };
    TTreePicker(const Texts &texts, QWidget *parent);
    // Builds the top level; members call it from their constructors.
    void FillTop();

    // ---- what a member of the family states ----
    // Statement of the top level of a database tree.
    virtual QString TopStatement() const = 0;
    // Statement and values that list the children of `parent`; false when it has none to look up.
    virtual bool ChildStatement(const TStateNode &parent, QString *sql, QVariantList *values) const = 0;
    // Node data for one row of the top level (parent nullptr) or of the children of `parent`.
    virtual TStateNode NodeFrom(const QSqlRecord &record, const TStateNode *parent) const = 0;
    // True when a child of `parent` is known to be a leaf (loaded, no children).
    virtual bool IsLeafChild(const TStateNode &parent, const TStateNode &child) const;
    // Codes from the top level down to `code`; false when the code cannot be walked.
    virtual bool LocatePath(const QString &code, QStringList *path) = 0;
    // Name search: statement with the exact name (1st value) and the contained name (2nd),
    // and the column holding the code to locate.
    virtual QString NameSearchStatement() const { return QString(); }
    virtual QString NameSearchCodeColumn() const { return QString(); }
    virtual bool IsAcceptable(QTreeWidgetItem *item) const = 0;
    virtual QString NodeText(const TStateNode &node) const;

    // ---- helpers for members ----
    static bool HasChildren(const QTreeWidgetItem *item);
    static int Level(const QTreeWidgetItem *item); // 1 on the top level
    TCodeTreeItem *AddNode(QTreeWidgetItem *parent, const TStateNode &node, bool hasChildren);
    // Runs a select; on failure shows the error and returns false.
    bool Query(const QString &sql, const QVariantList &values, QList<QSqlRecord> *rows);
    // Looks the children of `item` up once.
    bool LoadChildren(QTreeWidgetItem *item);
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QTreeWidget *States_Tree = nullptr;
    QLineEdit *ed_code = nullptr;
    QLineEdit *ed_name = nullptr;
    QLabel *name_Lab = nullptr;
    QLabel *head_Lab = nullptr;
    QPushButton *btn_ok = nullptr;
    QPushButton *btn_cancel = nullptr;

private:
    void TryAccept(QTreeWidgetItem *item, bool fromOkButton);
    void ForgetSearch();
    QTreeWidgetItem *FindChild(QTreeWidgetItem *parent, const QString &code) const;

    Texts m_texts;
    // The last name search: its text (null when none), its matches and the cursor.
    QString m_searchText;
    QStringList m_matches;
    int m_cursor = 0;
    bool m_pastEnd = false;
};

// A tree built from a fixed list inside the dialog: group nodes with "code=name" leaves.
class TFixedTreePicker : public TTreePicker
{
    Q_OBJECT
public:
    QString GetSelCode() const override; // the leaf text before the first "="
    QString GetSelName() const override; // the text after it

protected:
    struct Group {
        QString name;
        QStringList leaves;
    };
    TFixedTreePicker(const Texts &texts, const QList<Group> &groups, QWidget *parent);
    QString TopStatement() const override { return QString(); }
    bool ChildStatement(const TStateNode &, QString *, QVariantList *) const override { return false; }
    TStateNode NodeFrom(const QSqlRecord &, const TStateNode *) const override { return {}; }
    bool LocatePath(const QString &, QStringList *) override { return false; }
    bool IsAcceptable(QTreeWidgetItem *item) const override;
};
