#pragma once
// Attached files that come in with a package or a backup. Only the files that a
// row of the incoming data names are taken, each name must be a plain file name,
// and a file is never written over one that a record staying here names. The
// files are first copied beside their places under temporary names, and put in
// place only once the rows are stored; until then nothing in the attachment
// folder changes.

#include <QString>
#include <QStringList>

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
    // folder under temporary names. False, with nothing left behind, when a name
    // is in use by a record that stays, or a copy fails.
    bool stage(QString *error);
    // Puts the staged copies in place. False when one could not be renamed (the others are in place).
    bool commit(QString *error);
    // Files that the replaced records named and no row names any more, once the
    // new rows are stored: removes them.
    void removeUnnamed(const QStringList &oldNames);
    // The stored names of the replaced records' rows, read before they go.
    QStringList replacedNames() const;

    int stagedCount() const { return int(m_staged.size()); }

private:
    struct Replaced {
        QString table;
        QStringList ids;
        bool all = false;
    };
    bool usedByOthers(const QString &name, bool *used, QString *error) const;
    void drop();

    QString m_from;
    QList<Replaced> m_replaced;
    QStringList m_names;
    QStringList m_staged;
};
