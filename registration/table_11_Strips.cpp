/*
 * Builds the row strips of table seven's seven lists and the picker dialogs they share.
 * TPollutionPickers makes each picker dialog on its first request and holds it in a QPointer, so
 * the strips sharing one TPollutionPickers reuse one dialog per kind. TPollutionStrip gives every
 * strip kind its column helpers: text boxes bound to columns, number boxes with a final-save rule,
 * and code/name pairs filled from a picker and cleared with Backspace. Each strip constructor sets
 * its table, then adds its columns from left to right in heading order, binds them, and wires its
 * picker buttons. The two outlet strips also report RowAmount for the form's totals.
 */
#include "table_11_Strips.h"
#include "Pickers.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

// ---------------------------------------------------------------- pickers

namespace {
// The QPointer turns null when its dialog is destroyed, so a dialog is made again, owned by owner,
// whenever none exists.
template <class Picker>
Picker *made(QPointer<Picker> &slot, QWidget *owner)
{
    if (!slot)
        slot = new Picker(owner);
    return slot;
}

// The tree picker's accept code is a class constant, while the list picker's comes from the
// instance. These overloads let pick compare exec's result with the right value for either kind.
int acceptResultOf(const TTreePicker *) { return TTreePicker::AcceptResult; }
int acceptResultOf(const TListPicker *picker) { return picker->AcceptResult(); }

// The value of a number box; 0 when it holds no number.
double amountOf(const QLineEdit *box)
{
    const QString text = box->text().trimmed();
    return !text.isEmpty() && IsFloat(text) ? text.toDouble() : 0.0;
}

// A heading as one line, for messages.
QString oneLine(const QString &heading)
{
    return QString(heading).remove(QLatin1Char('\n'));
}
} // namespace

// These accessors make their dialog on demand; the two IfMade accessors only return what exists,
// null if nothing does.
Tsel_fs_clff_Form *TPollutionPickers::waterMethods() { return made(m_waterMethods, m_owner); }
Tsel_snst_Form *TPollutionPickers::receivingWaters() { return made(m_receivingWaters, m_owner); }
Tsel_fs_pfqx_Form *TPollutionPickers::destinations() { return made(m_destinations, m_owner); }
Tsel_fq_cl_Form *TPollutionPickers::gasMethods() { return made(m_gasMethods, m_owner); }
Tsel_GF_ll_Form *TPollutionPickers::utilisations() { return made(m_utilisations, m_owner); }
Tsel_GF_CZ_Form *TPollutionPickers::disposals() { return made(m_disposals, m_owner); }
Tsel_fs_clff_Form *TPollutionPickers::waterMethodsIfMade() const { return m_waterMethods; }
Tsel_snst_Form *TPollutionPickers::receivingWatersIfMade() const { return m_receivingWaters; }

// ---------------------------------------------------------------- strip pieces

TPollutionStrip::TPollutionStrip(const QString &table, TPollutionPickers *pickers, QWidget *parent)
    : TRowStrip(parent), m_pickers(pickers)
{
    // Set before the boxes, which take their widths from the table's columns.
    fields().setTable(table);
}

// The box is added as the next column under heading and bound to column; the caller keeps the
// returned pointer.
QLineEdit *TPollutionStrip::textBox(const QString &name, const QString &column, const QString &heading, int width)
{
    QLineEdit *box = MakeLine(this, name);
    addColumn(box, heading, width);
    fields().text(column, box, TFieldBinding::Always);
    return box;
}

// A text box that also takes the number format of kind and the rule that checkNumber adds.
QLineEdit *TPollutionStrip::numberBox(const QString &name, const QString &column, const QString &heading, int width,
                                      TNumberKind kind)
{
    QLineEdit *box = textBox(name, column, heading, width);
    MakeNumberBox(box, kind);
    checkNumber(box, heading);
    return box;
}

void TPollutionStrip::checkNumber(QLineEdit *box, const QString &heading)
{
    // The rule's message names the heading on one line, so a two-line heading reads as a single
    // phrase.
    box->setAlignment(Qt::AlignRight);
    // Checked by a final save only; the look goes as soon as the box is mended.
    rule(box, QStringLiteral("“%1”不是有效的数字！").arg(oneLine(heading)), [box] { return HoldsNumberOrNothing(box); });
    connect(box, &QLineEdit::textChanged, this, [box] { ClearErrorLook(box); });
}

TPollutionStrip::Pair TPollutionStrip::pickedPair(const QString &codeName, const QString &nameName,
                                                  const QString &buttonName, const QString &heading, int width,
                                                  QLineEdit *shownName)
{
    // Without shownName, the code box is hidden and the name box is shown read-only beside "…".
    // With shownName, that box, placed elsewhere by the caller, becomes the name, and the code box
    // is shown beside "…".
    Pair pair;
    auto *holder = new QWidget(this);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    pair.code = MakeLine(holder, codeName);
    pair.name = shownName ? shownName : MakeLine(holder, nameName);
    QLineEdit *shown = shownName ? pair.code : pair.name;
    if (!shownName)
        pair.code->hide();
    // Read-only keeps typing, pasting and composed input out; Backspace is ours.
    shown->setReadOnly(true);
    // The filter watches the shown box, so Backspace can clear the pair.
    shown->installEventFilter(this);
    pair.button = MakeSmallButton(holder, buttonName, QStringLiteral("…"));
    pair.button->setFixedWidth(24);
    // NoFocus keeps "…" out of the tab order, so tabbing moves from box to box.
    pair.button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(shown, 1);
    layout->addWidget(pair.button);
    addColumn(holder, heading, width);
    // m_pairs lets eventFilter find the pair that a watched box belongs to.
    m_pairs.append(pair);
    return pair;
}

bool TPollutionStrip::eventFilter(QObject *watched, QEvent *event)
{
    // Backspace on any box of a recorded pair clears both its code and its name and is consumed;
    // every other event goes on to TRowStrip.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace)
        for (const Pair &p : std::as_const(m_pairs))
            if (watched == p.code || watched == p.name) {
                p.code->clear();
                p.name->clear();
                return true;
            }
    return TRowStrip::eventFilter(watched, event);
}

template <class Picker>
void TPollutionStrip::pick(Picker *picker, const Pair &pair)
{
    // A picker already on screen is not opened a second time.
    if (picker->isVisible())
        return;
    // On anything but acceptance the pair keeps its current code and name.
    if (picker->exec() != acceptResultOf(picker))
        return;
    pair.code->setText(picker->GetSelCode());
    pair.name->setText(picker->GetSelName());
}

// ---------------------------------------------------------------- waste-water treatment facilities

TFSCL_11_EDIT_Form::TFSCL_11_EDIT_Form(const QString &table, TPollutionPickers *pickers, QWidget *parent)
    : TPollutionStrip(table, pickers, parent)
{
    addNumberColumn(QStringLiteral("处理设施编号"), 56);
    ed_o_dm = textBox(QStringLiteral("ed_o_dm"), QStringLiteral("SS_code"), QStringLiteral("其他编号"), 76);
    ed_ssmc = textBox(QStringLiteral("ed_ssmc"), QStringLiteral("SS_name"), QStringLiteral("废水处理设施名称"), 136);
    ed_wrw = textBox(QStringLiteral("ed_wrw"), QStringLiteral("ZY_wrw"), QStringLiteral("处理的主要污染物名称"), 150);
    const Pair method = pickedPair(QStringLiteral("ed_ffdm"), QStringLiteral("ed_ff_mc"), QStringLiteral("ff_btn"),
                                   QStringLiteral("处理方法代码"), 150);
    ed_ffdm = method.code;
    ed_ff_mc = method.name;
    ff_btn = method.button;
    // Both the method code and its name are stored, each in its own column.
    fields().text(QStringLiteral("CL_FF"), ed_ffdm, TFieldBinding::Always);
    fields().text(QStringLiteral("CL_FF_Name"), ed_ff_mc, TFieldBinding::Always);
    en_nl = numberBox(QStringLiteral("en_nl"), QStringLiteral("nl"), QStringLiteral("设计处理能力\n（吨/日）"), 82,
                      TNumberKind::ThreeDecimals);
    en_sjcll = numberBox(QStringLiteral("en_sjcll"), QStringLiteral("cll"), QStringLiteral("上年实际处理量\n（吨/年）"), 90,
                         TNumberKind::ThreeDecimals);
    en_fsqx = textBox(QStringLiteral("en_fsqx"), QStringLiteral("fs_qx_name"), QStringLiteral("处理后废水的去向"), 120);
    del_btn = addRemoveColumn(QStringLiteral("操作"), 48);
    for (QLineEdit *box : {ed_o_dm, ed_ssmc, ed_wrw, ed_ff_mc, en_nl, en_sjcll, en_fsqx})
        addDataBox(box);

    // The tree is reset first; when a code is present, the picker then locates it, so the dialog
    // opens at the current choice.
    connect(ff_btn, &QPushButton::clicked, this, [this, method] {
        Tsel_fs_clff_Form *picker = m_pickers->waterMethods();
        picker->ResetTree();
        if (!ed_ffdm->text().isEmpty())
            picker->LocateCode(ed_ffdm->text());
        pick(picker, method);
    });
}

TFSZCL_11_EDIT_Form::TFSZCL_11_EDIT_Form(TPollutionPickers *pickers, QWidget *parent)
    : TFSCL_11_EDIT_Form(QStringLiteral("tb_dj_07_fs_zcl"), pickers, parent)
{
    setObjectName(QStringLiteral("FSZCL_11_EDIT_Form"));
}

TFSYCL_11_EDIT_Form::TFSYCL_11_EDIT_Form(TPollutionPickers *pickers, QWidget *parent)
    : TFSCL_11_EDIT_Form(QStringLiteral("tb_dj_07_fs_ycl"), pickers, parent)
{
    setObjectName(QStringLiteral("FSYCL_11_EDIT_Form"));
}

// ---------------------------------------------------------------- waste-water outlets

TFSPF_11_EDIT_Form::TFSPF_11_EDIT_Form(TPollutionPickers *pickers, QWidget *parent)
    : TPollutionStrip(QStringLiteral("tb_dj_07_fspk"), pickers, parent)
{
    setObjectName(QStringLiteral("FSPF_11_EDIT_Form"));
    addNumberColumn(QStringLiteral("排放口编号"), 56);
    ed_o_bm = textBox(QStringLiteral("ed_o_bm"), QStringLiteral("pk_code"), QStringLiteral("其他编号"), 96);
    const Pair destination = pickedPair(QStringLiteral("ed_fspf_dm"), QStringLiteral("ed_fspf_mc"), QStringLiteral("ff_btn"),
                                        QStringLiteral("废水排放去向类型代码"), 210);
    ed_fspf_dm = destination.code;
    ed_fspf_mc = destination.name;
    ff_btn = destination.button;
    fields().text(QStringLiteral("fs_qx"), ed_fspf_dm, TFieldBinding::Always);
    fields().text(QStringLiteral("fs_qx_mc"), ed_fspf_mc, TFieldBinding::Always);
    ed_fs_pfl = numberBox(QStringLiteral("ed_fs_pfl"), QStringLiteral("fs_psl"), QStringLiteral("废水排放量（吨/年）"), 120,
                          TNumberKind::ThreeDecimals);
    // The receiving water: its name beside, its code in the box that opens the picker.
    ed_snst_mc = MakeLine(this, QStringLiteral("ed_snst_mc"));
    ed_snst_mc->setReadOnly(true);
    ed_snst_mc->setFocusPolicy(Qt::NoFocus);
    addColumn(ed_snst_mc, QStringLiteral("受纳水体名称"), 200);
    const Pair receiving = pickedPair(QStringLiteral("ed_snst_dm"), QString(), QStringLiteral("cxButton1"),
                                      QStringLiteral("受纳水体代码"), 140, ed_snst_mc);
    ed_snst_dm = receiving.code;
    cxButton1 = receiving.button;
    fields().text(QStringLiteral("snst_mc"), ed_snst_mc, TFieldBinding::Always);
    fields().text(QStringLiteral("snst_dm"), ed_snst_dm, TFieldBinding::Always);
    del_btn = addRemoveColumn(QStringLiteral("操作"), 48);
    for (QLineEdit *box : {ed_o_bm, ed_fspf_mc, ed_fs_pfl, ed_snst_mc})
        addDataBox(box);

    // The destinations picker opens as it is, with no reset or locating.
    connect(ff_btn, &QPushButton::clicked, this, [this, destination] { pick(m_pickers->destinations(), destination); });
    connect(cxButton1, &QPushButton::clicked, this, [this, receiving] {
        Tsel_snst_Form *picker = m_pickers->receivingWaters();
        picker->ResetTree();
        if (!ed_snst_dm->text().isEmpty())
            picker->LocateCode(ed_snst_dm->text());
        pick(picker, receiving);
    });
}

// Blank or non-numeric amounts count as 0 in the water total.
double TFSPF_11_EDIT_Form::RowAmount() const
{
    return amountOf(ed_fs_pfl);
}

// ---------------------------------------------------------------- waste-gas treatment facilities

TFQCL_11_EDIT_Form::TFQCL_11_EDIT_Form(TPollutionPickers *pickers, QWidget *parent)
    : TPollutionStrip(QStringLiteral("tb_dj_07_fq_zcl"), pickers, parent)
{
    setObjectName(QStringLiteral("FQCL_11_EDIT_Form"));
    addNumberColumn(QStringLiteral("处理设施编号"), 56);
    ed_o_dm = textBox(QStringLiteral("ed_o_dm"), QStringLiteral("SS_code"), QStringLiteral("其他编号"), 76);
    ed_clss = textBox(QStringLiteral("ed_clss"), QStringLiteral("SS_name"), QStringLiteral("废气处理设施名称"), 136);
    ed_wrw = textBox(QStringLiteral("ed_wrw"), QStringLiteral("ZY_wrw"), QStringLiteral("处理的主要污染物名称"), 150);
    const Pair method = pickedPair(QStringLiteral("ed_cldm"), QStringLiteral("ed_clmc"), QStringLiteral("ff_btn"),
                                   QStringLiteral("处理方法\n代码"), 150);
    ed_cldm = method.code;
    ed_clmc = method.name;
    ff_btn = method.button;
    fields().text(QStringLiteral("CL_FF"), ed_cldm, TFieldBinding::Always);
    fields().text(QStringLiteral("CL_FF_MC"), ed_clmc, TFieldBinding::Always);
    ed_nl = numberBox(QStringLiteral("ed_nl"), QStringLiteral("nl"), QStringLiteral("设计处理能力\n（立方米/时）"), 90,
                      TNumberKind::Whole);
    ed_sjcl = numberBox(QStringLiteral("ed_sjcl"), QStringLiteral("cll"), QStringLiteral("上年实际处理量\n（万立方米/年）"), 98,
                        TNumberKind::ThreeDecimals);
    ed_qx = textBox(QStringLiteral("ed_qx"), QStringLiteral("fq_qx"), QStringLiteral("处理后废气的去向"), 104);
    del_btn = addRemoveColumn(QStringLiteral("操作"), 48);
    for (QLineEdit *box : {ed_o_dm, ed_clss, ed_wrw, ed_clmc, ed_nl, ed_sjcl, ed_qx})
        addDataBox(box);

    connect(ff_btn, &QPushButton::clicked, this, [this, method] { pick(m_pickers->gasMethods(), method); });
}

// ---------------------------------------------------------------- waste-gas outlets

TFQPF_11_EDIT_Form::TFQPF_11_EDIT_Form(TPollutionPickers *pickers, QWidget *parent)
    : TPollutionStrip(QStringLiteral("tb_dj_07_fqpk"), pickers, parent)
{
    setObjectName(QStringLiteral("FQPF_11_EDIT_Form"));
    addNumberColumn(QStringLiteral("排放口编号"), 56);
    ed_code = textBox(QStringLiteral("ed_code"), QStringLiteral("pk_code"), QStringLiteral("其他编号"), 260);
    ed_pfl = numberBox(QStringLiteral("ed_pfl"), QStringLiteral("FQ_pfl"), QStringLiteral("工艺废气排放量（万立方米/年）"),
                       260, TNumberKind::ThreeDecimals);
    del_btn = addRemoveColumn(QStringLiteral("操作"), 48);
    addDataBox(ed_code);
    addDataBox(ed_pfl);
}

// Blank or non-numeric amounts count as 0 in the gas total.
double TFQPF_11_EDIT_Form::RowAmount() const
{
    return amountOf(ed_pfl);
}

// ---------------------------------------------------------------- hazardous wastes

namespace {
// Column widths shared by the waste strip and its two-row headings; the group sums in
// MakeListHeadings are built from them, so a change here moves both.
enum WasteWidth {
    WNo = 34, WName = 92, WCode = 66, WAmount = 62, WMethod = 92, WReceiver = 100, WLicence = 92, WAction = 44
};
}

// The columns run in the order of the heading groups: name and code with the amount produced, then
// utilisation amount and method, disposal amount and method, storage, and transfer amount,
// receiver and licence.
TWFCZ_11_EDIT_Form::TWFCZ_11_EDIT_Form(TPollutionPickers *pickers, QWidget *parent)
    : TPollutionStrip(QStringLiteral("tb_dj_07_gf_zcl"), pickers, parent)
{
    setObjectName(QStringLiteral("WFCZ_11_EDIT_Form"));
    addNumberColumn(QStringLiteral("序号"), WNo);
    ed_fw_mc = textBox(QStringLiteral("ed_fw_mc"), QStringLiteral("wf_name"), QStringLiteral("危险废物名称"), WName);
    ed_fw_dm = textBox(QStringLiteral("ed_fw_dm"), QStringLiteral("wf_dm"), QStringLiteral("废物代码"), WCode);
    ed_csl = numberBox(QStringLiteral("ed_csl"), QStringLiteral("csl"), QStringLiteral("产生量\n（吨/年）"), WAmount,
                       TNumberKind::ThreeDecimals);
    ed_lyl = numberBox(QStringLiteral("ed_lyl"), QStringLiteral("lyl"), QStringLiteral("利用量\n（吨/年）"), WAmount,
                       TNumberKind::Decimal);
    const Pair use = pickedPair(QStringLiteral("ed_lyfs"), QStringLiteral("ed_lyfs_mc"), QStringLiteral("lyfs_btn"),
                                QStringLiteral("利用方式代码"), WMethod);
    ed_lyfs = use.code;
    ed_lyfs_mc = use.name;
    lyfs_btn = use.button;
    fields().text(QStringLiteral("lyfs"), ed_lyfs, TFieldBinding::Always);
    fields().text(QStringLiteral("lyfs_name"), ed_lyfs_mc, TFieldBinding::Always);
    ed_czl = numberBox(QStringLiteral("ed_czl"), QStringLiteral("czl"), QStringLiteral("处置量\n（吨/年）"), WAmount,
                       TNumberKind::Decimal);
    const Pair disposal = pickedPair(QStringLiteral("ed_czfs"), QStringLiteral("ed_czfs_mc"), QStringLiteral("czfs_btn"),
                                     QStringLiteral("处置方式代码"), WMethod);
    ed_czfs = disposal.code;
    ed_czfs_mc = disposal.name;
    czfs_btn = disposal.button;
    fields().text(QStringLiteral("czfs"), ed_czfs, TFieldBinding::Always);
    fields().text(QStringLiteral("czfs_name"), ed_czfs_mc, TFieldBinding::Always);
    ed_zcl = numberBox(QStringLiteral("ed_zcl"), QStringLiteral("zcl"), QStringLiteral("贮存量\n（吨）"), WAmount,
                       TNumberKind::ThreeDecimals);
    ed_zyl = numberBox(QStringLiteral("ed_zyl"), QStringLiteral("zyl"), QStringLiteral("转移量\n（吨/年）"), WAmount,
                       TNumberKind::ThreeDecimals);
    ed_jsdw = textBox(QStringLiteral("ed_jsdw"), QStringLiteral("jsdw"), QStringLiteral("接收单位名称"), WReceiver);
    ed_xkz = textBox(QStringLiteral("ed_xkz"), QStringLiteral("js_xkz"), QStringLiteral("接收单位危险废物经营许可证编号"),
                     WLicence);
    del_btn = addRemoveColumn(QStringLiteral("操作"), WAction);
    for (QLineEdit *box : {ed_fw_mc, ed_fw_dm, ed_csl, ed_lyl, ed_lyfs, ed_lyfs_mc, ed_czl, ed_czfs, ed_czfs_mc, ed_zcl,
                           ed_zyl, ed_jsdw, ed_xkz})
        addDataBox(box);

    connect(lyfs_btn, &QPushButton::clicked, this, [this, use] { pick(m_pickers->utilisations(), use); });
    connect(czfs_btn, &QPushButton::clicked, this, [this, disposal] { pick(m_pickers->disposals(), disposal); });
}

QWidget *TWFCZ_11_EDIT_Form::MakeListHeadings(QWidget *parent)
{
    // Two rows: the four handling groups over their columns, then every column.
    auto *block = new QWidget(parent);
    auto *rows = new QVBoxLayout(block);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // A group spanning n columns gets n − 1 gaps.
    constexpr int gap = 4; // the spacing of a strip's row
    // For example, the lead is 34 + 92 + 66 + 62 + 3 × 4 = 266, utilisation is 62 + 92 + 4 = 158,
    // and transfer is 62 + 100 + 92 + 2 × 4 = 262.
    const int lead = WNo + WName + WCode + WAmount + 3 * gap;
    rows->addWidget(MakeHeadings(block, {{QString(), lead},
                                         {QStringLiteral("自行利用情况"), WAmount + WMethod + gap},
                                         {QStringLiteral("自行处置情况"), WAmount + WMethod + gap},
                                         {QStringLiteral("贮存情况"), WAmount},
                                         {QStringLiteral("转移情况"), WAmount + WReceiver + WLicence + 2 * gap},
                                         {QString(), WAction}}));
    // A strip with no pickers and no parent, made only to read its column headings; it is never
    // shown and is gone when the function returns.
    TWFCZ_11_EDIT_Form sample(nullptr, nullptr);
    rows->addWidget(MakeHeadings(block, sample.headings()));
    // The strips leave their spare width at the right; so do the headings.
    for (int i = 0; i < rows->count(); ++i)
        if (auto *row = qobject_cast<QHBoxLayout *>(rows->itemAt(i)->widget()->layout()))
            row->addStretch();
    return block;
}

// ---------------------------------------------------------------- characteristic pollutants

TZWRW_11_EDIT_Form::TZWRW_11_EDIT_Form(TPollutionPickers *pickers, QWidget *parent)
    : TPollutionStrip(QStringLiteral("tb_dj_07_tz"), pickers, parent)
{
    setObjectName(QStringLiteral("ZWRW_11_EDIT_Form"));
    addNumberColumn(QStringLiteral("序号"), 40);
    ed_wrw = textBox(QStringLiteral("ed_wrw"), QStringLiteral("tzwrw"), QStringLiteral("排放的特征化学污染物名称"), 250);

    // The two media stand on two lines, each with its amount and outlet numbers.
    const auto stacked = [this](QWidget *top, QWidget *bottom) {
        auto *holder = new QWidget(this);
        auto *layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(1);
        top->setParent(holder);
        bottom->setParent(holder);
        layout->addWidget(top);
        layout->addWidget(bottom);
        return holder;
    };
    ck_sc = new QCheckBox(QStringLiteral("废水"), this);
    ck_sc->setObjectName(QStringLiteral("ck_sc"));
    ck_sy = new QCheckBox(QStringLiteral("废气"), this);
    ck_sy->setObjectName(QStringLiteral("ck_sy"));
    addColumn(stacked(ck_sc, ck_sy), QStringLiteral("排放介质"), 70);
    ed_sc_pf = MakeLine(this, QStringLiteral("ed_sc_pf"));
    ed_sy_pf = MakeLine(this, QStringLiteral("ed_sy_pf"));
    addColumn(stacked(ed_sc_pf, ed_sy_pf), QStringLiteral("排放量（千克/年）"), 160);
    ed_sc_pk = MakeLine(this, QStringLiteral("ed_sc_pk"));
    ed_sy_pk = MakeLine(this, QStringLiteral("ed_sy_pk"));
    addColumn(stacked(ed_sc_pk, ed_sy_pk), QStringLiteral("排放口编号"), 300);
    del_btn = addRemoveColumn(QStringLiteral("操作"), 48);

    TFieldSet &f = fields();
    f.flag(QStringLiteral("fs_pfjz"), ck_sc);
    f.flag(QStringLiteral("fq_pfjz"), ck_sy);
    f.text(QStringLiteral("fs_pfl"), ed_sc_pf, TFieldBinding::Always);
    f.text(QStringLiteral("fs_pfk"), ed_sc_pk, TFieldBinding::Always);
    f.text(QStringLiteral("fq_pfl"), ed_sy_pf, TFieldBinding::Always);
    f.text(QStringLiteral("fq_pfk"), ed_sy_pk, TFieldBinding::Always);
    // Only the two amounts are number boxes with the final-save rule; the outlet numbers are free
    // text.
    for (QLineEdit *amount : {ed_sc_pf, ed_sy_pf}) {
        MakeNumberBox(amount, TNumberKind::ThreeDecimals);
        checkNumber(amount, QStringLiteral("排放量（千克/年）"));
    }
    for (QLineEdit *box : {ed_wrw, ed_sc_pf, ed_sc_pk, ed_sy_pf, ed_sy_pk})
        addDataBox(box);

    connect(ck_sc, &QCheckBox::toggled, this, [this] { applyMedium(ck_sc, ed_sc_pf, ed_sc_pk); });
    connect(ck_sy, &QCheckBox::toggled, this, [this] { applyMedium(ck_sy, ed_sy_pf, ed_sy_pk); });
    // Both media start unticked here, so their boxes start disabled and empty.
    applyMedium(ck_sc, ed_sc_pf, ed_sc_pk);
    applyMedium(ck_sy, ed_sy_pf, ed_sy_pk);
}

void TZWRW_11_EDIT_Form::applyMedium(QCheckBox *medium, QLineEdit *amount, QLineEdit *outlets)
{
    // Unticking empties and disables the medium's amount and outlets; ticking only enables them.
    const bool on = medium->isChecked();
    amount->setEnabled(on);
    outlets->setEnabled(on);
    if (!on) {
        amount->clear();
        outlets->clear();
    }
}

void TZWRW_11_EDIT_Form::loadRow(const QSqlRecord &record)
{
    // toggled fires only on a change of state, so a medium that stays unticked through loading
    // would otherwise keep whatever amount and outlets were loaded for it. For example, a stored
    // fs_pfl with fs_pfjz unset ends up empty and disabled.
    TRowStrip::loadRow(record);
    // A medium not ticked shows nothing of what may be stored for it.
    applyMedium(ck_sc, ed_sc_pf, ed_sc_pk);
    applyMedium(ck_sy, ed_sy_pf, ed_sy_pk);
}
