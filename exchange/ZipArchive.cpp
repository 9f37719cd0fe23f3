#include "ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <cstdio>
#include <zip.h>

static QString zipErrorText(zip_t *za)
{
    return QString::fromLocal8Bit(zip_strerror(za));
}

static QString zipOpenErrorText(int code)
{
    zip_error_t ze;
    zip_error_init_with_code(&ze, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&ze));
    zip_error_fini(&ze);
    return text;
}

// Entries relative to root, folders before what they hold, in name order.
static void collect(const QDir &root, const QString &relative, QStringList *folders, QStringList *files)
{
    const QDir dir(root.filePath(relative));
    const QFileInfoList items =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo &fi : items) {
        const QString rel = relative.isEmpty() ? fi.fileName() : relative + QLatin1Char('/') + fi.fileName();
        if (fi.isDir()) {
            *folders << rel;
            collect(root, rel, folders, files);
        } else {
            *files << rel;
        }
    }
}

bool ZipFolder(const QString &folder, const QString &zipPath, QString *error)
{
    const QFileInfo target(zipPath);
    QString tempPath;
    {
        QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
        temp.setAutoRemove(false);
        if (!temp.open()) {
            *error = QStringLiteral("无法在%1中写文件").arg(QDir::toNativeSeparators(target.absolutePath()));
            return false;
        }
        tempPath = temp.fileName();
    }
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(tempPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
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
        if (zip_dir_add(za, f.toUtf8().constData(), ZIP_FL_ENC_UTF_8) < 0) {
            ok = false;
            break;
        }
    }
    for (int i = 0; ok && i < files.size(); ++i) {
        zip_source_t *src = zip_source_file(za, QFile::encodeName(root.filePath(files.at(i))).constData(), 0, -1);
        if (!src) {
            ok = false;
            break;
        }
        const zip_int64_t index = zip_file_add(za, files.at(i).toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(src);
            ok = false;
        } else if (zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 1) < 0) {
            // Deflate's fastest level: the scripts of a backup run to a hundred
            // megabytes and more, and the default level packs them several times
            // slower for a file only a little smaller.
            ok = false;
        }
    }
    if (!ok || zip_close(za) != 0) {
        *error = zipErrorText(za);
        zip_discard(za);
        QFile::remove(tempPath);
        return false;
    }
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
    const QByteArray bytes(raw);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString s = utf8.decode(bytes);
    if (!utf8.hasError())
        return s;
    QStringDecoder gbk("GBK");
    return gbk.decode(bytes);
}

namespace {
struct Entry {
    zip_uint64_t index;
    QString path;
    bool folder;
    zip_uint64_t size;
};
}

bool UnzipSafely(const QString &zipPath, const QString &dest, const TUnzipLimits &limits, QString *error)
{
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za) {
        *error = QStringLiteral("不是有效的数据文件（%1）").arg(zipOpenErrorText(code));
        return false;
    }
    auto fail = [&](const QString &why) {
        *error = why;
        zip_discard(za);
        return false;
    };

    const zip_int64_t count = zip_get_num_entries(za, 0);
    if (count < 0 || count > limits.maxEntries)
        return fail(QStringLiteral("数据文件中的文件过多（%1个）").arg(count));
    QList<Entry> entries;
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(za, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            return fail(zipErrorText(za));
        const QString name = entryName(st.name);
        const QString path = SafeEntryPath(name);
        if (path.isEmpty() && !SafeEntryPath(name + QStringLiteral("/x")).isEmpty())
            continue; // "./" and the like: nothing to write
        if (path.isEmpty())
            return fail(QStringLiteral("数据文件中含有不安全的路径：%1").arg(name));
        const bool folder = name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'));
        const zip_uint64_t size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        if (!folder) {
            total += qint64(size);
            if (size > zip_uint64_t(limits.maxTotalBytes) || total > limits.maxTotalBytes)
                return fail(QStringLiteral("数据文件解压后过大（超过%1字节）").arg(limits.maxTotalBytes));
        }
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
        if (!root.mkpath(QFileInfo(e.path).path()))
            return failClean(QStringLiteral("无法建立目录%1").arg(QFileInfo(e.path).path()));
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return failClean(QStringLiteral("无法写入%1").arg(e.path));
        zip_file_t *zf = zip_fopen_index(za, e.index, 0);
        if (!zf)
            return failClean(QStringLiteral("%1：%2").arg(e.path, zipErrorText(za)));
        zip_uint64_t entryBytes = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(zf, buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0) {
                const QString why = QString::fromLocal8Bit(zip_error_strerror(zip_file_get_error(zf)));
                zip_fclose(zf);
                return failClean(QStringLiteral("%1：%2").arg(e.path, why));
            }
            if (n == 0)
                break;
            entryBytes += zip_uint64_t(n);
            written += n;
            // The sizes in the directory are the sender's word; the bytes are counted too.
            if (entryBytes > e.size || written > limits.maxTotalBytes) {
                zip_fclose(zf);
                return failClean(QStringLiteral("数据文件解压后过大（超过%1字节）").arg(limits.maxTotalBytes));
            }
            if (out.write(buffer.constData(), n) != n) {
                zip_fclose(zf);
                return failClean(QStringLiteral("无法写入%1").arg(e.path));
            }
        }
        zip_fclose(zf);
        if (!out.flush())
            return failClean(QStringLiteral("无法写入%1").arg(e.path));
    }
    zip_discard(za);
    return true;
}
