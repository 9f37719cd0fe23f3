#pragma once
// What the tests share: the private test database, a program folder of their
// own, and a recorder that answers message boxes.

#include "ShareCommon.h"

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QTemporaryDir>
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

// Records every message box and answers it.
class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();
    QList<TShare::Box> boxes;
    // Answers given in order; when they run out, the default button answers.
    QList<QMessageBox::StandardButton> answers;
    QStringList texts() const;
    QString last() const { return boxes.isEmpty() ? QString() : boxes.last().text; }
    void clear() { boxes.clear(); }
};

} // namespace TestSupport
