/*
 * Builds a modal picker whose read-only grid selects one whole row, with one column per Column
 * entry; the dialog width follows the visible columns. Rows come either from a ready list through
 * SetRows or from a statement through LoadRows, which reads each Column's field from every result
 * record and then hands the rows to SetRows. OK and a double click both go through AcceptCurrent,
 * which closes with the result chosen by the subclass only when the grid has rows; cancel closes
 * with CancelResult. GetSelCode and GetSelName read the current row at the code and name columns
 * given to the constructor.
 */
#include "CodeListPicker.h"

#include "DataModule.h"
#include "PickerParts.h"
#include "ShareCommon.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QVBoxLayout>

TListPicker::TListPicker(const QString &caption, const QString &title, const QList<Column> &columns,
                         int codeColumn, int nameColumn, int acceptResult, QWidget *parent)
    : QDialog(parent)
    , m_columns(columns)
    , m_codeColumn(codeColumn)
    , m_nameColumn(nameColumn)
    , m_acceptResult(acceptResult)
{
    setWindowTitle(caption);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    title_Lab = PickerParts::AddHeading(layout, this, title, QStringLiteral("title_Lab"));
    title_Lab->setAlignment(Qt::AlignCenter);

    tsGrid = new QTableWidget(0, columns.size(), this);
    tsGrid->setObjectName(QStringLiteral("tsGrid"));
    tsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    tsGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    tsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tsGrid->verticalHeader()->setDefaultSectionSize(tsGrid->fontMetrics().height() + 8);
    tsGrid->horizontalHeader()->setStretchLastSection(true);
    // The dialog width is 60 plus the widths of the visible columns, clamped to 420..900 when the
    // dialog is resized; two visible columns of 120 give 300, so the dialog opens 420 wide.
    int width = 60;
    for (int c = 0; c < columns.size(); ++c) {
        tsGrid->setHorizontalHeaderItem(c, new QTableWidgetItem(columns.at(c).heading));
        tsGrid->setColumnWidth(c, columns.at(c).width);
        tsGrid->setColumnHidden(c, columns.at(c).hidden);
        if (!columns.at(c).hidden)
            width += columns.at(c).width;
    }
    layout->addWidget(tsGrid, 1);
    connect(tsGrid, &QTableWidget::cellDoubleClicked, this, [this] { AcceptCurrent(); });

    const PickerParts::OkCancel buttons = PickerParts::AddOkCancel(layout, this);
    btn_ok = buttons.ok;
    btn_cancel = buttons.cancel;
    connect(btn_ok, &QPushButton::clicked, this, &TListPicker::AcceptCurrent);
    connect(btn_cancel, &QPushButton::clicked, this, &TListPicker::reject);
    resize(qBound(420, width, 900), 440);
}

void TListPicker::reject()
{
    done(CancelResult);
}

void TListPicker::AcceptCurrent()
{
    // On an empty grid nothing happens and the dialog stays open.
    if (tsGrid->rowCount() > 0)
        done(m_acceptResult);
}

static QString cellText(const QTableWidget *grid, int column)
{
    // A negative column means the picker has no such column, so the text is empty.
    if (grid->rowCount() == 0 || column < 0)
        return QString();
    // With no current row (currentRow is -1) the first row is read.
    const int row = qMax(0, grid->currentRow());
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

QString TListPicker::GetSelCode() const
{
    return cellText(tsGrid, m_codeColumn);
}

QString TListPicker::GetSelName() const
{
    return cellText(tsGrid, m_nameColumn);
}

void TListPicker::SetTitle(const QString &title)
{
    title_Lab->setText(title);
}

void TListPicker::SetHeading(int column, const QString &heading)
{
    tsGrid->horizontalHeaderItem(column)->setText(heading);
}

void TListPicker::SetRows(const QList<QStringList> &rows)
{
    // Dropping to zero rows first deletes every old item before the new size is set.
    tsGrid->setRowCount(0);
    tsGrid->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < m_columns.size(); ++c)
            tsGrid->setItem(r, c, new QTableWidgetItem(rows.at(r).value(c)));
    if (!rows.isEmpty())
        tsGrid->setCurrentCell(0, 0);
}

bool TListPicker::LoadRows(const QString &sql, const QVariantList &values)
{
    // Emptied before the query, so a failing statement leaves the grid empty.
    tsGrid->setRowCount(0);
    QSqlQuery q;
    if (!PickerParts::Select(sql, values, this, &q))
        return false;
    QList<QStringList> rows;
    while (q.next()) {
        const QSqlRecord r = q.record();
        QStringList cells;
        for (const Column &c : std::as_const(m_columns))
            cells << FieldText(r, c.field);
        rows << cells;
    }
    SetRows(rows);
    return true;
}
