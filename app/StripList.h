#pragma once
// Row strips: one row of a sub-table shown as a small borderless form, and the
// list panel that adds, removes, numbers, checks, writes and loads them.

#include "FieldSet.h"
#include "FormControls.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

// One row of a sub-table shown as a small borderless form.
class TRowStrip : public QWidget
{
    Q_OBJECT
public:
    explicit TRowStrip(QWidget *parent = nullptr);
    TFieldSet &fields() { return m_fields; }
    // The strip's own checks; empty when it passes.
    virtual QString check() { return QString(); }
    // Whether the strip holds anything worth a row; empty strips are not written.
    virtual bool isEmpty() const;
    // Fills the strip from a stored row.
    virtual void loadRow(const QSqlRecord &record) { m_fields.load(record); }
    void setNumber(int n);
    int number() const { return m_number; }
    QLabel *numberLabel() const { return m_numberLabel; }

signals:
    void edited();
    void removeRequested(TRowStrip *strip);

protected:
    QLabel *m_numberLabel = nullptr;
    TFieldSet m_fields;
    int m_number = 0;
};

// A list panel of strips: adds, removes, numbers, checks and writes them.
class TStripList : public QWidget
{
    Q_OBJECT
public:
    using Factory = std::function<TRowStrip *(QWidget *parent)>;
    TStripList(const QString &table, Factory factory, QWidget *parent = nullptr);

    // Further columns every row carries, e.g. {"FL","S"}; they also narrow the delete and the load.
    void setFixedColumns(const QList<QPair<QString, QString>> &columns) { m_fixed = columns; }
    void setNumberColumn(const QString &column) { m_numberColumn = column; }
    // Number labels: by default every strip shows its position, renumbered after each
    // add and remove. Kept labels show the count plus one at the strip's creation and
    // stay as they are when other strips go.
    void setKeepNumbers(bool keep) { m_keepNumbers = keep; }

    TRowStrip *addStrip();
    void removeStrip(TRowStrip *strip);
    void clear();
    QList<TRowStrip *> strips() const { return m_strips; }
    int count() const { return int(m_strips.size()); }
    // First failing strip's message, with the strip's number in front.
    QString check() const;
    // Deletes the rows of iid and writes one per strip that is not empty, numbered by its
    // position from 1, empty strips counted (inside the caller's transaction).
    bool write(const QString &iid) const;
    void load(const QString &iid);
    // One row of a strip: iid, the fixed columns, the number and the strip's own columns.
    static bool insertRow(const QString &table, const QString &iid, TRowStrip *strip, int number,
                          const QList<QPair<QString, QString>> &fixed = {},
                          const QString &numberColumn = QStringLiteral("XH"));

signals:
    void edited();
    // A new strip is in the list (the form puts it into its keyboard flow).
    void stripAdded(TRowStrip *strip);
    // A strip was removed by its own button.
    void stripRemoved();

private:
    void renumber();
    bool m_keepNumbers = false;
    QString m_table;
    Factory m_factory;
    QList<QPair<QString, QString>> m_fixed;
    QString m_numberColumn = QStringLiteral("XH");
    QList<TRowStrip *> m_strips;
    QVBoxLayout *m_layout = nullptr;
};
