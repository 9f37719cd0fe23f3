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

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class QSqlDatabase;

// Sends the batches of one connection's bulk inserts on a thread of its own, one
// batch at a time, while the caller reads and checks the next rows: the server
// stores one batch as the next is made. Between handing a batch over and wait(),
// nothing else may use the connection (nor anything that might: message boxes,
// event processing); the destructor waits for the batch in flight.
class TBulkSender
{
public:
    TBulkSender();
    ~TBulkSender();
    TBulkSender(const TBulkSender &) = delete;
    TBulkSender &operator=(const TBulkSender &) = delete;

    // Until the batch in flight, if any, is stored; false (error) when a batch
    // failed, and from then on.
    bool wait(QString *error);
    bool busy() const;
    // Runs `send` on the thread (after wait()): it returns an error text, empty when the batch is stored.
    void post(std::function<QString()> send);

private:
    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::function<QString()> m_send;
    bool m_busy = false;
    bool m_stop = false;
    QString m_error;
    std::thread m_thread;
};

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
    int rows() const { return m_rows.values / qMax(1, m_columns); }
    qsizetype bytes() const { return m_rows.arena.size(); }
    // Sends the added rows (whole rows only); false with error() when the server
    // refuses them. With a sender, hands them over and returns at once (after
    // the batch before, of any insert on the connection, is stored); the
    // sender's wait() then tells how they went.
    bool execute();
    void sendThrough(TBulkSender *sender) { m_sender = sender; }
    QString error() const { return m_error; }

private:
    bool failed();
    struct Rows {
        QByteArray arena;
        std::vector<qsizetype> offsets;
        std::vector<unsigned long> lengths;
        std::vector<char> nulls;
        int values = 0;
        void clear();
    };
    // Binds `rows` and executes; an error text, empty when they are stored.
    QString send(Rows &rows);

    MYSQL *m_handle = nullptr;
    MYSQL_STMT *m_stmt = nullptr;
    int m_columns = 0;
    QList<bool> m_binary;
    // Row by row: every value's offset in the arena, its length, and whether it is NULL.
    Rows m_rows;
    Rows m_sending; // with a sender: the batch handed over
    TBulkSender *m_sender = nullptr;
    QString m_error;
};
