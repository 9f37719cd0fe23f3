/*
 * Packs a folder into a zip written beside the target and renamed over it, unpacks an outside
 * archive within limits, and reads one entry of an archive as a stream. A TDeflatingFile takes a
 * document's bytes on the caller's thread and hands full chunks to a worker thread that deflates
 * them into a file while keeping their CRC. The size and CRC it reports after finish() are passed
 * to ZipFolder in a hash keyed by relative path, so the deflated bytes go into the archive as they
 * are. The order is open(), then writes or writeChunk(), then finish(); stop() or the destructor
 * abandons the work instead.
 */
#include "ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>
#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

#include "LateLibrary.h"

// libzip is loaded with the first archive opened (LateLibrary.h); every entry
// point below checks that it can be before it writes anything.
static LATE_LIBRARY(ZipLibrary, LIBZIP_SONAME, OnFirstUse)

namespace zipapi {
LATE_FUNCTION(ZipLibrary, zip_close)
LATE_FUNCTION(ZipLibrary, zip_dir_add)
LATE_FUNCTION(ZipLibrary, zip_discard)
LATE_FUNCTION(ZipLibrary, zip_error_fini)
LATE_FUNCTION(ZipLibrary, zip_error_init)
LATE_FUNCTION(ZipLibrary, zip_error_init_with_code)
LATE_FUNCTION(ZipLibrary, zip_error_set)
LATE_FUNCTION(ZipLibrary, zip_error_strerror)
LATE_FUNCTION(ZipLibrary, zip_error_to_data)
LATE_FUNCTION(ZipLibrary, zip_fclose)
LATE_FUNCTION(ZipLibrary, zip_file_add)
LATE_FUNCTION(ZipLibrary, zip_file_attributes_init)
LATE_FUNCTION(ZipLibrary, zip_file_get_error)
LATE_FUNCTION(ZipLibrary, zip_fopen_index)
LATE_FUNCTION(ZipLibrary, zip_fread)
LATE_FUNCTION(ZipLibrary, zip_get_num_entries)
LATE_FUNCTION(ZipLibrary, zip_open)
LATE_FUNCTION(ZipLibrary, zip_set_file_compression)
LATE_FUNCTION(ZipLibrary, zip_source_file)
LATE_FUNCTION(ZipLibrary, zip_source_free)
LATE_FUNCTION(ZipLibrary, zip_source_function)
LATE_FUNCTION(ZipLibrary, zip_stat_index)
LATE_FUNCTION(ZipLibrary, zip_stat_init)
LATE_FUNCTION(ZipLibrary, zip_strerror)
} // namespace zipapi

// The message of the last failed call on this archive handle, in the local encoding.
static QString zipErrorText(zip_t *za)
{
    return QString::fromLocal8Bit(zipapi::zip_strerror(za));
}

// zip_open gives no handle on failure, only a code, so a temporary zip_error_t turns that code
// into text and is released before returning.
static QString zipOpenErrorText(int code)
{
    zip_error_t ze;
    zipapi::zip_error_init_with_code(&ze, code);
    const QString text = QString::fromLocal8Bit(zipapi::zip_error_strerror(&ze));
    zipapi::zip_error_fini(&ze);
    return text;
}

// Entries relative to root, folders before what they hold, in name order.
static void collect(const QDir &root, const QString &relative, QStringList *folders, QStringList *files)
{
    const QDir dir(root.filePath(relative));
    const QFileInfoList items =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    // Items come sorted by name and each folder is recursed into right after it is listed, so a
    // parent always precedes its content; hidden entries are included.
    for (const QFileInfo &fi : items) {
        // At the top level the name stands alone, below it gets its parent's path, e.g. "a" then
        // "a/b.txt".
        const QString rel = relative.isEmpty() ? fi.fileName() : relative + QLatin1Char('/') + fi.fileName();
        if (fi.isDir()) {
            *folders << rel;
            collect(root, rel, folders, files);
        } else {
            *files << rel;
        }
    }
}

namespace {
// Write calls alone keep pending buffers near this size; a chunk given to writeChunk may be
// larger.
const qsizetype kDeflateChunk = 1 << 20; // bytes handed to the deflating thread at a time
// The writer blocks in handOver once this many chunks wait, so memory stays bounded by roughly
// these plus the pending one and the one being deflated.
const size_t kDeflateQueued = 3;         // full chunks that may wait for it
} // namespace

// The deflating side: a thread that takes full chunks off the queue, deflates
// them into the file and keeps the CRC of what it took.
struct TDeflatingFile::Stream {
    // Touched only by the worker between open() and the join in stop() or finish().
    z_stream z{};
    QFile file;
    QByteArray out;
    // CRC of the uncompressed bytes taken so far; finish() reads it only after the join.
    quint32 crc = 0;

    // Guards queue, spare, last, abandon and failed; error is written before failed is set under
    // it, so whoever sees failed also sees the message.
    std::mutex lock;
    // One condition serves both sides: the worker waits for work, the writer for room or a
    // failure.
    std::condition_variable changed;
    std::deque<QByteArray> queue;
    std::vector<QByteArray> spare; // deflated chunks, emptied, to be filled again
    bool last = false;    // nothing comes after what is queued
    bool abandon = false; // stop at once, the file is of no use
    bool failed = false;
    QString error;
    std::thread worker;

    // Calls deflate until it leaves room in out, and with Z_FINISH until the stream ends, writing
    // each round's output straight to the file; only Z_STREAM_ERROR or a short write count as
    // failure.
    bool pump(int flush)
    {
        int rc;
        do {
            z.next_out = reinterpret_cast<Bytef *>(out.data());
            z.avail_out = uInt(out.size());
            rc = deflate(&z, flush);
            if (rc == Z_STREAM_ERROR) {
                error = QStringLiteral("压缩数据失败");
                return false;
            }
            // Bytes produced this round, e.g. a 262144-byte buffer with 1000 left free gives
            // 261144 to write.
            const qint64 n = out.size() - qint64(z.avail_out);
            if (n > 0 && file.write(out.constData(), n) != n) {
                error = file.errorString();
                return false;
            }
        } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
        return true;
    }

    bool deflateChunk(const QByteArray &chunk)
    {
        crc = quint32(crc32_z(crc, reinterpret_cast<const Bytef *>(chunk.constData()), size_t(chunk.size())));
        for (qsizetype done = 0; done < chunk.size();) {
            // avail_in is a uInt, so a chunk is fed in slices of at most 1 GiB.
            const uInt n = uInt(qMin<qsizetype>(chunk.size() - done, 1 << 30));
            z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(chunk.constData() + done));
            z.avail_in = n;
            if (!pump(Z_NO_FLUSH))
                return false;
            // pump returns only when deflate left room in out, which zlib does after taking all of
            // avail_in, so the whole slice is done.
            done += n;
        }
        return true;
    }

    void run()
    {
        for (;;) {
            QByteArray chunk;
            {
                std::unique_lock<std::mutex> l(lock);
                changed.wait(l, [this] { return abandon || last || !queue.empty(); });
                // Checked before the queue, so stop() quits without deflating chunks still
                // waiting.
                if (abandon)
                    return;
                // Only last can make the wait end with an empty queue: everything has been taken
                // and the stream is finished below.
                if (queue.empty()) // last, and all taken
                    break;
                chunk = std::move(queue.front());
                queue.pop_front();
            }
            // Wakes a writer waiting in handOver for the queue to drop below its limit.
            changed.notify_all();
            if (!deflateChunk(chunk)) {
                fail();
                return;
            }
            // Its memory is in use already: handing it back spares the writer
            // fresh pages for every chunk.
            chunk.resize(0);
            std::lock_guard<std::mutex> l(lock);
            spare.push_back(std::move(chunk));
        }
        // Z_FINISH emits the final block; if pump set no message, the file's own error text is
        // used.
        if (!pump(Z_FINISH) || !file.flush()) {
            if (error.isEmpty())
                error = file.errorString();
            fail();
        }
    }

    // Marks the failure under the lock and wakes a writer blocked in handOver so it stops waiting.
    void fail()
    {
        {
            std::lock_guard<std::mutex> l(lock);
            failed = true;
        }
        changed.notify_all();
    }
};

// Only records the path; nothing is created until open().
TDeflatingFile::TDeflatingFile(const QString &path) : m_path(path) {}

TDeflatingFile::~TDeflatingFile()
{
    stop();
}

// Abandons a running worker: it quits without taking queued chunks, the thread is joined and the
// partial file is closed. Does nothing when not open.
void TDeflatingFile::stop()
{
    if (!m_z)
        return;
    if (m_z->worker.joinable()) {
        {
            std::lock_guard<std::mutex> l(m_z->lock);
            m_z->abandon = true;
        }
        m_z->changed.notify_all();
        m_z->worker.join();
    }
    deflateEnd(&m_z->z);
    m_z->file.close();
    m_z.reset();
}

bool TDeflatingFile::open(OpenMode mode)
{
    stop();
    auto z = std::make_unique<Stream>();
    z->file.setFileName(m_path);
    // Only write modes are accepted, and the file is truncated.
    if (!(mode & WriteOnly) || !z->file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        setErrorString(z->file.errorString());
        return false;
    }
    // Raw deflate at level 3, the last of zlib's fast levels: a package's document
    // deflates about 2.5 times as fast as at zip's default level (6), which the
    // thread shares two cores with the writer and the server for, and comes out
    // about half the size level 1 gives.
    if (deflateInit2(&z->z, 3, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        z->file.close();
        return false;
    }
    // crc32 of no data gives its initial value.
    z->crc = quint32(crc32(0, nullptr, 0));
    z->out.resize(256 * 1024);
    m_z = std::move(z);
    // A fresh result, so size counts from zero for this stream.
    m_result = TDeflatedFile();
    m_pending.clear();
    // Reserved up front so appends up to a chunk do not reallocate.
    m_pending.reserve(kDeflateChunk);
    // The worker gets a raw pointer: stop() and finish() join it before the Stream is released.
    Stream *stream = m_z.get();
    m_z->worker = std::thread([stream] { stream->run(); });
    // The device reports open only after the worker runs.
    return QIODevice::open(mode);
}

// Queues what is pending (and with `last` that nothing follows), waiting while
// the queue is full; false (errorString()) once the deflating side has failed.
bool TDeflatingFile::handOver(bool last)
{
    {
        std::unique_lock<std::mutex> l(m_z->lock);
        // Waits for room in the queue or for the worker's failure, whichever comes first.
        m_z->changed.wait(l, [this] { return m_z->failed || m_z->queue.size() < kDeflateQueued; });
        if (m_z->failed) {
            setErrorString(m_z->error);
            return false;
        }
        // An empty pending buffer is not queued, so finish() with nothing pending just sets last.
        if (!m_pending.isEmpty())
            m_z->queue.push_back(std::move(m_pending));
        m_z->last = last;
        m_pending = QByteArray();
        // A buffer the worker has emptied becomes the new pending one, reusing its memory; after
        // last nothing more is written, so none is taken.
        if (!last && !m_z->spare.empty()) {
            m_pending = std::move(m_z->spare.back());
            m_z->spare.pop_back();
        }
    }
    m_z->changed.notify_all();
    // Without a spare, a fresh buffer of chunk size is reserved.
    if (!last && m_pending.capacity() < kDeflateChunk)
        m_pending.reserve(kDeflateChunk);
    return true;
}

qint64 TDeflatingFile::writeData(const char *data, qint64 len)
{
    // Fails before open() and once finish() has begun.
    if (!m_z || m_z->last)
        return -1;
    // Handed over before it would outgrow its buffer.
    if (!m_pending.isEmpty() && m_pending.size() + len > kDeflateChunk && !handOver(false))
        return -1;
    m_pending.append(data, qsizetype(len));
    // Size counts the uncompressed bytes accepted.
    m_result.size += len;
    return len;
}

// Queues the caller's full buffer without copying it and returns through reuse an emptied buffer
// for the caller to fill next.
bool TDeflatingFile::writeChunk(QByteArray &&chunk, QByteArray *reuse)
{
    if (!m_z || m_z->last) {
        setErrorString(QStringLiteral("压缩数据失败"));
        return false;
    }
    // What was written before goes first.
    if (!m_pending.isEmpty() && !handOver(false))
        return false;
    // The buffer the first handOver left pending, or the untouched one when nothing was pending;
    // it becomes pending again below.
    QByteArray emptied = std::move(m_pending);
    m_pending = std::move(chunk);
    m_result.size += m_pending.size();
    if (!handOver(false))
        return false;
    // handOver left an emptied buffer pending: the caller fills that one, and
    // what the caller handed back before stays pending.
    *reuse = std::move(m_pending);
    m_pending = std::move(emptied);
    return true;
}

// handOver(true) lets the worker drain the queue and finish the stream; the CRC is read only after
// the join. If the worker had failed, it has already returned, so the join does not block.
bool TDeflatingFile::finish(QString *error)
{
    bool ok = m_z && handOver(true);
    if (m_z) {
        m_z->worker.join();
        if (m_z->failed) {
            ok = false;
            setErrorString(m_z->error);
        }
        m_result.crc = m_z->crc;
        deflateEnd(&m_z->z);
        m_z->file.close();
        m_z.reset();
    }
    // error is written only on failure and must then be non-null.
    if (!ok)
        *error = errorString();
    QIODevice::close();
    return ok;
}

namespace {

// A zip source that hands over a file's deflated bytes as they are, stating the
// size and CRC of their content, with the attributes libzip gives a plain file
// it deflates itself at the normal level: readers see an ordinary entry.
struct DeflatedSource {
    // Opened only between libzip's OPEN and CLOSE commands.
    QFile file;
    TDeflatedFile content;
    // The deflated file's size on disk, from stat.
    qint64 compressed = 0;
    time_t mtime = 0;
    quint32 mode = 0;
    zip_error_t error;
};

// libzip's callback for this source; STAT states the entry already deflated with its sizes and
// CRC, and READ hands out the file's bytes unchanged.
zip_int64_t deflatedSource(void *state, void *data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto *s = static_cast<DeflatedSource *>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        if (!s->file.open(QIODevice::ReadOnly)) {
            zipapi::zip_error_set(&s->error, ZIP_ER_OPEN, 0);
            return -1;
        }
        return 0;
    case ZIP_SOURCE_READ: {
        // A short count is passed on; 0 means the file has ended.
        const qint64 n = s->file.read(static_cast<char *>(data), qint64(len));
        if (n < 0)
            zipapi::zip_error_set(&s->error, ZIP_ER_READ, 0);
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        s->file.close();
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = static_cast<zip_stat_t *>(data);
        zipapi::zip_stat_init(st);
        st->size = zip_uint64_t(s->content.size);
        st->comp_size = zip_uint64_t(s->compressed);
        st->crc = s->content.crc;
        st->comp_method = ZIP_CM_DEFLATE;
        st->mtime = s->mtime;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
        auto *a = static_cast<zip_file_attributes_t *>(data);
        zipapi::zip_file_attributes_init(a);
        a->valid |= ZIP_FILE_ATTRIBUTES_HOST_SYSTEM | ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES
                    | ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
        a->host_system = ZIP_OPSYS_UNIX;
        // The upper 16 bits hold the Unix mode from stat, e.g. 0100644 for a regular file readable
        // by all.
        a->external_file_attributes = zip_uint32_t(s->mode) << 16;
        a->general_purpose_bit_flags = 0; // deflate's normal level (not "fast" or "maximum")
        // Only bits 1 and 2, deflate's option bits, are replaced by the flags above.
        a->general_purpose_bit_mask = 0x0006;
        return sizeof(zip_file_attributes_t);
    }
    case ZIP_SOURCE_ERROR:
        return zipapi::zip_error_to_data(&s->error, data, len);
    // libzip's last command for the source: the state is owned by it from a successful
    // zip_source_function on and deleted here.
    case ZIP_SOURCE_FREE:
        zipapi::zip_error_fini(&s->error);
        delete s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Readable without seeking, plus the attributes command.
        return ZIP_SOURCE_SUPPORTS_READABLE | ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_GET_FILE_ATTRIBUTES);
    default:
        zipapi::zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

zip_source_t *deflatedFileSource(zip_t *za, const QString &path, const TDeflatedFile &content)
{
    auto *s = new DeflatedSource;
    s->file.setFileName(path);
    s->content = content;
    zipapi::zip_error_init(&s->error);
    struct stat st;
    // The compressed size, time and mode come from the file itself; without them no source is made
    // and ZipFolder fails.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        delete s;
        return nullptr;
    }
    s->compressed = qint64(st.st_size);
    s->mtime = st.st_mtime;
    s->mode = quint32(st.st_mode);
    zip_source_t *src = zipapi::zip_source_function(za, deflatedSource, s);
    // When creation fails FREE never comes, so the state is deleted here.
    if (!src)
        delete s;
    return src;
}

} // namespace

// Builds the archive in a temporary file and renames it over zipPath only when every entry was
// added and written.
bool ZipFolder(const QString &folder, const QString &zipPath, QString *error, const QHash<QString, TDeflatedFile> &deflated)
{
    if (!ZipLibrary().Load(error))
        return false;
    const QFileInfo target(zipPath);
    QString tempPath;
    {
        // A hidden name in the target's folder, so the rename stays within one file system.
        QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
        // The file must outlive this QTemporaryFile: it is closed at the end of the block and
        // reopened by libzip.
        temp.setAutoRemove(false);
        if (!temp.open()) {
            *error = QStringLiteral("无法在%1中写文件").arg(QDir::toNativeSeparators(target.absolutePath()));
            return false;
        }
        tempPath = temp.fileName();
    }
    int code = 0;
    // The temporary file already exists; ZIP_TRUNCATE makes libzip start an empty archive in it.
    zip_t *za = zipapi::zip_open(QFile::encodeName(tempPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) {
        *error = zipOpenErrorText(code);
        QFile::remove(tempPath);
        return false;
    }
    QStringList folders, files;
    const QDir root(folder);
    collect(root, QString(), &folders, &files);
    bool ok = true;
    for (const QString &f : folders) {
        // Folders first, in collect's order; names are marked as UTF-8.
        if (zipapi::zip_dir_add(za, f.toUtf8().constData(), ZIP_FL_ENC_UTF_8) < 0) {
            ok = false;
            break;
        }
    }
    for (int i = 0; ok && i < files.size(); ++i) {
        // Looked up by the relative path as collect builds it, with '/' separators.
        const auto packed = deflated.constFind(files.at(i));
        zip_source_t *src = packed != deflated.cend()
                                ? deflatedFileSource(za, root.filePath(files.at(i)), *packed)
                                : zipapi::zip_source_file(za, QFile::encodeName(root.filePath(files.at(i))).constData(), 0, -1);
        if (!src) {
            ok = false;
            break;
        }
        const zip_int64_t index = zipapi::zip_file_add(za, files.at(i).toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // A source is owned by the archive only once added, so a failed add frees it here.
            zipapi::zip_source_free(src);
            ok = false;
        } else if (zipapi::zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 1) < 0) {
            // Deflate's fastest level: the scripts of a backup run to a hundred
            // megabytes and more, and the default level packs them several times
            // slower for a file only a little smaller.
            ok = false;
        }
    }
    // zip_close writes the archive; on any failure the handle remains, zip_discard releases it
    // without writing, and the temporary file is removed.
    if (!ok || zipapi::zip_close(za) != 0) {
        *error = zipErrorText(za);
        zipapi::zip_discard(za);
        QFile::remove(tempPath);
        return false;
    }
    // Owner read-write, group and others read-only.
    QFile(tempPath).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                   | QFileDevice::ReadOther);
    // rename() replaces the old file in one step.
    if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(target.absoluteFilePath()).constData())
        != 0) {
        *error = QStringLiteral("无法写入%1").arg(QDir::toNativeSeparators(target.absoluteFilePath()));
        QFile::remove(tempPath);
        return false;
    }
    return true;
}

// Turns an entry name into a relative path with '/' separators, or empty when it is absolute, has
// a drive letter or contains "..". E.g. "a\\.\\b//c" gives "a/b/c", "../x" and "C:x" give empty.
QString SafeEntryPath(const QString &entryName)
{
    QString name = entryName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.startsWith(QLatin1Char('/')) || (name.size() >= 2 && name.at(1) == QLatin1Char(':')))
        return QString();
    QStringList parts;
    for (const QString &part : name.split(QLatin1Char('/'))) {
        if (part == QLatin1String(".."))
            return QString();
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        parts << part;
    }
    return parts.join(QLatin1Char('/'));
}

// Zip names carry no reliable encoding mark: UTF-8 when the bytes are UTF-8,
// otherwise the GBK that Chinese desktops write.
static QString entryName(const char *raw)
{
    // Decoded as UTF-8 first; plain ASCII always passes, so GBK is tried only for names with
    // invalid UTF-8 sequences.
    const QByteArray bytes(raw);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString s = utf8.decode(bytes);
    if (!utf8.hasError())
        return s;
    QStringDecoder gbk("GBK");
    return gbk.decode(bytes);
}

namespace {
// The entry's index in the archive, its safe path, whether it is a folder, and its declared size.
struct Entry {
    zip_uint64_t index;
    QString path;
    bool folder;
    zip_uint64_t size;
};
}

// An archive from outside, opened for reading with its structure checked; null
// with the reason when it is not a zip (or libzip cannot be loaded).
static zip_t *openForReading(const QString &zipPath, QString *error)
{
    if (!ZipLibrary().Load(error))
        return nullptr;
    int code = 0;
    // ZIP_CHECKCONS asks libzip to check the archive's consistency while opening it.
    zip_t *za = zipapi::zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za)
        *error = QStringLiteral("不是有效的数据文件（%1）").arg(zipOpenErrorText(code));
    return za;
}

// Checks every entry's count, path and declared size before anything is written, then extracts; on
// a failure while writing the whole dest folder is removed recursively.
bool UnzipSafely(const QString &zipPath, const QString &dest, const TUnzipLimits &limits, QString *error,
                 const QString &leaveOut)
{
    zip_t *za = openForReading(zipPath, error);
    if (!za)
        return false;
    auto fail = [&](const QString &why) {
        *error = why;
        zipapi::zip_discard(za);
        return false;
    };

    const zip_int64_t count = zipapi::zip_get_num_entries(za, 0);
    if (count < 0 || count > limits.maxEntries)
        return fail(QStringLiteral("数据文件中的文件过多（%1个）").arg(count));
    QList<Entry> entries;
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        // Raw names, so entryName decides the encoding.
        if (zipapi::zip_stat_index(za, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            return fail(zipErrorText(za));
        const QString name = entryName(st.name);
        const QString path = SafeEntryPath(name);
        // A name whose path is empty but which gives a safe path with a child added holds only "."
        // and empty parts: "./" gives "" but "./x" gives "x", so it is skipped; "../" fails both
        // and is refused below.
        if (path.isEmpty() && !SafeEntryPath(name + QStringLiteral("/x")).isEmpty())
            continue; // "./" and the like: nothing to write
        if (path.isEmpty())
            return fail(QStringLiteral("数据文件中含有不安全的路径：%1").arg(name));
        const bool folder = name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'));
        // A missing size counts as 0, so the read loop below refuses the entry at its first byte.
        const zip_uint64_t size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        if (!folder) {
            total += qint64(size);
            // The single size is checked too, since a huge declared size can wrap when cast to
            // qint64 and lower the total.
            if (size > zip_uint64_t(limits.maxTotalBytes) || total > limits.maxTotalBytes)
                return fail(QStringLiteral("数据文件解压后过大（超过%1字节）").arg(limits.maxTotalBytes));
        }
        // Left out only after being counted, and compared without case.
        if (!folder && !leaveOut.isEmpty() && path.compare(leaveOut, Qt::CaseInsensitive) == 0)
            continue;
        entries << Entry{zip_uint64_t(i), path, folder, size};
    }

    QDir root(dest);
    if (!root.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("无法建立目录%1").arg(QDir::toNativeSeparators(dest)));
    auto failClean = [&](const QString &why) {
        root.removeRecursively();
        return fail(why);
    };
    qint64 written = 0;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (const Entry &e : entries) {
        const QString target = root.filePath(e.path);
        if (e.folder) {
            if (!root.mkpath(e.path))
                return failClean(QStringLiteral("无法建立目录%1").arg(e.path));
            continue;
        }
        // Parents are created for files whose folders have no entry of their own.
        if (!root.mkpath(QFileInfo(e.path).path()))
            return failClean(QStringLiteral("无法建立目录%1").arg(QFileInfo(e.path).path()));
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return failClean(QStringLiteral("无法写入%1").arg(e.path));
        // The index recorded in the first pass.
        zip_file_t *zf = zipapi::zip_fopen_index(za, e.index, 0);
        if (!zf)
            return failClean(QStringLiteral("%1：%2").arg(e.path, zipErrorText(za)));
        zip_uint64_t entryBytes = 0;
        for (;;) {
            const zip_int64_t n = zipapi::zip_fread(zf, buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0) {
                const QString why = QString::fromLocal8Bit(zipapi::zip_error_strerror(zipapi::zip_file_get_error(zf)));
                zipapi::zip_fclose(zf);
                return failClean(QStringLiteral("%1：%2").arg(e.path, why));
            }
            if (n == 0)
                break;
            entryBytes += zip_uint64_t(n);
            written += n;
            // The sizes in the directory are the sender's word; the bytes are counted too.
            if (entryBytes > e.size || written > limits.maxTotalBytes) {
                zipapi::zip_fclose(zf);
                return failClean(QStringLiteral("数据文件解压后过大（超过%1字节）").arg(limits.maxTotalBytes));
            }
            if (out.write(buffer.constData(), n) != n) {
                zipapi::zip_fclose(zf);
                return failClean(QStringLiteral("无法写入%1").arg(e.path));
            }
        }
        zipapi::zip_fclose(zf);
        // The QFile closes itself at the end of the iteration.
        if (!out.flush())
            return failClean(QStringLiteral("无法写入%1").arg(e.path));
    }
    // Nothing was written to the archive, so it is discarded rather than closed.
    zipapi::zip_discard(za);
    return true;
}

TZipEntryReader::~TZipEntryReader()
{
    close();
}

void TZipEntryReader::close()
{
    // The entry is closed before the archive it reads from.
    if (m_file)
        zipapi::zip_fclose(m_file);
    if (m_zip)
        zipapi::zip_discard(m_zip);
    m_file = nullptr;
    m_zip = nullptr;
}

// Opens the entry whose safe path equals name, ignoring case. Finding none is not an error: the
// reader stays without an entry and read() returns 0 as if empty.
bool TZipEntryReader::open(const QString &zipPath, const QString &name, qint64 maxBytes, QString *error)
{
    close();
    m_size = m_read = 0;
    m_max = maxBytes;
    m_zip = openForReading(zipPath, error);
    if (!m_zip)
        return false;
    // Of several spellings of the name, the first in name order, as a listing of
    // the unpacked folder would find it.
    const zip_int64_t count = zipapi::zip_get_num_entries(m_zip, 0);
    zip_int64_t chosen = -1;
    QString chosenPath;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zipapi::zip_stat_index(m_zip, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            continue;
        const QString raw = entryName(st.name);
        const QString path = SafeEntryPath(raw);
        // Folders are passed over; an unsafe name has an empty path, which matches only an empty
        // name.
        if (path.compare(name, Qt::CaseInsensitive) != 0 || raw.endsWith(QLatin1Char('/'))
            || raw.endsWith(QLatin1Char('\\')))
            continue;
        // Paths compare by UTF-16 code units, e.g. "DATA.XML" comes before "Data.xml" since 'A'
        // sorts before 'a'.
        if (chosen < 0 || path < chosenPath) {
            chosen = i;
            chosenPath = path;
            m_size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        }
    }
    if (chosen < 0)
        return true;
    m_file = zipapi::zip_fopen_index(m_zip, zip_uint64_t(chosen), 0);
    if (!m_file) {
        *error = QStringLiteral("%1：%2").arg(chosenPath, zipErrorText(m_zip));
        close();
        return false;
    }
    return true;
}

// Returns 0 when no entry was found; a read beyond the declared size or past maxBytes fails, so an
// entry without a size fails at its first byte.
qint64 TZipEntryReader::read(char *data, qint64 max, QString *error)
{
    if (!m_file)
        return 0;
    const zip_int64_t n = zipapi::zip_fread(m_file, data, zip_uint64_t(max));
    if (n < 0) {
        *error = QString::fromLocal8Bit(zipapi::zip_error_strerror(zipapi::zip_file_get_error(m_file)));
        return -1;
    }
    m_read += n;
    if (m_read > m_size || m_read > m_max) {
        *error = QStringLiteral("数据文件解压后过大（超过%1字节）").arg(m_max);
        return -1;
    }
    return n;
}
