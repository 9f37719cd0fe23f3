#pragma once
// The summary page of the report workflow ("汇总表"): the region lists, the four
// table commands, "汇总", the spreadsheet and print commands, and one tab per
// summary table, each created on first use and kept.

#include <QWidget>

class QAction;
class QTabWidget;
class TRegionLists;
class Tsum_ppr_Form;

class TSummaryPage : public QWidget
{
    Q_OBJECT
public:
    explicit TSummaryPage(QWidget *parent = nullptr);

    // Opening the page: the lists preselected from WorkRegionCode, the table tabs
    // hidden but table four's, table four computed for WorkRegionCode.
    void Open();
    // A table command (4 to 7): its tab shown and active, computed for WorkRegionCode.
    void ShowTable(int table);
    // "汇总": the active table for the region chosen in the lists.
    void Summarise();
    void ExportActive();
    void PrintActive();

    Tsum_ppr_Form *form(int table) const;
    Tsum_ppr_Form *activeForm() const;
    TRegionLists *regionLists() const { return m_lists; }
    QTabWidget *pageControl() const { return m_tabs; }

signals:
    // "返回企业列表".
    void backRequested();

private:
    Tsum_ppr_Form *ensureForm(int table);
    QAction *addCommand(const QString &name, const QString &text, const QString &tip);
    bool reportOutcome(Tsum_ppr_Form *form, bool ran, bool sayDone);

    TRegionLists *m_lists = nullptr;
    QTabWidget *m_tabs = nullptr;
    QWidget *m_bar = nullptr;
    Tsum_ppr_Form *m_forms[4] = {};
};
