#pragma once
// SQL scripts of report packages and backups. They come from other installations,
// written by this program or by the MySQL-family dump tool, so a script is never
// run as it stands: the reader parses it, accepts only the statements a dump
// writes around its rows (comments, version comments, SET of session variables,
// LOCK/UNLOCK TABLES, ALTER TABLE ... DISABLE/ENABLE KEYS, and for backups DROP
// TABLE IF EXISTS and CREATE TABLE), on the tables the format allows, with
// literal values only, and hands out the rows of its INSERTs. Anything else
// stops the reading with the statement's line number.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QVariantList>
#include <functional>

class QIODevice;

struct TScriptRules {
    QStringList tables;          // the tables the script may name, lower case
    bool definitions = false;    // DROP TABLE IF EXISTS and CREATE TABLE of those tables (backups)
    QByteArray charset = "GBK";  // encoding of a script that does not name one with SET NAMES
};

// The rows of one INSERT statement.
struct TScriptInsert {
    QString table;            // lower case
    QStringList columns;      // as the statement names them (or the script's CREATE TABLE, when it names none)
    QList<QVariantList> rows; // strings and numbers as QString, hex and _binary literals as QByteArray, NULL as null
    int line = 0;             // where the statement starts
};

class TSqlScriptReader
{
public:
    TSqlScriptReader(QIODevice *in, const TScriptRules &rules);
    ~TSqlScriptReader();

    // The next INSERT's rows. False at the end of the script, or when it holds
    // something the rules refuse: error() then tells what and where.
    bool next(TScriptInsert *insert);
    QString error() const { return m_error; }
    // How far the reading has come, for progress.
    qint64 bytesRead() const;
    // Tables the script drops or creates (backups).
    QStringList definedTables() const { return m_defined; }

private:
    enum class Tok { End, Word, Name, String, Number, Hex, Var, Punct };
    struct Token {
        Tok kind = Tok::End;
        QString text;     // words as written; names, strings unescaped; numbers as written
        QByteArray bytes; // hex literals
        int line = 0;
    };

    // Characters of the decoded script, read in as needed.
    bool more();
    QChar peek(qsizetype ahead = 0);
    void advance(qsizetype n = 1);

    bool chooseCharset();
    bool lex(Token *t);
    bool skipSpaceAndComments();
    bool lexQuoted(QChar quote, Token *t);
    bool lexNumber(Token *t);
    bool lexHexString(Token *t);
    Token &look();
    Token take();
    bool fail(int line, const QString &what);
    bool badText();

    bool statement(TScriptInsert *insert, bool *gotRows);
    bool tableName(QString *table);
    bool endOfStatement();
    bool insertStatement(int line, TScriptInsert *insert);
    bool literal(QVariant *value);
    bool setStatement(int line);
    bool lockStatement(int line);
    bool alterStatement(int line);
    bool dropStatement(int line);
    bool createStatement(int line);
    bool delimiterBlock(int line);
    bool restOfLine(QString *text);

    QIODevice *m_in;
    TScriptRules m_rules;
    QStringDecoder m_decoder;
    QByteArray m_charsetName; // lower case name the script's text is in ("gbk", "utf8mb4")
    QByteArray m_pending;
    QString m_buf;
    qsizetype m_pos = 0;
    bool m_eof = false;
    bool m_started = false;
    int m_line = 1;
    int m_versionDepth = 0; // inside /*!NNNNN ... */, whose text the server would run
    bool m_haveLook = false;
    Token m_look;
    QString m_error;
    QStringList m_defined;
    QHash<QString, QStringList> m_createdColumns;
};

// The whole script into rows, one callback per INSERT; stops at the first error
// (of the script or of the callback).
bool ReadSqlScript(QIODevice *in, const TScriptRules &rules,
                   const std::function<bool(const TScriptInsert &insert, QString *error)> &sink, QString *error);

// A value as the reader reads it back: a string quoted with backslash escapes,
// bytes as hex, null as NULL. The text is for a script in GBK or UTF-8.
QString SqlLiteral(const QVariant &value);
// A name between back quotes.
QString SqlName(const QString &name);
