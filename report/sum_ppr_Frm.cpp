/*
 * Shows a summary of one report table for a region: a grid of rows, a total row under it, an
 * optional band row over it, and a bar chart beside it. The grid's data lives in m_result, which
 * RunSummary replaces on each ShowSummary. TSummaryModel reads that data through gridRows and
 * gridText, so showResult only resets the model and refreshes the total row, the labels and the
 * chart. Printing hands the template a numbered band, and printVariable then walks the grid cell
 * by cell through the print cursor that printData resets.
 */
#include "sum_ppr_Frm.h"

#include "DataModule.h"
#include "SummaryChart.h"
#include "SummaryExport.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

// The grid's rows as a model: a national summary by enterprise has as many rows as
// there are reports, too many for one item per cell.
class TSummaryModel : public QAbstractTableModel
{
public:
    // The model keeps only a pointer to the form, so the form must outlive it. Here the form is
    // also its parent.
    TSummaryModel(const Tsum_ppr_Form *form, QObject *parent) : QAbstractTableModel(parent), m_form(form) {}
    void reset()
    {
        // An empty reset tells the view to read rows and cells again after m_result has been
        // replaced.
        beginResetModel();
        endResetModel();
    }
    // The count is never below kSummaryGridRows, so a short result still fills the grid with blank
    // rows.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_form->gridRows(); }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_form->kind().columnCount();
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole)
            return m_form->gridText(index.row(), index.column());
        if (role == Qt::TextAlignmentRole)
            return int((index.column() == 1 ? Qt::AlignLeft : index.column() == 0 ? Qt::AlignHCenter : Qt::AlignRight)
                       | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_form->kind().headings.value(section);
        return {};
    }

private:
    const Tsum_ppr_Form *m_form;
};

namespace {

const int kRowHeight = 24;

QTableWidget *oneRowGrid(const QString &name, int columns, QWidget *parent)
{
    auto *g = new QTableWidget(1, columns, parent);
    g->setObjectName(name);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::NoSelection);
    g->setFocusPolicy(Qt::NoFocus);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setRowHeight(0, kRowHeight);
    // The fixed height is one row plus the frame at the top and bottom, so the grid shows exactly
    // one row and no empty space.
    g->setFixedHeight(kRowHeight + 2 * g->frameWidth());
    for (int c = 0; c < columns; ++c)
        g->setItem(0, c, new QTableWidgetItem);
    return g;
}

// A one-row grid under or over the list keeps its columns and its sideways
// scrolling in step with the list's.
void followColumns(QTableView *grid, QTableWidget *follower)
{
    QHeaderView *header = grid->horizontalHeader();
    // The current widths are copied first. Later changes follow through the signal, so this must
    // be called after the list's column widths are set.
    for (int c = 0; c < follower->columnCount(); ++c)
        follower->setColumnWidth(c, header->sectionSize(c));
    QObject::connect(header, &QHeaderView::sectionResized, follower,
                     [follower](int c, int, int size) { follower->setColumnWidth(c, size); });
    QObject::connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, follower->horizontalScrollBar(),
                     &QScrollBar::setValue);
}

} // namespace

Tsum_ppr_Form::Tsum_ppr_Form(int table, QWidget *parent)
    : QWidget(parent), m_kind(SummaryKind(table))
{
    setObjectName(m_kind.formName);
    m_result.table = table;
    m_result.year = DMOD ? DMOD->WorkYear : QString();
    // An empty result still gets totals, one for each figure column, which is the column count
    // minus the number and name columns.
    m_result.totals = SummaryTotals(m_kind, TSummaryRows(m_kind.columnCount() - 2));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    title_Label = new QLabel(m_kind.caption, this);
    title_Label->setObjectName(QStringLiteral("title_Label"));
    title_Label->setAlignment(Qt::AlignCenter);
    QFont big = title_Label->font();
    big.setPointSize(16);
    big.setBold(true);
    title_Label->setFont(big);
    layout->addWidget(title_Label);

    auto *info = new QHBoxLayout;
    // Each label gets an optional caption after it and a 12-pixel gap, so a field is placed before
    // its caption.
    auto label = [this, info](const char *name, const char *caption) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(90);
        l->setStyleSheet(QStringLiteral("font-weight: bold;"));
        info->addWidget(l);
        if (caption)
            info->addWidget(new QLabel(QString::fromUtf8(caption), this));
        info->addSpacing(12);
        return l;
    };
    Lab_sheng = label("Lab_sheng", "省（自治区、直辖市）");
    Lab_shi = label("Lab_shi", "地（市、州、盟）");
    Lab_xian = label("Lab_xian", "县（区、市、旗）");
    info->addStretch(1);
    Lab_year = label("Lab_year", nullptr);
    layout->addLayout(info);

    auto *split = new QSplitter(Qt::Horizontal, this);
    auto *left = new QWidget(split);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);

    m_model = new TSummaryModel(this, this);
    tsGrid = new QTableView(left);
    tsGrid->setObjectName(QStringLiteral("tsGrid"));
    tsGrid->setModel(m_model);
    tsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    tsGrid->verticalHeader()->hide();
    tsGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tsGrid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    tsGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tsGrid->horizontalHeader()->setMinimumHeight(kRowHeight + 6);
    tsGrid->setColumnWidth(0, 46);
    // Table 6 gets a wider name column than the other tables.
    tsGrid->setColumnWidth(1, m_kind.table == 6 ? 250 : 210);
    for (int c = 2; c < m_kind.columnCount(); ++c)
        tsGrid->setColumnWidth(c, 118);
    // The minimum height shows kSummaryGridRows rows plus the header, since the vertical scroll
    // bar is off until there are more rows.
    tsGrid->setMinimumHeight(kRowHeight * (kSummaryGridRows + 1) + 10);

    if (m_kind.quantityBands) {
        BandGrid = oneRowGrid(QStringLiteral("BandGrid"), m_kind.columnCount(), left);
        BandGrid->setWordWrap(true); // the second band is longer than its two columns
        BandGrid->setRowHeight(0, 2 * kRowHeight - 6);
        BandGrid->setFixedHeight(2 * kRowHeight - 6 + 2 * BandGrid->frameWidth());
        // Each band spans two figure columns: columns 2–3 and columns 4–5.
        BandGrid->setSpan(0, 2, 1, 2);
        BandGrid->setSpan(0, 4, 1, 2);
        BandGrid->item(0, 2)->setText(QStringLiteral("重点环境管理危险化学品"));
        BandGrid->item(0, 4)->setText(QStringLiteral("重点环境管理危险化学品及其特征化学污染物"));
        for (int c : {2, 4})
            BandGrid->item(0, c)->setTextAlignment(Qt::AlignCenter);
        leftLayout->addWidget(BandGrid);
        followColumns(tsGrid, BandGrid);
    }
    leftLayout->addWidget(tsGrid, 1);
    // FootGrid always exists, whereas BandGrid is null unless the kind has quantity bands.
    // showResult checks for that.
    FootGrid = oneRowGrid(QStringLiteral("FootGrid"), m_kind.columnCount(), left);
    leftLayout->addWidget(FootGrid);
    followColumns(tsGrid, FootGrid);

    chart_View = NewSummaryChartView(split);
    chart_View->setObjectName(QStringLiteral("chart_View"));
    chart_View->setMinimumWidth(360);
    split->addWidget(left);
    split->addWidget(chart_View);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setSizes({780, 440});
    layout->addWidget(split, 1);

    // This call runs last, because it needs the model, FootGrid and chart_View.
    showResult();
}

int Tsum_ppr_Form::gridRows() const
{
    return std::max(kSummaryGridRows, int(m_result.rows.size()));
}

QString Tsum_ppr_Form::gridText(int row, int column) const
{
    if (row < 0 || row >= m_result.rows.size())
        return QString();
    // Result rows have no number column, so grid column c reads result column c−1. For example,
    // column 1 shows the name from result column 0, and column 0 shows the number for row+1.
    return column == 0 ? SummaryRowNumber(row + 1) : m_result.rows.text(row, column - 1);
}

bool Tsum_ppr_Form::ShowSummary(const QString &regionCode)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The first summary after a large import recounts many counties, for a
    // while: say how far it is (the dialog shows only when it takes that long).
    std::unique_ptr<QProgressDialog> recount;
    // The dialog is created only on the first progress call, so a summary that never reports
    // progress never builds one.
    const TSummaryProgress progress = [this, &recount](qint64 done, qint64 total) {
        if (!recount) {
            recount = std::make_unique<QProgressDialog>(this);
            recount->setObjectName(QStringLiteral("recount_Progress"));
            recount->setWindowTitle(QStringLiteral("数据汇总"));
            recount->setWindowModality(Qt::WindowModal);
            recount->setCancelButton(nullptr);
            recount->setMinimumDuration(800);
            recount->setRange(0, 1000);
        }
        recount->setLabelText(QStringLiteral("正在重新统计有改动的地区：%1 / %2 份报告").arg(done).arg(total));
        // Progress is scaled to 0–1000. For example, 3 of 8 reports gives 375. A total of 0 counts
        // as finished.
        recount->setValue(total > 0 ? int(done * 1000 / total) : 1000);
    };
    m_result = RunSummary(m_kind.table, DMOD ? DMOD->WorkYear : QString(), regionCode, TSummarySource::Totals, progress);
    // The dialog is closed before the new result is drawn.
    recount.reset();
    showResult();
    QApplication::restoreOverrideCursor();
    return m_result.ran;
}

void Tsum_ppr_Form::showResult()
{
    m_model->reset();
    // The scroll bar appears only when the result has more rows than the grid shows.
    tsGrid->setVerticalScrollBarPolicy(m_result.rows.size() > kSummaryGridRows ? Qt::ScrollBarAlwaysOn
                                                                               : Qt::ScrollBarAlwaysOff);
    FootGrid->item(0, 0)->setText(QStringLiteral("合计"));
    for (int c = 1; c < m_kind.columnCount(); ++c)
        FootGrid->item(0, c)->setText(m_result.ran ? m_result.totals.value(c - 1) : QString());
    // The band and total rows leave room for the list's scroll bar so their columns stay under its columns.
    const int room = tsGrid->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
        ? tsGrid->verticalScrollBar()->sizeHint().width() : 0;
    for (QTableWidget *g : {FootGrid, BandGrid})
        if (g)
            g->setContentsMargins(0, 0, room, 0);
    Lab_year->setText(m_result.yearLabel());
    Lab_sheng->setText(m_result.sheng);
    Lab_shi->setText(m_result.shi);
    Lab_xian->setText(m_result.xian);
    showChart();
}

void Tsum_ppr_Form::showChart()
{
    TSummaryChart chart;
    chart.title = m_kind.chartTitle;
    // One bar per row, as long as everything it produced, used, released and
    // transferred, in one colour per quantity. A horizontal bar chart draws its
    // first category at the bottom: largest last.
    QList<int> largest = LargestSummaryRows(m_result, kSummaryChartRows);
    // The rows are turned around so that the largest bar is drawn at the top.
    std::reverse(largest.begin(), largest.end());
    for (const int row : std::as_const(largest)) {
        QString name = m_result.rows.text(row, 0);
        if (name.isEmpty())
            name = QStringLiteral("（未填）");
        // A name longer than 16 characters is cut to 15 characters plus "…", so every category is
        // at most 16 characters long.
        chart.categories << (name.size() > 16 ? name.left(15) + QStringLiteral("…") : name);
    }
    QList<double> lengths(largest.size(), 0.0);
    for (int c = 2; c < m_kind.columnCount(); ++c) {
        // Each figure column is one quantity, named by its heading with the unit removed.
        chart.quantities << QString(m_kind.headings.at(c)).remove(QStringLiteral("（吨/年）"));
        QList<double> values;
        for (int i = 0; i < largest.size(); ++i) {
            const double v = m_result.rows.number(largest.at(i), c - 2);
            values << v;
            // A bar's length is the sum of its quantities. For example, 2, 3 and 5 give a length
            // of 10, and chart.top keeps the longest bar.
            lengths[i] += v;
            chart.top = std::max(chart.top, lengths[i]);
        }
        chart.values << values;
    }
    ShowSummaryChart(chart_View, chart);
}

bool Tsum_ppr_Form::ExportSummary()
{
    return ExportSummaryXlsx(m_result, this);
}

QVariant Tsum_ppr_Form::printVariable(const QString &name)
{
    // Names are matched without regard to case.
    const QString n = name.toLower();
    const int columns = m_kind.columnCount();
    // Each "s" variable returns the next grid cell in reading order. With 7 columns, calls 1–7
    // read row 1 and call 8 moves on to row 2, column 0. The result therefore depends on the order
    // in which the template asks for the variables.
    if (n.startsWith(QLatin1Char('s'))) {
        if (m_printColumn > columns) {
            ++m_printRow;
            m_printColumn = 1;
        }
        return gridText(m_printRow - 1, m_printColumn++ - 1);
    }
    if (n.startsWith(QLatin1Char('c'))) {
        bool ok = false;
        const int i = n.mid(1).toInt(&ok);
        // c1 is the total row's second cell (the count), c2 … its sums.
        if (ok && i >= 1 && i < columns)
            return FootGrid->item(0, i)->text();
    }
    return {};
}

TPrintData Tsum_ppr_Form::printData()
{
    m_printRow = 1;
    m_printColumn = 1;
    TPrintData data;
    TDataSet band;
    band.columns = {QStringLiteral("row")};
    // The band has one row per grid row, blank rows included, so the print has as many lines as
    // the grid.
    for (int r = 0; r < gridRows(); ++r)
        band.rows.append(QVariantList{r + 1});
    data.setDataSet(QStringLiteral("band"), band);
    data.setVariable(QStringLiteral("tableName"), title_Label->text());
    data.setVariable(QStringLiteral("Asheng"), Lab_sheng->text());
    data.setVariable(QStringLiteral("Ashi"), Lab_shi->text());
    data.setVariable(QStringLiteral("xian"), Lab_xian->text());
    data.setVariable(QStringLiteral("nian"), Lab_year->text());
    // The provider reads the print cursor that was reset above, so printData must run before each
    // print.
    data.setVariableProvider([this](const QString &name) { return printVariable(name); });
    return data;
}

void Tsum_ppr_Form::PrintSummary()
{
    // The template is chosen by the kind's printStem.
    TReportPrinter::Preview(TReportPrinter::TemplatePath(m_kind.printStem), printData(), this);
}

Tsum_ppr_Form *MakeSummaryForm(int table, QWidget *parent)
{
    // Tables 4 to 7 each get their own form class. Any other number returns nullptr.
    switch (table) {
    case 4:
        return new Tsum_ppr_6_Form(parent);
    case 5:
        return new Tsum_ppr_5_Form(parent);
    case 6:
        return new Tsum_ppr_4_Form(parent);
    case 7:
        return new Tsum_ppr_7_Form(parent);
    default:
        return nullptr;
    }
}
