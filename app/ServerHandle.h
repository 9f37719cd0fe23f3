#pragma once
// The MariaDB client library's own handle under a Qt connection.
//
// Qt's MySQL driver turns every value into a QVariant; for the few bulk paths
// that move hundreds of thousands of rows (backups, packages, summaries) that
// conversion is most of the cost. Those paths may talk to the client library
// directly over the same connection: same session, same transaction, same
// character set. Rules for using the handle:
//   - never close it or change the session's character set;
//   - read every result to its end (or free it) before the connection is used
//     through Qt again;
//   - values from outside still travel as bound parameters (mysql_stmt_*), never
//     pasted into statement text.

#include <mysql.h>

class QSqlDatabase;

// Null when the connection is not open or its driver is not MariaDB/MySQL.
MYSQL *ServerHandle(const QSqlDatabase &db);
