#pragma once
// Attached files: the folder Data_attr beside the executable, the names of the
// stored copies, their rows in tb_attachment and the desktop's view of a file
// type (icon, registered application).

#include <QIcon>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The attachment folder (no trailing separator), whether or not it exists.
QString AttachDirPath();
// The attachment folder, created when missing. Empty, after the error box
// "附件目录出错，目录不存在！", when it cannot be created.
QString AttachDir();

// Time stamp ("ddhhmmsszzz") and extension (with its dot; a bare "." for a file
// without one) of a stored name; the caller puts iid + "E" (or "PRTR") in front.
// Two calls in one run never give the same stamp.
QString NewAttachName(const QString &userFileName);

// Asks where to save a copy of an attachment; empty when the user cancels or
// declines to overwrite an existing file.
QString SaveAttachAs(const QString &suggestedName, QWidget *owner = nullptr);

// The command line the desktop registers for opening files of the extension
// (".pdf"), as its desktop entry gives it; empty when none is registered.
QString OpenCommandFor(const QString &extension);
// Starts a registered command line for one file (field codes such as %f are
// replaced by the file's path).
bool RunOpenCommand(const QString &command, const QString &filePath);

// The desktop's icon for the file's type, 16 or 48 pixels.
QIcon FileTypeIcon(const QString &fileName, bool large);

// Copies a whole file; the target appears only once the copy is complete and
// replaces a file of that name.
bool CopyFileOver(const QString &from, const QString &to);

// Whether the attachment store can take files: in private mode the folder exists
// or is made now (otherwise AttachDir's box has told the user); always in shared mode.
bool AttachStoreReady();
// Stores a copy of the user's file as a new attachment under a new stored name
// (`prefix` + NewAttachName, never one in use) together with the row that
// `addRow` writes for that name: both or neither (AttachStore()). The stored
// name; empty on failure.
QString StoreNewAttachment(const QString &prefix, const QString &sourcePath,
                           const std::function<bool(const QString &storedName)> &addRow);
// Copies the stored files of `storedNames` into `folder` for packing (packages,
// backups). Names that are not plain and files that are missing are left out
// (their rows still travel). False (error) when a copy fails.
bool CopyStoredFiles(const QStringList &storedNames, const QString &folder, QString *error);

// One row of tb_attachment.
bool AddAttachment(const QString &iid, const QString &kind, const QString &subKey,
                   const QString &userFileName, const QString &storedName);
// Removes every attached file of a registration and its rows (rows first, files
// once the rows are gone).
bool DeleteAttachments(const QString &iid);

// The rows of one registration or report in each of the tables, deleted within the
// caller's transaction; the stored files stay. False at the first failing
// statement (DMOD->LastError() tells why).
bool DeleteRowsIn(const QStringList &tables, const QString &iid);
// The cascade delete of a registration or report: DeleteRowsIn in a transaction of
// its own, then the stored files that its rows of `attachmentTable` named (only once
// no row names them any more). False, with nothing deleted, when a statement fails.
bool DeleteRecordRows(const QStringList &tables, const QString &attachmentTable, const QString &iid);

// A stored name is a plain file name inside the attachment folder: no folder part,
// no drive, not "." or "..". Anything else is not a file of ours.
bool IsPlainFileName(const QString &name);
// The stored names listed for an iid in an attachment table, and the removal of
// stored files (missing ones and names that are not plain are skipped).
QStringList AttachmentFiles(const QString &table, const QString &iid);
void RemoveAttachmentFiles(const QStringList &storedNames);
