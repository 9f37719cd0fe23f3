#include "QueryListModel.h"

#include <QHeaderView>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>

TQueryListModel::TQueryListModel(QList<TListColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

bool TQueryListModel::load(QSqlQuery &query)
{
    beginResetModel();
    m_rows.clear();
    const bool ok = query.isActive();
    if (ok) {
        const QSqlRecord record = query.record();
        QVector<int> source(m_columns.size(), -1);
        for (int c = 0; c < m_columns.size(); ++c)
            for (int i = 0; i < record.count(); ++i)
                if (record.fieldName(i).compare(m_columns.at(c).field, Qt::CaseInsensitive) == 0) {
                    source[c] = i;
                    break;
                }
        if (query.size() > 0)
            m_rows.reserve(query.size());
        while (query.next()) {
            QVector<QString> row(m_columns.size());
            for (int c = 0; c < source.size(); ++c)
                if (source.at(c) >= 0)
                    row[c] = query.value(source.at(c)).toString();
            m_rows.append(std::move(row));
        }
    }
    endResetModel();
    return ok;
}

void TQueryListModel::clear()
{
    beginResetModel();
    m_rows.clear();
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
    if (row < 0 || row >= m_rows.size() || c < 0)
        return QString();
    return m_rows.at(row).at(c);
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
    return m_rows.at(index.row()).at(index.column());
}

QVariant TQueryListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size())
        return QVariant();
    return m_columns.at(section).caption;
}
