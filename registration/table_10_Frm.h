#pragma once
// Table six: the registration's hazardous chemicals by management category (key
// environmental-management chemicals and others), read from table five.

#include "ChemicalSummary.h"

class QCheckBox;
class QLineEdit;

// One chemical of table six.
class TChemical_10_Strip : public TSummaryStrip
{
    Q_OBJECT
public:
    explicit TChemical_10_Strip(QWidget *parent);
    QLineEdit *SP_Memo, *ed_whmc;
    QCheckBox *ck_sc, *ck_sy;
    QLineEdit *ed_cn, *ed_syl, *en_cl_0, *ed_sy_0, *ed_zcl;
};

class TZD_10_EDIT_Form : public TChemical_10_Strip
{
    Q_OBJECT
public:
    explicit TZD_10_EDIT_Form(QWidget *parent = nullptr) : TChemical_10_Strip(parent) {}
};

class TQT_10_EDIT_Form : public TChemical_10_Strip
{
    Q_OBJECT
public:
    explicit TQT_10_EDIT_Form(QWidget *parent = nullptr) : TChemical_10_Strip(parent) {}
};

class Ttable_10_Form : public TChemicalSummaryForm
{
    Q_OBJECT
public:
    enum Section { KeyChemicals, OtherChemicals };
    explicit Ttable_10_Form(QWidget *parent = nullptr);
    QList<TChemical_10_Strip *> rows(Section section) const;
    TPrintData printData() override;

protected:
    void fill() override;
};
