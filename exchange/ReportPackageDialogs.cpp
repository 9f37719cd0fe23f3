/*
 * The export dialog shows a region tree and turns the picked node into a TReportPackage::Selection
 * for the work year: a region code, or an enterprise's iid together with its county's code. Before
 * exporting, it collects the ids of the reports that selection matches and lets
 * ConfirmDespiteProblems stop the export. It then runs a local package whose steps are wired to
 * the step tree and the progress bar. The import dialog opens a chosen package, fills its fields
 * from the DataInfo header, and imports against the work region and year, remembering any success.
 */
#include "ReportPackageDialogs.h"
#include "RecordCheck.h"

#include "DataModule.h"
#include "MessageLines.h"
#include "RegionTree.h"
#include "ShareCommon.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSqlQuery>
#include <QStyle>
#include <QTreeWidget>

// The reports of a county in the work year hang under its node: the report's id
// as code, its enterprise as name.
static int addReports(QTreeWidgetItem *county, const QString &code)
{
    // Each leaf's code is a report iid and not a region code, so nodeSelected tells leaves apart
    // by the node's kind. The return value is the number of leaves added.
    QSqlQuery q = DMOD->Select(QStringLiteral("select iid, qymc from tb_ppr_00 where xzqh = ? and tb_year = ?"),
                               {code, DMOD->WorkYear});
    int added = 0;
    while (q.next()) {
        TStateNode n;
        n.code = q.value(0).toString();
        n.name = q.value(1).toString();
        AddLeafNode(county, n, QApplication::style()->standardIcon(QStyle::SP_FileIcon));
        ++added;
    }
    return added;
}

// ---------------------------------------------------------------------------
// Export
// ---------------------------------------------------------------------------

TExportDate_Form::TExportDate_Form(QWidget *parent)
    : TPackageExportDialog(QStringLiteral("ExportDate_Form"), QStringLiteral("当前选择的行政区划"),
                           QStringLiteral("选择行政区划"), parent)
{
    LabelRegionChildrenWithCode(query_Tree);
    // Below the nation, regions open down to the counties; only a county
    // installation's tree lists the enterprises.
    LoadRegionChildrenOnExpand(query_Tree);
    connect(query_Tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { nodeSelected(current); });
    buildTree();
}

TExportDate_Form::~TExportDate_Form() = default;

void TExportDate_Form::buildTree()
{
    if (!DMOD || !DMOD->IsConnected() || DMOD->WorkRegionCode.trimmed().isEmpty())
        return;
    const QString work = DMOD->WorkRegionCode.trimmed();
    // Only at this level is addReports passed, so the work county is the tree's root; every other
    // installation starts from the nation node "000000".
    if (Share().RegionLevel(work) == 3)
        BuildRegionTree(query_Tree, work, addReports);
    else
        BuildRegionTree(query_Tree, QStringLiteral("000000"));
}

void TExportDate_Form::nodeSelected(QTreeWidgetItem *node)
{
    const TStateNode *n = StateNode(node);
    if (!n)
        return;
    // For kind 1 (a region), clearing m_iid makes Condition select the whole region. For a report
    // leaf, the region code is taken from the parent county, and is left empty when the leaf has
    // no parent.
    if (n->kind == 1) {
        ed_xzqh->setText(n->code == QLatin1String("000000") ? QStringLiteral("全国") : n->name);
        m_regionCode = n->code;
        m_iid.clear();
        lab_mc->setText(QStringLiteral("当前选择的地区"));
    } else {
        ed_xzqh->setText(n->name);
        m_iid = n->code;
        const TStateNode *county = StateNode(node->parent());
        m_regionCode = county ? county->code : QString();
        lab_mc->setText(QStringLiteral("当前选择的企业名称"));
    }
}

TReportPackage::Selection TExportDate_Form::Selection() const
{
    TReportPackage::Selection s;
    s.regionCode = m_regionCode;
    s.regionText = ed_xzqh->text();
    s.enterpriseIid = m_iid;
    s.year = DMOD ? DMOD->WorkYear : QString();
    return s;
}

void TExportDate_Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    buildTree();
    // The first node is picked only while nothing has been chosen, so reopening the dialog keeps
    // the earlier choice.
    if (ed_xzqh->text().isEmpty() && query_Tree->topLevelItemCount() > 0) {
        query_Tree->setCurrentItem(query_Tree->topLevelItem(0));
        nodeSelected(query_Tree->currentItem());
    }
}

void TExportDate_Form::ExportPackage()
{
    {
        const TReportPackage::Selection chosen = Selection();
        QVariantList values;
        const QString condition = TReportPackage::Condition(chosen, &values);
        QStringList ids;
        for (QSqlQuery q = DMOD->Select(QStringLiteral("select iid from tb_ppr_00 where ") + condition, values); q.next();)
            ids << q.value(0).toString();
        if (!ConfirmDespiteProblems(QLatin1String(kReportChecks), ids, this))
            return;
    }
    Tree->clear();
    ProgressStatus->setValue(0);
    TReportPackage package;
    ConnectSteps(package, Tree, ProgressStatus);
    // This keeps the export from being started again while one is running.
    exportAct->setEnabled(false);
    const TReportPackage::Selection s = Selection();
    const bool ok = package.Export(s, E_Exp_path->text());
    exportAct->setEnabled(true);
    if (ok)
        Share().InfoBox(QStringLiteral("数据文件 (  %1.zip  ) 导出成功！").arg(TReportPackage::PackageBaseName(s.regionText)),
                        QStringLiteral("提示"), this);
}

// ---------------------------------------------------------------------------
// Import
// ---------------------------------------------------------------------------

TimportData_Form::TimportData_Form(QWidget *parent)
    : TPackageImportDialog(QStringLiteral("importData_Form"), QStringLiteral("数据导入"), "E_Exp_path", "btn_Exp_path",
                           parent)
{
    ed_count = InfoBox("ed_count");
    LayOut({{"行政区划及企业", ed_xzqh}, {"调查年度", ed_year}, {"企业数", ed_count}, {"导出时间", E_Date}});
    // Wired once here, because m_package lives as long as the dialog; the export instead wires a
    // new package on each run.
    ConnectSteps(m_package, Tree, ProgressStatus);
}

TimportData_Form::~TimportData_Form() = default;

void TimportData_Form::ReadPackage(const QString &file)
{
    // When Open fails, the fields keep whatever they showed before.
    if (m_package.Open(file)) {
        const TReportPackage::Info &h = m_package.Header();
        ed_xzqh->setText(h.xzqh + QStringLiteral("  ") + h.xzqhName);
        ed_year->setText(h.tjnd);
        // The header's unit value fills the 企业数 box.
        ed_count->setText(h.unit);
        E_Date->setText(h.createTime);
    }
}

void TimportData_Form::RunImport()
{
    // Once set, m_imported stays true even if a later import fails.
    if (m_package.Import(DMOD->WorkRegionCode, DMOD->WorkYear))
        m_imported = true;
}
