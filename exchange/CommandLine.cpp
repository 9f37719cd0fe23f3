/*
 * Helpers for command-line runs. They print lines in the local encoding, report usage errors with
 * exit code 2, connect the data module with the account the environment gives in shared mode and
 * finish a cut-short import or export, and answer message boxes on the terminal without input.
 */
#include "CommandLine.h"

#include "AttachmentImport.h"
#include "DataModule.h"
#include "ShareCommon.h"
#include "SharedServer.h"

#include <QDir>

#include <unistd.h>

void PrintLine(FILE *to, const QString &text)
{
    // Local 8-bit so the terminal shows the text. Each line is flushed so stdout and stderr lines
    // keep their order.
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fputc('\n', to);
    std::fflush(to);
}

int UsageError(const QString &why, const char *usage)
{
    PrintLine(stderr, why);
    PrintLine(stderr, QString::fromUtf8(usage));
    // 2 is the exit code for a usage error.
    return 2;
}

bool ConnectForCommand(TDMOD &dmod)
{
    if (!SystemInfo().HasConfig()) {
        PrintLine(stderr, QStringLiteral("未找到配置文件%1,系统将退出!").arg(QDir::toNativeSeparators(SystemInfo().ConfigPath())));
        return false;
    }
    // A command on a shared server runs under the account the environment names:
    // there is nobody to ask, and the configuration holds no clerk's password.
    if (SharedServer::Enabled()) {
        // Only the user is required; an unset password comes through as empty.
        const QString user = qEnvironmentVariable("SOLVANTER_DB_USER");
        if (user.isEmpty()) {
            PrintLine(stderr, QStringLiteral("共享模式下，命令以环境变量SOLVANTER_DB_USER和SOLVANTER_DB_PASSWORD给出的数据库账号连接，"
                                             "请先设置。"));
            return false;
        }
        SharedServer::SetAccount(user, qEnvironmentVariable("SOLVANTER_DB_PASSWORD"));
    }
    switch (dmod.BringUp()) {
    case TDMOD::BringUpResult::Connected:
        // An import or export cut short last time is finished or undone first.
        TAttachmentImport::RecoverPending();
        return true;
    case TDMOD::BringUpResult::BadPort:
        PrintLine(stderr, QStringLiteral("配置文件%1中的数据库端口“%2”不是有效的端口号,系统将退出!")
                              .arg(QDir::toNativeSeparators(SystemInfo().ConfigPath()), dmod.LastError()));
        return false;
    case TDMOD::BringUpResult::OpenFailed:
    case TDMOD::BringUpResult::ServerDown:
        if (!dmod.LastError().isEmpty())
            PrintLine(stderr, dmod.LastError());
        // The generic contact line is left out in shared mode.
        if (!SharedServer::Enabled())
            PrintLine(stderr, QStringLiteral("数据库连接异常，请联系系统支持人员！"));
        return false;
    }
    // Reached only when BringUp() returns a value none of the cases list.
    return false;
}

void AnswerBoxesOnTerminal()
{
    TShare::SetResponder([](const TShare::Box &box) {
        PrintLine(stderr, box.text);
        // No one can answer, so Cancel is preferred, then No, so a question gets the refusing
        // answer; a plain box gets Ok.
        if (box.buttons & QMessageBox::Cancel)
            return QMessageBox::Cancel;
        if (box.buttons & QMessageBox::No)
            return QMessageBox::No;
        return QMessageBox::Ok;
    });
}
