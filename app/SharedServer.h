#pragma once
// Shared mode: several desks work on one MariaDB server (or a Galera cluster)
// named in conf/SysConfig.ini, instead of the private server this program starts
// for itself.
//
//   [System]
//   DBMode=shared          private (the default) or shared
//   DBSslCa=/etc/ssl/...   optional: the CA file that signed the server's certificate
//
// In shared mode the program never starts a local server, each clerk logs in with
// a database account of their own (DBUserName/DBPassWord are not used), and the
// connection is encrypted whenever the server offers TLS; with DBSslCa the
// server's certificate must verify against that CA and an unencrypted connection
// is refused.

#include <QString>

class QSqlDatabase;

namespace SharedServer {

bool Enabled();
QString CaFile();

// The clerk's account for this run (from the login dialog).
void SetAccount(const QString &user, const QString &password);
bool HasAccount();
QString User();
QString Password();

// QMYSQL connect options for TLS (each starting with ';'); empty in private mode.
QString TlsOptions();
// Whether the open connection is encrypted.
bool Encrypted(const QSqlDatabase &d);
// After connecting: why the connection must not be used, empty when it may.
QString Refusal(const QSqlDatabase &d);
// What to tell when the shared server does not answer or refuses the account.
QString Unreachable(const QString &serverError);

// The clerk's password kept in the desktop's secret store (per desktop user,
// never in the program folder), by server and account. Read: empty when none is
// kept or there is no secret store. Keep/Forget: false with `error` when the
// store is not available.
QString RememberedUser();
QString RememberedPassword(const QString &user);
bool Remember(const QString &user, const QString &password, QString *error);
void Forget(const QString &user);

} // namespace SharedServer
