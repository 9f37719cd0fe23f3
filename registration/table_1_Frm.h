#pragma once
// The registration application form: the registration's header row in tb_dj_00.
// It is the only form that makes a new registration's record id; its final save
// opens the registration's other pages.

#include "EntryForm.h"

class QCheckBox;
class QComboBox;
class TDateBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TRegionChain;

class Ttable_1_Form : public TEntryForm
{
    Q_OBJECT
public:
    explicit Ttable_1_Form(QWidget *parent = nullptr);
    ~Ttable_1_Form() override;

    // Starts a new registration in the work region with a new record id.
    void NewRecord() override;
    QString GetOrgCode() const;
    // Name, legal representative, organisation-code cells and county, for table one.
    THeadData headData() const override;
    void SetOrgCode(const QString &code);
    // Chooses province, city and county from a six-digit county code.
    void SelectRegion(const QString &code);
    QString MakeApplicationNumber() const;
    TPrintData printData() override;

protected:
    void afterClear() override;
    void loadExtra(const QSqlRecord &record) override;
    QString runChecks() override;
    void beforeFinalSave() override;
    bool draftAllowed() override;

private:
    void buildUi();
    void bindFields();
    QList<QWidget *> orgCells(int from, int to) const;

public:
    QLineEdit *ED_tabCode = nullptr;
    QLineEdit *ed_year = nullptr;
    QLineEdit *ED_qymc = nullptr;
    QComboBox *ED_sheng = nullptr;
    QComboBox *ED_shi = nullptr;
    QComboBox *ED_xian = nullptr;
    TCodeCells *ED_JGDM = nullptr; // cells ED_JGDM_1 … ED_JGDM_11
    QLineEdit *ED_fddbr = nullptr;
    QLineEdit *ED_lxr = nullptr;
    QCheckBox *ck_sc = nullptr;
    QCheckBox *ck_sy = nullptr;
    QCheckBox *ck_zd = nullptr;
    QCheckBox *ck_qt = nullptr;
    QRadioButton *r_First = nullptr;
    QRadioButton *r_change = nullptr;
    QLineEdit *ED_tbr = nullptr;
    QLineEdit *ED_dh = nullptr;
    QLineEdit *ED_mobil = nullptr;
    QLineEdit *ED_fax = nullptr;
    QLineEdit *ED_Email = nullptr;
    TDateBox *TB_date = nullptr;
    QPushButton *btn_save = nullptr;
    QPushButton *btn_draft = nullptr;
    QPushButton *btn_print = nullptr;

private:
    TRegionChain *m_regions = nullptr;
};

