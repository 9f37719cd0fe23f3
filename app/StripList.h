#pragma once
// Row strips: one row of a sub-table shown as a small borderless form, and the
// list panel that adds, removes, numbers, checks, writes and loads them.
//
// A strip kind declares its columns (control, heading, width), the boxes whose
// content makes the strip worth a row, and its checks in order; the list does
// everything else for every kind alike.

#include "FieldSet.h"
#include "FormControls.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The layout of a strip's row, shared with the heading row over its list.
QHBoxLayout *StripLayout(QWidget *strip);
// Column headings over a strip list: each text over a column of the given width
// (0: the column stretches), laid out like the strips below.
QWidget *MakeHeadings(QWidget *parent, const QList<QPair<QString, int>> &columns);

// One row of a sub-table shown as a small borderless form.
class TRowStrip : public QWidget
{
    Q_OBJECT
public:
    explicit TRowStrip(QWidget *parent = nullptr);
    TFieldSet &fields() { return m_fields; }
    // Puts the focus into the strip's first box, for the user to type on after "添加".
    void focusFirstBox();

    // Runs the strip's checks in declaration order: clears the error looks of its
    // boxes, lets a strip without data pass when blank strips pass, and on the first
    // failing check marks and focuses its box. Returns the failure's message (the
    // strip's check message when set, else the check's hint); empty when it passes.
    virtual QString CheckRow();
    // Removes the error looks of the boxes its checks look at.
    void clearMarks();
    // Whether the strip holds anything worth a row: one of its data boxes holds
    // something; without declared data boxes, one of its columns holds something
    // other than "0". Strips without data are not written.
    virtual bool RowHasData() const;
    // Fills the strip from a stored row.
    virtual void loadRow(const QSqlRecord &record) { m_fields.load(record); }

    void setNumber(int n);
    int number() const { return m_number; }
    QLabel *numberLabel() const { return m_numberLabel; }
    // The group of its list the strip belongs to (0 for a list of one group).
    int group() const { return m_group; }
    QList<QPair<QString, int>> headings() const { return m_headings; }

signals:
    void edited();
    void removeRequested(TRowStrip *strip);

protected:
    // Declaring the strip: columns go into the row from left to right, each with
    // its heading for the list's heading row. The number label is a column too.
    void addNumberColumn(const QString &heading, int width);
    void addColumn(QWidget *control, const QString &heading, int width, Qt::Alignment align = {});
    // A "删除" button as the last column: it asks the list to remove the strip.
    QPushButton *addRemoveColumn(const QString &heading, int width);
    // A box whose content makes the strip worth a row; `hasData` when its own test
    // differs from "its text is not empty".
    void addDataBox(QWidget *box, std::function<bool()> hasData = {});
    // Checks, run in this order: a box that must hold something, a box with a rule
    // of its own, and a condition under which the rest is not checked.
    void require(QWidget *box, const QString &hint);
    void rule(QWidget *box, const QString &hint, std::function<bool()> passes);
    void passWhen(std::function<bool()> condition);
    void setBlankPasses(bool passes) { m_blankPasses = passes; }
    // What CheckRow returns for any failure, whatever the check's hint.
    void setCheckMessage(const QString &message) { m_checkMessage = message; }
    QHBoxLayout *rowLayout();

    QLabel *m_numberLabel = nullptr;
    TFieldSet m_fields;
    int m_number = 0;

private:
    friend class TStripList; // sets the group
    struct Rule {
        QWidget *box = nullptr; // none: a pass condition
        QString hint;
        std::function<bool()> passes;
    };
    static bool holdsText(const QWidget *box);
    QHBoxLayout *m_row = nullptr;
    QList<QPair<QString, int>> m_headings;
    QList<QPair<QWidget *, std::function<bool()>>> m_dataBoxes;
    QList<Rule> m_rules;
    bool m_blankPasses = true;
    QString m_checkMessage;
    int m_group = 0;
};

// A list panel of strips: adds, removes, numbers, checks and writes them.
//
// Rows are keyed by iid, the list's fixed columns (which also narrow its delete
// and load) and its parent key when it has one (the number of the sheet the rows
// belong to, read at every write and load, so a sheet that gets a new number
// writes its rows under it). A list may show its strips in several groups (panels
// placed anywhere on the form), each with fixed columns of its own that route the
// stored rows to it; the groups share the table and one numbering in the order
// the strips were added.
class TStripList : public QWidget
{
    Q_OBJECT
public:
    using Factory = std::function<TRowStrip *(QWidget *parent)>;
    // Group factories get the group's index.
    using GroupFactory = std::function<TRowStrip *(QWidget *parent, int group)>;
    TStripList(const QString &table, Factory factory, QWidget *parent = nullptr);
    TStripList(const QString &table, GroupFactory factory, QWidget *parent = nullptr);

    // Further columns every row carries, e.g. {"FL","S"}; they also narrow the delete and the load.
    void setFixedColumns(const QList<QPair<QString, QString>> &columns) { m_fixed = columns; }
    // The column and current value of the sheet the rows belong to.
    void setParentKey(const QString &column, std::function<QString()> value)
    { m_parentColumn = column; m_parentValue = std::move(value); }
    void setNumberColumn(const QString &column) { m_numberColumn = column; }
    // Number labels: by default every strip shows its position, renumbered after each
    // add and remove. Kept labels show the count plus one at the strip's creation and
    // stay as they are when other strips go.
    void setKeepNumbers(bool keep) { m_keepNumbers = keep; }
    // Written numbers are positions from 1; strips without data count unless told.
    void setCountBlankStrips(bool count) { m_countBlanks = count; }
    // After a strip's own "删除" leaves its group empty, a blank strip takes its place.
    void setKeepOneStrip(bool keep) { m_keepOne = keep; }
    // The list's message for a failing strip; "%1" stands for its number label.
    void setCheckMessage(const QString &message) { m_checkMessage = message; }

    // A further group shown in its own panel (returned, for the form to place); its
    // fixed columns are written with its rows and pick its stored rows on load.
    // Group 0 is the list itself; without groups added it holds every strip.
    int addGroup(const QList<QPair<QString, QString>> &fixed, QWidget *panelParent);
    QWidget *groupPanel(int group) const;
    int groupCount() const { return int(m_groups.size()); }

    TRowStrip *addStrip(int group = 0);
    void removeStrip(TRowStrip *strip);
    void clear();
    // Runs fn with the list's visible panels hidden: a strip shown inside a visible
    // panel lays the whole page out there and then, so adding or removing many
    // strips this way lays it out once, at the end.
    void batched(const std::function<void()> &fn);
    // Every group without a strip gets a blank one.
    void ensureOneStrip();
    // In the order added, across groups.
    QList<TRowStrip *> strips() const { return m_strips; }
    QList<TRowStrip *> strips(int group) const;
    int count() const { return int(m_strips.size()); }
    template<class T> QList<T *> stripsAs(int group = -1) const
    {
        QList<T *> out;
        for (TRowStrip *s : group < 0 ? m_strips : strips(group))
            out << static_cast<T *>(s);
        return out;
    }

    // The message of the first failing strip (the last `skipLast` strips are not
    // checked); empty when all pass.
    QString check(int skipLast = 0) const;
    // Deletes the list's rows and writes one per strip that holds data (inside the
    // caller's transaction).
    bool write(const QString &iid) const;
    void load(const QString &iid);
    // The heading row of the list's strip kind, after `leading` columns of the form's own.
    QWidget *makeHeadings(QWidget *parent, int group = 0, const QList<QPair<QString, int>> &leading = {}) const;

signals:
    void edited();
    // A new strip is in the list (the form puts it into its keyboard flow).
    void stripAdded(TRowStrip *strip);
    // A strip was removed by its own button.
    void stripRemoved();

private:
    struct Group {
        QList<QPair<QString, QString>> fixed;
        QWidget *panel = nullptr;
        QVBoxLayout *layout = nullptr;
    };
    void setUp();
    void loadRows(const QString &iid);
    void renumber();
    // The where clause and its values for iid, the fixed columns and the parent key;
    // false when a column name is not a plain identifier.
    bool keyWhere(const QString &iid, QString &where, QVariantList &values) const;
    bool m_keepNumbers = false;
    bool m_countBlanks = true;
    bool m_keepOne = false;
    QString m_table;
    GroupFactory m_factory;
    QList<QPair<QString, QString>> m_fixed;
    QString m_parentColumn;
    std::function<QString()> m_parentValue;
    QString m_numberColumn = QStringLiteral("XH");
    QString m_checkMessage;
    QList<TRowStrip *> m_strips;
    QList<Group> m_groups;
};
