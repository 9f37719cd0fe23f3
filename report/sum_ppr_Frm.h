#pragma once
// The four regional summary forms (tables four to seven), one family: a heading
// with the title, year and region, the grid (at least 15 numbered rows), the
// total row under it, and a bar chart of the largest rows beside it.
//
//   table four  Tsum_ppr_6_Form   key hazardous chemicals
//   table five  Tsum_ppr_5_Form   characteristic pollutants
//   table six   Tsum_ppr_4_Form   enterprises
//   table seven Tsum_ppr_7_Form   industry classes

#include "ReportPrinter.h"
#include "SummaryTables.h"

#include <QWidget>

class QLabel;
class QTableView;
class QTableWidget;
class TSummaryModel;

// The grid shows at least this many rows, blank ones after the data.
constexpr int kSummaryGridRows = 15;

class Tsum_ppr_Form : public QWidget
{
    Q_OBJECT
public:
    Tsum_ppr_Form(int table, QWidget *parent = nullptr);

    int table() const { return m_kind.table; }
    const TSummaryKind &kind() const { return m_kind; }

    // Recomputes the table for the region code and WorkYear. False when no
    // statement ran: an empty or invalid code (error() empty) or a failed
    // statement (error() says why); the table is then empty.
    bool ShowSummary(const QString &regionCode);
    QString error() const { return m_result.error; }
    const TSummaryResult &result() const { return m_result; }

    // The spreadsheet of what the form shows (save dialog, questions, file).
    bool ExportSummary();
    // The print preview of the table's template.
    void PrintSummary();
    // What the template is filled from: the band of grid rows and the variables.
    TPrintData printData();

    // Text of a grid cell as shown (column 0 is "序号"); rows past the data are blank.
    QString gridText(int row, int column) const;
    int gridRows() const;

    QTableView *tsGrid = nullptr;
    QTableWidget *FootGrid = nullptr;
    QTableWidget *BandGrid = nullptr; // tables six and seven only
    QWidget *chart_View = nullptr; // the chart module's view (SummaryChart.h)
    QLabel *title_Label = nullptr;
    QLabel *Lab_year = nullptr;
    QLabel *Lab_sheng = nullptr;
    QLabel *Lab_shi = nullptr;
    QLabel *Lab_xian = nullptr;

private:
    void showResult();
    void showChart();
    QVariant printVariable(const QString &name);

    TSummaryKind m_kind;
    TSummaryResult m_result;
    TSummaryModel *m_model = nullptr;
    // The template asks for "s1" … "s6" once per band row; these walk the grid.
    int m_printRow = 1;
    int m_printColumn = 1;
};

class Tsum_ppr_6_Form : public Tsum_ppr_Form
{
    Q_OBJECT
public:
    explicit Tsum_ppr_6_Form(QWidget *parent = nullptr) : Tsum_ppr_Form(4, parent) {}
};

class Tsum_ppr_5_Form : public Tsum_ppr_Form
{
    Q_OBJECT
public:
    explicit Tsum_ppr_5_Form(QWidget *parent = nullptr) : Tsum_ppr_Form(5, parent) {}
};

class Tsum_ppr_4_Form : public Tsum_ppr_Form
{
    Q_OBJECT
public:
    explicit Tsum_ppr_4_Form(QWidget *parent = nullptr) : Tsum_ppr_Form(6, parent) {}
};

class Tsum_ppr_7_Form : public Tsum_ppr_Form
{
    Q_OBJECT
public:
    explicit Tsum_ppr_7_Form(QWidget *parent = nullptr) : Tsum_ppr_Form(7, parent) {}
};

// The table's form (table 4 to 7).
Tsum_ppr_Form *MakeSummaryForm(int table, QWidget *parent);
