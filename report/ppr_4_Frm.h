#pragma once
// The report's table three: every substance sheet of table two in two groups, key
// hazardous chemicals (CP_TYPE "1") and characteristic pollutants ("2"), each with
// its count and column totals. It stores nothing; every load rebuilds it from
// tb_ppr_02, so it shows what table two has saved.

#include "EntryForm.h"

class QLineEdit;
class QPushButton;
class TDateBox;
class Tppr_hxp_3_EDIT_Form;

class Tppr_4_Form : public TEntryForm
{
    Q_OBJECT
public:
    explicit Tppr_4_Form(QWidget *parent = nullptr);

    void LoadRecord(const QString &iid) override;
    bool SaveRecord(bool) override { return false; }
    TPrintData printData() override;

    // A sum in its shortest decimal form (3.75 + 1.25 shows "5").
    static QString ShortestText(double value);

    enum Group { Chemicals, Pollutants };
    QList<Tppr_hxp_3_EDIT_Form *> rows(Group group) const;
    QLineEdit *countBox(Group group) const { return group == Chemicals ? ED_WF_COUNT : ED_TZ_COUNT; }
    // The seven total boxes of the group, in column order.
    QList<QLineEdit *> totals(Group group) const;

    QLineEdit *ED_WF_COUNT = nullptr, *ED_TZ_COUNT = nullptr;
    QLineEdit *ed_wx_q = nullptr, *ed_wx_S = nullptr, *ed_wx_T = nullptr, *ed_wx_SUM = nullptr, *ed_wx_WS = nullptr,
              *ed_wx_CZ = nullptr, *ed_wx_ZYSUM = nullptr;
    QLineEdit *ed_tz_q = nullptr, *ed_tz_S = nullptr, *ed_tz_T = nullptr, *ed_TZ_SUM = nullptr, *ed_tz_WS = nullptr,
              *ed_tz_CZ = nullptr, *ed_tz_ZYSUM = nullptr;
    QLineEdit *ed_tbr = nullptr;
    TDateBox *TB_date = nullptr;
    QPushButton *cxButton3 = nullptr; // 刷新
    QPushButton *cxButton4 = nullptr; // 打印

private:
    QWidget *buildGroup(Group group, const QString &before, const QString &after, const QString &nameHeading);
    void fillGroup(Group group);

    TStripList *m_lists[2] = {nullptr, nullptr};
};
