#pragma once
// Edit conflicts between desks that share one database.
//
// Every registration and report has a version (table record_version, keyed by
// the record's kind, its head table, and its iid). A form holds the version it
// loaded the record at; each save of any page of the record locks the stored
// version in the save's transaction, refuses when it is not the one held (another
// desk saved in between) and raises it. Imports and carry-over raise it too, so a
// desk that opened the record before them cannot write over what they stored.

#include <QString>
#include <QStringList>

class TEntryForm;
struct TStatusKeeper;

namespace RecordVersions {

// The kind of the records whose status `keeper` keeps (a workflow's head table);
// the forms opened with that keeper take part in the check.
void SetKind(const TStatusKeeper *keeper, const QString &kind);
QString KindOf(const TStatusKeeper *keeper);

// The stored version of a record; 0 when it has none yet.
qint64 Stored(const QString &kind, const QString &iid);

// Inside the transaction of a save. Locks the record's version row; when it is
// not `held`, returns false with `conflict` naming who saved last and when;
// otherwise raises the stored version and sets `raised` to the new one.
bool CheckAndRaise(const QString &kind, const QString &iid, qint64 held, qint64 *raised, QString *conflict);

// Inside the transaction of an import or a carry-over: raises the versions of
// the records, unchecked. False (DMOD->LastError()) when a statement fails.
bool Raise(const QString &kind, const QStringList &iids);
// The same for every record stored in the head table `kind` (a restore).
bool RaiseAll(const QString &kind);

// What the entry-form framework does for every form (EntryForm.cpp, SheetForm.cpp).
// TakeFor: the form loads a record; takes the stored version before any row is
// read. LockFor: inside the transaction of the form's write; false when the check
// refused it (ConflictOf says why) or a statement failed. KeepFor: after that
// transaction; the other pages of the record on this desk move on with it.
void TakeFor(const TEntryForm *form);
bool LockFor(const TEntryForm *form);
void KeepFor(const TEntryForm *form, bool committed);
QString ConflictOf(const TEntryForm *form);
// The form is gone.
void Drop(const TEntryForm *form);

} // namespace RecordVersions
