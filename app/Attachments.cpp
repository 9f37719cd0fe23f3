/*
 * Helpers behind attachments: where stored copies live, how their names are made, and how they are
 * written, copied and removed together with their tb_attachment rows. They also cover how the
 * desktop opens and draws a file type. Stored names come from NewAttachName with a caller's prefix
 * and are checked by IsPlainFileName before removal or copying; the store itself is AttachStore(),
 * in folder or database mode. The opener lookup reads XDG desktop entries and mimeapps.list files
 * in priority order and returns the first usable Exec line, which RunOpenCommand expands and
 * starts. Cascade deletes remove rows first and files only after the rows are gone.
 */
#include "Attachments.h"
#include "DataModule.h"
#include "FileStore.h"
#include "ShareCommon.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QSaveFile>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>

// ---------------------------------------------------------------- folder and names

QString AttachDirPath()
{
    // GetAppPath's result is joined directly to the folder name, so it has to end in a separator
    // for the folder to sit inside it.
    return SystemInfo().GetAppPath() + QStringLiteral("Data_attr");
}

QString AttachDir()
{
    const QString dir = AttachDirPath();
    // An existing folder skips mkpath; otherwise mkpath creates every missing parent too.
    if (QFileInfo(dir).isDir() || QDir().mkpath(dir))
        return dir;
    Share().ErrorBox(QStringLiteral("附件目录出错，目录不存在！"));
    return QString();
}

QString NewAttachName(const QString &userFileName)
{
    // The stamp is the only thing that tells two copies of one file apart, so a
    // second call within the same millisecond waits for the next one.
    static QString last;
    // Eleven digits for day of month, hour, minute, second and millisecond, so names order by time
    // within a month.
    QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("ddhhmmsszzz"));
    while (stamp == last) {
        // Each wait is 200 microseconds, and a few rounds reach the next millisecond.
        QThread::usleep(200);
        stamp = QDateTime::currentDateTime().toString(QStringLiteral("ddhhmmsszzz"));
    }
    last = stamp;
    const QString suffix = QFileInfo(userFileName).suffix();
    // A file without an extension gives the stamp followed by a bare dot.
    return stamp + QLatin1Char('.') + suffix;
}

bool CopyFileOver(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(to);
    // QSaveFile writes to a temporary file and renames it over `to` only on commit, so a failed
    // copy leaves any earlier file there untouched.
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk;
    // Reads 1 MiB at a time. An empty read ends the loop both at end of file and on a read error,
    // which the check below tells apart.
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size()) {
            // Cancelling discards the temporary file so commit is never reached.
            out.cancelWriting();
            return false;
        }
    }
    if (in.error() != QFileDevice::NoError) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

QString SaveAttachAs(const QString &suggestedName, QWidget *owner)
{
    QFileDialog dialog(owner, QStringLiteral("保存附件"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("All files (*)"));
    // The question below is ours, so that it reads the same on every desktop.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.selectFile(suggestedName);
    // Cancel, or an accept with no file chosen, gives empty.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString path = dialog.selectedFiles().constFirst();
    if (QFileInfo::exists(path)
        && Share().ShowMessageBox(QStringLiteral("该文件存在，是否覆盖？"), QStringLiteral("询问？"),
                                  QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, owner)
               != QMessageBox::Yes)
        return QString();
    return path;
}

// ---------------------------------------------------------------- registered applications

namespace {

QStringList envDirs(const char *name, const QString &fallback)
{
    const QString value = QString::fromLocal8Bit(qgetenv(name));
    QStringList out;
    // The list is colon-separated, as the XDG variables are. An unset or empty variable uses the
    // fallback and empty entries are dropped, so XDG_DATA_DIRS unset gives "/usr/local/share" and
    // "/usr/share".
    for (const QString &d : (value.isEmpty() ? fallback : value).split(QLatin1Char(':'), Qt::SkipEmptyParts))
        out << d;
    return out;
}

QString envDir(const char *name, const QString &fallback)
{
    const QString value = QString::fromLocal8Bit(qgetenv(name));
    return value.isEmpty() ? fallback : value;
}

// Folders holding desktop entries, most important first.
QStringList applicationDirs()
{
    // The user's data folder comes first, so the user's own entries win over system ones.
    QStringList dirs{envDir("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"))};
    dirs += envDirs("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    for (QString &d : dirs)
        d += QStringLiteral("/applications");
    return dirs;
}

// Lists of default applications, most important first.
QStringList mimeAppsLists()
{
    QStringList files{envDir("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"))};
    files += envDirs("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    // The application folders already end in "/applications", so these entries become
    // ".../applications/mimeapps.list", the lowest-priority lists.
    files += applicationDirs();
    for (QString &f : files)
        f += QStringLiteral("/mimeapps.list");
    return files;
}

// key=value lines of one [group] of an INI-like desktop file.
QHash<QString, QString> readGroup(const QString &path, const QString &group)
{
    QHash<QString, QString> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    bool inGroup = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Each header switches the state, so keys are taken only between "[group]" and the
            // next header.
            inGroup = line == QLatin1Char('[') + group + QLatin1Char(']');
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // A line needs a key before its '='. A repeated key replaces the earlier value.
        if (inGroup && eq > 0 && !line.startsWith(QLatin1Char('#')))
            out.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return out;
}

// The Exec line of a desktop entry that can open a file on its own.
QString execOf(const QString &desktopId)
{
    for (const QString &dir : applicationDirs()) {
        const QString path = dir + QLatin1Char('/') + desktopId;
        // The first folder holding the id decides: a hidden or terminal entry there hides any
        // same-named entry in later folders.
        if (!QFileInfo(path).isFile())
            continue;
        const QHash<QString, QString> entry = readGroup(path, QStringLiteral("Desktop Entry"));
        // An entry that needs a terminal cannot be started for the user here.
        if (entry.value(QStringLiteral("Hidden")) == QLatin1String("true")
            || entry.value(QStringLiteral("Terminal")) == QLatin1String("true"))
            return QString();
        // Returns the raw Exec line with its field codes; RunOpenCommand expands them.
        return entry.value(QStringLiteral("Exec"));
    }
    return QString();
}

QString firstUsable(const QString &ids)
{
    // Desktop ids are separated by semicolons, so "a.desktop;b.desktop;" tries a, then b, and
    // returns the first with a usable entry.
    for (const QString &id : ids.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString exec = execOf(id.trimmed());
        if (!exec.isEmpty())
            return exec;
    }
    return QString();
}

QString commandForMime(const QString &mime)
{
    // Default Applications in every list are tried before Added Associations in any list; within a
    // group the lists go in priority order.
    for (const char *group : {"Default Applications", "Added Associations"})
        for (const QString &list : mimeAppsLists()) {
            const QString exec = firstUsable(readGroup(list, QLatin1String(group)).value(mime));
            if (!exec.isEmpty())
                return exec;
        }
    for (const QString &dir : applicationDirs()) {
        const QString exec = firstUsable(readGroup(dir + QStringLiteral("/mimeinfo.cache"),
                                                   QStringLiteral("MIME Cache")).value(mime));
        if (!exec.isEmpty())
            return exec;
    }
    // Without a cache, the entries themselves say which types they open.
    for (const QString &dir : applicationDirs()) {
        // Entries are sorted by name, so the choice among several entries claiming the type does
        // not depend on directory order.
        const QStringList ids = QDir(dir).entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
        for (const QString &id : ids) {
            const QString types = readGroup(dir + QLatin1Char('/') + id, QStringLiteral("Desktop Entry"))
                                      .value(QStringLiteral("MimeType"));
            if (types.split(QLatin1Char(';'), Qt::SkipEmptyParts).contains(mime)) {
                const QString exec = execOf(id);
                if (!exec.isEmpty())
                    return exec;
            }
        }
    }
    return QString();
}

} // namespace

QString OpenCommandFor(const QString &extension)
{
    // "pdf" and ".pdf" both become ".pdf"; "" and "." are under two characters and give no
    // command.
    const QString ext = extension.startsWith(QLatin1Char('.')) ? extension : QLatin1Char('.') + extension;
    if (ext.size() < 2)
        return QString();
    // Only the extension of the made-up name, such as "x.pdf", counts; no file content is read.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("x") + ext, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return QString();
    QStringList names{type.name()};
    names += type.aliases();
    // Aliases and ancestors widen the search, so a type with no registration of its own can use
    // one made for an ancestor such as text/plain.
    names += type.allAncestors();
    // The generic binary type is removed, so an application registered for any data is never
    // picked as the opener.
    names.removeAll(QStringLiteral("application/octet-stream"));
    for (const QString &mime : std::as_const(names)) {
        const QString exec = commandForMime(mime);
        if (!exec.isEmpty())
            return exec;
    }
    return QString();
}

bool RunOpenCommand(const QString &command, const QString &filePath)
{
    // splitCommand honours quotes. The first part is the program and the rest are its arguments.
    QStringList parts = QProcess::splitCommand(command);
    if (parts.isEmpty())
        return false;
    QStringList args;
    bool placed = false;
    for (int i = 1; i < parts.size(); ++i) {
        const QString &p = parts.at(i);
        // File and URL codes alike get the local path. Only a whole argument counts as a code, so
        // "--file=%f" is passed as written and the path is appended at the end.
        if (p == QLatin1String("%f") || p == QLatin1String("%F") || p == QLatin1String("%u")
            || p == QLatin1String("%U")) {
            args << filePath;
            placed = true;
        } else if (p.size() == 2 && p.startsWith(QLatin1Char('%')) && p != QLatin1String("%%")) {
            continue; // %i, %c, %k and the deprecated codes stand for nothing here
        } else {
            args << QString(p).replace(QStringLiteral("%%"), QStringLiteral("%"));
        }
    }
    // A command without a file code gets the path as its last argument, so "viewer --new" runs as
    // "viewer --new path".
    if (!placed)
        args << filePath;
    // Detached: the application keeps running after this returns, and its exit status is not seen.
    return QProcess::startDetached(parts.constFirst(), args);
}

// ---------------------------------------------------------------- icons

static QIcon paintedTypeIcon(const QString &suffix, int size)
{
    static const QColor palette[] = {QColor(0x2f, 0x6d, 0xb5), QColor(0x3a, 0x8f, 0x5c), QColor(0xc0, 0x6a, 0x1f),
                                     QColor(0x9b, 0x3b, 0x3b), QColor(0x6b, 0x4f, 0xa8), QColor(0x4a, 0x7d, 0x8c)};
    // At most four letters, so "docx" shows "DOCX".
    const QString label = suffix.left(4).toUpper();
    // The colour depends only on the label, so every file of one type gets the same band colour.
    const QColor band = palette[qHash(label) % (sizeof palette / sizeof palette[0])];
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The page is 72% of the size wide and 92% high, centred, with a corner fold of 20%. At 48
    // pixels that is about 34.6 by 44.2, starting at (6.7, 1.9), with a 9.6-pixel fold.
    const qreal w = size * 0.72, h = size * 0.92, x = (size - w) / 2, y = (size - h) / 2, fold = size * 0.2;
    QPainterPath page;
    page.moveTo(x, y);
    page.lineTo(x + w - fold, y);
    page.lineTo(x + w, y + fold);
    page.lineTo(x + w, y + h);
    page.lineTo(x, y + h);
    page.closeSubpath();
    p.setPen(QPen(QColor(0x7a, 0x8f, 0xb0), qMax(1.0, size / 32.0)));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.setBrush(QColor(0xdd, 0xe7, 0xf5));
    p.drawPolygon(QPolygonF({QPointF(x + w - fold, y), QPointF(x + w - fold, y + fold), QPointF(x + w, y + fold)}));
    // At 16 pixels there is no room for text, so small icons show only the page.
    if (!label.isEmpty() && size >= 24) {
        const QRectF bandRect(x - size * 0.06, y + h * 0.55, w + size * 0.12, h * 0.26);
        p.setPen(Qt::NoPen);
        p.setBrush(band);
        p.drawRoundedRect(bandRect, 2, 2);
        QFont f = p.font();
        f.setBold(true);
        // At 48 pixels the band is about 11.5 high, giving an 8-pixel font; the floor of 7 applies
        // to smaller bands.
        f.setPixelSize(qMax(7, int(bandRect.height() * 0.7)));
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(bandRect, Qt::AlignCenter, label);
    }
    p.end();
    return QIcon(pm);
}

QIcon FileTypeIcon(const QString &fileName, bool large)
{
    const int size = large ? 48 : 16;
    // Without a desktop session Qt knows no icon theme; the common one is tried then.
    static const bool themeSet = [] {
        if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    Q_UNUSED(themeSet);
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    QIcon icon;
    if (type.isValid() && !type.isDefault()) {
        icon = QIcon::fromTheme(type.iconName());
        if (icon.isNull())
            icon = QIcon::fromTheme(type.genericIconName());
    }
    // A theme can name an icon without having a pixmap at this size; this check catches that and
    // draws one instead.
    if (icon.isNull() || icon.pixmap(size).isNull())
        return paintedTypeIcon(QFileInfo(fileName).suffix(), size);
    // A pixmap of exactly `size` gives every list entry the same footprint, whatever sizes the
    // theme offers.
    return QIcon(icon.pixmap(size, size));
}

// ---------------------------------------------------------------- rows

bool AddAttachment(const QString &iid, const QString &kind, const QString &subKey, const QString &userFileName,
                   const QString &storedName)
{
    return DMOD->Exec(QStringLiteral("insert into tb_attachment(iid,fieldType,SCX_ID,OFileName,NFIleName) "
                                     "values(?,?,?,?,?)"),
                      {iid, kind, subKey, userFileName, storedName});
}

bool IsPlainFileName(const QString &name)
{
    // "a.pdf" passes, while "", "..", "sub/a.pdf", "a\\b" and "C:a.pdf" are refused.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QChar(0)) && !(name.size() >= 2 && name.at(1) == QLatin1Char(':'));
}

QStringList AttachmentFiles(const QString &table, const QString &iid)
{
    QStringList names;
    // The table name is lower-cased and quoted with backticks; only the iid is a bound value.
    QSqlQuery q = DMOD->Select(QStringLiteral("select NFIleName from `%1` where iid = ?").arg(table.toLower()), {iid});
    while (q.next())
        names << q.value(0).toString();
    return names;
}

void RemoveAttachmentFiles(const QStringList &storedNames)
{
    TFileStore &store = AttachStore();
    for (const QString &name : storedNames)
        if (IsPlainFileName(name))
            store.remove(name);
}

bool AttachStoreReady()
{
    // In database mode the folder is not needed and is never touched. Otherwise AttachDir creates
    // it or shows its error box.
    return AttachStore().inDatabase() || !AttachDir().isEmpty();
}

QString StoreNewAttachment(const QString &prefix, const QString &sourcePath,
                           const std::function<bool(const QString &)> &addRow)
{
    TFileStore &store = AttachStore();
    const QString userName = QFileInfo(sourcePath).fileName();
    // Nothing is stored and no row is written when the source is not a regular file.
    if (!QFileInfo(sourcePath).isFile())
        return QString();
    // A stamp repeats after a month: never let a new copy replace an older one.
    QString stored;
    do
        stored = prefix + NewAttachName(userName);
    while (store.exists(stored));
    QString error;
    // addRow receives the final stored name, and any failure reported by putWith gives an empty
    // result.
    if (!store.putWith(stored, sourcePath, [&] { return addRow(stored); }, &error))
        return QString();
    return stored;
}

bool CopyStoredFiles(const QStringList &storedNames, const QString &folder, QString *error)
{
    TFileStore &store = AttachStore();
    for (const QString &name : storedNames) {
        if (!IsPlainFileName(name) || !store.exists(name))
            continue;
        // The first failing copy stops the loop, and files already copied stay in the folder.
        if (!store.readTo(name, folder + QLatin1Char('/') + name, true, error))
            return false;
    }
    return true;
}

bool DeleteRowsIn(const QStringList &tables, const QString &iid)
{
    for (const QString &table : tables)
        if (!DMOD->Exec(QStringLiteral("delete from `%1` where iid = ?").arg(table.toLower()), {iid}))
            return false;
    return true;
}

bool DeleteRecordRows(const QStringList &tables, const QString &attachmentTable, const QString &iid)
{
    // The names are read before the rows go, since afterwards nothing lists them.
    const QStringList files = AttachmentFiles(attachmentTable, iid);
    const bool ok = DMOD->InTransaction([&] { return DeleteRowsIn(tables, iid); });
    // Files go only when the transaction succeeded; on failure the rows and files both stay.
    if (ok)
        RemoveAttachmentFiles(files);
    return ok;
}

bool DeleteAttachments(const QString &iid)
{
    // tb_attachment is both the table to clear and the one naming the files.
    return DeleteRecordRows({QStringLiteral("tb_attachment")}, QStringLiteral("tb_attachment"), iid);
}
