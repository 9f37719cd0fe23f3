// Backup, restore and report package benchmark: a backup of registrations
// totalling about 500,000 rows (15 registrations, the default) beside mariadb-dump of the same tables, its
// restore beside the mariadb client running that dump, and the export and import
// of a package of 10,000 reports. Run by bench/backup.sh.
#include "Backup.h"
#include "DataModule.h"
#include "RegistrationFixture.h"
#include "ReportFixture.h"
#include "ReportPackage.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace TestSupport;
namespace Fixture = RegistrationFixture;

namespace {

// Returns ru_maxrss from getrusage, which Linux reports in kilobytes; callers divide by 1024 for
// megabytes. With RUSAGE_SELF it is this process's peak, and with RUSAGE_CHILDREN it is the
// largest peak among the child processes waited for so far.
qint64 peakKb(int who)
{
    rusage u{};
    getrusage(who, &u);
    return u.ru_maxrss;
}

void say(const char *what, qint64 ms)
{
    // The label is padded to 58 columns so the timings line up. The flush makes each figure appear
    // at once even when stdout is a pipe to the running script.
    std::printf("%-58s %8lld ms   (peak RSS so far %lld MB)\n", what, static_cast<long long>(ms),
                static_cast<long long>(peakKb(RUSAGE_SELF) / 1024));
    std::fflush(stdout);
}

qint64 totalRows(const QStringList &tables)
{
    // Sums count(*) over the given tables. A table whose query returns no row adds zero instead of
    // failing.
    qint64 n = 0;
    for (const QString &t : tables) {
        QSqlQuery q = DMOD->Select(QStringLiteral("select count(*) from `%1`").arg(t));
        n += q.next() ? q.value(0).toLongLong() : 0;
    }
    return n;
}

// The tables' rows as data: the columns a backup carries, in any order. (CHECKSUM
// TABLE reads the hidden surrogate keys too, which a restore numbers anew.)
QString checksum(const QStringList &tables)
{
    // Builds one "rows:sum" entry per table, in the order of `tables`, or "?" when the query
    // yields nothing. Each column is cast to binary and NULL becomes 0x00, so concat_ws, which
    // skips NULLs, keeps every column in its place. Adding the per-row crc32 values makes the
    // result independent of row order, so a restore that inserts rows in another order still
    // matches.
    QStringList sums;
    for (const QString &t : tables) {
        QStringList values;
        for (const TColumnInfo &c : DMOD->Columns(t))
            values << QStringLiteral("ifnull(cast(`%1` as binary), 0x00)").arg(c.name);
        QSqlQuery q = DMOD->Select(QStringLiteral("select count(*), sum(crc32(concat_ws(0x1f, %1))) from `%2`")
                                       .arg(values.join(QLatin1Char(',')), t));
        sums << (q.next() ? q.value(0).toString() + QLatin1Char(':') + q.value(1).toString() : QStringLiteral("?"));
    }
    return sums.join(QLatin1Char(','));
}

// Runs a client tool; stdin/stdout from/to files when given. Milliseconds, -1 on failure.
qint64 runTool(const QString &program, const QStringList &args, const QString &in, const QString &out)
{
    QProcess p;
    if (!in.isEmpty())
        p.setStandardInputFile(in);
    if (!out.isEmpty())
        p.setStandardOutputFile(out);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    // waitForFinished(-1) waits with no time limit. A process that cannot start, crashes or exits
    // non-zero prints its stderr and records -1 instead of a time.
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        return -1;
    }
    return t.elapsed();
}

qint64 median(QList<qint64> ms)
{
    // Sorts a copy and takes the upper middle element: for [10, 20, 30, 40] it is index 2, so 30.
    // An empty list gives -1.
    std::sort(ms.begin(), ms.end());
    return ms.isEmpty() ? -1 : ms.at(ms.size() / 2);
}

QStringList clientArgs()
{
    // --no-defaults stops the client tools from reading option files, so every run uses only these
    // settings: TCP to the local server on the test port as root. Callers append the database
    // name.
    return {QStringLiteral("--no-defaults"), QStringLiteral("-h127.0.0.1"), QStringLiteral("-P%1").arg(DatabasePort()),
            QStringLiteral("-uroot")};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    // Arguments: registrations (default 15), reports (default 10000) and runs per step (default 3,
    // raised to at least 1). Zero registrations skips the backup part, and zero reports skips the
    // report packages.
    const int registrations = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 15;
    const int reports = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 10000;
    const int runs = argc > 3 ? qMax(1, QString::fromLocal8Bit(argv[3]).toInt()) : 3;
    ProgramFolder folder;
    auto dmod = Connect();
    ClearUserTables();
    // The same table list drives the copying, the row count, the checksums and the mariadb-dump
    // arguments.
    const QStringList tables = TBackup::Tables();
    QString error;
    QTemporaryDir out;
    QElapsedTimer t;

    // No registrations: the report packages alone (their own peak memory).
    auto backupPart = [&]() -> int {
        // Registrations: one of 199 lines x 7 x 20 rows, 199 sheets x 3 x 10 rows ...
        // (34,444 rows) stored as the program stores them, then copied on the server
        // under new ids (INSERT ... SELECT), which takes seconds where storing each
        // copy row by row takes minutes.
        Fixture::Size size;
        size.lines = 199;
        size.rowsPerLine = 20;
        size.sheets = 199;
        size.rowsPerSheet = 10;
        size.rowsPerTable = 20;
        size.attachments = 10;
        // The source registration. Copies use "06121530" plus a five-digit number, so i = 1 gives
        // "0612153000001". The loop starts at 1 because i = 0 would give this same id again.
        const QString first = QStringLiteral("0612153000000");
        if (!Fixture::Store(Fixture::Rows(first, size, QStringLiteral("12340000-9")), &error)) {
            std::fprintf(stderr, "filling registrations failed: %s\n", qPrintable(error));
            return 1;
        }
        for (int i = 1; i < registrations; ++i) {
            const QString iid = QStringLiteral("06121530%1").arg(i, 5, 10, QLatin1Char('0'));
            // Each copy runs in its own transaction. The lambda returns false at the first failing
            // insert, and InTransaction's result then ends the benchmark.
            const bool copied = DMOD->InTransaction([&] {
                for (const QString &t : tables) {
                    QStringList names, values;
                    for (const TColumnInfo &c : DMOD->Columns(t)) {
                        names << QLatin1Char('`') + c.name + QLatin1Char('`');
                        // Only the iid column becomes a placeholder, and every other column
                        // selects itself. For columns iid, a, b the statement is "insert into t
                        // (`iid`,`a`,`b`) select ?,`a`,`b` from t where iid = ?". The first bound
                        // value is the new iid and the second is the source iid.
                        values << (c.name.compare(QLatin1String("iid"), Qt::CaseInsensitive) == 0 ? QStringLiteral("?")
                                                                                                 : names.last());
                    }
                    if (!DMOD->Exec(QStringLiteral("insert into `%1` (%2) select %3 from `%1` where iid = ?")
                                        .arg(t, names.join(QLatin1Char(',')), values.join(QLatin1Char(','))),
                                    {iid, first}))
                        return false;
                }
                return true;
            });
            if (!copied) {
                std::fprintf(stderr, "copying registrations failed: %s\n", qPrintable(DMOD->LastError()));
                return 1;
            }
        }
        const qint64 rows = totalRows(tables);
        // The reference checksum is taken once, after filling. Every restore, whether by the
        // program or by the client, must reproduce it.
        const QString before = checksum(tables);
        std::printf("registrations: %d, rows in the 29 tables: %lld\n", registrations, static_cast<long long>(rows));

        // Each step `runs` times, the program and the tool in turn so that both see
        // the same load; medians.
        const QString file = out.filePath(QStringLiteral("bench.DBK"));
        const QString dump = out.filePath(QStringLiteral("dump.sql"));
        QList<qint64> backupMs, scriptMs, dumpMs;
        for (int run = 0; run < runs; ++run) {
            // A fresh TBackup for each run, so no state carries over from the previous run.
            TBackup backup;
            t.start();
            if (!backup.Backup(file)) {
                std::fprintf(stderr, "backup failed\n");
                return 1;
            }
            backupMs << t.elapsed();
            {
                QFile script(out.filePath(QStringLiteral("DBBAK.sql")));
                // WriteOnly truncates, so every run rewrites DBBAK.sql. Writing the script on its
                // own times the SQL text without the attachments and the zip.
                script.open(QIODevice::WriteOnly);
                t.restart();
                DMOD->InTransaction([&] { return backup.WriteScript(&script, &error); });
                scriptMs << t.elapsed();
            }
            dumpMs << runTool(QStringLiteral("mariadb-dump"), clientArgs() + QStringList{QStringLiteral("whp")} + tables,
                              QString(), dump);
        }
        say("backup (DBBAK.sql, attachments, zip), median", median(backupMs));
        say("backup: DBBAK.sql alone, median", median(scriptMs));
        say("mariadb-dump of the same tables (to a file), median", median(dumpMs));
        std::printf("backup file %lld bytes, DBBAK.sql %lld bytes\n", static_cast<long long>(QFileInfo(file).size()),
                    static_cast<long long>(QFileInfo(out.filePath(QStringLiteral("DBBAK.sql"))).size()));
        // RUSAGE_CHILDREN covers the mariadb-dump processes run so far, the only children started
        // up to this point.
        std::printf("mariadb-dump file %lld bytes, peak RSS of the tool %lld MB\n",
                    static_cast<long long>(QFileInfo(dump).size()), static_cast<long long>(peakKb(RUSAGE_CHILDREN) / 1024));

        QList<qint64> openMs, restoreMs, clientMs;
        for (int run = 0; run < runs; ++run) {
            TBackup restore;
            // openMs and restoreMs are both measured from this restart. The restore figure
            // therefore includes the unzip, as the "in all" label says.
            t.restart();
            if (!restore.Open(file)) {
                std::fprintf(stderr, "open failed\n");
                return 1;
            }
            openMs << t.elapsed();
            if (!restore.Restore(QString())) {
                std::fprintf(stderr, "restore failed\n");
                return 1;
            }
            restoreMs << t.elapsed();
            // On a mismatch, each differing table is named with its current row count before the
            // benchmark fails.
            if (checksum(tables) != before) {
                const QStringList now = checksum(tables).split(QLatin1Char(',')), was = before.split(QLatin1Char(','));
                for (int i = 0; i < tables.size(); ++i)
                    if (now.value(i) != was.value(i))
                        std::fprintf(stderr, "%s: %lld rows now\n", qPrintable(tables.at(i)),
                                     static_cast<long long>(totalRows({tables.at(i)})));
                std::fprintf(stderr, "restored tables differ from the backed-up ones\n");
                return 1;
            }
            // The client then loads mariadb-dump's file into the same tables, and the checksum
            // below must still match.
            clientMs << runTool(QStringLiteral("mariadb"), clientArgs() + QStringList{QStringLiteral("whp")}, dump, QString());
            if (checksum(tables) != before) {
                std::fprintf(stderr, "the client's restore differs\n");
                return 1;
            }
        }
        say("restore: unzip, median", median(openMs));
        say("restore in all (unzip, rows in one transaction, files), median", median(restoreMs));
        say("mariadb whp < mariadb-dump's dump, median", median(clientMs));
        // The program's script is one the client runs as well.
        const qint64 ownMs = runTool(QStringLiteral("mariadb"),
                                     clientArgs() + QStringList{QStringLiteral("whp"), QStringLiteral("-e"),
                                                                QStringLiteral("set autocommit=0; source %1; commit;")
                                                                    .arg(out.filePath(QStringLiteral("DBBAK.sql")))},
                                     QString(), QString());
        say("mariadb whp, source DBBAK.sql in one transaction", ownMs);
        if (checksum(tables) != before) {
            std::fprintf(stderr, "the client's run of DBBAK.sql differs\n");
            return 1;
        }
        return 0;
    };
    // backupPart returns 1 on any failure, and that ends the program before the report packages.
    if (registrations > 0 && backupPart() != 0)
        return 1;

    // Report packages.
    if (reports <= 0)
        return 0;
    // The report tables are emptied again so the export sees only the fixture reports.
    ClearUserTables();
    QList<ReportFixture::Report> list;
    for (int i = 0; i < reports; ++i) {
        ReportFixture::Report r;
        // The "07121530" prefix keeps report ids apart from the "06121530" registration ids.
        r.iid = QStringLiteral("07121530%1").arg(i, 5, 10, QLatin1Char('0'));
        // Odd indices get region 110101 and even ones 110102, so the reports span two region
        // codes.
        r.xzqh = i % 2 ? QStringLiteral("110101") : QStringLiteral("110102");
        r.sheets = 2;
        list << r;
        // Reports are stored in batches of 1000, with the remainder flushed on the last index:
        // 2500 reports are stored as 1000, 1000 and 500.
        if (list.size() == 1000 || i + 1 == reports) {
            if (!ReportFixture::Store(list, &error)) {
                std::fprintf(stderr, "filling reports failed: %s\n", qPrintable(error));
                return 1;
            }
            list.clear();
        }
    }
    const QStringList reportTables{QStringLiteral("tb_ppr_00"), QStringLiteral("tb_ppr_01"), QStringLiteral("tb_ppr_01_sub"),
                                   QStringLiteral("tb_ppr_02"), QStringLiteral("tb_ppr_02_sub"), QStringLiteral("tb_ppr_attachment")};
    const QString reportsBefore = checksum(reportTables);
    std::printf("reports: %d, rows in the 6 tables: %lld\n", reports, static_cast<long long>(totalRows(reportTables)));
    TReportPackage exporter;
    TReportPackage::Selection s;
    s.regionCode = QStringLiteral("110000");
    s.regionText = QStringLiteral("北京市");
    s.year = QStringLiteral("2014");
    t.restart();
    if (!exporter.Export(s, out.path())) {
        std::fprintf(stderr, "report export failed\n");
        return 1;
    }
    say("report package export", t.elapsed());
    std::printf("package %lld bytes\n", static_cast<long long>(QFileInfo(exporter.ExportedFile()).size()));
    TReportPackage importer;
    t.restart();
    // Import needs a successful Open first. Region 110000 and year 2014 match the export
    // selection, so the import replaces the same reports, and the checksum below must be
    // unchanged.
    if (!importer.Open(exporter.ExportedFile()) || !importer.Import(QStringLiteral("110000"), QStringLiteral("2014"))) {
        std::fprintf(stderr, "report import failed\n");
        return 1;
    }
    say("report package import (replacing the same reports)", t.elapsed());
    if (checksum(reportTables) != reportsBefore) {
        std::fprintf(stderr, "imported reports differ\n");
        return 1;
    }
    return 0;
}
