/*
 * Runs the command-line exchange commands. IsDataCommand recognises a command name in argv[1], and
 * RunDataCommand hands the remaining arguments to one handler per command. Each handler defined
 * here parses its arguments with parse and rejects bad ones through usage before
 * ConnectForCommand, so malformed input never opens the database. Work objects report through
 * PrintSteps, and each handler returns 0 when done, 1 on a failure, or, from checkRecord, 3 when
 * problems were found.
 */
#include "DataCli.h"

#include "Backup.h"
#include "CommandLine.h"
#include "DataModule.h"
#include "RecordCheck.h"
#include "RegistrationCarryOver.h"
#include "RegistrationTables.h"
#include "ReportCarryOver.h"
#include "ReportTables.h"
#include "ReportPackage.h"
#include "ShareCommon.h"
#include "SummaryCli.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>

#include <cstring>

namespace {

// The names IsDataCommand accepts. Each name except restore needs its own branch in
// RunDataCommand, because any name without one falls through to restore there.
const char *const kCommands[] = {"export-reports", "import-reports", "backup", "restore", "summary",
                                 "check-registration", "check-report", "carry-over"};

const char kUsage[] = "用法:\n"
                      "  solvanter export-reports --region 行政区划代码 --year 年度 --folder 目录\n"
                      "  solvanter import-reports 数据文件.ZIP [数据文件.ZIP ...]\n"
                      "  solvanter backup --out 备份文件.DBK|目录\n"
                      "  solvanter restore --yes 备份文件.DBK\n"
                      "  solvanter summary --table 4|5|6|7 --region 行政区划代码 --year 年度 [--xlsx 文件.xlsx]\n"
                      "  solvanter check-registration 登记编号(iid)   (有问题时退出码为3)\n"
                      "  solvanter check-report 报告表编号(iid)       (有问题时退出码为3)\n"
                      "  solvanter carry-over --registration|--report 编号(iid) --year 年度";

// Prints why with kUsage and returns UsageError's bad-arguments exit code, which every handler
// passes straight back.
int usage(const QString &why)
{
    return UsageError(why, kUsage);
}

// "--name value" and "--name=value" options, the rest as plain arguments.
struct Arguments {
    // Values of the valued options, keyed by name without the dashes. A repeated option keeps its
    // last value because insert replaces the earlier one.
    QHash<QString, QString> options;
    // Names of the flags given, in order; a repeated flag appears twice.
    QStringList flags;
    // Every argument not starting with "--", in order, so a single-dash argument such as "-x"
    // lands here too.
    QStringList plain;
    // The first parse error. The loop stops once it is set, so the other fields hold only what
    // came before it.
    QString error;
};

// For example, with valued {"year"} the arguments {"--year=2023", "a.zip"} give options year→2023
// and plain {"a.zip"}, while {"--year"} alone sets a missing-value error. A lone "--" has an empty
// name and is an unknown option.
Arguments parse(const QStringList &args, const QStringList &valued, const QStringList &flags)
{
    Arguments a;
    for (int i = 0; i < args.size() && a.error.isEmpty(); ++i) {
        const QString &arg = args.at(i);
        if (!arg.startsWith(QLatin1String("--"))) {
            a.plain << arg;
            continue;
        }
        const QString name = arg.section(QLatin1Char('='), 0, 0).mid(2);
        if (valued.contains(name)) {
            // After '=', everything is kept ("--folder=a=b" gives "a=b"). Without '=', the next
            // argument is taken even if it starts with "--". "--year=" stores an empty value,
            // which the handlers treat as missing.
            if (arg.contains(QLatin1Char('=')))
                a.options.insert(name, arg.section(QLatin1Char('='), 1));
            else if (i + 1 < args.size())
                a.options.insert(name, args.at(++i));
            else
                a.error = QStringLiteral("%1 后面缺少值").arg(arg);
        } else if (flags.contains(name)) {
            a.flags << name;
        } else {
            a.error = QStringLiteral("未知的选项 %1").arg(arg);
        }
    }
    return a;
}

// "000000" maps to 全国 without a query. Any other code gives the trimmed mc of its area row, or
// empty when there is no row, which exportReports reports as a nonexistent code. It needs a
// connection, so it is called after ConnectForCommand.
QString regionName(const QString &code)
{
    if (code == QLatin1String("000000"))
        return QStringLiteral("全国");
    QSqlQuery q = DMOD->Select(QStringLiteral("select mc from area where xzqh = ?"), {code});
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

int exportReports(const QStringList &args)
{
    const Arguments a = parse(args, {QStringLiteral("region"), QStringLiteral("year"), QStringLiteral("folder")}, {});
    if (!a.error.isEmpty())
        return usage(a.error);
    if (!a.plain.isEmpty())
        return usage(QStringLiteral("多余的参数 %1").arg(a.plain.first()));
    // Each of the three must be non-empty, so "--year=" counts as missing.
    for (const char *name : {"region", "year", "folder"})
        if (a.options.value(QLatin1String(name)).isEmpty())
            return usage(QStringLiteral("缺少 --%1").arg(QLatin1String(name)));
    TReportPackage::Selection s;
    s.regionCode = a.options.value(QStringLiteral("region")).trimmed();
    s.year = a.options.value(QStringLiteral("year")).trimmed();
    // RegionLevel returning 255 rejects the code as an argument error, before any connection is
    // made.
    if (Share().RegionLevel(s.regionCode) == 255)
        return usage(QStringLiteral("行政区划代码“%1”不正确").arg(s.regionCode));
    TDMOD dmod;
    if (!ConnectForCommand(dmod))
        return 1;
    s.regionText = regionName(s.regionCode);
    if (s.regionText.isEmpty()) {
        PrintLine(stderr, QStringLiteral("行政区划代码%1不存在").arg(s.regionCode));
        return 1;
    }
    TReportPackage package;
    PrintSteps(package);
    // The folder is made absolute against the working directory. On success, only the exported
    // file's path goes to stdout.
    if (!package.Export(s, QFileInfo(a.options.value(QStringLiteral("folder"))).absoluteFilePath()))
        return 1;
    PrintLine(stdout, QDir::toNativeSeparators(package.ExportedFile()));
    return 0;
}

// Each file gets its own package. A failing file sets the exit code to 1, but the files after it
// are still imported.
int importReports(const QStringList &args)
{
    const Arguments a = parse(args, {}, {});
    if (!a.error.isEmpty())
        return usage(a.error);
    if (a.plain.isEmpty())
        return usage(QStringLiteral("缺少数据文件"));
    TDMOD dmod;
    if (!ConnectForCommand(dmod))
        return 1;
    // Settings are loaded once before the loop, and every import is given dmod.WorkRegionCode and
    // dmod.WorkYear.
    dmod.LoadSettings();
    bool failed = false;
    for (const QString &file : a.plain) {
        TReportPackage package;
        PrintSteps(package);
        // The file's name is printed before its steps so that its lines read under it.
        PrintLine(stdout, QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()));
        // Import runs only when Open succeeded.
        if (!package.Open(QFileInfo(file).absoluteFilePath()) || !package.Import(dmod.WorkRegionCode, dmod.WorkYear))
            failed = true;
    }
    return failed ? 1 : 0;
}

int backup(const QStringList &args)
{
    const Arguments a = parse(args, {QStringLiteral("out")}, {});
    if (!a.error.isEmpty())
        return usage(a.error);
    if (!a.plain.isEmpty())
        return usage(QStringLiteral("多余的参数 %1").arg(a.plain.first()));
    QString out = a.options.value(QStringLiteral("out"));
    if (out.isEmpty())
        return usage(QStringLiteral("缺少 --out"));
    // When --out is an existing directory, the file goes inside it, named by TBackup::BaseName of
    // today plus ".DBK". Otherwise --out is taken as the file path.
    if (QFileInfo(out).isDir())
        out = QDir(out).filePath(TBackup::BaseName(QDate::currentDate()) + QStringLiteral(".DBK"));
    TDMOD dmod;
    if (!ConnectForCommand(dmod))
        return 1;
    TBackup b;
    PrintSteps(b);
    if (!b.Backup(QFileInfo(out).absoluteFilePath()))
        return 1;
    PrintLine(stdout, QDir::toNativeSeparators(QFileInfo(out).absoluteFilePath()));
    return 0;
}

// Needs exactly one file and --yes. Without --yes it returns the bad-arguments code before
// connecting, so nothing is touched.
int restore(const QStringList &args)
{
    const Arguments a = parse(args, {}, {QStringLiteral("yes")});
    if (!a.error.isEmpty())
        return usage(a.error);
    if (a.plain.size() != 1)
        return usage(QStringLiteral("需要一个备份文件"));
    if (!a.flags.contains(QLatin1String("yes")))
        return usage(QStringLiteral("恢复将以备份替换全部登记数据（替换前的数据先备份在程序目录中）；确认请加 --yes"));
    TDMOD dmod;
    if (!ConnectForCommand(dmod))
        return 1;
    TBackup b;
    PrintSteps(b);
    const QString file = QFileInfo(a.plain.first()).absoluteFilePath();
    // Restore runs only when Open succeeded and is given TBackup::SafetyFile().
    if (!b.Open(file) || !b.Restore(TBackup::SafetyFile()))
        return 1;
    PrintLine(stdout, QStringLiteral("数据文件 (  %1.DBK  ) 恢复成功！").arg(QFileInfo(file).completeBaseName()));
    return 0;
}

// Every page's checks on the stored record; one line per problem on stdout.
int checkRecord(const QString &workflow, const QStringList &args)
{
    const Arguments a = parse(args, {}, {});
    if (!a.error.isEmpty())
        return usage(a.error);
    if (a.plain.size() != 1)
        return usage(QStringLiteral("需要一个编号(iid)"));
    const QString iid = a.plain.first();
    TDMOD dmod;
    if (!ConnectForCommand(dmod))
        return 1;
    dmod.LoadSettings();
    // Any workflow other than kReportChecks uses the registration declaration.
    const TTableDecls &tables = workflow == QLatin1String(kReportChecks) ? ReportDeclaration() : RegistrationDeclaration();
    // Existence is checked in the first declared table. The table name is formatted into the SQL,
    // while iid is bound as a parameter.
    QSqlQuery q = DMOD->Select(QStringLiteral("select 1 from `%1` where iid = ?").arg(tables.first().table), {iid});
    if (!q.next()) {
        PrintLine(stderr, QStringLiteral("编号%1的记录不存在！").arg(iid));
        return 1;
    }
    const TCheckProblems problems = CheckStoredRecord(workflow, iid);
    for (const TCheckProblem &p : problems)
        PrintLine(stdout, ProblemLine(p));
    PrintLine(stdout, problems.isEmpty() ? QStringLiteral("全面检查未发现问题！")
                                         : QStringLiteral("共%1处问题").arg(problems.size()));
    // Problems give 3 so that scripts can tell them from a failure (1).
    return problems.isEmpty() ? 0 : 3;
}

int carryOver(const QStringList &args)
{
    const Arguments a = parse(args, {QStringLiteral("registration"), QStringLiteral("report"), QStringLiteral("year")}, {});
    if (!a.error.isEmpty())
        return usage(a.error);
    if (!a.plain.isEmpty())
        return usage(QStringLiteral("多余的参数 %1").arg(a.plain.first()));
    const QString registration = a.options.value(QStringLiteral("registration"));
    const QString report = a.options.value(QStringLiteral("report"));
    // Rejects both options given as well as neither.
    if (registration.isEmpty() == report.isEmpty())
        return usage(QStringLiteral("需要 --registration 或 --report 之一"));
    if (a.options.value(QStringLiteral("year")).isEmpty())
        return usage(QStringLiteral("缺少 --year"));
    TDMOD dmod;
    if (!ConnectForCommand(dmod))
        return 1;
    QString error;
    const QString year = a.options.value(QStringLiteral("year"));
    // An empty iid means failure, and the message comes back in error. On success, the returned
    // iid is the only stdout line.
    const QString iid = registration.isEmpty() ? CarryReportOver(report, year, &error)
                                               : CarryRegistrationOver(registration, year, &error);
    if (iid.isEmpty()) {
        PrintLine(stderr, error);
        return 1;
    }
    PrintLine(stdout, iid);
    return 0;
}

} // namespace

// An exact, case-sensitive match of argv[1] against kCommands; false when there is no argv[1].
bool IsDataCommand(int argc, char **argv)
{
    if (argc < 2)
        return false;
    for (const char *c : kCommands)
        if (std::strcmp(argv[1], c) == 0)
            return true;
    return false;
}

int RunDataCommand(const QStringList &arguments)
{
    // Set first, so that a message box raised by any command is printed and its question declined
    // instead of waiting for a window.
    AnswerBoxesOnTerminal();
    const QString command = arguments.value(1);
    const QStringList rest = arguments.mid(2);
    // --help or -h anywhere after the command wins over every other argument and returns 0 without
    // connecting.
    if (rest.contains(QLatin1String("--help")) || rest.contains(QLatin1String("-h"))) {
        PrintLine(stdout, QString::fromUtf8(kUsage));
        return 0;
    }
    if (command == QLatin1String("export-reports"))
        return exportReports(rest);
    if (command == QLatin1String("import-reports"))
        return importReports(rest);
    if (command == QLatin1String("backup"))
        return backup(rest);
    if (command == QLatin1String("summary"))
        return RunSummaryCommand(rest);
    if (command == QLatin1String("check-registration"))
        return checkRecord(QLatin1String(kRegistrationChecks), rest);
    if (command == QLatin1String("check-report"))
        return checkRecord(QLatin1String(kReportChecks), rest);
    if (command == QLatin1String("carry-over"))
        return carryOver(rest);
    // Every name without its own branch reaches restore, which still demands --yes and one file.
    return restore(rest);
}
