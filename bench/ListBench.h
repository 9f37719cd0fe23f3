/*
 * Supports the list benchmarks. Server starts a private database server through the test script
 * and removes it on destruction. fill inserts made-up registrations and reports into tb_dj_00 and
 * tb_ppr_00 in batches through DMOD. timeIt and clientTime take medians of repeated runs, and
 * literal writes bound values into a statement for the command-line client. OpenBenchDatabase ties
 * these together: it starts or adopts a server, writes the program's configuration for it, makes
 * message boxes print and answer Ok, and opens the given data module's main connection.
 */
#pragma once
// What the list benchmarks share: a private database server for the run, a large
// made-up set of registrations and reports, medians, and the same statement
// through the mariadb client.

#include "BenchConfig.h"
#include "DataModule.h"
#include "ShareCommon.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <functional>


// The path is fixed at build time from the source tree, so the benchmarks need that tree present.
const QString kTestDb = QStringLiteral(SOLVANTER_SOURCE_DIR "/tests/support/testdb.sh");

inline void say(const QString &text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

// The private server for the run; stopped and removed however the run ends.
struct Server {
    QString state;
    int port = 0;
    bool start(const QString &stateFile)
    {
        state = stateFile;
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // setup writes the state file, whose second line holds the port.
        p.start(kTestDb, {QStringLiteral("setup"), state});
        // Waits up to three minutes; a timeout or a nonzero exit both count as failure.
        if (!p.waitForFinished(180000) || p.exitCode() != 0)
            return false;
        QFile f(state);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        // A file with fewer than two lines gives an empty value and so port 0, which counts as
        // failure.
        port = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')).value(1).toInt();
        return port > 0;
    }
    ~Server()
    {
        // Cleanup runs whenever start was called, even after a failed start, so a half-made server
        // is removed too. When the caller supplied the port, state stays empty and that server is
        // left alone.
        if (!state.isEmpty())
            QProcess::execute(kTestDb, {QStringLiteral("cleanup"), state});
    }
};

// Median of `runs` timings of fn, in milliseconds.
inline double timeIt(const std::function<void()> &fn, int runs = 5)
{
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        fn();
        ms << t.nsecsElapsed() / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    // The middle of the sorted timings; with an even count, the upper of the two middle values.
    return ms.at(ms.size() / 2);
}

struct Region {
    QString code, province, city, county;
};

// Inserts `rows` rows in statements of 1000 rows each, values bound.
inline bool bulkInsert(const QString &table, const QStringList &columns, int rows,
                const std::function<QVariantList(int)> &row)
{
    // One placeholder group per row: three columns give (?,?,?).
    const QString one = QLatin1Char('(') + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))
                        + QLatin1Char(')');
    for (int first = 0; first < rows; first += 1000) {
        // The last batch carries the remainder: 2500 rows go as 1000, 1000 and 500.
        const int n = std::min(1000, rows - first);
        QVariantList values;
        // Values are appended row after row, matching the placeholder groups in order; each row
        // must give one value per column.
        for (int i = first; i < first + n; ++i)
            values += row(i);
        const QString sql = QStringLiteral("insert into %1 (%2) values %3")
                                .arg(table, columns.join(QLatin1Char(',')), QStringList(n, one).join(QLatin1Char(',')));
        // Stops at the first failed batch; the batches already sent stay inserted.
        if (!DMOD->Exec(sql, values)) {
            say(QStringLiteral("insert into %1 failed: %2").arg(table, DMOD->LastError()));
            return false;
        }
    }
    return true;
}

inline bool fill(int rows, int reports)
{
    QList<Region> counties;
    QHash<QString, QString> names;
    QSqlQuery q = DMOD->Select(QStringLiteral("select xzqh, mc from area order by xzqh"));
    while (q.next())
        names.insert(q.value(0).toString(), q.value(1).toString());
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        if (Share().RegionLevel(it.key()) == 3)
            counties << Region{it.key(), names.value(it.key().left(2) + QStringLiteral("0000")),
                               names.value(it.key().left(4) + QStringLiteral("00")), it.value()};
    // QHash order is unspecified; sorting by code makes the seeded picks repeat from run to run.
    std::sort(counties.begin(), counties.end(), [](const Region &a, const Region &b) { return a.code < b.code; });

    static const char *stems[] = {"化工", "精细化学品", "新材料", "石油化工", "农药", "医药中间体", "涂料", "染料"};
    static const char *forms[] = {"有限公司", "股份有限公司", "集团有限公司", "厂"};
    // A fixed seed makes each run produce the same data for the same row counts.
    QRandomGenerator rnd(20140101);
    const auto company = [&](int i) {
        // Every draw comes from one generator, so the order of the calls within a row decides the
        // values; reordering them changes the data.
        const Region &r = counties.at(int(rnd.bounded(counties.size())));
        // The row number appended at the end makes names differ between rows.
        return std::pair{r, r.city + QString::fromUtf8(stems[i % 8]) + QString::fromUtf8(forms[i % 4])
                                + QString::number(i)};
    };
    // Years 2013 to 2026, since bounded(14) gives 0 to 13.
    const auto year = [&]() { return QString::number(2013 + rnd.bounded(14)); };
    const auto flag = [&]() { return rnd.bounded(2) ? QStringLiteral("1") : QStringLiteral("0"); };

    QElapsedTimer t;
    t.start();
    const bool ok =
        bulkInsert(QStringLiteral("tb_dj_00"),
                   {"iid", "reg_year", "qymc", "zzjgdm", "wxhxphd_sc", "wxhxphd_sy", "wxhxplx_zd", "wxhxplx_qt",
                    "djlx", "reg_status", "xzqh", "sheng", "shi", "xian"},
                   rows,
                   [&](int i) {
                       const auto [r, name] = company(i);
                       // iid is "D" plus an eight-digit, zero-padded row number, for example
                       // D00000042 for row 42. The organisation code is 10000000 plus the row,
                       // then "X".
                       return QVariantList{QStringLiteral("D%1").arg(i, 8, 10, QLatin1Char('0')), year(), name,
                                           QStringLiteral("%1X").arg(10000000 + i), flag(), flag(), flag(), flag(),
                                           flag(), rnd.bounded(3) ? QStringLiteral("1") : QStringLiteral("1200000"),
                                           r.code, r.province, r.city, r.county};
                   })
        && bulkInsert(QStringLiteral("tb_ppr_00"),
                      {"iid", "tb_year", "qymc", "zzjgdm", "dbr", "reg_code", "xzqh", "sheng", "shi", "xian",
                       "tbDate", "ppr_status"},
                      reports, [&](int i) {
                          const auto [r, name] = company(i);
                          const QString y = year();
                          // Reports share the generator with registrations, so report data also
                          // depends on how many registrations were drawn before.
                          return QVariantList{QStringLiteral("P%1").arg(i, 8, 10, QLatin1Char('0')), y, name,
                                              QStringLiteral("%1X").arg(20000000 + i), QStringLiteral("张三"),
                                              r.code + QStringLiteral("-%1").arg(i), r.code, r.province, r.city,
                                              r.county,
                                              QStringLiteral("%1-%2-%3").arg(y).arg(1 + rnd.bounded(12), 2, 10,
                                                                                    QLatin1Char('0')).arg(
                                                  1 + rnd.bounded(28), 2, 10, QLatin1Char('0')),
                                              QStringLiteral("1110")};
                      });
    if (ok)
        say(QStringLiteral("filled %1 registrations and %2 reports in %3 s").arg(rows).arg(reports).arg(t.elapsed() / 1000.0, 0, 'f', 1));
    return ok;
}

// Statements through one mariadb client process: the process's wall time and
// the time the client itself reports for them.
struct ClientTime {
    double wallMs = -1;
    double reportedMs = -1;
};

inline ClientTime clientTime(int port, const QString &sql)
{
    // Prefers the mariadb executable and falls back to mysql when mariadb isn't found on PATH.
    const QString client = QStandardPaths::findExecutable(QStringLiteral("mariadb")).isEmpty()
                               ? QStringLiteral("mysql")
                               : QStringLiteral("mariadb");
    QList<double> walls, reported;
    for (int i = 0; i < 5; ++i) {
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(client, {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"), QStringLiteral("-h127.0.0.1"),
                         QStringLiteral("-P%1").arg(port), QStringLiteral("-uroot"), QStringLiteral("--default-character-set=utf8mb4"),
                         QStringLiteral("-vvv"), QStringLiteral("whp"), QStringLiteral("-e"), sql});
        // A client that hasn't finished after two minutes is timed up to that point; the wall time
        // is recorded either way.
        p.waitForFinished(120000);
        const QByteArray out = p.readAllStandardOutput();
        walls << t.nsecsElapsed() / 1e6;
        // Several statements: the times they report, added.
        double sum = 0;
        bool any = false;
        // Matches both "N rows in set (0.01 sec)" and "Empty set (0.00 sec)"; lines of other forms
        // are not counted.
        auto it = QRegularExpression(QStringLiteral("(?:rows? in|Empty) set \\(([0-9.]+) sec\\)")).globalMatch(QString::fromUtf8(out));
        while (it.hasNext()) {
            sum += it.next().captured(1).toDouble() * 1000;
            any = true;
        }
        // A run with no such line adds no reported time, so the reported median may rest on fewer
        // than five runs; with none at all it is -1.
        if (any)
            reported << sum;
    }
    std::sort(walls.begin(), walls.end());
    std::sort(reported.begin(), reported.end());
    return {walls.at(walls.size() / 2), reported.isEmpty() ? -1 : reported.at(reported.size() / 2)};
}

// A statement with its bound values written in (our own constants) for the client.
inline QString literal(QString sql, const QVariantList &values)
{
    for (const QVariant &v : values) {
        // Only Int values are written bare; every other type, qlonglong and double included, is
        // written in quotes as its toString text.
        const bool number = v.typeId() == QMetaType::Int;
        const QString text = number ? v.toString() : QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
        // Each value replaces the first ? still left, so values fill placeholders from left to
        // right.
        sql.replace(sql.indexOf(QLatin1Char('?')), 1, text);
    }
    return sql;
}

// Starts the private server, writes the program folder's configuration for it and
// connects; message boxes are printed and answered. False after saying why.
// `port`: a server that runs already (the caller's); otherwise a private one is started.
inline bool OpenBenchDatabase(Server &server, const QString &folder, TDMOD &dmod, int port = 0)
{
    // With a given port, Server keeps an empty state, so its destructor leaves the caller's server
    // running.
    if (port > 0) {
        server.port = port;
    } else {
        say(QStringLiteral("starting a private database server ..."));
        if (!server.start(folder + QStringLiteral("/db.state"))) {
            say(QStringLiteral("the database server did not start"));
            return false;
        }
    }
    if (!ConfigureForServer(folder, server.port, QStringLiteral("codeOrName=1\n")))
        return false;
    // Every message box is printed and answered Ok, so nothing waits for a click during the run.
    TShare::SetResponder([](const TShare::Box &box) {
        say(QStringLiteral("message: ") + box.text);
        return QMessageBox::Ok;
    });
    if (!dmod.OpenMainConnection()) {
        say(QStringLiteral("no connection: ") + dmod.LastError());
        return false;
    }
    // A connection that opens may still be refused, as in shared mode with a CA set against a
    // server without TLS; that check's result is returned.
    return BenchConnectionUsable(dmod.db());
}
