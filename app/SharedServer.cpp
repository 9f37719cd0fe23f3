/*
 * Shared-server mode. The mode and the CA file are read straight from the INI file on each call.
 * The clerk's account for the run is held in a static. The code builds the QMYSQL TLS option
 * string and judges the opened connection. The last user name is kept in per-user QSettings, and
 * the password in the desktop secret store, keyed by account and server. User and Password return
 * empty strings until SetAccount has run. RememberedPassword, Remember and Forget block in a local
 * event loop until their keychain job finishes.
 */
#include "SharedServer.h"
#include "ShareCommon.h"

#include <QEventLoop>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <qt6keychain/keychain.h>

namespace {

QString setting(const char *key)
{
    // Without the file every setting is empty, so Enabled is false (private mode) and CaFile is
    // empty.
    if (!SystemInfo().HasConfig())
        return QString();
    // A fresh QSettings on each call picks up edits to the file; values are trimmed.
    QSettings ini(SystemInfo().ConfigPath(), QSettings::IniFormat);
    return ini.value(QStringLiteral("System/") + QLatin1String(key)).toString().trimmed();
}

struct Account {
    QString user, password;
    // Separates "no account given yet" from an account whose name and password are empty.
    bool set = false;
};
Account &account()
{
    static Account a;
    return a;
}

// The desktop user's own settings (not the program folder's): the account name
// last used on each server.
QString serverKey()
{
    return SystemInfo().GetDBHostIp().trimmed() + QLatin1Char(':') + SystemInfo().GetDBHostPort().trimmed();
}
const char kService[] = "Solvanter";

// The secret store answers asynchronously (over D-Bus); the login waits for it.
void run(QKeychain::Job &job)
{
    // The job lives on the caller's stack, so auto-delete is turned off to keep it alive after
    // finished while the caller reads its error and data.
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

} // namespace

namespace SharedServer {

bool Enabled()
{
    // Case-insensitive, so "Shared" also works; any other value, including empty, means private
    // mode.
    return setting("DBMode").compare(QLatin1String("shared"), Qt::CaseInsensitive) == 0;
}

QString CaFile()
{
    return setting("DBSslCa");
}

void SetAccount(const QString &user, const QString &password)
{
    account() = {user, password, true};
}

bool HasAccount()
{
    return account().set;
}

QString User()
{
    return account().user;
}

QString Password()
{
    return account().password;
}

QString TlsOptions()
{
    if (!Enabled())
        return QString();
    // With a CA the client verifies the server's certificate and fails on a
    // mismatch; without one it still asks for TLS, which the server grants when it
    // has a certificate (the connection stays plain when it has none).
    const QString ca = CaFile();
    // With DBSslCa=/etc/ssl/ca.pem this gives ";SSL_CA=/etc/ssl/ca.pem"; without it,
    // ";SSL_CIPHER=DEFAULT".
    return ca.isEmpty() ? QStringLiteral(";SSL_CIPHER=DEFAULT") : QStringLiteral(";SSL_CA=") + ca;
}

bool Encrypted(const QSqlDatabase &d)
{
    QSqlQuery q(d);
    // Column 1 holds the cipher name, which is empty on a plain connection. A failed query or a
    // missing row counts as not encrypted.
    return q.exec(QStringLiteral("show session status like 'Ssl_cipher'")) && q.next()
           && !q.value(1).toString().isEmpty();
}

QString Refusal(const QSqlDatabase &d)
{
    // Refuses only in shared mode with a CA configured and the connection not encrypted; a CA-less
    // plain connection is allowed.
    if (!Enabled() || CaFile().isEmpty() || Encrypted(d))
        return QString();
    return QStringLiteral("共享数据库服务器%1没有提供加密连接（TLS），而配置文件要求以证书%2验证服务器。"
                          "为免账号和数据以明文传输，系统将退出！请联系数据库管理员。")
        .arg(serverKey(), CaFile());
}

QString Unreachable(const QString &serverError)
{
    return QStringLiteral("无法连接共享数据库服务器%1：%2\n共享模式下本程序不启动本机数据库。"
                          "请检查网络、用户名和密码，或联系数据库管理员。")
        .arg(serverKey(), serverError);
}

QString RememberedUser()
{
    QSettings mine(QStringLiteral("Solvanter"), QStringLiteral("shared"));
    return mine.value(serverKey() + QStringLiteral("/user")).toString();
}

static QString secretKey(const QString &user)
{
    return user + QLatin1Char('@') + serverKey();
}

QString RememberedPassword(const QString &user)
{
    QSettings mine(QStringLiteral("Solvanter"), QStringLiteral("shared"));
    // The flag gates the keychain read, so no secret-store request is made when nothing was kept.
    if (user.isEmpty() || !mine.value(serverKey() + QStringLiteral("/remembered")).toBool())
        return QString();
    QKeychain::ReadPasswordJob job{QString::fromLatin1(kService)};
    job.setKey(secretKey(user));
    run(job);
    return job.error() == QKeychain::NoError ? job.textData() : QString();
}

bool Remember(const QString &user, const QString &password, QString *error)
{
    QKeychain::WritePasswordJob job{QString::fromLatin1(kService)};
    job.setKey(secretKey(user));
    job.setTextData(password);
    run(job);
    QSettings mine(QStringLiteral("Solvanter"), QStringLiteral("shared"));
    mine.setValue(serverKey() + QStringLiteral("/user"), user);
    // The user name is stored whatever happens, while the flag records whether the secret actually
    // went into the store.
    mine.setValue(serverKey() + QStringLiteral("/remembered"), job.error() == QKeychain::NoError);
    if (job.error() != QKeychain::NoError) {
        *error = job.errorString();
        return false;
    }
    return true;
}

void Forget(const QString &user)
{
    QSettings mine(QStringLiteral("Solvanter"), QStringLiteral("shared"));
    // Forget still records the user as the last one used on this server.
    mine.setValue(serverKey() + QStringLiteral("/user"), user);
    // Without the flag nothing was kept, so the keychain is not asked to delete.
    if (!mine.value(serverKey() + QStringLiteral("/remembered")).toBool())
        return;
    mine.setValue(serverKey() + QStringLiteral("/remembered"), false);
    QKeychain::DeletePasswordJob job{QString::fromLatin1(kService)};
    job.setKey(secretKey(user));
    run(job);
}

} // namespace SharedServer
