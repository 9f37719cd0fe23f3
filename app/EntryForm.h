#pragma once
// The common design of every entry form.
//
// A form declares its columns once (TFieldSet, FieldSet.h); clearing, loading,
// the field list, the transactional delete-and-insert write, Modified tracking,
// the Enter/Up/Down focus flow (FormControls.h), error looks, status marks and
// the print guard are done here. Sub-table rows live in strip lists (StripList.h).

#include "FieldSet.h"
#include "FormControls.h"
#include "ReportPrinter.h"
#include "StripList.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSqlRecord>
#include <QVariant>
#include <QWidget>
#include <functional>

class QAbstractButton;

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
    // The stored string of a record (its blank value when the record has none).
    std::function<QString(const QString &iid)> read;
};

// The status string stored in `column` of `table` for iid, filled up to the length
// of `blank` with "0"; `blank` when the record has none (a keeper's read).
QString StoredStatus(const QString &table, const QString &column, const QString &blank, const QString &iid);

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
    // The checks of a final save, as the save runs them (its preparations first);
    // the message of the first failure, empty when the record would be saved.
    QString CheckForSave()
    {
        beforeFinalSave();
        return CheckRecord();
    }
    // What the form is: its table, status position and print template.
    const TFormOpening &opening() const { return m_opening; }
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
    // The columns and values that pick the form's row in its table and the rows the
    // save clears in the further tables: iid, and for a sheet form its number too.
    virtual QList<QPair<QString, QString>> recordKey() const { return {{QStringLiteral("iid"), m_iid}}; }
    // Reads the row of recordKey into the controls and runs loadExtra (no clearing,
    // Modified untouched).
    void loadKeyedRow();
    virtual void afterSaved(bool) {}
    // Shows the preview of the filled template.
    virtual void print(const QString &templatePath);
    // Whether there is a record to print: an iid (a sheet form also needs its number).
    virtual bool hasPrintableRecord() const { return !m_iid.isEmpty(); }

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
};
