#include "ExportRegistrationDialog.h"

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

namespace {
// What a node of the region tree stands for.
enum NodeRole {
    CodeRole = Qt::UserRole,  // region code, or the registration's county
    RegionRole,               // true for a region, false for a registration
    LoadedRole,               // children looked up
    IdRole,                   // registration id
    NameRole,                 // region or enterprise name
};
} // namespace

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
    auto *node = parent ? new QTreeWidgetItem(parent, {label}) : new QTreeWidgetItem(query_Tree, {label});
    node->setData(0, CodeRole, code);
    node->setData(0, RegionRole, true);
    node->setData(0, LoadedRole, false);
    node->setData(0, NameRole, name);
    node->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return node;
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
    root->setData(0, LoadedRole, true);
    root->setExpanded(true);
}

void TDJ_ExportDate_Form::addRegions(QTreeWidgetItem *node, bool firstLevel)
{
    const QString code = node->data(0, CodeRole).toString();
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
    const QString code = county->data(0, CodeRole).toString();
    QSqlQuery q = DMOD->Select(QStringLiteral("select iid, qymc, reg_status from tb_dj_00 where xzqh = ? and reg_year = ?"),
                               {code, DMOD->WorkYear});
    while (q.next()) {
        auto *leaf = new QTreeWidgetItem(county, {q.value(1).toString()});
        leaf->setData(0, CodeRole, code);
        leaf->setData(0, RegionRole, false);
        leaf->setData(0, IdRole, q.value(0).toString());
        leaf->setData(0, NameRole, q.value(1).toString());
        // Finished when the status string reads as the number 1; anything else is a draft.
        bool number = false;
        const bool finished = q.value(2).toString().trimmed().toDouble(&number) == 1 && number;
        leaf->setIcon(0, style()->standardIcon(finished ? QStyle::SP_DialogApplyButton : QStyle::SP_FileIcon));
    }
}

void TDJ_ExportDate_Form::nodeExpanded(QTreeWidgetItem *node)
{
    if (!node->data(0, RegionRole).toBool() || node->data(0, LoadedRole).toBool())
        return;
    node->setData(0, LoadedRole, true);
    if (Share().RegionLevel(node->data(0, CodeRole).toString()) == 3)
        addRegistrations(node);
    else
        addRegions(node, false);
    if (node->childCount() == 0)
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

void TDJ_ExportDate_Form::nodeSelected(QTreeWidgetItem *node)
{
    lab_mc->setText(QStringLiteral("当前选择的企业名称"));
    if (!node || node->data(0, RegionRole).toBool()) {
        ed_xzqh->setText(QStringLiteral("请选择企业节点"));
        m_iid.clear();
        m_regionCode = node ? node->data(0, CodeRole).toString() : QString();
    } else {
        ed_xzqh->setText(node->data(0, NameRole).toString());
        m_iid = node->data(0, IdRole).toString();
        m_regionCode = node->data(0, CodeRole).toString();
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
