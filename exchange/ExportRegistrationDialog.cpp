/*
 * The registration export dialog. The region tree is built from the work region in the constructor
 * and again on each show, with addRegistrations handed to the tree helpers to hang registrations
 * under counties. Selecting a node sets m_iid and enables the export action. ExportPackage first
 * asks ConfirmDespiteProblems, then writes the package into E_Exp_path while lines and progress go
 * to Tree and ProgressStatus.
 */
#include "ExportRegistrationDialog.h"
#include "RecordCheck.h"

#include "DataModule.h"
#include "MessageLines.h"
#include "RegionTree.h"
#include "RegistrationPackage.h"
#include "ShareCommon.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSqlQuery>
#include <QStyle>
#include <QTreeWidget>

// The registrations of a county in the work year hang under its node: the
// registration's id as code, its enterprise as name, and in number 1 when it is
// finished (its status reads as the number 1), else 0 for a draft.
static int addRegistrations(QTreeWidgetItem *county, const QString &code)
{
    // Only registrations of this code in the work year are listed.
    QSqlQuery q = DMOD->Select(QStringLiteral("select iid, qymc, reg_status from tb_dj_00 where xzqh = ? and reg_year = ?"),
                               {code, DMOD->WorkYear});
    QStyle *style = QApplication::style();
    int added = 0;
    while (q.next()) {
        TStateNode n;
        n.code = q.value(0).toString();
        n.name = q.value(1).toString();
        bool number = false;
        // The status is read as text and then as a number, so "1", " 1 " and "1.0" count as
        // finished. Anything else, non-numeric text included, gives 0.
        const double status = q.value(2).toString().trimmed().toDouble(&number);
        n.number = number && status == 1 ? 1 : 0;
        AddLeafNode(county, n,
                    style->standardIcon(n.number == 1 ? QStyle::SP_DialogApplyButton : QStyle::SP_FileIcon));
        ++added;
    }
    return added;
}

TDJ_ExportDate_Form::TDJ_ExportDate_Form(QWidget *parent)
    : TPackageExportDialog(QStringLiteral("DJ_ExportDate_Form"), QStringLiteral("当前选择的企业名称"), QString(), parent)
{
    // Stays disabled until nodeSelected finds a registration.
    exportAct->setEnabled(false);
    LabelRegionChildrenWithCode(query_Tree);
    LoadRegionChildrenOnExpand(query_Tree, addRegistrations);
    connect(query_Tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { nodeSelected(current); });
    buildTree();
}

TDJ_ExportDate_Form::~TDJ_ExportDate_Form() = default;

void TDJ_ExportDate_Form::buildTree()
{
    // Without a connection or a work region, the tree stays as it is. showEvent retries each time
    // the dialog is shown.
    if (!DMOD || !DMOD->IsConnected() || DMOD->WorkRegionCode.trimmed().isEmpty())
        return;
    BuildRegionTree(query_Tree, DMOD->WorkRegionCode, addRegistrations);
}

void TDJ_ExportDate_Form::nodeSelected(QTreeWidgetItem *node)
{
    lab_mc->setText(QStringLiteral("当前选择的企业名称"));
    const TStateNode *n = StateNode(node);
    // A node of kind 1, or no node at all, is no registration, so the id clears and export is
    // disabled.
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
    // Only while nothing is chosen: the first top-level node is selected and earlier messages and
    // progress are cleared. Once a registration is chosen, the last export's lines stay visible.
    if (m_iid.isEmpty() && query_Tree->topLevelItemCount() > 0) {
        if (!query_Tree->currentItem())
            query_Tree->setCurrentItem(query_Tree->topLevelItem(0));
        nodeSelected(query_Tree->currentItem());
        Tree->clear();
        ProgressStatus->setValue(0);
        ProgressStatus->hide();
    }
}

void TDJ_ExportDate_Form::ExportPackage()
{
    if (m_iid.isEmpty())
        return;
    // When this returns false, nothing is exported and the message list is left untouched.
    if (!ConfirmDespiteProblems(QLatin1String(kRegistrationChecks), {m_iid}, this))
        return;
    Tree->clear();
    ProgressStatus->setValue(0);
    TRegistrationPackage package;
    ConnectPackage(package, Tree, ProgressStatus);
    // Disabled while the export runs and re-enabled afterwards, for as long as a registration
    // stays chosen.
    exportAct->setEnabled(false);
    const bool ok = package.ExportPackage(m_iid, E_Exp_path->text());
    exportAct->setEnabled(!m_iid.isEmpty());
    // Only success gets a box, naming the package from PackageName with ".zip". Failures have
    // already appeared as lines in Tree.
    if (ok)
        Share().InfoBox(QStringLiteral("数据文件 (  %1.zip  ) 导出成功！").arg(package.PackageName()),
                        QStringLiteral("提示"), this);
}
