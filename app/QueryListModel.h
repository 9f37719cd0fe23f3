#pragma once
// A read-only list of rows read from one statement, for the list grids of the
// main window and the dialogs. A list loaded from an executed query holds every
// row at once; a list loaded from a statement (loadPaged) learns its row count
// first and reads the rows a page at a time when the view first asks for them, so
// a list of tens of thousands of rows shows its first screen at once.
//
// A page next to one already read is read from where that one ends (the rows
// after its last row's sort values, or before its first row's), and a page with no
// read neighbour from the nearer end of the list (the order turned round for the
// end), so the first and last pages and those near either end cost one short index
// read however long the list is; only a page far from both ends and from any read
// page is counted to with an offset.

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class QSqlQuery;
class QTableView;

struct TListColumn {
    QString field;    // column of the statement (found without regard to case)
    QString caption;  // header text
    int width = 100;
    bool hidden = false; // carried with the row but not shown
    bool stretch = false; // takes the width the other columns leave
};

class TQueryListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TQueryListModel(QList<TListColumn> columns, QObject *parent = nullptr);

    // Replaces the rows with those of an executed statement; false when it is not active.
    bool load(QSqlQuery &query);
    // Replaces the rows with those of a select whose order by names a unique order
    // (so that pages never overlap): counts them and reads the first page. Later
    // pages are read when a row of theirs is first asked for. False (and nothing
    // listed) when the count or the first page fails.
    // When the order by is a plain list of result columns (`name [asc|desc], ...`,
    // the last one unique, each one selected), pages are read by their
    // neighbours' sort values; any other order is read by offset alone.
    bool loadPaged(const QString &sql, const QVariantList &values);
    void clear();
    // Rows read in one go by a paged list.
    static constexpr int PageRows = 200;
    // The row's value of a field (any listed column, shown or hidden).
    QString text(int row, const QString &field) const;
    int fieldIndex(const QString &field) const;
    const QList<TListColumn> &columns() const { return m_columns; }

    // Sets the view up for this list: fixed row and header heights, widths, hidden columns.
    void setUpView(QTableView *view) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    using Row = QVector<QString>;
    struct SortKey {
        QString column;
        bool descending = false;
    };
    // The rows of a page of a paged list; false when the statement failed.
    bool readPage(int page) const;
    bool readPageRows(int page) const;
    // A page this many pages or fewer from a page read (or from the end) is reached
    // by reading the pages between.
    static constexpr int WalkPages = 10;
    // The statement reading `rows` rows of the list from a page's neighbour or
    // an end; `backward` turns the order round.
    QString keyedStatement(const QVariantList *after, bool backward, QVariantList &values) const;
    int pageRows(int page) const;
    const Row *row(int index) const;
    QVector<int> sourceColumns(const class QSqlRecord &record) const;

    QList<TListColumn> m_columns;
    // Every row, or for a paged list a slot for every row that stays empty until
    // its page is read.
    mutable QVector<Row> m_rows;
    enum PageState : char { Unread, Reading, Read };
    mutable QVector<PageState> m_pageRead;
    QString m_sql;
    QVariantList m_values;
    // The statement without its order by, and the order, when pages can be read by
    // sort values; empty otherwise.
    QString m_head;
    mutable QList<SortKey> m_order;
    // The sort values of each read page's first and last row (empty when it has none).
    mutable QVector<QVariantList> m_firstKey;
    mutable QVector<QVariantList> m_lastKey;
};
