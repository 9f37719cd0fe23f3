/*
 * Edits one key chemical of table one as a strip row bound to tb_ppr_01_sub. The row holds a name
 * memo, two activity ticks for 生产 and 使用, a 2×2 grid of quantity boxes and a remove button. The
 * TFieldSet bindings map each widget to its column. The quantity boxes start read-only, and
 * applyTick opens or empties the two boxes of an activity whenever its tick is toggled. loadRow
 * calls applyTick again after the base load, so that quantities of an unticked activity are not
 * shown.
 */
#include "ppr_HXP_1_EDIT.h"
#include "ReportPieces.h"
#include "DataModule.h"
#include "FormPieces.h"
#include "ShareCommon.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace {
// Column widths in pixels, one for each column added in the constructor.
enum Width { NumberWidth = 44, NameWidth = 300, ActivityWidth = 76, QuantityWidth = 440, ActionWidth = 60 };
// This is the height of the name memo, which leaves room for both tick rows and both quantity rows
// beside it.
constexpr int kStripHeight = 60;
} // namespace

Tppr_hxp_1_EDIT_Form::Tppr_hxp_1_EDIT_Form(QWidget *parent)
    : TRowStrip(parent)
{
    setObjectName(QStringLiteral("ppr_hxp_1_EDIT_Form"));
    lable_NO = numberLabel();
    lable_NO->setObjectName(QStringLiteral("lable_NO"));
    addNumberColumn(QStringLiteral("序号"), NumberWidth);

    CP_Memo = new QPlainTextEdit(this);
    CP_Memo->setObjectName(QStringLiteral("CP_Memo"));
    CP_Memo->setFixedHeight(kStripHeight);
    CP_Memo->setTabChangesFocus(true);
    addColumn(CP_Memo, QStringLiteral("重点环境管理危险化学品品名"), NameWidth);

    auto *activity = new QWidget(this);
    auto *al = new QVBoxLayout(activity);
    al->setContentsMargins(6, 0, 0, 0);
    al->setSpacing(2);
    ck_sc = new QCheckBox(QStringLiteral("生产"), activity);
    ck_sc->setObjectName(QStringLiteral("ck_sc"));
    ck_sy = new QCheckBox(QStringLiteral("使用"), activity);
    ck_sy->setObjectName(QStringLiteral("ck_sy"));
    al->addWidget(ck_sc);
    al->addWidget(ck_sy);
    addColumn(activity, QStringLiteral("活动类型"), ActivityWidth);

    // Each activity's row holds its two quantities, beside its tick.
    auto *quantities = new QWidget(this);
    // Row 0 holds the production pair and row 1 the use pair. Columns 1 and 3 stretch, so the
    // boxes take the spare width and the captions keep theirs.
    auto *ql = new QGridLayout(quantities);
    ql->setContentsMargins(0, 0, 0, 0);
    ql->setHorizontalSpacing(4);
    ql->setVerticalSpacing(2);
    ed_cn = MakeLine(quantities, QStringLiteral("ed_cn"));
    en_cl_0 = MakeLine(quantities, QStringLiteral("en_cl_0"));
    ed_syl = MakeLine(quantities, QStringLiteral("ed_syl"));
    ed_sy_0 = MakeLine(quantities, QStringLiteral("ed_sy_0"));
    const auto caption = [quantities](const QString &text) {
        auto *l = new QLabel(text, quantities);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    ql->addWidget(caption(QStringLiteral("生产能力")), 0, 0);
    ql->addWidget(ed_cn, 0, 1);
    ql->addWidget(caption(QStringLiteral("上年度产量")), 0, 2);
    ql->addWidget(en_cl_0, 0, 3);
    ql->addWidget(caption(QStringLiteral("设计使用量")), 1, 0);
    ql->addWidget(ed_syl, 1, 1);
    ql->addWidget(caption(QStringLiteral("上年度用量")), 1, 2);
    ql->addWidget(ed_sy_0, 1, 3);
    ql->setColumnStretch(1, 1);
    ql->setColumnStretch(3, 1);
    addColumn(quantities, QStringLiteral("数量（吨/年）"), QuantityWidth);
    del_btn = addRemoveColumn(QStringLiteral("操作"), ActionWidth);

    addDataBox(CP_Memo);

    TFieldSet &f = fields();
    f.setTable(QStringLiteral("tb_ppr_01_sub"));
    f.memo(QStringLiteral("CP_Name"), CP_Memo, TFieldBinding::Always);
    f.flag(QStringLiteral("IS_SC"), ck_sc);
    f.flag(QStringLiteral("IS_SY"), ck_sy);
    // Quantities go in as typed and tidied; an empty box as empty text.
    const QList<QPair<QString, QLineEdit *>> amounts = {{QStringLiteral("CN"), ed_cn},
                                                        {QStringLiteral("SJ_SYL"), ed_syl},
                                                        {QStringLiteral("PRE_Cl"), en_cl_0},
                                                        {QStringLiteral("PRE_SYL"), ed_sy_0}};
    // The init-capture copies the pointer, because a structured binding cannot be captured by a
    // lambda before C++20.
    for (const auto &[column, box] : amounts) {
        f.value(column, [box = box] { return SqlText(box->text()); },
                [box = box](const QString &v) { box->setText(FormatNumber3(v)); });
        MakeAmountBox(box);
        // Each box starts closed and is opened only by ticking its activity.
        box->setReadOnly(true);
    }
    // Each tick controls its own pair: 生产 controls capacity and last year's output, and 使用
    // controls design use and last year's use.
    connect(ck_sc, &QCheckBox::toggled, this, [this] { applyTick(ck_sc, ed_cn, en_cl_0); });
    connect(ck_sy, &QCheckBox::toggled, this, [this] { applyTick(ck_sy, ed_syl, ed_sy_0); });
}

void Tppr_hxp_1_EDIT_Form::applyTick(QCheckBox *tick, QLineEdit *first, QLineEdit *second)
{
    for (QLineEdit *box : {first, second}) {
        // Taking a tick away clears its boxes. Ticking again opens them empty, so the old value is
        // not restored.
        if (!tick->isChecked())
            box->clear();
        box->setReadOnly(!tick->isChecked());
    }
}

bool Tppr_hxp_1_EDIT_Form::isComplete() const
{
    // A name made only of spaces counts as blank because the text is trimmed first.
    return !CP_Memo->toPlainText().trimmed().isEmpty() && (ck_sc->isChecked() || ck_sy->isChecked());
}

void Tppr_hxp_1_EDIT_Form::loadRow(const QSqlRecord &record)
{
    TRowStrip::loadRow(record);
    // The quantities of an activity not ticked mean nothing (an empty box is
    // stored as 0): they are not shown.
    applyTick(ck_sc, ed_cn, en_cl_0);
    // toggled fires only when a tick changes. An activity loaded unticked into a new strip does
    // not fire it, so these calls are needed to clear its loaded quantities.
    applyTick(ck_sy, ed_syl, ed_sy_0);
}
