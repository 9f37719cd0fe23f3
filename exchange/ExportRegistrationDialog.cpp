#include "ExportRegistrationDialog.h"

#include "CodeTreePicker.h"

#include "DataModule.h"
#include "MessageLines.h"
#include "RegistrationPackage.h"
#include "ShareCommon.h"
#include "lib_Common.h"

#include <QAction>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Region nodes carry their code (the root also the code it was built for), kind 1
// and the loaded mark; registration leaves carry kind 0, the registration's id as
// code, its county as third code and its status in number.
static TStateNode *nodeOf(QTreeWidgetItem *item)
{
    if (!item || item->type() != TCodeTreeItem::Type)
        return nullptr;
    return &static_cast<TCodeTreeItem *>(item)->node;
}

static TCodeTreeItem *newItem(QTreeWidget *tree, QTreeWidgetItem *parent, const TStateNode &node, const QString &label)
{
    auto *item = new TCodeTreeItem;
    item->node = node;
    item->setText(0, label);
    if (parent)
        parent->addChild(item);
    else
        tree->addTopLevelItem(item);
    return item;
}

TDJ_ExportDate_Form::TDJ_ExportDate_Form(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DJ_ExportDate_Form"));
    setWindowTitle(QStringLiteral("数据导出"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(820, 560);

    query_Tree = new QTreeWidget(this);
    query_Tree->setObjectName(QStringLiteral("query_Tree"));
    query_Tree->setHeaderHidden(true);
    query_Tree->setMinimumWidth(300);

    lab_mc = new QLabel(QStringLiteral("当前选择的企业名称"), this);
    lab_mc->setObjectName(QStringLiteral("lab_mc"));
    ed_xzqh = new QLineEdit(this);
    ed_xzqh->setObjectName(QStringLiteral("ed_xzqh"));
    ed_xzqh->setReadOnly(true);
    ed_year = new QLineEdit(DMOD ? DMOD->WorkYear : QString(), this);
    ed_year->setObjectName(QStringLiteral("ed_year"));
    ed_year->setReadOnly(true);
    E_Exp_path = new QLineEdit(GetDesktopFolder(), this);
    E_Exp_path->setObjectName(QStringLiteral("E_Exp_path"));
    auto *browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("btn_Exp_path"));
    browse->setFixedWidth(32);
    connect(browse, &QPushButton::clicked, this, &TDJ_ExportDate_Form::chooseFolder);

    ProgressStatus = new QProgressBar(this);
    ProgressStatus->setObjectName(QStringLiteral("ProgressStatus"));
    ProgressStatus->setRange(0, 100);
    ProgressStatus->hide();
    Tree = NewMessageList(QStringLiteral("导出信息"), this);

    exportAct = new QAction(QStringLiteral("导出"), this);
    exportAct->setObjectName(QStringLiteral("exportAct"));
    exportAct->setEnabled(false);
    connect(exportAct, &QAction::triggered, this, &TDJ_ExportDate_Form::ExportPackage);
    auto *closeAct = new QAction(QStringLiteral("关闭"), this);
    closeAct->setObjectName(QStringLiteral("close_Act"));
    connect(closeAct, &QAction::triggered, this, &QDialog::reject);

    auto *fields = new QGridLayout;
    fields->addWidget(lab_mc, 0, 0);
    fields->addWidget(ed_xzqh, 0, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("当前执行调查年度"), this), 1, 0);
    fields->addWidget(ed_year, 1, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("选择数据导出的位置"), this), 2, 0);
    fields->addWidget(E_Exp_path, 2, 1);
    fields->addWidget(browse, 2, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ActionButton(exportAct, this));
    buttons->addWidget(ActionButton(closeAct, this));

    auto *right = new QVBoxLayout;
    right->addLayout(fields);
    right->addWidget(ProgressStatus);
    right->addWidget(Tree, 1);
    right->addLayout(buttons);

    auto *main = new QHBoxLayout(this);
    main->addWidget(query_Tree);
    main->addLayout(right, 1);

    connect(query_Tree, &QTreeWidget::itemExpanded, this, &TDJ_ExportDate_Form::nodeExpanded);
    connect(query_Tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { nodeSelected(current); });
    buildTree();
}

TDJ_ExportDate_Form::~TDJ_ExportDate_Form() = default;

QString TDJ_ExportDate_Form::displayLabel(const QString &code, const QString &name) const
{
    const QString how = SystemInfo().GetCodeOrName();
    if (how == QLatin1String("1"))
        return name;
    if (how == QLatin1String("2"))
        return code + QLatin1Char(' ') + name;
    return code;
}

QTreeWidgetItem *TDJ_ExportDate_Form::regionNode(QTreeWidgetItem *parent, const QString &code, const QString &name,
                                                 const QString &label)
{
    TStateNode n;
    n.code = code;
    n.code2 = parent ? QString() : code;
    n.name = name;
    n.kind = 1;
    n.top = parent ? 0 : 1;
    QTreeWidgetItem *item = newItem(query_Tree, parent, n, label);
    item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

void TDJ_ExportDate_Form::buildTree()
{
    if (!DMOD || !DMOD->IsConnected() || query_Tree->topLevelItemCount() > 0)
        return;
    const QString code = DMOD->WorkRegionCode.trimmed();
    if (code.isEmpty())
        return;
    QString name = code == QLatin1String("000000") ? QStringLiteral("全国") : DMOD->WorkRegionName;
    QSqlQuery q = DMOD->Select(QStringLiteral("select xzqh, mc from area where xzqh like ?"), {code});
    if (q.next() && code != QLatin1String("000000"))
        name = q.value(1).toString();
    QTreeWidgetItem *root = regionNode(nullptr, code, name, displayLabel(code, name));
    if (Share().RegionLevel(code) == 3)
        addRegistrations(root);
    else
        addRegions(root, true);
    nodeOf(root)->loaded = 1;
    root->setExpanded(true);
}

void TDJ_ExportDate_Form::addRegions(QTreeWidgetItem *node, bool firstLevel)
{
    const QString code = nodeOf(node)->code;
    QString pattern;
    switch (Share().RegionLevel(code)) {
    case 0: pattern = QStringLiteral("__0000"); break;
    case 1: pattern = code.left(2) + QStringLiteral("__00"); break;
    case 2: pattern = code.left(4) + QStringLiteral("__"); break;
    default: return;
    }
    QSqlQuery q = DMOD->Select(QStringLiteral("select xzqh, mc from area where xzqh like ? and xzqh <> ? order by xzqh"),
                               {pattern, code});
    while (q.next()) {
        const QString c = q.value(0).toString();
        const QString n = q.value(1).toString();
        regionNode(node, c, n, firstLevel ? QStringLiteral("(%1)%2").arg(c, n) : displayLabel(c, n));
    }
}

void TDJ_ExportDate_Form::addRegistrations(QTreeWidgetItem *county)
{
    const QString code = nodeOf(county)->code;
    QSqlQuery q = DMOD->Select(QStringLiteral("select iid, qymc, reg_status from tb_dj_00 where xzqh = ? and reg_year = ?"),
                               {code, DMOD->WorkYear});
    while (q.next()) {
        TStateNode n;
        n.code = q.value(0).toString();
        n.name = q.value(1).toString();
        n.code3 = code;
        n.kind = 0;
        n.loaded = 1;
        // Finished when the status string reads as the number 1; anything else is a draft.
        bool number = false;
        const double status = q.value(2).toString().trimmed().toDouble(&number);
        n.number = number && status == 1 ? 1 : 0;
        QTreeWidgetItem *leaf = newItem(query_Tree, county, n, n.name);
        leaf->setIcon(0, style()->standardIcon(n.number == 1 ? QStyle::SP_DialogApplyButton : QStyle::SP_FileIcon));
    }
}

void TDJ_ExportDate_Form::nodeExpanded(QTreeWidgetItem *node)
{
    TStateNode *n = nodeOf(node);
    if (!n || n->kind != 1 || n->loaded)
        return;
    n->loaded = 1;
    if (Share().RegionLevel(n->code) == 3)
        addRegistrations(node);
    else
        addRegions(node, false);
    if (node->childCount() == 0)
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

void TDJ_ExportDate_Form::nodeSelected(QTreeWidgetItem *node)
{
    lab_mc->setText(QStringLiteral("当前选择的企业名称"));
    const TStateNode *n = nodeOf(node);
    if (!n || n->kind == 1) {
        ed_xzqh->setText(QStringLiteral("请选择企业节点"));
        m_iid.clear();
        m_regionCode = n ? n->code : QString();
    } else {
        ed_xzqh->setText(n->name);
        m_iid = n->code;
        m_regionCode = n->code3;
    }
    exportAct->setEnabled(!m_iid.isEmpty());
}

void TDJ_ExportDate_Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    buildTree();
    if (m_iid.isEmpty() && query_Tree->topLevelItemCount() > 0) {
        if (!query_Tree->currentItem())
            query_Tree->setCurrentItem(query_Tree->topLevelItem(0));
        nodeSelected(query_Tree->currentItem());
        Tree->clear();
        ProgressStatus->setValue(0);
        ProgressStatus->hide();
    }
}

void TDJ_ExportDate_Form::chooseFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("选择数据导出的位置"), E_Exp_path->text());
    if (folder.isEmpty())
        return;
    E_Exp_path->setText(QDir::toNativeSeparators(folder));
    Tree->clear();
    ProgressStatus->hide();
}

void TDJ_ExportDate_Form::ExportPackage()
{
    if (m_iid.isEmpty())
        return;
    Tree->clear();
    ProgressStatus->setValue(0);
    TRegistrationPackage package;
    ConnectPackage(package, Tree, ProgressStatus);
    exportAct->setEnabled(false);
    const bool ok = package.Export(m_iid, E_Exp_path->text());
    exportAct->setEnabled(!m_iid.isEmpty());
    if (ok)
        Share().InfoBox(QStringLiteral("数据文件 (  %1.zip  ) 导出成功！").arg(package.PackageName()),
                        QStringLiteral("提示"), this);
}
