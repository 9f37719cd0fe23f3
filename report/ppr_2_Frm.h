#pragma once
// The report's table one: where the enterprise produces, its industry, the
// validity of its registration certificate (tb_ppr_01), and the key hazardous
// chemicals it produces or uses (tb_ppr_01_sub, one strip each).

#include "EntryForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class TDateBox;
class TRegionChain;
class Tppr_hxp_1_EDIT_Form;
class Tsel_hy_Form;
class TIndustryCode;

class Tppr_2_Form : public TEntryForm
{
    Q_OBJECT
public:
    explicit Tppr_2_Form(QWidget *parent = nullptr);
    ~Tppr_2_Form() override;

    TPrintData printData() override;

    QList<Tppr_hxp_1_EDIT_Form *> chemicalStrips() const;
    // "添加": a blank strip at the end.
    Tppr_hxp_1_EDIT_Form *addChemical();
    // The industry picker behind the industry code (made on first use and kept).
    Tsel_hy_Form *industryPicker() const;
    void SelectProductionRegion(const QString &code);

    // Shown from the cover, not stored here.
    QLineEdit *ED_qydm = nullptr;
    TCodeCells *ED_JGDM = nullptr;
    QLineEdit *ed_reg_Code = nullptr;
    // Stored.
    QLineEdit *ED_yyqx = nullptr;
    QComboBox *sc_sheng = nullptr, *sc_shi = nullptr, *sc_xian = nullptr;
    QLineEdit *sc_xiang = nullptr, *sc_jiedao = nullptr, *sc_hao = nullptr;
    TCodeCells *xzqh = nullptr;     // xzqh_1 … xzqh_6, display only
    TCodeCells *postcode = nullptr; // postcode_1 … postcode_6
    QLineEdit *ED_hymc = nullptr, *ED_hydm = nullptr;
    QPushButton *hyfl_dm = nullptr;
    QLineEdit *ed_cp_count = nullptr;
    QPushButton *add_cp_Btn = nullptr;
    TStripList *m_chemicals = nullptr;
    QLineEdit *ed_tbr = nullptr;
    TDateBox *TB_date = nullptr;
    QPushButton *cxButton2 = nullptr; // 保存草稿
    QPushButton *cxButton3 = nullptr; // 保存
    QPushButton *cxButton4 = nullptr; // 打印

protected:
    void loadExtra(const QSqlRecord &record) override;
    QString runChecks() override;
    QStringList extraTables() const override { return {QStringLiteral("tb_ppr_01_sub")}; }
    bool writeSubRows() override;

private:
    QWidget *buildEnterprise();
    QWidget *buildChemicals();
    QWidget *buildFooter();
    void bindFields();
    void copyCover();
    void showCountyCode();
    void showCount();

    TRegionChain *m_regions = nullptr;
    TIndustryCode *m_industry = nullptr;
};
