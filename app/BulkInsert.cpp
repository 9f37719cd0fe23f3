#include "BulkInsert.h"

#include "ServerHandle.h"

#include <QStringList>

TBulkInsert::TBulkInsert(const QSqlDatabase &db) : m_handle(ServerHandle(db)) {}

TBulkInsert::~TBulkInsert()
{
    if (m_stmt)
        mysql_stmt_close(m_stmt);
}

bool TBulkInsert::failed()
{
    m_error = QString::fromUtf8(m_stmt ? mysql_stmt_error(m_stmt) : mysql_error(m_handle));
    return false;
}

bool TBulkInsert::prepare(const QString &table, const QStringList &columns, const QList<bool> &binary)
{
    m_error.clear();
    m_arena.clear();
    m_offsets.clear();
    m_lengths.clear();
    m_nulls.clear();
    m_values = 0;
    m_columns = int(columns.size());
    m_binary = binary;
    if (!m_handle) {
        m_error = QStringLiteral("数据库连接没有打开");
        return false;
    }
    if (columns.isEmpty() || binary.size() != columns.size()) {
        m_error = QStringLiteral("插入数据表%1的字段不正确").arg(table);
        return false;
    }
    if (m_stmt)
        mysql_stmt_close(m_stmt);
    m_stmt = mysql_stmt_init(m_handle);
    if (!m_stmt)
        return failed();
    QStringList names, marks;
    for (const QString &c : columns) {
        names << QLatin1Char('`') + c + QLatin1Char('`');
        marks << QStringLiteral("?");
    }
    const QByteArray sql = QStringLiteral("insert into `%1` (%2) values (%3)")
                               .arg(table.toLower(), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                               .toUtf8();
    if (mysql_stmt_prepare(m_stmt, sql.constData(), static_cast<unsigned long>(sql.size())) != 0)
        return failed();
    return true;
}

void TBulkInsert::addNull()
{
    m_offsets.push_back(m_arena.size());
    m_lengths.push_back(0);
    m_nulls.push_back(STMT_INDICATOR_NULL);
    ++m_values;
}

void TBulkInsert::add(const char *data, qsizetype size)
{
    m_offsets.push_back(m_arena.size());
    m_lengths.push_back(static_cast<unsigned long>(size));
    m_nulls.push_back(STMT_INDICATOR_NONE);
    m_arena.append(data, size);
    ++m_values;
}

bool TBulkInsert::execute()
{
    if (!m_stmt) {
        m_error = QStringLiteral("插入语句没有准备好");
        return false;
    }
    const int n = rows();
    if (n == 0)
        return true;
    // Column-wise arrays: for each column, a pointer, a length and an indicator
    // per row (the client library's layout for values of varying length).
    std::vector<char *> pointers(size_t(n) * m_columns);
    std::vector<unsigned long> lengths(size_t(n) * m_columns);
    std::vector<char> indicators(size_t(n) * m_columns);
    char *const base = m_arena.data();
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < m_columns; ++c) {
            const size_t from = size_t(r) * m_columns + c, to = size_t(c) * n + r;
            pointers[to] = base + m_offsets[from];
            lengths[to] = m_lengths[from];
            indicators[to] = m_nulls[from];
        }
    std::vector<MYSQL_BIND> binds(m_columns);
    for (int c = 0; c < m_columns; ++c) {
        MYSQL_BIND &b = binds[c];
        b = MYSQL_BIND();
        b.buffer_type = m_binary.at(c) ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
        b.buffer = pointers.data() + size_t(c) * n;
        b.length = lengths.data() + size_t(c) * n;
        b.u.indicator = indicators.data() + size_t(c) * n;
    }
    unsigned int arraySize = unsigned(n);
    const bool ok = mysql_stmt_attr_set(m_stmt, STMT_ATTR_ARRAY_SIZE, &arraySize) == 0
                    && mysql_stmt_bind_param(m_stmt, binds.data()) == 0 && mysql_stmt_execute(m_stmt) == 0;
    m_arena.resize(0);
    m_offsets.clear();
    m_lengths.clear();
    m_nulls.clear();
    m_values = 0;
    return ok || failed();
}
