/*
 * Runs the two registration commands without a window. Each registration or file gets its own
 * TRegistrationPackage, whose lines are printed through PrintSteps, and all of them share one
 * TDMOD connection opened after the arguments are parsed. A failure with one item is recorded in
 * the exit code and the loop goes on to the next. Export checks each stored registration first
 * unless --force is given. Import needs each package's header to name a region, and answers the
 * overwrite question from the --overwrite flag alone.
 */
#include "RegistrationCli.h"

#include "CommandLine.h"
#include "DataModule.h"
#include "RecordCheck.h"
#include "RegistrationPackage.h"
#include "ShareCommon.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

// RunRegistrationCommand runs an import for any command that is not kExport, so
// IsRegistrationCommand must accept argv[1] before it is called.
static const char kExport[] = "export-registration";
static const char kImport[] = "import-registration";

bool IsRegistrationCommand(int argc, char **argv)
{
    return argc > 1 && (std::strcmp(argv[1], kExport) == 0 || std::strcmp(argv[1], kImport) == 0);
}

static const char kUsage[] = "用法:\n"
                             "  solvanter export-registration [--force] --folder 目录 登记编号(iid) [登记编号 ...]\n"
                             "    (全面检查有问题的登记不导出，除非加 --force)\n"
                             "  solvanter import-registration [--overwrite] 数据文件.ZIP [数据文件.ZIP ...]";

static int usage(const QString &why)
{
    return UsageError(why, kUsage);
}

static int runExport(const QStringList &args)
{
    QString folder;
    QStringList ids;
    bool force = false;
    // Options may stand anywhere among the iids, and a later --folder replaces an earlier one; in
    // "--folder=out", mid(9) skips the nine characters of "--folder=" and leaves "out".
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--force")) {
            force = true;
        } else if (args.at(i) == QLatin1String("--folder")) {
            if (++i >= args.size())
                return usage(QStringLiteral("--folder 后面缺少目录"));
            folder = args.at(i);
        } else if (args.at(i).startsWith(QLatin1String("--folder="))) {
            folder = args.at(i).mid(9);
        } else if (args.at(i).startsWith(QLatin1String("--"))) {
            return usage(QStringLiteral("未知的选项 %1").arg(args.at(i)));
        } else {
            ids << args.at(i);
        }
    }
    // When both are missing, only the missing folder is reported.
    if (folder.isEmpty() || ids.isEmpty())
        return usage(folder.isEmpty() ? QStringLiteral("缺少 --folder 目录") : QStringLiteral("缺少登记编号(iid)"));
    TDMOD dmod;
    if (!ConnectForCommand(dmod))
        return 1;
    int code = 0;
    for (const QString &iid : std::as_const(ids)) {
        if (!force) {
            // A registration leaves only whole: its pages' own checks first.
            const TCheckProblems problems = CheckStoredRecord(QLatin1String(kRegistrationChecks), iid);
            if (!problems.isEmpty()) {
                for (const TCheckProblem &p : problems)
                    PrintLine(stderr, ProblemLine(p));
                PrintLine(stderr, QStringLiteral("登记%1有%2处问题，未导出（仍要导出请加 --force）").arg(iid).arg(problems.size()));
                // The exit code becomes 1, but the remaining iids are still checked and exported.
                code = 1;
                continue;
            }
        }
        TRegistrationPackage package;
        PrintSteps(package);
        // A relative folder is resolved against the current directory before the package uses it.
        if (package.ExportPackage(iid, QFileInfo(folder).absoluteFilePath()))
            PrintLine(stdout, QDir::toNativeSeparators(package.ExportedFile()));
        else
            code = 1;
    }
    return code;
}

static int runImport(const QStringList &args)
{
    bool overwrite = false;
    QStringList files;
    for (const QString &a : args) {
        if (a == QLatin1String("--overwrite"))
            overwrite = true;
        else if (a.startsWith(QLatin1String("--")))
            return usage(QStringLiteral("未知的选项 %1").arg(a));
        else
            files << a;
    }
    if (files.isEmpty())
        return usage(QStringLiteral("缺少数据文件"));
    TDMOD dmod;
    if (!ConnectForCommand(dmod))
        return 1;
    bool failed = false, skipped = false;
    for (const QString &file : std::as_const(files)) {
        TRegistrationPackage package;
        PrintSteps(package);
        PrintLine(stdout, QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()));
        // OpenPackage has already printed its own failure line, so nothing more is printed here.
        if (!package.OpenPackage(QFileInfo(file).absoluteFilePath())) {
            failed = true;
            continue;
        }
        if (package.Header().xzqh.isEmpty()) {
            PrintLine(stderr, QStringLiteral("行政区划代码没有指定...Faild!"));
            failed = true;
            continue;
        }
        // The lambda ignores the registration's name. Without --overwrite, a stored registration
        // with the same unit code and year gives Cancelled, and the next file is taken.
        switch (package.ImportPackage([overwrite](const QString &) { return overwrite; })) {
        case TRegistrationPackage::ImportResult::Imported:
            break;
        case TRegistrationPackage::ImportResult::Cancelled:
            skipped = true;
            break;
        case TRegistrationPackage::ImportResult::Failed:
            failed = true;
            break;
        }
    }
    // A failure outranks a skip: one failed file and one skipped file give 1, while skips alone
    // give 3.
    return failed ? 1 : skipped ? 3 : 0;
}

int RunRegistrationCommand(const QStringList &arguments)
{
    // Without a window a message box (the attachment folder cannot be made ...) is
    // printed, and a question it would ask is declined.
    AnswerBoxesOnTerminal();
    const QString command = arguments.value(1);
    const QStringList rest = arguments.mid(2);
    // A help option anywhere after the command prints the usage and returns 0 before any
    // connection is made.
    if (rest.contains(QLatin1String("--help")) || rest.contains(QLatin1String("-h"))) {
        PrintLine(stdout, QString::fromUtf8(kUsage));
        return 0;
    }
    return command == QLatin1String(kExport) ? runExport(rest) : runImport(rest);
}
