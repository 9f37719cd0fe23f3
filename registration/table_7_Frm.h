#pragma once
// Table three: the registration's production lines, one line at a time (tb_dj_05,
// keyed by iid and the line number scxhx "001" … "199", with seven lists of rows).

#include "FormParts.h"
#include "LineStrips.h"
#include "SheetForm.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class Ttable_7_Form : public TSheetForm
{
    Q_OBJECT
public:
    // The seven lists of a line, in the order the page shows them.
    enum List { Products, RawMaterials, AuxMaterials, WasteWater, WasteGas, HazardousWaste, Pollutants, ListCount };

    explicit Ttable_7_Form(QWidget *parent = nullptr);

    // Opens one line of a registration.
    void LoadLine(const QString &iid, const QString &number);
    // "新建": a new line with the smallest free number and a blank row in every list.
    void NewLine();
    // "删除" of the line.
    bool DeleteLine() { return DeleteSheet(); }

    TStripList *list(List which) const { return m_lists[which]; }
    template<class T> QList<T *> rows(List which) const { return m_lists[which]->stripsAs<T>(); }
    // "添加" under a list: a blank row at its end.
    TRowStrip *addRow(List which);
    // The registration has no line and the form waits for "新建".
    bool isLocked() const { return m_locked; }
    // The three years over the product, raw and auxiliary columns, earliest first.
    QStringList years(List which) const;

    TPrintData printData() override;

    QLabel *info_Label;
    QPushButton *btn_new, *btn_delete, *btn_prior, *btn_next;
    QLineEdit *ED_scxhx, *ed_scxMc;
    QLineEdit *m_yearBoxes[3][3]; // products, raw materials, auxiliary materials
    QPushButton *m_addButtons[ListCount];
    QGroupBox *m_process;
    QLineEdit *ed_gyff, *ed_czfs_qt, *ed_sy_year, *ed_sy_mon, *ed_tt_year, *ed_tt_mon;
    QPlainTextEdit *Memo_gyms;
    QRadioButton *r_sbzt[3], *r_czfs[4], *r_gy[4], *r_xz[3], *r_tt[3];
    QPushButton *btn_flowchart;
    QWidget *m_saveButtons;

protected:
    void afterClear() override;
    void loadExtra(const QSqlRecord &record) override;
    QString runChecks() override;
    QStringList extraTables() const override;
    bool writeSubRows() override;
    void afterSaved(bool draft) override;
    void print(const QString &templatePath) override;
    void sheetStarted(bool byUser) override;
    void noSheets() override;

private:
    QWidget *buildSheetBar();
    QWidget *buildName();
    QWidget *buildList(List which, const QString &title);
    QWidget *buildProcess();
    void bindColumns();
    void setLocked(bool locked);
    void showNumber();
    // The restriction and elimination choices follow the answer to "国家鼓励、限制或者淘汰".
    void processAnswered(int answer);
    void applyProcessRules();
    void operationModeChosen();
    QString checkProcess();
    QString checkYearMonth(QLineEdit *yearBox, QLineEdit *monthBox, const QString &what);

    TStripList *m_lists[ListCount];
    bool m_locked = false;
};
