#pragma once
// One transfer to solid-waste disposal units on a substance sheet of the report's
// table two (a tb_ppr_02_sub row): the waste, its form, the amount with its
// estimation methods, and up to two disposal units with their licence numbers.

#include "StripList.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TMethodBoxes;

class Tppr_hxp_2_EDIT_Form : public TRowStrip
{
    Q_OBJECT
public:
    explicit Tppr_hxp_2_EDIT_Form(QWidget *parent = nullptr);

    QPlainTextEdit *memo_GTFW = nullptr;
    QCheckBox *ck_xt_gt = nullptr, *ck_xt_bgt = nullptr, *ck_xt_qt = nullptr;
    QLineEdit *ed_zyl = nullptr;
    TMethodBoxes *methods = nullptr; // ck_A … ck_E
    QLineEdit *ed_czdw1 = nullptr, *ed_xkz1 = nullptr, *ed_czdw2 = nullptr, *ed_xkz2 = nullptr;
    QPushButton *del_btn = nullptr;
};
