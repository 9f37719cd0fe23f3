#pragma once
// The rows of a select streamed through the client library's handle (see
// ServerHandle.h), for bulk paths that write every value out again: each value
// as the server sends it in the text protocol (bytes and their length, no
// QVariant), NULL told apart from the empty value. The rows are read one at a
// time as they arrive (mysql_use_result), so a whole table never sits in memory;
// until they are all read or this object is gone, the connection serves nothing
// else.
//
// The statement text is this program's own: names checked against the schema,
// no value from outside in it (those go through QSqlQuery's bound values).

#include <mysql.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

class QSqlDatabase;

class TRawRows
{
public:
    struct Column {
        QByteArray name;       // as the select names it
        enum_field_types type; // the server's type of the column
        bool numeric = false;  // digits as the server prints them
        bool binary = false;   // bytes without a character set (blobs, binary strings, cast(... as binary))
    };

    explicit TRawRows(const QSqlDatabase &db);
    ~TRawRows();
    TRawRows(const TRawRows &) = delete;
    TRawRows &operator=(const TRawRows &) = delete;

    // Sends the select; false (with error()) when the server refuses it or the
    // connection has no client-library handle.
    bool exec(const QByteArray &sql);
    const QList<Column> &columns() const { return m_columns; }
    // The next row; false at the end or on a failure (error() is then set).
    bool next();
    bool isNull(int column) const { return !m_row[column]; }
    const char *data(int column) const { return m_row[column]; }
    qsizetype size(int column) const { return qsizetype(m_lengths[column]); }
    QByteArrayView value(int column) const { return QByteArrayView(m_row[column], size(column)); }
    QString error() const { return m_error; }

private:
    void finish();

    MYSQL *m_handle = nullptr;
    MYSQL_RES *m_result = nullptr;
    MYSQL_ROW m_row = nullptr;
    unsigned long *m_lengths = nullptr;
    QList<Column> m_columns;
    QString m_error;
};
