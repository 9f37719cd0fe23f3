#pragma once
// The grid-shaped code pickers: one row per code, whole-row selection. A member
// fills the grid from a table (LoadList) or from a fixed list of its own, and
// says which columns are the code and the name.

#include <QDialog>
#include <QStringList>
#include <QVariantList>

class QLabel;
class QPushButton;
class QTableWidget;

class TListPicker : public QDialog
{
    Q_OBJECT
public:
    static constexpr int CancelResult = -100;

    // Code and name cells of the current row; empty when the grid has no rows.
    QString GetSelCode() const;
    QString GetSelName() const;
    QTableWidget *grid() const { return tsGrid; }
    int AcceptResult() const { return m_acceptResult; }
    // "确定" and a double click: accepted whenever the grid has a row.
    void AcceptCurrent();
    void reject() override;

protected:
    struct Column {
        QString heading;
        QString field;   // the result column it shows (empty for fixed lists)
        int width = 120;
        bool hidden = false;
    };
    TListPicker(const QString &caption, const QString &title, const QList<Column> &columns,
                int codeColumn, int nameColumn, int acceptResult, QWidget *parent);
    // Empties the grid and adds the rows in the given order; the first row becomes current.
    void SetRows(const QList<QStringList> &rows);
    // Fills the grid from a statement; shows the error and leaves the grid empty on failure.
    bool LoadRows(const QString &sql, const QVariantList &values);
    void SetTitle(const QString &title);
    void SetHeading(int column, const QString &heading);

    QTableWidget *tsGrid = nullptr;
    QLabel *title_Lab = nullptr;
    QPushButton *btn_ok = nullptr;
    QPushButton *btn_cancel = nullptr;

private:
    QList<Column> m_columns;
    int m_codeColumn;
    int m_nameColumn;
    int m_acceptResult;
};
