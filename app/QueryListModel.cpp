#include "QueryListModel.h"
#include "DataModule.h"

#include <QHeaderView>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>

TQueryListModel::TQueryListModel(QList<TListColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

QVector<int> TQueryListModel::sourceColumns(const QSqlRecord &record) const
{
    QVector<int> source(m_columns.size(), -1);
    for (int c = 0; c < m_columns.size(); ++c)
        for (int i = 0; i < record.count(); ++i)
            if (record.fieldName(i).compare(m_columns.at(c).field, Qt::CaseInsensitive) == 0) {
                source[c] = i;
                break;
            }
    return source;
}

// Appends the rows of an executed query to `rows`.
static void readRows(QSqlQuery &query, const QVector<int> &source, QVector<QVector<QString>> &rows)
{
    while (query.next()) {
        QVector<QString> row(source.size());
        for (int c = 0; c < source.size(); ++c)
            if (source.at(c) >= 0)
                row[c] = query.value(source.at(c)).toString();
        rows.append(std::move(row));
    }
}

bool TQueryListModel::load(QSqlQuery &query)
{
    beginResetModel();
    m_rows.clear();
    m_pageRead.clear();
    m_sql.clear();
    m_values.clear();
    const bool ok = query.isActive();
    if (ok) {
        if (query.size() > 0)
            m_rows.reserve(query.size());
        readRows(query, sourceColumns(query.record()), m_rows);
    }
    endResetModel();
    return ok;
}

bool TQueryListModel::loadPaged(const QString &sql, const QVariantList &values)
{
    beginResetModel();
    m_rows.clear();
    m_pageRead.clear();
    m_sql = sql;
    m_values = values;
    bool ok = false;
    if (DMOD) {
        QSqlQuery count = DMOD->Select(QStringLiteral("select count(*) from (%1) as listed_rows").arg(sql), values);
        if (count.next()) {
            const int n = count.value(0).toInt();
            m_rows.resize(n);
            m_pageRead.fill(false, (n + PageRows - 1) / PageRows);
            ok = n == 0 || readPage(0);
        }
    }
    if (!ok) {
        m_rows.clear();
        m_pageRead.clear();
        m_sql.clear();
    }
    endResetModel();
    return ok;
}

bool TQueryListModel::readPage(int page) const
{
    if (page < 0 || page >= m_pageRead.size())
        return false;
    if (m_pageRead.at(page))
        return true;
    // Asked once: a page whose statement fails stays blank instead of being asked
    // for again at every paint.
    m_pageRead[page] = true;
    QSqlQuery q = DMOD ? DMOD->Select(m_sql + QStringLiteral(" limit ? offset ?"),
                                      m_values + QVariantList{PageRows, page * PageRows})
                       : QSqlQuery();
    if (!q.isActive())
        return false;
    // A row deleted since the count leaves its slot empty rather than shifting the list.
    QVector<QVector<QString>> rows;
    readRows(q, sourceColumns(q.record()), rows);
    const int first = page * PageRows;
    for (int r = 0; r < rows.size() && first + r < m_rows.size(); ++r)
        m_rows[first + r] = std::move(rows[r]);
    return true;
}

const TQueryListModel::Row *TQueryListModel::row(int index) const
{
    if (index < 0 || index >= m_rows.size())
        return nullptr;
    if (!m_pageRead.isEmpty())
        readPage(index / PageRows);
    return &m_rows.at(index);
}

void TQueryListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_pageRead.clear();
    m_sql.clear();
    m_values.clear();
    endResetModel();
}

int TQueryListModel::fieldIndex(const QString &field) const
{
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns.at(c).field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QString TQueryListModel::text(int row, const QString &field) const
{
    const int c = fieldIndex(field);
    const Row *r = c < 0 ? nullptr : this->row(row);
    return r ? r->value(c) : QString();
}

void TQueryListModel::setUpView(QTableView *view) const
{
    view->setModel(const_cast<TQueryListModel *>(this));
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setAlternatingRowColors(true);
    view->setWordWrap(false);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(25);
    view->verticalHeader()->setMinimumSectionSize(25);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setFixedHeight(30);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setStretchLastSection(false);
    for (int c = 0; c < m_columns.size(); ++c) {
        view->setColumnHidden(c, m_columns.at(c).hidden);
        view->setColumnWidth(c, m_columns.at(c).width);
        if (m_columns.at(c).stretch)
            view->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
    }
}

int TQueryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TQueryListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TQueryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    const Row *r = row(index.row());
    return r ? r->value(index.column()) : QString();
}

QVariant TQueryListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size())
        return QVariant();
    return m_columns.at(section).caption;
}
