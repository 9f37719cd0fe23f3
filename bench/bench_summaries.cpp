// Times the regional summaries over 200,000 reports (covers, table one with 5
// key chemicals each, table two with 3 substance sheets each) spread over all
// counties: first the recount of every county's stored totals (once, after the
// reports were written), then each table for the whole country, one province
// and one county, as the page computes it (recount check, statement over the
// totals, grid, total row, chart) beside the mariadb client running the same
// statements (one client process per run, start-up and reading its output
// included), and beside the client running the statement over the reports'
// own rows that the totals replace. Then the spreadsheet of a 10,000-row summary.
//
//   bench_summaries PORT [recount] [TABLE ...]
//       summaries.sh starts the private database; tables 4 to 7, all of them when
//       none is named; "recount" marks the whole year again first (a database
//       kept from an earlier run has nothing left to recount otherwise)
//
// Against a server that holds the reports already (tls.sh), the reports are not
// made again; SOLVANTER_BENCH_SYSTEM (BenchConfig.h) times a shared-mode desk.

#include "BenchTiming.h"
#include "BenchConfig.h"
#include "DataModule.h"
#include "ShareCommon.h"
#include "SummaryExport.h"
#include "SummaryTables.h"
#include "sum_ppr_Frm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

static const int kReports = 200000;

static bool run(const QString &sql)
{
    if (DMOD->Exec(sql))
        return true;
    std::fprintf(stderr, "failed: %s\n%s\n", qPrintable(sql.left(200)), qPrintable(DMOD->LastError()));
    return false;
}

// The reports, written by the server from its number sequences: counties,
// industries and substance names are taken in turn from the reference tables.
static bool generate()
{
    const QString n = QString::number(kReports);
    const QStringList script = {
        QStringLiteral("create temporary table b_cty (n int primary key, xzqh varchar(6))"),
        QStringLiteral("insert into b_cty select row_number() over (order by xzqh) - 1, xzqh from area "
                       "where right(xzqh, 2) <> '00'"),
        QStringLiteral("select count(*) into @nc from b_cty"),
        QStringLiteral("create temporary table b_hy (n int primary key, dm varchar(10), mc varchar(200))"),
        QStringLiteral("insert into b_hy select row_number() over (order by hydm) - 1, hydm, hymc from d_hyfl "
                       "where length(hydm) = 4"),
        QStringLiteral("select count(*) into @nh from b_hy"),
        QStringLiteral("create temporary table b_cp (n int primary key, name varchar(300))"),
        QStringLiteral("insert into b_cp select row_number() over (order by cname) - 1, cname from "
                       "(select distinct cname from d_xhwz where cname <> '') x"),
        QStringLiteral("select count(*) into @np from b_cp"),
        QStringLiteral("insert into tb_ppr_00(iid, tb_year, qymc, zzjgdm, xzqh, ppr_status) select concat('B', seq), "
                       "'2014', concat('企业', lpad(seq, 6, '0')), lpad(seq, 9, '0'), c.xzqh, '1111' from seq_1_to_%1 "
                       "join b_cty c on c.n = seq mod @nc").arg(n),
        QStringLiteral("insert into tb_ppr_01(iid, qymc, hyfl_dm, hyfl_mc) select concat('B', seq), "
                       "concat('企业', lpad(seq, 6, '0')), h.dm, h.mc from seq_1_to_%1 join b_hy h on h.n = seq mod @nh")
            .arg(n),
        QStringLiteral("insert into tb_ppr_01_sub(iid, XH, CP_Name, IS_SC, IS_SY, PRE_Cl, PRE_SYL) select "
                       "concat('B', (seq - 1) div 5 + 1), (seq - 1) mod 5 + 1, p.name, '1', '1', (seq mod 97) * 1.5, "
                       "(seq mod 89) * 0.75 from seq_1_to_%1 join b_cp p on p.n = (seq * 7) mod @np")
            .arg(kReports * 5),
        QStringLiteral("insert into tb_ppr_02(iid, qymc, CP_XH, CP_Name, CP_TYPE, ALL_SFL, ZY_ALL_sum) select "
                       "concat('B', (seq - 1) div 3 + 1), '', lpad((seq - 1) mod 3 + 1, 3, '0'), p.name, "
                       "if((seq - 1) mod 3 = 2, '2', '1'), (seq mod 1000) * 2.5, (seq mod 500) * 1.25 "
                       "from seq_1_to_%1 join b_cp p on p.n = (seq * 11) mod @np")
            .arg(kReports * 3),
        QStringLiteral("analyze table tb_ppr_00, tb_ppr_01, tb_ppr_01_sub, tb_ppr_02"),
    };
    for (const QString &s : script)
        if (!run(s))
            return false;
    return true;
}

// The statement with its values written in, as a person would type it.
static QString literal(const TSummaryStatement &s)
{
    QString sql = s.sql;
    for (const QVariant &v : s.values) {
        const int at = sql.indexOf(QLatin1Char('?'));
        sql.replace(at, 1, QLatin1Char('\'') + v.toString() + QLatin1Char('\''));
    }
    return sql;
}

static double clientMs(int port, const QString &sql, int runs)
{
    const QString client = QStandardPaths::findExecutable(QStringLiteral("mariadb"));
    const QStringList args = {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"),
                              QStringLiteral("-h127.0.0.1"), QStringLiteral("-P%1").arg(port),
                              QStringLiteral("-uroot"), QStringLiteral("--batch"),
                              QStringLiteral("--default-character-set=utf8mb4"), QStringLiteral("whp"),
                              QStringLiteral("-e"), sql};
    return timeMs(
        [&] {
            QProcess p;
            p.start(client, args);
            p.waitForFinished(600000);
            p.readAllStandardOutput();
        },
        runs);
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int port = app.arguments().value(1).toInt();
    QTemporaryDir dir;
    ConfigureForServer(dir.path(), port);
    TShare::SetResponder([](const TShare::Box &) { return QMessageBox::Ok; });
    TDMOD dmod;
    if (!dmod.OpenMainConnection()) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(dmod.LastError()));
        return 1;
    }
    if (!BenchConnectionUsable(dmod.db()))
        return 1;
    dmod.WorkYear = QStringLiteral("2014");

    // A database that already holds the reports (a second run against a kept
    // server) is used as it is.
    QSqlQuery count = dmod.Select(QStringLiteral("select count(*) from tb_ppr_00"));
    if (!count.next() || count.value(0).toInt() < kReports) {
        QElapsedTimer made;
        made.start();
        if (!generate())
            return 1;
        std::printf("%d reports generated in %.1f s\n\n", kReports, made.elapsed() / 1000.0);
    }

    // "recount": every county and report of the year marked again, as a large
    // import leaves them, so that the recount below counts the whole country.
    if (app.arguments().mid(2).contains(QStringLiteral("recount"))
        && !(run(QStringLiteral("insert into sum_ppr_stale(tb_year, xzqh) select distinct tb_year, coalesce(xzqh, '') "
                                "from tb_ppr_00 where tb_year = '2014' on duplicate key update gen = gen + 1"))
             && run(QStringLiteral("insert into sum_ppr_stale_report(iid) select iid from tb_ppr_00 where tb_year = '2014' "
                                   "on duplicate key update gen = gen + 1"))))
        return 1;
    {
        QString error;
        QElapsedTimer recount;
        recount.start();
        int steps = 0;
        if (!RefreshSummaryTotals(dmod.WorkYear, &error, [&](qint64, qint64) { ++steps; })) {
            std::fprintf(stderr, "recount failed: %s\n", qPrintable(error));
            return 1;
        }
        QSqlQuery n = dmod.Select(QStringLiteral("select count(*) from sum_ppr_total"));
        n.next();
        std::printf("stored totals recounted for the marked counties: %.1f s, %d progress steps, %d rows\n\n",
                    recount.elapsed() / 1000.0, steps, n.value(0).toInt());
    }

    std::printf("median of runs (national 3, others 5), milliseconds\n\n");
    std::printf("%-7s %-8s %8s %10s %10s %8s %8s %10s\n", "table", "region", "rows", "program", "client", "ratio",
                "query", "reports");
    QList<int> tables;
    for (const QString &arg : app.arguments().mid(2))
        if (IsSummaryTable(arg.toInt()))
            tables << arg.toInt();
    if (tables.isEmpty())
        tables = {4, 5, 6, 7};
    TSummaryResult largest;
    for (int table : tables) {
        Tsum_ppr_Form *form = MakeSummaryForm(table, nullptr);
        form->resize(1280, 700);
        for (const char *code : {"000000", "320000", "320102"}) {
            const QString region = QString::fromLatin1(code);
            const int runs = region == QLatin1String("000000") ? 3 : 5;
            // One untimed run first, so the program does not pay alone for the
            // server reading the totals from disk (the client runs after it).
            form->ShowSummary(region);
            const double program = timeMs([&] { form->ShowSummary(region); }, runs);
            const double query = timeMs([&] { RunSummary(table, dmod.WorkYear, region); }, runs);
            // What the program sends: the recount check (nothing marked) and the statement over the totals.
            const QString check = QStringLiteral("select get_lock('solvanter.summary_totals', 3600); "
                                                 "select xzqh, gen from sum_ppr_stale where tb_year = '%1'; ")
                                      .arg(dmod.WorkYear);
            const QString totals = literal(SummaryTotalsStatement(table, dmod.WorkYear, SummaryRegion(region)));
            const double client = clientMs(port, check + totals + QStringLiteral("; select release_lock('solvanter.summary_totals')"), runs);
            const TSummaryStatement s = SummaryStatement(table, dmod.WorkYear, SummaryRegion(region));
            const double reports = clientMs(port, literal(s), runs);
            std::printf("%-7d %-8s %8lld %10.1f %10.1f %8.2f %8.1f %10.1f\n", table, code,
                        qlonglong(form->result().rows.size()), program, client, program / client, query, reports);
            std::fflush(stdout);
            if (form->result().rows.size() > largest.rows.size())
                largest = form->result();
        }
        delete form;
    }

    if (largest.rows.size() < 10000)
        return 0; // the spreadsheet is timed with table six
    largest.rows = largest.rows.mid(0, 10000);
    largest.totals = SummaryTotals(SummaryKind(largest.table), largest.rows);
    const QString file = dir.filePath(QStringLiteral("summary.xlsx"));
    QString error;
    const double xlsx = timeMs([&] {
        if (!SaveSummaryXlsx(file, largest, &error))
            std::fprintf(stderr, "xlsx failed: %s\n", qPrintable(error));
    }, 3);
    std::printf("\nspreadsheet of %lld rows (table %d): %.1f ms, %lld bytes\n", qlonglong(largest.rows.size()),
                largest.table, xlsx, qlonglong(QFileInfo(file).size()));
    return 0;
}
