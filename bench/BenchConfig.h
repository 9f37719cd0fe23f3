#pragma once
// The program's configuration for a benchmark: conf/SysConfig.ini under a
// folder, naming the benchmark's private server, read as the program reads it
// at start.

#include "ShareCommon.h"

#include <QDir>
#include <QFile>
#include <QString>

// `extra` adds lines of the [System] section. False when the file can't be written.
inline bool ConfigureForServer(const QString &folder, int port, const QString &extra = QString())
{
    QDir(folder).mkpath(QStringLiteral("conf"));
    QFile ini(folder + QStringLiteral("/conf/SysConfig.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    ini.write((QStringLiteral("[System]\nDBHostIp=127.0.0.1\nDBHostPort=%1\nDBUserName=root\nDBPassWord=\n").arg(port)
               + extra)
                  .toUtf8());
    ini.close();
    InitSystemInfo(folder);
    return true;
}
