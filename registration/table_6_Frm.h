#pragma once
// Table two: the registration's production lines as a read-only list, one grid
// row per line, printable as the paper form.

#include "EntryForm.h"

class QTableWidget;
class QPushButton;

class Ttable_6_Form : public TEntryForm
{
    Q_OBJECT
public:
    explicit Ttable_6_Form(QWidget *parent = nullptr);

    // Reads the lines of iid into the grid; "刷新" runs it again.
    void RefreshList(const QString &iid);
    void LoadRecord(const QString &iid) override { RefreshList(iid); }

    // The paper form shows at least this many rows.
    static constexpr int PaperRows = 11;

    QTableWidget *grid() const { return m_grid; }
    // The grid's text, row by row.
    QList<QStringList> gridRows() const;
    TPrintData printData() override;

    QPushButton *btn_refresh, *btn_print;

private:
    QTableWidget *m_grid;
};
