#include "AttachmentImport.h"

#include "Attachments.h"
#include "DataModule.h"
#include "FileStore.h"
#include "RegistrationTables.h"
#include "ReportTables.h"
#include "ShareCommon.h"
#include "lib_Common.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSet>
#include <QSqlQuery>
#include <QUuid>

#include <cstdio>

// Every table whose rows name stored files.
static QStringList attachmentTables()
{
    return {AttachmentTable(RegistrationDeclaration()), AttachmentTable(ReportDeclaration())};
}

static QString stagedName(const QString &name)
{
    return QStringLiteral(".") + name + QStringLiteral(".incoming");
}

static bool isStagedName(const QString &name)
{
    // ".importing" is what imports of earlier releases left behind.
    return name.startsWith(QLatin1Char('.'))
           && (name.endsWith(QLatin1String(".incoming")) || name.endsWith(QLatin1String(".importing")));
}

// Held from staging until the files are in place; RecoverPending leaves the
// attachment folder alone while another process holds it. The lock of a process
// that has died is taken over.
static QString attachmentLockPath()
{
    return SystemInfo().GetAppPath() + QStringLiteral("work/.attachments.lock");
}

static std::unique_ptr<QLockFile> attachmentLock()
{
    QDir().mkpath(SystemInfo().GetAppPath() + QStringLiteral("work"));
    auto lock = std::make_unique<QLockFile>(attachmentLockPath());
    lock->setStaleLockTime(0);
    return lock;
}

// Left by an import that gave up its lock with its staged files still there (it
// could not tell whether its transaction had committed).
static QString recoveryMarkPath()
{
    return SystemInfo().GetAppPath() + QStringLiteral("work/.attachments.recover");
}

// Whether a row of any attachment table names the stored file; in doubt, true.
static bool namedByARow(const QString &name)
{
    for (const QString &table : attachmentTables()) {
        QSqlQuery q = DMOD->Select(QStringLiteral("select 1 from `%1` where NFIleName = ? limit 1").arg(table), {name});
        if (!q.isActive() || q.next())
            return true;
    }
    return false;
}

// rename() replaces the old file in one step.
static bool moveOver(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

TAttachmentImport::TAttachmentImport(const QString &fromFolder)
    : m_from(fromFolder), m_batch(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

TAttachmentImport::~TAttachmentImport()
{
    drop();
}

void TAttachmentImport::replacing(const QString &table, const QStringList &ids)
{
    m_replaced << Replaced{table.toLower(), ids, false};
}

void TAttachmentImport::replacingAll(const QString &table)
{
    m_replaced << Replaced{table.toLower(), {}, true};
}

bool TAttachmentImport::named(const QString &storedName, QString *error)
{
    if (storedName.isEmpty())
        return true;
    if (!IsPlainFileName(storedName)) {
        *error = QStringLiteral("附件文件名“%1”不正确").arg(storedName);
        return false;
    }
    if (!m_nameSet.contains(storedName)) {
        m_nameSet.insert(storedName);
        m_names << storedName;
    }
    return true;
}

// A temporary table (this connection's own) of one text column holding
// `values`: one statement over a set joined in is planned and run at once, where
// a condition with one bound value per item of a large set is not. MEMORY, so
// that a rollback leaves it as filled.
static bool fillTemporary(const QString &name, const QStringList &values, QString *error)
{
    if (!DMOD->Exec(QStringLiteral("drop temporary table if exists `%1`").arg(name))
        || !DMOD->Exec(QStringLiteral("create temporary table `%1` (v varchar(255) not null, key (v)) "
                                      "engine=memory default charset=gbk")
                           .arg(name))) {
        *error = DMOD->LastError();
        return false;
    }
    const int perStatement = 500;
    for (int first = 0; first < values.size(); first += perStatement) {
        const int n = qMin(perStatement, int(values.size()) - first);
        const QVariantList slice(values.begin() + first, values.begin() + first + n);
        if (!DMOD->Exec(QStringLiteral("insert into `%1` (v) values %2")
                            .arg(name, QStringList(QList<QString>(n, QStringLiteral("(?)"))).join(QLatin1Char(','))),
                        slice)) {
            *error = DMOD->LastError();
            return false;
        }
    }
    return true;
}

static const char kNames[] = "attach_check_names";
static const char kIds[] = "attach_check_ids";

bool TAttachmentImport::firstUsedByOthers(const QStringList &names, QString *used, QString *error) const
{
    used->clear();
    if (names.isEmpty())
        return true;
    if (!fillTemporary(QLatin1String(kNames), names, error))
        return false;
    for (const QString &table : attachmentTables()) {
        QStringList ids;
        bool all = false;
        for (const Replaced &r : m_replaced)
            if (r.table == table) {
                all = all || r.all;
                ids += r.ids;
            }
        if (all)
            continue;
        if (!fillTemporary(QLatin1String(kIds), ids, error))
            return false;
        QSqlQuery q = DMOD->Select(QStringLiteral("select NFIleName from `%1` where NFIleName in (select v from `%2`) "
                                                  "and iid not in (select v from `%3`) limit 1")
                                       .arg(table, QLatin1String(kNames), QLatin1String(kIds)));
        if (!q.isActive()) {
            *error = DMOD->LastError();
            return false;
        }
        if (q.next()) {
            *used = q.value(0).toString();
            return true;
        }
    }
    return true;
}

QStringList TAttachmentImport::replacedNames() const
{
    QStringList names;
    for (const Replaced &r : m_replaced) {
        if (r.all) {
            QSqlQuery q = DMOD->Select(QStringLiteral("select distinct NFIleName from `%1`").arg(r.table));
            while (q.next())
                names << q.value(0).toString();
            continue;
        }
        // The ids a few hundred to a statement, each found by the iid index.
        const int perStatement = 500;
        for (int first = 0; first < r.ids.size(); first += perStatement) {
            const int n = qMin(perStatement, int(r.ids.size()) - first);
            QSqlQuery q = DMOD->Select(QStringLiteral("select distinct NFIleName from `%1` where iid in (%2)")
                                           .arg(r.table, QStringList(QList<QString>(n, QStringLiteral("?"))).join(QLatin1Char(','))),
                                       QVariantList(r.ids.begin() + first, r.ids.begin() + first + n));
            while (q.next())
                names << q.value(0).toString();
        }
    }
    names.removeDuplicates();
    m_oldNames = names;
    return names;
}

bool TAttachmentImport::stage(QString *error)
{
    drop();
    m_lock = attachmentLock();
    if (!m_lock->lock()) {
        m_lock.reset();
        *error = QStringLiteral("附件目录正被其他程序使用");
        return false;
    }
    QDir from(m_from);
    QStringList present;
    for (const QString &name : std::as_const(m_names))
        if (!m_from.isEmpty() && QFileInfo(from.filePath(name)).isFile())
            present << name;
    QString used;
    if (!firstUsedByOthers(present, &used, error))
        return false;
    if (!used.isEmpty()) {
        *error = QStringLiteral("附件文件%1已被本地其他记录使用，不能覆盖").arg(used);
        return false;
    }
    if (AttachStore().inDatabase()) {
        // The contents go into the database within the import's transaction:
        // they are stored with its rows or not at all, and nothing waits for a move.
        TFileStore &files = AttachStore();
        for (const QString &name : std::as_const(present))
            if (!files.put(name, from.filePath(name), error))
                return false;
        return record(error);
    }
    // AttachDir has told the user when the folder cannot be made.
    const QString store = present.isEmpty() ? AttachDirPath() : AttachDir();
    if (store.isEmpty()) {
        *error = QStringLiteral("附件目录出错，目录不存在！");
        return false;
    }
    for (const QString &name : std::as_const(present)) {
        const QString staged = store + QLatin1Char('/') + stagedName(name);
        if (!CopyFileOver(from.filePath(name), staged)) {
            QFile::remove(staged);
            drop();
            *error = QStringLiteral("复制附件%1失败").arg(name);
            return false;
        }
        m_staged << name;
    }
    if (!record(error)) {
        drop();
        return false;
    }
    return true;
}

bool TAttachmentImport::record(QString *error)
{
    const QStringList columns{QStringLiteral("batch"), QStringLiteral("kind"), QStringLiteral("name")};
    QList<QVariantList> rows{{m_batch, QStringLiteral("C"), QStringLiteral("")}};
    for (const QString &name : std::as_const(m_staged))
        rows << QVariantList{m_batch, QStringLiteral("M"), name};
    for (const QString &name : std::as_const(m_oldNames))
        if (!m_nameSet.contains(name))
            rows << QVariantList{m_batch, QStringLiteral("D"), name};
    if (!DMOD->InsertRows(QStringLiteral("attach_pending"), columns, rows)) {
        *error = DMOD->LastError();
        return false;
    }
    return true;
}

bool TAttachmentImport::commit(QString *error)
{
    const QString store = AttachDirPath();
    QStringList failed;
    for (const QString &name : std::as_const(m_staged)) {
        const QString from = store + QLatin1Char('/') + stagedName(name);
        if (!moveOver(from, store + QLatin1Char('/') + name)) {
            QFile::remove(from);
            failed << name;
        }
    }
    m_staged.clear();
    removeUnnamed(m_oldNames);
    DMOD->Exec(QStringLiteral("delete from attach_pending where batch = ?"), {m_batch});
    m_lock.reset();
    if (!failed.isEmpty()) {
        *error = QStringLiteral("附件文件%1复制失败！").arg(failed.join(QStringLiteral("、")));
        return false;
    }
    return true;
}

void TAttachmentImport::removeUnnamed(const QStringList &oldNames)
{
    QStringList candidates;
    for (const QString &name : oldNames)
        if (!m_nameSet.contains(name))
            candidates << name;
    if (candidates.isEmpty())
        return;
    QString error;
    if (!fillTemporary(QLatin1String(kNames), candidates, &error))
        return; // in doubt a file stays
    QStringList conditions;
    for (const QString &table : attachmentTables())
        conditions << QStringLiteral("v not in (select NFIleName from `%1`)").arg(table);
    QSqlQuery q = DMOD->Select(QStringLiteral("select v from `%1` where ").arg(QLatin1String(kNames))
                               + conditions.join(QStringLiteral(" and ")));
    QStringList gone;
    while (q.next())
        gone << q.value(0).toString();
    RemoveAttachmentFiles(gone);
}

bool TAttachmentImport::recorded(bool *known) const
{
    QSqlQuery q = DMOD->Select(QStringLiteral("select count(*) from attach_pending where batch = ? and kind = 'C'"),
                               {m_batch});
    *known = q.isActive() && q.next();
    return *known && q.value(0).toInt() > 0;
}

void TAttachmentImport::leaveForRecovery()
{
    if (!m_staged.isEmpty()) {
        QFile mark(recoveryMarkPath());
        mark.open(QIODevice::WriteOnly);
    }
    m_staged.clear();
    m_lock.reset();
}

void TAttachmentImport::drop()
{
    for (const QString &name : std::as_const(m_staged))
        QFile::remove(AttachDirPath() + QLatin1Char('/') + stagedName(name));
    m_staged.clear();
    m_lock.reset();
}

static QString exportJournal()
{
    return SystemInfo().GetAppPath() + QStringLiteral("work/exports.pending");
}

// The temporary files of an export to zipPath: ".NAME.XXXXXX" and what libzip
// makes beside it (".NAME.XXXXXX.XXXXXX").
static void removeExportLeftovers(const QString &zipPath)
{
    const QFileInfo target(zipPath);
    const QString prefix = QLatin1Char('.') + target.fileName() + QLatin1Char('.');
    const QDir dir = target.absoluteDir();
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        if (name.startsWith(prefix))
            QFile::remove(dir.filePath(name));
}

TExportGuard::TExportGuard(const QString &zipPath) : m_zipPath(zipPath), m_lock(attachmentLock())
{
    m_lock->lock();
    QFile journal(exportJournal());
    if (journal.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        journal.write(zipPath.toUtf8() + '\n');
        journal.flush();
        journal.close();
    }
}

TExportGuard::~TExportGuard()
{
    QFile::remove(exportJournal());
}

// Whether the table of pending moves holds a row; in doubt, true.
static bool anyPending()
{
    QSqlQuery q = DMOD->Select(QStringLiteral("select 1 from attach_pending limit 1"));
    return !q.isActive() || q.next();
}

// Scratch folders: unpacked packages (an import that needs its copy unpacks
// again) and the copies of files in the database that were opened to be viewed.
static void removeScratch()
{
    DeleteFolder(SystemInfo().GetAppPath() + QStringLiteral("work/data"));
    DeleteFolder(SystemInfo().GetAppPath() + QStringLiteral("work/view"));
}

void TAttachmentImport::RecoverPending()
{
    // Imports and exports stage, move and pack files holding the attachment lock,
    // and a process that dies holding it leaves the lock's file behind. With no
    // lock file, no export journal, no mark of staged files left behind and no
    // pending move recorded there is nothing to finish or undo: the start neither
    // takes the lock (its file is written through to the disk) nor lists the
    // attachment folder, which may hold a great many files.
    if (!QFileInfo::exists(attachmentLockPath()) && !QFileInfo::exists(exportJournal())
        && !QFileInfo::exists(recoveryMarkPath()) && !anyPending()) {
        removeScratch();
        return;
    }
    auto lock = attachmentLock();
    if (!lock->tryLock(0))
        return;
    QFile journal(exportJournal());
    if (journal.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> paths = journal.readAll().split('\n');
        journal.close();
        for (const QByteArray &path : paths)
            if (!path.isEmpty())
                removeExportLeftovers(QString::fromUtf8(path));
        journal.remove();
    }
    QSqlQuery q = DMOD->Select(QStringLiteral("select batch, kind, name from attach_pending"));
    if (!q.isActive())
        return;
    QStringList batches;
    QHash<QString, QStringList> moves, removals;
    while (q.next()) {
        const QString batch = q.value(0).toString();
        if (!batches.contains(batch))
            batches << batch;
        if (q.value(1).toString() == QLatin1String("M"))
            moves[batch] << q.value(2).toString();
        else if (q.value(1).toString() == QLatin1String("D"))
            removals[batch] << q.value(2).toString();
    }
    const QString store = AttachDirPath();
    for (const QString &batch : std::as_const(batches)) {
        for (const QString &name : moves.value(batch)) {
            const QString staged = store + QLatin1Char('/') + stagedName(name);
            if (IsPlainFileName(name) && QFileInfo(staged).isFile())
                moveOver(staged, store + QLatin1Char('/') + name);
        }
        QStringList gone;
        for (const QString &name : removals.value(batch))
            if (!namedByARow(name))
                gone << name;
        RemoveAttachmentFiles(gone);
        DMOD->Exec(QStringLiteral("delete from attach_pending where batch = ?"), {batch});
    }
    removeScratch();
    // A staged copy left now belongs to an import that never committed.
    for (const QString &name : QDir(store).entryList(QDir::Files | QDir::Hidden))
        if (isStagedName(name))
            QFile::remove(store + QLatin1Char('/') + name);
    QFile::remove(recoveryMarkPath());
}
