/*
 * Builds and runs the page for table seven: one row of tb_dj_07 plus seven lists of row strips,
 * each list bound to its own sub-table. The constructor lays out four sections, binds the
 * single-row boxes to columns through the field set, and wires the three treatment check boxes and
 * the seven "添加" buttons. m_loadingMark is raised around clearing and loading, so the warnings on
 * unticking and the recalculation of the two outlet totals follow only the clerk's own edits.
 * Loading fills the lists only when the main row exists, then gives each open list at least one
 * strip. Saving checks boxes and strips in page order, writes the lists in the order of lists(),
 * and reloads the page after a draft.
 */
#include "table_11_Frm.h"
#include "DataModule.h"
#include "RegistrationStatus.h"
#include "ShareCommon.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

#include <functional>
#include <tuple>

namespace {

// kSelfTreatment and kPreTreatment head their lists and also name those lists in runChecks'
// messages; the others head only a list or a section.
const QString kSelfTreatment = QStringLiteral("自处理设施情况");
const QString kPreTreatment = QStringLiteral("预处理设施情况");
const QString kWaterOutlets = QStringLiteral("（三）废水排放口情况");
const QString kGasTreatment = QStringLiteral("（一）工艺废气处理设施情况");
const QString kGasOutlets = QStringLiteral("（二）工艺废气排放口情况");
const QString kWastes = QStringLiteral("三、危险废物处理处置情况（附处置合同、接受单位资质证明及上一年度危险废物转移联单）");
const QString kPollutants = QStringLiteral("四、特征化学污染物排放情况");

// A box's hint: its title, a break, and what to enter.
void hint(QWidget *box, const QString &title, const QString &what)
{
    // The "<br>" gives the line break when the tooltip is shown as rich text, so the title stands
    // on a line of its own above the instruction.
    box->setToolTip(title + QStringLiteral("<br>\n") + what);
}

// A bold, word-wrapped label, so a long heading wraps inside the fixed-width page instead of
// widening it.
QLabel *subHeading(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("font-weight: bold;"));
    return label;
}

// A caption and its box side by side.
QWidget *captioned(QWidget *parent, const QString &caption, QWidget *box, int boxWidth)
{
    // The box is reparented into the row and given a fixed width; the trailing stretch keeps
    // caption and box together at the left.
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    box->setParent(row);
    box->setFixedWidth(boxWidth);
    layout->addWidget(new QLabel(caption, row));
    layout->addWidget(box);
    layout->addStretch();
    return row;
}

} // namespace

// The lists are made before any layout because listBlock later reparents each list into its block;
// m_pickers is already set by then, so each strip factory can hand it to its strips.
Ttable_11_Form::Ttable_11_Form(QWidget *parent)
    : TEntryForm(parent), m_pickers(std::make_unique<TPollutionPickers>(this))
{
    setObjectName(QStringLiteral("table_11_Form"));
    // No position in reg_status; the form writes under the iid it was loaded with.
    TFormOpening opening = RegistrationPage(QStringLiteral("tb_dj_07"), 0, TMarkMode::Never, QStringLiteral("dj41"));
    opening.printOkCancel = true;
    opening.makesRecordId = false;
    open(opening);
    setFixedWidth(kRegistrationFormWidth);

    // Both water treatment lists number their strips with the same prefix; the waste and pollutant
    // lists use no prefix.
    m_zcl = makeList<TFSZCL_11_EDIT_Form>(QStringLiteral("tb_dj_07_fs_zcl"), QStringLiteral("zcl_list"), QStringLiteral("SZ-"));
    m_ycl = makeList<TFSYCL_11_EDIT_Form>(QStringLiteral("tb_dj_07_fs_ycl"), QStringLiteral("ycl_list"), QStringLiteral("SZ-"));
    m_fspk = makeList<TFSPF_11_EDIT_Form>(QStringLiteral("tb_dj_07_fspk"), QStringLiteral("fspk_list"), QStringLiteral("SP-"));
    m_fqcl = makeList<TFQCL_11_EDIT_Form>(QStringLiteral("tb_dj_07_fq_zcl"), QStringLiteral("fqcl_list"), QStringLiteral("QZ-"));
    m_fqpk = makeList<TFQPF_11_EDIT_Form>(QStringLiteral("tb_dj_07_fqpk"), QStringLiteral("fqpk_list"), QStringLiteral("QP-"));
    m_gf = makeList<TWFCZ_11_EDIT_Form>(QStringLiteral("tb_dj_07_gf_zcl"), QStringLiteral("gf_list"), QString());
    m_tz = makeList<TZWRW_11_EDIT_Form>(QStringLiteral("tb_dj_07_tz"), QStringLiteral("tz_list"), QString());

    auto *page = new QVBoxLayout(this);
    // With SetMinimumSize the page cannot shrink below what its sections need; the final sizeHint
    // height is recorded at the end of the constructor.
    page->setSizeConstraint(QLayout::SetMinimumSize);
    page->addWidget(MakeTitle(this, QStringLiteral("表七  污染防治及特征化学污染物排放情况")));

    // 一、废水
    QGroupBox *water = MakeSection(this, QStringLiteral("一、废水处理与排放情况"));
    auto *w = new QVBoxLayout(water);
    w->addWidget(subHeading(water, QStringLiteral("（一）废水产生情况")));
    ed_fscs = MakeLine(water, QStringLiteral("ed_fscs"));
    w->addWidget(captioned(water, QStringLiteral("废水产生量（吨/年）"), ed_fscs, 160));
    hint(ed_fscs, QStringLiteral("废水产生量"), QStringLiteral("填写企业上一年度废水产生量，单位：吨/年，保留三位小数。"));

    w->addWidget(subHeading(water, QStringLiteral("（二）废水处理情况")));
    auto *choices = new QWidget(water);
    // In the grid the first two choices span all three columns; the third row holds the
    // commissioned-treatment box, its caption and the unit's name, and column 2 stretches so the
    // name box takes the spare width.
    auto *c = new QGridLayout(choices);
    c->setContentsMargins(0, 0, 0, 0);
    ck_fsss_1 = new QCheckBox(QStringLiteral("自行处理(填写下表\"自处理设施情况\"部分)"), choices);
    ck_fsss_1->setObjectName(QStringLiteral("ck_fsss_1"));
    ck_fsss_2 = new QCheckBox(QStringLiteral("预处理后委托处理（填写下表\"预处理设施情况\"）"), choices);
    ck_fsss_2->setObjectName(QStringLiteral("ck_fsss_2"));
    ck_fsss_3 = new QCheckBox(QStringLiteral("委托处理"), choices);
    ck_fsss_3->setObjectName(QStringLiteral("ck_fsss_3"));
    ed_fs_wtdw = MakeLine(choices, QStringLiteral("ed_fs_wtdw"));
    c->addWidget(ck_fsss_1, 0, 0, 1, 3);
    c->addWidget(ck_fsss_2, 1, 0, 1, 3);
    c->addWidget(ck_fsss_3, 2, 0);
    c->addWidget(new QLabel(QStringLiteral("接受委托单位名称："), choices), 2, 1);
    c->addWidget(ed_fs_wtdw, 2, 2);
    c->setColumnStretch(2, 1);
    const QString choiceHint = QStringLiteral(
        "本部分填写企业废水处理设施的基本情况，企业若自行处理废水则选择“□自行处理”，<br>\n"
        "并填写“自处理设施情况”部分；若企业预处理后再委托其他单位处理，则选择“□预处理<br>\n"
        "后委托处理”，并填写接受委托单位的名称，同时填写“预处理设施情况”部分；若委托其<br>\n"
        "他单位处理，则选择“□委托处理”，并填写接受委托单位名称。");
    // The three choices share one long hint; the casts give the initializer list a single element
    // type.
    for (QWidget *box : {static_cast<QWidget *>(ck_fsss_1), static_cast<QWidget *>(ck_fsss_2),
                         static_cast<QWidget *>(ck_fsss_3)})
        box->setToolTip(choiceHint);
    hint(ed_fs_wtdw, QStringLiteral("接受委托单位名称"), QStringLiteral("填写接受委托处理废水的单位全称。"));
    w->addWidget(choices);

    // Each "添加" button is made here with its section as parent; listBlock then moves it into the
    // top row of its list's block.
    add_zc_Button = MakeButton(water, QStringLiteral("add_zc_Button"), QStringLiteral("添加"));
    w->addWidget(listBlock(water, kSelfTreatment, m_zcl, add_zc_Button));
    add_ycl_btn = MakeButton(water, QStringLiteral("add_ycl_btn"), QStringLiteral("添加"));
    w->addWidget(listBlock(water, kPreTreatment, m_ycl, add_ycl_btn));
    cxButton6 = MakeButton(water, QStringLiteral("cxButton6"), QStringLiteral("添加"));
    w->addWidget(listBlock(water, kWaterOutlets, m_fspk, cxButton6));
    // The totals are read-only and right-aligned; only RecalcDischargeTotals writes them.
    ed_fs_pfl = MakeLine(water, QStringLiteral("ed_fs_pfl"));
    ed_fs_pfl->setReadOnly(true);
    ed_fs_pfl->setAlignment(Qt::AlignRight);
    w->addWidget(captioned(water, QStringLiteral("总计"), ed_fs_pfl, 120));
    hint(ed_fs_pfl, QStringLiteral("废水排放量总计"), QStringLiteral("各排放口废水排放量之和，单位：吨/年，自动计算。"));
    page->addWidget(water);

    // 二、工艺废气
    QGroupBox *gas = MakeSection(this, QStringLiteral("二、工艺废气处理与排放情况"));
    auto *g = new QVBoxLayout(gas);
    cxButton7 = MakeButton(gas, QStringLiteral("cxButton7"), QStringLiteral("添加"));
    g->addWidget(listBlock(gas, kGasTreatment, m_fqcl, cxButton7));
    cxButton8 = MakeButton(gas, QStringLiteral("cxButton8"), QStringLiteral("添加"));
    g->addWidget(listBlock(gas, kGasOutlets, m_fqpk, cxButton8));
    ed_fq_Pfl = MakeLine(gas, QStringLiteral("ed_fq_Pfl"));
    ed_fq_Pfl->setReadOnly(true);
    ed_fq_Pfl->setAlignment(Qt::AlignRight);
    g->addWidget(captioned(gas, QStringLiteral("总计"), ed_fq_Pfl, 120));
    hint(ed_fq_Pfl, QStringLiteral("工艺废气排放量总计"), QStringLiteral("各排放口工艺废气排放量之和，单位：万立方米/年，自动计算。"));
    page->addWidget(gas);

    // 三、危险废物
    QGroupBox *waste = MakeSection(this, kWastes);
    auto *h = new QVBoxLayout(waste);
    cxButton2 = MakeButton(waste, QStringLiteral("cxButton2"), QStringLiteral("附处置合同、接受单位资质证明及上一年度危险废物转移联单"));
    OpenAttachmentsOn(cxButton2, this, QStringLiteral("10"));
    cxButton9 = MakeButton(waste, QStringLiteral("cxButton9"), QStringLiteral("添加"));
    // The waste list takes the two-row headings from MakeListHeadings. Its heading is empty, so
    // listBlock starts the top row with a stretch. The cast below relies on that top row being the
    // first item of the block's layout.
    QWidget *wastes = listBlock(waste, QString(), m_gf, cxButton9, TWFCZ_11_EDIT_Form::MakeListHeadings(waste));
    // The attachments stand beside the heading, before the list's "添加".
    static_cast<QHBoxLayout *>(wastes->layout()->itemAt(0)->layout())->insertWidget(0, cxButton2);
    h->addWidget(wastes);
    h->addWidget(subHeading(waste, QStringLiteral("自建危险废物贮存、处置设施情况")));
    auto *facilities = new QWidget(waste);
    auto *fg = new QGridLayout(facilities);
    fg->setContentsMargins(0, 0, 0, 0);
    ed_gf_zc = MakeLine(facilities, QStringLiteral("ed_gf_zc"));
    ed_gf_tm = MakeLine(facilities, QStringLiteral("ed_gf_tm"));
    ed_gf_ss = MakeLine(facilities, QStringLiteral("ed_gf_ss"));
    ed_gf_nl = MakeLine(facilities, QStringLiteral("ed_gf_nl"));
    const QList<std::tuple<QLineEdit *, QString, QString>> figures = {
        {ed_gf_zc, QStringLiteral("贮存场容量（立方米）"), QStringLiteral("填写自建危险废物贮存场的容量，单位：立方米，填写整数。")},
        {ed_gf_tm, QStringLiteral("填埋场容量（立方米）"), QStringLiteral("填写自建危险废物填埋场的容量，单位：立方米，填写整数。")},
        {ed_gf_ss, QStringLiteral("处置设施数量（台）"), QStringLiteral("填写自建危险废物处置设施的数量，单位：台，填写整数。")},
        {ed_gf_nl, QStringLiteral("处置设施设计处理能力（吨/天）"),
         QStringLiteral("填写自建危险废物处置设施的设计处理能力，单位：吨/天，保留三位小数。")},
    };
    // Two figures per grid row: i / 2 gives the row and (i % 2) * 2 the caption's column. For
    // example, i = 2 (ed_gf_ss) lands in row 1, columns 0 and 1, and i = 1 (ed_gf_tm) in row 0,
    // columns 2 and 3.
    for (int i = 0; i < figures.size(); ++i) {
        const auto &[box, title, what] = figures.at(i);
        box->setFixedWidth(140);
        box->setAlignment(Qt::AlignRight);
        fg->addWidget(new QLabel(title, facilities), i / 2, (i % 2) * 2);
        fg->addWidget(box, i / 2, (i % 2) * 2 + 1);
        hint(box, title, what);
    }
    // Only the box columns stretch; since the boxes are fixed at 140, that spare width stays
    // beside them.
    fg->setColumnStretch(1, 1);
    fg->setColumnStretch(3, 1);
    h->addWidget(facilities);
    page->addWidget(waste);

    // 四、特征化学污染物
    QGroupBox *pollutants = MakeSection(this, kPollutants);
    auto *p = new QVBoxLayout(pollutants);
    cxButton1 = MakeButton(pollutants, QStringLiteral("cxButton1"), QStringLiteral("添加"));
    p->addWidget(listBlock(pollutants, QString(), m_tz, cxButton1));
    page->addWidget(pollutants);

    page->addWidget(MakeSaveButtons(this));
    page->addStretch();

    // Waste-water produced and disposal capacity take three decimals; the two capacities and the
    // facility count take whole numbers.
    MakeNumberBox(ed_fscs, TNumberKind::ThreeDecimals);
    MakeNumberBox(ed_gf_nl, TNumberKind::ThreeDecimals);
    for (QLineEdit *box : {ed_gf_zc, ed_gf_tm, ed_gf_ss})
        MakeNumberBox(box, TNumberKind::Whole);
    // fail in runChecks marks a box with the error look; any edit of the box removes that look
    // again.
    for (QLineEdit *box : {ed_fscs, ed_gf_zc, ed_gf_tm, ed_gf_ss, ed_gf_nl})
        connect(box, &QLineEdit::textChanged, this, [box] { ClearErrorLook(box); });

    // Columns of the tb_dj_07 row. fs_pfl and fq_pfl are written from the read-only totals.
    TFieldSet &f = fields();
    f.text(QStringLiteral("fs_csl"), ed_fscs);
    f.flag(QStringLiteral("fs_zxcl"), ck_fsss_1);
    f.flag(QStringLiteral("fs_ycl"), ck_fsss_2);
    f.flag(QStringLiteral("fs_wtcl"), ck_fsss_3);
    // The commissioned unit counts only while commissioned treatment is ticked.
    f.text(QStringLiteral("fs_wtdw"), ed_fs_wtdw).include = [this] {
        return ck_fsss_3->isChecked() && !ed_fs_wtdw->text().trimmed().isEmpty();
    };
    f.text(QStringLiteral("fs_pfl"), ed_fs_pfl);
    f.text(QStringLiteral("fq_pfl"), ed_fq_Pfl);
    f.text(QStringLiteral("gf_zc"), ed_gf_zc);
    f.text(QStringLiteral("gf_ss"), ed_gf_ss);
    f.text(QStringLiteral("gf_tm"), ed_gf_tm);
    f.text(QStringLiteral("gf_nl"), ed_gf_nl);

    // applyChoices runs before the warning, so the list's "添加" is already disabled while the
    // message is up. Unticking self-treatment or pre-treatment only warns, while unticking
    // commissioned treatment empties the unit's name.
    connect(ck_fsss_1, &QCheckBox::toggled, this, [this](bool on) {
        applyChoices();
        if (!on)
            choiceCleared(ck_fsss_1, QStringLiteral("自处理设施情况 内容需要清除！"));
    });
    connect(ck_fsss_2, &QCheckBox::toggled, this, [this](bool on) {
        applyChoices();
        if (!on)
            choiceCleared(ck_fsss_2, QStringLiteral("预处理设施情况 内容需要清除！"));
    });
    connect(ck_fsss_3, &QCheckBox::toggled, this, [this](bool on) {
        applyChoices();
        if (!on)
            ed_fs_wtdw->clear();
    });
    const QList<std::pair<QPushButton *, TStripList *>> adds = {{add_zc_Button, m_zcl}, {add_ycl_btn, m_ycl},
                                                               {cxButton6, m_fspk},     {cxButton7, m_fqcl},
                                                               {cxButton8, m_fqpk},     {cxButton9, m_gf},
                                                               {cxButton1, m_tz}};
    // The connection's context is the list, so it ends with the list. The new strip takes the
    // focus at once.
    for (const auto &[button, list] : adds)
        connect(button, &QPushButton::clicked, list, [list] { list->addStrip()->focusFirstBox(); });

    // ClearRecord raises the loading mark, so the unticked start warns nothing; applyChoices
    // disables the two treatment "添加" buttons and the unit's name box.
    ClearRecord();
    finishSetup();
    setDesignHeight(sizeHint().height());
}

Ttable_11_Form::~Ttable_11_Form() = default;

template <class Strip>
TStripList *Ttable_11_Form::makeList(const QString &table, const QString &name, const QString &prefix)
{
    // Every strip the list makes gets this form's shared pickers, so strips of all lists reuse the
    // same picker dialogs.
    auto *list = new TStripList(table, [this](QWidget *parent) { return new Strip(m_pickers.get(), parent); }, this);
    list->setObjectName(name);
    list->setNumberPrefix(prefix);
    // Labels count on from the strips present and stay when one goes; written
    // numbers are positions, blank strips counted.
    list->setKeepNumbers(true);
    // A reload (after a draft save) refills the strips that exist.
    list->setReuseStrips(true);
    // A stored row put into its strip is no change of the figures.
    connect(list, &TStripList::stripAdded, this, [this, list](TRowStrip *strip) {
        // Edits made while the list is filling, or while the form is loading (checked in
        // rowChanged), do not touch the totals.
        TrackEdits(strip, this, [this, list] {
            if (!list->isFilling())
                rowChanged();
        });
    });
    // Removing a strip recalculates the totals, since an outlet's amount may leave with it.
    connect(list, &TStripList::stripRemoved, this, &Ttable_11_Form::rowChanged);
    return list;
}

QWidget *Ttable_11_Form::listBlock(QWidget *parent, const QString &heading, TStripList *list, QPushButton *add,
                                   QWidget *headings)
{
    // With no heading, a stretch pushes "添加" to the right end of the top row; otherwise the
    // heading takes the spare width.
    auto *block = new QWidget(parent);
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(2);
    auto *top = new QHBoxLayout;
    if (heading.isEmpty())
        top->addStretch();
    else
        top->addWidget(subHeading(block, heading), 1);
    add->setParent(block);
    top->addWidget(add);
    layout->addLayout(top);
    // Headings passed in are used as they are; only the list's own headings get the trailing
    // stretch.
    if (!headings) {
        headings = list->makeHeadings(block);
        // The strips leave their spare width at the right; so do the headings.
        if (auto *row = qobject_cast<QHBoxLayout *>(headings->layout()))
            row->addStretch();
    }
    headings->setParent(block);
    layout->addWidget(headings);
    list->setParent(block);
    layout->addWidget(list);
    return block;
}

void Ttable_11_Form::applyChoices()
{
    // Only the "添加" buttons and the name box follow the ticks; the outlet, gas, waste and
    // pollutant lists stay open whatever is ticked.
    add_zc_Button->setEnabled(ck_fsss_1->isChecked());
    add_ycl_btn->setEnabled(ck_fsss_2->isChecked());
    ed_fs_wtdw->setEnabled(ck_fsss_3->isChecked());
}

void Ttable_11_Form::choiceCleared(QCheckBox *box, const QString &message)
{
    Q_UNUSED(box);
    // Only a clerk's clearing warns; the strips stay and are written as they are.
    if (!m_loadingMark)
        Share().InfoBox(message, QStringLiteral("提示"), this);
}

void Ttable_11_Form::rowChanged()
{
    // While a record is loading, nothing is recomputed, so the totals show what the load put into
    // them.
    if (!m_loadingMark)
        RecalcDischargeTotals();
}

void Ttable_11_Form::RecalcDischargeTotals()
{
    // An outlet with a blank or non-numeric amount counts as 0. For example, outlets holding 12.5
    // and nothing give "12.500".
    double water = 0;
    for (TFSPF_11_EDIT_Form *s : m_fspk->stripsAs<TFSPF_11_EDIT_Form>())
        water += s->RowAmount();
    double gas = 0;
    for (TFQPF_11_EDIT_Form *s : m_fqpk->stripsAs<TFQPF_11_EDIT_Form>())
        gas += s->RowAmount();
    ed_fs_pfl->setText(QString::asprintf("%.3f", water));
    ed_fq_Pfl->setText(QString::asprintf("%.3f", gas));
}

void Ttable_11_Form::ClearRecord()
{
    // The earlier value is restored rather than lowered, so a clear made while the mark is already
    // up leaves it up.
    const bool was = m_loadingMark;
    m_loadingMark = true;
    TEntryForm::ClearRecord();
    applyChoices();
    m_loadingMark = was;
}

void Ttable_11_Form::LoadRecord(const QString &iid)
{
    // The mark stays up through the whole load, so ticks restored from the record neither warn nor
    // recalculate.
    m_loadingMark = true;
    TEntryForm::LoadRecord(iid);
    m_loadingMark = false;
}

void Ttable_11_Form::loadExtra(const QSqlRecord &record)
{
    // Rows of the lists count only under a row of the table itself.
    if (!record.isEmpty())
        for (TStripList *list : lists())
            list->load(iid());
    applyChoices();
    // A list gets one blank strip when it is empty, except the self-treatment and pre-treatment
    // lists while their choice is unticked. For example, self-treatment ticked with no stored rows
    // shows one blank strip.
    for (TStripList *list : lists()) {
        if ((list == m_zcl && !ck_fsss_1->isChecked()) || (list == m_ycl && !ck_fsss_2->isChecked()))
            continue;
        if (list->count() == 0)
            list->addStrip();
    }
}

QString Ttable_11_Form::runChecks()
{
    // Text in a number box would reach the server as 0 without a word: a final
    // save names the first such box, in the order of the page.
    const auto box = [this](QLineEdit *b, const QString &title) {
        return HoldsNumberOrNothing(b) ? QString() : fail(b, QStringLiteral("“%1”不是有效的数字！").arg(title));
    };
    // A list reports only its first failing strip, with the list's title and that strip's number
    // label before the strip's own message.
    const auto list = [](TStripList *l, const QString &title) {
        for (TRowStrip *s : l->strips())
            if (const QString m = s->CheckRow(); !m.isEmpty())
                return QStringLiteral("%1 %2：%3").arg(title, s->numberLabel()->text(), m);
        return QString();
    };
    // The steps follow the page from top to bottom; the first message found is returned and the
    // rest are not run. The treatment lists are checked whether or not their choice is ticked.
    const QList<std::function<QString()>> steps = {
        [&] { return box(ed_fscs, QStringLiteral("废水产生量（吨/年）")); },
        [&] { return list(m_zcl, kSelfTreatment); },
        [&] { return list(m_ycl, kPreTreatment); },
        [&] { return list(m_fspk, QStringLiteral("废水排放口情况")); },
        [&] { return list(m_fqcl, QStringLiteral("工艺废气处理设施情况")); },
        [&] { return list(m_fqpk, QStringLiteral("工艺废气排放口情况")); },
        [&] { return list(m_gf, QStringLiteral("危险废物处理处置情况")); },
        [&] { return box(ed_gf_zc, QStringLiteral("贮存场容量（立方米）")); },
        [&] { return box(ed_gf_tm, QStringLiteral("填埋场容量（立方米）")); },
        [&] { return box(ed_gf_ss, QStringLiteral("处置设施数量（台）")); },
        [&] { return box(ed_gf_nl, QStringLiteral("处置设施设计处理能力（吨/天）")); },
        [&] { return list(m_tz, QStringLiteral("特征化学污染物排放情况")); },
    };
    for (const auto &step : steps)
        if (const QString m = step(); !m.isEmpty())
            return m;
    return QString();
}

QStringList Ttable_11_Form::extraTables() const
{
    QStringList tables;
    // One sub-table per list, in the order of lists().
    for (TStripList *list : lists())
        tables << list->table();
    return tables;
}

bool Ttable_11_Form::writeSubRows()
{
    // Writing stops at the first list that fails, so later lists are not written and the false is
    // returned.
    for (TStripList *list : lists())
        if (!list->write(iid()))
            return false;
    return true;
}

void Ttable_11_Form::afterSaved(bool draft)
{
    // The reload runs with the loading mark up; since the lists reuse their strips, it refills the
    // strips already on the page.
    if (draft)
        LoadRecord(iid());
}

TPrintData Ttable_11_Form::printData()
{
    TPrintData data;
    // DJ_41 holds the single main row of this iid; each list's dataset holds its sub-table rows in
    // xh order.
    data.setDataSet(QStringLiteral("DJ_41"), TDataSet::FromQuery(QStringLiteral("select * from tb_dj_07 where iid = ?"), {iid()}));
    const QList<std::pair<QString, QString>> sets = {
        {QStringLiteral("DJ_41_ZCL"), QStringLiteral("tb_dj_07_fs_zcl")},
        {QStringLiteral("DJ_41_YCL"), QStringLiteral("tb_dj_07_fs_ycl")},
        {QStringLiteral("DJ_41_FSPK"), QStringLiteral("tb_dj_07_fspk")},
        {QStringLiteral("DJ_41_FQCL"), QStringLiteral("tb_dj_07_fq_zcl")},
        {QStringLiteral("DJ_41_fqpk"), QStringLiteral("tb_dj_07_fqpk")},
        {QStringLiteral("DJ_41_GF_DB"), QStringLiteral("tb_dj_07_gf_zcl")},
        {QStringLiteral("DJ_41_TZ"), QStringLiteral("tb_dj_07_tz")},
    };
    // The table names come only from the fixed list above; the iid is bound as a parameter.
    for (const auto &[name, table] : sets)
        data.setDataSet(name, TDataSet::FromQuery(QStringLiteral("select * from %1 where iid = ? order by xh asc").arg(table), {iid()}));
    return data;
}
