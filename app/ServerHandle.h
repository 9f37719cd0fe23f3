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

//
// The client library is the one Qt's driver loaded: its functions are called
// through the `mariadb` namespace below (LateLibrary.h), so that the program
// itself does not load the library, with the cryptography it pulls in, before
// it starts.

#include "LateLibrary.h"

#include <mysql.h>

class QSqlDatabase;

// Null when the connection is not open, its driver is not MariaDB/MySQL or the
// driver's client library is not the one the program was built with.
MYSQL *ServerHandle(const QSqlDatabase &db);

// The client library Qt's driver loaded; only valid once ServerHandle gave a handle.
TLateLibrary &ClientLibrary();

namespace mariadb {
LATE_FUNCTION(ClientLibrary, mysql_character_set_name)
LATE_FUNCTION(ClientLibrary, mysql_errno)
LATE_FUNCTION(ClientLibrary, mysql_error)
LATE_FUNCTION(ClientLibrary, mysql_fetch_fields)
LATE_FUNCTION(ClientLibrary, mysql_fetch_lengths)
LATE_FUNCTION(ClientLibrary, mysql_fetch_row)
LATE_FUNCTION(ClientLibrary, mysql_free_result)
LATE_FUNCTION(ClientLibrary, mysql_num_fields)
LATE_FUNCTION(ClientLibrary, mysql_query)
LATE_FUNCTION(ClientLibrary, mysql_real_query)
LATE_FUNCTION(ClientLibrary, mysql_store_result)
LATE_FUNCTION(ClientLibrary, mysql_use_result)
LATE_FUNCTION(ClientLibrary, mysql_thread_init)
LATE_FUNCTION(ClientLibrary, mysql_thread_end)
LATE_FUNCTION(ClientLibrary, mysql_stmt_attr_set)
LATE_FUNCTION(ClientLibrary, mysql_stmt_bind_param)
LATE_FUNCTION(ClientLibrary, mysql_stmt_bind_result)
LATE_FUNCTION(ClientLibrary, mysql_stmt_close)
LATE_FUNCTION(ClientLibrary, mysql_stmt_error)
LATE_FUNCTION(ClientLibrary, mysql_stmt_execute)
LATE_FUNCTION(ClientLibrary, mysql_stmt_fetch)
LATE_FUNCTION(ClientLibrary, mysql_stmt_fetch_column)
LATE_FUNCTION(ClientLibrary, mysql_stmt_field_count)
LATE_FUNCTION(ClientLibrary, mysql_stmt_init)
LATE_FUNCTION(ClientLibrary, mysql_stmt_prepare)
} // namespace mariadb
