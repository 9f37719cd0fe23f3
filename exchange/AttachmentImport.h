#pragma once
// Attached files that come in with a package or a backup. Only the files that a
// row of the incoming data names are taken, each name must be a plain file name,
// and a file is never written over one that a record staying here names. The
// files are first copied beside their places under temporary names, and put in
// place only once the rows are stored; until then nothing in the attachment
// folder changes.
//
// A process can die between the commit and the last rename. So stage(), which
// runs inside the transaction that stores the rows, records there which staged
// copies are to take which names and which replaced files are to go; commit()
// carries that out and clears the record. RecoverPending() at the next start of
// the program or of a command finishes what a cut-short import left recorded and
// removes staged copies that no committed import recorded.
//
// In shared mode the files' contents are in the database (AttachStore()):
// stage() stores them there within the import's transaction, so they go in
// with the rows or not at all, and only the removal of replaced files is left
// for commit() (or RecoverPending).

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class QLockFile;

class TAttachmentImport
{
public:
    // `fromFolder`: the incoming Attr folder (may be missing: no files come).
    explicit TAttachmentImport(const QString &fromFolder);
    ~TAttachmentImport(); // drops staged copies that were not put in place

    // Rows of these records in `table` are being replaced: their files may be written over.
    void replacing(const QString &table, const QStringList &ids);
    // Every row of `table` is being replaced.
    void replacingAll(const QString &table);

    // A stored name that an incoming row names. False (error) when it is not a plain file name.
    bool named(const QString &storedName, QString *error);

    // Copies the named files that the incoming folder holds into the attachment
    // folder under temporary names, and records the moves to come. Runs inside
    // the transaction that stores the rows. False, with nothing left behind, when
    // a name is in use by a record that stays, or a copy fails.
    bool stage(QString *error);
    // Puts the staged copies in place. False when one could not be renamed (the others are in place).
    bool commit(QString *error);
    // Files that the replaced records named and no row names any more, once the
    // new rows are stored: removes them.
    void removeUnnamed(const QStringList &oldNames);
    // The stored names of the replaced records' rows, read before they go.
    QStringList replacedNames() const;

    int stagedCount() const { return int(m_staged.size()); }

    // When the commit's reply was lost: whether the record of stage() is in the
    // database, that is, whether the transaction committed. known is false when
    // the database does not answer.
    bool recorded(bool *known) const;
    // The outcome is unknown: the staged copies stay for RecoverPending to finish or remove.
    void leaveForRecovery();

    // Finishes the moves of imports that were cut short after their commit and
    // removes staged copies no committed import recorded. Skipped while an
    // import of another process holds the attachment folder.
    static void RecoverPending();

private:
    struct Replaced {
        QString table;
        QStringList ids;
        bool all = false;
    };
    // The first of `names` that a row of a record not being replaced names (empty: none).
    bool firstUsedByOthers(const QStringList &names, QString *used, QString *error) const;
    bool record(QString *error);
    void drop();

    QString m_from;
    QList<Replaced> m_replaced;
    QStringList m_names;
    QSet<QString> m_nameSet; // m_names, to look up
    QStringList m_staged;
    QString m_batch;
    mutable QStringList m_oldNames; // read by replacedNames() before the rows go
    std::unique_ptr<QLockFile> m_lock;
};

// Held by an export while it writes its zip: the zip is written beside its target
// under temporary names, which are recorded until the guard goes, so that
// RecoverPending can remove what an export cut short leaves behind. Exports,
// imports and the recovery wait for one another.
class TExportGuard
{
public:
    explicit TExportGuard(const QString &zipPath);
    ~TExportGuard();

private:
    QString m_zipPath;
    std::unique_ptr<QLockFile> m_lock;
};
