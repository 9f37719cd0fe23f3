#pragma once
// The row strips of a hazardous-chemical sheet: its components (tb_dj_06_zf),
// storage places (tb_dj_06_zc) and environmental-risk places (tb_dj_06_fx).

#include "StripList.h"

class QLineEdit;
class QPushButton;

// Leaving a yearly figure: empty stays empty, a number is shown with three
// decimals, anything else is refused with an error box (and the focus goes back
// while the box is enabled).
void ThreeDecimalsOnLeave(QLineEdit *box);
// Leaving a capacity: a number with more than two decimals is shown with three.
void FewDecimalsOnLeave(QLineEdit *box);
// A quantity box: digits and the point only.
void AllowQuantity(QLineEdit *box);
// Whether the trimmed text reads as a number.
bool HoldsNumber(const QLineEdit *box);

// What the three chemical strips share: a kept number label, a "删除" button, and
// checks that judge the trimmed text of every box.
class TChemicalStrip : public TRowStrip
{
    Q_OBJECT
public:
    explicit TChemicalStrip(QWidget *parent);
    QPushButton *del_btn = nullptr;

protected:
    // A text column of the strip: box, heading, width, stored column, and its check
    // message when it must hold something.
    QLineEdit *addBox(const QString &name, const QString &heading, int width, const QString &column,
                      const QString &emptyMessage);
    void finishColumns();
};

// One component of the chemical.
class TZF_9_EDIT_Form : public TChemicalStrip
{
    Q_OBJECT
public:
    explicit TZF_9_EDIT_Form(QWidget *parent = nullptr);
    QLineEdit *ed_zfmc, *ed_hxmc, *ed_CAS, *ed_zcl;
};

// One storage place with last year's largest stored amount.
class TZC_9_EDIT_Form : public TChemicalStrip
{
    Q_OBJECT
public:
    explicit TZC_9_EDIT_Form(QWidget *parent = nullptr);
    // The stored amount in tonnes; 0 when empty or not a number.
    double RowAmount() const;
    // A stored amount is shown as the box shows a typed one: with three decimals.
    void loadRow(const QSqlRecord &record) override;
    QLineEdit *ed_cdmc, *ed_zcl, *ed_bzfs;
};

// One place where the chemical may harm the environment.
class TFX_9_EDIT_Form : public TChemicalStrip
{
    Q_OBJECT
public:
    explicit TFX_9_EDIT_Form(QWidget *parent = nullptr);
    QLineEdit *ed_place, *ed_wrfs, *ed_cs;
};
