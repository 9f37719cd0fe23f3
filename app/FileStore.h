#pragma once
// Where the contents of attached files live, by their stored names.
//
// On a private server they are files in the attachment folder beside the
// program (AttachDirPath). When several desks share one server, a file in one
// desk's folder is lost to the others, so there the contents are kept in the
// database itself (tables attach_file and attach_chunk), a chunk of at most
// ChunkBytes to a row: neither writing nor reading a file holds more than one
// chunk in memory, and no statement comes near the server's packet limit.
//
// The database store writes within the caller's transaction: a put inside an
// import's transaction goes with the rows (or with their rollback). Outside a
// transaction every statement stands alone, so a put cut short may leave part
// of a file; putWith() ties a file and the row naming it together.

#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

class TFileStore
{
public:
    virtual ~TFileStore() = default;

    // Stores the content of a local file under `name`, replacing a file of that name.
    virtual bool put(const QString &name, const QString &localPath, QString *error) = 0;
    // Writes the stored content to `out` (open for writing).
    virtual bool read(const QString &name, QIODevice &out, QString *error) = 0;
    virtual bool exists(const QString &name) = 0;
    // Removing a file that is not there succeeds.
    virtual bool remove(const QString &name) = 0;
    // Every stored name.
    virtual QStringList list() = 0;
    // Whether the contents are in the database (and so go with its transactions).
    virtual bool inDatabase() const = 0;

    // Copies the stored content to a local file. `scratch`: a work folder's copy,
    // written in place; otherwise the file appears only once complete.
    bool readTo(const QString &name, const QString &localPath, bool scratch, QString *error);
    // Stores the file and runs `then` (which writes the row naming it): both or neither.
    bool putWith(const QString &name, const QString &localPath, const std::function<bool()> &then,
                 QString *error);

    static constexpr qint64 ChunkBytes = 1 << 20;
};

// The attachment folder.
class TFolderStore : public TFileStore
{
public:
    bool put(const QString &name, const QString &localPath, QString *error) override;
    bool read(const QString &name, QIODevice &out, QString *error) override;
    bool exists(const QString &name) override;
    bool remove(const QString &name) override;
    QStringList list() override;
    bool inDatabase() const override { return false; }
};

// The tables attach_file and attach_chunk of the program's connection.
class TDatabaseStore : public TFileStore
{
public:
    bool put(const QString &name, const QString &localPath, QString *error) override;
    bool read(const QString &name, QIODevice &out, QString *error) override;
    bool exists(const QString &name) override;
    bool remove(const QString &name) override;
    QStringList list() override;
    bool inDatabase() const override { return true; }
};

// The store of this run: the database in shared mode, the folder otherwise.
TFileStore &AttachStore();
