/*
 * Reads a Galera cluster's write-set limits from the server's variables, or from the override that
 * tests install. It turns a planned write that exceeds them into a refusal message. Nothing here
 * stops a write; the caller acts on the returned text.
 */
#include "WriteSet.h"

#include "DataModule.h"

#include <QSqlQuery>

#include <optional>

static std::optional<TWriteSetLimits> &testLimits()
{
    // A function-local static, so the override exists before first use; when it is empty, the
    // server is read.
    static std::optional<TWriteSetLimits> limits;
    return limits;
}

void SetWriteSetLimitsForTests(const TWriteSetLimits *limits)
{
    testLimits() = limits ? std::optional<TWriteSetLimits>(*limits) : std::nullopt;
}

TWriteSetLimits ServerWriteSetLimits()
{
    if (testLimits())
        return *testLimits();
    TWriteSetLimits limits;
    QSqlQuery q = DMOD->Select(QStringLiteral("select @@wsrep_on, @@global.wsrep_max_ws_rows, @@global.wsrep_max_ws_size"));
    // A failed query or an empty result gives the defaults: not a cluster, and no limits.
    if (!q.isActive() || !q.next())
        return limits; // a server built without Galera support has no such variables
    limits.cluster = q.value(0).toInt() != 0;
    limits.maxRows = q.value(1).toLongLong();
    limits.maxBytes = q.value(2).toLongLong();
    return limits;
}

static QString megabytes(qint64 bytes)
{
    // Bytes to mebibytes with one decimal: 1572864 gives "1.5".
    return QString::number(double(bytes) / (1 << 20), 'f', 1);
}

QString WriteSetRefusal(const TWriteSetLimits &limits, const TWriteSet &planned)
{
    // Off a cluster the limits don't apply, whatever maxRows and maxBytes hold.
    if (!limits.cluster)
        return QString();
    // Rows are checked first, so when both limits are exceeded only the rows are named. A limit of
    // 0 or less counts as none.
    if (limits.maxRows > 0 && planned.rows > limits.maxRows)
        return QStringLiteral("本次要写入%1行，超过数据库集群一个事务的行数上限%2行（服务器设置wsrep_max_ws_rows），"
                              "没有写入任何数据。请数据库管理员调高wsrep_max_ws_rows后再试。")
            .arg(planned.rows)
            .arg(limits.maxRows);
    if (limits.maxBytes > 0 && planned.bytes > limits.maxBytes)
        return QStringLiteral("本次要写入约%1MB，超过数据库集群一个事务的数据量上限%2MB（服务器设置wsrep_max_ws_size），"
                              "没有写入任何数据。请数据库管理员调高wsrep_max_ws_size后再试。")
            .arg(megabytes(planned.bytes), megabytes(limits.maxBytes));
    return QString();
}
