#pragma once
// The regional summaries, tables four to seven: what each table is (caption,
// headings, print template), its statement over the stored reports, and the
// computed table (rows, total row, region labels) that the page, the
// spreadsheet, the print and the command line all show.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

struct TSummaryKind {
    int table = 0;          // 4 to 7
    QString caption;        // title, sheet name and proposed file name
    QString formName;       // object name of the table's form
    QString printStem;      // res/<stem>.html
    QStringList headings;   // grid headings, "序号" first
    QString countUnit;      // "种" or "个" after the row count
    bool quantityBands = false; // the two heading bands over the number columns
    // Columns of the result that are not shown (table seven's industry code).
    int hiddenLeading = 0;
    QString chartTitle;     // the chart of the largest rows
    int columnCount() const { return int(headings.size()); }
};

bool IsSummaryTable(int table);
// The table's description; table must be 4 to 7.
const TSummaryKind &SummaryKind(int table);

// The region a code totals: its level and the condition value (two or four
// leading digits, or the whole code). National: every report of the year.
struct TSummaryRegion {
    enum Level { National, Province, City, County, Invalid };
    Level level = Invalid;
    QString code;
    QString prefix; // what xzqh starts with (province, city) or equals (county)
};
TSummaryRegion SummaryRegion(const QString &code);

struct TSummaryStatement {
    QString sql;
    QVariantList values;
};
// The table's statement over the reports' own rows for a year and a valid
// region (every value bound). The summary gives what this gives, but reads it
// from the stored per-county totals.
TSummaryStatement SummaryStatement(int table, const QString &year, const TSummaryRegion &region);
// What the summary runs: the stored per-county totals of the year (table
// `sum_ppr_total`) added up over the region.
TSummaryStatement SummaryTotalsStatement(int table, const QString &year, const TSummaryRegion &region);
// Told how far a recount is: reports of the marked counties recounted so far,
// of how many. Called with (0, total) before the first slice and after each.
using TSummaryProgress = std::function<void(qint64 done, qint64 total)>;
// Recounts the stored totals of the year's counties that writes have marked
// since (table `sum_ppr_stale`, marked by triggers on the report tables). False
// with the error when a statement failed; the marks of what was not recounted stay.
bool RefreshSummaryTotals(const QString &year, QString *error, const TSummaryProgress &progress = {});

// A sum in its shortest decimal form ("2", "1.5"), never in exponent form.
QString ShortestNumber(double value);
// The value a sum is shown as: rounded to nine decimals of tonnes (what was
// typed), without binary noise or "-0". ShortestNumber shows this.
double ShownValue(double value);
// "01", "02", … "99", "100".
QString SummaryRowNumber(int n);

// The rows of a summary: each row's name and its number columns, kept as the
// server sent them (names as UTF-8, numbers as doubles) and turned into text
// only when a cell is asked for. A national summary by enterprise has as many
// rows as there are reports; making its million cell texts up front cost more
// than the statement, and the grid shows fifteen of them at a time.
class TSummaryRows
{
public:
    explicit TSummaryRows(int numberColumns = 0) : m_numbers(numberColumns) {}
    // Rows given as text (name, then the numbers; an empty cell is a missing value).
    static TSummaryRows FromText(int numberColumns, const QList<QStringList> &rows);

    qsizetype size() const { return m_nameEnds.size(); }
    bool isEmpty() const { return m_nameEnds.isEmpty(); }
    int numberColumns() const { return m_numbers; }

    // A cell as shown: column 0 the name, then the numbers in their shortest
    // form, empty where the value is missing.
    QString text(qsizetype row, int column) const;
    QStringList at(qsizetype row) const;
    QList<QStringList> toList() const;
    // A number cell (0 the first number column) as shown, missing = 0.
    double number(qsizetype row, int c) const;
    // Everything the row produced, used, released and transferred: what the
    // charts weigh.
    double weight(qsizetype row) const;

    // A row: the name's UTF-8 bytes and its numbers (NaN for a missing value),
    // kept as they will be shown (see ShownValue).
    void append(const char *name, qsizetype nameLength, const double *numbers);
    void reserve(qsizetype rows);
    TSummaryRows mid(qsizetype from, qsizetype count) const;
    bool operator==(const TSummaryRows &other) const;

private:
    int m_numbers = 0;
    QByteArray m_names;          // every name one after the other
    QList<qsizetype> m_nameEnds; // where each row's name ends in m_names
    QList<double> m_values;      // m_numbers per row
};

// The total row from the shown rows (each without "序号"): count + unit, then the
// sum of every number column with an empty cell counted as zero.
QStringList SummaryTotals(const TSummaryKind &kind, const TSummaryRows &rows);
QStringList SummaryTotals(const TSummaryKind &kind, const QList<QStringList> &rows);

struct TSummaryResult {
    int table = 0;
    QString year;
    TSummaryRegion region;
    // Names of the region actually totalled: province, city, county.
    QString sheng, shi, xian;
    bool ran = false;     // a statement ran and succeeded
    QString error;        // why it did not (empty for an empty or invalid region)
    TSummaryRows rows;    // the shown columns, without "序号"
    QStringList totals;   // from the count cell on (without "合计")

    QString yearLabel() const { return year + QStringLiteral(" 年"); }
    // The label of the region's names as the heading shows them.
    QString regionText() const;
};

// Where a summary's rows come from: the stored per-county totals (brought up to
// date first), or the reports' own rows (the same table, read the long way).
enum class TSummarySource { Totals, Reports };

// Runs the table's statement for the year and the region code. An empty or
// invalid code gives an empty table that did not run (no error); a failed
// statement gives ran == false with the error.
// `progress` follows the recount that comes first when writes marked counties.
TSummaryResult RunSummary(int table, const QString &year, const QString &regionCode,
                          TSummarySource source = TSummarySource::Totals, const TSummaryProgress &progress = {});

// The largest rows by quantity (all number columns together), largest first, at
// most `limit`: what the charts show.
QList<int> LargestSummaryRows(const TSummaryResult &result, int limit);
