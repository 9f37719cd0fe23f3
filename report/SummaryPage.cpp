/*
 * Builds the summary page: region lists, a command toolbar, a bar of four table actions and a tab
 * widget whose tabs are created on first use. Open and every table action go through ShowTable,
 * which creates or reveals the table's form and computes it for DMOD's WorkRegionCode. "汇总"
 * recomputes the active tab for the region picked in the lists instead. m_forms[table - 4] keeps
 * each form once it is made; Open only hides the tabs, so the forms are reused. reportOutcome
 * turns each computation's result into the message the user sees.
 */
#include "SummaryPage.h"

#include "DataModule.h"
#include "RegionLists.h"
#include "ShareCommon.h"
#include "sum_ppr_Frm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

TSummaryPage::TSummaryPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sum_Page"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);

    auto *top = new QHBoxLayout;
    m_lists = new TRegionLists(this, {QStringLiteral("ED_sheng"), QStringLiteral("ED_shi"), QStringLiteral("ED_xian")},
                               {QStringLiteral("省"), QStringLiteral("市"), QStringLiteral("县")},
                               QStringLiteral("--请选择--"));
    top->addWidget(m_lists);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("sum_ToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_bar = bar;
    // Each entry gives an action its object name, its text, its tooltip and the table number
    // passed to ShowTable.
    const struct {
        const char *name;
        const char *text;
        const char *tip;
        int table;
    } tables[] = {
        {"sum_4_Act", "各地区重点环境管理危险化学品释放与转移情况", "表四  各地区重点环境管理危险化学品释放与转移情况", 4},
        {"sum_5_Act", "表五  各地区特征化学污染物释放与转移情况", "表五  各地区特征化学污染物释放与转移情况", 5},
        {"sum_6_Act", " 各地区企业汇总表", " 各地区企业汇总表", 6},
        {"sum_7_Act", "各地区行业汇总表", "各地区行业汇总表", 7},
    };
    auto *tableBar = new QToolBar(this);
    tableBar->setObjectName(QStringLiteral("sum_TableBar"));
    for (const auto &t : tables) {
        QAction *a = new QAction(QString::fromUtf8(t.text), this);
        a->setObjectName(QString::fromLatin1(t.name));
        a->setToolTip(QString::fromUtf8(t.tip));
        const int table = t.table;
        // table is captured by value because the loop's t is gone when the action fires.
        connect(a, &QAction::triggered, this, [this, table] { ShowTable(table); });
        tableBar->addAction(a);
    }
    connect(addCommand(QStringLiteral("begin_Act"), QStringLiteral("汇总"), QString()), &QAction::triggered, this,
            &TSummaryPage::Summarise);
    connect(addCommand(QStringLiteral("ppr_sum_Act"), QStringLiteral("导出Excel"), QString()), &QAction::triggered,
            this, &TSummaryPage::ExportActive);
    connect(addCommand(QStringLiteral("ppr_sum_print_Act"), QStringLiteral("打印"), QString()), &QAction::triggered,
            this, &TSummaryPage::PrintActive);
    top->addWidget(bar);
    top->addStretch(1);
    auto *back = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("返回企业列表"), this);
    back->setObjectName(QStringLiteral("back_Button"));
    connect(back, &QPushButton::clicked, this, &TSummaryPage::backRequested);
    top->addWidget(back);
    layout->addLayout(top);
    layout->addWidget(tableBar);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("sum_PageControl"));
    layout->addWidget(m_tabs, 1);
}

QAction *TSummaryPage::addCommand(const QString &name, const QString &text, const QString &tip)
{
    auto *a = new QAction(text, this);
    a->setObjectName(name);
    if (!tip.isEmpty())
        a->setToolTip(tip);
    // m_bar is held as a QWidget *, and the constructor assigns it the QToolBar before the first
    // addCommand, which this cast depends on.
    static_cast<QToolBar *>(m_bar)->addAction(a);
    return a;
}

Tsum_ppr_Form *TSummaryPage::form(int table) const
{
    // A table outside 4 to 7 gives nullptr instead of reading m_forms.
    return IsSummaryTable(table) ? m_forms[table - 4] : nullptr;
}

Tsum_ppr_Form *TSummaryPage::activeForm() const
{
    // While the current tab is hidden there is no active form, so "汇总", export and print do
    // nothing.
    if (m_tabs->currentIndex() < 0 || !m_tabs->isTabVisible(m_tabs->currentIndex()))
        return nullptr;
    return qobject_cast<Tsum_ppr_Form *>(m_tabs->currentWidget());
}

Tsum_ppr_Form *TSummaryPage::ensureForm(int table)
{
    // table must be 4 to 7, as it indexes m_forms directly. f is a reference, so the new form is
    // stored in the slot.
    Tsum_ppr_Form *&f = m_forms[table - 4];
    if (!f) {
        f = MakeSummaryForm(table, m_tabs);
        // The tab label is the caption up to the first space: "表四  各地区…" gives "表四".
        m_tabs->addTab(f, f->kind().caption.section(QLatin1Char(' '), 0, 0));
    }
    // The tab is shown again on every call because Open hides all tabs.
    m_tabs->setTabVisible(m_tabs->indexOf(f), true);
    return f;
}

void TSummaryPage::Open()
{
    // Without DMOD the region code is empty.
    const QString code = DMOD ? DMOD->WorkRegionCode : QString();
    m_lists->Fill();
    m_lists->SelectRegion(code);
    for (int i = 0; i < m_tabs->count(); ++i)
        m_tabs->setTabVisible(i, false);
    ShowTable(4);
}

void TSummaryPage::ShowTable(int table)
{
    Tsum_ppr_Form *f = ensureForm(table);
    m_tabs->setCurrentWidget(f);
    const QString code = DMOD ? DMOD->WorkRegionCode : QString();
    // With sayDone false, only a failed statement brings a message box.
    reportOutcome(f, f->ShowSummary(code), false);
}

// A failed statement is said whatever started it; "数据汇总完毕！" only after a
// summary that ran.
bool TSummaryPage::reportOutcome(Tsum_ppr_Form *f, bool ran, bool sayDone)
{
    // For example, ShowSummary false with an empty error and sayDone true gives the warning asking
    // for a region.
    if (!ran && !f->error().isEmpty())
        Share().ErrorBox(QStringLiteral("数据汇总失败！\n%1").arg(f->error()), QStringLiteral("错误"), this);
    else if (!ran && sayDone)
        Share().WarnBox(QStringLiteral("请选择要汇总的地区！"), QStringLiteral("警告"), this);
    else if (ran && sayDone)
        Share().InfoBox(QStringLiteral("数据汇总完毕！"), QStringLiteral("提示"), this);
    return ran;
}

void TSummaryPage::Summarise()
{
    Tsum_ppr_Form *f = activeForm();
    if (!f)
        return;
    // The region comes from the lists, not from WorkRegionCode.
    reportOutcome(f, f->ShowSummary(m_lists->regionCode()), true);
}

void TSummaryPage::ExportActive()
{
    if (Tsum_ppr_Form *f = activeForm())
        f->ExportSummary();
}

void TSummaryPage::PrintActive()
{
    if (Tsum_ppr_Form *f = activeForm())
        f->PrintSummary();
}
