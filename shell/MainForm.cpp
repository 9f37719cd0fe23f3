/*
 * Builds the main window as a stack of pages and reaches other subsystems through two registries
 * keyed by name, one of entry-form factories and one of toolbar commands. Each page of Top_Page is
 * an empty host that is filled once, on its first showing or at construction, and the status bar
 * shows DMOD's work year and region. The two data-entry pages each hold a workbook built from a
 * plan that maps tab pages to scroll-box names; the signals of each form drive the save buttons,
 * and saving the head form opens the workbook's other pages. The m_switching flag is set while the
 * window changes pages, trees or combo boxes itself, so those changes do not trigger the list
 * reloads meant for the user's own changes. Commands must be registered before the page that shows
 * them is built, because their handlers are looked up only at that time.
 */
#include "MainForm.h"
#include "DataModule.h"
#include "EntryForm.h"
#include "Workbook.h"
#include "QueryListModel.h"
#include "RecordCheck.h"
#include "RegionTree.h"
#include "RegistrationTables.h"
#include "ReportTables.h"
#include "SettingsDialogs.h"
#include "ShareCommon.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIconEngine>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

// Set by the constructor and cleared by the destructor only while it still points at that window.
TMain_Form *Main_Form = nullptr;

// ---------------------------------------------------------------- registries

static QHash<QString, TEntryFormFactory> &formFactories()
{
    // A function-local static is created on its first use, so registration calls made from any
    // translation unit find the table ready. It is keyed by scroll-box name.
    static QHash<QString, TEntryFormFactory> factories;
    return factories;
}

// Keyed by the action's object name; registering a name again replaces the handler stored earlier.
static QHash<QString, TCommandHandler> &commandHandlers()
{
    static QHash<QString, TCommandHandler> handlers;
    return handlers;
}

// A form must be registered here before RegisterCheckedForm names its box, because that function
// reads the factory at once and skips a box that has none. Workbooks look their factories up
// later, when each form is first created.
void RegisterEntryForm(const QString &scrollBox, TEntryFormFactory factory)
{
    formFactories().insert(scrollBox, std::move(factory));
}

// Each handler is copied into its action when the page holding that action is built, so
// registering after that point does not reach the existing action.
void RegisterCommand(const QString &name, TCommandHandler handler)
{
    commandHandlers().insert(name, std::move(handler));
}

// ---------------------------------------------------------------- pages

static const struct {
    // A page's position in this array is its index in Top_Page, and Page values are cast to and
    // from those indexes. The name becomes the host widget's object name and the caption becomes
    // its window title.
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

// Head forms of the two workbooks; formSaved compares the saved form against the forms behind
// these boxes to tell when a record has first been stored.
static const QString kApplicationBox = QStringLiteral("ScrollBox_1");
static const QString kCoverBox = QStringLiteral("ScrollBox1");
// First item of every year box; index 0 (or no selection) means the list is not filtered by year.
static const QString kAllYears = QStringLiteral("全部");

// If res/style.qss under the application path cannot be opened, the application keeps its default
// style and no message is shown.
void LoadStyleSheet()
{
    QFile f(SystemInfo().GetAppPath() + QStringLiteral("res/style.qss"));
    if (f.open(QIODevice::ReadOnly))
        qApp->setStyleSheet(QString::fromUtf8(f.readAll()));
}

// The pictures beside the two workflow buttons of the start page: drawings,
// drawn at the size asked for when the button is first painted (not before the
// window shows) and kept for later paints.
static constexpr int kStartPictureSize = 112; // the drawing's own size; a painter scales it

// Draws in a kStartPictureSize by kStartPictureSize space, and callers scale the painter to fit.
// The report flag chooses the bar chart over the clipboard. The pale disc is inset 4 on every
// side, so it is 104 across.
static void drawStartPicture(QPainter &p, bool report)
{
    const int s = kStartPictureSize;
    p.setRenderHint(QPainter::Antialiasing);
    const QColor blue(0x2f, 0x6d, 0xb5), pale(0xdd, 0xe7, 0xf5), green(0x3a, 0x8f, 0x5c);
    p.setPen(Qt::NoPen);
    p.setBrush(pale);
    p.drawEllipse(QRectF(4, 4, s - 8, s - 8));
    if (!report) {
        // A form on a clipboard with a tick.
        p.setBrush(blue);
        p.drawRoundedRect(QRectF(30, 22, 52, 70), 6, 6);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(36, 30, 40, 56));
        p.setBrush(blue.darker(120));
        p.drawRoundedRect(QRectF(44, 16, 24, 12), 4, 4);
        p.setPen(QPen(QColor(0x9f, 0xb4, 0xd3), 3, Qt::SolidLine, Qt::RoundCap));
        // Three grey text rules on the sheet, at y 42, 52 and 62, each running from x 42 to 70.
        for (int y : {42, 52, 62})
            p.drawLine(QPointF(42, y), QPointF(70, y));
        p.setPen(QPen(green, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(58, 76), QPointF(66, 84), QPointF(84, 64)}));
    } else {
        // Bars of a release-and-transfer summary with an arrow.
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(24, 24, 64, 64), 6, 6);
        const qreal heights[] = {18, 30, 24, 40};
        for (int i = 0; i < 4; ++i) {
            p.setBrush(i == 3 ? green : blue);
            // Bar i starts at x = 32 + 13·i, so the four bars start at 32, 45, 58 and 71, each 9
            // wide and standing on y 80. A height of 40 puts the top of the last, green bar at y
            // 40.
            p.drawRect(QRectF(32 + i * 13, 80 - heights[i], 9, heights[i]));
        }
        p.setPen(QPen(QColor(0xc0, 0x6a, 0x1f), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // A rising trend line, then a two-segment arrowhead whose corner is at the line's end,
        // (80, 30).
        p.drawPolyline(QPolygonF({QPointF(32, 52), QPointF(48, 40), QPointF(60, 46), QPointF(80, 30)}));
        p.drawPolyline(QPolygonF({QPointF(72, 30), QPointF(80, 30), QPointF(80, 38)}));
    }
}

namespace {

// Icon engine that paints the start-page picture as vector drawing at any size, and keeps the last
// pixmap made for each of two modes.
class TStartPictureEngine : public QIconEngine
{
public:
    explicit TStartPictureEngine(bool report) : m_report(report) {}

    // Maps the target rectangle onto the drawing space; for a 56×56 rectangle both scale factors
    // are 0.5. save/restore leaves the caller's painter as it was.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        painter->save();
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / double(kStartPictureSize), rect.height() / double(kStartPictureSize));
        drawStartPicture(*painter, m_report);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // Slot 1 holds the Disabled pixmap and slot 0 serves every other mode. Only one size is
        // kept per slot, so asking for another size redraws it and replaces the pixmap kept
        // before.
        QPixmap &kept = m_kept[mode == QIcon::Disabled];
        if (kept.size() == size)
            return kept;
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        {
            // The painter lives in its own block so that it has finished with pm before pm is
            // passed to the style or copied.
            QPainter p(&pm);
            paint(&p, pm.rect(), QIcon::Normal, state);
        }
        // A disabled picture is drawn normally first and then greyed by the current style, so it
        // matches the disabled icons of other buttons.
        if (mode == QIcon::Disabled) {
            QStyleOption option;
            option.palette = QApplication::palette();
            pm = QApplication::style()->generatedIconPixmap(QIcon::Disabled, pm, &option);
        }
        return kept = pm;
    }

    // The copy gets only the report flag; its pixmap cache starts empty.
    QIconEngine *clone() const override { return new TStartPictureEngine(m_report); }

private:
    bool m_report;
    QPixmap m_kept[2]; // normal and disabled, at the size last asked for
};

} // namespace

static QIcon standardIcon(QStyle::StandardPixmap which)
{
    return QApplication::style()->standardIcon(which);
}

// The box lists kAllYears first, then the years given by YearItems. No signal is connected here;
// each caller connects its own reload.
static QComboBox *yearBox(const QString &name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setToolTip(QStringLiteral("填报年度"));
    box->addItem(kAllYears);
    box->addItems(YearItems(2013, 2020));
    box->setMinimumWidth(100);
    return box;
}

// Fixed toolbar with text under 22-pixel icons; the list panels change the style to text beside
// the icon after creation.
static QToolBar *toolBar(const QString &name, QWidget *parent)
{
    auto *bar = new QToolBar(parent);
    bar->setObjectName(name);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(22, 22));
    bar->setMovable(false);
    return bar;
}

// ---------------------------------------------------------------- window

TMain_Form::TMain_Form(QWidget *parent, PageBuilding building)
    : QMainWindow(parent)
{
    // Assigned first, so code run while the window is being constructed can already reach it
    // through the global.
    Main_Form = this;
    setObjectName(QStringLiteral("Main_Form"));
    setWindowTitle(QApplication::applicationDisplayName());
    LoadStyleSheet();

    m_topPage = new QStackedWidget(this);
    m_topPage->setObjectName(QStringLiteral("Top_Page"));
    // Each page of Top_Page holds what makePage builds for it, built now or on first need.
    for (const auto &p : kPages) {
        // A host with a zero-margin layout; its content is added later by buildPage, or by a
        // command such as the summary page.
        auto *page = new QWidget;
        page->setObjectName(QString::fromLatin1(p.name));
        page->setWindowTitle(QString::fromUtf8(p.caption));
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        m_topPage->addWidget(page);
    }
    // One flag per host page, all false until buildPage fills that page.
    m_pageBuilt.assign(m_topPage->count(), false);
    // However a page comes to be shown, its controls are there first.
    connect(m_topPage, &QStackedWidget::currentChanged, this, [this](int index) { buildPage(Page(index)); });
    // With deferred building only the Start page is filled here. Other pages are filled on their
    // first showing, or by refresh and save handlers that call buildPage first.
    for (int i = 0; i < m_topPage->count(); ++i)
        if (building == PageBuilding::AtOnce || Page(i) == Start)
            buildPage(Page(i));
    setCentralWidget(m_topPage);

    // Fixed-width status panels, filled by WriteStatusBar.
    m_yearPanel = new QLabel(this);
    m_yearPanel->setObjectName(QStringLiteral("year_Panel"));
    m_yearPanel->setFixedWidth(250);
    m_regionPanel = new QLabel(this);
    m_regionPanel->setObjectName(QStringLiteral("region_Panel"));
    m_regionPanel->setFixedWidth(400);
    m_userPanel = new QLabel(QStringLiteral("企业用户"), this);
    m_userPanel->setObjectName(QStringLiteral("user_Panel"));
    m_userPanel->setFixedWidth(150);
    statusBar()->addWidget(m_yearPanel);
    statusBar()->addWidget(m_regionPanel);
    statusBar()->addWidget(m_userPanel);

    // DMOD can be null; with a data module present, any later settings change rewrites the status
    // bar.
    if (DMOD)
        connect(DMOD, &TDMOD::settingsChanged, this, &TMain_Form::WriteStatusBar);
    // Settings are loaded only when the data module is connected; otherwise the year and region
    // panels stay blank.
    if (DMOD && DMOD->IsConnected())
        ReadSettings();
    showPage(Start);
    resize(1280, 800);
}

// Returns the content for one host. Pages without a case, such as ReportSummary, get nullptr, so
// buildPage marks them built but adds nothing; other code fills their host.
QWidget *TMain_Form::makePage(Page page)
{
    switch (page) {
    case Start:
        return buildStartPage();
    case HomeList:
        return buildRegistrationListPage();
    case Input:
        return buildRegistrationInputPage();
    case ReportList:
        return buildReportListPage();
    case ReportInput:
        return buildReportInputPage();
    case Query:
        return buildQueryPage();
    default:
        return nullptr;
    }
}

bool TMain_Form::isPageBuilt(Page page) const
{
    // An index outside the page list counts as not built instead of reading past the vector.
    return std::size_t(page) < m_pageBuilt.size() && m_pageBuilt[std::size_t(page)];
}

void TMain_Form::buildPage(Page page)
{
    // Pages out of range, and pages already built, are left alone, which makes the repeated calls
    // from the refresh handlers cheap.
    if (std::size_t(page) >= m_pageBuilt.size() || m_pageBuilt[std::size_t(page)])
        return;
    // Marked before building, so a page change during makePage that re-enters buildPage for this
    // page returns at once.
    m_pageBuilt[std::size_t(page)] = true;
    // Building a page changes tabs; nothing is loaded for that.
    switching([this, page] {
        if (QWidget *content = makePage(page))
            m_topPage->widget(int(page))->layout()->addWidget(content);
    });
}

TMain_Form::~TMain_Form()
{
    // Clears the global only if no newer window has replaced it.
    if (Main_Form == this)
        Main_Form = nullptr;
}

// The action is owned by the window, and its object name is the command name, which is what style
// sheets and lookups by name see.
QAction *TMain_Form::command(const QString &name, const QString &caption, const QIcon &icon,
                             const std::function<void()> &run)
{
    auto *action = new QAction(icon, caption, this);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, run);
    return action;
}

QAction *TMain_Form::registeredCommand(const QString &name, const QString &caption, const QIcon &icon)
{
    // Looked up once, when the toolbar is built; an empty handler leaves the action hidden and
    // makes triggering it do nothing.
    const TCommandHandler handler = commandHandlers().value(name);
    QAction *action = command(name, caption, icon, [this, handler] {
        if (handler)
            handler(this);
    });
    // A command whose subsystem is not part of this build is not offered.
    action->setVisible(bool(handler));
    return action;
}

// ---------------------------------------------------------------- start page

QWidget *TMain_Form::buildStartPage()
{
    auto *page = new QWidget;
    // The page's resize events reach eventFilter, which re-centres start_Panel; the panel sits in
    // no layout and is placed only by placeStartPanel.
    page->installEventFilter(this);
    m_startPanel = new QWidget(page);
    m_startPanel->setObjectName(QStringLiteral("start_Panel"));
    m_startPanel->setAttribute(Qt::WA_StyledBackground, true);
    auto *layout = new QVBoxLayout(m_startPanel);
    layout->setContentsMargins(40, 28, 40, 28);
    layout->setSpacing(18);

    auto *title = new QLabel(QApplication::applicationDisplayName(), m_startPanel);
    title->setObjectName(QStringLiteral("start_Title"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto *cards = new QHBoxLayout;
    cards->setSpacing(36);
    const struct {
        const char *button, *picture, *caption;
        bool report;
        // Each workflow names the member to run, and both its picture and its button call that
        // same member.
        void (TMain_Form::*run)();
    } workflows[] = {
        {"id_in_Btn", "id_in_Pic", "企业申请登记", false, &TMain_Form::EnterRegistration},
        {"PPR_btn", "PPR_Pic", "填报报告表", true, &TMain_Form::EnterReport},
    };
    for (const auto &w : workflows) {
        auto *card = new QVBoxLayout;
        card->setSpacing(6);
        auto *picture = new QToolButton(m_startPanel);
        picture->setObjectName(QString::fromLatin1(w.picture));
        // QIcon takes ownership of the engine, so it is not deleted here.
        picture->setIcon(QIcon(new TStartPictureEngine(w.report)));
        picture->setIconSize(QSize(kStartPictureSize, kStartPictureSize));
        picture->setAutoRaise(true);
        picture->setCursor(Qt::PointingHandCursor);
        auto *button = new QPushButton(QString::fromUtf8(w.caption), m_startPanel);
        button->setObjectName(QString::fromLatin1(w.button));
        button->setMinimumWidth(190);
        // The member pointer is copied out of the local table, because the lambdas outlive this
        // function and must not refer to the table's elements.
        const auto run = w.run;
        connect(picture, &QToolButton::clicked, this, [this, run] { (this->*run)(); });
        connect(button, &QPushButton::clicked, this, [this, run] { (this->*run)(); });
        card->addWidget(picture, 0, Qt::AlignHCenter);
        card->addWidget(button, 0, Qt::AlignHCenter);
        cards->addLayout(card);
    }
    layout->addLayout(cards);

    auto *settings = new QHBoxLayout;
    settings->setSpacing(12);
    const struct {
        const char *name, *caption;
        void (TMain_Form::*run)();
    } buttons[] = {
        {"sBitBtn3", "设置使用年度", &TMain_Form::SetWorkYear},
        {"sBitBtn2", "设置地区信息", &TMain_Form::SetWorkRegion},
        {"qy_query_Btn", "企业查询", &TMain_Form::EnterQuery},
    };
    settings->addStretch();
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), m_startPanel);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setProperty("secondary", true);
        const auto run = b.run;
        connect(button, &QPushButton::clicked, this, [this, run] { (this->*run)(); });
        settings->addWidget(button);
    }
    auto *quit = new QPushButton(QStringLiteral("退出系统"), m_startPanel);
    quit->setObjectName(QStringLiteral("close_sys_Btn"));
    quit->setProperty("secondary", true);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    settings->addWidget(quit);
    settings->addStretch();
    layout->addLayout(settings);
    // The panel is fixed at its size hint, so its width stays stable for the manual centring in
    // placeStartPanel.
    m_startPanel->adjustSize();
    m_startPanel->setFixedSize(m_startPanel->sizeHint());
    return page;
}

void TMain_Form::placeStartPanel()
{
    // Null until the Start page has been built.
    if (!m_startPanel)
        return;
    const int pageWidth = m_startPanel->parentWidget()->width();
    const int w = m_startPanel->width();
    // Centres horizontally at a fixed top of 66: a page 1280 wide with a panel 600 wide gives x =
    // 340. If the page is narrower than the panel, x is 0, so the panel's left edge stays visible.
    m_startPanel->move(pageWidth < w ? 0 : (pageWidth - w) / 2, 66);
}

void TMain_Form::resizeEvent(QResizeEvent *event)
{
    // A resize of the window also re-centres the panel; the event filter covers a resize of the
    // page itself.
    QMainWindow::resizeEvent(event);
    placeStartPanel();
}

void TMain_Form::SetWorkYear()
{
    Tini_year_Form dialog(this);
    // The status bar is rewritten only when the dialog returns SettingsChanged; closing it any
    // other way leaves the panels as they were.
    if (dialog.exec() == SettingsChanged)
        WriteStatusBar();
}

void TMain_Form::SetWorkRegion()
{
    Tinit_dq_Form dialog(this);
    if (dialog.exec() == SettingsChanged)
        WriteStatusBar();
}

void TMain_Form::EnterRegistration()
{
    // Both entry workflows need a work year and a work region; ReadinessCheck tells the user which
    // one is missing.
    if (!ReadinessCheck())
        return;
    showPage(HomeList);
    RefreshRegistrationList();
}

void TMain_Form::EnterReport()
{
    if (!ReadinessCheck())
        return;
    showPage(ReportList);
    // The region tree is filled only once, on the first entry; later entries keep the user's tree
    // selection and year.
    if (m_pprTree->topLevelItemCount() > 0)
        return;
    // Filling the tree and setting the year would each trigger a reload; inside switching both are
    // ignored and the list is loaded once, below. If the work year is not in the box, findText
    // gives -1, which clears the selection and leaves the list unfiltered by year.
    switching([this] {
        BuildRegionTree(m_pprTree, DMOD->WorkRegionCode);
        m_queryYear->setCurrentIndex(m_queryYear->findText(DMOD->WorkYear));
    });
    RefreshReportList();
}

// ---------------------------------------------------------------- list pages

QWidget *TMain_Form::buildRegistrationListPage()
{
    // Lists the registrations. The registered commands on its toolbar are visible only if a
    // subsystem has registered them.
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 6, 8, 6);

    QToolBar *bar = toolBar(QStringLiteral("dj_list_ToolBar"), page);
    bar->addAction(command(QStringLiteral("sSpeedButton6"), QStringLiteral("登记申请"),
                           standardIcon(QStyle::SP_FileIcon), [this] { NewRegistration(); }));
    bar->addAction(command(QStringLiteral("dj_carry_Act"), QStringLiteral("以上年度为基础新建"),
                           standardIcon(QStyle::SP_FileLinkIcon), [this] { CarryOverListedRegistration(); }));
    bar->addAction(registeredCommand(QStringLiteral("sSpeedButton7"), QStringLiteral("数据导出"),
                                     standardIcon(QStyle::SP_DialogSaveButton)));
    bar->addAction(registeredCommand(QStringLiteral("sSpeedButton8"), QStringLiteral("数据导入"),
                                     standardIcon(QStyle::SP_DialogOpenButton)));
    bar->addAction(registeredCommand(QStringLiteral("sSpeedButton15"), QStringLiteral("数据备份"),
                                     standardIcon(QStyle::SP_DriveHDIcon)));
    bar->addAction(registeredCommand(QStringLiteral("sSpeedButton10"), QStringLiteral("数据交换说明"),
                                     standardIcon(QStyle::SP_MessageBoxInformation)));
    bar->addSeparator();
    bar->addAction(command(QStringLiteral("sSpeedButton11"), QStringLiteral("返回系统入口"),
                           standardIcon(QStyle::SP_ArrowBack), [this] { showPage(Start); }));
    layout->addWidget(bar);

    auto *panel = new QGroupBox(QStringLiteral("登记企业信息清单"), page);
    panel->setObjectName(QStringLiteral("unitlist_Panel"));
    auto *panelLayout = new QVBoxLayout(panel);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("填报年度"), panel));
    m_djYear = yearBox(QStringLiteral("dj_year_com"), panel);
    // A year chosen by the user reloads the list; changes the window makes inside switching do
    // not.
    connect(m_djYear, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_switching)
            RefreshRegistrationList();
    });
    row->addWidget(m_djYear);
    QToolBar *listBar = toolBar(QStringLiteral("dj_grid_ToolBar"), panel);
    listBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    listBar->addAction(command(QStringLiteral("sSpeedButton9"), QStringLiteral("刷新"),
                               standardIcon(QStyle::SP_BrowserReload), [this] { RefreshRegistrationList(); }));
    listBar->addAction(command(QStringLiteral("sSpeedButton12"), QStringLiteral("编辑"),
                               standardIcon(QStyle::SP_FileDialogDetailedView), [this] { EditListedRegistration(); }));
    listBar->addAction(command(QStringLiteral("sSpeedButton13"), QStringLiteral("删除"),
                               standardIcon(QStyle::SP_TrashIcon), [this] { DeleteListedRegistration(); }));
    listBar->addAction(command(QStringLiteral("sSpeedButton24"), QStringLiteral("返回主页"),
                               standardIcon(QStyle::SP_ArrowBack), [this] { showPage(Start); }));
    row->addWidget(listBar);
    row->addStretch();
    panelLayout->addLayout(row);

    // The iid column must remain, because listedId reads the record id from it by that name.
    m_regModel = new TQueryListModel({{QStringLiteral("djlx"), QStringLiteral("登记类型"), 90},
                                      {QStringLiteral("reg_year"), QStringLiteral("登记年度"), 80},
                                      {QStringLiteral("zzjgdm"), QStringLiteral("组织机构代码"), 120},
                                      {QStringLiteral("qymc"), QStringLiteral("企业名称"), 260, false, true},
                                      {QStringLiteral("wxhxphd_sc"), QStringLiteral("危险化学品活动-生产"), 135},
                                      {QStringLiteral("wxhxphd_sy"), QStringLiteral("危险化学品活动-使用"), 135},
                                      {QStringLiteral("wxhxplx_zd"), QStringLiteral("危险化学品类型-重点"), 170},
                                      {QStringLiteral("wxhxplx_qt"), QStringLiteral("危险化学品类型-其他"), 135},
                                      {QStringLiteral("reg_status"), QStringLiteral("填报状态"), 80, true},
                                      {QStringLiteral("iid"), QStringLiteral("iid"), 120, true}},
                                     this);
    m_regView = new QTableView(panel);
    m_regView->setObjectName(QStringLiteral("unitlist_Grid"));
    m_regModel->setUpView(m_regView);
    // Opens the row under the cursor; a double-click makes the clicked row current first.
    connect(m_regView, &QTableView::doubleClicked, this, [this] { EditListedRegistration(); });
    panelLayout->addWidget(m_regView, 1);
    layout->addWidget(panel, 1);
    return page;
}

QWidget *TMain_Form::buildReportListPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 6, 8, 6);

    QToolBar *bar = toolBar(QStringLiteral("ppr_ToolBar"), page);
    bar->addAction(command(QStringLiteral("ppr_tools_add_Act"), QStringLiteral("新增"),
                           standardIcon(QStyle::SP_FileIcon), [this] { NewReport(); }));
    bar->addAction(command(QStringLiteral("ppr_tools_view_Act"), QStringLiteral("查看"),
                           standardIcon(QStyle::SP_FileDialogDetailedView), [this] { ViewListedReport(); }));
    bar->addAction(command(QStringLiteral("ppr_carry_Act"), QStringLiteral("以上年度为基础新建"),
                           standardIcon(QStyle::SP_FileLinkIcon), [this] { CarryOverListedReport(); }));
    bar->addAction(command(QStringLiteral("ppr_tools_refresh_Act"), QStringLiteral("刷新"),
                           standardIcon(QStyle::SP_BrowserReload), [this] { RefreshReportList(); }));
    bar->addAction(command(QStringLiteral("ppt_tools_del_Act"), QStringLiteral("删除"),
                           standardIcon(QStyle::SP_TrashIcon), [this] { DeleteListedReport(); }));
    bar->addSeparator();
    bar->addAction(registeredCommand(QStringLiteral("ppr_tools_sum_Act"), QStringLiteral("汇总表"),
                                     standardIcon(QStyle::SP_FileDialogListView)));
    bar->addAction(registeredCommand(QStringLiteral("ppr_tools_export_Act"), QStringLiteral("导出"),
                                     standardIcon(QStyle::SP_DialogSaveButton)));
    bar->addAction(registeredCommand(QStringLiteral("ppr_tools_import_Act"), QStringLiteral("导入"),
                                     standardIcon(QStyle::SP_DialogOpenButton)));
    bar->addSeparator();
    bar->addAction(command(QStringLiteral("ppr_tools_home_Act"), QStringLiteral("返回主页"),
                           standardIcon(QStyle::SP_ArrowBack), [this] { showPage(Start); }));
    layout->addWidget(bar);

    auto *split = new QSplitter(Qt::Horizontal, page);
    split->setObjectName(QStringLiteral("ppr_Splitter"));
    // Region tree; its nodes hold the region codes that RefreshReportList filters the list by.
    m_pprTree = new QTreeWidget(split);
    m_pprTree->setObjectName(QStringLiteral("PPR_unit_Tree"));
    m_pprTree->setHeaderHidden(true);
    m_pprTree->setMinimumWidth(200);
    // Choosing another region reloads the list unless the window itself is changing the tree.
    connect(m_pprTree, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_switching)
            RefreshReportList();
    });

    auto *right = new QGroupBox(QStringLiteral("企业列表"), split);
    right->setObjectName(QStringLiteral("ppr_unitlist_Panel"));
    auto *rightLayout = new QVBoxLayout(right);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("填报年度"), right));
    m_queryYear = yearBox(QStringLiteral("query_year"), right);
    connect(m_queryYear, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_switching)
            RefreshReportList();
    });
    row->addWidget(m_queryYear);
    row->addStretch();
    rightLayout->addLayout(row);
    // As in the registration list, listedId needs the iid column under that name.
    m_pprModel = new TQueryListModel({{QStringLiteral("tb_year"), QStringLiteral("填报年度"), 80},
                                      {QStringLiteral("qymc"), QStringLiteral("企业名称"), 240, false, true},
                                      {QStringLiteral("zzjgdm"), QStringLiteral("组织机构代码"), 120},
                                      {QStringLiteral("dbr"), QStringLiteral("法定代表人"), 100},
                                      {QStringLiteral("reg_code"), QStringLiteral("登记证号"), 130},
                                      {QStringLiteral("sheng"), QStringLiteral("省"), 90},
                                      {QStringLiteral("shi"), QStringLiteral("市"), 90},
                                      {QStringLiteral("xian"), QStringLiteral("县"), 90},
                                      {QStringLiteral("iid"), QStringLiteral("iid"), 120, true}},
                                     this);
    m_pprView = new QTableView(right);
    m_pprView->setObjectName(QStringLiteral("ppr_unitlist_Grid"));
    m_pprModel->setUpView(m_pprView);
    connect(m_pprView, &QTableView::doubleClicked, this, [this] { ViewListedReport(); });
    rightLayout->addWidget(m_pprView, 1);
    split->addWidget(m_pprTree);
    split->addWidget(right);
    // The list side takes any extra width, and the tree keeps about 260 pixels at first.
    split->setStretchFactor(1, 1);
    split->setSizes({260, 1000});
    layout->addWidget(split, 1);
    return page;
}

// Gives an empty string when no row is current, and every caller treats an empty id as nothing to
// do.
QString TMain_Form::listedId(QTableView *view, TQueryListModel *model) const
{
    const QModelIndex current = view->currentIndex();
    return current.isValid() ? model->text(current.row(), QStringLiteral("iid")) : QString();
}

// Loads a list (its count and first page; the rest as the view scrolls) and puts
// the cursor on its first row, as a data grid does.
static void loadList(TQueryListModel *model, QTableView *view, const QString &sql, const QVariantList &values)
{
    // On failure the data module's last error is shown and the view's cursor is not moved.
    if (!model->loadPaged(sql, values)) {
        Share().ErrorBox(DMOD->LastError(), QStringLiteral("错误"));
        return;
    }
    // For an empty result no row becomes current, so a later edit, view or delete finds no id and
    // does nothing.
    if (model->rowCount() > 0)
        view->setCurrentIndex(model->index(0, 0));
}

void TMain_Form::RefreshRegistrationList()
{
    // Builds the list page if needed, so m_djYear and the model exist even when this runs before
    // the page has been shown.
    buildPage(HomeList);
    // Index 0 (kAllYears) or no selection gives an empty year, which selects the statement without
    // a year condition and an empty value list.
    const QString year = m_djYear->currentIndex() > 0 ? m_djYear->currentText() : QString();
    loadList(m_regModel, m_regView, RegistrationListStatement(!year.isEmpty()),
             year.isEmpty() ? QVariantList() : QVariantList{year});
}

void TMain_Form::RefreshReportList()
{
    buildPage(ReportList);
    // With no tree node selected, the work region is used, and with no data module the region is
    // empty.
    const TStateNode *node = StateNode(m_pprTree->currentItem());
    const QString region = node ? node->code : (DMOD ? DMOD->WorkRegionCode : QString());
    const QString year = m_queryYear->currentIndex() > 0 ? m_queryYear->currentText() : QString();
    const TReportListStatement s = ReportListStatement(region, year);
    loadList(m_pprModel, m_pprView, s.sql, s.values);
}

void TMain_Form::EditListedRegistration()
{
    const QString iid = listedId(registrationList(), registrationModel());
    if (iid.isEmpty())
        return;
    showPage(Input);
    OpenRegistration(iid);
}

bool TMain_Form::confirmDelete(const QString &iid, const QString &question, bool (*cascade)(const QString &))
{
    // An empty id returns false without asking the user; if the user cancels, also false. Only a
    // true result leads the callers to reload or reset.
    if (iid.isEmpty() || !Share().AskOkCancel(question, QStringLiteral("提示"), this))
        return false;
    // cascade deletes the record by id; on failure the data module's last error is shown.
    if (!cascade(iid)) {
        Share().ErrorBox(DMOD->LastError(), QStringLiteral("错误"), this);
        return false;
    }
    return true;
}

void TMain_Form::DeleteListedRegistration()
{
    // Deletes the record under the list cursor, then reloads the list so the deleted row
    // disappears.
    if (!confirmDelete(listedId(registrationList(), registrationModel()), QStringLiteral("是否要删除该单位？"), DeleteRegistration))
        return;
    Share().InfoBox(QStringLiteral("删除数据成功！"), QStringLiteral("提示"), this);
    RefreshRegistrationList();
}

void TMain_Form::ViewListedReport()
{
    const QString iid = listedId(reportList(), reportModel());
    if (!iid.isEmpty())
        OpenReport(iid);
}

void TMain_Form::DeleteListedReport()
{
    // Same steps as for registrations, using the report list and DeleteReport.
    if (!confirmDelete(listedId(reportList(), reportModel()), QStringLiteral("是否要删除该单位？"), DeleteReport))
        return;
    Share().InfoBox(QStringLiteral("数据删除成功！"), QStringLiteral("提示"), this);
    RefreshReportList();
}

// ---------------------------------------------------------------- data-entry pages

// The registration's pages: the application form, table one with its four
// parts, tables three and five with their read-only summaries, table seven.
static TWorkbookPlan registrationPlan()
{
    // Plan for the registration workbook, built afresh on each call. headBox is the form that must
    // be saved before the other pages open.
    TWorkbookPlan plan;
    plan.controlName = QStringLiteral("table_pageC");
    plan.headBox = kApplicationBox;
    plan.blankStatus = QStringLiteral("0000000");
    // Returns a reference, so the workbook reads and writes DMOD's status string in place.
    plan.workingStatus = []() -> QString & { return DMOD->CurrentRegStatus; };
    plan.keepOnReturn = {QStringLiteral("ScrollBox_2")}; // coming back to table one's first part reloads nothing
    plan.keepScrollUnder = {QStringLiteral("wh_page5")};
    plan.wholeWheel = {QStringLiteral("ScrollBox_6")};  // the production-line overview
    // form makes a leaf page bound to a scroll box; parts makes a page that holds a sub-tab
    // control and child pages instead of a box.
    const auto form = [](const char *page, const char *caption, const char *box, bool readOnly = false) {
        TWorkbookPage p;
        p.page = QLatin1String(page);
        p.caption = QString::fromUtf8(caption);
        p.scrollBox = QLatin1String(box);
        p.readOnly = readOnly;
        return p;
    };
    const auto parts = [](const char *page, const char *caption, const char *control, std::vector<TWorkbookPage> children) {
        TWorkbookPage p;
        p.page = QLatin1String(page);
        p.caption = QString::fromUtf8(caption);
        p.subControl = QLatin1String(control);
        p.children = std::move(children);
        return p;
    };
    // RegisterCheckedForm counts pages in this order, parents included: ScrollBox_1 is 1, table
    // one's page is 2, ScrollBox_2 is 3, and so on up to ScrollBox_11 at 14.
    plan.pages = {
        form("sq_Tab", "登记申请表", "ScrollBox_1"),
        parts("tab1_TabSheet", "表一  企业基本情况", "table_1_tab",
              {form("Tab_11", "第一部分  企业基本信息", "ScrollBox_2"), form("Tab_12", "第二部分 环境管理情况", "ScrollBox_3"),
               form("Tab_13", "第三部分 周边水和大气环境保护目标信息", "ScrollBox_4"),
               form("tab_14", "第四部分  法律法规遵守情况", "ScrollBox_5")}),
        parts("tab3_TabSheet", "表三 涉及危险化学品的生产线信息", "scx_Page5",
              {form("Tab_22", "涉及危险化学品的生产线信息", "ScrollBox_7"),
               form("Tab_21", "表二  涉及危险化学品的生产线基本情况", "ScrollBox_6", true)}),
        parts("tab5_TabSheet", "表五  危险化学品信息", "wh_page5",
              {form("Tab_51", "表五  危险化学品信息", "ScrollBox_9"),
               form("Tab_52", "表四  生产使用的危险化学品基本情况", "ScrollBox_8", true),
               form("Tab_53", "表六  危险化学品基本信息汇总", "ScrollBox_10", true)}),
        form("tab7_TabSheet", "表七  污染防治及特征化学污染物排放情况", "ScrollBox_11"),
    };
    return plan;
}

// The report's pages: the cover, tables one and two, and table three's totals.
static TWorkbookPlan reportPlan()
{
    // Plan for the report workbook, whose head form is the cover; it has four leaf pages and no
    // sub-tabs.
    TWorkbookPlan plan;
    plan.controlName = QStringLiteral("ppr_pageTab");
    plan.headBox = kCoverBox;
    plan.blankStatus = QStringLiteral("0000");
    plan.workingStatus = []() -> QString & { return DMOD->CurrentReportStatus; };
    plan.marks = false; // every turn to a page reloads its form
    const struct {
        const char *page, *caption, *box;
        bool readOnly;
    } pages[] = {{"fm_Tab_sheet", "报告表封面", "ScrollBox1", false},
                 {"jbxx_Tab_sheet", "表一 企业基本情况", "ScrollBox2", false},
                 {"zy_TabSheet", "表二 释放与转移情况", "ScrollBox3", false},
                 {"js_TabSheet", "表三 释放与转移量汇总", "ScrollBox4", true}};
    for (const auto &p : pages) {
        TWorkbookPage page;
        page.page = QLatin1String(p.page);
        page.caption = QString::fromUtf8(p.caption);
        page.scrollBox = QLatin1String(p.box);
        page.readOnly = p.readOnly;
        plan.pages.push_back(page);
    }
    return plan;
}

// Records, for each workbook whose plan contains the box, the form to run in that workbook's
// whole-record check, with its caption and position. A box found in neither plan, or with no
// registered factory, declares nothing.
void RegisterCheckedForm(const QString &scrollBox)
{
    // The page's caption and its place in its workbook's page order; a part of a
    // table names its table too ("表一 第一部分 企业基本信息").
    struct Found {
        QString caption;
        int order = 0;
        bool found = false;
    };
    // std::function lets the lambda call itself. Walking both plans in pre-order, it counts every
    // page it visits until the box is found.
    std::function<void(const std::vector<TWorkbookPage> &, const QString &, Found &)> walk =
        [&](const std::vector<TWorkbookPage> &pages, const QString &parent, Found &f) {
            for (const TWorkbookPage &p : pages) {
                if (f.found)
                    return;
                ++f.order;
                if (p.scrollBox == scrollBox) {
                    // Keeps the first word of the parent's caption: "表一  企业基本情况" gives "表一", and
                    // ScrollBox_2 then becomes "表一 第一部分 企业基本信息". A child caption that starts with
                    // "表", such as ScrollBox_9's, is kept alone as "表五 危险化学品信息".
                    const QString table = parent.section(QLatin1Char(' '), 0, 0);
                    f.caption = parent.isEmpty() || p.caption.startsWith(QStringLiteral("表"))
                                    ? p.caption.simplified()
                                    : table + QLatin1Char(' ') + p.caption.simplified();
                    f.found = true;
                    return;
                }
                walk(p.children, p.caption, f);
            }
        };
    // The factory is read now, so forms must be registered before their boxes are named here.
    const TEntryFormFactory make = formFactories().value(scrollBox);
    const std::pair<const char *, TWorkbookPlan> plans[] = {{kRegistrationChecks, registrationPlan()},
                                                           {kReportChecks, reportPlan()}};
    // Each plan starts from a fresh Found, so the order is 1-based within its own workbook.
    for (const auto &[workflow, plan] : plans) {
        Found f;
        walk(plan.pages, QString(), f);
        if (f.found && make)
            DeclareCheckedPage(QLatin1String(workflow), f.order, {f.caption, scrollBox, make});
    }
}

TWorkbook *TMain_Form::addWorkbook(TWorkbookPlan plan, QWidget *page)
{
    // Factories are looked up box by box when a form is created, not when the workbook is built.
    auto *book = new TWorkbook(std::move(plan), [](const QString &box) { return formFactories().value(box); }, page);
    // Every form the workbook creates gets these links: a change in its modified state updates the
    // save buttons, and a save goes to formSaved.
    connect(book, &TWorkbook::formCreated, this, [this](TEntryForm *form) {
        connect(form, &TEntryForm::modifiedChanged, this, &TMain_Form::updateSaveButtons);
        connect(form, &TEntryForm::saved, this, [this, form](bool draft) { formSaved(form, draft); });
    });
    // Turning to another page also updates the buttons, because the active form and its read-only
    // state change with it.
    connect(book, &TWorkbook::pageShown, this, &TMain_Form::updateSaveButtons);
    return book;
}

QWidget *TMain_Form::buildRegistrationInputPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 6, 8, 6);
    QToolBar *bar = toolBar(QStringLiteral("dj_CoolBar"), page);
    bar->addAction(command(QStringLiteral("sSpeedButton3"), QStringLiteral("新增企业"),
                           standardIcon(QStyle::SP_FileIcon), [this] { NewRegistration(); }));
    m_djSave = command(QStringLiteral("dj_save_btn"), QStringLiteral("保存当前\n报表"),
                       standardIcon(QStyle::SP_DialogSaveButton), [this] { SaveRegistrationPage(); });
    // Starts disabled; updateSaveButtons enables it once the active form is modified.
    m_djSave->setEnabled(false);
    bar->addAction(m_djSave);
    bar->addAction(command(QStringLiteral("sSpeedButton2"), QStringLiteral("删除本企业\n报表"),
                           standardIcon(QStyle::SP_TrashIcon), [this] { DeleteOpenRegistration(); }));
    bar->addAction(command(QStringLiteral("sSpeedButton4"), QStringLiteral("打印当前\n报表"),
                           standardIcon(QStyle::SP_FileDialogContentsView), [this] { PrintRegistrationPage(); }));
    bar->addAction(command(QStringLiteral("dj_check_Act"), QStringLiteral("全面检查"),
                           standardIcon(QStyle::SP_DialogApplyButton), [this] { CheckOpenRegistration(); }));
    bar->addSeparator();
    bar->addAction(command(QStringLiteral("sBitBtn1"), QStringLiteral("返回主页"), standardIcon(QStyle::SP_ArrowBack),
                           [this] {
                               showPage(HomeList);
                               RefreshRegistrationList();
                           }));
    layout->addWidget(bar);
    // The workbook lives under this page, and its control fills the space below the toolbar.
    m_registration = addWorkbook(registrationPlan(), page);
    layout->addWidget(m_registration->control(), 1);
    return page;
}

QWidget *TMain_Form::buildReportInputPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 6, 8, 6);
    QToolBar *bar = toolBar(QStringLiteral("sPanel7"), page);
    bar->addAction(command(QStringLiteral("PPR_Add_Act"), QStringLiteral("新建"), standardIcon(QStyle::SP_FileIcon),
                           [this] { AddReportCommand(); }));
    m_pprSave = command(QStringLiteral("PPR_SAVE_act"), QStringLiteral("保存"),
                        standardIcon(QStyle::SP_DialogSaveButton), [this] { SaveReportPage(); });
    // Starts disabled, as on the registration page.
    m_pprSave->setEnabled(false);
    bar->addAction(m_pprSave);
    bar->addAction(command(QStringLiteral("PPR_del_act"), QStringLiteral("删除该企业\n报告表"),
                           standardIcon(QStyle::SP_TrashIcon), [this] { DeleteOpenReport(); }));
    bar->addAction(command(QStringLiteral("PPR_print_Act"), QStringLiteral("打印"),
                           standardIcon(QStyle::SP_FileDialogContentsView), [this] { PrintReportPage(); }));
    bar->addAction(command(QStringLiteral("ppr_check_Act"), QStringLiteral("全面检查"),
                           standardIcon(QStyle::SP_DialogApplyButton), [this] { CheckOpenReport(); }));
    bar->addSeparator();
    bar->addAction(command(QStringLiteral("PPR_back_Act"), QStringLiteral("返回\n企业列表"),
                           standardIcon(QStyle::SP_ArrowBack), [this] { BackToReportList(); }));
    layout->addWidget(bar);
    m_report = addWorkbook(reportPlan(), page);
    layout->addWidget(m_report->control(), 1);
    return page;
}

TEntryForm *TMain_Form::entryForm(const QString &scrollBox) const
{
    // Searches the registration workbook, then the report workbook, skipping any not built yet;
    // nullptr when neither holds a form for the box.
    for (const TWorkbook *book : {m_registration, m_report})
        if (TEntryForm *form = book ? book->entryForm(scrollBox) : nullptr)
            return form;
    return nullptr;
}

QString TMain_Form::registrationId() const
{
    // Empty until the registration input page has been built.
    return m_registration ? m_registration->recordId() : QString();
}

QString TMain_Form::reportId() const
{
    return m_report ? m_report->recordId() : QString();
}

void TMain_Form::switching(const std::function<void()> &fn)
{
    // The window's own page changes must not look like the user's: the flag is
    // cleared again however fn ends.
    WhileSet(m_switching, fn);
}

TEntryForm *TMain_Form::activeRegistrationForm() const
{
    return m_registration ? m_registration->activeForm() : nullptr;
}

TEntryForm *TMain_Form::activeReportForm() const
{
    return m_report ? m_report->activeForm() : nullptr;
}

void TMain_Form::updateSaveButtons()
{
    // On the registration's read-only pages the button keeps its state; on the
    // report's it is off. A page not built yet has neither button nor forms.
    if (m_djSave && m_registration && m_registration->hasActivePage() && !m_registration->activeIsReadOnly()) {
        const TEntryForm *form = m_registration->activeForm();
        m_djSave->setEnabled(form && form->Modified());
    }
    if (m_pprSave && m_report) {
        const TEntryForm *report = m_report->activeForm();
        m_pprSave->setEnabled(!m_report->activeIsReadOnly() && report && report->Modified());
    }
}

void TMain_Form::formSaved(TEntryForm *form, bool draft)
{
    // A draft save changes nothing in the workflow.
    if (draft)
        return;
    // A saved application form makes the rest of the registration available.
    if (form == entryForm(kApplicationBox)) {
        RegistrationSaved(form->iid(), form->regionCode());
    } else if (form == entryForm(kCoverBox) && m_reportIsNew) {
        // Cleared first, so only the first saved cover of a new report opens the other pages and
        // turns to table one; later cover saves do not.
        m_reportIsNew = false;
        ReportCoverSaved(form->iid(), form->regionCode());
    }
}

// ---------------------------------------------------------------- registration workflow

void TMain_Form::NewRegistration()
{
    // Showing Input builds that page, so m_registration exists before it is used.
    showPage(Input);
    m_registration->startNew(DMOD->WorkRegionCode);
    // Cleared after the workbook is reset, so nothing still refers to the previous record.
    DMOD->CurrentRegistrationId.clear();
}

void TMain_Form::OpenRegistration(const QString &iid)
{
    showPage(Input);
    m_registration->open(iid, DMOD->WorkRegionCode);
    // Records which registration is open for the code that reads CurrentRegistrationId.
    DMOD->CurrentRegistrationId = iid;
}

void TMain_Form::RegistrationSaved(const QString &, const QString &)
{
    // Builds the input page if needed, since this method needs m_registration.
    buildPage(Input);
    // All pages open, and the user goes on with table one's first part.
    m_registration->offerAllPages();
    m_registration->turnTo(QStringLiteral("ScrollBox_2"));
}

void TMain_Form::SaveRegistrationPage()
{
    TEntryForm *form = activeRegistrationForm();
    // Read-only summary pages are never saved; false marks the save as final, not a draft.
    if (form && !m_registration->activeIsReadOnly())
        form->SaveRecord(false);
}

void TMain_Form::PrintRegistrationPage()
{
    if (TEntryForm *form = activeRegistrationForm())
        form->PrintRecord();
}

void TMain_Form::DeleteOpenRegistration()
{
    // Acts only while the registration input page is shown. After a successful delete the list is
    // reloaded and a blank registration is started in place of the deleted one.
    if (currentPage() != Input
        || !confirmDelete(registrationId(), QStringLiteral("是否真的要删除 该企业信息？"), DeleteRegistration))
        return;
    Share().InfoBox(QStringLiteral("删除数据成功！"), QStringLiteral("提示"), this);
    RefreshRegistrationList();
    Share().InfoBox(QStringLiteral("数据删除成功！"), QStringLiteral("提示"), this);
    NewRegistration();
}

// ---------------------------------------------------------------- report workflow

void TMain_Form::NewReport()
{
    showPage(ReportInput);
    m_report->startNew(DMOD->WorkRegionCode);
    // Set after the reset, so the next final save of the cover goes through ReportCoverSaved.
    m_reportIsNew = true;
}

void TMain_Form::OpenReport(const QString &iid)
{
    showPage(ReportInput);
    // An opened report is not new, so saving its cover does not reset the page order.
    m_reportIsNew = false;
    m_report->open(iid, DMOD->WorkRegionCode);
}

void TMain_Form::ReportCoverSaved(const QString &, const QString &)
{
    // Builds the report input page if needed, since this method needs m_report.
    buildPage(ReportInput);
    m_report->offerAllPages();
    // Moves to table one, the page that follows the cover.
    m_report->turnTo(QStringLiteral("ScrollBox2"));
}

void TMain_Form::SaveReportPage()
{
    TEntryForm *form = activeReportForm();
    if (form && !m_report->activeIsReadOnly())
        form->SaveRecord(false);
}

void TMain_Form::PrintReportPage()
{
    if (TEntryForm *form = activeReportForm())
        form->PrintRecord();
}

void TMain_Form::DeleteOpenReport()
{
    // Acts only on the report input page; after a delete a blank report is started.
    if (currentPage() != ReportInput
        || !confirmDelete(reportId(), QStringLiteral("是否真的要删除 该企业信息？"), DeleteReport))
        return;
    Share().InfoBox(QStringLiteral("数据删除成功！"), QStringLiteral("提示"), this);
    NewReport();
}

void TMain_Form::AddReportCommand()
{
    const TEntryForm *form = activeReportForm();
    // Refuses to start a new report over unsaved changes and tells the user to save first.
    if (form && form->Modified()) {
        Share().InfoBox(QStringLiteral("数据已经修改，请先保存！"), QStringLiteral("提示"), this);
        return;
    }
    NewReport();
}

void TMain_Form::BackToReportList()
{
    const TEntryForm *form = activeReportForm();
    // OK saves the active page and stays on it. Cancel, or no changes, returns to the list without
    // saving and reloads the list.
    if (form && form->Modified()
        && Share().AskOkCancel(QStringLiteral("数据已经修改，请先保存或者取消！"), QStringLiteral("提示"), this)) {
        SaveReportPage();
        return;
    }
    showPage(ReportList);
    RefreshReportList();
}

// ---------------------------------------------------------------- shared

void TMain_Form::showPage(Page page)
{
    // The currentChanged handler builds the target page inside this call; the flag keeps the
    // change from looking like the user's.
    switching([this, page] { m_topPage->setCurrentIndex(int(page)); });
    // Re-centres the start panel, whose page may have been resized while it was hidden.
    placeStartPanel();
}

TMain_Form::Page TMain_Form::currentPage() const
{
    // The index of Top_Page is cast back to a Page value, in the same order as kPages.
    return Page(m_topPage->currentIndex());
}

void TMain_Form::ReadSettings()
{
    // Settings are loaded only with a data module; the status bar is written either way.
    if (DMOD)
        DMOD->LoadSettings();
    WriteStatusBar();
}

void TMain_Form::WriteStatusBar()
{
    if (!DMOD)
        return;
    // A work year of 2019 shows as "工作年度：2019"; the region panel shows the code, a space, then the
    // name.
    m_yearPanel->setText(QStringLiteral("工作年度：") + DMOD->WorkYear);
    m_regionPanel->setText(QStringLiteral("使用地区: ") + DMOD->WorkRegionCode + QLatin1Char(' ') + DMOD->WorkRegionName);
}

bool TMain_Form::ReadinessCheck()
{
    // Without a data module both settings count as missing.
    const bool noRegion = !DMOD || DMOD->WorkRegionCode.isEmpty();
    const bool noYear = !DMOD || DMOD->WorkYear.isEmpty();
    // With a region set and no year, noYear is true and noRegion is false, so the second message,
    // asking for the year, is shown.
    if (!noRegion && !noYear)
        return true;
    // Say which of the two settings is missing, so the user knows which button to use.
    const QString text = !noYear ? QStringLiteral("系统需要先初始化地区基础信息！")
                         : !noRegion ? QStringLiteral("系统需要先设置使用年度！")
                                     : QStringLiteral("系统需要先初始化地区基础信息并设置使用年度！");
    Share().WarnBox(text, QStringLiteral("提示"), this);
    return false;
}

bool TMain_Form::eventFilter(QObject *watched, QEvent *event)
{
    // Only a resize of the Start page is handled here; false lets the page process the resize as
    // well.
    if (event->type() == QEvent::Resize && m_startPanel && watched == m_startPanel->parentWidget()) {
        placeStartPanel();
        return false;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMain_Form::closeEvent(QCloseEvent *event)
{
    // Every way of closing, the quit button included, asks the user first; if they decline, the
    // event is ignored and the window stays open.
    if (Share().AskYesNo(QStringLiteral("确实要退出系统吗?"), QStringLiteral("提示"), this))
        event->accept();
    else
        event->ignore();
}
