#pragma once
// Backup and restore of every registration: the registration tables and the
// attachment table as the script DBBAK.sql (GBK; DROP, CREATE and multi-row
// INSERTs of about 1 MB, the shape the dump tool writes), with the attached files in Attr, zipped
// into a .DBK file. A restore reads the script with the script reader, maps its
// rows onto the local tables by column name and replaces the tables' rows in one
// transaction: on any failure the database is as it was.

#include "ExchangeSteps.h"
#include "ZipArchive.h"

#include <QDate>
#include <QString>
#include <QStringList>

class QIODevice;

class TBackup : public TExchangeSteps
{
public:
    TUnzipLimits limits;

    // "Tessaron数据备份_[YYYY-MM-DD]"
    static QString BaseName(const QDate &day);
    // The tables a backup holds: the attachment table and the 28 registration tables.
    static QStringList Tables();

    // Writes the backup file (a zip, replaced whole or not at all).
    bool Backup(const QString &file);
    // The script alone.
    bool WriteScript(QIODevice *out, QString *error);

    // Unpacks a backup file into the work folder; false (with its line) when it is
    // no zip or holds no DBBAK.sql.
    bool Open(const QString &file);
    // Replaces the registration tables' rows by the opened backup's, and copies its
    // attached files. When safetyFile is given, the current data is backed up into
    // it first, and nothing is replaced when that fails.
    bool Restore(const QString &safetyFile);
    // Where a restore keeps the data it replaces: beside the program.
    static QString SafetyFile();

private:
    bool copyAttachmentFiles(const QString &folder, QString *error);

    QString m_file;
    QString m_unpackFolder;
    QString m_script;
};
