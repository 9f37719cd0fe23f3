/*
 * Shared test helpers: they locate the run's database server from a state file, build a temporary
 * program folder set up for it, connect the data module, empty the program's tables, read single
 * values and record message boxes. DatabaseTest ties these to QtTest's slots. With Span::EachTest
 * a TestDatabase lives for one test function; with Span::WholeCase it lives from initTestCase to
 * cleanupTestCase. Either way, a new MessageRecorder is made before setUp and dropped after
 * tearDown. TestDatabase's member order builds the folder, which calls InitSystemInfo, before
 * Connect runs, then empties the tables.
 */
#include "TestSupport.h"
#include "DataModule.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTextStream>
#include <QtTest>

namespace TestSupport {

// The state file of the test run's server: its folder and its port.
static QStringList databaseState()
{
    // The state file's first line is the server's folder and its second the port. Without the
    // file, the run stops through qFatal.
    QFile f(QString::fromLocal8Bit(qgetenv("SOLVANTER_TESTDB_STATE")));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("SOLVANTER_TESTDB_STATE is not set or unreadable: run the tests through ctest");
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
}

int DatabasePort()
{
    // A missing second line gives an empty string, so the port reads as 0.
    return databaseState().value(1).toInt();
}

ProgramFolder::ProgramFolder(int port)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("conf"));
    writeConfig(QStringLiteral("[System]\nDBHostIp=127.0.0.1\nDBHostPort=%1\nDBUserName=root\nDBPassWord=\ncodeOrName=1\n")
                    .arg(port));
    const QString res = QStringLiteral(SOLVANTER_SOURCE_DIR "/res");
    QDir(m_dir.path()).mkpath(QStringLiteral("res"));
    for (const QString &name : QDir(res).entryList(QDir::Files))
        QFile::copy(res + QLatin1Char('/') + name, m_dir.path() + QStringLiteral("/res/") + name);
    // The test run's server becomes this folder's own, as if its start script had
    // started it: the program accepts only the server of its own folder.
    if (port != 0 && port == DatabasePort()) {
        QDir(m_dir.path()).mkpath(QStringLiteral("data"));
        QFile::link(databaseState().value(0), m_dir.path() + QStringLiteral("/data/server"));
    }
    // Called again because writeConfig ran before res and data existed.
    InitSystemInfo(path());
}

QString ProgramFolder::path() const
{
    return m_dir.path() + QLatin1Char('/');
}

// Truncates and rewrites the ini, then calls InitSystemInfo so a test's new settings apply at
// once.
void ProgramFolder::writeConfig(const QString &iniText)
{
    QFile f(m_dir.path() + QStringLiteral("/conf/SysConfig.ini"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the test configuration");
    f.write(iniText.toUtf8());
    f.close();
    InitSystemInfo(path());
}

// The caller owns the module; a failed connection stops the run with the module's last error.
std::unique_ptr<TDMOD> Connect()
{
    auto dmod = std::make_unique<TDMOD>();
    if (!dmod->OpenMainConnection())
        qFatal("cannot connect to the test database: %s", qPrintable(dmod->LastError()));
    return dmod;
}

// Targets every table of the current schema named "tb_" plus five named tables; '_' is escaped
// since in LIKE it matches any character. Names are gathered before deleting, and rows are deleted
// while the tables themselves stay.
void ClearUserTables()
{
    QSqlQuery q = DMOD->Select(QStringLiteral(
        "select TABLE_NAME from information_schema.TABLES where TABLE_SCHEMA = DATABASE() and "
        "(TABLE_NAME like 'tb\\_%' or TABLE_NAME in ('initialization', 'attach_pending', 'record_version', 'attach_file', 'attach_chunk'))"));
    QStringList tables;
    while (q.next())
        tables << q.value(0).toString();
    for (const QString &t : tables)
        DMOD->Exec(QStringLiteral("delete from `%1`").arg(t));
}

QString Stored(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = DMOD->Select(sql, values);
    return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

int Number(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = DMOD->Select(sql, values);
    // -1 marks a missing row, while a NULL value reads as 0.
    return q.next() ? q.value(0).toInt() : -1;
}

int RowCount(const QString &table, const QString &iid)
{
    return Number(QStringLiteral("select count(*) from `%1` where iid = ?").arg(table), {iid});
}

namespace {

// The recorders alive, newest last: the newest answers.
QList<MessageRecorder *> &recorders()
{
    // Newest recorder last; the list is created on first use.
    static QList<MessageRecorder *> list;
    return list;
}

} // namespace

MessageRecorder::MessageRecorder()
{
    recorders().append(this);
    install();
}

// If others remain, the newest takes over again, since the responder installed by this one
// captured this object; otherwise the responder is cleared.
MessageRecorder::~MessageRecorder()
{
    recorders().removeOne(this);
    if (recorders().isEmpty())
        TShare::SetResponder({});
    else
        recorders().last()->install();
}

void MessageRecorder::install()
{
    TShare::SetResponder([this](const TShare::Box &box) { return answer(box); });
}

// Every box is recorded first. The answer comes from respond if set, else the next queued answer,
// else Ok if offered, else Yes, else NoButton.
QMessageBox::StandardButton MessageRecorder::answer(const TShare::Box &box)
{
    boxes.append(box);
    if (respond)
        return respond(box);
    if (!answers.isEmpty())
        return answers.takeFirst();
    if (box.buttons & QMessageBox::Ok)
        return QMessageBox::Ok;
    if (box.buttons & QMessageBox::Yes)
        return QMessageBox::Yes;
    return QMessageBox::NoButton;
}

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const auto &b : boxes)
        out << b.text;
    return out;
}

TestDatabase::TestDatabase()
    : m_dmod(Connect())
{
    // Runs after the folder and connection exist, so each TestDatabase starts on empty tables.
    ClearUserTables();
}

TestDatabase::~TestDatabase() = default;

DatabaseTest::DatabaseTest(Span span)
    : m_span(span)
{
}

DatabaseTest::~DatabaseTest() = default;

void DatabaseTest::initTestCase()
{
    // With Span::WholeCase, the database exists before setUpCase runs.
    if (m_span == Span::WholeCase)
        m_database = std::make_unique<TestDatabase>();
    setUpCase();
}

void DatabaseTest::cleanupTestCase()
{
    tearDownCase();
    m_database.reset();
}

void DatabaseTest::init()
{
    if (m_span == Span::EachTest)
        m_database = std::make_unique<TestDatabase>();
    // The recorder is made after the database, so setUp has both.
    m_messages = std::make_unique<MessageRecorder>();
    setUp();
}

void DatabaseTest::cleanup()
{
    // Teardown runs in reverse order: the test's hook first, then the recorder, then a per-test
    // database.
    tearDown();
    m_messages.reset();
    if (m_span == Span::EachTest)
        m_database.reset();
}

} // namespace TestSupport
