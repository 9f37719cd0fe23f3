/*
 * Provides a modal tree picker whose nodes are loaded on demand: FillTop adds the top level from
 * TopStatement, and expanding a node runs ChildStatement once and adds a child per record through
 * NodeFrom. Search by code asks LocatePath for the chain of codes from the top to the target and
 * walks it, loading and expanding each parent; search by name runs NameSearchStatement once per
 * text and steps through the matching codes on each press. OK and a double click go through
 * TryAccept, which checks IsAcceptable before closing with AcceptResult. TFixedTreePicker fills a
 * two-level tree up front from groups whose leaf texts are "code=name".
 */
#include "CodeTreePicker.h"

#include "DataModule.h"
#include "PickerParts.h"
#include "ShareCommon.h"
#include "lib_Common.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

// Image 0 for a node, image 1 while it is selected.
static QIcon nodeIcon()
{
    QStyle *style = QApplication::style();
    QIcon icon;
    icon.addPixmap(style->standardPixmap(QStyle::SP_DirClosedIcon), QIcon::Normal);
    icon.addPixmap(style->standardPixmap(QStyle::SP_DirOpenIcon), QIcon::Selected);
    return icon;
}

TTreePicker::TTreePicker(const Texts &texts, QWidget *parent)
    : QDialog(parent)
    , m_texts(texts)
{
    setWindowTitle(texts.caption);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    head_Lab = PickerParts::AddHeading(layout, this, texts.heading, QStringLiteral("head_Lab"));

    States_Tree = new QTreeWidget(this);
    States_Tree->setObjectName(QStringLiteral("States_Tree"));
    States_Tree->setHeaderHidden(true);
    States_Tree->setColumnCount(1);
    States_Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    States_Tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click is used for accepting, so it must not also toggle the node.
    States_Tree->setExpandsOnDoubleClick(false);
    // The selection stays visible while the search boxes have the focus.
    QPalette pal = States_Tree->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    States_Tree->setPalette(pal);
    layout->addWidget(States_Tree, 1);
    // Expanding loads the children the first time; an already loaded node is left alone.
    connect(States_Tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) { LoadChildren(item); });
    connect(States_Tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { TryAccept(item, false); });

    // Without search boxes ed_code, ed_name and name_Lab stay null, which SearchByCode,
    // SearchByName and ForgetSearch check.
    if (texts.withSearch) {
        auto addSearchRow = [&](const QString &label, QLineEdit *&box, const char *boxName, const char *buttonName,
                                void (TTreePicker::*search)()) {
            auto *row = new QHBoxLayout;
            auto *lab = new QLabel(label, this);
            box = new QLineEdit(this);
            box->setObjectName(QLatin1String(boxName));
            lab->setBuddy(box);
            auto *button = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), QString(), this);
            button->setObjectName(QLatin1String(buttonName));
            button->setToolTip(QStringLiteral("定位查找"));
            // Keeps the search button from becoming the dialog's default button while it has the
            // focus.
            button->setAutoDefault(false);
            connect(button, &QPushButton::clicked, this, search);
            row->addWidget(lab);
            row->addWidget(box, 1);
            row->addWidget(button);
            layout->addLayout(row);
        };
        addSearchRow(QStringLiteral("代码："), ed_code, "ed_code", "btn_code_search", &TTreePicker::SearchByCode);
        addSearchRow(QStringLiteral("名称："), ed_name, "ed_name", "btn_name_search", &TTreePicker::SearchByName);
        // Any key press in the name box drops the remembered matches, so the next name search
        // queries again.
        ed_name->installEventFilter(this);
        name_Lab = new QLabel(this);
        name_Lab->setObjectName(QStringLiteral("name_Lab"));
        layout->addWidget(name_Lab);
    }

    const PickerParts::OkCancel buttons = PickerParts::AddOkCancel(layout, this);
    btn_ok = buttons.ok;
    btn_cancel = buttons.cancel;
    // SelectedItem returns null for a current row that is not selected, which TryAccept treats as
    // nothing chosen.
    connect(btn_ok, &QPushButton::clicked, this, [this] { TryAccept(SelectedItem(), true); });
    connect(btn_cancel, &QPushButton::clicked, this, &TTreePicker::reject);
    resize(460, 520);
}

void TTreePicker::reject()
{
    done(CancelResult);
}

TStateNode *TTreePicker::NodeOf(QTreeWidgetItem *item)
{
    // Only items of TCodeTreeItem::Type carry a node; any other item gives null.
    if (!item || item->type() != TCodeTreeItem::Type)
        return nullptr;
    return &static_cast<TCodeTreeItem *>(item)->node;
}

bool TTreePicker::HasChildren(const QTreeWidgetItem *item)
{
    // A node not yet loaded still shows its indicator, so it counts as having children before any
    // child exists.
    return item->childCount() > 0 || item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

// Counts the item itself, so a top-level item is level 1 and its children level 2.
int TTreePicker::Level(const QTreeWidgetItem *item)
{
    int level = 0;
    for (; item; item = item->parent())
        ++level;
    return level;
}

QString TTreePicker::NodeText(const TStateNode &node) const
{
    return node.code + QLatin1Char(' ') + node.name;
}

// The base tree has no leaf children; an override that returns true marks the child loaded and
// gives it no indicator, so it is never queried.
bool TTreePicker::IsLeafChild(const TStateNode &, const TStateNode &) const
{
    return false;
}

TCodeTreeItem *TTreePicker::AddNode(QTreeWidgetItem *parent, const TStateNode &node, bool hasChildren)
{
    auto *item = new TCodeTreeItem;
    item->node = node;
    item->setText(0, NodeText(node));
    item->setIcon(0, nodeIcon());
    item->setChildIndicatorPolicy(hasChildren ? QTreeWidgetItem::ShowIndicator
                                              : QTreeWidgetItem::DontShowIndicator);
    if (parent)
        parent->addChild(item);
    else
        States_Tree->addTopLevelItem(item);
    return item;
}

// The list is cleared first, so a failing statement leaves it empty.
bool TTreePicker::Query(const QString &sql, const QVariantList &values, QList<QSqlRecord> *rows)
{
    rows->clear();
    QSqlQuery q;
    if (!PickerParts::Select(sql, values, this, &q))
        return false;
    while (q.next())
        rows->append(q.record());
    return true;
}

void TTreePicker::FillTop()
{
    // The top level is filled only once; later calls keep the existing tree.
    if (States_Tree->topLevelItemCount() > 0)
        return;
    QList<QSqlRecord> rows;
    if (Query(TopStatement(), {}, &rows)) {
        for (const QSqlRecord &r : rows)
            AddNode(nullptr, NodeFrom(r, nullptr), true);
    }
    ForgetSearch();
}

bool TTreePicker::LoadChildren(QTreeWidgetItem *item)
{
    TStateNode *node = NodeOf(item);
    if (!node || node->loaded)
        return true;
    // Marked loaded before the query, so a failing child query returns false once and later
    // expansions do not retry it.
    node->loaded = 1;
    QString sql;
    QVariantList values;
    // When no child statement is given, nothing is added and the indicator stays as it was.
    if (!ChildStatement(*node, &sql, &values))
        return true;
    QList<QSqlRecord> rows;
    if (!Query(sql, values, &rows))
        return false;
    if (rows.isEmpty()) {
        // An empty result hides the indicator so the node then looks like a leaf.
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
        return true;
    }
    const TStateNode parentNode = *node;
    for (const QSqlRecord &r : rows) {
        TStateNode child = NodeFrom(r, &parentNode);
        const bool leaf = IsLeafChild(parentNode, child);
        if (leaf)
            child.loaded = 1;
        AddNode(item, child, !leaf);
    }
    return true;
}

QTreeWidgetItem *TTreePicker::FindChild(QTreeWidgetItem *parent, const QString &code) const
{
    // A null parent means the top level is searched.
    if (!parent) {
        for (int i = 0; i < States_Tree->topLevelItemCount(); ++i) {
            TStateNode *n = NodeOf(States_Tree->topLevelItem(i));
            if (n && n->code == code)
                return States_Tree->topLevelItem(i);
        }
        return nullptr;
    }
    // An item with neither children nor an indicator has nothing to search.
    if (!HasChildren(parent))
        return nullptr;
    for (int i = 0; i < parent->childCount(); ++i) {
        TStateNode *n = NodeOf(parent->child(i));
        if (n && n->code == code)
            return parent->child(i);
    }
    return nullptr;
}

void TTreePicker::ResetTree()
{
    States_Tree->collapseAll();
    // The item at the viewport's top-left corner is the first visible row; the first top-level
    // item is the fallback.
    QTreeWidgetItem *top = States_Tree->itemAt(QPoint(1, 1));
    if (!top && States_Tree->topLevelItemCount() > 0)
        top = States_Tree->topLevelItem(0);
    if (top)
        top->setExpanded(true);
}

// For a path such as {"11", "1101", "110101"} the top item "11" is found, its children loaded and
// it is expanded, then "1101" is found under it, and so on; any load failure or missing step
// returns false.
bool TTreePicker::LocateCode(const QString &code)
{
    if (States_Tree->topLevelItemCount() == 0)
        return false;
    QStringList path;
    if (!LocatePath(code, &path) || path.isEmpty())
        return false;
    QTreeWidgetItem *item = nullptr;
    for (const QString &step : std::as_const(path)) {
        if (item) {
            if (!LoadChildren(item))
                return false;
            item->setExpanded(true);
        }
        item = FindChild(item, step);
        if (!item)
            return false;
    }
    States_Tree->setCurrentItem(item);
    States_Tree->scrollToItem(item);
    // The focus is only moved while the dialog is on screen.
    if (isVisible())
        States_Tree->setFocus();
    return true;
}

QTreeWidgetItem *TTreePicker::SelectedItem() const
{
    // The view makes its first row current when it gets the focus, without selecting it.
    QTreeWidgetItem *item = States_Tree->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

QString TTreePicker::GetSelCode() const
{
    TStateNode *n = NodeOf(SelectedItem());
    return n ? n->code : QString();
}

QString TTreePicker::GetSelName() const
{
    TStateNode *n = NodeOf(SelectedItem());
    return n ? n->name : QString();
}

void TTreePicker::TryAccept(QTreeWidgetItem *item, bool fromOkButton)
{
    if (!item) {
        // The "nothing selected" message only follows the OK button and only when its text is set;
        // a double click on no item is silent.
        if (fromOkButton && !m_texts.nothingSelected.isEmpty())
            Share().InfoBox(m_texts.nothingSelected, QStringLiteral("提示"), this);
        return;
    }
    if (!IsAcceptable(item)) {
        Share().InfoBox(m_texts.notAccepted, QStringLiteral("提示"), this);
        return;
    }
    // Made current before closing so GetSelCode and GetSelName read this item.
    States_Tree->setCurrentItem(item);
    done(AcceptResult);
}

void TTreePicker::ForgetSearch()
{
    // A null text makes the next name search run a fresh query.
    m_searchText = QString();
    m_matches.clear();
    m_cursor = 0;
    m_pastEnd = false;
    if (name_Lab)
        name_Lab->clear();
}

void TTreePicker::SearchByCode()
{
    if (!ed_code)
        return;
    ForgetSearch();
    // An empty code box only clears the earlier search.
    if (ed_code->text().isEmpty())
        return;
    if (LocateCode(ed_code->text()))
        name_Lab->setText(QStringLiteral("1 个匹配"));
    else
        Share().InfoBox(QStringLiteral("没有能找到！"), QStringLiteral("提示"), this);
}

void TTreePicker::SearchByName()
{
    if (!ed_name || ed_name->text().isEmpty())
        return;
    // A new query runs when no text is remembered or the box text differs from it.
    if (m_searchText.isNull() || ed_name->text() != m_searchText) {
        ForgetSearch();
        m_searchText = ed_name->text();
        // The text is matched as typed, trimmed like every stored text; the server
        // gets it as a bound value, so quotes in it are just characters.
        const QString text = SqlText(m_searchText);
        QList<QSqlRecord> rows;
        // Two values are bound: the trimmed text itself and the same text wrapped in % for a
        // partial match.
        if (!Query(NameSearchStatement(), {text, QLatin1Char('%') + text + QLatin1Char('%')}, &rows)) {
            m_searchText = QString();
            return;
        }
        for (const QSqlRecord &r : rows)
            m_matches << FieldText(r, NameSearchCodeColumn());
        if (m_matches.isEmpty()) {
            name_Lab->setText(QStringLiteral("没有匹配的记录"));
            // Forgetting the text makes the next press query again instead of stepping an empty
            // list.
            m_searchText = QString();
            return;
        }
    }
    // The label shows the match about to be located; with three matches successive presses show 1,
    // 2, 3, 3, 1, 2, and so on.
    const QString code = m_matches.value(m_cursor);
    name_Lab->setText(QStringLiteral("共 %1 个，第 %2 个").arg(m_matches.size()).arg(m_cursor + 1));
    // A step from the last match stays on it once, then starts over at the first.
    if (m_pastEnd) {
        m_cursor = 0;
        m_pastEnd = false;
    } else if (m_cursor + 1 < m_matches.size()) {
        ++m_cursor;
    } else {
        m_pastEnd = true;
    }
    // The cursor has already moved, so the next press goes on to the following match even when
    // this one is not found.
    if (code.isEmpty() || !LocateCode(code))
        Share().InfoBox(QStringLiteral("没有能找到！"), QStringLiteral("提示"), this);
}

bool TTreePicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ed_name && event->type() == QEvent::KeyPress)
        ForgetSearch();
    return QDialog::eventFilter(watched, event);
}

void TTreePicker::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each showing starts without a remembered search; ed_name exists whenever ed_code does, so
    // both boxes can be cleared together.
    ForgetSearch();
    if (m_texts.clearBoxesOnShow && ed_code) {
        ed_code->clear();
        ed_name->clear();
    }
    States_Tree->setFocus();
}

// ---------------------------------------------------------------------------

TFixedTreePicker::TFixedTreePicker(const Texts &texts, const QList<Group> &groups, QWidget *parent)
    : TTreePicker(texts, parent)
{
    // Group nodes have no code and are marked loaded, so expanding them never runs a query.
    for (const Group &g : groups) {
        TStateNode groupNode;
        groupNode.name = g.name;
        groupNode.loaded = 1;
        TCodeTreeItem *groupItem = AddNode(nullptr, groupNode, true);
        // The plain group name replaces NodeText, which would put the empty code and a blank in
        // front.
        groupItem->setText(0, g.name);
        for (const QString &leaf : g.leaves) {
            TStateNode leafNode;
            leafNode.name = leaf;
            leafNode.kind = 0;
            leafNode.loaded = 1;
            AddNode(groupItem, leafNode, false)->setText(0, leaf);
        }
    }
}

QString TFixedTreePicker::GetSelCode() const
{
    const QTreeWidgetItem *item = SelectedItem();
    if (!item)
        return QString();
    const QString text = item->text(0);
    // The code is the text before the first '='; "A=甲" gives "A", and a text without '=' gives an
    // empty code.
    const int eq = text.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : text.left(eq);
}

QString TFixedTreePicker::GetSelName() const
{
    const QTreeWidgetItem *item = SelectedItem();
    if (!item)
        return QString();
    const QString text = item->text(0);
    // Without '=' indexOf gives -1, so the whole text is the name; "A=甲" gives "甲".
    return text.mid(text.indexOf(QLatin1Char('=')) + 1);
}

bool TFixedTreePicker::IsAcceptable(QTreeWidgetItem *item) const
{
    // Only childless items can be chosen, which also lets a group with no leaves be accepted.
    return item->childCount() == 0;
}
