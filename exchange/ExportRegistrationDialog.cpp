#include "ExportRegistrationDialog.h"
#include "RecordCheck.h"

#include "DataModule.h"
#include "MessageLines.h"
#include "RegionTree.h"
#include "RegistrationPackage.h"
#include "ShareCommon.h"
#include "lib_Common.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The registrations of a county in the work year hang under its node: the
// registration's id as code, its enterprise as name, and in number 1 when it is
// finished (its status reads as the number 1), else 0 for a draft.
static int addRegistrations(QTreeWidgetItem *county, const QString &code)
{
    QSqlQuery q = DMOD->Select(QStringLiteral("select iid, qymc, reg_status from tb_dj_00 where xzqh = ? and reg_year = ?"),
                               {code, DMOD->WorkYear});
    QStyle *style = QApplication::style();
    int added = 0;
    while (q.next()) {
        TStateNode n;
        n.code = q.value(0).toString();
        n.name = q.value(1).toString();
        bool number = false;
        const double status = q.value(2).toString().trimmed().toDouble(&number);
        n.number = number && status == 1 ? 1 : 0;
        AddLeafNode(county, n,
                    style->standardIcon(n.number == 1 ? QStyle::SP_DialogApplyButton : QStyle::SP_FileIcon));
        ++added;
    }
    return added;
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

    LabelRegionChildrenWithCode(query_Tree);
    LoadRegionChildrenOnExpand(query_Tree, addRegistrations);
    connect(query_Tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { nodeSelected(current); });
    buildTree();
}

TDJ_ExportDate_Form::~TDJ_ExportDate_Form() = default;

void TDJ_ExportDate_Form::buildTree()
{
    if (!DMOD || !DMOD->IsConnected() || DMOD->WorkRegionCode.trimmed().isEmpty())
        return;
    BuildRegionTree(query_Tree, DMOD->WorkRegionCode, addRegistrations);
}

void TDJ_ExportDate_Form::nodeSelected(QTreeWidgetItem *node)
{
    lab_mc->setText(QStringLiteral("当前选择的企业名称"));
    const TStateNode *n = StateNode(node);
    if (!n || n->kind == 1) {
        ed_xzqh->setText(QStringLiteral("请选择企业节点"));
        m_iid.clear();
    } else {
        ed_xzqh->setText(n->name);
        m_iid = n->code;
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
    if (!ConfirmDespiteProblems(QLatin1String(kRegistrationChecks), {m_iid}, this))
        return;
    Tree->clear();
    ProgressStatus->setValue(0);
    TRegistrationPackage package;
    ConnectPackage(package, Tree, ProgressStatus);
    exportAct->setEnabled(false);
    const bool ok = package.ExportPackage(m_iid, E_Exp_path->text());
    exportAct->setEnabled(!m_iid.isEmpty());
    if (ok)
        Share().InfoBox(QStringLiteral("数据文件 (  %1.zip  ) 导出成功！").arg(package.PackageName()),
                        QStringLiteral("提示"), this);
}
