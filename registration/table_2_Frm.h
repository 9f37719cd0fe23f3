#pragma once
// Table one, part one: the enterprise's basic information (tb_dj_01).

#include "EntryForm.h"
#include "FormParts.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TRegionChain;
class Tsel_gyqu_Form;
class Tsel_hy_Form;
class TIndustryCode;

class Ttable_2_Form : public TEntryForm
{
    Q_OBJECT
public:
    enum class Address { Registered, Production };

    explicit Ttable_2_Form(QWidget *parent = nullptr);

    void LoadRecord(const QString &iid) override;
    TPrintData printData() override;

    // Takes the enterprise name, legal representative and organisation code from the
    // application form as they stand on screen, and its county when none is chosen here.
    void CopyApplicationHeader();
    void SetParentCompany(bool on) { m_parentGate->set(on); }
    void SetInPark(bool on) { m_parkGate->set(on); }
    QString GetParentOrgCode() const;
    void SetParentOrgCode(const QString &text);
    QString GetPostCode() const;
    void SetPostCode(const QString &text);
    QString GetParkCode() const;
    void SetParkCode(const QString &text);
    void ShowCountyCode(const QString &code);
    void SelectAddressRegion(Address address, const QString &code);
    QString ParkLevelCode() const;

    // The pickers behind the industry code and the park code (made on first use).
    void PickIndustry();
    void PickPark();
    Tsel_hy_Form *industryPicker() const;
    Tsel_gyqu_Form *parkPicker() const { return m_parkPicker; }


    // Header shown from the application form.
    QLineEdit *ED_qydm, *ED_fddbr;
    TCodeCells *m_orgCells;
    // Business registration.
    QLineEdit *ED_gszcID, *ED_yyqx;
    TRadioPair m_parent;
    QComboBox *com_lsgx;
    QLineEdit *ED_MQYMC;
    TCodeCells *m_parentCells;
    // Addresses.
    QComboBox *zc_sheng, *zc_shi, *zc_xian, *sc_sheng, *sc_shi, *sc_xian;
    QLineEdit *zc_xiang, *zc_jiedao, *zc_hao, *sc_xiang, *sc_jiedao, *sc_hao;
    TCodeCells *m_regionCells, *m_postCells;
    QLineEdit *ED_jd_d, *ED_jd_f, *ED_jd_m, *ED_wd_d, *ED_wd_f, *ED_wd_m;
    // Park.
    TRadioPair m_park;
    QRadioButton *yqjb_gj, *yqjb_sheng, *yqjb_shi, *yqjb_qt;
    QLineEdit *ED_yujb_qt, *ed_yqmc;
    TCodeCells *m_parkCells;
    QPushButton *local_yqdm_btn;
    // Industry, registration type, figures.
    QLineEdit *ED_hymc, *ED_hydm;
    QPushButton *hyfl_dm;
    QLineEdit *ed_djzclx;
    QComboBox *ed_djzclxdm, *com_qygm;
    QLineEdit *ED_zczj, *ed_gyzcz, *ed_cqmj, *ed_qyrs, *ed_scsj;
    QLineEdit *ed_KYSJ_YEAR, *ed_KYSJ_MOOM, *ed_GJSJ_YEAR, *ed_GJSJ_MOOM;
    QPushButton *btn_licence_attach, *btn_plan_attach;

protected:
    void afterClear() override;
    void loadExtra(const QSqlRecord &record) override;
    QString runChecks() override;

private:
    QWidget *buildIdentity();
    QWidget *buildAddresses();
    QWidget *buildPark();
    QWidget *buildFigures();
    void bindColumns();
    void wireBehaviour();
    void fillCodeLists();
    QList<QAbstractButton *> levelButtons() const;
    // "有上级公司" opens the parent company's boxes, "是" of the park question the park's.
    TGate *m_parentGate = nullptr, *m_parkGate = nullptr;
    // A leave check of a number box: false when the value is refused.
    void checkRangeOnLeave(QLineEdit *box, int low, int high, const QString &message, bool warnAndStay);

    TRegionChain *m_registered = nullptr;
    TRegionChain *m_production = nullptr;
    TIndustryCode *m_industry = nullptr;
    Tsel_gyqu_Form *m_parkPicker = nullptr;
};
