/*
 * Edits one solid-waste transfer of a table-two sheet as a strip row bound to tb_ppr_02_sub.
 * Beside the number column it lays out the waste name memo, three form ticks, the amount box, the
 * estimation-method boxes, a grid for two disposal units with their licences, and a remove button.
 * The TFieldSet calls map each widget to its column. The three ticks share one GWXT text, the
 * method boxes share one HSFF text, and the amount is formatted as it is loaded and tidied as it
 * is stored.
 */
#include "ppr_HXP_2_EDIT.h"
#include "ReportPieces.h"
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
enum Width { NumberWidth = 36, NameWidth = 120, FormWidth = 72, AmountWidth = 90, MethodWidth = 176,
             UnitWidth = 0, ActionWidth = 52 };
constexpr int kStripHeight = 104; // the four lines of the disposal units
} // namespace

Tppr_hxp_2_EDIT_Form::Tppr_hxp_2_EDIT_Form(QWidget *parent)
    : TRowStrip(parent)
{
    setObjectName(QStringLiteral("ppr_hxp_2_EDIT_Form"));
    // The number label gets the same object name as in the other strips of the report.
    numberLabel()->setObjectName(QStringLiteral("lable_NO"));
    addNumberColumn(QStringLiteral("序号"), NumberWidth);

    memo_GTFW = new QPlainTextEdit(this);
    memo_GTFW->setObjectName(QStringLiteral("memo_GTFW"));
    memo_GTFW->setFixedHeight(kStripHeight);
    memo_GTFW->setTabChangesFocus(true);
    addColumn(memo_GTFW, QStringLiteral("固体废物\n名称"), NameWidth);

    auto *form = new QWidget(this);
    auto *fl = new QVBoxLayout(form);
    fl->setContentsMargins(4, 0, 0, 0);
    fl->setSpacing(0);
    ck_xt_gt = new QCheckBox(QStringLiteral("固态"), form);
    ck_xt_gt->setObjectName(QStringLiteral("ck_xt_gt"));
    ck_xt_bgt = new QCheckBox(QStringLiteral("半固态"), form);
    ck_xt_bgt->setObjectName(QStringLiteral("ck_xt_bgt"));
    ck_xt_qt = new QCheckBox(QStringLiteral("其它"), form);
    ck_xt_qt->setObjectName(QStringLiteral("ck_xt_qt"));
    for (QCheckBox *b : {ck_xt_gt, ck_xt_bgt, ck_xt_qt})
        fl->addWidget(b);
    addColumn(form, QStringLiteral("固体废物\n形态"), FormWidth);

    ed_zyl = MakeLine(this, QStringLiteral("ed_zyl"));
    MakeAmountBox(ed_zyl);
    addColumn(ed_zyl, QStringLiteral("转移量\n（千克/年）"), AmountWidth);
    methods = new TMethodBoxes(QStringLiteral("ck_"), this);
    addColumn(methods, QStringLiteral("核算方法代码"), MethodWidth);

    // Two disposal units side by side with their licences, each box under its caption.
    auto *units = new QWidget(this);
    auto *ul = new QGridLayout(units);
    ul->setContentsMargins(0, 0, 0, 0);
    ul->setHorizontalSpacing(4);
    ul->setVerticalSpacing(2);
    ed_czdw1 = MakeLine(units, QStringLiteral("ed_czdw1"));
    ed_xkz1 = MakeLine(units, QStringLiteral("ed_xkz1"));
    ed_czdw2 = MakeLine(units, QStringLiteral("ed_czdw2"));
    ed_xkz2 = MakeLine(units, QStringLiteral("ed_xkz2"));
    const QList<QPair<QString, QLineEdit *>> lines = {{QStringLiteral("处置单位名称①"), ed_czdw1},
                                                      {QStringLiteral("危险废物经营许可证编号"), ed_xkz1},
                                                      {QStringLiteral("处置单位名称②"), ed_czdw2},
                                                      {QStringLiteral("危险废物经营许可证编号"), ed_xkz2}};
    for (int i = 0; i < lines.size(); ++i) {
        // The labels go on even rows and the boxes on the row below, with unit one in rows 0–1 and
        // unit two in rows 2–3. For example, i = 3 gives r = 2 and c = 1, so the second licence
        // label goes at (2,1) and its box at (3,1).
        const int r = (i / 2) * 2, c = i % 2;
        ul->addWidget(new QLabel(lines.at(i).first, units), r, c);
        ul->addWidget(lines.at(i).second, r + 1, c);
    }
    // Both columns stretch equally, so a unit's name and its licence share the width half and
    // half.
    ul->setColumnStretch(0, 1);
    ul->setColumnStretch(1, 1);
    addColumn(units, QStringLiteral("接收单位信息"), UnitWidth);
    del_btn = addRemoveColumn(QStringLiteral("操作"), ActionWidth);

    // Only a named waste is a row.
    addDataBox(memo_GTFW);

    TFieldSet &f = fields();
    f.setTable(QStringLiteral("tb_ppr_02_sub"));
    f.memo(QStringLiteral("GWMC"), memo_GTFW, TFieldBinding::Always);
    // GWXT holds one flag per tick, in the order solid, semi-solid, other.
    f.value(QStringLiteral("GWXT"),
            [this] { return FlagToText(ck_xt_gt->isChecked()) + FlagToText(ck_xt_bgt->isChecked())
                            + FlagToText(ck_xt_qt->isChecked()); },
            [this](const QString &v) {
                const QList<QCheckBox *> boxes = {ck_xt_gt, ck_xt_bgt, ck_xt_qt};
                for (int i = 0; i < boxes.size(); ++i)
                    boxes.at(i)->setChecked(i < v.size() && v.at(i) == QLatin1Char('1'));
            });
    // As in table one, the amount is stored as tidied text and shown formatted to three places.
    f.value(QStringLiteral("ZYL"), [this] { return SqlText(ed_zyl->text()); },
            [this](const QString &v) { ed_zyl->setText(FormatNumber3(v)); });
    // The method choices are stored as the single flag text returned by TMethodBoxes and are
    // restored from it.
    f.value(QStringLiteral("HSFF"), [this] { return methods->flags(); },
            [this](const QString &v) { methods->setFlags(v); });
    f.text(QStringLiteral("CZDW_1"), ed_czdw1, TFieldBinding::Always);
    f.text(QStringLiteral("JYXKZ_1"), ed_xkz1, TFieldBinding::Always);
    f.text(QStringLiteral("CZDW_2"), ed_czdw2, TFieldBinding::Always);
    f.text(QStringLiteral("JYXKZ_2"), ed_xkz2, TFieldBinding::Always);
}
