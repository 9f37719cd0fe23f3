/*
 * Builds the row strips of the tb_dj_05 child tables (products, raw and auxiliary materials, waste
 * water, waste gas, hazardous waste, pollutants) on the base TLineStrip. Each constructor passes
 * its table to the base and adds its columns through textBox, numberBox, hazardPair or a code box
 * with a picker button. It then closes the row with the remove column and registers its need()
 * rules. Products and auxiliary materials pair a visible code with a hidden name box that only the
 * picker fills; typing a code by hand clears that name.
 */
#include "LineStrips.h"
#include "Pickers.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

QString BoxText(const QWidget *box)
{
    // Only line edits and combo boxes have text here; any other widget gives an empty string, so
    // HoldsText is false for it.
    if (auto *line = qobject_cast<const QLineEdit *>(box))
        return line->text();
    if (auto *combo = qobject_cast<const QComboBox *>(box))
        return combo->currentText();
    return QString();
}

bool HoldsText(const QWidget *box)
{
    return !BoxText(box).trimmed().isEmpty();
}

// A code box with its picker button beside it, as one column of the row.
QWidget *CodeWithButton(QWidget *parent, QLineEdit *code, QPushButton *button)
{
    auto *cell = new QWidget(parent);
    auto *layout = new QHBoxLayout(cell);
    // No margins keep the cell level with the plain boxes; the code box takes the spare width and
    // the button stays 26 pixels wide.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(code, 1);
    button->setFixedWidth(26);
    layout->addWidget(button);
    return cell;
}

} // namespace

// ---------------------------------------------------------------- shared

TLineStrip::TLineStrip(const QString &table, QWidget *parent)
    : TRowStrip(parent)
{
    fields().setTable(table); // the boxes are limited to their columns' widths as they are bound
    numberLabel()->setObjectName(QStringLiteral("lable_NO"));
    addNumberColumn(QStringLiteral("序号"), NumberWidth);
    // A strip left blank in its list fails its check: the list holds rows, not gaps.
    setBlankPasses(false);
}

QLineEdit *TLineStrip::textBox(const char *name, const QString &heading, int width, const char *column)
{
    QLineEdit *box = MakeLine(this, QLatin1String(name));
    addColumn(box, heading, width);
    fields().text(QLatin1String(column), box, TFieldBinding::Always);
    // A box of blanks does not count as data for the row.
    addDataBox(box, [box] { return HoldsText(box); });
    return box;
}

QLineEdit *TLineStrip::numberBox(const char *name, const QString &heading, int width, const char *column, int decimals)
{
    QLineEdit *box = MakeLine(this, QLatin1String(name), 20);
    box->setAlignment(Qt::AlignRight);
    // The pattern admits digits with at most one point. A negative decimals allows any number of
    // digits after the point; with 3, "12.345" is accepted and "12.3456" is not.
    AcceptPattern(box, decimals < 0 ? QStringLiteral("[0-9]*\\.?[0-9]*")
                                    : QStringLiteral("[0-9]*\\.?[0-9]{0,%1}").arg(decimals));
    addColumn(box, heading, width);
    // An empty number stays empty (NULL) instead of becoming a 0 nobody typed.
    fields().number(QLatin1String(column), box);
    addDataBox(box, [box] { return HoldsText(box); });
    return box;
}

TRadioPair TLineStrip::hazardPair(const char *yesName, const char *noName)
{
    TRadioPair pair = MakeRadioPair(this, QLatin1String(yesName), QStringLiteral("是"), QLatin1String(noName),
                                    QStringLiteral("否"));
    // The pair starts at 否 and is kept in m_hazard so resetRow can return it there. It is stored
    // as "1" for 是 and "0" for 否. On loading, only a trimmed "1" picks 是, so an empty or any other
    // value shows 否. The pair is not registered with addDataBox.
    pair.choose(false);
    m_hazard = pair;
    addColumn(pair.box, QStringLiteral("是否危险化学品"), 96);
    fields().value(QStringLiteral("IS_WH"), [pair] { return pair.isFirst() ? QStringLiteral("1") : QStringLiteral("0"); },
                   [pair](const QString &v) { pair.choose(v.trimmed() == QLatin1String("1")); });
    return pair;
}

void TLineStrip::resetRow()
{
    TRowStrip::resetRow();
    // Strips without a pair leave m_hazard.first null, so only strips that have one are set back
    // to 否 after the base reset.
    if (m_hazard.first)
        m_hazard.choose(false);
}

void TLineStrip::need(QWidget *box, const QString &message)
{
    // HoldsText also reads a combo box's current text, so the hazardous-waste destination can be
    // required the same way as a line edit.
    rule(box, message, [box] { return HoldsText(box); });
}

void TLineStrip::closeRow()
{
    // Called after every column, so the remove column is the row's last; del_btn holds the button.
    del_btn = addRemoveColumn(QStringLiteral("操作"), 56);
}

// ---------------------------------------------------------------- products

TSC_1_EDIT_Form::TSC_1_EDIT_Form(QWidget *parent)
    : TLineStrip(QStringLiteral("tb_dj_05_cp"), parent)
{
    setObjectName(QStringLiteral("SC_1_EDIT_Form"));
    ed_cpmc = textBox("ed_cpmc", QStringLiteral("产品名称"), 220, "cp_name");
    ed_cpdm = MakeLine(this, QStringLiteral("ed_cpdm"));
    hyfl_dm = MakeSmallButton(this, QStringLiteral("hyfl_dm"), QStringLiteral("…"));
    addColumn(CodeWithButton(this, ed_cpdm, hyfl_dm), QStringLiteral("产品分类代码"), 130);
    fields().text(QStringLiteral("cp_fl"), ed_cpdm, TFieldBinding::Always);
    // The code box sits inside the cell widget, so it is bound and registered as data here rather
    // than through textBox.
    addDataBox(ed_cpdm, [this] { return HoldsText(ed_cpdm); });
    ed_cpflmc = MakeLine(this, QStringLiteral("ed_cpflmc"));
    // Hidden yet bound to cp_flmc, so the picked class name is stored with the row without being
    // shown.
    ed_cpflmc->hide();
    fields().text(QStringLiteral("cp_flmc"), ed_cpflmc, TFieldBinding::Always);
    wh = hazardPair("CK_WH_Y", "CK_WH_N");
    ed_CN = numberBox("ed_CN", QStringLiteral("生产能力（吨/年）"), 90, "CN");
    ed_CL_1 = numberBox("ed_CL_1", QString(), YearWidth, "Cl_1");
    ed_CL_2 = numberBox("ed_CL_2", QString(), YearWidth, "Cl_2");
    ed_CL_3 = numberBox("ed_CL_3", QString(), YearWidth, "Cl_3");
    closeRow();

    // A code typed by hand names no class: the picked name would no longer match it.
    connect(ed_cpdm, &QLineEdit::textEdited, ed_cpflmc, &QLineEdit::clear);
    connect(hyfl_dm, &QPushButton::clicked, this, &TSC_1_EDIT_Form::PickClass);

    need(ed_cpmc, QStringLiteral("产品名称不能为空！"));
    need(ed_cpdm, QStringLiteral("产品分类代码不能为空！"));
    need(ed_CN, QStringLiteral("生产能力不能为空！"));
    for (QLineEdit *year : {ed_CL_1, ed_CL_2, ed_CL_3})
        need(year, QStringLiteral("前三年产量不能为空！"));
}

void TSC_1_EDIT_Form::PickClass()
{
    // The picker is made on the first click and reused afterwards. Each time, its tree is reset
    // and, when a code has been typed, it is placed on that code.
    if (!m_picker)
        m_picker = new Tsel_cpfl_Form(this);
    m_picker->ResetTree();
    if (!ed_cpdm->text().isEmpty())
        m_picker->LocateCode(ed_cpdm->text());
    // A picker already on screen is not opened a second time; this click only moved it to the
    // current code.
    if (m_picker->isVisible())
        return;
    if (m_picker->exec() != Tsel_cpfl_Form::AcceptResult)
        return;
    // setText does not emit textEdited, so setting the code here does not clear the name set just
    // after it. Only an accepted choice changes the boxes and counts as an edit; a cancel leaves
    // the row untouched.
    ed_cpdm->setText(m_picker->GetSelCode());
    ed_cpflmc->setText(m_picker->GetSelName());
    emit edited();
}

// ---------------------------------------------------------------- raw materials

TYL_1_EDIT_Form::TYL_1_EDIT_Form(QWidget *parent)
    : TLineStrip(QStringLiteral("tb_dj_05_yl"), parent)
{
    setObjectName(QStringLiteral("YL_1_EDIT_Form"));
    ed_YLmc = textBox("ed_YLmc", QStringLiteral("原料名称"), 300, "yl_name");
    wh = hazardPair("CK_WH_Y", "CK_WH_N");
    ed_xhde = numberBox("ed_xhde", QStringLiteral("消耗定额"), 90, "xhde");
    ed_syl = numberBox("ed_syl", QStringLiteral("设计使用量（吨/年）"), 110, "sj_syl");
    ed_syl_1 = numberBox("ed_syl_1", QString(), YearWidth, "syl_1");
    ed_syl_2 = numberBox("ed_syl_2", QString(), YearWidth, "syl_2");
    ed_syl_3 = numberBox("ed_syl_3", QString(), YearWidth, "syl_3");
    closeRow();

    need(ed_YLmc, QStringLiteral("原料名称不能为空！"));
    need(ed_xhde, QStringLiteral("消耗定额不能为空！"));
    need(ed_syl, QStringLiteral("设计使用量不能为空！"));
    for (QLineEdit *year : {ed_syl_1, ed_syl_2, ed_syl_3})
        need(year, QStringLiteral("前三年用量不能为空！"));
}

// ---------------------------------------------------------------- auxiliary materials

TFL_1_EDIT_Form::TFL_1_EDIT_Form(QWidget *parent)
    : TLineStrip(QStringLiteral("tb_dj_05_fl"), parent)
{
    setObjectName(QStringLiteral("FL_1_EDIT_Form"));
    ed_FLmc = textBox("ed_FLmc", QStringLiteral("辅料名称"), 190, "fl_name");
    wh = hazardPair("CK_WH_Y", "CK_WH_N");
    ed_xhde = numberBox("ed_xhde", QStringLiteral("消耗定额"), 80, "xhde");
    ed_syl = numberBox("ed_syl", QStringLiteral("设计使用量（吨/年）"), 96, "sj_syl");
    ed_syl_1 = numberBox("ed_syl_1", QString(), YearWidth, "syl_1");
    ed_syl_2 = numberBox("ed_syl_2", QString(), YearWidth, "syl_2");
    ed_syl_3 = numberBox("ed_syl_3", QString(), YearWidth, "syl_3");
    ed_ytdm = MakeLine(this, QStringLiteral("ed_ytdm"));
    yt_btn = MakeSmallButton(this, QStringLiteral("yt_btn"), QStringLiteral("…"));
    addColumn(CodeWithButton(this, ed_ytdm, yt_btn), QStringLiteral("用途代码"), 110);
    fields().text(QStringLiteral("ytdm"), ed_ytdm, TFieldBinding::Always);
    addDataBox(ed_ytdm, [this] { return HoldsText(ed_ytdm); });
    ed_ytmc = MakeLine(this, QStringLiteral("ed_ytmc"));
    ed_ytmc->hide();
    fields().text(QStringLiteral("ytmc"), ed_ytmc, TFieldBinding::Always);
    closeRow();

    // As with the product code, typing a use code by hand clears the hidden name ytmc.
    connect(ed_ytdm, &QLineEdit::textEdited, ed_ytmc, &QLineEdit::clear);
    connect(yt_btn, &QPushButton::clicked, this, &TFL_1_EDIT_Form::PickUse);

    need(ed_FLmc, QStringLiteral("辅料名称不能为空！"));
    need(ed_xhde, QStringLiteral("消耗定额不能为空！"));
    need(ed_syl, QStringLiteral("设计使用量不能为空！"));
    for (QLineEdit *year : {ed_syl_1, ed_syl_2, ed_syl_3})
        need(year, QStringLiteral("前三年用量不能为空！"));
    need(ed_ytdm, QStringLiteral("用途代码不能为空！"));
}

void TFL_1_EDIT_Form::PickUse()
{
    if (!m_picker)
        m_picker = new Tsel_cpyt_Form(this);
    m_picker->ResetTree();
    if (!ed_ytdm->text().isEmpty())
        m_picker->LocateCode(ed_ytdm->text());
    if (m_picker->isVisible())
        return;
    if (m_picker->exec() == Tsel_cpyt_Form::AcceptResult) {
        // Here the name is set before the code; neither setText emits textEdited, so the name
        // stays.
        ed_ytmc->setText(m_picker->GetSelName());
        ed_ytdm->setText(m_picker->GetSelCode());
    }
    // Opening the picker counts as an edit of the row, whatever the answer.
    emit edited();
}

// ---------------------------------------------------------------- waste water, waste gas

TFS_1_EDIT_Form::TFS_1_EDIT_Form(QWidget *parent)
    : TLineStrip(QStringLiteral("tb_dj_05_fs"), parent)
{
    setObjectName(QStringLiteral("FS_1_EDIT_Form"));
    // Waste water and waste gas reuse the names ed_fsqx and ed_pfl but bind different columns:
    // fsqx and fsl here, fqqx and fql below.
    ed_fsqx = textBox("ed_fsqx", QStringLiteral("废水去向（处理设施或排放口编号）"), 560, "fsqx");
    ed_pfl = numberBox("ed_pfl", QStringLiteral("废水量（吨/年）"), 180, "fsl");
    closeRow();
    need(ed_fsqx, QStringLiteral("废水去向不能为空！"));
    need(ed_pfl, QStringLiteral("废水量不能为空！"));
}

TFQ_1_EDIT_Form::TFQ_1_EDIT_Form(QWidget *parent)
    : TLineStrip(QStringLiteral("tb_dj_05_fq"), parent)
{
    setObjectName(QStringLiteral("FQ_1_EDIT_Form"));
    ed_fsqx = textBox("ed_fsqx", QStringLiteral("工艺废气去向（处理设施或排放口编号）"), 560, "fqqx");
    ed_pfl = numberBox("ed_pfl", QStringLiteral("工艺废气量（万立方米/年）"), 180, "fql");
    closeRow();
    need(ed_fsqx, QStringLiteral("工艺废气去向不能为空！"));
    need(ed_pfl, QStringLiteral("工艺废气量不能为空！"));
}

// ---------------------------------------------------------------- hazardous waste

TFW_1_EDIT_Form::TFW_1_EDIT_Form(QWidget *parent)
    : TLineStrip(QStringLiteral("tb_dj_05_gf"), parent)
{
    setObjectName(QStringLiteral("FW_1_EDIT_Form"));
    ed_wfqx = new QComboBox(this);
    ed_wfqx->setObjectName(QStringLiteral("ed_wfqx"));
    // Editable, with four preset destinations. It starts with none chosen, so its text is blank,
    // and NoInsert keeps typed text out of the list. The column limit is set on the combo's line
    // edit, where text is typed.
    ed_wfqx->setEditable(true);
    ed_wfqx->addItems({QStringLiteral("自行利用"), QStringLiteral("自行处置"), QStringLiteral("贮存"),
                       QStringLiteral("转移至场外")});
    ed_wfqx->setCurrentIndex(-1);
    ed_wfqx->setInsertPolicy(QComboBox::NoInsert);
    fields().limitToColumn(ed_wfqx->lineEdit(), QStringLiteral("wfqx"));
    addColumn(ed_wfqx, QStringLiteral("危险废物去向"), 160);
    // Saving reads the current text. Loading uses setCurrentText, which on an editable combo shows
    // a stored destination even when it is none of the four.
    fields().value(QStringLiteral("wfqx"), [this] { return SqlText(ed_wfqx->currentText()); },
                   [this](const QString &v) { ed_wfqx->setCurrentText(v); });
    addDataBox(ed_wfqx, [this] { return HoldsText(ed_wfqx); });
    // A destination typed by hand is an edit like a chosen one.
    connect(ed_wfqx, &QComboBox::editTextChanged, this, &TRowStrip::edited);
    ed_jsmc = textBox("ed_jsmc", QStringLiteral("利用、处置、贮存设施名称或接收单位名称"), 420, "jsdw");
    // Up to three digits after the point: "1.250" is accepted, "1.2505" is not.
    ed_zyl = numberBox("ed_zyl", QStringLiteral("利用、处置、贮存或转移量"), 160, "cll", 3);
    closeRow();
    need(ed_wfqx, QStringLiteral("危险废物去向不能为空！"));
    need(ed_jsmc, QStringLiteral("利用、处置、贮存设施名称或接收单位名称不能为空！"));
    need(ed_zyl, QStringLiteral("利用、处置、贮存或转移量不能为空！"));
}

// ---------------------------------------------------------------- pollutants

TTZ_1_EDIT_Form::TTZ_1_EDIT_Form(QWidget *parent)
    : TLineStrip(QStringLiteral("tb_dj_05_tz"), parent)
{
    setObjectName(QStringLiteral("TZ_1_EDIT_Form"));
    ed_tzmc = textBox("ed_tzmc", QStringLiteral("特征化学污染物名称"), 220, "tzmc");
    // Only the pollution intensity is a number; the node and the destination are free text.
    ed_pwqd = numberBox("ed_pwqd", QStringLiteral("产污强度"), 100, "cwqd");
    ed_cwjd = textBox("ed_cwjd", QStringLiteral("产污节点"), 220, "cwjd");
    ed_pfqx = textBox("ed_pfqx", QStringLiteral("排放去向"), 220, "pfqx");
    closeRow();
    need(ed_tzmc, QStringLiteral("特征化学污染物名称不能为空！"));
    need(ed_pwqd, QStringLiteral("产污强度不能为空！"));
    need(ed_cwjd, QStringLiteral("产污节点不能为空！"));
    need(ed_pfqx, QStringLiteral("排放去向不能为空！"));
}
