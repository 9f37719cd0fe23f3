#pragma once
// Many rows into one table through the client library's handle (see
// ServerHandle.h), every value a bound parameter: the INSERT is prepared once and
// executed for a whole batch of rows at a time with MariaDB's array binding, so
// the server parses it once and Qt makes no QVariant of any value. For bulk paths
// that store hundreds of thousands of rows (restores, packages).
//
// Values are added row by row, column by column, as the bytes the server is to
// receive: text in the connection's character set (UTF-8), bytes for the
// columns bound as binary.

#include <mysql.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

class QSqlDatabase;

class TBulkInsert
{
public:
    explicit TBulkInsert(const QSqlDatabase &db);
    ~TBulkInsert();
    TBulkInsert(const TBulkInsert &) = delete;
    TBulkInsert &operator=(const TBulkInsert &) = delete;

    // Prepares `insert into <table> (<columns>) values (?, ...)`; table and
    // column names must be the schema's (checked by the caller). binary[i]: the
    // i-th column's values are bytes (blobs, dates) rather than text. Rows added
    // before and not yet sent are dropped.
    bool prepare(const QString &table, const QStringList &columns, const QList<bool> &binary);
    void addNull();
    void add(const char *data, qsizetype size);
    void add(const QByteArray &bytes) { add(bytes.constData(), bytes.size()); }
    // Rows added and not yet sent.
    int rows() const { return m_values / qMax(1, m_columns); }
    qsizetype bytes() const { return m_arena.size(); }
    // Sends the added rows (whole rows only); false with error() when the server
    // refuses them.
    bool execute();
    QString error() const { return m_error; }

private:
    bool failed();

    MYSQL *m_handle = nullptr;
    MYSQL_STMT *m_stmt = nullptr;
    int m_columns = 0;
    QList<bool> m_binary;
    // Row by row: every value's offset in the arena, its length, and whether it is NULL.
    QByteArray m_arena;
    std::vector<qsizetype> m_offsets;
    std::vector<unsigned long> m_lengths;
    std::vector<char> m_nulls;
    int m_values = 0;
    QString m_error;
};
