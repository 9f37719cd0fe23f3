#pragma once
// Table four: the registration's hazardous chemicals by class (products,
// intermediate products, raw and auxiliary materials), read from table five.

#include "ChemicalSummary.h"

class QLineEdit;

// One chemical of table four; raw materials show their uses in place of the capacity.
class TChemical_8_Strip : public TSummaryStrip
{
    Q_OBJECT
public:
    TChemical_8_Strip(bool rawMaterial, QWidget *parent);
    void loadRow(const QSqlRecord &record) override;
    QLineEdit *ed_cpmc, *ed_whmc, *ed_scnl, *en_cl_0, *ed_zcl_0, *ed_zyl_0;

private:
    bool m_raw;
};

class TCP_8_EDIT_Form : public TChemical_8_Strip
{
    Q_OBJECT
public:
    explicit TCP_8_EDIT_Form(QWidget *parent = nullptr) : TChemical_8_Strip(false, parent) {}
};

class TZJT_8_EDIT_Form : public TChemical_8_Strip
{
    Q_OBJECT
public:
    explicit TZJT_8_EDIT_Form(QWidget *parent = nullptr) : TChemical_8_Strip(false, parent) {}
};

class TYF_8_EDIT_Form : public TChemical_8_Strip
{
    Q_OBJECT
public:
    explicit TYF_8_EDIT_Form(QWidget *parent = nullptr) : TChemical_8_Strip(true, parent) {}
};

class Ttable_8_Form : public TChemicalSummaryForm
{
    Q_OBJECT
public:
    enum Section { Products, Intermediates, RawMaterials };
    explicit Ttable_8_Form(QWidget *parent = nullptr);
    QList<TChemical_8_Strip *> rows(Section section) const;
    TPrintData printData() override;

protected:
    void fill() override;
};
