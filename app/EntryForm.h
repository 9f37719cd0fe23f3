#pragma once
// The common design of every entry form and row strip.
//
// A form declares its columns once (TFieldSet); clearing, loading, the field
// list, the transactional delete-and-insert write, Modified tracking, the
// Enter/Up/Down focus flow, error looks, status marks and the print guard are
// done here.

#include "ReportPrinter.h"
#include "lib_Common.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSqlRecord>
#include <QVariant>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QComboBox;
class TDateBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

// One column of a form or strip: how its value is written and read back.
struct TFieldBinding {
    enum Added { Always, WhenNotEmpty };
    QString column;
    QString kind = QStringLiteral("S");     // "I" numbers, "S" text
    Added added = WhenNotEmpty;
    std::function<QString()> get;           // the value to write
    std::function<void(const QString &)> set; // fills the control; empty when not read back
    std::function<bool()> include;          // overrides `added` when set
};

class TFieldSet
{
public:
    explicit TFieldSet(QString table = QString());
    void setTable(const QString &table) { m_table = table; }
    QString table() const { return m_table; }

    // Text box: trimmed text, length limited to the column's width (or `limit`).
    TFieldBinding &text(const QString &column, QLineEdit *box, TFieldBinding::Added added = TFieldBinding::WhenNotEmpty);
    TFieldBinding &memo(const QString &column, QPlainTextEdit *box, TFieldBinding::Added added = TFieldBinding::WhenNotEmpty);
    // Number box: kind "I", added only when it holds something.
    TFieldBinding &number(const QString &column, QLineEdit *box);
    // Check box: "1" ticked, "0" not; always written; ticked on load when exactly "1".
    TFieldBinding &flag(const QString &column, QAbstractButton *box);
    // Radio buttons, each standing for one stored value; `fallback` is chosen on load
    // when no button matches.
    TFieldBinding &choice(const QString &column, const QList<QPair<QAbstractButton *, QString>> &buttons,
                          QAbstractButton *fallback = nullptr, TFieldBinding::Added added = TFieldBinding::Always);
    // Date box: "yyyy-MM-dd", empty when it holds no date.
    TFieldBinding &date(const QString &column, TDateBox *box, TFieldBinding::Added added = TFieldBinding::Always);
    // List box whose items read "code=name": `part` 0 writes the code, 1 the name.
    TFieldBinding &combo(const QString &column, QComboBox *box, int part);
    // Anything else: the form supplies the getter and the setter.
    TFieldBinding &value(const QString &column, std::function<QString()> get,
                         std::function<void(const QString &)> set = {},
                         TFieldBinding::Added added = TFieldBinding::Always, const QString &kind = QStringLiteral("S"));

    // Adds every column that has something to write, in declaration order.
    void fill(TFieldList &list) const;
    // Fills every control from a stored row.
    void load(const QSqlRecord &record) const;
    const QList<TFieldBinding> &bindings() const { return m_bindings; }

    // Limits a text box to the width of the column (in characters or GBK bytes as the schema says).
    void limitToColumn(QWidget *box, const QString &column) const;

private:
    TFieldBinding &add(TFieldBinding b);
    QString m_table;
    QList<TFieldBinding> m_bindings;
};

// Limits a text box to `width` characters or GBK bytes.
void LimitTextWidth(QWidget *box, int width, bool bytes);
// Lets only text matching `pattern` (a whole regular expression) into the box;
// AllowOnly takes a character class such as "0-9". Both share the box's one
// validator with the width limit, in whatever order they are set.
void AcceptPattern(QLineEdit *box, const QString &pattern);
void AllowOnly(QLineEdit *box, const QString &characters);

// Code items "code=name" of a region or code list.
QString ItemCode(const QString &item);
QString ItemName(const QString &item);

// Inserts one row with bound values; column names must be columns of the table.
bool InsertRow(const QString &table, const TFieldList &fields);

// Error look of a control that failed a check. A box gets a red frame; the
// buttons of a choice nobody made are filled light red.
enum class TErrorLook { Box, Choice };
void MarkError(QWidget *control, const QString &message, TErrorLook look = TErrorLook::Box);
void ClearErrorLook(QWidget *control);


// Runs `check` whenever the focus leaves `box` for another control of its window
// (not when the window itself loses the focus). When it returns false the focus
// goes back to the box.
void OnLeave(QWidget *box, std::function<bool()> check);
// Runs the leave checks of `box` now; false when one of them keeps the focus there.
bool RunLeaveChecks(QWidget *box);

// Enter and Down move to the next control, Up to the previous one.
class TKeyboardFlow : public QObject
{
public:
    explicit TKeyboardFlow(QObject *parent) : QObject(parent) {}
    // Installs itself on every single-line box, date box, check box and list box below root.
    void install(QWidget *root);
    static void moveFocus(QWidget *from, bool forward);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// A row of one-character cells that together hold a code (organisation code,
// postal code, region code). An accepted character replaces the cell and moves on;
// Backspace moves back; any other key is ignored.
class TCodeCells : public QWidget
{
    Q_OBJECT
public:
    using Accept = std::function<bool(QChar)>;
    // Cells are named namePrefix + 1 … namePrefix + count.
    TCodeCells(const QString &namePrefix, int count, QWidget *parent = nullptr);
    void setAccept(int cell, Accept accept); // cell from 1; default: digits and letters
    void setAcceptAll(Accept accept);
    // Letters are shown upper-case unless the cells keep the case typed.
    void setKeepCase(bool keep) { m_keepCase = keep; }
    QLineEdit *cell(int n) const { return m_cells.at(n - 1); }
    int count() const { return int(m_cells.size()); }
    // The characters of cells from..to in order (empty cells add nothing).
    QString text(int from = 1, int to = -1) const;
    // Character n of the text into cell n, as far as the text reaches.
    void setText(const QString &text);
    bool isComplete(int from = 1, int to = -1) const;
    void clear();
    static bool DigitOrLetter(QChar c) { return c.isDigit() || (c.unicode() < 128 && c.isLetter()); }
    static bool Digit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

signals:
    void edited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QLineEdit *> m_cells;
    QList<Accept> m_accept;
    bool m_keepCase = false;
};

using THeadData = QVariantHash;

// How a save marks its form's position in the status string of its record.
enum class TMarkMode { Never, AfterWrite, Always };

// The status string a workflow keeps per record (the registration's reg_status,
// the report's ppr_status); a form's save marks its own position there.
struct TStatusKeeper {
    // "1" at `position`, after the form's rows were written.
    std::function<bool(const QString &iid, int position)> mark;
    // `character` ("1" saved, "2" draft) at `position`.
    std::function<bool(const QString &iid, const QString &character, int position)> set;
};

// What a form is, as data: its table, where its saves leave their marks, and its
// print template. The workflow that owns the table makes it (see RegistrationPage).
struct TFormOpening {
    QString table;
    int statusPosition = 0; // 0: the form has no position
    TMarkMode markMode = TMarkMode::Never;
    const TStatusKeeper *status = nullptr;
    QString printTemplate;
    bool printOkCancel = false; // the unsaved-changes guard asks OK / Cancel
    // A form that edits part of a record never starts one: without an iid it saves
    // nothing (the record-id warning) instead of making a new id.
    bool makesRecordId = true;
};

// Base of every entry form.
class TEntryForm : public QWidget
{
    Q_OBJECT
public:
    using MarkMode = TMarkMode;

    explicit TEntryForm(QWidget *parent = nullptr);
    ~TEntryForm() override;

    QString iid() const { return m_iid; }
    void setIid(const QString &iid) { m_iid = iid; }
    QString regionCode() const { return m_regionCode; }
    void setRegionCode(const QString &code) { m_regionCode = code; }
    bool Modified() const { return m_modified; }
    void setModified(bool modified);
    int designHeight() const { return m_designHeight; }

    virtual void ClearRecord();
    virtual void LoadRecord(const QString &iid);
    // Starts a new record (the main window's "new" command); forms that start a
    // registration or a report put their defaults in.
    virtual void NewRecord() { ClearRecord(); setModified(false); }

    // What the first form of a workbook (the application form) hands to the other
    // forms of the same registration: values as they stand on screen, saved or not.
    virtual THeadData headData() const { return THeadData(); }
    // Where a form asks for that data; the main window points it at the head form.
    void setHeadSource(std::function<THeadData()> source) { m_headSource = std::move(source); }
    THeadData head() const { return m_headSource ? m_headSource() : THeadData(); }
    QString CheckRecord();
    const TFieldList *GetFieldList();
    void AddRecToList(const QString &name, const QString &kind, const QString &value);
    virtual bool SaveRecord(bool draft);
    void PrintRecord();
    bool WriteRows();

    // The data sets and variables of the form's template, run for the current iid.
    virtual TPrintData printData() { return TPrintData(); }

    const TFieldList &fieldList() const { return m_fieldList; }
    TFieldSet &fields() { return m_fields; }

signals:
    void modifiedChanged(bool modified);
    void saved(bool draft);

protected:
    // Set up by the form's constructor.
    void open(const TFormOpening &opening)
    {
        m_opening = opening;
        m_fields.setTable(opening.table);
    }
    void setDesignHeight(int h) { m_designHeight = h; }
    // Call once the controls exist: starts Modified tracking and the keyboard flow.
    void finishSetup();
    // Marks a control to track for Modified (finishSetup tracks every child).
    void track(QWidget *control);

    // Hooks a form overrides.
    virtual void afterClear() {}
    virtual void loadExtra(const QSqlRecord &) {}      // after the columns are filled
    virtual QString runChecks() { return QString(); } // the form's checks in order
    virtual void beforeFinalSave() {}
    virtual bool draftAllowed() { return true; }      // shows its own refusal
    virtual bool writeSubRows() { return true; }      // inside the save's transaction
    virtual QStringList extraTables() const { return {}; } // further tables cleared by the save
    virtual void afterSaved(bool) {}
    // Shows the preview of the filled template.
    virtual void print(const QString &templatePath);

    // A failing check: marks the control and returns its message.
    QString fail(QWidget *control, const QString &message, bool focus = true);
    // A choice left unmade: fills its buttons light red, gives them the message as
    // hint, focuses `focus` when given and returns the message.
    QString failChoice(const QList<QAbstractButton *> &buttons, const QString &message, QWidget *focus = nullptr);
    void resetErrorLooks();
    QList<QPointer<QWidget>> m_errorMarked;

private:
    QString checkTypedDates();

private:
    void loadingGuard(const std::function<void()> &fn);

    QString m_iid;
    QString m_regionCode;
    bool m_modified = false;
    bool m_loading = false;
    int m_designHeight = 0;
    TFormOpening m_opening;
    TFieldSet m_fields;
    TFieldList m_fieldList;
    TKeyboardFlow *m_flow = nullptr;
    std::function<THeadData()> m_headSource;
    friend class TStripList;
};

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

// Tracks edits of every input control below root and calls onEdit.
void TrackEdits(QWidget *root, QObject *context, const std::function<void()> &onEdit);
