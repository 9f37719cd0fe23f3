// Times the industry picker's name search and the catalogue search over a
// d_xhwz of 100,000 rows, beside the same statements in the mariadb client.
//
//   bench_pickers PORT     (pickers.sh starts the private database)

#include "ChemCatalogue.h"
#include "ChemSearch.h"
#include "BenchTiming.h"
#include "BenchConfig.h"
#include "DataModule.h"
#include "Pickers.h"
#include "ShareCommon.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

// Runs per measurement: clientMs starts this many client processes and also repeats the statement
// this many times in its profiled script.
static const int kRuns = 7;
// Row count that fillCatalogue brings d_xhwz to before any timing.
static const int kCatalogueRows = 100000;

// The statement as it reaches the server: literals in place of the bound values.
static QString literal(QString sql, const QStringList &values)
{
    // Each value takes the first '?' still left in the statement, so values must be given in
    // placeholder order.
    for (const QString &v : values) {
        QString quoted = v;
        // Backslashes are doubled before quotes are escaped, so the backslash added before a quote
        // is not doubled again; O'Neil becomes 'O\'Neil'.
        quoted.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("'"), QLatin1String("\\'"));
        // The placeholders before this one already hold literals, so indexOf finds the next
        // unfilled placeholder.
        sql.replace(sql.indexOf(QLatin1Char('?')), 1, QLatin1Char('\'') + quoted + QLatin1Char('\''));
    }
    return sql;
}

// Median server time (SHOW PROFILES) and median wall time of one client process
// per run of the statement in the mariadb client.
static QPair<double, double> clientMs(int port, const QString &sql)
{
    const QString client = QStandardPaths::findExecutable(QStringLiteral("mariadb"));
    const QStringList args = {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"),
                              QStringLiteral("-h127.0.0.1"), QStringLiteral("-P%1").arg(port),
                              QStringLiteral("-uroot"), QStringLiteral("--batch"),
                              QStringLiteral("--default-character-set=utf8mb4"), QStringLiteral("whp")};
    QList<double> wall;
    // Each run is a separate process, so the wall time includes process start-up and connecting as
    // well as the statement.
    for (int i = 0; i < kRuns; ++i) {
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(client, args + QStringList{QStringLiteral("-e"), sql + QLatin1Char(';')});
        p.waitForFinished(120000);
        // The clock is read before the output is drained, so copying the result into this program
        // is not counted.
        wall << t.nsecsElapsed() / 1e6;
        p.readAllStandardOutput();
    }
    // The server's own time for each run, rows sent included (the client discards them).
    QString script = QStringLiteral("SET profiling=1;");
    for (int i = 0; i < kRuns; ++i)
        script += sql + QLatin1Char(';');
    script += QStringLiteral("SHOW PROFILES;");
    QProcess p;
    // -N drops the column headers, so only SHOW PROFILES data rows reach the parser below.
    p.start(client, args + QStringList{QStringLiteral("-N"), QStringLiteral("-e"), script});
    p.waitForFinished(120000);
    QList<double> server;
    // SHOW PROFILES rows are query id, duration in seconds and query text; a row
    // "3\t0.00123\tselect ..." adds 1.23 ms.
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList cells = line.split(QLatin1Char('\t'));
        bool id = false, duration = false;
        if (cells.size() == 3) {
            cells.at(0).toInt(&id);
            const double seconds = cells.at(1).toDouble(&duration);
            // Only rows with an integer id, a numeric duration and text starting with select
            // count, which keeps the SET statement and non-row lines out.
            if (id && duration && cells.at(2).startsWith(QLatin1String("select"), Qt::CaseInsensitive))
                server << seconds * 1000.0;
        }
    }
    // -1 marks that no profile row was parsed; the wall median is returned either way.
    return {server.isEmpty() ? -1.0 : median(server), median(wall)};
}

// Grows d_xhwz to exactly kCatalogueRows: a snapshot of the current rows is copied enough times,
// then the surplus copies are deleted; returns false at the first failing statement.
static bool fillCatalogue()
{
    // Synthetic rows for the timing only: the shipped entries repeated with a number
    // appended, so that names and CAS numbers keep their real shape.
    QSqlQuery q = DMOD->Select(QStringLiteral("select count(*) from d_xhwz"));
    q.next();
    const int real = q.value(0).toInt();
    // Rounds the missing rows up to whole copies: with 3000 rows, (97000 + 2999) / 3000 gives 33
    // copies, for 3000 × 34 = 102000 rows in all.
    const int copies = (kCatalogueRows - real + real - 1) / real;
    // The copies read from this snapshot rather than from d_xhwz, which the insert writes into.
    DMOD->Exec(QStringLiteral("drop table if exists bench_real"));
    if (!DMOD->Exec(QStringLiteral("create table bench_real as select * from d_xhwz"))
        || !DMOD->Exec(QStringLiteral("insert into d_xhwz (cas, cname, oname, ename, mf, iswx, fenlei) "
                                      "select concat(r.cas, '-', s.seq), concat(r.cname, s.seq), "
                                      "concat(r.oname, s.seq), concat(r.ename, ' ', s.seq), r.mf, r.iswx, r.fenlei "
                                      "from bench_real r join seq_1_to_%1 s").arg(copies))
        || !DMOD->Exec(QStringLiteral("delete from d_xhwz where cas like '%-%-%-%' order by cas desc limit %1")
                           .arg(real * (copies + 1) - kCatalogueRows))) {
        std::fprintf(stderr, "filling d_xhwz failed: %s\n", qPrintable(DMOD->LastError()));
        return false;
    }
    // On failure the snapshot stays in place; the drop at the start of the next run removes it.
    DMOD->Exec(QStringLiteral("drop table bench_real"));
    return true;
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The C locale keeps the decimal point in the numbers the forms format and parse.
    QLocale::setDefault(QLocale::c());
    // A missing or non-numeric port argument gives 0.
    const int port = app.arguments().value(1).toInt();
    QTemporaryDir dir;
    ConfigureForServer(dir.path(), port);
    // Every message box is answered Ok and its text printed, so a message the program shows does
    // not wait for a user during the timing.
    TShare::SetResponder([](const TShare::Box &box) {
        std::fprintf(stderr, "message: %s\n", qPrintable(box.text));
        return QMessageBox::Ok;
    });
    TDMOD dmod;
    if (!dmod.OpenMainConnection()) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(dmod.LastError()));
        return 1;
    }
    // The catalogue is filled before the header is printed, so the count below shows the size the
    // timings ran on.
    if (!fillCatalogue())
        return 1;
    QSqlQuery count = DMOD->Select(QStringLiteral("select count(*) from d_xhwz"));
    count.next();
    std::printf("d_xhwz rows: %d; median of %d runs, milliseconds\n\n", count.value(0).toInt(), kRuns);
    std::printf("%-44s %10s %10s %10s %10s\n", "operation", "program", "stmt only", "client", "server");

    // clientMs returns the server time first and the wall time second; they are printed in the
    // opposite order to match the column headings.
    auto report = [&](const char *what, double program, double stmt, const QString &sql) {
        const auto client = clientMs(port, sql);
        std::printf("%-44s %10.2f %10.2f %10.2f %10.2f\n", what, program, stmt, client.second, client.first);
    };

    // Industry picker: one click of the name search (statement, locating the match, label).
    {
        // The form is built but never shown; only its search runs.
        Tsel_hy_Form hy;
        auto *name = hy.findChild<QLineEdit *>(QStringLiteral("ed_name"));
        for (const QString &text : {QStringLiteral("橡胶制品"), QStringLiteral("化学")}) {
            // A row whose name equals the text also matches the like condition, so it comes back
            // twice: first with sx 0, then with sx 1.
            const QString sql = QStringLiteral("select *,0 as sx  from d_hyfl where hymc = ? union all "
                                               "select *,1 as sx  from d_hyfl where hymc like ? ORDER BY sx,hydm asc");
            const QStringList values = {text, QLatin1Char('%') + text + QLatin1Char('%')};
            const double click = timeMs([&] {
                // A key press in the box: the next click searches anew.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
                QApplication::sendEvent(name, &press);
                name->setText(text);
                hy.SearchByName();
            });
            // Every row is fetched, so the time covers transfer as well as execution.
            const double stmt = timeMs([&] {
                QSqlQuery q = DMOD->Select(sql, {values.at(0), values.at(1)});
                while (q.next()) {
                }
            });
            // The temporary from qPrintable lives until the end of the full statement, so `what`
            // stays valid inside report.
            report(qPrintable(QStringLiteral("industry name search \"%1\"").arg(text)), click, stmt,
                   literal(sql, values));
        }
    }

    // Catalogue search: both statements and filling the list.
    {
        Tsel_hxwz_Form cs;
        // findChild returns null if no child has this object name, and the timings below
        // dereference these pointers without a check.
        auto *key = cs.findChild<QLineEdit *>(QStringLiteral("Ed_key"));
        auto *grid = cs.findChild<QTableWidget *>(QStringLiteral("tsGrid"));
        // "1=1" lets every appended condition start with "and".
        const QString base = QStringLiteral("select * from d_xhwz  where 1=1 ");
        struct Case {
            QString key;
            QString exact, partial;
            QStringList exactValues, partialValues;
        };
        const QString w1 = QStringLiteral("7664-93-9"), w2 = QStringLiteral("硫酸");
        // The two-word key gives each word its own exact condition; the partial statement's <>
        // conditions keep out rows whose names equal either word.
        const QList<Case> cases = {
            {w1, QStringLiteral(" and cas =?"), QStringLiteral(" and cas like ? and cas <>?"), {w1},
             {QLatin1Char('%') + w1 + QLatin1Char('%'), w1}},
            {w2, QStringLiteral(" and (cname=? or oname=?) "),
             QStringLiteral(" and (cname like ? or oname like ?)  and cname<>? and oname<>? "), {w2, w2},
             {QLatin1Char('%') + w2 + QLatin1Char('%'), QLatin1Char('%') + w2 + QLatin1Char('%'), w2, w2}},
            {QStringLiteral("乙酸 丁酯"),
             QStringLiteral(" and (cname=? or oname=?)  and (cname=? or oname=?) "),
             QStringLiteral(" and (cname like ? or oname like ?)  and (cname like ? or oname like ?)  "
                            "and cname<>? and oname<>?  and cname<>? and oname<>? "),
             {QStringLiteral("乙酸"), QStringLiteral("乙酸"), QStringLiteral("丁酯"), QStringLiteral("丁酯")},
             {QStringLiteral("%乙酸%"), QStringLiteral("%乙酸%"), QStringLiteral("%丁酯%"), QStringLiteral("%丁酯%"),
              QStringLiteral("乙酸"), QStringLiteral("乙酸"), QStringLiteral("丁酯"), QStringLiteral("丁酯")}},
        };
        // The first search of the program reads the catalogue into memory; the
        // later ones use it until the table changes.
        {
            // The cache is cleared so this single, untimed-by-median search includes reading the
            // catalogue.
            ChemCatalogue::Forget();
            key->setText(w2);
            QElapsedTimer t;
            t.start();
            cs.RunSearch();
            std::printf("%-44s %10.2f\n", "catalogue search \"硫酸\", catalogue not yet read",
                        t.nsecsElapsed() / 1e6);
        }
        for (const Case &c : cases) {
            int rows = 0;
            const double click = timeMs([&] {
                key->setText(c.key);
                cs.RunSearch();
                // The row count from the last run is the one printed.
                rows = grid->rowCount();
            });
            auto run = [](const QString &sql, const QStringList &values) {
                QVariantList v;
                for (const QString &s : values)
                    v << s;
                QSqlQuery q = DMOD->Select(sql, v);
                while (q.next()) {
                }
            };
            const double stmt = timeMs([&] {
                run(base + c.exact, c.exactValues);
                run(base + c.partial, c.partialValues);
            });
            const QString sqlExact = literal(base + c.exact, c.exactValues);
            const QString sqlPartial = literal(base + c.partial, c.partialValues);
            // The client and server columns add the exact and partial statements; a -1 from a
            // missing profile enters that sum.
            const auto e = clientMs(port, sqlExact);
            const auto p = clientMs(port, sqlPartial);
            std::printf("%-44s %10.2f %10.2f %10.2f %10.2f\n",
                        qPrintable(QStringLiteral("catalogue search \"%1\" (%2 rows)").arg(c.key).arg(rows)), click,
                        stmt, e.second + p.second, e.first + p.first);
        }
    }
    std::printf("\nprogram: the whole click (statements, list or tree, label); stmt only: the same\n"
                "statements through the program's connection with bound values; client: wall time of\n"
                "the mariadb client running them (one process per run, start-up included); server:\n"
                "execution time the server reports for them (SHOW PROFILES).\n");
    return 0;
}
