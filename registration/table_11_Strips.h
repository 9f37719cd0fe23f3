#pragma once
// The row strips of table seven (pollution prevention): waste-water treatment and
// pre-treatment facilities, waste-water outlets, waste-gas treatment facilities,
// waste-gas outlets, hazardous wastes and characteristic chemical pollutants.

#include "FormParts.h"
#include "StripList.h"

#include <QList>
#include <QPointer>

class QCheckBox;
class QDialog;
class QLineEdit;
class QPushButton;
class Tsel_fs_clff_Form;
class Tsel_snst_Form;
class Tsel_fs_pfqx_Form;
class Tsel_fq_cl_Form;
class Tsel_GF_ll_Form;
class Tsel_GF_CZ_Form;

// The code pickers the strips open: each made on first use and kept, shown
// modally only when it is not showing already. One set per table-seven form.
class TPollutionPickers
{
public:
    explicit TPollutionPickers(QWidget *owner) : m_owner(owner) {}
    Tsel_fs_clff_Form *waterMethods();
    Tsel_snst_Form *receivingWaters();
    Tsel_fs_pfqx_Form *destinations();
    Tsel_fq_cl_Form *gasMethods();
    Tsel_GF_ll_Form *utilisations();
    Tsel_GF_CZ_Form *disposals();

    // The pickers made so far (nullptr for one not yet used).
    Tsel_fs_clff_Form *waterMethodsIfMade() const;
    Tsel_snst_Form *receivingWatersIfMade() const;

private:
    QWidget *m_owner;
    QPointer<Tsel_fs_clff_Form> m_waterMethods;
    QPointer<Tsel_snst_Form> m_receivingWaters;
    QPointer<Tsel_fs_pfqx_Form> m_destinations;
    QPointer<Tsel_fq_cl_Form> m_gasMethods;
    QPointer<Tsel_GF_ll_Form> m_utilisations;
    QPointer<Tsel_GF_CZ_Form> m_disposals;
};

// What every strip of table seven is built from: text boxes, number boxes and
// picked pairs (a code and a name filled together by a picker), each one column
// of its sub-table, written in declaration order.
class TPollutionStrip : public TRowStrip
{
    Q_OBJECT
public:
    // `table` is the sub-table whose columns the boxes fill.
    TPollutionStrip(const QString &table, TPollutionPickers *pickers, QWidget *parent);

protected:
    // A text box of one column.
    QLineEdit *textBox(const QString &name, const QString &column, const QString &heading, int width);
    // A number box of one column; a final save refuses it holding anything but a number.
    QLineEdit *numberBox(const QString &name, const QString &column, const QString &heading, int width,
                         TNumberKind kind);
    void checkNumber(QLineEdit *box, const QString &heading);
    // A picked pair: the name box shown with the picker's button beside it, the code
    // box hidden. With `shownName` the pair's name is that box (a column of its own)
    // and the code box is the one shown. The shown box takes no typing; Backspace
    // empties the pair.
    struct Pair {
        QLineEdit *code = nullptr;
        QLineEdit *name = nullptr;
        QPushButton *button = nullptr;
    };
    Pair pickedPair(const QString &codeName, const QString &nameName, const QString &buttonName,
                    const QString &heading, int width, QLineEdit *shownName = nullptr);
    // Runs the picker: on the accept result its code and name go into the pair.
    template <class Picker>
    void pick(Picker *picker, const Pair &pair);

    TPollutionPickers *m_pickers;

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    QList<Pair> m_pairs;
};

// A treatment facility for waste water, of the enterprise itself (tb_dj_07_fs_zcl)
// or before commissioned treatment (tb_dj_07_fs_ycl): the same boxes.
class TFSCL_11_EDIT_Form : public TPollutionStrip
{
    Q_OBJECT
public:
    TFSCL_11_EDIT_Form(const QString &table, TPollutionPickers *pickers, QWidget *parent);
    QLineEdit *ed_o_dm, *ed_ssmc, *ed_wrw, *ed_ffdm, *ed_ff_mc, *en_nl, *en_sjcll, *en_fsqx;
    QPushButton *ff_btn, *del_btn;
};

class TFSZCL_11_EDIT_Form : public TFSCL_11_EDIT_Form
{
    Q_OBJECT
public:
    TFSZCL_11_EDIT_Form(TPollutionPickers *pickers, QWidget *parent);
};

class TFSYCL_11_EDIT_Form : public TFSCL_11_EDIT_Form
{
    Q_OBJECT
public:
    TFSYCL_11_EDIT_Form(TPollutionPickers *pickers, QWidget *parent);
};

// A waste-water outlet (tb_dj_07_fspk).
class TFSPF_11_EDIT_Form : public TPollutionStrip
{
    Q_OBJECT
public:
    TFSPF_11_EDIT_Form(TPollutionPickers *pickers, QWidget *parent);
    // The outlet's discharge; 0 when the box holds no number.
    double RowAmount() const;
    QLineEdit *ed_o_bm, *ed_fspf_dm, *ed_fspf_mc, *ed_fs_pfl, *ed_snst_mc, *ed_snst_dm;
    QPushButton *ff_btn, *cxButton1, *del_btn;
};

// A process waste-gas treatment facility (tb_dj_07_fq_zcl).
class TFQCL_11_EDIT_Form : public TPollutionStrip
{
    Q_OBJECT
public:
    TFQCL_11_EDIT_Form(TPollutionPickers *pickers, QWidget *parent);
    QLineEdit *ed_o_dm, *ed_clss, *ed_wrw, *ed_cldm, *ed_clmc, *ed_nl, *ed_sjcl, *ed_qx;
    QPushButton *ff_btn, *del_btn;
};

// A process waste-gas outlet (tb_dj_07_fqpk).
class TFQPF_11_EDIT_Form : public TPollutionStrip
{
    Q_OBJECT
public:
    TFQPF_11_EDIT_Form(TPollutionPickers *pickers, QWidget *parent);
    double RowAmount() const;
    QLineEdit *ed_code, *ed_pfl;
    QPushButton *del_btn;
};

// A hazardous waste and what became of it (tb_dj_07_gf_zcl).
class TWFCZ_11_EDIT_Form : public TPollutionStrip
{
    Q_OBJECT
public:
    TWFCZ_11_EDIT_Form(TPollutionPickers *pickers, QWidget *parent);
    QLineEdit *ed_fw_mc, *ed_fw_dm, *ed_csl, *ed_lyl, *ed_lyfs, *ed_lyfs_mc, *ed_czl, *ed_czfs, *ed_czfs_mc,
        *ed_zcl, *ed_zyl, *ed_jsdw, *ed_xkz;
    QPushButton *lyfs_btn, *czfs_btn, *del_btn;
    // The heading row over the list, with the groups over their columns.
    static QWidget *MakeListHeadings(QWidget *parent);
};

// A characteristic chemical pollutant, in waste water, waste gas or both (tb_dj_07_tz).
class TZWRW_11_EDIT_Form : public TPollutionStrip
{
    Q_OBJECT
public:
    TZWRW_11_EDIT_Form(TPollutionPickers *pickers, QWidget *parent);
    void loadRow(const QSqlRecord &record) override;
    QLineEdit *ed_wrw, *ed_sc_pf, *ed_sc_pk, *ed_sy_pf, *ed_sy_pk;
    QCheckBox *ck_sc, *ck_sy;
    QPushButton *del_btn;

private:
    // A medium's two boxes follow its check box; clearing it empties them.
    void applyMedium(QCheckBox *medium, QLineEdit *amount, QLineEdit *outlets);
};
