/*
 * Inserts many rows into one table through a single prepared statement with MariaDB array binding.
 * Values are appended row by row into one byte arena, with per-value offsets, lengths and null
 * flags. execute either sends the batch at once or, when a TBulkSender is attached, swaps it into
 * a second buffer that the sender's thread stores while the caller fills the next. prepare must
 * succeed before execute, and the column count it records is how send splits the flat values into
 * rows.
 */
#include "BulkInsert.h"

#include "ServerHandle.h"

#include <QStringList>

TBulkInsert::TBulkInsert(const QSqlDatabase &db) : m_handle(ServerHandle(db)) {}

TBulkInsert::~TBulkInsert()
{
    if (m_stmt)
        mariadb::mysql_stmt_close(m_stmt);
}

bool TBulkInsert::failed()
{
    // Takes the statement's message, falling back to the connection's when no statement exists.
    m_error = QString::fromUtf8(m_stmt ? mariadb::mysql_stmt_error(m_stmt) : mariadb::mysql_error(m_handle));
    return false;
}

void TBulkInsert::Rows::clear()
{
    arena.resize(0); // keeps its memory for the next batch
    offsets.clear();
    lengths.clear();
    nulls.clear();
    values = 0;
}

bool TBulkInsert::prepare(const QString &table, const QStringList &columns, const QList<bool> &binary)
{
    m_error.clear();
    m_rows.clear();
    m_columns = int(columns.size());
    m_binary = binary;
    // The state above is reset even when a check below fails, so a failed prepare leaves no old
    // rows or columns behind.
    if (!m_handle) {
        m_error = QStringLiteral("数据库连接没有打开");
        return false;
    }
    if (columns.isEmpty() || binary.size() != columns.size()) {
        m_error = QStringLiteral("插入数据表%1的字段不正确").arg(table);
        return false;
    }
    // A second prepare replaces the previous statement.
    if (m_stmt)
        mariadb::mysql_stmt_close(m_stmt);
    m_stmt = mariadb::mysql_stmt_init(m_handle);
    if (!m_stmt)
        return failed();
    QStringList names, marks;
    for (const QString &c : columns) {
        names << QLatin1Char('`') + c + QLatin1Char('`');
        marks << QStringLiteral("?");
    }
    // Table "Tb" with columns a and b gives "insert into `tb` (`a`,`b`) values (?,?)".
    const QByteArray sql = QStringLiteral("insert into `%1` (%2) values (%3)")
                               .arg(table.toLower(), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                               .toUtf8();
    if (mariadb::mysql_stmt_prepare(m_stmt, sql.constData(), static_cast<unsigned long>(sql.size())) != 0)
        return failed();
    return true;
}

void TBulkInsert::addNull()
{
    // Offsets are kept rather than pointers because appending may move the arena; send turns them
    // into pointers once the batch is complete.
    m_rows.offsets.push_back(m_rows.arena.size());
    m_rows.lengths.push_back(0);
    m_rows.nulls.push_back(STMT_INDICATOR_NULL);
    ++m_rows.values;
}

void TBulkInsert::add(const char *data, qsizetype size)
{
    m_rows.offsets.push_back(m_rows.arena.size());
    m_rows.lengths.push_back(static_cast<unsigned long>(size));
    m_rows.nulls.push_back(STMT_INDICATOR_NONE);
    m_rows.arena.append(data, size);
    ++m_rows.values;
}

bool TBulkInsert::execute()
{
    if (!m_stmt) {
        m_error = QStringLiteral("插入语句没有准备好");
        return false;
    }
    if (rows() == 0)
        return true;
    if (!m_sender) {
        m_error = send(m_rows);
        return m_error.isEmpty();
    }
    // The batch before (of this or another table) holds the connection until it is stored.
    if (!m_sender->wait(&m_error))
        return false;
    // After the swap, the filled batch sits in m_sending for the thread, which must not be touched
    // again until the next wait. Returning true means queued, not stored, and a failure shows at
    // the next wait.
    std::swap(m_rows, m_sending);
    m_rows.clear();
    m_sender->post([this] { return send(m_sending); });
    return true;
}

QString TBulkInsert::send(Rows &batch)
{
    // Values are counted row by row, so 6 values with 2 columns make 3 rows.
    const int n = batch.values / m_columns;
    // Column-wise arrays: for each column, a pointer, a length and an indicator
    // per row (the client library's layout for values of varying length).
    std::vector<char *> pointers(size_t(n) * m_columns);
    std::vector<unsigned long> lengths(size_t(n) * m_columns);
    std::vector<char> indicators(size_t(n) * m_columns);
    char *const base = batch.arena.data();
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < m_columns; ++c) {
            // Row-major in, column-major out: with 3 rows and 2 columns, the value at row 1,
            // column 0 moves from index 2 to index 1.
            const size_t from = size_t(r) * m_columns + c, to = size_t(c) * n + r;
            pointers[to] = base + batch.offsets[from];
            lengths[to] = batch.lengths[from];
            indicators[to] = batch.nulls[from];
        }
    std::vector<MYSQL_BIND> binds(m_columns);
    for (int c = 0; c < m_columns; ++c) {
        MYSQL_BIND &b = binds[c];
        b = MYSQL_BIND();
        b.buffer_type = m_binary.at(c) ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
        // Each column's binding points at its own slice of the three arrays.
        b.buffer = pointers.data() + size_t(c) * n;
        b.length = lengths.data() + size_t(c) * n;
        b.u.indicator = indicators.data() + size_t(c) * n;
    }
    unsigned int arraySize = unsigned(n);
    const bool ok = mariadb::mysql_stmt_attr_set(m_stmt, STMT_ATTR_ARRAY_SIZE, &arraySize) == 0
                    && mariadb::mysql_stmt_bind_param(m_stmt, binds.data()) == 0 && mariadb::mysql_stmt_execute(m_stmt) == 0;
    // The batch is emptied whether or not the statement succeeded.
    batch.clear();
    return ok ? QString() : QString::fromUtf8(mariadb::mysql_stmt_error(m_stmt));
}

TBulkSender::TBulkSender() : m_thread([this] { run(); }) {}

TBulkSender::~TBulkSender()
{
    {
        std::unique_lock lock(m_mutex);
        // Waits for a running batch to finish before stopping the thread.
        m_changed.wait(lock, [this] { return !m_busy; });
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void TBulkSender::run()
{
    // Registers this thread with the client library before it makes any other call.
    mariadb::mysql_thread_init();
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || m_busy; });
        if (!m_busy)
            break;
        std::function<QString()> send = std::move(m_send);
        lock.unlock();
        // Runs without the lock, so callers of wait and busy are not blocked meanwhile.
        const QString error = send();
        lock.lock();
        // Only the first error is kept, and nothing here clears it, so every later wait reports
        // it.
        if (m_error.isEmpty())
            m_error = error;
        m_busy = false;
        m_changed.notify_all();
    }
    lock.unlock();
    mariadb::mysql_thread_end();
}

bool TBulkSender::wait(QString *error)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_busy; });
    if (m_error.isEmpty())
        return true;
    *error = m_error;
    return false;
}

bool TBulkSender::busy() const
{
    std::lock_guard lock(m_mutex);
    return m_busy;
}

void TBulkSender::post(std::function<QString()> send)
{
    {
        std::lock_guard lock(m_mutex);
        m_send = std::move(send);
        m_busy = true;
    }
    m_changed.notify_all();
}
