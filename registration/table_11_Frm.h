#pragma once
// Table seven: pollution prevention (tb_dj_07, one row per registration) and its
// seven lists of row strips.

#include "EntryForm.h"
#include "FormParts.h"
#include "table_11_Strips.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;

class Ttable_11_Form : public TEntryForm
{
    Q_OBJECT
public:
    explicit Ttable_11_Form(QWidget *parent = nullptr);
    ~Ttable_11_Form() override;

    void LoadRecord(const QString &iid) override;
    void ClearRecord() override;

    // Sums the outlets' amounts into the two "总计" boxes, with three decimals.
    void RecalcDischargeTotals();

    TPrintData printData() override;
    TPollutionPickers &pickers() { return *m_pickers; }

    QLineEdit *ed_fscs, *ed_fs_wtdw, *ed_fs_pfl, *ed_fq_Pfl, *ed_gf_zc, *ed_gf_tm, *ed_gf_ss, *ed_gf_nl;
    QCheckBox *ck_fsss_1, *ck_fsss_2, *ck_fsss_3;
    QPushButton *add_zc_Button, *add_ycl_btn, *cxButton6, *cxButton7, *cxButton8, *cxButton9, *cxButton1, *cxButton2;
    // In the order they stand on the page and are written.
    TStripList *m_zcl, *m_ycl, *m_fspk, *m_fqcl, *m_fqpk, *m_gf, *m_tz;

    QList<TStripList *> lists() const { return {m_zcl, m_ycl, m_fspk, m_fqcl, m_fqpk, m_gf, m_tz}; }
    template <class Strip> QList<Strip *> stripsOf(TStripList *list) const { return list->stripsAs<Strip>(); }

protected:
    void loadExtra(const QSqlRecord &record) override;
    QString runChecks() override;
    bool writeSubRows() override;
    // A draft is read back at once; a final save leaves the page as it stands.
    void afterSaved(bool draft) override;
    QStringList extraTables() const override;

private:
    // A list of one strip kind with its numbering.
    template <class Strip>
    TStripList *makeList(const QString &table, const QString &name, const QString &prefix);
    // The list's heading, "添加" button, column headings and strips, one under another.
    QWidget *listBlock(QWidget *parent, const QString &heading, TStripList *list, QPushButton *add,
                       QWidget *headings = nullptr);
    // A treatment choice opens or closes its "添加"; clearing it by hand warns.
    void applyChoices();
    void choiceCleared(QCheckBox *box, const QString &message);
    void rowChanged();

    std::unique_ptr<TPollutionPickers> m_pickers;
    bool m_loadingMark = false;
};
