#pragma once
// One substance of the report's table three: a read-only row showing a sheet of
// table two with its releases and transfers as stored.

#include "StripList.h"

class QLineEdit;

class Tppr_hxp_3_EDIT_Form : public TRowStrip
{
    Q_OBJECT
public:
    // `nameHeading`: "重点环境管理危险化学品品名" or "特征化学污染物名称".
    Tppr_hxp_3_EDIT_Form(const QString &nameHeading, QWidget *parent = nullptr);

    // The width of each figure's column.
    static constexpr int FigureWidth = 86;
    // The seven figures in column order, with the tb_ppr_02 column each shows.
    static const QStringList &FigureColumns();
    QList<QLineEdit *> figures() const { return {ed_dq, ed_st, ed_tr, ed_sf_hj, ed_ws, ed_cz, ed_zy_hj}; }

    QLabel *lable_NO = nullptr;
    QLineEdit *ed_cpmc = nullptr;
    QLineEdit *ed_dq = nullptr, *ed_st = nullptr, *ed_tr = nullptr, *ed_sf_hj = nullptr;
    QLineEdit *ed_ws = nullptr, *ed_cz = nullptr, *ed_zy_hj = nullptr;
};
