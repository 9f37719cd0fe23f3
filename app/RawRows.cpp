/*
 * Streams a select's rows from the client library's handle: exec sends the statement and opens an
 * unbuffered result with its column descriptions, next pulls one row and its lengths, and finish
 * drains and frees any result still open.
 */
#include "RawRows.h"

#include "ServerHandle.h"

TRawRows::TRawRows(const QSqlDatabase &db) : m_handle(ServerHandle(db)) {}

TRawRows::~TRawRows()
{
    finish();
}

// Reads what is left of the result: the connection serves the next statement
// only after that.
void TRawRows::finish()
{
    if (m_result) {
        // Only the fetching matters: the result must be read to its end before it is freed.
        while (mariadb::mysql_fetch_row(m_result)) {
        }
        mariadb::mysql_free_result(m_result);
        m_result = nullptr;
    }
    m_row = nullptr;
    m_lengths = nullptr;
}

static QString handleError(MYSQL *handle)
{
    return QString::fromUtf8(mariadb::mysql_error(handle));
}

bool TRawRows::exec(const QByteArray &sql)
{
    // An earlier result is drained first so the handle can take the new statement.
    finish();
    m_columns.clear();
    m_error.clear();
    if (!m_handle) {
        m_error = QStringLiteral("数据库连接没有打开");
        return false;
    }
    if (mariadb::mysql_real_query(m_handle, sql.constData(), static_cast<unsigned long>(sql.size())) != 0) {
        m_error = handleError(m_handle);
        return false;
    }
    // No row is read yet; each next() pulls one from the server.
    m_result = mariadb::mysql_use_result(m_handle);
    if (!m_result) {
        // A statement without rows (or a failure) is no select.
        m_error = mariadb::mysql_errno(m_handle) ? handleError(m_handle) : QStringLiteral("语句没有结果行");
        return false;
    }
    const unsigned n = mariadb::mysql_num_fields(m_result);
    const MYSQL_FIELD *fields = mariadb::mysql_fetch_fields(m_result);
    m_columns.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        Column c;
        c.name = QByteArray(fields[i].name, fields[i].name_length);
        c.type = fields[i].type;
        c.numeric = IS_NUM(fields[i].type);
        c.binary = fields[i].charsetnr == 63 && !c.numeric;
        m_columns << c;
    }
    return true;
}

bool TRawRows::next()
{
    if (!m_result)
        return false;
    m_row = mariadb::mysql_fetch_row(m_result);
    if (!m_row) {
        if (mariadb::mysql_errno(m_handle))
            m_error = handleError(m_handle);
        // The result is freed at its end, so later next() calls return false at once and finish()
        // has nothing to drain.
        mariadb::mysql_free_result(m_result);
        m_result = nullptr;
        return false;
    }
    // Lengths count bytes, so a value with zero bytes inside keeps its full size.
    m_lengths = mariadb::mysql_fetch_lengths(m_result);
    return true;
}
