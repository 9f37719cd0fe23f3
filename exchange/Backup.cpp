/*
 * Writes and restores .DBK backups. Backup() writes DBBAK.sql from one transaction's snapshot into
 * a work folder, copies the attachment table's files into its Attr, zips the folder onto the
 * target and removes the work folder. Open() unpacks a backup into the work folder and finds its
 * script; Restore() needs that script, so Open() must run first. Restore() checks the cluster
 * write set, optionally backs the current data up, then replaces every table's rows and stages the
 * attached files in one transaction, and puts the files in place only after the commit.
 */
#include "Backup.h"

#include "AttachmentImport.h"
#include "WriteSetCheck.h"
#include "Attachments.h"
#include "DataModule.h"
#include "RecordVersion.h"
#include "RegistrationTables.h"
#include "ScriptRows.h"
#include "ShareCommon.h"
#include "SqlScript.h"
#include "lib_Common.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

static const char kFail[] = "...Faild!";

// Bound of one INSERT in the script: rows go together up to about 1 MB, as the
// dump tool writes them with its default net buffer; the server takes statements
// of 16 MB by default, so another installation's client can run the script too.
static const qint64 kStatementBytes = 1024 * 1024 - 1025;

QString TBackup::BaseName(const QDate &day)
{
    return QStringLiteral("Tessaron数据备份_[%1]").arg(day.toString(QStringLiteral("yyyy-MM-dd")));
}

QStringList TBackup::Tables()
{
    const TTableDecls &decl = RegistrationDeclaration();
    const QString attachments = AttachmentTable(decl);
    // The attachment table comes first, then every other declared table; the attachment table is
    // skipped in the loop so it is listed once. The restore deletes rows and counts the write set
    // in this order.
    QStringList tables{attachments};
    for (const QString &t : TableNames(decl))
        if (t != attachments)
            tables << t;
    return tables;
}

QString TBackup::SafetyFile()
{
    return SystemInfo().GetAppPath()
           + QStringLiteral("恢复前数据_[%1].DBK").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HHmmss")));
}

bool TBackup::WriteScript(QIODevice *out, QString *error)
{
    const QStringList tables = Tables();
    // For the progress only: the server's estimate, which costs nothing, where
    // counting reads every table once more.
    qint64 total = 0;
    // TABLE_ROWS is an estimate; names are lowered and matched case-insensitively against
    // Tables(), so other tables of the schema add nothing to the total.
    QSqlQuery q = DMOD->Select(QStringLiteral("select lower(TABLE_NAME), TABLE_ROWS from information_schema.TABLES "
                                              "where TABLE_SCHEMA = DATABASE()"));
    if (!q.isActive()) {
        *error = DMOD->LastError();
        return false;
    }
    while (q.next())
        if (tables.contains(q.value(0).toString(), Qt::CaseInsensitive))
            total += q.value(1).toLongLong();
    TSqlScriptWriter writer(out);
    writer.setStatementBytes(kStatementBytes);
    if (!writer.header(error))
        return false;
    qint64 done = 0;
    int shown = -1;
    // The script takes progress 0 to 80. done is clamped to total because the estimate can be
    // below the real count, and the divisor is at least 1, so an estimate of 0 keeps the bar at 0.
    // With total 1000, row 500 gives 80*500/1000 = 40. progress() is called only when the percent
    // changes.
    auto rowDone = [&] {
        const int percent = int(80 * qMin(++done, total) / qMax<qint64>(1, total));
        if (percent != shown)
            progress(shown = percent);
    };
    // Each table's definition, then all its rows with no filter; the first failure stops the
    // script, and the writer has set the error.
    for (const QString &t : tables)
        if (!writer.definition(t, error) || !writer.rows(t, QString(), {}, error, rowDone))
            return false;
    return writer.footer(error);
}

bool TBackup::copyAttachmentFiles(const QString &folder, QString *error)
{
    const QString attr = folder + QStringLiteral("/Attr");
    // An earlier Attr is removed so the folder holds only the files the table names now.
    QDir(attr).removeRecursively();
    if (!QDir().mkpath(attr)) {
        *error = QStringLiteral("无法建立目录%1").arg(QDir::toNativeSeparators(attr));
        return false;
    }
    // distinct copies a file named by several rows once.
    QSqlQuery q = DMOD->Select(QStringLiteral("select distinct NFIleName from `%1`").arg(AttachmentTable(RegistrationDeclaration())));
    if (!q.isActive()) {
        *error = DMOD->LastError();
        return false;
    }
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return CopyStoredFiles(names, attr, error); // missing files are not in the backup; their rows are
}

bool TBackup::Backup(const QString &file)
{
    const QFileInfo target(file);
    // The work folder is named after the target's base name under the package work folder and is
    // cleared first. It is removed on each failure before the zip step and after a written zip.
    const QString work = TRegistrationPackage::WorkFolder() + QLatin1Char('/') + target.completeBaseName();
    DeleteFolder(work);
    // The target's folder must already exist; nothing is created there.
    if (!QFileInfo(target.absolutePath()).isDir())
        return fail(QStringLiteral("备份数据目录不存在") + QLatin1String(kFail));
    if (!QDir().mkpath(work))
        return fail(QStringLiteral("准备数据备份目录失败!") + QLatin1String(kFail));
    progress(0);
    QString error;
    QFile script(work + QStringLiteral("/DBBAK.sql"));
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("写入备份文件失败：") + script.errorString() + QLatin1String(kFail));
    // One snapshot for all tables, so the backup is of one moment.
    bool written = DMOD->InTransaction([&] { return WriteScript(&script, &error); });
    // A failed flush counts as a failed write, with the file's error.
    if (written && !script.flush()) {
        error = script.errorString();
        written = false;
    }
    script.close();
    if (!written) {
        DeleteFolder(work);
        // An empty error means the transaction itself failed rather than the writer, so the
        // database's last error is shown.
        return fail(QStringLiteral("备份数据失败：") + (error.isEmpty() ? DMOD->LastError() : error) + QLatin1String(kFail));
    }
    line(QStringLiteral("备份数据表...OK!"), LineKind::Ok);
    if (!copyAttachmentFiles(work, &error)) {
        DeleteFolder(work);
        return fail(QStringLiteral("复制附件文件失败：") + error + QLatin1String(kFail));
    }
    line(QStringLiteral("备份附件文件...OK!"), LineKind::Ok);
    // The script reached 80 and the files take the bar to 90; zipping takes the rest.
    progress(90);
    if (!ZipFolder(work, target.absoluteFilePath(), &error))
        return fail(QStringLiteral("压缩备份文件失败：") + error + QLatin1String(kFail));
    DeleteFolder(work);
    progress(100);
    return true;
}

bool TBackup::Open(const QString &file)
{
    // m_script is cleared first, so after a failed Open() a Restore() refuses. The whole work
    // folder is cleared, not only this backup's folder.
    m_file = file;
    m_script.clear();
    DeleteFolder(TRegistrationPackage::WorkFolder());
    m_unpackFolder = TRegistrationPackage::WorkFolder() + QLatin1Char('/') + QFileInfo(file).completeBaseName();
    QString error;
    if (!QFileInfo(file).isFile())
        return fail(QStringLiteral("恢复数据文件不存在，恢复失败！"));
    // limits is the public field a caller may set before Open().
    if (!UnzipSafely(file, m_unpackFolder, limits, &error))
        return fail(QStringLiteral("解压备份文件失败：") + error);
    m_script = FindEntry(m_unpackFolder, QStringLiteral("DBBAK.sql"), QDir::Files);
    if (m_script.isEmpty())
        return fail(QStringLiteral("恢复数据文件不存在，恢复失败！"));
    return true;
}

// On a cluster, why the restore cannot be one transaction there; empty when it
// can, and always off a cluster (nothing is counted then).
static QString restoreWriteSetRefusal(const QString &script, const QString &attr)
{
    // Off a cluster nothing is counted and the restore may go ahead.
    TWriteSetCheck check;
    if (!check.needed())
        return QString();
    TScriptRules rules;
    rules.tables = TBackup::Tables();
    rules.definitions = true;
    QString error;
    // A script the check cannot read yields no refusal: the restore's own reader then fails with
    // its line.
    if (!check.addScript(script, rules, &error))
        return QString(); // the restore refuses the script itself, with its line
    // Every table is counted as replaced whole: no ids, all set.
    for (const QString &t : std::as_const(rules.tables))
        if (!check.addReplaced(t, {}, true, &error))
            return error;
    check.addIncomingFiles(attr);
    return check.refusal();
}

bool TBackup::Restore(const QString &safetyFile)
{
    if (m_script.isEmpty())
        return fail(QStringLiteral("恢复数据文件不存在，恢复失败！"));
    // Before anything, the safety copy included: a refused restore changes nothing.
    const QString tooLarge = restoreWriteSetRefusal(m_script, FindEntry(m_unpackFolder, QStringLiteral("Attr"), QDir::Dirs));
    if (!tooLarge.isEmpty())
        return fail(tooLarge + QLatin1String(kFail));
    if (!safetyFile.isEmpty()) {
        // A nested backup of the current data. Only its failure lines reach this restore's output,
        // and its failure stops the restore before any row changes.
        TBackup current;
        current.setLineSink([this](const QString &text, LineKind kind) {
            if (kind == LineKind::Fail)
                line(text, kind);
        });
        if (!current.Backup(safetyFile))
            return fail(QStringLiteral("当前数据备份失败，没有恢复") + QLatin1String(kFail));
        line(QStringLiteral("当前数据已备份到%1...OK!").arg(QDir::toNativeSeparators(safetyFile)), LineKind::Ok);
    }
    progress(0);

    QFile script(m_script);
    if (!script.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("读取备份文件失败：") + script.errorString());
    // At least 1, so the percent below never divides by zero.
    const qint64 size = qMax<qint64>(1, script.size());
    const QStringList tables = Tables();
    const QString attachmentTable = AttachmentTable(RegistrationDeclaration());
    TAttachmentImport files(FindEntry(m_unpackFolder, QStringLiteral("Attr"), QDir::Dirs));
    // Every attachment row is replaced, so any file those rows name may be written over.
    files.replacingAll(attachmentTable);
    QStringList notes;
    TScriptRowStore store([&notes](const QString &text) { notes << text; });
    TScriptRules rules;
    rules.tables = tables;
    rules.definitions = true;
    QString error;
    int shown = -1;

    // Every table's rows are deleted before the script's rows go in; any false return rolls all of
    // it back, the deletes included.
    const bool stored = DMOD->InTransaction([&] {
        for (const QString &t : tables)
            if (!DMOD->Exec(QStringLiteral("delete from `%1`").arg(t))) {
                error = DMOD->LastError();
                return false;
            }
        const bool read = ReadSqlScript(&script, rules, [&](const TScriptInsert &insert, QString *err) {
            // For the attachment table, the insert's columns are mapped to local names. The
            // position of NFIleName, found case-insensitively, picks each row's stored name.
            // named() refuses a name that is not a plain file name, and that fails the whole
            // restore.
            if (insert.table == attachmentTable) {
                QStringList local;
                if (!store.mapColumns(insert, &local, err))
                    return false;
                for (int i = 0; i < local.size(); ++i)
                    if (local.at(i).compare(QLatin1String("NFIleName"), Qt::CaseInsensitive) == 0)
                        for (const QVariantList &row : insert.rows)
                            if (!files.named(row.at(i).toString(), err))
                                return false;
            }
            if (!store.add(insert, err))
                return false;
            // Progress follows the bytes read from the script, up to 90.
            const int percent = int(90 * script.pos() / size);
            if (percent != shown)
                progress(shown = percent);
            return true;
        }, &error);
        // Buffered rows are flushed, record versions are raised, and the files are staged last,
        // inside the transaction, so the staging record commits with the rows.
        return read && store.flush(&error) && RecordVersions::RaiseAll(QStringLiteral("tb_dj_00"))
               && files.stage(&error);
    });
    if (!stored) {
        if (error.isEmpty())
            error = DMOD->LastError();
        return fail(QStringLiteral("恢复数据失败：") + error + QLatin1String(kFail));
    }
    // Notes gathered while mapping rows are shown only once the rows are stored.
    for (const QString &n : std::as_const(notes))
        line(n, LineKind::Warn);
    line(QStringLiteral("恢复数据表...OK!（%1行）").arg(store.rowsStored()), LineKind::Ok);
    // The rows are already committed here. A failed rename reports its error while the tables keep
    // the restored rows.
    if (!files.commit(&error))
        return fail(error);
    line(QStringLiteral("恢复附件文件...OK!"), LineKind::Ok);
    progress(100);
    return true;
}
