/*
 * Declares the form that edits one chemical sheet of a registration, built on TSheetForm, which
 * drives clearing, loading, checking and saving and calls the protected hooks declared here at
 * each of those steps. The sheet's own fields are public widgets, and its three repeating parts
 * sit in three TStripList members read back through components(), storages() and risks(). The form
 * owns four picker dialogs, which the Pick methods use to fill boxes. Before each final save the
 * hook recalculates the storage total, so sum_zcl always matches the storage strips that get
 * written.
 */
#pragma once
// Table five: one sheet per hazardous chemical (tb_dj_06, numbered by hx within a
// registration) with its components, storage places and risk places in strips.

#include "ChemicalStrips.h"
#include "FormParts.h"
#include "SheetForm.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class Tsel_cpyt_Form;
class Tsel_hxwz_Form;
class Tsel_SCX_Form;
class Tsel_wxfl_Form;

class Ttable_9_Form : public TSheetForm
{
    Q_OBJECT
public:
    explicit Ttable_9_Form(QWidget *parent = nullptr);
    // Declared here and defined out of line because the four pickers are held in std::unique_ptr
    // of types only forward-declared above, and their deleters need the complete types.
    ~Ttable_9_Form() override;

    // Each accessor reads its TStripList afresh, so the list reflects strips added or removed
    // since the last call.
    QList<TZF_9_EDIT_Form *> components() const { return m_components->stripsAs<TZF_9_EDIT_Form>(); }
    QList<TZC_9_EDIT_Form *> storages() const { return m_storages->stripsAs<TZC_9_EDIT_Form>(); }
    QList<TFX_9_EDIT_Form *> risks() const { return m_risks->stripsAs<TFX_9_EDIT_Form>(); }
    TZF_9_EDIT_Form *addComponent();
    TZC_9_EDIT_Form *addStorage();
    TFX_9_EDIT_Form *addRisk();

    // The sum of the storage strips' amounts into sum_zcl, with three decimals.
    void RecalcStorageTotal();

    // The pickers, as their buttons call them. `use` from 1 to 5; `memo` one of the
    // three hazard memos.
    void PickUse(int use);
    void PickHazardClass(QPlainTextEdit *memo);
    void PickLine();
    void PickCas();
    // The form keeps ownership; the returned raw pointers stay valid only as long as the form
    // does.
    Tsel_cpyt_Form *usePicker() const { return m_usePicker.get(); }
    Tsel_wxfl_Form *hazardPicker() const { return m_hazardPicker.get(); }
    Tsel_SCX_Form *linePicker() const { return m_linePicker.get(); }
    Tsel_hxwz_Form *casSearch() const { return m_casSearch.get(); }

    TPrintData printData() override;

    QLabel *info_Label;
    QPushButton *btn_new, *btn_del, *btn_prior, *btn_next;
    QLineEdit *ed_whpmc, *ED_sp_mc, *ed_WH_CAS;
    QPushButton *btn_cas;
    QRadioButton *r_whfl_1, *r_whfl_2, *r_whfl_3;
    QRadioButton *r_wl_1, *r_wl_2, *r_wl_3, *r_wl_4;
    QLineEdit *ed_wlzt_qt;
    QRadioButton *r_gl_1, *r_gl_2;
    // Each array has five elements, one for each of the five uses that PickUse accepts as 1 to 5.
    QLineEdit *ed_yt[5], *ed_yt_dm[5];
    QPushButton *btn_yt[5];
    QCheckBox *ck_qt;
    QLineEdit *ed_yt_qt;
    QPlainTextEdit *Memo_hjwh, *Memo_jkwh, *Memo_wlwh;
    QPushButton *btn_hjwh, *btn_jkwh, *btn_wlwh;
    QPushButton *btn_add_zf, *btn_add_zc, *btn_add_fx;
    QCheckBox *ck_sc, *ck_sy;
    QLineEdit *ed_scx;
    QPushButton *btn_scx;
    QLineEdit *ed_scnl, *ed_syl;
    // Three year/amount pairs per row, matching the three boxes that checkFigures takes.
    QLineEdit *ed_cl_year[3], *ed_cl_value[3], *ed_syl_year[3], *ed_sy_value[3];
    QLineEdit *sum_zcl;
    QPushButton *btn_attach;
    QPushButton *btn_draft, *btn_save, *btn_print;

protected:
    void afterClear() override;
    void loadExtra(const QSqlRecord &record) override;
    QString runChecks() override;
    // Recalculating here means a final save stores the current sum even when no strip edit has
    // triggered a recalculation.
    void beforeFinalSave() override { RecalcStorageTotal(); }
    QStringList extraTables() const override;
    bool writeSubRows() override;
    void afterSaved(bool draft) override;
    void sheetStarted(bool byUser) override;
    void noSheets() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildIdentity();
    QWidget *buildUses();
    QWidget *buildHazards();
    QWidget *buildComponents();
    QWidget *buildActivity();
    QWidget *buildStorage();
    QWidget *buildRisks();
    QWidget *buildNavigation();
    void bindColumns();
    void wireInputRules();
    // No sheet to edit (none stored, or every number taken): inputs and saves locked.
    void setLocked(bool locked);
    void showYears();
    void applyActivity();
    // Checks one row of three boxes, reporting the empty case and the malformed case with the two
    // given messages.
    QString checkFigures(QLineEdit *const boxes[3], const QString &emptyMessage, const QString &badMessage);
    QList<QAbstractButton *> buttonsOf(QButtonGroup *group) const;

    QWidget *m_body = nullptr;
    // Groups for the radio buttons declared above: three whfl, four wl and two gl buttons.
    QButtonGroup *m_class = nullptr, *m_state = nullptr, *m_category = nullptr;
    TStripList *m_components = nullptr, *m_storages = nullptr, *m_risks = nullptr;
    // Destroyed together with the form.
    std::unique_ptr<Tsel_cpyt_Form> m_usePicker;
    std::unique_ptr<Tsel_wxfl_Form> m_hazardPicker;
    std::unique_ptr<Tsel_SCX_Form> m_linePicker;
    std::unique_ptr<Tsel_hxwz_Form> m_casSearch;
};
