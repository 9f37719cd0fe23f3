#pragma once
// A read-only list of rows read from one statement, for the list grids of the
// main window and the dialogs. Rows are read once; the view scrolls over them.

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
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
    void clear();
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
    QList<TListColumn> m_columns;
    QVector<QVector<QString>> m_rows;
};
