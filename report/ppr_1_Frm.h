#pragma once
// The report cover: the cover row of one release-and-transfer report in
// tb_ppr_00. It is the form that starts a report and makes its record id; its
// first final save opens the report's other pages.

#include "EntryForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class TDateBox;
class TRegionChain;

class Tppr_1_Form : public TEntryForm
{
    Q_OBJECT
public:
    explicit Tppr_1_Form(QWidget *parent = nullptr);
    ~Tppr_1_Form() override;

    // Starts a new report in the region given by the main window (regionCode()):
    // a new id, the current year, today's date.
    void NewRecord() override;
    void NewReport(const QString &regionCode);
    // Name, certificate number, the eleven code cells and the county, for table one.
    THeadData headData() const override;
    TPrintData printData() override;

    // Nine cells when all nine are filled, then cells 10 and 11 unless both are "0".
    QString GetOrgCode() const;
    void SetOrgCode(const QString &code);
    // The code part of the chosen county; empty when none is chosen.
    QString CountyCode() const;
    // Chooses province, city and county from a six-digit county code.
    void SelectRegion(const QString &code);

    QLineEdit *ed_year = nullptr;
    QLineEdit *ED_qymc = nullptr;
    TDateBox *TB_date = nullptr;
    QComboBox *ED_sheng = nullptr;
    QComboBox *ED_shi = nullptr;
    QComboBox *ED_xian = nullptr;
    QLineEdit *dh_edit = nullptr;
    TCodeCells *ED_JGDM = nullptr; // cells ED_JGDM_1 … ED_JGDM_11
    QLineEdit *ED_fddbr = nullptr;
    QLineEdit *ED_lxr = nullptr;
    QLineEdit *ED_tabCode = nullptr;
    QPushButton *cxButton1 = nullptr; // 保存
    QPushButton *cxButton3 = nullptr; // 打印

protected:
    void afterClear() override;
    void loadExtra(const QSqlRecord &record) override;
    QString runChecks() override;
    bool draftAllowed() override { return false; } // the cover has no draft

private:
    void buildUi();
    void bindFields();
    // Marks every code cell and focuses the first; returns the message.
    QString failCode(const QString &message);
    // Marks the box without touching its hint; returns the message.
    QString failKeepHint(QWidget *box, const QString &message);

    TRegionChain *m_regions = nullptr;
};
