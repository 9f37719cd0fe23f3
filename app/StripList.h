#pragma once
// Row strips: one row of a sub-table shown as a small borderless form, and the
// list panel that adds, removes, numbers, checks, writes and loads them.
//
// A strip kind declares its columns (control, heading, width), the boxes whose
// content makes the strip worth a row, and its checks in order; the list does
// everything else for every kind alike.

#include "FieldSet.h"
#include "FormControls.h"

#include <QSqlRecord>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class TStripList;
class TStripPanel;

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
    // Puts a strip back to how a new one of its kind starts, for a list that reuses
    // its strips: boxes emptied, choices cleared, error looks removed. Kinds whose
    // new strips start with something chosen override it (calling this first).
    virtual void resetRow();

    void setNumber(int n);
    int number() const { return m_number; }
    // Text shown before the number ("SZ-" gives "SZ-1"); set by the list.
    void setNumberPrefix(const QString &prefix) { m_numberPrefix = prefix; }
    QLabel *numberLabel() const { return m_numberLabel; }
    // The group of its list the strip belongs to (0 for a list of one group).
    int group() const { return m_group; }
    QList<QPair<QString, int>> headings() const { return m_headings; }
    // Whether the strip holds a row of its list: false for one kept aside for reuse,
    // which keeps the last values it showed until it is taken again.
    bool holdsRow() const;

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
    QString m_numberPrefix;

private:
    friend class TStripList; // sets the group and the list
    friend class TStripPanel;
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
    TStripList *m_list = nullptr;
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
//
// Rows are built lazily: a loaded row is kept as its stored record until its strip
// is needed, and a strip is shown only while it lies in or near the visible part
// of the scroll box around the list (the panel keeps the room of every row). A
// strip is made (or a spare one taken) and filled when it scrolls into view, when
// it gets the focus, and for every row when the strips are asked for (strips(),
// check(), write()), so that everything the forms do with their strips works
// on filled strips.
class TStripList : public QWidget
{
    Q_OBJECT
public:
    using Factory = std::function<TRowStrip *(QWidget *parent)>;
    // Group factories get the group's index.
    using GroupFactory = std::function<TRowStrip *(QWidget *parent, int group)>;
    TStripList(const QString &table, Factory factory, QWidget *parent = nullptr);
    TStripList(const QString &table, GroupFactory factory, QWidget *parent = nullptr);
    QString table() const { return m_table; }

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
    // Text shown before every strip's number ("SP-" labels the strips "SP-1", "SP-2" …).
    void setNumberPrefix(const QString &prefix) { m_numberPrefix = prefix; }
    // Written numbers are positions from 1; strips without data count unless told.
    void setCountBlankStrips(bool count) { m_countBlanks = count; }
    // After a strip's own "删除" leaves its group empty, a blank strip takes its place.
    void setKeepOneStrip(bool keep) { m_keepOne = keep; }
    // The list's message for a failing strip; "%1" stands for its number label.
    void setCheckMessage(const QString &message) { m_checkMessage = message; }
    // Strips that leave the list (clear, remove) are kept hidden and taken again,
    // reset, by the next add of their group, instead of being made anew: a form
    // that pages through sheets of many rows then mostly fills boxes that exist.
    void setReuseStrips(bool reuse) { m_reuse = reuse; }

    // A further group shown in its own panel (returned, for the form to place); its
    // fixed columns are written with its rows and pick its stored rows on load.
    // Group 0 is the list itself; without groups added it holds every strip.
    int addGroup(const QList<QPair<QString, QString>> &fixed, QWidget *panelParent);
    QWidget *groupPanel(int group) const;
    int groupCount() const { return int(m_groups.size()); }

    TRowStrip *addStrip(int group = 0);
    // A row for the list from a stored record: its strip is made and filled when
    // it is first needed.
    void addRow(const QSqlRecord &record, int group = 0);
    void removeStrip(TRowStrip *strip);
    void clear();
    // Every group without a strip gets a blank one.
    void ensureOneStrip();
    // In the order added, across groups.
    QList<TRowStrip *> strips() const;
    QList<TRowStrip *> strips(int group) const;
    // Rows in the list (made into strips or not yet).
    int count() const { return int(m_slots.size()); }
    int count(int group) const;
    template<class T> QList<T *> stripsAs(int group = -1) const
    {
        QList<T *> out;
        for (TRowStrip *s : group < 0 ? strips() : strips(group))
            out << static_cast<T *>(s);
        return out;
    }
    // A stored row is being put into its strip, out of the user's sight: the boxes'
    // change signals during it are not edits.
    bool isFilling() const { return m_filling > 0; }
    // Makes the strip shown at its place at once (before it takes the focus).
    void reveal(TRowStrip *strip);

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
    friend class TStripPanel;
    friend class TRowStrip; // holdsRow looks among the spares
    struct Group {
        QList<QPair<QString, QString>> fixed;
        TStripPanel *panel = nullptr;
    };
    // One row of the list: its strip once made, else the stored row it shows.
    struct Slot {
        TRowStrip *strip = nullptr;
        QSqlRecord record;
        int group = 0;
        int number = 0;
    };
    void renumber();
    // The strip of a row, made (or a spare one taken) and filled when it has none.
    TRowStrip *materialize(int slot);
    void materializeAll(int group = -1) const;
    TRowStrip *makeStrip(int group);
    int slotOf(const TRowStrip *strip) const;
    // Puts a strip's boxes into the focus chain after the strip before it.
    void orderFocus(int slot);
    // The panels place their strips again (at once when on show).
    void placeAll();
    // A strip out of the list: kept for reuse or freed.
    void release(TRowStrip *strip);
    TRowStrip *takeSpare(int group);
    void hideSpares();
    // The where clause and its values for iid, the fixed columns and the parent key;
    // false when a column name is not a plain identifier.
    bool keyWhere(const QString &iid, QString &where, QVariantList &values) const;
    bool m_keepNumbers = false;
    bool m_countBlanks = true;
    bool m_keepOne = false;
    QString m_numberPrefix;
    QString m_table;
    GroupFactory m_factory;
    QList<QPair<QString, QString>> m_fixed;
    QString m_parentColumn;
    std::function<QString()> m_parentValue;
    QString m_numberColumn = QStringLiteral("XH");
    QString m_checkMessage;
    QList<Slot> m_slots;
    QList<TRowStrip *> m_spare; // hidden, for reuse
    bool m_reuse = false;
    int m_filling = 0;
    bool m_placeQueued = false;
    QList<Group> m_groups;
};
