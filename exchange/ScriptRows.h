#pragma once
// Between SQL scripts and the local tables: rows of a table written as a script
// (INSERTs with their column list, GBK, what the dump tool writes with complete
// inserts: one row each, or as many rows as fit a bounded statement), and rows
// read from a script stored into the local tables by column name with bound
// values.

#include "BulkInsert.h"
#include "SqlScript.h"

#include <QHash>
#include <QIODevice>
#include <QSet>
#include <QString>
#include <QStringEncoder>
#include <QStringList>
#include <QVariantList>
#include <functional>

class TSqlScriptWriter
{
public:
    explicit TSqlScriptWriter(QIODevice *out);
    // Rows per INSERT: 0 (the default) writes one row each; otherwise rows are
    // added to an INSERT while it stays under this many bytes (a row longer than
    // that still gets one of its own), as the dump tool fills its net buffer.
    void setStatementBytes(qint64 bytes) { m_statementBytes = bytes; }
    // SET NAMES and the session settings a dump starts with.
    bool header(QString *error);
    // DROP TABLE IF EXISTS and the table's CREATE TABLE as the server gives it.
    bool definition(const QString &table, QString *error);
    // The rows of `table` that `where` (with its bound values; empty: all rows)
    // selects, in the schema's column order (columns the server hides from
    // `select *` are left out). rowDone is called after each row.
    bool rows(const QString &table, const QString &where, const QVariantList &values, QString *error,
              const std::function<void()> &rowDone = {});
    bool footer(QString *error);
    qint64 rowsWritten() const { return m_rows; }

private:
    bool write(const QString &text, QString *error);

    QIODevice *m_out;
    QStringEncoder m_encoder;
    qint64 m_rows = 0;
    qint64 m_statementBytes = 0;
};

// Stores the rows of a script's INSERTs: each script column is matched to the
// local table's column of that name (any case); a column the local table lacks is
// left out, once reported through `note`; a local column the script lacks takes its
// default. Consecutive rows go to the server together, as bound values in one
// execution of a prepared INSERT.
class TScriptRowStore
{
public:
    using Note = std::function<void(const QString &text)>;
    explicit TScriptRowStore(Note note = {});
    // The local columns the insert's columns map to (empty name: left out).
    // False, with error, when the table is unknown here or a column comes twice.
    bool mapColumns(const TScriptInsert &insert, QStringList *local, QString *error);
    bool add(const TScriptInsert &insert, QString *error);
    bool flush(QString *error);
    qint64 rowsStored() const { return m_stored; }

private:
    struct Mapping {
        QStringList local;   // per script column; empty when left out
        QStringList columns; // the kept local columns
        QList<int> from;     // their script positions
        QList<bool> binary;  // kept as bytes (columns that are neither text nor numbers)
    };
    const Mapping *mapping(const TScriptInsert &insert, QString *error);

    Note m_note;
    QHash<QString, Mapping> m_mappings;
    QSet<QString> m_noted;
    QString m_table;
    QStringList m_columns;
    TBulkInsert m_bulk;
    qint64 m_stored = 0;
};
