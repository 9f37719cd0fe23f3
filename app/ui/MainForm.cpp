/*
 * Builds the main window: a stack of pages in the order of kPages, whose indexes the Page enum
 * names, and a status bar showing the work year and region. Only the start page gets content here,
 * a panel that is centred by hand. When the data module is present, it loads its settings at
 * construction, and its settingsChanged signal rewrites the status bar. Main_Form points at the
 * window from construction until its destructor runs, and closing asks for confirmation.
 */
#include "MainForm.h"
#include "DataModule.h"
#include "ShareCommon.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>

TMain_Form *Main_Form = nullptr;

// Order matters: a page's index in Top_Page is its position here, and the Page enum values 0 to 6
// depend on it.
static const struct {
    const char *name;
    const char *caption;
} kPages[] = {
    {"Home_TabSheet", "Tessaron"},
    {"input_TabSheet", "数据录入"},
    {"query_TabSheet", "数据查询"},
    {"home_Sheet", "系统入口"},
    {"ppr_homeSheet", "重点环境管理危险化学品释放与转移报告表"},
    {"ppr_input_Sheet", "数据录入"},
    {"ppr_sum_TabSheet", "汇总表"},
};

void LoadStyleSheet()
{
    QFile f(SystemInfo().GetAppPath() + QStringLiteral("res/style.qss"));
    if (f.open(QIODevice::ReadOnly))
        qApp->setStyleSheet(QString::fromUtf8(f.readAll()));
}

TMain_Form::TMain_Form(QWidget *parent)
    : QMainWindow(parent)
{
    Main_Form = this;
    setObjectName(QStringLiteral("Main_Form"));
    setWindowTitle(QApplication::applicationDisplayName());
    LoadStyleSheet();

    m_topPage = new QStackedWidget(this);
    m_topPage->setObjectName(QStringLiteral("Top_Page"));
    for (const auto &p : kPages) {
        // Only home_Sheet gets built content; the other pages start as empty widgets.
        QWidget *page = QString::fromLatin1(p.name) == QLatin1String("home_Sheet") ? buildStartPage() : new QWidget;
        page->setObjectName(QString::fromLatin1(p.name));
        page->setWindowTitle(QString::fromUtf8(p.caption));
        m_topPage->addWidget(page);
    }
    setCentralWidget(m_topPage);

    m_yearPanel = new QLabel(this);
    m_yearPanel->setFixedWidth(250);
    m_regionPanel = new QLabel(this);
    m_regionPanel->setFixedWidth(400);
    m_userPanel = new QLabel(QStringLiteral("企业用户"), this);
    m_userPanel->setFixedWidth(150);
    statusBar()->addWidget(m_yearPanel);
    statusBar()->addWidget(m_regionPanel);
    statusBar()->addWidget(m_userPanel);

    if (DMOD) {
        DMOD->LoadSettings();
        connect(DMOD, &TDMOD::settingsChanged, this, &TMain_Form::WriteStatusBar);
    }
    // Called once directly because the signal only reports later changes; without a data module
    // the year and region panels stay empty.
    WriteStatusBar();
    showPage(Start);
    resize(1280, 800);
}

TMain_Form::~TMain_Form()
{
    // Cleared only when this window is the one registered, so another window's destructor leaves
    // the pointer alone.
    if (Main_Form == this)
        Main_Form = nullptr;
}

QWidget *TMain_Form::buildStartPage()
{
    auto *page = new QWidget;
    m_startPanel = new QWidget(page);
    m_startPanel->setObjectName(QStringLiteral("start_Panel"));
    auto *layout = new QVBoxLayout(m_startPanel);
    auto *title = new QLabel(QApplication::applicationDisplayName(), m_startPanel);
    title->setObjectName(QStringLiteral("start_Title"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto *quit = new QPushButton(QStringLiteral("退出系统"), m_startPanel);
    quit->setObjectName(QStringLiteral("close_sys_Btn"));
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(quit);
    // Sized to its contents here because no layout manages it in its page; placeStartPanel
    // positions it by hand.
    m_startPanel->adjustSize();
    return page;
}

void TMain_Form::placeStartPanel()
{
    // Guards calls made before buildStartPage has created the panel.
    if (!m_startPanel)
        return;
    const int pageWidth = m_startPanel->parentWidget()->width();
    const int w = m_startPanel->width();
    // Centres the panel horizontally, 66 pixels from the top; a page narrower than the panel pins
    // it to the left edge. For a 1280-wide page and a 300-wide panel, x = 490.
    m_startPanel->move(pageWidth < w ? 0 : (pageWidth - w) / 2, 66);
}

void TMain_Form::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    placeStartPanel();
}

void TMain_Form::showPage(Page page)
{
    // m_switching is true only for the duration of setCurrentIndex.
    m_switching = true;
    m_topPage->setCurrentIndex(int(page));
    m_switching = false;
    // Placed after every switch, not only on resize, so the panel is centred when the start page
    // comes up.
    placeStartPanel();
}

void TMain_Form::WriteStatusBar()
{
    if (!DMOD)
        return;
    m_yearPanel->setText(QStringLiteral("工作年度：") + DMOD->WorkYear);
    m_regionPanel->setText(QStringLiteral("使用地区: ") + DMOD->WorkRegionCode + QLatin1Char(' ') + DMOD->WorkRegionName);
}

bool TMain_Form::ReadinessCheck()
{
    // Both the work year and the region code must be non-empty; with no data module the check
    // fails and warns.
    if (DMOD && !DMOD->WorkYear.isEmpty() && !DMOD->WorkRegionCode.isEmpty())
        return true;
    Share().WarnBox(QStringLiteral("系统需要先初始化地区基础信息！"), QStringLiteral("提示"), this);
    return false;
}

void TMain_Form::closeEvent(QCloseEvent *event)
{
    // Closing goes ahead only on a yes; otherwise the event is ignored and the window stays open.
    if (Share().AskYesNo(QStringLiteral("确实要退出系统吗?"), QStringLiteral("提示"), this))
        event->accept();
    else
        event->ignore();
}
