/*
 * Implements the two attachment stores and the helpers on their base class. readTo and putWith are
 * written once, using the virtual put, read and remove, and AttachStore picks the folder or the
 * database store for the run. The folder store copies whole files in and out of AttachDirPath,
 * reading in ChunkBytes pieces. The database store splits the contents into attach_chunk rows
 * numbered from 0 and records their count and total size in one attach_file row; read then fetches
 * the chunks back one statement at a time. A failing put or read leaves a message for the user in
 * *error: either its own text or DMOD->LastError().
 */
#include "FileStore.h"

#include "Attachments.h"
#include "DataModule.h"
#include "SharedServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>

// ---------------------------------------------------------------- both

bool TFileStore::readTo(const QString &name, const QString &localPath, bool scratch, QString *error)
{
    // One message serves every failure on the local file, whether opening, flushing or committing;
    // failures inside read keep the text that read put in *error.
    const QString failed = QStringLiteral("复制附件%1失败").arg(name);
    if (scratch) {
        // A work folder is scratch: no temporary name, no wait for the disk.
        QFile out(localPath);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            *error = failed;
            return false;
        }
        if (!read(name, out, error))
            return false;
        if (!out.flush()) {
            *error = failed;
            return false;
        }
        return true;
    }
    // QSaveFile writes to a temporary file and only commit() puts it at localPath, so an existing
    // file there stays intact until the copy is complete.
    QSaveFile out(localPath);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = failed;
        return false;
    }
    if (!read(name, out, error)) {
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        *error = failed;
        return false;
    }
    return true;
}

bool TFileStore::putWith(const QString &name, const QString &localPath, const std::function<bool()> &then,
                         QString *error)
{
    // In the database the file and the row can share one transaction, so put and then run inside
    // InTransaction, and a false from either makes the whole lambda false.
    if (inDatabase()) {
        const bool ok = DMOD->InTransaction([&] {
            if (!put(name, localPath, error))
                return false;
            if (!then()) {
                *error = DMOD->LastError();
                return false;
            }
            return true;
        });
        // When the lambda set no message and the failure came from InTransaction itself, the
        // connection's last error is used so the caller gets some text with the false.
        if (!ok && error->isEmpty())
            *error = DMOD->LastError();
        return ok;
    }
    // The folder is outside any transaction, so order matters here: the file is stored first and
    // removed again by hand when the row cannot be written.
    if (!put(name, localPath, error))
        return false;
    if (!then()) {
        // The row makes the copy an attachment; without it the copy is not kept.
        *error = DMOD->LastError();
        remove(name);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- folder

bool TFolderStore::put(const QString &name, const QString &localPath, QString *error)
{
    // The name is checked before it is appended to the attachment folder path.
    if (!IsPlainFileName(name)) {
        *error = QStringLiteral("附件文件名“%1”不正确").arg(name);
        return false;
    }
    // AttachDir tells the user when the folder cannot be made.
    const QString dir = AttachDir();
    if (dir.isEmpty()) {
        *error = QStringLiteral("附件目录出错，目录不存在！");
        return false;
    }
    // The source must be an existing regular file; a directory or a missing path fails with the
    // same copy message.
    if (!QFileInfo(localPath).isFile() || !CopyFileOver(localPath, dir + QLatin1Char('/') + name)) {
        *error = QStringLiteral("复制附件%1失败").arg(name);
        return false;
    }
    return true;
}

bool TFolderStore::read(const QString &name, QIODevice &out, QString *error)
{
    QFile in(AttachDirPath() + QLatin1Char('/') + name);
    if (!IsPlainFileName(name) || !in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("附件%1不存在").arg(name);
        return false;
    }
    QByteArray chunk;
    // An empty chunk ends the loop both at end of file and on a read error, so the device error is
    // checked afterwards; a short write to out stops at once.
    while (!(chunk = in.read(ChunkBytes)).isEmpty())
        if (out.write(chunk) != chunk.size()) {
            *error = QStringLiteral("复制附件%1失败").arg(name);
            return false;
        }
    if (in.error() != QFileDevice::NoError) {
        *error = QStringLiteral("读取附件%1失败").arg(name);
        return false;
    }
    return true;
}

bool TFolderStore::exists(const QString &name)
{
    return IsPlainFileName(name) && QFileInfo(AttachDirPath() + QLatin1Char('/') + name).isFile();
}

bool TFolderStore::remove(const QString &name)
{
    // A missing file counts as removed, as the base class requires, and a name that fails
    // IsPlainFileName is treated as missing.
    if (!exists(name))
        return true;
    return QFile::remove(AttachDirPath() + QLatin1Char('/') + name);
}

QStringList TFolderStore::list()
{
    // Hidden names are an import's staged copies, not stored files.
    return QDir(AttachDirPath()).entryList(QDir::Files, QDir::Name);
}

// ---------------------------------------------------------------- database

bool TDatabaseStore::put(const QString &name, const QString &localPath, QString *error)
{
    if (!IsPlainFileName(name)) {
        *error = QStringLiteral("附件文件名“%1”不正确").arg(name);
        return false;
    }
    QFile in(localPath);
    if (!QFileInfo(localPath).isFile() || !in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("复制附件%1失败").arg(name);
        return false;
    }
    // The replacement starts from no rows for this name, so the old file's chunks cannot mix with
    // the new ones.
    if (!remove(name)) {
        *error = DMOD->LastError();
        return false;
    }
    qint64 size = 0;
    int seq = 0;
    QByteArray chunk;
    // Each read yields at most ChunkBytes, and seq numbers the rows from 0. Example: a 2.5 MiB
    // file gives chunks of 1 MiB, 1 MiB and 0.5 MiB with seq 0, 1 and 2, then size 2621440 and
    // chunks 3 in attach_file. An empty file writes no chunk and an attach_file row with 0 and 0.
    while (!(chunk = in.read(ChunkBytes)).isEmpty()) {
        if (!DMOD->Exec(QStringLiteral("insert into attach_chunk (NFileName, seq, bytes) values (?, ?, ?)"),
                        {name, seq, chunk})) {
            *error = DMOD->LastError();
            return false;
        }
        size += chunk.size();
        ++seq;
    }
    if (in.error() != QFileDevice::NoError) {
        *error = QStringLiteral("读取文件%1失败").arg(QDir::toNativeSeparators(localPath));
        return false;
    }
    // The attach_file row is written last, after every chunk; exists and list look only at this
    // table.
    if (!DMOD->Exec(QStringLiteral("insert into attach_file (NFileName, size, chunks) values (?, ?, ?)"),
                    {name, size, seq})) {
        *error = DMOD->LastError();
        return false;
    }
    return true;
}

bool TDatabaseStore::read(const QString &name, QIODevice &out, QString *error)
{
    QSqlQuery file = DMOD->Select(QStringLiteral("select chunks from attach_file where NFileName = ?"), {name});
    if (!file.isActive()) {
        *error = DMOD->LastError();
        return false;
    }
    if (!file.next()) {
        *error = QStringLiteral("附件%1不存在").arg(name);
        return false;
    }
    // The chunk count from attach_file drives the loop below; a count of 0 writes nothing and
    // succeeds.
    const int chunks = file.value(0).toInt();
    // The first result is released before the chunk queries run on the same connection.
    file.finish();
    // One chunk to a statement: the client library holds a whole result in memory.
    for (int seq = 0; seq < chunks; ++seq) {
        QSqlQuery q = DMOD->Select(QStringLiteral("select bytes from attach_chunk where NFileName = ? and seq = ?"),
                                   {name, seq});
        if (!q.isActive() || !q.next()) {
            *error = q.isActive() ? QStringLiteral("附件%1不完整").arg(name) : DMOD->LastError();
            return false;
        }
        const QByteArray bytes = q.value(0).toByteArray();
        if (out.write(bytes) != bytes.size()) {
            *error = QStringLiteral("复制附件%1失败").arg(name);
            return false;
        }
    }
    return true;
}

bool TDatabaseStore::exists(const QString &name)
{
    QSqlQuery q = DMOD->Select(QStringLiteral("select 1 from attach_file where NFileName = ?"), {name});
    return q.isActive() && q.next();
}

bool TDatabaseStore::remove(const QString &name)
{
    // Chunks are deleted before the file row; with &&, the file row stays when deleting the chunks
    // fails.
    return DMOD->Exec(QStringLiteral("delete from attach_chunk where NFileName = ?"), {name})
           && DMOD->Exec(QStringLiteral("delete from attach_file where NFileName = ?"), {name});
}

QStringList TDatabaseStore::list()
{
    QStringList names;
    // Names come back sorted by NFileName; a failed query yields an empty list.
    QSqlQuery q = DMOD->Select(QStringLiteral("select NFileName from attach_file order by NFileName"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// ---------------------------------------------------------------- this run's

TFileStore &AttachStore()
{
    static TFolderStore folder;
    static TDatabaseStore database;
    // Both stores are built once, on the first call, but SharedServer::Enabled() is asked on every
    // call.
    if (SharedServer::Enabled())
        return database;
    return folder;
}
