#pragma once
// The program's configuration for a benchmark: conf/SysConfig.ini under a
// folder, naming the benchmark's private server, read as the program reads it
// at start.
//
// SOLVANTER_BENCH_SYSTEM adds [System] lines of the caller's (one a line), e.g.
// DBMode=shared and DBSslCa=... to time the program as a clerk's desk on a
// shared server over TLS; the clerk's account then comes from
// SOLVANTER_DB_USER / SOLVANTER_DB_PASSWORD, as for the program's commands.

#include "ShareCommon.h"
#include "SharedServer.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QString>

#include <cstdio>

// `extra` adds lines of the [System] section. False when the file can't be written.
inline bool ConfigureForServer(const QString &folder, int port, const QString &extra = QString())
{
    QDir(folder).mkpath(QStringLiteral("conf"));
    QFile ini(folder + QStringLiteral("/conf/SysConfig.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    ini.write((QStringLiteral("[System]\nDBHostIp=127.0.0.1\nDBHostPort=%1\nDBUserName=root\nDBPassWord=\n").arg(port)
               + extra + QLatin1Char('\n') + qEnvironmentVariable("SOLVANTER_BENCH_SYSTEM") + QLatin1Char('\n'))
                  .toUtf8());
    ini.close();
    InitSystemInfo(folder);
    if (SharedServer::Enabled())
        SharedServer::SetAccount(qEnvironmentVariable("SOLVANTER_DB_USER"), qEnvironmentVariable("SOLVANTER_DB_PASSWORD"));
    return true;
}

// After connecting: says the mode and whether the connection is encrypted; false
// when it must not be used (shared mode, a CA configured, the server offers no TLS).
inline bool BenchConnectionUsable(const QSqlDatabase &d)
{
    if (const QString refusal = SharedServer::Refusal(d); !refusal.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(refusal));
        return false;
    }
    std::printf("%s mode as %s, %s\n", SharedServer::Enabled() ? "shared" : "private", qPrintable(d.userName()),
                SharedServer::Encrypted(d) ? "encrypted (TLS)" : "not encrypted");
    std::fflush(stdout);
    return true;
}
