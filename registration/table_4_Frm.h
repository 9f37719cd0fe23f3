#pragma once
// Table one, part three: protection targets around the enterprise (tb_dj_03 and
// one tb_dj_03_sub row per target, water "S" and air "Q").

#include "EntryForm.h"
#include "FormParts.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Tsel_bhmb_Form;

// One protection target: name, type (picked from the type list), size, distance.
class Ttarget_EDIT_Form : public TRowStrip
{
    Q_OBJECT
public:
    Ttarget_EDIT_Form(bool water, QWidget *parent = nullptr);

    bool isWater() const { return m_water; }
    QString typeCode() const { return m_typeCode; }
    // A type chosen in the picker: its code is kept, its name shown.
    void setType(const QString &code, const QString &name);
    void loadRow(const QSqlRecord &record) override;

    QLineEdit *ed_target_mc, *ed_fldm, *ED_GM, *ED_Jl;
    QPushButton *btn_fldm, *del_btn;

signals:
    // The type box asks for the type picker.
    void typeRequested(Ttarget_EDIT_Form *strip);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_water;
    QString m_typeCode;
};

class Ttable_4_Form : public TEntryForm
{
    Q_OBJECT
public:
    explicit Ttable_4_Form(QWidget *parent = nullptr);

    TRadioPair m_water, m_zone, m_air;
    QPlainTextEdit *Memo_S, *Memo_Q;
    QPushButton *btn_add_s, *btn_add_q;
    TStripList *m_waterList, *m_airList;

    QList<Ttarget_EDIT_Form *> waterStrips() const;
    QList<Ttarget_EDIT_Form *> airStrips() const;
    // "添加" of a list: refused with a warning while a strip before it is incomplete.
    void addTarget(bool water);

    // Opens the protection-target type picker for the strip's list.
    void pickType(Ttarget_EDIT_Form *strip);
    // Made on first use and kept.
    Tsel_bhmb_Form *typePicker() const { return m_typePicker; }

    TPrintData printData() override;

protected:
    void afterClear() override;
    void loadExtra(const QSqlRecord &record) override;
    QString runChecks() override;
    QStringList extraTables() const override { return {QStringLiteral("tb_dj_03_sub")}; }
    bool writeSubRows() override;

private:
    TStripList *makeList(bool water);
    // Each "有/是" opens its list's "添加"; "无/否" closes it and warns, keeping the strips.
    TGate *m_waterGate, *m_airGate;
    Tsel_bhmb_Form *m_typePicker = nullptr;
};
