#pragma once
// TDMOD: the database connection, the program-wide values, the settings row and
// the registration status string. One instance, DMOD, exists for the whole run.

#include "lib_Common.h"

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QProcess;

struct TColumnInfo {
    enum Kind { Text, LongText, Integer, Real, Other };
    QString name;      // as the schema spells it
    Kind kind = Text;  // Text: char and varchar; LongText: the text types
    bool numeric = false; // Integer or Real
    bool nullable = true;
    int width = 0;     // characters a Text column holds; 0 for the other kinds
    bool widthInBytes = false; // the forms count width in GBK bytes, not characters
    qint64 maxBytes = 0; // bytes a LongText column holds
};

class TDMOD : public QObject
{
    Q_OBJECT
public:
    explicit TDMOD(QObject *parent = nullptr);
    ~TDMOD() override;

    // Program-wide values.
    QString WorkYear;
    QString WorkRegionCode;
    QString WorkRegionName;
    QString CurrentRegistrationId;
    QString CurrentRegStatus;
    QString CurrentReportStatus;

    // Server bring-up. BringUp runs probe, start, wait and connect in that order.
    // ForeignServer: a server on this machine answers on the port, but it is not
    // the one of this program folder (see IsOwnServer); nothing was written to it.
    enum class BringUpResult { Connected, BadPort, ServerDown, OpenFailed, ForeignServer };
    BringUpResult BringUp();
    bool ProbeServer();
    bool StartServer();
    bool WaitForServer();
    bool OpenMainConnection();
    QString LastError() const { return m_lastError; }
    int LastErrorCode() const { return m_lastErrorCode; }
    // How the wait behaves (tests shorten it).
    int waitAttempts = 30;
    int waitPauseMs = 1000;
    // Counts connection attempts of the probe (the first through the main connection) and the wait.
    int probeAttempts = 0;
    // The script that starts the server; relative to the program folder.
    QString serverScript = QStringLiteral("data/startdb.sh");
    // The folder the script keeps the server in (pid file and socket under run/).
    QString serverFolder = QStringLiteral("data/server");
    // True when the server the probe last reached is this program folder's own: its
    // pid file and socket are the ones in serverFolder. A server on another host is
    // the user's deliberate choice and counts as own.
    bool IsOwnServer() const;
    static bool IsLoopbackHost(const QString &host);
    // The start script's exit code when a foreign server holds the port.
    static constexpr int ForeignServerExit = 3;

    // Loads the database driver and sets up its client library, which every
    // connection then finds done. It takes a few milliseconds and needs nothing of
    // a connection, so the program runs it on a second thread while its window is
    // built; it must have returned before a connection is made.
    static void LoadDriver();

    // The main connection.
    QSqlDatabase db() const;
    // What every connection of the program sets for its session once open.
    static void SetUpSession(QSqlDatabase &d);
    bool IsConnected() const;
    // Runs one statement with bound values; false (and LastError) on failure.
    bool Exec(const QString &sql, const QVariantList &values = {});
    // Runs a select; the query is active on success.
    QSqlQuery Select(const QString &sql, const QVariantList &values = {});
    // Runs fn inside one transaction; rolls back when it returns false.
    bool InTransaction(const std::function<bool()> &fn);
    // Inserts rows, each holding one bound value per column. The table and the
    // columns (any case) must be in the schema; the schema's spelling is used.
    // Many rows go to the server in few statements. False (and LastError) when a
    // name is unknown or a statement fails.
    bool InsertRows(const QString &table, const QStringList &columns, const QList<QVariantList> &rows);

    // Settings row.
    void LoadSettings();
    bool SaveRegion(const QString &code, const QString &name);
    // False when the statement failed; WorkYear then keeps its value.
    bool SaveWorkYear(const QString &year);
    void ClearSettings();

    // Registration status string.
    bool MarkRegistrationTable(const QString &iid, int position);
    bool SetRegistrationStatus(const QString &iid, const QString &character, int position);

    // The same two operations on any status column: `working` is the in-memory copy,
    // `blank` the value an empty stored status stands for.
    bool MarkStatusTable(const QString &table, const QString &column, const QString &blank, QString &working,
                         const QString &iid, int position);
    bool SetStatusCharacter(const QString &table, const QString &column, const QString &blank,
                            const QString &iid, const QString &character, int position);

    // Schema of the whp database, read once: the columns of a table (lower-case name)
    // in their order. Empty for an unknown table.
    QList<TColumnInfo> Columns(const QString &table);
    const TColumnInfo *Column(const QString &table, const QString &column);
    bool HasTable(const QString &table);

    // True when the id is used by a stored registration or report.
    bool IsRecordIdUsed(const QString &iid);
    // A record id that no stored registration or report uses yet.
    QString NewUnusedRecordId();

signals:
    void settingsChanged();

private:
    bool tryOpen(const QString &connectionName);
    void readServerIdentity(const QSqlDatabase &d);
    void configure(QSqlDatabase &db);
    void loadSchema();

    std::unique_ptr<QProcess> m_starter;
    QString m_lastError;
    int m_lastErrorCode = 0;
    QString m_serverPidFile; // what the server the probe reached says of itself
    QString m_serverSocket;
    bool m_schemaLoaded = false;
    QHash<QString, QList<TColumnInfo>> m_schema;
};

extern TDMOD *DMOD;

// One row from a field list: every value bound as text, an empty one as '' (a
// number column then stores 0).
bool InsertRow(const QString &table, const TFieldList &fields);

// Column value of a record, found without regard to the case of its name.
QVariant FieldValue(const class QSqlRecord &record, const QString &name);
QString FieldText(const class QSqlRecord &record, const QString &name);
