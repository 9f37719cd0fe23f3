// Times the production-line forms on a registration of 199 lines with 20 rows in
// each of their seven lists: opening a line, paging to the next, saving one line
// and refreshing the list of lines, beside the same statements in the mariadb client.
//
//   bench_lines PORT     (lines.sh starts the private database)

#include "BenchConfig.h"
#include "DataModule.h"
#include "ProgramLook.h"
#include "ShareCommon.h"
#include "table_6_Frm.h"
#include "table_7_Frm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScrollArea>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

// Each case runs seven times. The median is then the fourth value after sorting.
static const int kRuns = 7;
static const QString kIid = QStringLiteral("BENCH-LINES");
static const QString kLine = QStringLiteral("100");
static const QStringList kSubTables = {QStringLiteral("tb_dj_05_cp"), QStringLiteral("tb_dj_05_yl"),
                                       QStringLiteral("tb_dj_05_fl"), QStringLiteral("tb_dj_05_fs"),
                                       QStringLiteral("tb_dj_05_fq"), QStringLiteral("tb_dj_05_gf"),
                                       QStringLiteral("tb_dj_05_tz")};

// Sorts its own copy and takes the middle element. With seven runs that is index 3. With an even
// count it would be the upper of the two middle values. It is only called with kRuns values.
static double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// Median of the runs; `before` runs untimed ahead of each.
template <typename F, typename B>
static double timeMs(F &&f, B &&before)
{
    QList<double> runs;
    for (int i = 0; i < kRuns; ++i) {
        before();
        QElapsedTimer t;
        t.start();
        f();
        runs << t.nsecsElapsed() / 1e6;
    }
    return median(runs);
}

template <typename F>
static double timeMs(F &&f)
{
    return timeMs(f, [] {});
}

// What the user waits for after a click: the layout and painting of the page, and
// the strips that went away being freed.
static void settle()
{
    // Deferred deletes are delivered first, so strips that were dropped are destroyed inside the
    // timed span. processEvents then handles the queued layout and painting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

static QString literal(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    QString s = v.toString();
    // Backslashes are doubled before quotes are escaped. In the other order, the backslash added
    // for a quote would be doubled too. For example, O'Brien becomes 'O\'Brien'.
    s.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("'"), QLatin1String("\\'"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// Median wall time of one mariadb client process per run, running `script`.
static double clientMs(int port, const QString &script)
{
    const QString client = QStandardPaths::findExecutable(QStringLiteral("mariadb"));
    // TCP, batch output and utf8mb4 are set explicitly. The script goes in with -e, so the Chinese
    // literals reach the server as utf8mb4.
    const QStringList args = {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"),
                              QStringLiteral("-h127.0.0.1"), QStringLiteral("-P%1").arg(port),
                              QStringLiteral("-uroot"), QStringLiteral("--batch"),
                              QStringLiteral("--default-character-set=utf8mb4"), QStringLiteral("whp")};
    QList<double> wall;
    for (int i = 0; i < kRuns; ++i) {
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(client, args + QStringList{QStringLiteral("-e"), script});
        // Each run waits up to 120 s. Wall time includes process start-up. Anything on stderr is
        // printed, but the run still counts.
        p.waitForFinished(120000);
        wall << t.nsecsElapsed() / 1e6;
        const QByteArray err = p.readAllStandardError();
        if (!err.isEmpty())
            std::fprintf(stderr, "client: %s\n", err.constData());
    }
    return median(wall);
}

static bool fill()
{
    // One registration: 199 lines, 20 rows in each of their seven lists (27,999 rows).
    const QString line = QStringLiteral("lpad(l.seq, 3, '0')");
    // seq_1_to_199 and seq_1_to_20 are MariaDB sequence tables. Their join gives 199 × 20 = 3,980
    // rows per list table.
    const QStringList statements = {
        QStringLiteral("insert into tb_dj_00(iid, qymc, reg_year, reg_status) values ('%1', '基准企业', '2026', '1000000')"),
        QStringLiteral("insert into tb_dj_05(iid, scxhx, scxmc, cp_year_1, cp_year_2, cp_year_3, gyff, sbzt, sbczfs, "
                       "sbsysj_year, sbsysj_mon, gyms, gylx, gylx_xz, gylx_tt) "
                       "select '%1', %2, concat('第', l.seq, '号生产线'), '2023', '2024', '2025', '离子膜法', '1', '1', "
                       "'2008', '6', repeat('原盐化盐、精制、电解得烧碱与氯气。', 20), '4', '0', '0' from seq_1_to_199 l"),
        QStringLiteral("insert into tb_dj_05_cp(iid, scxhx, xh, cp_name, cp_fl, cp_flmc, IS_WH, CN, Cl_1, Cl_2, Cl_3) "
                       "select '%1', %2, r.seq, concat('产品', r.seq), '0101010102', '发烟硫酸', r.seq % 2, 1000 * r.seq, "
                       "900, 950, 980.5 from seq_1_to_199 l join seq_1_to_20 r"),
        QStringLiteral("insert into tb_dj_05_yl(iid, scxhx, xh, yl_name, IS_WH, xhde, sj_syl, syl_1, syl_2, syl_3) "
                       "select '%1', %2, r.seq, concat('原料', r.seq), '0', 1.5, 15000, 14000, 14100, 14200 "
                       "from seq_1_to_199 l join seq_1_to_20 r"),
        QStringLiteral("insert into tb_dj_05_fl(iid, scxhx, xh, fl_name, IS_WH, xhde, sj_syl, syl_1, syl_2, syl_3, ytdm, ytmc) "
                       "select '%1', %2, r.seq, concat('辅料', r.seq), '1', 0.02, 200, 190, 191, 192, '022', '萃取溶剂' "
                       "from seq_1_to_199 l join seq_1_to_20 r"),
        QStringLiteral("insert into tb_dj_05_fs(iid, scxhx, xh, fsqx, fsl) "
                       "select '%1', %2, r.seq, concat('WS-', r.seq), 3000 from seq_1_to_199 l join seq_1_to_20 r"),
        QStringLiteral("insert into tb_dj_05_fq(iid, scxhx, xh, fqqx, fql) "
                       "select '%1', %2, r.seq, concat('FQ-', r.seq), 120 from seq_1_to_199 l join seq_1_to_20 r"),
        QStringLiteral("insert into tb_dj_05_gf(iid, scxhx, xh, wfqx, jsdw, cll) "
                       "select '%1', %2, r.seq, '转移至场外', concat('处置单位', r.seq), 12.345 "
                       "from seq_1_to_199 l join seq_1_to_20 r"),
        QStringLiteral("insert into tb_dj_05_tz(iid, scxhx, xh, tzmc, cwjd, cwqd, pfqx) "
                       "select '%1', %2, r.seq, concat('污染物', r.seq), '电解槽', 0.001, 'WS-01' "
                       "from seq_1_to_199 l join seq_1_to_20 r"),
    };
    // The two-argument arg fills %1 with the iid and %2 with the line expression. The tb_dj_00
    // statement has no %2 and uses only the iid. The first failure stops the fill, and main exits
    // with 1.
    for (const QString &s : statements)
        if (!DMOD->Exec(s.arg(kIid, line))) {
            std::fprintf(stderr, "filling failed: %s\n", qPrintable(DMOD->LastError()));
            return false;
        }
    return true;
}

// The statements that open one line, values written in.
static QString openScript()
{
    QString script = QStringLiteral("select * from tb_dj_05 where iid = '%1' and scxhx = '%2';").arg(kIid, kLine);
    for (const QString &t : kSubTables)
        script += QStringLiteral("select * from %1 where iid = '%2' and scxhx = '%3' order by xh + 0;").arg(t, kIid, kLine);
    return script;
}

// The statements of a line's save: its rows deleted and written again in one
// transaction, values written in (as the line stands in the database).
static QString saveScript()
{
    QString script = QStringLiteral("start transaction;");
    QString inserts;
    for (const QString &t : QStringList{QStringLiteral("tb_dj_05")} + kSubTables) {
        script += QStringLiteral("delete from %1 where iid = '%2' and scxhx = '%3';").arg(t, kIid, kLine);
        // Reads the line's current rows to rebuild them as inserts. The saved script rewrites the
        // line exactly as it stands.
        QSqlQuery q = DMOD->Select(QStringLiteral("select * from %1 where iid = ? and scxhx = ?").arg(t), {kIid, kLine});
        while (q.next()) {
            const QSqlRecord r = q.record();
            QStringList columns, values;
            for (int i = 0; i < r.count(); ++i) {
                // Column names are backquoted so any name is taken as an identifier.
                columns << QLatin1Char('`') + r.fieldName(i) + QLatin1Char('`');
                values << literal(r.value(i));
            }
            inserts += QStringLiteral("insert into %1 (%2) values (%3);")
                           .arg(t, columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
        }
    }
    // All eight deletes come before all inserts, and the whole script is one transaction.
    return script + inserts + QStringLiteral("commit;");
}

static const QStringList kListStatements = {
    QStringLiteral("select scxhx, cp_name from tb_dj_05_cp where iid = ? order by scxhx, xh + 0"),
    QStringLiteral("select scxhx, yl_name from tb_dj_05_yl where iid = ? order by scxhx, xh + 0"),
    QStringLiteral("select scxhx, fl_name from tb_dj_05_fl where iid = ? order by scxhx, xh + 0"),
    QStringLiteral("select scxhx, tzmc from tb_dj_05_tz where iid = ? order by scxhx, xh + 0"),
    QStringLiteral("select scxhx, scxmc, gyff from tb_dj_05 where iid = ? order by scxhx asc")};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    LoadProgramLook();
    QLocale::setDefault(QLocale::c());
    // The port is the first argument. If it is missing, toInt gives 0.
    const int port = app.arguments().value(1).toInt();
    QTemporaryDir dir;
    ConfigureForServer(dir.path(), port);
    // Every message box is answered Ok. Only the draft-saved message is silent; any other is
    // printed to stderr.
    TShare::SetResponder([](const TShare::Box &box) {
        if (box.text != QStringLiteral("保存草稿成功！"))
            std::fprintf(stderr, "message: %s\n", qPrintable(box.text));
        return QMessageBox::Ok;
    });
    TDMOD dmod;
    if (!dmod.OpenMainConnection()) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(dmod.LastError()));
        return 1;
    }
    // The year and status match the tb_dj_00 row that fill writes.
    dmod.WorkYear = QStringLiteral("2026");
    if (!fill())
        return 1;
    DMOD->CurrentRegistrationId = kIid;
    DMOD->CurrentRegStatus = QStringLiteral("1000000");

    // Both forms docked in scroll boxes the size of the main window's pages, shown.
    QScrollArea lineBox, listBox;
    auto *lines = new Ttable_7_Form;
    auto *list = new Ttable_6_Form;
    // setWidget gives the scroll area ownership of the form, so the forms created with new are
    // freed with the boxes.
    lineBox.setWidget(lines);
    lineBox.setWidgetResizable(true);
    listBox.setWidget(list);
    listBox.setWidgetResizable(true);
    for (QScrollArea *box : {&lineBox, &listBox}) {
        box->resize(1240, 680);
        box->show();
    }
    // Loads the registration and lets it settle before any timing, so the first timed run does not
    // carry the first load.
    lines->LoadRecord(kIid);
    settle();

    std::printf("199 lines x 7 lists x 20 rows (%d rows); median of %d runs, milliseconds\n\n",
                199 * 7 * 20 + 199, kRuns);
    std::printf("%-40s %10s %12s %12s\n", "operation", "program", "statements", "client");

    const auto reopen = [&] {
        lines->LoadLine(kIid, kLine);
        settle();
    };
    const double open = timeMs([&] {
        lines->LoadLine(kIid, kLine);
        settle();
    });
    // Drains every row through the program's connection with bound values, without building any
    // strips.
    const double openStmts = timeMs([&] {
        QSqlQuery q = DMOD->Select(QStringLiteral("select * from tb_dj_05 where iid = ? and scxhx = ?"), {kIid, kLine});
        while (q.next()) {
        }
        for (const QString &t : kSubTables) {
            QSqlQuery s = DMOD->Select(QStringLiteral("select * from %1 where iid = ? and scxhx = ? order by xh + 0").arg(t),
                                       {kIid, kLine});
            while (s.next()) {
            }
        }
    });
    const double openClient = clientMs(port, openScript());
    std::printf("%-40s %10.2f %12.2f %12.2f\n", "open line 100 (8 statements, 140 rows)", open, openStmts, openClient);

    const double next = timeMs(
        [&] {
            lines->NextSheet();
            settle();
        },
        reopen);
    std::printf("%-40s %10.2f %12.2f %12.2f\n", "next line (\"下一张\")", next, openStmts, openClient);

    // Built once, before the saves run, from the line as it stands.
    const QString script = saveScript();
    // The write alone: WriteRows, with no reopen or layout afterwards.
    const double write = timeMs([&] { lines->WriteRows(); }, reopen);
    const double save = timeMs(
        [&] {
            lines->SaveRecord(true);
            settle();
        },
        reopen);
    const double saveClient = clientMs(port, script);
    std::printf("%-40s %10.2f %12.2f %12.2f\n", "save line 100 (draft; reopens line 001)", save, write, saveClient);

    const double refresh = timeMs([&] {
        list->RefreshList(kIid);
        settle();
    });
    const double listStmts = timeMs([&] {
        for (const QString &s : kListStatements) {
            QSqlQuery q = DMOD->Select(s, {kIid});
            while (q.next()) {
            }
        }
    });
    QString listScript;
    // Each ? is replaced by the quoted iid, and the statements are joined with semicolons for one
    // client run.
    for (const QString &s : kListStatements)
        listScript += QString(s).replace(QLatin1String("?"), literal(kIid)) + QLatin1Char(';');
    std::printf("%-40s %10.2f %12.2f %12.2f\n", "refresh the list (199 lines)", refresh, listStmts,
                clientMs(port, listScript));
    // A bare statement, so this figure is mostly the client's start-up cost.
    const double bare = clientMs(port, QStringLiteral("select 1;"));
    std::printf("%-40s %10s %12s %12.2f\n", "mariadb client start alone (select 1)", "", "", bare);

    std::printf("\nprogram: the whole step as the user waits for it (statements, strips, layout and\n"
                "painting, freeing the strips that went); statements: the same statements through the\n"
                "program's connection with bound values (for the save: the write alone, one transaction,\n"
                "without reopening the first line); client: wall time of one mariadb client process\n"
                "running the statements with the values written in (start-up included).\n");
    return 0;
}
