/*
 * Builds two dialogs: the list of problems found by a whole-record check, and the chooser of an
 * earlier-year record to copy from. setProblems keeps the problems and fills one row per problem,
 * storing each problem's index in column 0's Qt::UserRole. chosen reads that index back to emit
 * the matching problem. The carry-over dialog stores each record's iid the same way, and chosenId
 * reads it from the current row.
 */
#include "CheckList.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TCheckList_Form::TCheckList_Form(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("check_Form"));
    setWindowTitle(QStringLiteral("全面检查"));
    resize(860, 420);
    auto *layout = new QVBoxLayout(this);
    check_Info = new QLabel(this);
    check_Info->setObjectName(QStringLiteral("check_Info"));
    layout->addWidget(check_Info);
    check_List = new QTreeWidget(this);
    check_List->setObjectName(QStringLiteral("check_List"));
    check_List->setRootIsDecorated(false);
    check_List->setAlternatingRowColors(true);
    check_List->setHeaderLabels({QStringLiteral("页面"), QStringLiteral("编号"), QStringLiteral("字段"), QStringLiteral("问题")});
    check_List->header()->resizeSection(0, 260);
    check_List->header()->resizeSection(1, 50);
    check_List->header()->resizeSection(2, 170);
    // Both a double click and activation (such as Enter on a row) route to chosen, so a problem
    // can also be picked from the keyboard.
    connect(check_List, &QTreeWidget::itemDoubleClicked, this, &TCheckList_Form::chosen);
    connect(check_List, &QTreeWidget::itemActivated, this, &TCheckList_Form::chosen);
    layout->addWidget(check_List, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    // The only button is Close, and closing rejects the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TCheckList_Form::setProblems(const QString &workflow, const QString &title, const TCheckProblems &problems)
{
    m_workflow = workflow;
    m_problems = problems;
    // The count shown is the size of the list just given, and the title is used only in this
    // label.
    check_Info->setText(QStringLiteral("%1：共%2处问题（检查的是已保存的数据；双击一行转到该处）").arg(title).arg(problems.size()));
    // Clearing first drops the rows of an earlier call, so stored indices always refer to the
    // current m_problems.
    check_List->clear();
    for (int i = 0; i < problems.size(); ++i) {
        const TCheckProblem &p = problems.at(i);
        auto *item = new QTreeWidgetItem(check_List, {p.page, p.sheet, p.field, p.message});
        // The row's position in `problems` is what chosen uses to find the problem again.
        item->setData(0, Qt::UserRole, i);
        item->setToolTip(3, p.message);
        // Only Fault rows keep the default colour; every other kind is drawn in dark amber across
        // all four columns.
        if (p.kind != TCheckProblem::Fault)
            for (int c = 0; c < 4; ++c)
                item->setForeground(c, QColor(0x80, 0x60, 0x00));
    }
}

void TCheckList_Form::chosen(QTreeWidgetItem *item)
{
    // A null item becomes -1, and the range check ensures only an index into m_problems emits a
    // signal.
    const int i = item ? item->data(0, Qt::UserRole).toInt() : -1;
    if (i >= 0 && i < m_problems.size())
        emit problemChosen(m_problems.at(i));
}

TCarryOver_Form::TCarryOver_Form(const QString &year, const QList<Row> &rows, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("carry_Form"));
    setWindowTitle(QStringLiteral("以上年度为基础新建"));
    resize(620, 300);
    auto *layout = new QVBoxLayout(this);
    auto *info = new QLabel(QStringLiteral("选择以哪一年度的数据为基础新建%1年度的数据（复制全部表格和明细，附件不复制，已保存的各页重设为草稿）：").arg(year), this);
    info->setWordWrap(true);
    layout->addWidget(info);
    carry_List = new QTreeWidget(this);
    carry_List->setObjectName(QStringLiteral("carry_List"));
    carry_List->setRootIsDecorated(false);
    carry_List->setHeaderLabels({QStringLiteral("年度"), QStringLiteral("企业名称"), QStringLiteral("组织机构代码"),
                                 QStringLiteral("填报状态")});
    carry_List->header()->resizeSection(0, 60);
    carry_List->header()->resizeSection(1, 300);
    for (const Row &r : rows) {
        auto *item = new QTreeWidgetItem(carry_List, {r.year, r.name, r.code, r.status});
        // The iid rides on column 0 so chosenId can return it without a lookup.
        item->setData(0, Qt::UserRole, r.iid);
    }
    // Preselecting the first row lets "新建" work without a click; with no rows nothing is current
    // and chosenId stays empty.
    if (carry_List->topLevelItemCount() > 0)
        carry_List->setCurrentItem(carry_List->topLevelItem(0));
    // The double-clicked row is already current, so accept leaves chosenId pointing at it.
    connect(carry_List, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    layout->addWidget(carry_List, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("新建"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString TCarryOver_Form::chosenId() const
{
    const QTreeWidgetItem *item = carry_List->currentItem();
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}
