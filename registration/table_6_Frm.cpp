/*
 * Shows the production lines of one registration as a read-only table and prints them. RefreshList
 * reads every line of tb_dj_05 for an iid, fills in each line's product, material and pollutant
 * names from four sub-tables, and pads the grid with blank rows. It then sizes the grid to fit all
 * its rows, so the page scrolls instead of the grid. gridRows turns the grid into plain text, and
 * printData hands that text to the DJ_20 print set. LoadRecord and the refresh button both go
 * through RefreshList.
 */
#include "table_6_Frm.h"
#include "DataModule.h"
#include "FormParts.h"
#include "RegistrationStatus.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const int kColumns = 6;

// The names of each line's rows in one sub-table, in row order, keyed by line number.
void CollectNames(QMap<QString, QStringList> &names, const QString &table, const QString &column, const QString &iid)
{
    // Sorting by scxhx and then by xh + 0 keeps names in row order, because xh is compared as a
    // number: 10 comes after 9, not after 1.
    QSqlQuery q = DMOD->Select(QStringLiteral("select scxhx, `%1` from `%2` where iid = ? order by scxhx, xh + 0")
                                   .arg(column, table),
                               {iid});
    while (q.isActive() && q.next()) {
        const QString name = q.value(1).toString().trimmed();
        // Blank names are skipped, so they add no empty slot between ';' separators.
        if (!name.isEmpty())
            names[q.value(0).toString()] << name;
    }
}

} // namespace

Ttable_6_Form::Ttable_6_Form(QWidget *parent)
    : TEntryForm(parent)
{
    setObjectName(QStringLiteral("table_6_Form"));
    open(RegistrationPage(QString(), 0, TMarkMode::Never, QStringLiteral("dj20")));
    setFixedWidth(kRegistrationFormWidth);
    auto *page = new QVBoxLayout(this);
    page->setSizeConstraint(QLayout::SetMinimumSize);
    page->addWidget(MakeTitle(this, QStringLiteral("表二  涉及危险化学品的生产线基本情况")));

    m_grid = new QTableWidget(0, kColumns, this);
    m_grid->setObjectName(QStringLiteral("scx_Grid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("生产线编号"), QStringLiteral("生产线名称"), QStringLiteral("产品名称"),
                                       QStringLiteral("原辅料名称"), QStringLiteral("工艺方法名称"),
                                       QStringLiteral("特征化学污染物名称")});
    // The grid is only a view; edits are made on table three, and the refresh button rereads them.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(true);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The last width is never used: the loop stops before it, and that column stretches to fill
    // the rest.
    const int widths[kColumns] = {90, 150, 190, 210, 150, 0};
    for (int c = 0; c < kColumns - 1; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    page->addWidget(m_grid);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btn_refresh = MakeButton(this, QStringLiteral("btn_refresh"), QStringLiteral("刷新"));
    btn_print = MakeButton(this, QStringLiteral("btn_print"), QStringLiteral("打印"));
    for (QPushButton *b : {btn_refresh, btn_print}) {
        b->setMinimumWidth(96);
        buttons->addWidget(b);
    }
    page->addLayout(buttons);
    page->addStretch();
    // Refresh reruns the read for the iid already held by the form.
    connect(btn_refresh, &QPushButton::clicked, this, [this] { RefreshList(iid()); });
    connect(btn_print, &QPushButton::clicked, this, &TEntryForm::PrintRecord);
    setDesignHeight(sizeHint().height());
}

void Ttable_6_Form::RefreshList(const QString &iid)
{
    setIid(iid);
    // Clearing the rows first means a reread never keeps rows left over from an earlier
    // registration.
    m_grid->setRowCount(0);
    // Names are joined here, in row order and without length limits.
    QMap<QString, QStringList> products, materials, pollutants;
    CollectNames(products, QStringLiteral("tb_dj_05_cp"), QStringLiteral("cp_name"), iid);
    CollectNames(materials, QStringLiteral("tb_dj_05_yl"), QStringLiteral("yl_name"), iid);
    // Raw and auxiliary materials go into the same map, so a line lists its raw material names
    // first, then its auxiliary ones.
    CollectNames(materials, QStringLiteral("tb_dj_05_fl"), QStringLiteral("fl_name"), iid);
    CollectNames(pollutants, QStringLiteral("tb_dj_05_tz"), QStringLiteral("tzmc"), iid);
    QSqlQuery q = DMOD->Select(QStringLiteral("select scxhx, scxmc, gyff from tb_dj_05 where iid = ? order by scxhx asc"),
                               {iid});
    while (q.isActive() && q.next()) {
        const QString number = q.value(0).toString();
        const int row = m_grid->rowCount();
        m_grid->insertRow(row);
        // For example, line number "3" with products A and B gives the cells "SCX-3", its name,
        // "A;B", and so on. A line that has no names in a sub-table gets an empty cell.
        const QStringList cells = {QStringLiteral("SCX-") + number,
                                   q.value(1).toString(),
                                   products.value(number).join(QLatin1Char(';')),
                                   materials.value(number).join(QLatin1Char(';')),
                                   q.value(2).toString(),
                                   pollutants.value(number).join(QLatin1Char(';'))};
        for (int c = 0; c < kColumns; ++c)
            m_grid->setItem(row, c, new QTableWidgetItem(cells.at(c)));
    }
    // The paper form always shows its eleven rows.
    if (m_grid->rowCount() < 7)
        m_grid->setRowCount(PaperRows);
    // Rows are sized after padding, so wrapped names and blank rows both count in the height
    // below.
    m_grid->resizeRowsToContents();
    // The page scrolls, not the grid: it is as tall as its rows.
    int height = m_grid->horizontalHeader()->height() + 2 * m_grid->frameWidth();
    for (int r = 0; r < m_grid->rowCount(); ++r)
        height += m_grid->rowHeight(r);
    m_grid->setFixedHeight(height);
    // Filling the grid is not an edit, so the form is marked unmodified.
    setModified(false);
}

QList<QStringList> Ttable_6_Form::gridRows() const
{
    QList<QStringList> rows;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < kColumns; ++c)
            cells << (m_grid->item(r, c) ? m_grid->item(r, c)->text() : QString());
        rows << cells;
    }
    return rows;
}

TPrintData Ttable_6_Form::printData()
{
    // The printed rows are the grid's, blank rows included: c1 … c6 are its columns.
    TDataSet set;
    // The print columns are c1 to c6, one for each grid column in order.
    for (int c = 1; c <= kColumns; ++c)
        set.columns << QStringLiteral("c%1").arg(c);
    for (const QStringList &cells : gridRows()) {
        QVariantList row;
        for (const QString &cell : cells)
            row << cell;
        set.rows << row;
    }
    TPrintData data;
    data.setDataSet(QStringLiteral("DJ_20"), set);
    return data;
}
