/*
 * Keeps the program's one database connection, the schema cache and the settings and status values
 * that go through it. BringUp chooses the path to a connection: with a shared server it opens the
 * main connection at once; otherwise it probes the main connection, starts the local server
 * through a script if needed, polls a separate probe connection until the server answers, and then
 * compares the server's pid file and socket with this folder's before the connection counts. Once
 * connected, Exec and Select run bound statements on the main connection and leave failures in
 * m_lastError and m_lastErrorCode for callers to read. InsertRows and the status helpers build
 * their SQL only from names spelled by the schema cache, which is read once from
 * information_schema.
 */
#include "DataModule.h"
#include "ShareCommon.h"
#include "SharedServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>

// Set by the constructor and cleared by the destructor only while it still points to that
// instance.
TDMOD *DMOD = nullptr;

// Only tryOpen uses kProbe, and it closes that connection after each try, so polling never touches
// the main connection's state.
static const char kMain[] = "MyConnection";
static const char kProbe[] = "TestConn";

TDMOD::TDMOD(QObject *parent)
    : QObject(parent)
{
    DMOD = this;
}

TDMOD::~TDMOD()
{
    for (const char *name : {kMain, kProbe}) {
        if (QSqlDatabase::contains(QLatin1String(name))) {
            {
                // The handle lives only in this block, so no QSqlDatabase copy of the connection
                // remains when removeDatabase runs below.
                QSqlDatabase d = QSqlDatabase::database(QLatin1String(name), false);
                d.close();
            }
            QSqlDatabase::removeDatabase(QLatin1String(name));
        }
    }
    // Another TDMOD may have replaced DMOD since this one was built; that pointer is left alone.
    if (DMOD == this)
        DMOD = nullptr;
}

void TDMOD::configure(QSqlDatabase &d)
{
    TSystemInfo &si = SystemInfo();
    d.setDatabaseName(QStringLiteral("whp"));
    d.setHostName(si.GetDBHostIp());
    d.setPort(si.GetDBHostPort().trimmed().toInt());
    // A shared server knows each clerk by their own account, given at the login.
    const bool clerk = SharedServer::Enabled() && SharedServer::HasAccount();
    d.setUserName(clerk ? SharedServer::User() : si.GetDBUserName());
    d.setPassword(clerk ? SharedServer::Password() : si.GetDBPassWord());
    // A 3-second connect timeout bounds each probe try; OpenMainConnection later replaces this
    // whole option string with its own.
    d.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=3") + SharedServer::TlsOptions());
}

bool TDMOD::tryOpen(const QString &name)
{
    // Each try counts, including failed ones; the connection is reused by name and closed again
    // whichever way the open goes, so only the result, the error and the server's identity
    // survive.
    ++probeAttempts;
    QSqlDatabase d = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                  : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    configure(d);
    const bool ok = d.open();
    if (!ok) {
        m_lastError = d.lastError().text();
        // A native code that is not a number becomes 0.
        m_lastErrorCode = d.lastError().nativeErrorCode().toInt();
    } else {
        readServerIdentity(d);
    }
    d.close();
    return ok;
}

void TDMOD::readServerIdentity(const QSqlDatabase &d)
{
    QSqlQuery q(d);
    // Both fields are set only when the query runs and returns a row; otherwise both are empty,
    // and IsOwnServer can then never match them.
    const bool told = q.exec(QStringLiteral("select @@pid_file, @@socket")) && q.next();
    m_serverPidFile = told ? q.value(0).toString() : QString();
    m_serverSocket = told ? q.value(1).toString() : QString();
}

bool TDMOD::IsLoopbackHost(const QString &host)
{
    const QString h = host.trimmed().toLower();
    return h.isEmpty() || h == QLatin1String("localhost") || h == QLatin1String("::1")
           || h.startsWith(QLatin1String("127."));
}

bool TDMOD::IsOwnServer() const
{
    // A remote host counts as own without checking what the server said of itself.
    if (!IsLoopbackHost(SystemInfo().GetDBHostIp()))
        return true;
    const QDir run(QDir(SystemInfo().GetAppPath()).absoluteFilePath(serverFolder + QStringLiteral("/run")));
    const auto same = [](const QString &told, const QString &own) {
        // canonicalFilePath is empty for a file that does not exist and resolves links, so a
        // missing pid file or socket never matches, while two spellings of one existing path do.
        const QString a = QFileInfo(told).canonicalFilePath(), b = QFileInfo(own).canonicalFilePath();
        return !a.isEmpty() && a == b;
    };
    // Both files must match; the same pid file with another socket is foreign.
    return same(m_serverPidFile, run.filePath(QStringLiteral("mysqld.pid")))
           && same(m_serverSocket, run.filePath(QStringLiteral("mysqld.sock")));
}

bool TDMOD::ProbeServer()
{
    // A server that answers at once (the usual start) is probed through the main
    // connection, which stays open when the server is this program's: one connect
    // instead of two.
    ++probeAttempts;
    if (!OpenMainConnection())
        return false;
    // The identity comes from the main connection, which stays open; BringUp closes it again if
    // IsOwnServer rejects the server.
    readServerIdentity(db());
    return true;
}

bool TDMOD::StartServer()
{
    const QString app = SystemInfo().GetAppPath();
    const QString script = QDir(app).absoluteFilePath(serverScript);
    const QFileInfo info(script);
    if (!info.isFile()) {
        m_lastError = QStringLiteral("找不到数据库启动脚本 %1").arg(script);
        return false;
    }
    // The script creates the database on first use, starts the server in a session
    // of its own (it outlives the program) and returns once the server answers.
    m_starter = std::make_unique<QProcess>();
    m_starter->setWorkingDirectory(info.absolutePath());
    m_starter->setProcessChannelMode(QProcess::MergedChannels);
    // A script without the execute bit still runs through /bin/sh.
    if (info.isExecutable())
        m_starter->start(script, {QStringLiteral("run")});
    else
        m_starter->start(QStringLiteral("/bin/sh"), {script, QStringLiteral("run")});
    m_starter->waitForStarted();
    // Polling starts as soon as the process has started; the script need not have finished.
    const bool ok = WaitForServer();
    // The script's merged output replaces the last connect error only when the script has exited
    // with a non-zero code.
    if (!ok && m_starter->state() == QProcess::NotRunning && m_starter->exitCode() != 0)
        m_lastError = QString::fromLocal8Bit(m_starter->readAll()).trimmed();
    return ok;
}

bool TDMOD::WaitForServer()
{
    // With the defaults, at most 30 tries about a second apart, each try bounded by the probe's
    // 3-second connect timeout.
    for (int attempt = 0; attempt < waitAttempts; ++attempt) {
        if (tryOpen(QLatin1String(kProbe)))
            return true;
        // The pause ends early when the start script finishes: the server answers then.
        if (m_starter && m_starter->state() != QProcess::NotRunning) {
            m_starter->waitForFinished(waitPauseMs);
            // Only a normal exit with a non-zero code ends the wait early; after a zero exit, or a
            // crash, later rounds sleep in the else branch.
            if (m_starter->exitStatus() == QProcess::NormalExit && m_starter->state() == QProcess::NotRunning
                && m_starter->exitCode() != 0)
                return false; // the script said why; waiting longer changes nothing
        } else {
            QThread::msleep(waitPauseMs);
        }
    }
    return false;
}

void TDMOD::LoadDriver()
{
    // Making a driver loads its plugin; the connection is never opened.
    const QString name = QStringLiteral("solvanter-driver-load");
    QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    QSqlDatabase::removeDatabase(name);
}

bool TDMOD::OpenMainConnection()
{
    // The main connection uses exactly the settings that the probe reached.
    QSqlDatabase d = QSqlDatabase::contains(QLatin1String(kMain))
                         ? QSqlDatabase::database(QLatin1String(kMain), false)
                         : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QLatin1String(kMain));
    configure(d);
    // The whole option string is replaced, so TlsOptions is appended again. With reconnect off, a
    // dropped session is not silently replaced by one that lacks the settings of SetUpSession.
    d.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5;MYSQL_OPT_RECONNECT=0") + SharedServer::TlsOptions());
    if (!d.open()) {
        m_lastError = d.lastError().text();
        m_lastErrorCode = d.lastError().nativeErrorCode().toInt();
        return false;
    }
    // Session settings are applied only after a successful open, on every open of the main
    // connection.
    SetUpSession(d);
    return true;
}

void TDMOD::SetUpSession(QSqlDatabase &d)
{
    // The client speaks UTF-8; the server keeps the text as GBK in its tables.
    QSqlQuery q(d);
    // An empty sql_mode turns off strict handling; InsertRow relies on this when it binds '' to
    // number columns.
    q.exec(QStringLiteral("SET SESSION sql_mode=''"));
    // Saves delete a record's rows and write them again. At repeatable read the
    // delete of rows that are not there yet (a new record, the name pairs its
    // trigger drops) locks the gap around them, so two desks saving new records
    // at once wait on and deadlock each other, and on a Galera cluster the rows
    // replicated from another node abort such a save. Read committed locks only
    // the rows there are; the record-version check needs no more.
    q.exec(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
}

TDMOD::BringUpResult TDMOD::BringUp()
{
    bool portOk = false;
    // For example, "3306 " gives 3306; "abc", "0" and "70000" give BadPort, with the raw setting
    // text as the error.
    const int port = SystemInfo().GetDBHostPort().trimmed().toInt(&portOk);
    if (!portOk || port < 1 || port > 65535) {
        m_lastError = SystemInfo().GetDBHostPort();
        return BringUpResult::BadPort;
    }
    if (SharedServer::Enabled()) {
        // Never a local server in its place: a clerk must not go on working in an
        // empty private database without noticing.
        ++probeAttempts;
        if (!OpenMainConnection()) {
            // Unreachable builds the user's error text from the connect error just recorded.
            m_lastError = SharedServer::Unreachable(m_lastError);
            return BringUpResult::OpenFailed;
        }
        // A non-empty refusal closes the already open connection, so IsConnected is false
        // afterwards.
        if (const QString refusal = SharedServer::Refusal(db()); !refusal.isEmpty()) {
            db().close();
            m_lastError = refusal;
            return BringUpResult::OpenFailed;
        }
        return BringUpResult::Connected;
    }
    // If the probe fails, StartServer runs; if that fails too, the start script's exit code tells
    // a foreign server apart from a server that is simply down.
    const bool answered = ProbeServer();
    if (!answered && !StartServer())
        return m_starter && m_starter->state() == QProcess::NotRunning && m_starter->exitCode() == ForeignServerExit
                   ? BringUpResult::ForeignServer
                   : BringUpResult::ServerDown;
    // Another installation's server (or the system's) may answer on our port: the
    // user's data must not go into it.
    if (!IsOwnServer()) {
        db().close();
        return BringUpResult::ForeignServer;
    }
    // When the probe answered, the main connection is already open; after a start, only the probe
    // connection has reached the server, so the main one is opened here.
    return answered || OpenMainConnection() ? BringUpResult::Connected : BringUpResult::OpenFailed;
}

QSqlDatabase TDMOD::db() const
{
    // Passing false means the connection is never opened here; before the main connection is
    // added, this gives an invalid handle.
    return QSqlDatabase::database(QLatin1String(kMain), false);
}

bool TDMOD::IsConnected() const
{
    return QSqlDatabase::contains(QLatin1String(kMain)) && db().isOpen();
}

static void bindAll(QSqlQuery &q, const QVariantList &values)
{
    // Values go to placeholders by position: the i-th value binds the i-th "?".
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
}

bool TDMOD::Exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db());
    // A failed prepare sets only the text; m_lastErrorCode keeps its earlier value and is updated
    // only when execution fails.
    if (!q.prepare(sql)) {
        m_lastError = q.lastError().text();
        return false;
    }
    bindAll(q, values);
    if (!q.exec()) {
        m_lastError = q.lastError().text();
        m_lastErrorCode = q.lastError().nativeErrorCode().toInt();
        return false;
    }
    return true;
}

QSqlQuery TDMOD::Select(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db());
    // Rows are read once with next(), so the driver need not keep the result around for scrolling
    // back.
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        m_lastError = q.lastError().text();
        return q;
    }
    bindAll(q, values);
    if (!q.exec()) {
        m_lastError = q.lastError().text();
        m_lastErrorCode = q.lastError().nativeErrorCode().toInt();
    }
    // The query is returned even after a failure; callers check isActive() before reading rows.
    return q;
}

bool TDMOD::InTransaction(const std::function<bool()> &fn)
{
    QSqlDatabase d = db();
    if (!d.transaction()) {
        m_lastError = d.lastError().text();
        return false;
    }
    if (!fn()) {
        // The rollback may overwrite m_lastError, so the error left by fn is saved and put back.
        const QString err = m_lastError;
        d.rollback();
        m_lastError = err;
        return false;
    }
    if (!d.commit()) {
        m_lastError = d.lastError().text();
        // When the commit fails, its error is kept and the transaction is rolled back.
        d.rollback();
        return false;
    }
    return true;
}

bool TDMOD::InsertRows(const QString &table, const QStringList &columns, const QList<QVariantList> &rows)
{
    // With no rows there is nothing to insert, and the column names go unchecked.
    if (rows.isEmpty())
        return true;
    QStringList quoted;
    for (const QString &name : columns) {
        const TColumnInfo *c = Column(table, name);
        if (!c) {
            m_lastError = QStringLiteral("数据表%1中没有字段%2").arg(table, name);
            return false;
        }
        quoted << QLatin1Char('`') + c->name + QLatin1Char('`');
    }
    // With no columns the result is false, and m_lastError keeps whatever it held before.
    if (quoted.isEmpty())
        return false;
    const QString tuple = QLatin1Char('(') + QStringList(QList<QString>(quoted.size(), QStringLiteral("?"))).join(QLatin1Char(','))
                          + QLatin1Char(')');
    // The server takes at most 65535 placeholders in one statement.
    const int perStatement = qBound(1, 60000 / int(quoted.size()), 500);
    for (int first = 0; first < rows.size(); first += perStatement) {
        const int n = qMin(perStatement, int(rows.size()) - first);
        QVariantList values;
        values.reserve(n * quoted.size());
        for (int r = first; r < first + n; ++r) {
            // Widths are checked chunk by chunk, so chunks sent earlier stay stored unless the
            // caller runs this inside InTransaction.
            if (rows.at(r).size() != quoted.size()) {
                m_lastError = QStringLiteral("数据表%1的一行有%2个值，应为%3个").arg(table).arg(rows.at(r).size()).arg(quoted.size());
                return false;
            }
            values += rows.at(r);
        }
        // Names come from the schema, never from the caller's text.
        if (!Exec(QStringLiteral("insert into `%1` (%2) values %3")
                      .arg(table.toLower(), quoted.join(QLatin1Char(',')),
                           QStringList(QList<QString>(n, tuple)).join(QLatin1Char(','))),
                  values))
            return false;
    }
    return true;
}

void TDMOD::LoadSettings()
{
    // Only the first row is read. When there is no row or the query fails, the year and region
    // code are cleared while the region name keeps its value.
    QSqlQuery q = Select(QStringLiteral("select * from initialization limit 1"));
    if (q.isActive() && q.next()) {
        const QSqlRecord r = q.record();
        WorkYear = FieldText(r, QStringLiteral("tjnd"));
        WorkRegionCode = FieldText(r, QStringLiteral("xzqh"));
        WorkRegionName = FieldText(r, QStringLiteral("xzqh_name"));
    } else {
        WorkYear.clear();
        WorkRegionCode.clear();
    }
}

static bool hasSettingsRow()
{
    // Goes through the global DMOD rather than an instance.
    QSqlQuery q = DMOD->Select(QStringLiteral("select 1 from initialization limit 1"));
    return q.isActive() && q.next();
}

bool TDMOD::SaveRegion(const QString &code, const QString &name)
{
    // The update changes every row of the table; the insert runs only when the table is empty.
    const bool ok = hasSettingsRow()
        ? Exec(QStringLiteral("update initialization set xzqh=?, xzqh_name=?"), {code, name})
        : Exec(QStringLiteral("insert into initialization(xzqh,xzqh_name) values (?,?)"), {code, name});
    // Unlike SaveWorkYear, this leaves the in-memory region fields as they are; only the signal is
    // sent.
    if (ok)
        emit settingsChanged();
    return ok;
}

bool TDMOD::SaveWorkYear(const QString &year)
{
    const bool ok = hasSettingsRow()
        ? Exec(QStringLiteral("update initialization set tjnd=?"), {year})
        : Exec(QStringLiteral("insert into initialization(tjnd) values (?)"), {year});
    if (ok) {
        WorkYear = year;
        emit settingsChanged();
    }
    return ok;
}

void TDMOD::ClearSettings()
{
    Exec(QStringLiteral("delete from initialization"));
    Share().InfoBox(QStringLiteral("数据初始化完成,系统需要重新登录！"), QStringLiteral("提示"));
    // Ends the event loop with code 0 after the user has confirmed the message.
    QCoreApplication::exit(0);
}

bool TDMOD::MarkRegistrationTable(const QString &iid, int position)
{
    // The registration column's blank value is seven zeros, and CurrentRegStatus is the in-memory
    // copy that gets marked.
    return MarkStatusTable(QStringLiteral("tb_dj_00"), QStringLiteral("reg_status"), QStringLiteral("0000000"),
                           CurrentRegStatus, iid, position);
}

bool TDMOD::SetRegistrationStatus(const QString &iid, const QString &character, int position)
{
    return SetStatusCharacter(QStringLiteral("tb_dj_00"), QStringLiteral("reg_status"), QStringLiteral("0000000"),
                              iid, character, position);
}

bool TDMOD::MarkStatusTable(const QString &table, const QString &column, const QString &blank, QString &working,
                            const QString &iid, int position)
{
    const TColumnInfo *info = Column(table, column);
    // An unknown column, or one with width 0, falls back to 11 characters for the range check.
    const int width = info && info->width > 0 ? info->width : 11;
    if (position < 1 || position > width)
        return false;
    // The in-memory copy is padded and marked before the column check below, so it changes even
    // when the method then returns false.
    while (working.size() < position)
        working += QLatin1Char('0');
    working[position - 1] = QLatin1Char('1');
    if (!info)
        return false;
    // The character is replaced by the server in one statement. An empty or short
    // stored status is first widened with "0", so the mark always lands at its position.
    const QString widened = QStringLiteral(
        "RPAD(COALESCE(NULLIF(%1,''),'%2'), GREATEST(CHAR_LENGTH(COALESCE(NULLIF(%1,''),'%2')), %3), '0')")
                                .arg(info->name, blank).arg(position);
    return Exec(QStringLiteral("update `%1` set %2 = CONCAT(SUBSTR(%3 FROM 1 FOR %4), '1', "
                               "SUBSTR(%3 FROM %5 FOR %6)) where iid = ?")
                    .arg(table.toLower(), info->name, widened)
                    .arg(position - 1).arg(position + 1).arg(width),
                {iid});
}

bool TDMOD::SetStatusCharacter(const QString &table, const QString &column, const QString &blank,
                               const QString &iid, const QString &character, int position)
{
    const TColumnInfo *info = Column(table, column);
    const int width = info && info->width > 0 ? info->width : 11;
    // The character must be exactly one QChar; an empty or longer text is refused.
    if (!info || position < 1 || position > width || character.size() != 1)
        return false;
    QSqlQuery q = Select(QStringLiteral("select %1 from `%2` where iid=?").arg(info->name, table.toLower()), {iid});
    if (!q.isActive())
        return false;
    // When no record has this iid, nothing is written and the result is still true.
    if (!q.next())
        return true;
    QString status = q.value(0).toString();
    // A NULL or empty stored value starts from blank; a short one is padded with "0" up to the
    // position.
    if (status.isEmpty())
        status = blank;
    while (status.size() < position)
        status += QLatin1Char('0');
    status[position - 1] = character.at(0);
    return Exec(QStringLiteral("update `%1` set %2 = ? where iid=?").arg(table.toLower(), info->name), {status, iid});
}

void TDMOD::loadSchema()
{
    // The flag is set only after a successful query, so a failed read is tried again on the next
    // lookup.
    if (m_schemaLoaded)
        return;
    QSqlQuery q = Select(QStringLiteral(
        "select TABLE_NAME, COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, CHARACTER_OCTET_LENGTH, "
        "IS_NULLABLE, COLUMN_COMMENT from information_schema.COLUMNS where TABLE_SCHEMA = DATABASE() "
        // A table's surrogate key is INVISIBLE: the server fills it in, and no
        // column list of the program (forms, packages, backups, copies) holds it.
        "and EXTRA not like '%INVISIBLE%' "
        "order by TABLE_NAME, ORDINAL_POSITION"));
    if (!q.isActive())
        return;
    while (q.next()) {
        TColumnInfo c;
        c.name = q.value(1).toString();
        const QString type = q.value(2).toString().toLower();
        if (type == QLatin1String("char") || type == QLatin1String("varchar")) {
            c.kind = TColumnInfo::Text;
            // For char and varchar this length counts characters.
            c.width = q.value(3).toInt();
        } else if (type.endsWith(QLatin1String("text"))) {
            c.kind = TColumnInfo::LongText;
            c.maxBytes = q.value(4).toLongLong();
        } else if (type.endsWith(QLatin1String("int"))) {
            c.kind = TColumnInfo::Integer;
        } else if (type == QLatin1String("double") || type == QLatin1String("float")
                   || type == QLatin1String("decimal")) {
            c.kind = TColumnInfo::Real;
        } else {
            c.kind = TColumnInfo::Other;
        }
        c.numeric = c.kind == TColumnInfo::Integer || c.kind == TColumnInfo::Real;
        c.nullable = q.value(5).toString() == QLatin1String("YES");
        // A comment that is "bytes" in any case, ignoring surrounding spaces, marks the width as
        // GBK bytes.
        c.widthInBytes = q.value(6).toString().trimmed().compare(QLatin1String("bytes"), Qt::CaseInsensitive) == 0;
        // Tables are keyed by lower-case name, and their columns keep the order given by ORDER BY.
        m_schema[q.value(0).toString().toLower()].append(c);
    }
    m_schemaLoaded = true;
}

QList<TColumnInfo> TDMOD::Columns(const QString &table)
{
    loadSchema();
    return m_schema.value(table.toLower());
}

const TColumnInfo *TDMOD::Column(const QString &table, const QString &column)
{
    loadSchema();
    auto it = m_schema.constFind(table.toLower());
    if (it == m_schema.constEnd())
        return nullptr;
    for (const TColumnInfo &c : *it)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

bool TDMOD::HasTable(const QString &table)
{
    loadSchema();
    return m_schema.contains(table.toLower());
}

bool TDMOD::IsRecordIdUsed(const QString &iid)
{
    // One round trip checks both tables; the limit stops at the first hit.
    QSqlQuery q = Select(QStringLiteral("select 1 from tb_dj_00 where iid=? union all "
                                        "select 1 from tb_ppr_00 where iid=? limit 1"), {iid, iid});
    return q.isActive() && q.next();
}

QString TDMOD::NewUnusedRecordId()
{
    QString id;
    // Tries at most 20 candidates; without a connection, the first one is taken unchecked.
    for (int i = 0; i < 20; ++i) {
        id = Share().NewRecordId();
        if (!IsConnected() || !IsRecordIdUsed(id))
            break;
    }
    return id;
}

bool InsertRow(const QString &table, const TFieldList &fields)
{
    QStringList columns;
    QVariantList values;
    for (const TFieldRec &f : fields) {
        columns << f.FieldName;
        // A null value becomes an empty string, so every value is bound as non-null text.
        values << (f.FieldValue.isNull() ? QStringLiteral("") : f.FieldValue);
    }
    // The row goes through InsertRows as a batch of one, so the table and field names must be in
    // the schema.
    if (!DMOD->InsertRows(table, columns, {values})) {
        qWarning("insert into %s: %s", qPrintable(table), qPrintable(DMOD->LastError()));
        return false;
    }
    return true;
}

QVariant FieldValue(const QSqlRecord &record, const QString &name)
{
    // An exact name match comes first; otherwise the first field whose name matches ignoring case
    // wins, and an unknown name gives an invalid QVariant.
    int idx = record.indexOf(name);
    if (idx < 0) {
        for (int i = 0; i < record.count(); ++i)
            if (record.fieldName(i).compare(name, Qt::CaseInsensitive) == 0) {
                idx = i;
                break;
            }
    }
    return idx < 0 ? QVariant() : record.value(idx);
}

QString FieldText(const QSqlRecord &record, const QString &name)
{
    const QVariant v = FieldValue(record, name);
    // A NULL value and a missing column both give a null QString.
    return v.isNull() ? QString() : v.toString();
}
