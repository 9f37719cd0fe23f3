/*
 * Builds and runs the data-entry form for one sheet of the report's table two, keyed by CP_XH in
 * tb_ppr_02, with a strip list of solid-waste transfer rows in tb_ppr_02_sub. The constructor
 * builds each section and fills the widget members, then bindFields ties widgets to columns, and
 * then the first clear runs. Four tick boxes gate the air and soil release lines, and every amount
 * edit recomputes the read-only subtotal and total boxes. The TSheetForm hooks further down clear,
 * load, check, save and print the current sheet, and each also keeps the waste strips and the five
 * explanation-file lists in step with that sheet.
 */
#include "ppr_3_Frm.h"
#include "ReportPieces.h"
#include "Attachments.h"
#include "DataModule.h"
#include "DateBox.h"
#include "ExplanationFiles.h"
#include "FormPieces.h"
#include "Pickers.h"
#include "ReportStatus.h"
#include "ShareCommon.h"
#include "ppr_HXP_2_EDIT.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace {

// The constructor fixes the form at this width, so only its height follows the content.
constexpr int kFormWidth = 1000;
// This caption and the next are also what bindFields writes to CP_TYPEName, leading space
// included, so the stored name matches the radio caption.
const QString kChemical = QStringLiteral(" 重点环境管理危险化学品");
const QString kPollutant = QStringLiteral(" 特征化学污染物");

// A centred, word-wrapped label used for the table headings and row captions of the release and
// transfer grids.
QLabel *cell(QWidget *parent, const QString &text, bool bold = false)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    if (bold)
        l->setStyleSheet(QStringLiteral("font-weight: bold;"));
    return l;
}

// Entry box for one amount or concentration: bindFields stores it, the Recalc methods add it up,
// and runChecks rejects text in it that is not a number.
QLineEdit *amountBox(QWidget *parent, const QString &name)
{
    QLineEdit *box = MakeLine(parent, name);
    MakeAmountBox(box);
    return box;
}

// A sum box: filled by the form, never typed into.
QLineEdit *sumBox(QWidget *parent, const QString &name)
{
    QLineEdit *box = MakeLine(parent, name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAlignment(Qt::AlignRight);
    box->setStyleSheet(QStringLiteral("background: #eef1f5; font-weight: bold;"));
    return box;
}

// Lays items out side by side with a spacing of 6, passing the stretch choice on to MakeRow.
QWidget *row(QWidget *parent, const QList<QWidget *> &items, bool stretch = true)
{
    return MakeRow(parent, items, stretch, 6);
}

// A grid whose cells are framed like the printed table's.
QGridLayout *tableGrid(QWidget *box)
{
    auto *g = new QGridLayout(box);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    return g;
}

} // namespace

// The order matters: every widget member must exist before bindFields refers to it, the fields
// must be bound before ClearRecord resets them, and the design height is taken only once all
// sections are laid out.
Tppr_3_Form::Tppr_3_Form(QWidget *parent)
    : TSheetForm(parent)
{
    setObjectName(QStringLiteral("ppr_3_Form"));
    TFormOpening opening = ReportPage(QStringLiteral("tb_ppr_02"), 3, TMarkMode::AfterWrite, QStringLiteral("prtr02"));
    // A sheet of this table joins a report that already exists instead of creating its own record
    // id.
    opening.makesRecordId = false; // only the cover starts a report
    open(opening);
    setSheetKey(QStringLiteral("CP_XH"), 3, 199);
    setDeleteQuestion(QStringLiteral("是否要删除该类产品？"));
    setDeleteFailedMessage(QStringLiteral("删除数据失败！"));
    // Sheet numbers are reused: a deleted sheet's files must not turn up on the next one.
    setSheetAttachments(QStringLiteral("tb_ppr_attachment"), QString());
    setDeleteShowsFirst(true);
    setFixedWidth(kFormWidth);

    auto *page = new QVBoxLayout(this);
    // With a fixed width, this lets the page grow in height as waste strips or explanation files
    // are added.
    page->setSizeConstraint(QLayout::SetMinimumSize);
    page->addWidget(MakeTitle(this, QStringLiteral("表二  重点环境管理危险化学品及其特征化学污染物释放与转移情况")));
    auto *note = new QLabel(QStringLiteral("（每种重点环境管理危险化学品或其特征化学污染物填写一张表）"), this);
    note->setAlignment(Qt::AlignCenter);
    page->addWidget(note);
    page->addWidget(buildSheetBar());
    QGroupBox *first = MakeSection(this, QStringLiteral("第一部分  重点环境管理危险化学品及其特征化学污染物释放与转移信息"));
    auto *fl = new QVBoxLayout(first);
    fl->addWidget(buildSubstance());
    fl->addWidget(buildReleases());
    fl->addWidget(buildTransfers());
    page->addWidget(first);
    page->addWidget(buildCalculations());
    page->addWidget(buildFooter());
    page->addStretch();

    bindFields();
    ClearRecord();
    finishSetup();
    // Building and clearing the form changed its widgets; this makes sure a freshly opened form
    // does not count as edited.
    setModified(false);
    setDesignHeight(sizeHint().height());
}

// The picker is a window of its own, not a child: clearing the sheet must not clear it.
Tppr_3_Form::~Tppr_3_Form() = default;

// ---------------------------------------------------------------- layout

QWidget *Tppr_3_Form::buildSheetBar()
{
    // The heading template takes %1 as the sheet count and %2 as the current sheet. The add
    // callback goes through NewSubstance, so adding a sheet is refused while unsaved changes are
    // on show.
    const SheetBar bar = makeSheetBar(QStringLiteral("共  %1  种 ，当前第  %2  种"),
                                      {QStringLiteral("New_Button1"), QStringLiteral("cxButton5"),
                                       QStringLiteral("cxButton6"), QStringLiteral("cxButton11")},
                                      [this] { NewSubstance(); });
    info_Label = bar.heading;
    New_Button1 = bar.add;
    cxButton5 = bar.remove;
    cxButton6 = bar.prior;
    cxButton11 = bar.next;
    return bar.widget;
}

QWidget *Tppr_3_Form::buildSubstance()
{
    auto *box = new QWidget(this);
    auto *g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    ED_HXPMC = MakeLine(box, QStringLiteral("ED_HXPMC"));
    // The group makes the two radios exclusive, so at most one of them is checked when CP_TYPE is
    // written.
    m_type = new QButtonGroup(box);
    ck_whp = new QRadioButton(kChemical, box);
    ck_whp->setObjectName(QStringLiteral("ck_whp"));
    ck_tzwrw = new QRadioButton(kPollutant, box);
    ck_tzwrw->setObjectName(QStringLiteral("ck_tzwrw"));
    m_type->addButton(ck_whp);
    m_type->addButton(ck_tzwrw);
    g->addWidget(MakeLabel(box, QStringLiteral("重点环境管理危险化学品品名或其\n特征化学污染物名称")), 0, 0);
    g->addWidget(ED_HXPMC, 0, 1);
    g->addWidget(MakeLabel(box, QStringLiteral("属于")), 1, 0);
    g->addWidget(row(box, {ck_whp, ck_tzwrw}), 1, 1);
    g->setColumnStretch(1, 1);
    return box;
}

QWidget *Tppr_3_Form::buildReleases()
{
    QGroupBox *box = MakeSection(this, QStringLiteral("（一）释放情况"));
    box->setObjectName(QStringLiteral("release_box"));
    // Column layout: 0 holds the medium label spanning its rows, 1 the line caption, 2 the amount,
    // 3 the concentration, and 4 the method boxes.
    QGridLayout *g = tableGrid(box);
    g->addWidget(cell(box, QStringLiteral("释放途径"), true), 0, 0, 1, 2);
    g->addWidget(cell(box, QStringLiteral("释放量\n（千克/年）"), true), 0, 2);
    g->addWidget(cell(box, QStringLiteral("释放浓度\n（毫克/升）"), true), 0, 3);
    g->addWidget(cell(box, QStringLiteral("核算方法代码"), true), 0, 4);

    // Builds one tick-gated line, writing the new widgets through the reference parameters into
    // the members. It also records the line in m_gates, which later drives applyGate, afterClear
    // and runChecks.
    const auto gatedLine = [&](int r, QCheckBox *&tick, const QString &tickName, const QString &caption,
                               QLineEdit *&amount, const QString &amountName, QLineEdit *&concentration,
                               const QString &concentrationName, TMethodBoxes *&methods, const QString &methodPrefix) {
        tick = new QCheckBox(caption, box);
        tick->setObjectName(tickName);
        amount = amountBox(box, amountName);
        concentration = amountBox(box, concentrationName);
        methods = new TMethodBoxes(methodPrefix, box);
        g->addWidget(tick, r, 1);
        g->addWidget(amount, r, 2);
        g->addWidget(concentration, r, 3);
        g->addWidget(methods, r, 4);
        m_gates.append({tick, amount, concentration, methods});
    };
    // Places a read-only sum box under the amount column, with its caption beside it.
    const auto subtotal = [&](int r, QLineEdit *&sum, const QString &name, const QString &caption) {
        sum = sumBox(box, name);
        g->addWidget(cell(box, caption), r, 1);
        g->addWidget(sum, r, 2);
    };

    // The air label spans three rows: the organised line, the unorganised line and their subtotal.
    g->addWidget(cell(box, QStringLiteral("释放至大气")), 1, 0, 3, 1);
    gatedLine(1, ck_yzz_pf, QStringLiteral("ck_yzz_pf"), QStringLiteral("有组织排放"), ed_qt_y_sfl,
              QStringLiteral("ed_qt_y_sfl"), ed_qt_y_nd, QStringLiteral("ed_qt_y_nd"), ck_qt_s, QStringLiteral("ck_qt_s_"));
    gatedLine(2, ck_wzz_pf, QStringLiteral("ck_wzz_pf"), QStringLiteral("无组织排放"), ed_qt_w_sfl,
              QStringLiteral("ed_qt_w_sfl"), ed_qt_w_nd, QStringLiteral("ed_qt_w_nd"), ck_qt_w, QStringLiteral("ck_qt_w_"));
    subtotal(3, sum_qt_sfl, QStringLiteral("sum_qt_sfl"), QStringLiteral("小计"));

    // Water has no gate: its line is always open, with the receiving water below it.
    g->addWidget(cell(box, QStringLiteral("释放至水体")), 4, 0, 2, 1);
    ed_st_sfl = amountBox(box, QStringLiteral("ed_st_sfl"));
    ed_st_nd = amountBox(box, QStringLiteral("ed_st_nd"));
    ck_st = new TMethodBoxes(QStringLiteral("ck_st_"), box);
    g->addWidget(ed_st_sfl, 4, 2);
    g->addWidget(ed_st_nd, 4, 3);
    g->addWidget(ck_st, 4, 4);
    // The water's name is read-only; only the picker fills it.
    ed_snst = MakeLine(box, QStringLiteral("ed_snst"));
    ed_snst->setReadOnly(true);
    ed_snst->setFocusPolicy(Qt::NoFocus);
    ED_snst_code = MakeLine(box, QStringLiteral("ED_snst_code"));
    ED_snst_code->setFixedWidth(130);
    // Routes the code box's key presses through eventFilter, which lets only the picker and
    // Backspace change it.
    ED_snst_code->installEventFilter(this);
    snst_btn = MakeSmallButton(box, QStringLiteral("snst_btn"), QStringLiteral("…"));
    snst_btn->setFocusPolicy(Qt::NoFocus);
    connect(snst_btn, &QPushButton::clicked, this, &Tppr_3_Form::PickReceivingWater);
    // The receiving-water row spans columns 1 to 4 without a trailing stretch, so the name box
    // takes up the free width.
    g->addWidget(row(box, {new QLabel(QStringLiteral("受纳水体名称")), ed_snst, new QLabel(QStringLiteral("受纳水体代码")),
                           ED_snst_code, snst_btn},
                     false),
                 5, 1, 1, 4);

    // The soil label spans the own-landfill line, the other line and their subtotal.
    g->addWidget(cell(box, QStringLiteral("释放至土壤")), 6, 0, 3, 1);
    gatedLine(6, ck_t_zxtm, QStringLiteral("ck_t_zxtm"), QStringLiteral("自行填埋"), ed_t_zxtm_sfl,
              QStringLiteral("ed_t_zxtm_sfl"), ed_t_zxtm_nd, QStringLiteral("ed_t_zxtm_nd"), ck_tr_zx,
              QStringLiteral("ck_tr_zx_"));
    gatedLine(7, ck_t_qt, QStringLiteral("ck_t_qt"), QStringLiteral("其它"), ed_t_qt_sfl, QStringLiteral("ed_t_qt_sfl"),
              ed_t_qt_nd, QStringLiteral("ed_t_qt_nd"), ck_tr_qt, QStringLiteral("ck_tr_qt_"));
    subtotal(8, sum_tr_sfl, QStringLiteral("sum_tr_sfl"), QStringLiteral("小计"));
    g->addWidget(cell(box, QStringLiteral("合计"), true), 9, 0, 1, 2);
    sum_sfl = sumBox(box, QStringLiteral("sum_sfl"));
    g->addWidget(sum_sfl, 9, 2);
    g->setColumnMinimumWidth(0, 90);
    g->setColumnMinimumWidth(1, 110);
    g->setColumnStretch(2, 1);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(4, 1);

    for (const Gate &gate : std::as_const(m_gates))
        connect(gate.tick, &QCheckBox::toggled, this, [this, gate] { applyGate(gate); });
    // Only the five amount boxes feed the sums; concentration edits do not trigger a recompute.
    for (QLineEdit *amount : {ed_qt_y_sfl, ed_qt_w_sfl, ed_st_sfl, ed_t_zxtm_sfl, ed_t_qt_sfl})
        connect(amount, &QLineEdit::textChanged, this, &Tppr_3_Form::RecalcReleases);
    return box;
}

QWidget *Tppr_3_Form::buildTransfers()
{
    QGroupBox *box = MakeSection(this, QStringLiteral("（二）转移情况"));
    box->setObjectName(QStringLiteral("transfer_box"));
    auto *v = new QVBoxLayout(box);
    auto *top = new QWidget(box);
    QGridLayout *g = tableGrid(top);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(cell(top, QStringLiteral("转移去向"), true), 0, 0);
    g->addWidget(cell(top, QStringLiteral("转移量\n（千克/年）"), true), 0, 1);
    g->addWidget(cell(top, QStringLiteral("核算方法代码"), true), 0, 2);
    g->addWidget(cell(top, QStringLiteral("接收单位信息"), true), 0, 3, 1, 2);
    wsclc_ed_zyl = amountBox(top, QStringLiteral("wsclc_ed_zyl"));
    ck_wscl = new TMethodBoxes(QStringLiteral("ck_wscl_"), top);
    ed_wsclc_mc = MakeLine(top, QStringLiteral("ed_wsclc_mc"));
    ed_wsclc_addr = MakeLine(top, QStringLiteral("ed_wsclc_addr"));
    // The sewage-plant amount and method boxes span two rows, with the plant's name and address
    // stacked to their right.
    g->addWidget(cell(top, QStringLiteral("转移至污水处理厂")), 1, 0, 2, 1);
    g->addWidget(wsclc_ed_zyl, 1, 1, 2, 1);
    g->addWidget(ck_wscl, 1, 2, 2, 1);
    g->addWidget(MakeLabel(top, QStringLiteral("污水处理厂名称")), 1, 3);
    g->addWidget(ed_wsclc_mc, 1, 4);
    g->addWidget(MakeLabel(top, QStringLiteral("污水处理厂地址")), 2, 3);
    g->addWidget(ed_wsclc_addr, 2, 4);
    g->setColumnMinimumWidth(0, 150);
    g->setColumnMinimumWidth(1, 110);
    g->setColumnStretch(4, 1);
    v->addWidget(top);

    add_GW_Btn = MakeButton(box, QStringLiteral("add_GW_Btn"), QStringLiteral("添加"));
    auto *wasteHead = new QLabel(QStringLiteral("转移至固体废物处置单位"), box);
    wasteHead->setStyleSheet(QStringLiteral("font-weight: bold;"));
    v->addWidget(row(box, {wasteHead, add_GW_Btn}));
    // Each strip is a Tppr_hxp_2_EDIT_Form row of tb_ppr_02_sub. Rows are numbered in GW_XH and
    // tied to the sheet through CP_XH, and the lambda reads sheetNo() when it is called, so the
    // rows follow whichever sheet is current.
    m_wastes = new TStripList(QStringLiteral("tb_ppr_02_sub"),
                              [](QWidget *p) { return new Tppr_hxp_2_EDIT_Form(p); }, box);
    m_wastes->setObjectName(QStringLiteral("gw_list"));
    m_wastes->setNumberColumn(QStringLiteral("GW_XH"));
    m_wastes->setParentKey(QStringLiteral("CP_XH"), [this] { return sheetNo(); });
    m_wastes->setReuseStrips(true);
    v->addWidget(m_wastes->makeHeadings(box));
    v->addWidget(m_wastes);

    auto *sums = new QWidget(box);
    auto *sl = new QGridLayout(sums);
    sl->setContentsMargins(0, 0, 0, 0);
    gf_sum_zyl = sumBox(sums, QStringLiteral("gf_sum_zyl"));
    sum_zyl = sumBox(sums, QStringLiteral("sum_zyl"));
    for (QLineEdit *s : {gf_sum_zyl, sum_zyl})
        s->setFixedWidth(140);
    sl->addWidget(cell(sums, QStringLiteral("小计")), 0, 0);
    sl->addWidget(gf_sum_zyl, 0, 1);
    sl->addWidget(cell(sums, QStringLiteral("合计"), true), 1, 0);
    sl->addWidget(sum_zyl, 1, 1);
    sl->setColumnMinimumWidth(0, 150);
    sl->setColumnStretch(2, 1);
    v->addWidget(sums);

    // Appends a blank row, puts the cursor in its first box and marks the sheet edited.
    connect(add_GW_Btn, &QPushButton::clicked, this, [this] {
        addWaste()->focusFirstBox();
        setModified(true);
    });
    connect(wsclc_ed_zyl, &QLineEdit::textChanged, this, &Tppr_3_Form::RecalcTransfers);
    connect(m_wastes, &TStripList::edited, this, &Tppr_3_Form::RecalcTransfers);
    // A removed row changes no text box on the form, so the sheet is marked edited here and the
    // sums are redone.
    connect(m_wastes, &TStripList::stripRemoved, this, [this] {
        RecalcTransfers();
        setModified(true);
    });
    return box;
}

QWidget *Tppr_3_Form::buildCalculations()
{
    QGroupBox *box = MakeSection(this, QStringLiteral("第二部分  重点环境管理危险化学品及其特征化学污染物释放转移量的计算过程"));
    auto *v = new QVBoxLayout(box);
    // Each entry names the memo and file-list members to fill, plus their object names, medium,
    // file kind and list title. The first three entries are releases and the last two are
    // transfers.
    const struct {
        QPlainTextEdit **memo;
        TExplanationList **files;
        const char *memoName, *medium, *kind, *title, *listName, *buttonName;
    } blocks[] = {
        {&ed_dq_js, &dq_attr, "ed_dq_js", "大气", "SFQ", "向大气释放量的详细计算过程及核算说明", "dq_attr_ListView",
         "cxButton7"},
        {&ed_ST_js, &st_attr, "ed_ST_js", "水体", "SFS", "向水体释放量的详细计算过程及核算说明", "st_attr_ListView",
         "cxButton8"},
        {&ed_TR_js, &tr_attr, "ed_TR_js", "土壤", "SFT", "向土壤释放量的详细计算过程及核算说明", "tr_attr_ListView",
         "cxButton9"},
        {&ed_WSCL_js, &wscl_attr, "ed_WSCL_js", "污水处理厂", "ZYS", "向污水处理厂转移量的详细计算过程及核算说明",
         "wscl_attr_ListView", "cxButton10"},
        {&ed_GFCZ_js, &zcdw_attr, "ed_GFCZ_js", "固体废物处置单位", "ZYG",
         "向固体废物处置单位转移量的详细计算过程及核算说明", "zcdw_attr_ListView", "cxButton12"},
    };
    int n = 1;
    for (const auto &b : blocks) {
        const QString medium = QString::fromUtf8(b.medium);
        // n runs from 1 to 5 in the order of blocks. For example, n = 4 is the sewage plant, so
        // its heading uses the transfer wording.
        const bool release = n <= 3;
        // %1 is the block number, %2 the release or transfer prefix, %3 the medium and %4 the
        // release or transfer verb. For example, n = 2 gives number 2, the release prefix, the
        // water medium and the release verb.
        auto *heading = new QLabel(QStringLiteral("%1. %2%3：请详细说明%4量的计算过程及依据（核算方法、计算公式、参数等）")
                                       .arg(n)
                                       .arg(release ? QStringLiteral("释放至") : QStringLiteral("转移至"), medium,
                                            release ? QStringLiteral("释放") : QStringLiteral("转移")),
                                   box);
        heading->setWordWrap(true);
        v->addWidget(heading);
        *b.memo = MakeMemo(box, QString::fromUtf8(b.memoName), 70);
        (*b.memo)->setTabChangesFocus(true);
        v->addWidget(*b.memo);
        *b.files = new TExplanationList(QString::fromUtf8(b.kind), QString::fromUtf8(b.title),
                                        QString::fromUtf8(b.listName), QString::fromUtf8(b.buttonName), box);
        (*b.files)->setSheet([this] { return iid(); }, [this] { return ensureSheetNo() ? sheetNo() : QString(); });
        // An attempt to add a file counts as an edit, so the sheet is treated as unsaved.
        connect(*b.files, &TExplanationList::addTried, this, [this] { setModified(true); });
        v->addWidget(*b.files);
        ++n;
    }
    return box;
}

QWidget *Tppr_3_Form::buildFooter()
{
    const TReportFooter f = MakeReportFooter(this, {{QStringLiteral("cxButton2"), QStringLiteral("保存草稿")},
                                                    {QStringLiteral("cxButton3"), QStringLiteral("保存")},
                                                    {QStringLiteral("cxButton4"), QStringLiteral("打印")}});
    ed_tbr = f.tbr;
    TB_date = f.date;
    // The footer buttons come back in the order passed above, so at(0) to at(2) are draft save,
    // save and print.
    cxButton2 = f.buttons.at(0);
    cxButton3 = f.buttons.at(1);
    cxButton4 = f.buttons.at(2);
    connect(cxButton2, &QPushButton::clicked, this, [this] { SaveRecord(true); });
    connect(cxButton3, &QPushButton::clicked, this, [this] { SaveRecord(false); });
    connect(cxButton4, &QPushButton::clicked, this, &TEntryForm::PrintRecord);
    return f.bar;
}

// ---------------------------------------------------------------- columns

void Tppr_3_Form::bindFields()
{
    TFieldSet &f = fields();
    // Amounts and concentrations go in as shown; a gated one only while its gate is ticked.
    const auto amount = [&f](const QString &column, QLineEdit *box, QCheckBox *gate = nullptr) {
        TFieldBinding &b = f.value(column, [box] { return SqlText(box->text()); },
                                   [box](const QString &v) { box->setText(FormatNumber3(v)); },
                                   TFieldBinding::WhenNotEmpty);
        if (gate)
            b.include = [box, gate] { return gate->isChecked() && !SqlText(box->text()).isEmpty(); };
    };
    // Method marks are stored as the flags string of the boxes; when gated, they are written only
    // while the tick is set.
    const auto methods = [&f](const QString &column, TMethodBoxes *boxes, QCheckBox *gate = nullptr) {
        TFieldBinding &b = f.value(column, [boxes] { return boxes->flags(); },
                                   [boxes](const QString &v) { boxes->setFlags(v); });
        if (gate)
            b.include = [gate] { return gate->isChecked(); };
    };
    // Sums are written as the last recomputation left them.
    const auto sum = [&f](const QString &column, QLineEdit *box) {
        f.value(column, [box] { return box->text(); }, [box](const QString &v) { box->setText(v); },
                TFieldBinding::WhenNotEmpty);
    };

    f.text(QStringLiteral("CP_Name"), ED_HXPMC, TFieldBinding::Always);
    // The type is stored as "1" or "2", or "0" when neither radio is checked. Reading any other
    // value leaves the radios as the clear left them.
    f.value(QStringLiteral("CP_TYPE"),
            [this] { return ck_whp->isChecked() ? QStringLiteral("1") : ck_tzwrw->isChecked() ? QStringLiteral("2")
                                                                                               : QStringLiteral("0"); },
            [this](const QString &v) {
                if (v == QLatin1String("1"))
                    ck_whp->setChecked(true);
                else if (v == QLatin1String("2"))
                    ck_tzwrw->setChecked(true);
            });
    // CP_TYPEName has only a writer, so loading a sheet never sets anything from it.
    f.value(QStringLiteral("CP_TYPEName"),
            [this] { return ck_whp->isChecked() ? kChemical : ck_tzwrw->isChecked() ? kPollutant : QString(); });
    f.flag(QStringLiteral("QT_SFTJ_YZZ"), ck_yzz_pf);
    amount(QStringLiteral("QT_SFTJ_YZZ_SFL"), ed_qt_y_sfl, ck_yzz_pf);
    amount(QStringLiteral("QT_SFTJ_YZZ_ND"), ed_qt_y_nd, ck_yzz_pf);
    methods(QStringLiteral("QT_SFTJ_YZZ_HSFF"), ck_qt_s, ck_yzz_pf);
    f.flag(QStringLiteral("QT_SFTJ_WZZ"), ck_wzz_pf);
    amount(QStringLiteral("QT_SFTJ_WZZ_SFL"), ed_qt_w_sfl, ck_wzz_pf);
    amount(QStringLiteral("QT_SFTJ_WZZ_ND"), ed_qt_w_nd, ck_wzz_pf);
    methods(QStringLiteral("QT_SFTJ_WZZ_HSFF"), ck_qt_w, ck_wzz_pf);
    sum(QStringLiteral("QT_SFTJ_sum_SFL"), sum_qt_sfl);
    // The receiving water and the water release line carry no gate, so they are written whenever
    // their own binding rule allows.
    f.text(QStringLiteral("snst_mc"), ed_snst);
    f.text(QStringLiteral("snst_dm"), ED_snst_code);
    amount(QStringLiteral("ST_SFTJ_SFL"), ed_st_sfl);
    amount(QStringLiteral("ST_SFTJ_ND"), ed_st_nd);
    methods(QStringLiteral("ST_SFTJ_HSFF"), ck_st);
    f.flag(QStringLiteral("TR_SFTJ_ZXTM"), ck_t_zxtm);
    amount(QStringLiteral("TR_SFTJ_ZX_SFL"), ed_t_zxtm_sfl, ck_t_zxtm);
    amount(QStringLiteral("TR_SFTJ_ZX_ND"), ed_t_zxtm_nd, ck_t_zxtm);
    methods(QStringLiteral("TR_SFTJ_ZX_HSFF"), ck_tr_zx, ck_t_zxtm);
    f.flag(QStringLiteral("TR_SFTJ_QT"), ck_t_qt);
    amount(QStringLiteral("TR_SFTJ_QT_SFL"), ed_t_qt_sfl, ck_t_qt);
    amount(QStringLiteral("TR_SFTJ_QT_ND"), ed_t_qt_nd, ck_t_qt);
    methods(QStringLiteral("TR_SFTJ_QT_HSFF"), ck_tr_qt, ck_t_qt);
    sum(QStringLiteral("TR_SUM_SFL"), sum_tr_sfl);
    sum(QStringLiteral("ALL_SFL"), sum_sfl);
    amount(QStringLiteral("wscl_ZYL"), wsclc_ed_zyl);
    f.text(QStringLiteral("wscl_qymc"), ed_wsclc_mc);
    f.text(QStringLiteral("wscl_add"), ed_wsclc_addr);
    methods(QStringLiteral("wscl_SHFF"), ck_wscl);
    sum(QStringLiteral("ZY_GT_sum"), gf_sum_zyl);
    sum(QStringLiteral("ZY_ALL_sum"), sum_zyl);
    f.memo(QStringLiteral("JS_SF_QT"), ed_dq_js);
    f.memo(QStringLiteral("JS_SF_ST"), ed_ST_js);
    f.memo(QStringLiteral("JS_SF_TR"), ed_TR_js);
    f.memo(QStringLiteral("JS_ZY_WSC"), ed_WSCL_js);
    f.memo(QStringLiteral("JS_ZY_GFCZ"), ed_GFCZ_js);
    f.text(QStringLiteral("tbr"), ed_tbr);
    f.date(QStringLiteral("tbrq"), TB_date);
}

// ---------------------------------------------------------------- behaviour

void Tppr_3_Form::applyGate(const Gate &gate)
{
    // A closed gate makes its amount and concentration boxes read-only and empties them, and it
    // disables and clears the method boxes. The sums are then recomputed because a cleared amount
    // drops out of them.
    const bool open = gate.tick->isChecked();
    for (QLineEdit *box : {gate.amount, gate.concentration}) {
        box->setReadOnly(!open);
        if (!open)
            box->clear();
    }
    gate.methods->setEnabled(open);
    if (!open)
        gate.methods->clear();
    RecalcReleases();
}

void Tppr_3_Form::RecalcReleases()
{
    // Example: organised 12.5, unorganised 3, water 4, own landfill empty and other 0.5 give air
    // 15.5, soil 0.5 and a total of 20.
    const double air = AmountOf(ed_qt_y_sfl) + AmountOf(ed_qt_w_sfl);
    const double soil = AmountOf(ed_t_zxtm_sfl) + AmountOf(ed_t_qt_sfl);
    sum_qt_sfl->setText(SumText(air));
    sum_tr_sfl->setText(SumText(soil));
    sum_sfl->setText(SumText(air + AmountOf(ed_st_sfl) + soil));
}

void Tppr_3_Form::RecalcTransfers()
{
    // Example: waste rows of 2 and 1.25 give a subtotal of 3.25, and with a sewage-plant transfer
    // of 10 the total is 13.25.
    double rows = 0;
    for (Tppr_hxp_2_EDIT_Form *s : wasteRows())
        rows += AmountOf(s->ed_zyl);
    gf_sum_zyl->setText(SumText(rows));
    sum_zyl->setText(SumText(rows + AmountOf(wsclc_ed_zyl)));
}

QList<Tppr_hxp_2_EDIT_Form *> Tppr_3_Form::wasteRows() const
{
    return m_wastes->stripsAs<Tppr_hxp_2_EDIT_Form>();
}

Tppr_hxp_2_EDIT_Form *Tppr_3_Form::addWaste()
{
    // The cast relies on the strip factory given to m_wastes, which creates Tppr_hxp_2_EDIT_Form
    // strips.
    return static_cast<Tppr_hxp_2_EDIT_Form *>(m_wastes->addStrip());
}

QList<TExplanationList *> Tppr_3_Form::explanationLists() const
{
    // The same order as the calculation blocks.
    return {dq_attr, st_attr, tr_attr, wscl_attr, zcdw_attr};
}

void Tppr_3_Form::PickReceivingWater()
{
    // The picker has no parent and is created on first use, then reused on each later call.
    if (!m_waterPicker)
        m_waterPicker = std::make_unique<Tsel_snst_Form>();
    // Resets the tree and, when a code is already set, moves the selection to it before showing.
    m_waterPicker->ResetTree();
    if (!ED_snst_code->text().isEmpty())
        m_waterPicker->LocateCode(ED_snst_code->text());
    // A picker already on show is not opened a second time.
    if (m_waterPicker->isVisible())
        return;
    if (m_waterPicker->exec() == Tsel_snst_Form::AcceptResult) {
        ED_snst_code->setText(m_waterPicker->GetSelCode());
        ed_snst->setText(m_waterPicker->GetSelName());
        setModified(true);
    }
}

bool Tppr_3_Form::eventFilter(QObject *watched, QEvent *event)
{
    // The receiving water's code comes from the picker only: a key in the empty box
    // opens it, Backspace takes the water away, nothing else is typed. The keys of
    // the keyboard flow still move on.
    if (watched == ED_snst_code && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Up || key == Qt::Key_Down
            || key == Qt::Key_Tab || key == Qt::Key_Backtab)
            return TSheetForm::eventFilter(watched, event);
        // In an empty box, a key that yields text opens the picker, while keys without text, such
        // as Shift, do nothing. In a filled box, keys other than Backspace are swallowed.
        if (ED_snst_code->text().isEmpty()) {
            if (!static_cast<QKeyEvent *>(event)->text().isEmpty())
                PickReceivingWater();
        } else if (key == Qt::Key_Backspace) {
            ED_snst_code->clear();
            ed_snst->clear();
            setModified(true);
        }
        return true;
    }
    return TSheetForm::eventFilter(watched, event);
}

void Tppr_3_Form::NewSubstance()
{
    // Like paging: a new sheet would drop what was typed into this one.
    if (Modified()) {
        // The sheet stays as it is, and the user must save first.
        Share().InfoBox(QStringLiteral("数据没有保存，请先保存！"), QStringLiteral("提示"), this);
        return;
    }
    NewSheet();
}

// ---------------------------------------------------------------- sheets

void Tppr_3_Form::afterClear()
{
    // Empties the file lists, re-enables the add button and reapplies each gate, so unticked lines
    // come out read-only and empty. It then redoes the transfer sums, whose boxes may still hold a
    // former sheet's totals.
    for (TExplanationList *l : explanationLists())
        l->clear();
    add_GW_Btn->setEnabled(true);
    for (const Gate &gate : std::as_const(m_gates))
        applyGate(gate);
    RecalcTransfers();
}

void Tppr_3_Form::loadExtra(const QSqlRecord &)
{
    // Loads this report's waste rows and shows one blank strip when there are none. It then loads
    // each file list for the current sheet number and recomputes both sets of sums.
    m_wastes->load(iid());
    if (m_wastes->count() == 0)
        m_wastes->addStrip();
    TExplanationList::LoadSheet(explanationLists(), iid(), sheetNo());
    // The sums show as a recomputation leaves them, whatever the store made of them.
    RecalcReleases();
    RecalcTransfers();
}

void Tppr_3_Form::sheetStarted(bool)
{
    // A new sheet starts with one waste strip. Files left under its number by an unsaved sheet are
    // removed before any can show up.
    m_wastes->ensureOneStrip();
    discardUnsavedFiles();
    // A blank sheet holds nothing to lose.
    setModified(false);
}

void Tppr_3_Form::noSheets()
{
    // With no sheets, the heading shows a count of zero and current sheet zero.
    info_Label->setText(QStringLiteral("共  0  种 ，当前第  0  种"));
}

void Tppr_3_Form::discardUnsavedFiles()
{
    // Files attached to a sheet that was never saved still name its number; the new
    // sheet that takes the number must not inherit them.
    if (sheetNo().isEmpty() || iid().isEmpty() || sheets().contains(sheetNo()))
        return;
    QStringList files;
    QSqlQuery q = DMOD->Select(QStringLiteral("select NFIleName from tb_ppr_attachment where iid = ? and SCX_ID = ?"),
                               {iid(), sheetNo()});
    while (q.isActive() && q.next())
        files << q.value(0).toString();
    if (files.isEmpty())
        return;
    // The files on disk are removed only after their rows were deleted, so a failed delete keeps
    // both.
    if (DMOD->Exec(QStringLiteral("delete from tb_ppr_attachment where iid = ? and SCX_ID = ?"), {iid(), sheetNo()}))
        RemoveAttachmentFiles(files);
}

// ---------------------------------------------------------------- checks, save, print

QString Tppr_3_Form::runChecks()
{
    // The first failed check returns its message; an empty string means every check passed.
    if (ED_HXPMC->text().trimmed().isEmpty())
        return fail(ED_HXPMC, QStringLiteral("重点环境管理危险化学品品名或其特征化学污染物名称不能为空！"));
    if (!ck_whp->isChecked() && !ck_tzwrw->isChecked())
        return failChoice({ck_whp, ck_tzwrw}, QStringLiteral("重点环境管理危险化学品品名或其特征化学污染物分类不能为空！"));
    // A figure that is no number would reach the store as 0 without a word.
    QList<QLineEdit *> figures;
    // Closed gates were cleared by applyGate, so their boxes pass as empty.
    for (const Gate &gate : std::as_const(m_gates))
        figures << gate.amount << gate.concentration;
    figures << ed_st_sfl << ed_st_nd << wsclc_ed_zyl;
    for (Tppr_hxp_2_EDIT_Form *s : wasteRows())
        figures << s->ed_zyl;
    for (QLineEdit *box : std::as_const(figures))
        if (!HoldsNumberOrNothing(box))
            return fail(box, QStringLiteral("输入的数据格式不正确！"));
    return QString();
}

bool Tppr_3_Form::SaveRecord(bool draft)
{
    // The sums are recomputed right before the base save, so the stored totals match the amounts
    // being written.
    RecalcReleases();
    RecalcTransfers();
    return TSheetForm::SaveRecord(draft);
}

bool Tppr_3_Form::writeSubRows()
{
    return m_wastes->write(iid());
}

void Tppr_3_Form::afterSaved(bool draft)
{
    // A final save shows the report again from its first sheet.
    if (!draft)
        LoadRecord(iid());
}

TPrintData Tppr_3_Form::printData()
{
    // Amounts print with three decimals; each method code also as its five marks.
    const auto three = [](const QString &c) {
        // For example, 12.5 in QT_SFTJ_YZZ_SFL comes out as '12.500' under p_QT_SFTJ_YZZ_SFL, and
        // a null comes out as ''.
        return QStringLiteral("case when %1 is null then '' else cast(cast(%1 as decimal(20,3)) as char) end as p_%1")
            .arg(c);
    };
    // Splits a code into its first five characters, aliased with suffixes _A to _E. For example,
    // HSFF holding "10100" yields HSFF_A = '1' and HSFF_B = '0', and a null yields five empty
    // strings.
    const auto marks = [](const QString &c) {
        QStringList out;
        const QString letters = QStringLiteral("ABCDE");
        for (int i = 0; i < letters.size(); ++i)
            out << QStringLiteral("substr(ifnull(%1,''),%2,1) as %1_%3").arg(c).arg(i + 1).arg(letters.at(i));
        return out.join(QLatin1Char(','));
    };
    // The raw columns come first, with the formatted and split columns added after them.
    QStringList columns = {QStringLiteral("*")};
    for (const char *c : {"QT_SFTJ_YZZ_SFL", "QT_SFTJ_YZZ_ND", "QT_SFTJ_WZZ_SFL", "QT_SFTJ_WZZ_ND", "QT_SFTJ_sum_SFL",
                          "ST_SFTJ_SFL", "ST_SFTJ_ND", "TR_SFTJ_ZX_SFL", "TR_SFTJ_ZX_ND", "TR_SFTJ_QT_SFL",
                          "TR_SFTJ_QT_ND", "TR_SUM_SFL", "ALL_SFL", "wscl_ZYL", "ZY_GT_sum", "ZY_ALL_sum"})
        columns << three(QLatin1String(c));
    for (const char *c : {"QT_SFTJ_YZZ_HSFF", "QT_SFTJ_WZZ_HSFF", "ST_SFTJ_HSFF", "TR_SFTJ_ZX_HSFF", "TR_SFTJ_QT_HSFF",
                          "wscl_SHFF"})
        columns << marks(QLatin1String(c));
    TPrintData data;
    data.setDataSet(QStringLiteral("PPR_02"),
                    TDataSet::FromQuery(QStringLiteral("select %1 from tb_ppr_02 where iid = ? and CP_XH = ?")
                                            .arg(columns.join(QLatin1Char(','))),
                                        {iid(), sheetNo()}));
    // The waste rows print in GW_XH order. Their GWXT code is split into three single characters
    // in the same way as the method marks.
    data.setDataSet(QStringLiteral("PPR_02_sub"),
                    TDataSet::FromQuery(QStringLiteral("select *, %1, %2, %3 from tb_ppr_02_sub where iid = ? and CP_XH = ? "
                                                       "order by GW_XH asc")
                                            .arg(three(QStringLiteral("ZYL")), marks(QStringLiteral("HSFF")),
                                                 QStringLiteral("substr(ifnull(GWXT,''),1,1) as GWXT_1,"
                                                                "substr(ifnull(GWXT,''),2,1) as GWXT_2,"
                                                                "substr(ifnull(GWXT,''),3,1) as GWXT_3")),
                                        {iid(), sheetNo()}));
    return data;
}
