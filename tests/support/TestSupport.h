#pragma once
// What the tests share: the private test database, a program folder of their
// own, and a recorder that answers message boxes.

#include "ShareCommon.h"

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <functional>
#include <memory>

class TDMOD;

namespace TestSupport {

// Port of the test run's database server (from the CTest fixture's state file).
int DatabasePort();

// A program folder in a temporary directory, with conf/SysConfig.ini pointing at
// the test database and res/ copied from the source tree. Also points SystemInfo at it.
class ProgramFolder
{
public:
    explicit ProgramFolder(int port = DatabasePort());
    QString path() const; // with trailing '/'
    void writeConfig(const QString &iniText);

private:
    QTemporaryDir m_dir;
};

// Creates the data module and opens the main connection on the test database.
std::unique_ptr<TDMOD> Connect();

// Empties every table that the program writes (registration, report, settings, attachments).
void ClearUserTables();

// The first column of the first row the query gives, as text; "<none>" without a row.
QString Stored(const QString &sql, const QVariantList &values = {});
// The same as a number; -1 without a row.
int Number(const QString &sql, const QVariantList &values = {});
// How many rows of `table` belong to record iid.
int RowCount(const QString &table, const QString &iid);

// Records every message box and answers it. Recorders nest: the newest one
// answers, and when it goes the one before it takes over again.
class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();
    QList<TShare::Box> boxes;
    // Answers given in order; when they run out, the default button answers.
    QList<QMessageBox::StandardButton> answers;
    // When set, answers every box in place of the two above (a test that acts
    // while a box is open).
    std::function<QMessageBox::StandardButton(const TShare::Box &)> respond;
    QStringList texts() const;
    QString last() const { return boxes.isEmpty() ? QString() : boxes.last().text; }
    void clear() { boxes.clear(); }

private:
    void install();
    QMessageBox::StandardButton answer(const TShare::Box &box);
};

// The test database for as long as the object lives: a program folder of the
// test's own, the data module connected to the test database, and the user tables
// emptied.
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();
    ProgramFolder &folder() { return m_folder; }
    TDMOD &dmod() { return *m_dmod; }

private:
    ProgramFolder m_folder;
    std::unique_ptr<TDMOD> m_dmod;
};

// Base of every test case that uses the database. Each test function gets a
// TestDatabase and a MessageRecorder of its own (m_messages); a case that only
// reads the shipped reference data may keep one database for the whole case
// (Span::WholeCase), but still gets a new recorder for each test function.
//
// The base owns the initTestCase, cleanupTestCase, init and cleanup slots; a case
// puts its own set-up into the hooks below instead of declaring those slots.
class DatabaseTest : public QObject
{
    Q_OBJECT
public:
    enum class Span { EachTest, WholeCase };
    explicit DatabaseTest(Span span = Span::EachTest);
    ~DatabaseTest() override;

protected:
    // Once for the case: setUpCase runs first (with Span::WholeCase, once the
    // database is there), tearDownCase last.
    virtual void setUpCase() {}
    virtual void tearDownCase() {}
    // Around each test function, with the database and the recorder in place.
    virtual void setUp() {}
    virtual void tearDown() {}

    ProgramFolder &folder() { return m_database->folder(); }

    std::unique_ptr<MessageRecorder> m_messages;

protected slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

private:
    const Span m_span;
    std::unique_ptr<TestDatabase> m_database;
};

} // namespace TestSupport
