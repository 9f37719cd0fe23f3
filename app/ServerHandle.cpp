/*
 * Takes the client library's own connection handle out of an open Qt connection. Before handing it
 * out, it makes sure the late-loaded client library has been resolved, so that the mariadb
 * functions can be called on the handle.
 */
#include "ServerHandle.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

MYSQL *ServerHandle(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    // The driver registers its handle under the client library's struct name.
    if (!v.isValid() || (qstrcmp(v.typeName(), "MYSQL*") != 0 && qstrcmp(v.typeName(), "st_mysql*") != 0))
        return nullptr;
    MYSQL *handle = *static_cast<MYSQL *const *>(v.constData());
    QString error;
    // A null handle skips the load and comes back null. A failed load logs its error and gives
    // null.
    if (handle && !ClientLibrary().Load(&error)) {
        qWarning("%s", qUtf8Printable(error));
        return nullptr;
    }
    return handle;
}

LATE_LIBRARY(ClientLibrary, MARIADB_SONAME, AlreadyLoaded)
