#pragma once
// Table one, part four: compliance with environmental law (tb_dj_04, one
// tb_dj_04_sub_xk row per licence and one tb_dj_04_sub_sg row per accident).

#include "EntryForm.h"
#include "FormParts.h"
#include "YearMonthEdit.h"

class TDateBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// One licence or approval of one kind. Kinds 1 and 2 are dated by the year and month
// of approval, kinds 3 to 7 by their period of validity.
class Taduit_EDIT_Form : public TRowStrip
{
    Q_OBJECT
public:
    Taduit_EDIT_Form(int kind, QWidget *parent = nullptr);

    int kind() const { return m_kind; }
    QString kindName() const;
    static QString KindName(int kind);
    bool datedByMonth() const { return m_kind <= 2; }
    QString startValue() const;
    QString endValue() const;
    void setStartValue(const QString &value);
    void setEndValue(const QString &value);

    QPlainTextEdit *MeMo_file, *Memo_jg;
    QLineEdit *ed_year, *ed_month;
    TDateBox *S_date, *E_date;
    QPushButton *del_btn;

private:
    int m_kind;
};

// One environmental pollution accident.
class TSG_EDIT_Form : public TRowStrip
{
    Q_OBJECT
public:
    explicit TSG_EDIT_Form(QWidget *parent = nullptr);

    TYearMonthEdit *SG_Date;
    QPlainTextEdit *SG_jb, *sg_nr, *sg_yx, *sg_cf;
    QPushButton *del_btn;
};

class Ttable_5_Form : public TEntryForm
{
    Q_OBJECT
public:
    explicit Ttable_5_Form(QWidget *parent = nullptr);

    // Every licence strip in list order: loaded ones, then blanks, then added ones.
    QList<Taduit_EDIT_Form *> licences() const;
    QList<Taduit_EDIT_Form *> licences(int kind) const;
    Taduit_EDIT_Form *addLicence(int kind);
    QList<TSG_EDIT_Form *> accidents() const;
    TSG_EDIT_Form *addAccident();

    // Attachment kinds of the four upload buttons: licences, monitoring, audit, plan.
    static constexpr const char *kAttachKinds[4] = {"02", "03", "04", "05"};

    QPlainTextEdit *Memo_xk, *memo_pf, *memo_qjsc, *Memo_hjyj, *xxgk_nr, *memo_xxgk;
    // Discharge rows 废水, 废气, 噪声.
    struct Discharge {
        QString prefix; // fs, fq, zs
        QString name;   // 废水 ...
        QLineEdit *jcmc, *bzh, *jb;
        TRadioPair met;
    };
    QList<Discharge> m_discharge;
    TRadioPair m_qjsc, m_qjscDone, m_qjscAssessed, m_qjscAccepted;
    TYearMonthEdit *qjsc_Date, *ed_hjyj_bzsj, *ed_hjyj_basj, *xxgk_date;
    QLineEdit *qjsc_ysdw;
    TRadioPair m_plan, m_drill, m_filed;
    QLineEdit *ED_ylcount, *ED_hjyj_badw, *ED_hjyj_baCode;
    TRadioPair m_accident;
    QLineEdit *ed_sg_count;
    QPushButton *btn_add_sg;
    TRadioPair m_disclosed;
    QLineEdit *ED_xxgkfs;
    QPushButton *btn_attach[4];

public:
    TPrintData printData() override;

protected:
    void loadExtra(const QSqlRecord &record) override;
    QString runChecks() override;
    QStringList extraTables() const override
    {
        return {QStringLiteral("tb_dj_04_sub_xk"), QStringLiteral("tb_dj_04_sub_sg")};
    }
    bool writeSubRows() override;

private:
    QWidget *buildLicences();
    QWidget *buildDischarge();
    QWidget *buildAudit();
    QWidget *buildPlan();
    QWidget *buildAccidents();
    QWidget *buildDisclosure();
    void bindColumns();
    void declareGates();
    // The answers that open the plan, drill, filing, accident and disclosure boxes.
    QList<TGate *> m_gates;
    QString checkDischarge(const Discharge &row);

    // One list of licences shown in seven groups, group n holding kind n.
    TStripList *m_licenceList = nullptr;
    TStripList *m_accidentList = nullptr;
};
