#pragma once
// The report's table two: one sheet per key hazardous chemical or characteristic
// pollutant (tb_ppr_02, numbered CP_XH "001" to "199"), with its releases to air,
// water and soil, its transfers to a sewage plant and to solid-waste disposal units
// (tb_ppr_02_sub, one strip each), the subtotals and totals that table three and the
// regional summaries add up, the calculation texts and their explanation files.

#include "SheetForm.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TDateBox;
class TExplanationList;
class TMethodBoxes;
class Tppr_hxp_2_EDIT_Form;
class Tsel_snst_Form;

class Tppr_3_Form : public TSheetForm
{
    Q_OBJECT
public:
    explicit Tppr_3_Form(QWidget *parent = nullptr);
    ~Tppr_3_Form() override;

    // "新建": a new sheet, unless the one on show holds unsaved changes.
    void NewSubstance();
    bool SaveRecord(bool draft) override;
    TPrintData printData() override;

    // The release sums: air = organised + unorganised, soil = own landfill + other,
    // total = air + water + soil; amounts that are no number count as nothing.
    void RecalcReleases();
    // The transfer sums: the solid-waste rows, and those plus the sewage plant.
    void RecalcTransfers();

    QList<Tppr_hxp_2_EDIT_Form *> wasteRows() const;
    // "添加": a blank solid-waste row at the end.
    Tppr_hxp_2_EDIT_Form *addWaste();
    // The five explanation-file lists: SFQ, SFS, SFT, ZYS, ZYG.
    QList<TExplanationList *> explanationLists() const;
    // The receiving-water picker, as snst_btn and the code box open it.
    void PickReceivingWater();
    Tsel_snst_Form *waterPicker() const { return m_waterPicker.get(); }

    QLabel *info_Label = nullptr;
    QPushButton *New_Button1 = nullptr, *cxButton5 = nullptr, *cxButton6 = nullptr, *cxButton11 = nullptr;
    QLineEdit *ED_HXPMC = nullptr;
    QRadioButton *ck_whp = nullptr, *ck_tzwrw = nullptr;
    // Releases: the four gates and the lines they open.
    QCheckBox *ck_yzz_pf = nullptr, *ck_wzz_pf = nullptr, *ck_t_zxtm = nullptr, *ck_t_qt = nullptr;
    QLineEdit *ed_qt_y_sfl = nullptr, *ed_qt_y_nd = nullptr, *ed_qt_w_sfl = nullptr, *ed_qt_w_nd = nullptr;
    QLineEdit *ed_st_sfl = nullptr, *ed_st_nd = nullptr;
    QLineEdit *ed_t_zxtm_sfl = nullptr, *ed_t_zxtm_nd = nullptr, *ed_t_qt_sfl = nullptr, *ed_t_qt_nd = nullptr;
    TMethodBoxes *ck_qt_s = nullptr, *ck_qt_w = nullptr, *ck_st = nullptr, *ck_tr_zx = nullptr, *ck_tr_qt = nullptr;
    QLineEdit *sum_qt_sfl = nullptr, *sum_tr_sfl = nullptr, *sum_sfl = nullptr;
    QLineEdit *ed_snst = nullptr, *ED_snst_code = nullptr;
    QPushButton *snst_btn = nullptr;
    // Transfers.
    QLineEdit *wsclc_ed_zyl = nullptr, *ed_wsclc_mc = nullptr, *ed_wsclc_addr = nullptr;
    TMethodBoxes *ck_wscl = nullptr;
    QPushButton *add_GW_Btn = nullptr;
    TStripList *m_wastes = nullptr;
    QLineEdit *gf_sum_zyl = nullptr, *sum_zyl = nullptr;
    // Calculation texts and their files.
    QPlainTextEdit *ed_dq_js = nullptr, *ed_ST_js = nullptr, *ed_TR_js = nullptr, *ed_WSCL_js = nullptr,
                   *ed_GFCZ_js = nullptr;
    TExplanationList *dq_attr = nullptr, *st_attr = nullptr, *tr_attr = nullptr, *wscl_attr = nullptr,
                     *zcdw_attr = nullptr;
    QLineEdit *ed_tbr = nullptr;
    TDateBox *TB_date = nullptr;
    QPushButton *cxButton2 = nullptr, *cxButton3 = nullptr, *cxButton4 = nullptr;

protected:
    void afterClear() override;
    void loadExtra(const QSqlRecord &record) override;
    QString runChecks() override;
    QStringList extraTables() const override { return {QStringLiteral("tb_ppr_02_sub")}; }
    bool writeSubRows() override;
    void afterSaved(bool draft) override;
    void sheetStarted(bool byUser) override;
    void noSheets() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Gate {
        QCheckBox *tick;
        QLineEdit *amount;
        QLineEdit *concentration;
        TMethodBoxes *methods;
    };
    QWidget *buildSheetBar();
    QWidget *buildSubstance();
    QWidget *buildReleases();
    QWidget *buildTransfers();
    QWidget *buildCalculations();
    QWidget *buildFooter();
    void bindFields();
    void applyGate(const Gate &gate);
    void discardUnsavedFiles();

    QList<Gate> m_gates;
    QButtonGroup *m_type = nullptr;
    std::unique_ptr<Tsel_snst_Form> m_waterPicker;
};
