#pragma once
// One key chemical of the report's table one (a tb_ppr_01_sub row): its name,
// whether the enterprise produces and/or uses it, and four quantities in tonnes
// per year that are open only for the ticked activity.

#include "StripList.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Tppr_hxp_1_EDIT_Form : public TRowStrip
{
    Q_OBJECT
public:
    explicit Tppr_hxp_1_EDIT_Form(QWidget *parent = nullptr);

    // A name that is not blank and at least one activity ticked.
    bool isComplete() const;
    void loadRow(const QSqlRecord &record) override;
    // The four quantity boxes, in column order.
    QList<QLineEdit *> quantityBoxes() const { return {ed_cn, ed_syl, en_cl_0, ed_sy_0}; }

    QLabel *lable_NO = nullptr;
    QPlainTextEdit *CP_Memo = nullptr;
    QCheckBox *ck_sc = nullptr;
    QCheckBox *ck_sy = nullptr;
    QLineEdit *ed_cn = nullptr;   // 生产能力
    QLineEdit *ed_syl = nullptr;  // 设计使用量
    QLineEdit *en_cl_0 = nullptr; // 上年度产量
    QLineEdit *ed_sy_0 = nullptr; // 上年度用量
    QPushButton *del_btn = nullptr;

private:
    // A tick opens its two boxes; taking it away empties and closes them.
    void applyTick(QCheckBox *tick, QLineEdit *first, QLineEdit *second);
};
