/*
 * Exports and imports report packages: a zip with one .sql script per report table, the stored
 * files under Attr, CountInfo.Txt listing the report ids and DataInfo.Txt holding region, year,
 * report count and creation time, both text files in GBK. Export picks covers by enterprise id or
 * by region prefix and year, dumps every table and the attachment names inside one transaction,
 * copies the files, writes the two text files and zips the work folder. Import needs Open first,
 * which unpacks and parses DataInfo.Txt into m_info. Import then checks the package, reads the
 * ids, and replaces those reports in one transaction, committing files only after it succeeds.
 */
#include "ReportPackage.h"

#include "AttachmentImport.h"
#include "WriteSetCheck.h"
#include "Attachments.h"
#include "DataModule.h"
#include "RecordVersion.h"
#include "ReportTables.h"
#include "ScriptRows.h"
#include "ShareCommon.h"
#include "SqlScript.h"
#include "lib_Common.h"

#include <QDateTime>
#include <QHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QStringEncoder>

// Suffix appended to the failure messages that Export and Open hand to fail().
static const char kFail[] = "...Faild!";

// Ids in one statement's "in" list.
static const int kIdsPerStatement = 500;

// Export uses the same name for the work folder and for the zip, with StripFileNameChars applied
// to the region text.
QString TReportPackage::PackageBaseName(const QString &regionText)
{
    return QStringLiteral("危化释放与转移_[") + StripFileNameChars(regionText) + QLatin1Char(']');
}

// An enterprise id overrides the region. Otherwise the region's level sets how many leading
// characters of xzqh must match: level 0 matches every region of the year, level 1 the first two,
// level 2 the first four, and any other level the whole code. For example, level 2 with code
// 320105 gives values {"3201", year}. The values are overwritten and follow the order of the
// placeholders.
QString TReportPackage::Condition(const Selection &s, QVariantList *values)
{
    if (!s.enterpriseIid.isEmpty()) {
        *values = {s.enterpriseIid};
        return QStringLiteral("iid = ?");
    }
    const QString code = s.regionCode.trimmed();
    switch (Share().RegionLevel(code)) {
    case 0:
        *values = {s.year};
        return QStringLiteral("tb_year = ?");
    case 1:
        *values = {code.left(2), s.year};
        return QStringLiteral("SUBSTR(xzqh FROM 1 FOR 2) = ? and tb_year = ?");
    case 2:
        *values = {code.left(4), s.year};
        return QStringLiteral("SUBSTR(xzqh FROM 1 FOR 4) = ? and tb_year = ?");
    default:
        *values = {code, s.year};
        return QStringLiteral("xzqh = ? and tb_year = ?");
    }
}

// A code of level 255 never matches. Otherwise the region's level decides the comparison. For
// example, code 320105 in a level-1 region 320000 compares "32" with "32" and passes, while level
// 3 needs the two codes to be equal.
bool TReportPackage::InRegion(const QString &code, const QString &region)
{
    const QString c = code.trimmed(), r = region.trimmed();
    if (Share().RegionLevel(c) == 255)
        return false;
    switch (Share().RegionLevel(r)) {
    case 0: return true;
    case 1: return c.left(2) == r.left(2);
    case 2: return c.left(4) == r.left(4);
    case 3: return c == r;
    default: return false;
    }
}

// The text is written as one GBK line ending in CRLF, replacing any earlier content. Failing to
// open, a short write or a failed flush each return false with QFile's message.
bool TReportPackage::writeText(const QString &path, const QString &text, QString *error)
{
    QStringEncoder gbk("GBK");
    const QByteArray bytes = gbk.encode(text + QStringLiteral("\r\n"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush()) {
        *error = f.errorString();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Export
// ---------------------------------------------------------------------------

bool TReportPackage::Export(const Selection &s, const QString &targetFolder)
{
    // Both results are cleared first, so after a failed export ExportedFile is empty and m_ids
    // holds only this run's ids.
    m_exportedFile.clear();
    m_ids.clear();
    const QString name = PackageBaseName(s.regionText);
    const QString work = TRegistrationPackage::WorkFolder() + QLatin1Char('/') + name;
    // The work folder is emptied before anything else, so .sql files left by an earlier export of
    // the same name cannot end up in this zip.
    DeleteFolder(work);
    if (s.regionText.trimmed().isEmpty())
        return fail(QStringLiteral("行政区划代码没有指定") + QLatin1String(kFail));
    line(QStringLiteral("行政区划检查通过...OK!"), LineKind::Ok);
    const QString folder = targetFolder.trimmed();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return fail(QStringLiteral("导出数据目录不存在") + QLatin1String(kFail));
    line(QStringLiteral("检查导出数据目录存在...OK!"), LineKind::Ok);
    if (!QDir().mkpath(work))
        return fail(QStringLiteral("准备数据备份目录失败!") + QLatin1String(kFail));
    line(QStringLiteral("准备数据备份目录...OK!"), LineKind::Ok);
    progress(0);

    QVariantList values;
    // The same condition and values serve every statement below; tables other than tb_ppr_00 reach
    // it through a subquery on the cover's iid.
    const QString cond = Condition(s, &values);
    QString error;
    const QStringList tables = ReportTables();
    // The step lines after the tables they follow.
    const QHash<QString, QString> after{
        {QStringLiteral("tb_ppr_00"), QStringLiteral("导出登记表封面...OK")},
        {QStringLiteral("tb_ppr_01"), QStringLiteral("导出企业基础数据...OK")},
        {QStringLiteral("tb_ppr_01_sub"), QStringLiteral("导出重点环境管理危险化学品基本信息...OK")},
        {QStringLiteral("tb_ppr_02_sub"), QStringLiteral("重点环境管理危险化学品及其特征化学污染物释放与转移情况...OK")},
        {QStringLiteral("tb_ppr_attachment"), QStringLiteral("导出附件文件情况...OK")}};
    const QString attachmentTable = AttachmentTable(ReportDeclaration());
    QStringList storedNames;
    // One snapshot: the covers and their rows of one moment.
    const bool dumped = DMOD->InTransaction([&] {
        // The ids are read first, inside the snapshot, so CountInfo.Txt and the Unit count match
        // the rows dumped.
        QSqlQuery q = DMOD->Select(QStringLiteral("select iid from tb_ppr_00 where ") + cond, values);
        if (!q.isActive()) {
            error = DMOD->LastError();
            return false;
        }
        while (q.next())
            m_ids << q.value(0).toString();
        for (int i = 0; i < tables.size(); ++i) {
            const QString &t = tables.at(i);
            QFile f(work + QLatin1Char('/') + t + QStringLiteral(".sql"));
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                error = f.errorString();
                return false;
            }
            TSqlScriptWriter writer(&f);
            const QString where = t == QLatin1String("tb_ppr_00")
                                      ? cond
                                      : QStringLiteral("iid in (select iid from tb_ppr_00 where %1)").arg(cond);
            // Each script is written as header, rows, then footer. When the writer gives no
            // message, the file's error string is used.
            if (!writer.header(&error) || !writer.rows(t, where, values, &error) || !writer.footer(&error)
                || !f.flush()) {
                if (error.isEmpty())
                    error = f.errorString();
                return false;
            }
            // Progress runs from 10 to 70 across the tables. With five tables, the first gives
            // 10+60*1/5 = 22 and the last gives 70.
            progress(10 + 60 * (i + 1) / int(tables.size()));
            if (after.contains(t))
                line(after.value(t), LineKind::Ok);
        }
        // Stored file names are read in the same transaction, so they belong to the attachment
        // rows just dumped.
        q = DMOD->Select(QStringLiteral("select distinct NFIleName from `%1` where iid in (select iid from tb_ppr_00 where %2)")
                             .arg(attachmentTable, cond),
                         values);
        while (q.next())
            storedNames << q.value(0).toString();
        return true;
    });
    if (!dumped) {
        DeleteFolder(work);
        // When the transaction gives no message of its own, DMOD->LastError() is shown.
        return fail(QStringLiteral("导出数据失败：") + (error.isEmpty() ? DMOD->LastError() : error) + QLatin1String(kFail));
    }

    const QString attr = work + QStringLiteral("/Attr");
    if (!QDir().mkpath(attr)) {
        DeleteFolder(work);
        return fail(QStringLiteral("无法建立目录%1").arg(attr) + QLatin1String(kFail));
    }
    // A file missing here is not in the package; its row is.
    if (!CopyStoredFiles(storedNames, attr, &error)) {
        DeleteFolder(work);
        return fail(error + QLatin1String(kFail));
    }
    progress(80);

    // Open parses this line as comma-separated KEY=value pairs.
    const QString info = QStringLiteral("XZQH=%1,XZQH_NAME=%2,TJND=%3,Unit=%4,CREATETIME=%5")
                             .arg(s.regionCode, s.regionText, s.year)
                             .arg(m_ids.size())
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH:mm:ss")));
    // The ids go on one comma-separated line; readIds also accepts line breaks between them.
    if (!writeText(work + QStringLiteral("/CountInfo.Txt"), m_ids.join(QLatin1Char(',')), &error)
        || !writeText(work + QStringLiteral("/DataInfo.Txt"), info, &error)) {
        DeleteFolder(work);
        return fail(QStringLiteral("写入数据文件失败：") + error + QLatin1String(kFail));
    }
    const QString zipPath = QDir(folder).absoluteFilePath(name + QStringLiteral(".ZIP"));
    if (!ZipFolder(work, zipPath, &error))
        return fail(QStringLiteral("压缩数据文件失败：") + error + QLatin1String(kFail));
    DeleteFolder(work);
    m_exportedFile = zipPath;
    progress(100);
    line(QStringLiteral("导出企业数据 共计：%1 家").arg(m_ids.size()), LineKind::Ok);
    return true;
}

// ---------------------------------------------------------------------------
// Import
// ---------------------------------------------------------------------------

static QString readGbk(const QString &path, bool *ok)
{
    // ok reflects only whether the file opened; an empty path from FindEntry fails to open, and ok
    // becomes false.
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    if (!*ok)
        return QString();
    // A text file of a few lines; anything larger is not one of ours.
    const QByteArray bytes = f.read(16 << 20);
    QStringDecoder gbk("GBK");
    return gbk.decode(bytes);
}

bool TReportPackage::Open(const QString &zipFile)
{
    // State is reset first, so a failed Open leaves the package closed with empty info and no ids.
    m_open = false;
    m_info = Info();
    m_ids.clear();
    // The whole work folder is removed, not just this package's folder; the package unpacks into a
    // subfolder named after the zip's base name.
    DeleteFolder(TRegistrationPackage::WorkFolder());
    m_unpackFolder = TRegistrationPackage::WorkFolder() + QLatin1Char('/') + QFileInfo(zipFile).completeBaseName();
    QString error;
    if (!QFileInfo(zipFile).isFile())
        return fail(QStringLiteral("加载数据文件") + QLatin1String(kFail));
    if (!UnzipSafely(zipFile, m_unpackFolder, limits, &error))
        return fail(QStringLiteral("解压数据文件失败：") + error);
    bool ok = false;
    const QString text = readGbk(FindEntry(m_unpackFolder, QStringLiteral("DataInfo.Txt"), QDir::Files), &ok);
    if (!ok)
        return fail(QStringLiteral("导入失败数据文件不存在！"));
    // Only the first line is read. Keys are compared case-insensitively, and a value keeps
    // everything after its first '='. Unknown keys are ignored, and missing ones leave their field
    // empty.
    const QString first = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    for (const QString &pair : first.split(QLatin1Char(','))) {
        const QString key = pair.section(QLatin1Char('='), 0, 0).trimmed().toUpper();
        const QString value = pair.section(QLatin1Char('='), 1).trimmed();
        if (key == QLatin1String("XZQH"))
            m_info.xzqh = value;
        else if (key == QLatin1String("XZQH_NAME"))
            m_info.xzqhName = value;
        else if (key == QLatin1String("TJND"))
            m_info.tjnd = value;
        else if (key == QLatin1String("UNIT"))
            m_info.unit = value;
        else if (key == QLatin1String("CREATETIME"))
            m_info.createTime = value;
    }
    m_open = true;
    return true;
}

// Every check runs even after one fails, so the user sees every failing line; the result is false
// if any check failed.
bool TReportPackage::Check(const QString &workRegion, const QString &workYear)
{
    bool ok = true;
    if (m_open) {
        line(QStringLiteral("加载数据文件...OK!"), LineKind::Ok);
    } else {
        line(QStringLiteral("加载数据文件...Faild!"), LineKind::Fail);
        ok = false;
    }
    const unsigned char a = Share().RegionLevel(m_info.xzqh);
    const unsigned char b = Share().RegionLevel(workRegion);
    // The package's level must be the same as the workplace's or finer, and inside it. A level-2
    // package checked against a level-1 workplace of the same first two digits passes; a level-1
    // package against a level-2 workplace fails.
    if (a != 255 && b != 255 && a >= b && InRegion(m_info.xzqh, workRegion)) {
        line(QStringLiteral("检查行政区划级别...OK!"), LineKind::Ok);
    } else {
        line(QStringLiteral("检查行政区划级别从属关系...Faild!"), LineKind::Fail);
        ok = false;
    }
    if (!m_info.tjnd.isEmpty() && m_info.tjnd == workYear) {
        line(QStringLiteral("检查调查年度...OK!"), LineKind::Ok);
    } else {
        line(QStringLiteral("检查调查年度...Faild!"), LineKind::Fail);
        ok = false;
    }
    // Only the exact text "0" is refused here; readIds later compares Unit with the real id count.
    if (m_info.unit != QLatin1String("0")) {
        line(QStringLiteral("检查导入企业数量...OK!"), LineKind::Ok);
    } else {
        line(QStringLiteral("导入企业数量为0，不需导入...Faild!"), LineKind::Fail);
        ok = false;
    }
    return ok;
}

// CountInfo.Txt: the reports' ids, separated by commas, over one or more lines.
bool TReportPackage::readIds(QString *error)
{
    // The ids are split on commas, CR and LF, and blank parts are skipped. Each id must be 1 to 64
    // letters, digits, '_' or '-'. A repeated id is kept once, at its first place.
    m_ids.clear();
    bool ok = false;
    const QString text = readGbk(FindEntry(m_unpackFolder, QStringLiteral("CountInfo.Txt"), QDir::Files), &ok);
    if (!ok) {
        *error = QStringLiteral("导入失败CountInfo.Txt不存在！");
        return false;
    }
    static const QRegularExpression idPattern(QStringLiteral("^[0-9A-Za-z_-]{1,64}$"));
    for (const QString &part : text.split(QRegularExpression(QStringLiteral("[,\\r\\n]")))) {
        const QString id = part.trimmed();
        if (id.isEmpty())
            continue;
        if (!idPattern.match(id).hasMatch()) {
            *error = QStringLiteral("CountInfo.Txt中的编号“%1”不正确").arg(id.left(80));
            return false;
        }
        if (!m_ids.contains(id))
            m_ids << id;
    }
    if (m_ids.isEmpty()) {
        *error = QStringLiteral("CountInfo.Txt中没有报告编号");
        return false;
    }
    // The comparison is textual. Unit "3" with ids a,b,a,c gives three distinct ids and passes;
    // Unit "03" would fail.
    if (m_info.unit != QString::number(m_ids.size())) {
        *error = QStringLiteral("DataInfo.Txt的企业数%1与CountInfo.Txt的%2个编号不符").arg(m_info.unit).arg(m_ids.size());
        return false;
    }
    return true;
}

// "iid in (?,?,…)" over a slice of the ids.
static QString inList(int n)
{
    // One placeholder per id: n = 3 gives "iid in (?,?,?)".
    return QStringLiteral("iid in (%1)").arg(QStringList(QList<QString>(n, QStringLiteral("?"))).join(QLatin1Char(',')));
}

// On a cluster, why the import cannot be one transaction there; empty when it
// can, and always off a cluster (nothing is counted then). `scripts`: each
// report table's script.
static QString importWriteSetRefusal(const QHash<QString, QString> &scripts, const QStringList &ids,
                                     const QString &attr)
{
    // When no check is needed, nothing is measured and no refusal follows.
    TWriteSetCheck check;
    if (!check.needed())
        return QString();
    QString error;
    for (auto it = scripts.cbegin(); it != scripts.cend(); ++it) {
        TScriptRules rules;
        rules.tables = {it.key()};
        if (!check.addScript(it.value(), rules, &error))
            return QString(); // the import refuses the script itself, with its line
        // For each table, the rows stored for the listed ids are counted as replaced.
        if (!check.addReplaced(it.key(), ids, false, &error))
            return error;
    }
    // Files waiting in Attr are counted as well.
    check.addIncomingFiles(attr);
    return check.refusal();
}

bool TReportPackage::Import(const QString &workRegion, const QString &workYear)
{
    const QString failed = QStringLiteral("导入数据失败！");
    // Check has already written its own failure lines, so no further message is added here.
    if (!Check(workRegion, workYear))
        return false;
    QString error;
    if (!readIds(&error)) {
        line(error, LineKind::Fail);
        return fail(failed);
    }
    // Region and year come from the package, not the workplace, and every later row check uses
    // them.
    const QString region = m_info.xzqh, year = m_info.tjnd;

    // A listed id that is a report here of another region or year is not the package's to replace.
    for (int first = 0; first < m_ids.size(); first += kIdsPerStatement) {
        const QStringList slice = m_ids.mid(first, kIdsPerStatement);
        QSqlQuery q = DMOD->Select(QStringLiteral("select iid, xzqh, tb_year from tb_ppr_00 where ") + inList(int(slice.size())),
                                   QVariantList(slice.begin(), slice.end()));
        if (!q.isActive()) {
            line(DMOD->LastError(), LineKind::Fail);
            return fail(failed);
        }
        while (q.next())
            if (!InRegion(q.value(1).toString(), region) || q.value(2).toString() != year) {
                line(QStringLiteral("本地编号为%1的报告不属于数据包的地区和年度，不能覆盖").arg(q.value(0).toString()), LineKind::Fail);
                return fail(failed);
            }
    }

    const QStringList tables = ReportTables();
    QHash<QString, QString> scripts;
    // Starting at 1 keeps the progress division from dividing by zero when every script is empty.
    qint64 totalBytes = 1;
    for (const QString &t : tables) {
        // Every report table must have its script, or nothing is imported.
        const QString path = FindEntry(m_unpackFolder, t + QStringLiteral(".sql"), QDir::Files);
        if (path.isEmpty()) {
            line(QStringLiteral("导入失败") + t + QStringLiteral(".sql表不存在！"), LineKind::Fail);
            return fail(failed);
        }
        scripts.insert(t, path);
        totalBytes += QFileInfo(path).size();
    }

    // On a cluster the import must fit one write set: measured before anything is stored.
    const QString tooLarge = importWriteSetRefusal(scripts, m_ids, FindEntry(m_unpackFolder, QStringLiteral("Attr"), QDir::Dirs));
    if (!tooLarge.isEmpty()) {
        line(tooLarge, LineKind::Fail);
        return fail(failed);
    }

    const QString attachmentTable = AttachmentTable(ReportDeclaration());
    // oldNames are taken before the transaction starts; they are handed to removeUnnamed only
    // after the files are committed.
    TAttachmentImport files(FindEntry(m_unpackFolder, QStringLiteral("Attr"), QDir::Dirs));
    files.replacing(attachmentTable, m_ids);
    const QStringList oldNames = files.replacedNames();
    const QSet<QString> listed(m_ids.begin(), m_ids.end());
    QSet<QString> covers;
    QStringList notes;
    // Notes from the row store are collected during the transaction and shown as warnings
    // afterwards, whether it succeeded or not.
    TScriptRowStore store([&notes](const QString &text) { notes << text; });
    const QHash<QString, QString> after{
        {QStringLiteral("tb_ppr_00"), QStringLiteral("导入封面信息数据...OK")},
        {QStringLiteral("tb_ppr_01_sub"), QStringLiteral("导入企业基本信息...OK")},
        {QStringLiteral("tb_ppr_attachment"), QStringLiteral("导入产品信息数据...OK")}};
    QStringList done;
    qint64 bytesBefore = 0;
    QString failedFile;

    progress(0);
    const bool stored = DMOD->InTransaction([&] {
        // All rows of the listed reports are deleted from every table before any script is
        // replayed, in the same transaction as the inserts that follow.
        for (const QString &t : tables)
            for (int first = 0; first < m_ids.size(); first += kIdsPerStatement) {
                const QStringList slice = m_ids.mid(first, kIdsPerStatement);
                if (!DMOD->Exec(QStringLiteral("delete from `%1` where ").arg(t) + inList(int(slice.size())),
                                QVariantList(slice.begin(), slice.end()))) {
                    error = DMOD->LastError();
                    return false;
                }
            }
        for (const QString &t : tables) {
            QFile f(scripts.value(t));
            if (!f.open(QIODevice::ReadOnly)) {
                error = f.errorString();
                failedFile = t + QStringLiteral(".sql");
                return false;
            }
            TScriptRules rules;
            rules.tables = {t};
            const bool isCover = t == QLatin1String("tb_ppr_00");
            // Each insert's columns are mapped to local names. The positions of iid, tb_year, xzqh
            // and nfilename are then found case-insensitively.
            const bool read = ReadSqlScript(&f, rules, [&](const TScriptInsert &insert, QString *err) {
                QStringList local;
                if (!store.mapColumns(insert, &local, err))
                    return false;
                int iidAt = -1, yearAt = -1, regionAt = -1, fileAt = -1;
                for (int i = 0; i < local.size(); ++i) {
                    const QString c = local.at(i).toLower();
                    if (c == QLatin1String("iid"))
                        iidAt = i;
                    else if (c == QLatin1String("tb_year"))
                        yearAt = i;
                    else if (c == QLatin1String("xzqh"))
                        regionAt = i;
                    else if (c == QLatin1String("nfilename"))
                        fileAt = i;
                }
                if (iidAt < 0) {
                    *err = QStringLiteral("第%1行：数据行没有iid").arg(insert.line);
                    return false;
                }
                // Each row's id must be listed. Cover rows must also carry the package's year and
                // a region inside it, and may appear only once per id. Attachment rows hand their
                // file name to files.named.
                for (const QVariantList &row : insert.rows) {
                    const QString id = row.at(iidAt).toString();
                    if (!listed.contains(id)) {
                        *err = QStringLiteral("第%1行：编号%2不在CountInfo.Txt中").arg(insert.line).arg(id.left(80));
                        return false;
                    }
                    if (isCover) {
                        if (yearAt < 0 || row.at(yearAt).toString() != year || regionAt < 0
                            || !InRegion(row.at(regionAt).toString(), region)) {
                            *err = QStringLiteral("第%1行：报告%2不属于数据包的地区%3和年度%4").arg(insert.line).arg(id, region, year);
                            return false;
                        }
                        if (covers.contains(id)) {
                            *err = QStringLiteral("第%1行：报告%2的封面重复").arg(insert.line).arg(id);
                            return false;
                        }
                        covers.insert(id);
                    }
                    if (t == attachmentTable && fileAt >= 0 && !files.named(row.at(fileAt).toString(), err))
                        return false;
                }
                if (!store.add(insert, err))
                    return false;
                // Progress up to 90 is based on bytes read across all scripts. For a total of
                // 1001, with a first file of 400 done and position 100 in the second, it gives
                // 90*500/1001 = 44.
                progress(int(90 * (bytesBefore + f.pos()) / totalBytes));
                return true;
            }, &error);
            // The store is flushed after each script. failedFile puts the script's name into the
            // failure line.
            if (!read || !store.flush(&error)) {
                failedFile = t + QStringLiteral(".sql");
                return false;
            }
            bytesBefore += f.size();
            // Once the cover script is read, every listed id must have had a cover row.
            if (isCover)
                for (const QString &id : std::as_const(m_ids))
                    if (!covers.contains(id)) {
                        error = QStringLiteral("数据包中没有编号为%1的报告封面").arg(id);
                        failedFile = t + QStringLiteral(".sql");
                        return false;
                    }
            // The OK lines are held back and shown only if the whole transaction stored.
            if (after.contains(t))
                done << after.value(t);
        }
        // The covers' record versions are raised and the files are staged as the last steps inside
        // the transaction.
        if (!RecordVersions::Raise(QStringLiteral("tb_ppr_00"), m_ids)) {
            error = DMOD->LastError();
            return false;
        }
        if (!files.stage(&error))
            return false;
        return true;
    });
    for (const QString &n : std::as_const(notes))
        line(n, LineKind::Warn);
    if (!stored) {
        if (error.isEmpty())
            error = DMOD->LastError();
        // When a script failed, its name prefixes the message.
        line(failedFile.isEmpty() ? error : failedFile + QStringLiteral("导入失败!  ") + error, LineKind::Fail);
        return fail(failed);
    }
    for (const QString &d : std::as_const(done))
        line(d, LineKind::Ok);
    // Files are committed only after the rows are stored. A commit failure is reported after the
    // rows are already in place.
    if (!files.commit(&error)) {
        line(error, LineKind::Fail);
        return fail(failed);
    }
    files.removeUnnamed(oldNames);
    progress(100);
    line(QStringLiteral("导入数据完成...OK"), LineKind::Done);
    return true;
}
