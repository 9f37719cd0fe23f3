/*
 * Runs one regional summary from command-line options. The options are checked before any database
 * work. Then a connection is opened, the region code is looked up, and RunSummary computes the
 * table from totals while a progress callback reports on stderr. The result goes either into a
 * spreadsheet, whose absolute path is then printed, or to stdout as tab-separated lines. Every
 * failure after the options are parsed prints to stderr and returns 1; option errors go through
 * usage().
 */
#include "SummaryCli.h"

#include "CommandLine.h"
#include "DataModule.h"
#include "SummaryExport.h"
#include "SummaryTables.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

const char kUsage[] = "用法:\n"
                      "  solvanter summary --table 4|5|6|7 --region 行政区划代码 --year 年度 [--xlsx 文件.xlsx]";

int usage(const QString &why)
{
    return UsageError(why, kUsage);
}

// Tabs and line feeds inside a cell become blanks so each cell stays one field and each row one
// line: "a\tb" gives "a b". The loop variable is a copy, so the caller's list is untouched.
QString tsvLine(const QStringList &cells)
{
    QStringList clean;
    for (QString c : cells)
        clean << c.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return clean.join(QLatin1Char('\t'));
}

bool regionExists(const QString &code)
{
    QSqlQuery q = DMOD->Select(QStringLiteral("select 1 from area where xzqh = ?"), {code});
    return q.next();
}

} // namespace

int RunSummaryCommand(const QStringList &args)
{
    QHash<QString, QString> options;
    // Each argument must be one of the four option names, written "--name=value" or "--name
    // value"; the second form consumes the next argument. mid(2) drops the dashes, and a repeated
    // option replaces the earlier value. "--year=2024" and "--year 2024" both store year = 2024.
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const QString name = arg.section(QLatin1Char('='), 0, 0);
        if (!QStringList{QStringLiteral("--table"), QStringLiteral("--region"), QStringLiteral("--year"),
                         QStringLiteral("--xlsx")}
                 .contains(name))
            return usage(arg.startsWith(QLatin1String("--")) ? QStringLiteral("未知的选项 %1").arg(arg)
                                                              : QStringLiteral("多余的参数 %1").arg(arg));
        if (arg.contains(QLatin1Char('=')))
            options.insert(name.mid(2), arg.section(QLatin1Char('='), 1));
        else if (i + 1 < args.size())
            options.insert(name.mid(2), args.at(++i));
        else
            return usage(QStringLiteral("%1 后面缺少值").arg(arg));
    }
    // A value that is blank after trimming counts as missing; --xlsx is the only optional one.
    for (const char *name : {"table", "region", "year"})
        if (options.value(QLatin1String(name)).trimmed().isEmpty())
            return usage(QStringLiteral("缺少 --%1").arg(QLatin1String(name)));
    bool ok = false;
    const int table = options.value(QStringLiteral("table")).toInt(&ok);
    if (!ok || !IsSummaryTable(table))
        return usage(QStringLiteral("表号“%1”不正确，应为 4、5、6 或 7").arg(options.value(QStringLiteral("table"))));
    const QString region = options.value(QStringLiteral("region")).trimmed();
    if (SummaryRegion(region).level == TSummaryRegion::Invalid)
        return usage(QStringLiteral("行政区划代码“%1”不正确").arg(region));
    const QString year = options.value(QStringLiteral("year")).trimmed();
    // Exactly four digits after trimming, so " 2024 " passes and "24" does not.
    if (!QRegularExpression(QStringLiteral("^\\d{4}$")).match(year).hasMatch())
        return usage(QStringLiteral("年度“%1”不正确").arg(year));

    TDMOD dmod;
    if (!ConnectForCommand(dmod))
        return 1;
    if (!regionExists(region)) {
        PrintLine(stderr, QStringLiteral("行政区划代码%1不存在").arg(region));
        return 1;
    }
    // A recount after a large import takes a while: a line now and then says how far it is.
    QElapsedTimer started, said;
    started.start();
    // Quiet for the first second. After that it prints a line at most every two seconds, except
    // that a call with done equal to total always prints. With done below total, calls at 1.2 s,
    // 2.0 s and 3.5 s print at 1.2 s and 3.5 s.
    const TSummaryProgress progress = [&](qint64 done, qint64 total) {
        if (started.elapsed() < 1000 || (said.isValid() && said.elapsed() < 2000 && done < total))
            return;
        said.start();
        PrintLine(stderr, QStringLiteral("正在重新统计有改动的地区：%1 / %2 份报告").arg(done).arg(total));
    };
    const TSummaryResult r = RunSummary(table, year, region, TSummarySource::Totals, progress);
    if (!r.ran) {
        PrintLine(stderr, QStringLiteral("数据汇总失败！"));
        PrintLine(stderr, r.error);
        return 1;
    }
    if (options.contains(QStringLiteral("xlsx"))) {
        const QString file = QFileInfo(options.value(QStringLiteral("xlsx"))).absoluteFilePath();
        QString error;
        if (!SaveSummaryXlsx(file, r, &error)) {
            PrintLine(stderr, QStringLiteral("Excel文件写入失败：%1").arg(error));
            return 1;
        }
        PrintLine(stdout, QDir::toNativeSeparators(file));
        return 0;
    }
    // Prints the headings, then each row behind its running number from SummaryRowNumber, then the
    // total line; the reserve guesses 64 characters per row.
    const TSummaryKind &kind = SummaryKind(table);
    QString out = tsvLine(kind.headings);
    out.reserve(int(r.rows.size()) * 64);
    for (int i = 0; i < r.rows.size(); ++i)
        out += QLatin1Char('\n') + tsvLine(QStringList{SummaryRowNumber(i + 1)} + r.rows.at(i));
    out += QLatin1Char('\n') + tsvLine(QStringList{QStringLiteral("合计")} + r.totals);
    PrintLine(stdout, out);
    return 0;
}
