#pragma once
// Measures what an import or a restore is to write in its one transaction, on a
// cluster only (off one nothing is read or counted), and refuses it beforehand
// when it exceeds the cluster's write-set limits (app/WriteSet.h).

#include "SqlScript.h"
#include "WriteSet.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class TWriteSetCheck
{
public:
    TWriteSetCheck(); // reads the server's limits
    // Whether anything is to be counted: only on a cluster.
    bool needed() const { return m_limits.cluster; }

    // One incoming row of `table` (lower case), and what the schema's triggers
    // write for it; `name`: the row's enterprise name (qymc) in a head table.
    void addRow(const QString &table, const QVariantList &values, const QString &name = QString());
    void addRow(const QString &table, qint64 bytes, const QString &name = QString());
    // Every row of the script's inserts (a reading pass of its own). False (error)
    // when the script cannot be read; the import then refuses it anyway.
    bool addScript(const QString &path, const TScriptRules &rules, QString *error);
    // The stored rows of `ids` in `table` (every row when `all`), which the
    // import deletes.
    bool addReplaced(const QString &table, const QStringList &ids, bool all, QString *error);
    // The files of an incoming Attr folder, when they go into the database.
    void addIncomingFiles(const QString &attrFolder);

    TWriteSet planned() const { return m_planned; }
    // Empty when the import fits (always off a cluster).
    QString refusal() const { return WriteSetRefusal(m_limits, m_planned); }

private:
    void addTriggered(const QString &table, qint64 rows, qint64 nameChars);

    TWriteSetLimits m_limits;
    TWriteSet m_planned;
};
