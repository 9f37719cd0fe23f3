#pragma once
// The row strips of a production line: products, raw and auxiliary materials,
// waste water, process waste gas, hazardous waste and characteristic chemical
// pollutants, one strip per row of tb_dj_05_cp … tb_dj_05_tz. Each kind states
// its boxes, columns, data boxes and checks; the line form's strip lists do the rest.

#include "FormParts.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class Tsel_cpfl_Form;
class Tsel_cpyt_Form;

// What the seven kinds share: the number label, the yes/no of "是否危险化学品",
// checks on trimmed text, and the "删除" button closing the row.
class TLineStrip : public TRowStrip
{
    Q_OBJECT
public:
    explicit TLineStrip(const QString &table, QWidget *parent);
    QPushButton *del_btn = nullptr;

    // Width of the year columns, shared with the line form's year boxes over them.
    static constexpr int YearWidth = 72;
    static constexpr int NumberWidth = 36;

    // A reused strip starts like a new one: "否" chosen where the kind asks.
    void resetRow() override;

protected:
    // A text box of the row, bound to its column (written even when empty).
    QLineEdit *textBox(const char *name, const QString &heading, int width, const char *column);
    // A number box: digits and one decimal point (`decimals` places at most when
    // given); an empty box leaves the column empty.
    QLineEdit *numberBox(const char *name, const QString &heading, int width, const char *column, int decimals = -1);
    // "是否危险化学品": "1" for "是", "0" for "否"; a new row says "否".
    TRadioPair hazardPair(const char *yesName, const char *noName);
    // The box must hold more than blanks.
    void need(QWidget *box, const QString &message);
    void closeRow();

private:
    TRadioPair m_hazard;
};

// A product of the line (tb_dj_05_cp).
class TSC_1_EDIT_Form : public TLineStrip
{
    Q_OBJECT
public:
    explicit TSC_1_EDIT_Form(QWidget *parent = nullptr);
    // Opens the product-class picker for the code box.
    void PickClass();
    Tsel_cpfl_Form *picker() const { return m_picker; }

    QLineEdit *ed_cpmc, *ed_cpdm, *ed_cpflmc, *ed_CN, *ed_CL_1, *ed_CL_2, *ed_CL_3;
    QPushButton *hyfl_dm;
    TRadioPair wh; // CK_WH_Y, CK_WH_N

private:
    Tsel_cpfl_Form *m_picker = nullptr;
};

// A raw material (tb_dj_05_yl).
class TYL_1_EDIT_Form : public TLineStrip
{
    Q_OBJECT
public:
    explicit TYL_1_EDIT_Form(QWidget *parent = nullptr);
    QLineEdit *ed_YLmc, *ed_xhde, *ed_syl, *ed_syl_1, *ed_syl_2, *ed_syl_3;
    TRadioPair wh;
};

// An auxiliary material (tb_dj_05_fl).
class TFL_1_EDIT_Form : public TLineStrip
{
    Q_OBJECT
public:
    explicit TFL_1_EDIT_Form(QWidget *parent = nullptr);
    // Opens the chemical-use picker for the use code.
    void PickUse();
    Tsel_cpyt_Form *picker() const { return m_picker; }

    QLineEdit *ed_FLmc, *ed_xhde, *ed_syl, *ed_syl_1, *ed_syl_2, *ed_syl_3, *ed_ytdm, *ed_ytmc;
    QPushButton *yt_btn;
    TRadioPair wh;

private:
    Tsel_cpyt_Form *m_picker = nullptr;
};

// Where the line's waste water goes (tb_dj_05_fs).
class TFS_1_EDIT_Form : public TLineStrip
{
    Q_OBJECT
public:
    explicit TFS_1_EDIT_Form(QWidget *parent = nullptr);
    QLineEdit *ed_fsqx, *ed_pfl;
};

// Where the line's process waste gas goes (tb_dj_05_fq).
class TFQ_1_EDIT_Form : public TLineStrip
{
    Q_OBJECT
public:
    explicit TFQ_1_EDIT_Form(QWidget *parent = nullptr);
    QLineEdit *ed_fsqx, *ed_pfl;
};

// Where the line's hazardous waste goes (tb_dj_05_gf).
class TFW_1_EDIT_Form : public TLineStrip
{
    Q_OBJECT
public:
    explicit TFW_1_EDIT_Form(QWidget *parent = nullptr);
    QComboBox *ed_wfqx;
    QLineEdit *ed_jsmc, *ed_zyl;
};

// A characteristic chemical pollutant of the line (tb_dj_05_tz).
class TTZ_1_EDIT_Form : public TLineStrip
{
    Q_OBJECT
public:
    explicit TTZ_1_EDIT_Form(QWidget *parent = nullptr);
    QLineEdit *ed_tzmc, *ed_pwqd, *ed_cwjd, *ed_pfqx;
};
