#pragma once
// Zip files of packages and backups. Packages come from outside, so unpacking
// checks every entry before it writes anything.

#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <QtGlobal>

#include <memory>

typedef struct zip zip_t;
typedef struct zip_file zip_file_t;

struct TUnzipLimits {
    qint64 maxTotalBytes = qint64(2) << 30; // unpacked size of the whole archive
    int maxEntries = 100000;
};

// Packs every file and folder below folder into zipPath, with paths relative to
// folder and an entry for each folder. The zip file is written under a temporary
// name beside its target and then renamed over it, so an existing file of that
// name is replaced whole or not at all. error gets the reason on failure.
// `deflated`: files of the folder (relative paths) that already hold their content
// deflated, as TDeflatingFile writes them; they go into the zip as they are, as
// the entries of that content.
struct TDeflatedFile {
    qint64 size = 0; // of the content
    quint32 crc = 0; // CRC-32 of the content
};
bool ZipFolder(const QString &folder, const QString &zipPath, QString *error,
               const QHash<QString, TDeflatedFile> &deflated = {});

// A file that stores what is written to it deflated, for ZipFolder: a document
// written piece by piece goes into a zip without being held or written out whole.
// Deflating runs on a thread of its own, a few buffers behind the writer, so
// producing the content and packing it overlap; what waits is bounded.
class TDeflatingFile : public QIODevice
{
public:
    explicit TDeflatingFile(const QString &path);
    ~TDeflatingFile() override;
    bool open(OpenMode mode) override; // WriteOnly
    // Queues `chunk` as it is, after what was written before, without a copy;
    // `reuse` receives an emptied buffer, to fill and hand over next. False
    // (errorString()) once deflating has failed.
    bool writeChunk(QByteArray &&chunk, QByteArray *reuse);
    // Writes the rest and closes; false (error) when the file could not be written.
    bool finish(QString *error);
    TDeflatedFile deflated() const { return m_result; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override;

private:
    bool handOver(bool last);
    void stop();
    QString m_path;
    struct Stream;
    std::unique_ptr<Stream> m_z;
    TDeflatedFile m_result;
    QByteArray m_pending; // filled here, deflated on the stream's thread once full
};

// Unpacks zipPath into dest (created when missing). Refused before anything is
// written: entries with an absolute path or a ".." step, more entries or more
// unpacked bytes than the limits allow. The byte limit is also enforced while
// unpacking, whatever the archive claims. On failure dest is removed again.
// `leaveOut`: a top-level file (any case) that is checked and counted like the
// others but not written; a caller reads it straight from the archive.
bool UnzipSafely(const QString &zipPath, const QString &dest, const TUnzipLimits &limits, QString *error,
                 const QString &leaveOut = QString());

// The relative path an entry name stands for, with '/' separators; empty when the
// name is absolute or steps out with "..".
QString SafeEntryPath(const QString &entryName);

// Reads one top-level file of a zip (found without regard to case) in pieces,
// without unpacking it. The size the archive states is the sender's word: reading
// fails as soon as more bytes come than it states or than maxBytes allows.
class TZipEntryReader
{
public:
    TZipEntryReader() = default;
    ~TZipEntryReader();
    TZipEntryReader(const TZipEntryReader &) = delete;
    TZipEntryReader &operator=(const TZipEntryReader &) = delete;

    // False with error when the archive cannot be read; true with found() false
    // when it holds no such file.
    bool open(const QString &zipPath, const QString &name, qint64 maxBytes, QString *error);
    bool found() const { return m_file != nullptr; }
    qint64 size() const { return m_size; } // as the archive states it
    qint64 done() const { return m_read; }
    // Up to max bytes; 0 at the end, -1 (error) on failure.
    qint64 read(char *data, qint64 max, QString *error);
    void close();

private:
    zip_t *m_zip = nullptr;
    zip_file_t *m_file = nullptr;
    qint64 m_size = 0;
    qint64 m_read = 0;
    qint64 m_max = 0;
};
