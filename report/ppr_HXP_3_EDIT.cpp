/*
 * Shows one substance of table three as a read-only strip: its name and seven release and transfer
 * figures from tb_ppr_02. FigureColumns is the single list of those seven columns. This strip
 * binds its boxes to them by index, and ppr_4_Frm sums them by the same index, so figures() has to
 * stay in the same order.
 */
#include "ppr_HXP_3_EDIT.h"
#include "FormPieces.h"

#include <QLabel>
#include <QLineEdit>

const QStringList &Tppr_hxp_3_EDIT_Form::FigureColumns()
{
    // The static list is built once, on the first call, and every later call returns the same
    // list.
    static const QStringList columns = {QStringLiteral("QT_SFTJ_sum_SFL"), QStringLiteral("ST_SFTJ_SFL"),
                                        QStringLiteral("TR_SUM_SFL"),      QStringLiteral("ALL_SFL"),
                                        QStringLiteral("wscl_ZYL"),        QStringLiteral("ZY_GT_sum"),
                                        QStringLiteral("ZY_ALL_sum")};
    return columns;
}

Tppr_hxp_3_EDIT_Form::Tppr_hxp_3_EDIT_Form(const QString &nameHeading, QWidget *parent)
    : TRowStrip(parent)
{
    setObjectName(QStringLiteral("ppr_hxp_3_EDIT_Form"));
    lable_NO = numberLabel();
    lable_NO->setObjectName(QStringLiteral("lable_NO"));
    addNumberColumn(QStringLiteral("序号"), 40);
    // The boxes are read-only and take no focus, so tabbing through the form skips every cell of
    // table three.
    const auto shown = [this](const QString &name, const QString &heading, int width) {
        QLineEdit *box = MakeLine(this, name);
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        addColumn(box, heading, width);
        return box;
    };
    // A width of 0 is passed for the name column, unlike the fixed FigureWidth used for the figure
    // columns.
    ed_cpmc = shown(QStringLiteral("ed_cpmc"), nameHeading, 0);
    ed_dq = shown(QStringLiteral("ed_dq"), QStringLiteral("大气"), FigureWidth);
    ed_st = shown(QStringLiteral("ed_st"), QStringLiteral("水体"), FigureWidth);
    ed_tr = shown(QStringLiteral("ed_tr"), QStringLiteral("土壤"), FigureWidth);
    ed_sf_hj = shown(QStringLiteral("ed_sf_hj"), QStringLiteral("合计"), FigureWidth);
    ed_ws = shown(QStringLiteral("ed_ws"), QStringLiteral("污水\n处理厂"), FigureWidth);
    ed_cz = shown(QStringLiteral("ed_cz"), QStringLiteral("固废处置\n单位"), FigureWidth);
    ed_zy_hj = shown(QStringLiteral("ed_zy_hj"), QStringLiteral("合计"), FigureWidth);
    TFieldSet &f = fields();
    f.text(QStringLiteral("CP_Name"), ed_cpmc);
    const QList<QLineEdit *> boxes = figures();
    for (int i = 0; i < boxes.size(); ++i) {
        boxes.at(i)->setAlignment(Qt::AlignRight);
        // Each box is bound to the column at the same index, so figures().at(i) shows
        // FigureColumns().at(i).
        f.text(FigureColumns().at(i), boxes.at(i));
    }
}
