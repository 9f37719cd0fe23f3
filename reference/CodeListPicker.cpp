#include "CodeListPicker.h"

#include "DataModule.h"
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
    title_Lab = new QLabel(title, this);
    title_Lab->setObjectName(QStringLiteral("title_Lab"));
    QFont f = title_Lab->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    title_Lab->setFont(f);
    title_Lab->setAlignment(Qt::AlignCenter);
    layout->addWidget(title_Lab);

    tsGrid = new QTableWidget(0, columns.size(), this);
    tsGrid->setObjectName(QStringLiteral("tsGrid"));
    tsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    tsGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    tsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tsGrid->verticalHeader()->setDefaultSectionSize(tsGrid->fontMetrics().height() + 8);
    tsGrid->horizontalHeader()->setStretchLastSection(true);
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

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btn_ok = new QPushButton(QStringLiteral("确定"), this);
    btn_ok->setObjectName(QStringLiteral("btn_ok"));
    btn_ok->setDefault(true);
    btn_cancel = new QPushButton(QStringLiteral("取消"), this);
    btn_cancel->setObjectName(QStringLiteral("btn_cancel"));
    btn_cancel->setAutoDefault(false);
    buttons->addWidget(btn_ok);
    buttons->addWidget(btn_cancel);
    layout->addLayout(buttons);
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
    if (tsGrid->rowCount() > 0)
        done(m_acceptResult);
}

static QString cellText(const QTableWidget *grid, int column)
{
    if (grid->rowCount() == 0 || column < 0)
        return QString();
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
    tsGrid->setRowCount(0);
    if (!DMOD || !DMOD->IsConnected()) {
        Share().ErrorBox(QStringLiteral("数据库未连接"), QStringLiteral("错误"), this);
        return false;
    }
    QSqlQuery q = DMOD->Select(sql, values);
    if (!q.isActive()) {
        Share().ErrorBox(DMOD->LastError(), QStringLiteral("错误"), this);
        return false;
    }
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
