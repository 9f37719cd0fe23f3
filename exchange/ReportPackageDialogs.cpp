#include "ReportPackageDialogs.h"
#include "RecordCheck.h"

#include "DataModule.h"
#include "MessageLines.h"
#include "RegionTree.h"
#include "ShareCommon.h"
#include "lib_Common.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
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

// The reports of a county in the work year hang under its node: the report's id
// as code, its enterprise as name.
static int addReports(QTreeWidgetItem *county, const QString &code)
{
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

static QLineEdit *readOnlyBox(const char *name, QWidget *parent, const QString &text = QString())
{
    auto *b = new QLineEdit(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setReadOnly(true);
    return b;
}

// ---------------------------------------------------------------------------
// Export
// ---------------------------------------------------------------------------

TExportDate_Form::TExportDate_Form(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ExportDate_Form"));
    setWindowTitle(QStringLiteral("数据导出"));
    resize(820, 560);

    query_Tree = new QTreeWidget(this);
    query_Tree->setObjectName(QStringLiteral("query_Tree"));
    query_Tree->setHeaderHidden(true);
    query_Tree->setMinimumWidth(300);
    auto *treeBox = new QGroupBox(QStringLiteral("选择行政区划"), this);
    auto *treeLayout = new QVBoxLayout(treeBox);
    treeLayout->addWidget(query_Tree);

    lab_mc = new QLabel(QStringLiteral("当前选择的行政区划"), this);
    lab_mc->setObjectName(QStringLiteral("lab_mc"));
    ed_xzqh = readOnlyBox("ed_xzqh", this);
    ed_year = readOnlyBox("ed_year", this, DMOD ? DMOD->WorkYear : QString());
    E_Exp_path = new QLineEdit(GetDesktopFolder(), this);
    E_Exp_path->setObjectName(QStringLiteral("E_Exp_path"));
    auto *browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("btn_Exp_path"));
    browse->setFixedWidth(32);
    connect(browse, &QPushButton::clicked, this, &TExportDate_Form::chooseFolder);

    ProgressStatus = NewProgressBar(this);
    Tree = NewMessageList(QStringLiteral("导出信息"), this);

    exportAct = new QAction(QStringLiteral("导出"), this);
    exportAct->setObjectName(QStringLiteral("exportAct"));
    connect(exportAct, &QAction::triggered, this, &TExportDate_Form::ExportPackage);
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
    main->addWidget(treeBox);
    main->addLayout(right, 1);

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
    if (ed_xzqh->text().isEmpty() && query_Tree->topLevelItemCount() > 0) {
        query_Tree->setCurrentItem(query_Tree->topLevelItem(0));
        nodeSelected(query_Tree->currentItem());
    }
}

void TExportDate_Form::chooseFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("选择数据导出的位置"), E_Exp_path->text());
    if (folder.isEmpty())
        return;
    E_Exp_path->setText(QDir::toNativeSeparators(folder));
    Tree->clear();
    ProgressStatus->hide();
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

TimportData_Form::TimportData_Form(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("importData_Form"));
    setWindowTitle(QStringLiteral("数据导入"));
    resize(720, 560);

    E_Exp_path = readOnlyBox("E_Exp_path", this);
    auto *browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("btn_Exp_path"));
    browse->setFixedWidth(32);
    connect(browse, &QPushButton::clicked, this, &TimportData_Form::chooseFile);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("选择导入的数据文件位置"), this));
    fileRow->addWidget(E_Exp_path, 1);
    fileRow->addWidget(browse);

    ed_xzqh = readOnlyBox("ed_xzqh", this);
    ed_year = readOnlyBox("ed_year", this);
    ed_count = readOnlyBox("ed_count", this);
    E_Date = readOnlyBox("E_Date", this);
    auto *info = new QGroupBox(QStringLiteral("导入文件信息"), this);
    auto *grid = new QGridLayout(info);
    const struct {
        const char *caption;
        QLineEdit *box;
    } fields[] = {{"行政区划及企业", ed_xzqh}, {"调查年度", ed_year}, {"企业数", ed_count}, {"导出时间", E_Date}};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(fields[i].caption), info), i / 2, (i % 2) * 2);
        grid->addWidget(fields[i].box, i / 2, (i % 2) * 2 + 1);
    }

    ProgressStatus = NewProgressBar(this);
    Tree = NewMessageList(QStringLiteral("导入过程信息"), this);
    ConnectSteps(m_package, Tree, ProgressStatus);

    impAct = new QAction(QStringLiteral("导入"), this);
    impAct->setObjectName(QStringLiteral("impAct"));
    connect(impAct, &QAction::triggered, this, &TimportData_Form::ImportPackage);
    close_Act = new QAction(QStringLiteral("关闭"), this);
    close_Act->setObjectName(QStringLiteral("close_Act"));
    connect(close_Act, &QAction::triggered, this, &TimportData_Form::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ActionButton(impAct, this));
    buttons->addWidget(ActionButton(close_Act, this));

    auto *main = new QVBoxLayout(this);
    main->addLayout(fileRow);
    main->addWidget(info);
    main->addWidget(ProgressStatus);
    main->addWidget(Tree, 1);
    main->addLayout(buttons);
    updateActions();
}

TimportData_Form::~TimportData_Form() = default;

void TimportData_Form::updateActions()
{
    impAct->setEnabled(!m_running && !E_Exp_path->text().isEmpty() && !ed_xzqh->text().isEmpty());
    close_Act->setEnabled(!m_running);
}

void TimportData_Form::chooseFile()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("选择需要导入的数据文件"),
                                                      E_Exp_path->text().isEmpty() ? GetDesktopFolder() : E_Exp_path->text(),
                                                      QStringLiteral("*.zip (*.zip *.ZIP)"));
    if (!file.isEmpty())
        OpenPackage(file);
}

void TimportData_Form::OpenPackage(const QString &file)
{
    for (QLineEdit *b : {ed_xzqh, ed_year, ed_count, E_Date, E_Exp_path})
        b->clear();
    Tree->clear();
    ProgressStatus->setValue(0);
    ProgressStatus->hide();
    E_Exp_path->setText(QDir::toNativeSeparators(file));
    if (m_package.Open(file)) {
        const TReportPackage::Info &h = m_package.Header();
        ed_xzqh->setText(h.xzqh + QStringLiteral("  ") + h.xzqhName);
        ed_year->setText(h.tjnd);
        ed_count->setText(h.unit);
        E_Date->setText(h.createTime);
    }
    ProgressStatus->hide();
    updateActions();
}

void TimportData_Form::ImportPackage()
{
    if (m_running || !impAct->isEnabled())
        return;
    if (!Share().AskYesNo(QStringLiteral("请确认是否需要导入？"), QStringLiteral("确认"), this))
        return;
    Tree->clear();
    m_running = true;
    updateActions();
    if (m_package.Import(DMOD->WorkRegionCode, DMOD->WorkYear))
        m_imported = true;
    m_running = false;
    updateActions();
}

void TimportData_Form::reject()
{
    if (!m_running)
        QDialog::reject();
}

void TimportData_Form::closeEvent(QCloseEvent *event)
{
    if (m_running)
        event->ignore();
    else
        QDialog::closeEvent(event);
}
