#include "AttachmentImport.h"

#include "Attachments.h"
#include "DataModule.h"
#include "RegistrationTables.h"
#include "ReportTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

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

TAttachmentImport::TAttachmentImport(const QString &fromFolder) : m_from(fromFolder) {}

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
    if (!m_names.contains(storedName))
        m_names << storedName;
    return true;
}

bool TAttachmentImport::usedByOthers(const QString &name, bool *used, QString *error) const
{
    *used = false;
    for (const QString &table : attachmentTables()) {
        QString sql = QStringLiteral("select count(*) from `%1` where NFIleName = ?").arg(table);
        QVariantList values{name};
        bool skip = false;
        for (const Replaced &r : m_replaced) {
            if (r.table != table)
                continue;
            if (r.all)
                skip = true;
            for (const QString &id : r.ids) {
                sql += QStringLiteral(" and iid <> ?");
                values << id;
            }
        }
        if (skip)
            continue;
        QSqlQuery q = DMOD->Select(sql, values);
        if (!q.isActive() || !q.next()) {
            *error = DMOD->LastError();
            return false;
        }
        if (q.value(0).toInt() > 0) {
            *used = true;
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
            QSqlQuery q = DMOD->Select(QStringLiteral("select NFIleName from `%1`").arg(r.table));
            while (q.next())
                names << q.value(0).toString();
        } else {
            for (const QString &id : r.ids)
                names += AttachmentFiles(r.table, id);
        }
    }
    names.removeDuplicates();
    return names;
}

bool TAttachmentImport::stage(QString *error)
{
    drop();
    QDir from(m_from);
    QStringList present;
    for (const QString &name : std::as_const(m_names))
        if (!m_from.isEmpty() && QFileInfo(from.filePath(name)).isFile())
            present << name;
    if (present.isEmpty())
        return true;
    for (const QString &name : std::as_const(present)) {
        bool used = false;
        if (!usedByOthers(name, &used, error))
            return false;
        if (used) {
            *error = QStringLiteral("附件文件%1已被本地其他记录使用，不能覆盖").arg(name);
            return false;
        }
    }
    // AttachDir has told the user when the folder cannot be made.
    const QString store = AttachDir();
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
    return true;
}

bool TAttachmentImport::commit(QString *error)
{
    const QString store = AttachDirPath();
    QStringList failed;
    for (const QString &name : std::as_const(m_staged)) {
        const QByteArray from = QFile::encodeName(store + QLatin1Char('/') + stagedName(name));
        const QByteArray to = QFile::encodeName(store + QLatin1Char('/') + name);
        // rename() replaces the old file in one step.
        if (std::rename(from.constData(), to.constData()) != 0) {
            QFile::remove(QString::fromLocal8Bit(from));
            failed << name;
        }
    }
    m_staged.clear();
    if (!failed.isEmpty()) {
        *error = QStringLiteral("附件文件%1复制失败！").arg(failed.join(QStringLiteral("、")));
        return false;
    }
    return true;
}

void TAttachmentImport::removeUnnamed(const QStringList &oldNames)
{
    QStringList gone;
    for (const QString &name : oldNames) {
        if (m_names.contains(name))
            continue;
        bool named = false;
        for (const QString &table : attachmentTables()) {
            QSqlQuery q = DMOD->Select(QStringLiteral("select 1 from `%1` where NFIleName = ? limit 1").arg(table), {name});
            if (!q.isActive() || q.next())
                named = true; // in doubt, keep the file
        }
        if (!named)
            gone << name;
    }
    RemoveAttachmentFiles(gone);
}

void TAttachmentImport::drop()
{
    for (const QString &name : std::as_const(m_staged))
        QFile::remove(AttachDirPath() + QLatin1Char('/') + stagedName(name));
    m_staged.clear();
}
