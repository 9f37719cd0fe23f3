#include "WriteSetCheck.h"

#include "DataModule.h"
#include "FieldSet.h"
#include "FileStore.h"
#include "lib_Common.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

// What a row image carries besides its values (header, lengths, nulls); the
// count errs on the side of refusing.
static constexpr qint64 kRowOverhead = 16;

TWriteSetCheck::TWriteSetCheck() : m_limits(ServerWriteSetLimits())
{
}

// The triggers of data/schema.sql write within the same statement, so their rows
// are in the same write set: a row of the report tables written or deleted marks
// its report for the summaries (one row each time), and a head table's name keeps
// one row per character in name_gram (its pairs and its last character).
void TWriteSetCheck::addTriggered(const QString &table, qint64 rows, qint64 nameChars)
{
    static const QStringList marking{QStringLiteral("tb_ppr_00"), QStringLiteral("tb_ppr_01"),
                                     QStringLiteral("tb_ppr_01_sub"), QStringLiteral("tb_ppr_02")};
    if (marking.contains(table)) {
        m_planned.rows += rows;
        m_planned.bytes += rows * (64 + kRowOverhead);
    }
    m_planned.rows += nameChars;
    m_planned.bytes += nameChars * (72 + kRowOverhead);
}

void TWriteSetCheck::addRow(const QString &table, qint64 bytes, const QString &name)
{
    ++m_planned.rows;
    m_planned.bytes += bytes + kRowOverhead;
    addTriggered(table, 1, name.size());
}

void TWriteSetCheck::addRow(const QString &table, const QVariantList &values, const QString &name)
{
    qint64 bytes = 0;
    for (const QVariant &v : values) {
        if (v.typeId() == QMetaType::QByteArray)
            bytes += v.toByteArray().size();
        else if (v.typeId() == QMetaType::QString)
            bytes += GbkLength(v.toString());
        else
            bytes += 8;
    }
    addRow(table, bytes, name);
}

bool TWriteSetCheck::addScript(const QString &path, const TScriptRules &rules, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return false;
    }
    return ReadSqlScript(&f, rules, [this](const TScriptInsert &insert, QString *) {
        int nameAt = -1;
        if (insert.table == QLatin1String("tb_dj_00") || insert.table == QLatin1String("tb_ppr_00"))
            for (int i = 0; i < insert.columns.size(); ++i)
                if (insert.columns.at(i).compare(QLatin1String("qymc"), Qt::CaseInsensitive) == 0)
                    nameAt = i;
        for (const QVariantList &row : insert.rows)
            addRow(insert.table, row, nameAt >= 0 ? row.value(nameAt).toString() : QString());
        return true;
    }, error);
}

bool TWriteSetCheck::addReplaced(const QString &table, const QStringList &ids, bool all, QString *error)
{
    const QString name = table.toLower();
    if (!IsSqlIdentifier(name)) {
        *error = QStringLiteral("数据表%1不存在").arg(table);
        return false;
    }
    // A deleted row goes into the write set whole; its size is the table's average.
    QSqlQuery avg = DMOD->Select(QStringLiteral("select avg_row_length from information_schema.TABLES "
                                                "where TABLE_SCHEMA = database() and TABLE_NAME = ?"),
                                 {name});
    const qint64 rowBytes = avg.next() ? avg.value(0).toLongLong() : 0;
    // A head row's name pairs go with it: as many as its name has characters.
    const bool head = name == QLatin1String("tb_dj_00") || name == QLatin1String("tb_ppr_00");
    const QString select = QStringLiteral("select count(*), %1 from `%2`")
                               .arg(head ? QStringLiteral("coalesce(sum(char_length(qymc)), 0)") : QStringLiteral("0"), name);
    qint64 rows = 0, nameChars = 0;
    const auto count = [&](const QString &sql, const QVariantList &values) {
        QSqlQuery q = DMOD->Select(sql, values);
        if (!q.next()) {
            *error = DMOD->LastError();
            return false;
        }
        rows += q.value(0).toLongLong();
        nameChars += q.value(1).toLongLong();
        return true;
    };
    if (all && !count(select, {}))
        return false;
    const int perStatement = 500;
    for (int first = 0; !all && first < ids.size(); first += perStatement) {
        const int n = qMin(perStatement, int(ids.size()) - first);
        if (!count(select + QStringLiteral(" where iid in (%1)")
                                .arg(QStringList(QList<QString>(n, QStringLiteral("?"))).join(QLatin1Char(','))),
                   QVariantList(ids.begin() + first, ids.begin() + first + n)))
            return false;
    }
    m_planned.rows += rows;
    m_planned.bytes += rows * (rowBytes + kRowOverhead);
    addTriggered(name, rows, nameChars);
    return true;
}

void TWriteSetCheck::addIncomingFiles(const QString &attrFolder)
{
    if (attrFolder.isEmpty() || !AttachStore().inDatabase())
        return;
    QDirIterator it(attrFolder, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        const qint64 size = file.size();
        // The file's row and one row per chunk.
        addRow(QStringLiteral("attach_file"), file.fileName().size() + 16);
        for (qint64 at = 0; at < size; at += TFileStore::ChunkBytes)
            addRow(QStringLiteral("attach_chunk"), qMin(TFileStore::ChunkBytes, size - at) + 64);
    }
}
