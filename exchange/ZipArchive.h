#pragma once
// Zip files of packages and backups. Packages come from outside, so unpacking
// checks every entry before it writes anything.

#include <QString>
#include <QtGlobal>

struct TUnzipLimits {
    qint64 maxTotalBytes = qint64(2) << 30; // unpacked size of the whole archive
    int maxEntries = 100000;
};

// Packs every file and folder below folder into zipPath, with paths relative to
// folder and an entry for each folder. The zip file is written under a temporary
// name beside its target and then renamed over it, so an existing file of that
// name is replaced whole or not at all. error gets the reason on failure.
bool ZipFolder(const QString &folder, const QString &zipPath, QString *error);

// Unpacks zipPath into dest (created when missing). Refused before anything is
// written: entries with an absolute path or a ".." step, more entries or more
// unpacked bytes than the limits allow. The byte limit is also enforced while
// unpacking, whatever the archive claims. On failure dest is removed again.
bool UnzipSafely(const QString &zipPath, const QString &dest, const TUnzipLimits &limits, QString *error);

// The relative path an entry name stands for, with '/' separators; empty when the
// name is absolute or steps out with "..".
QString SafeEntryPath(const QString &entryName);
