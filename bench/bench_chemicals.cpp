// Times table five (the hazardous-chemical sheets) and tables four and six on a
// registration of 199 sheets with 20 rows in each of their three strip lists,
// beside the mariadb client running the same statements.
//
//   bench_chemicals PORT     (chemicals.sh starts the private database)

#include "BenchTiming.h"
#include "BenchConfig.h"
#include "DataModule.h"
#include "ProgramLook.h"
#include "ShareCommon.h"
#include "table_10_Frm.h"
#include "table_8_Frm.h"
#include "table_9_Frm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QScrollArea>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

// Run count printed in the header line.
static const int kRuns = 7;
static const int kSheets = 199;
static const int kRowsPerList = 20;
// All filled rows belong to this one registration id, which is also set as the current
// registration before the forms load.
static const QString kIid = QStringLiteral("BENCH-CHEM");

// Median wall time of one mariadb client process running `script` (start-up included).
static double clientMs(int port, const QString &script)
{
    // findExecutable returns an empty string when mariadb is not on PATH.
    const QString client = QStandardPaths::findExecutable(QStringLiteral("mariadb"));
    const QStringList args = {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"),
                              QStringLiteral("-h127.0.0.1"), QStringLiteral("-P%1").arg(port),
                              QStringLiteral("-uroot"), QStringLiteral("--batch"),
                              QStringLiteral("--default-character-set=utf8mb4"), QStringLiteral("whp"),
                              QStringLiteral("-e"), script};
    // The timed span covers process start, the statements and draining stdout. The process gets at
    // most 120 seconds, and its exit status is not checked.
    return timeMs([&] {
        QProcess p;
        p.start(client, args);
        p.waitForFinished(120000);
        p.readAllStandardOutput();
    });
}

// Bulk rows with bound values, 500 to a statement.
static bool insertRows(const QString &table, const QStringList &columns, int rows,
                       const std::function<QVariantList(int)> &row)
{
    // All rows are generated in memory before one InsertRows call.
    QList<QVariantList> all;
    for (int i = 0; i < rows; ++i)
        all << row(i);
    return DMOD->InsertRows(table, columns, all);
}

static bool fill()
{
    const auto text = [](const char *stem, int sheet, int row) {
        return QString::fromUtf8(stem) + QStringLiteral("%1-%2").arg(sheet).arg(row);
    };
    // Each strip list gets 199 x 20 = 3980 rows.
    const int subRows = kSheets * kRowsPerList;
    return insertRows(QStringLiteral("tb_dj_06"),
                      {"iid", "hx", "whpmc", "sp_mc", "WH_CAS", "wh_FL", "wl_zt", "gl_lb", "yqyt_1", "yqyt_mc_1",
                       "wx_hjwh", "wx_jkwh", "wx_wlwh", "hd_sc", "hd_sy", "scx_id", "scnl", "sj_syl", "cl_year_1",
                       "cl_year_2", "cl_year_3", "cl_value_1", "cl_value_2", "cl_value_3", "sy_year_1", "sy_year_2",
                       "sy_year_3", "sy_value_1", "sy_value_2", "sy_value_3", "sum_zcl"},
                      kSheets,
                      [&](int i) {
                          // Sheet numbers run from 1 to 199. wh_FL cycles 2, 3, 1 as hx goes 1, 2,
                          // 3, so 66 sheets (hx 2, 5, ... 197) get class 3 and 133 get 1 or 2.
                          // gl_lb is 2 for odd hx and 1 for even, giving 100 and 99 sheets for
                          // table six's two selects.
                          const int hx = i + 1;
                          return QVariantList{kIid, hx, text("化学品", hx, 0), text("商品", hx, 0), QStringLiteral("64-17-5"),
                                              QString::number(1 + hx % 3), QStringLiteral("2"), QString::number(1 + hx % 2),
                                              QStringLiteral("022"), QStringLiteral("萃取溶剂"), QStringLiteral("对水生环境的危害"),
                                              QStringLiteral("皮肤腐蚀"), QStringLiteral("易燃液体"), QStringLiteral("1"),
                                              QStringLiteral("1"), QStringLiteral("001"), 5000, 300, "2012", "2013", "2014",
                                              4000, 4100, 4200, "2012", "2013", "2014", 200, 210, 220, 30};
                      })
           && insertRows(QStringLiteral("tb_dj_06_zf"), {"iid", "hx", "zf_hx", "zf_mc", "zw_mc", "zf_CAS", "zf_HL"}, subRows,
                         [&](int i) {
                             // Maps the flat index to sheet and row: i = 0 gives sheet 1, row 1; i
                             // = 25 gives sheet 2, row 6. text("组分", 2, 6) yields "组分2-6".
                             const int hx = 1 + i / kRowsPerList, n = 1 + i % kRowsPerList;
                             return QVariantList{kIid, hx, QString::number(n), text("组分", hx, n), text("中文名", hx, n),
                                                 QStringLiteral("64-17-5"), QStringLiteral("5")};
                         })
           && insertRows(QStringLiteral("tb_dj_06_zc"), {"iid", "hx", "zc_hx", "zc_mc", "zc_zdl", "zc_bzfs"}, subRows,
                         [&](int i) {
                             const int hx = 1 + i / kRowsPerList, n = 1 + i % kRowsPerList;
                             return QVariantList{kIid, hx, QString::number(n), text("仓库", hx, n), 1.5,
                                                 QStringLiteral("桶装")};
                         })
           && insertRows(QStringLiteral("tb_dj_06_fx"), {"iid", "hx", "fx_hx", "fx_place", "fx_fs", "fx_cs"}, subRows,
                         [&](int i) {
                             const int hx = 1 + i / kRowsPerList, n = 1 + i % kRowsPerList;
                             return QVariantList{kIid, hx, QString::number(n), text("位置", hx, n), QStringLiteral("泄漏"),
                                                 QStringLiteral("围堰")};
                         });
}

// The statements of opening one sheet, as the client runs them.
static QString openScript(int hx)
{
    // The first select lists the registration's sheet numbers; the rest read one sheet and its
    // three strip lists. The strip numbers are stored as text, so "+ 0" orders them numerically,
    // putting 10 after 9.
    const QString key = QStringLiteral("iid = '%1' and hx = %2").arg(kIid).arg(hx);
    return QStringLiteral("select hx from tb_dj_06 where iid = '%1' order by hx asc; select * from tb_dj_06 where %2; "
                          "select * from tb_dj_06_zf where %2 order by zf_hx + 0; "
                          "select * from tb_dj_06_zc where %2 order by zc_hx + 0; "
                          "select * from tb_dj_06_fx where %2 order by fx_hx + 0;")
        .arg(kIid, key);
}

// A sheet's save as the client runs it: the four deletes and the 61 inserts in one
// transaction, then the reopening of the registration.
static QString saveScript()
{
    // Always sheet 1. Its values repeat what fill stored for hx 1: wh_FL 1 + 1 % 3 = 2 and gl_lb 1
    // + 1 % 2 = 2. That makes the four deletes plus 1 + 3 x 20 = 61 inserts an identical rewrite.
    const QString key = QStringLiteral("iid = '%1' and hx = 1").arg(kIid);
    QString s = QStringLiteral("start transaction;");
    for (const char *t : {"tb_dj_06", "tb_dj_06_fx", "tb_dj_06_zc", "tb_dj_06_zf"})
        s += QStringLiteral("delete from %1 where %2;").arg(QLatin1String(t), key);
    s += QStringLiteral("insert into tb_dj_06 (iid, hx, whpmc, sp_mc, WH_CAS, wh_FL, wl_zt, gl_lb, yqyt_mc_1, yqyt_1, "
                        "wx_hjwh, wx_jkwh, wx_wlwh, hd_sc, hd_sy, scx_id, scnl, sj_syl, cl_year_1, cl_year_2, cl_year_3, "
                        "cl_value_1, cl_value_2, cl_value_3, sy_year_1, sy_year_2, sy_year_3, sy_value_1, sy_value_2, "
                        "sy_value_3, sum_zcl) values ('%1', '1', '化学品1-0', '商品1-0', '64-17-5', '2', '2', '2', "
                        "'萃取溶剂', '022', '对水生环境的危害', '皮肤腐蚀', '易燃液体', '1', '1', '001', '5000', '300', "
                        "'2012', '2013', '2014', '4000', '4100', '4200', '200', '210', '220', '30.000');")
             .arg(kIid);
    for (int n = 1; n <= kRowsPerList; ++n) {
        s += QStringLiteral("insert into tb_dj_06_zf (iid, hx, zf_hx, zf_mc, zw_mc, zf_CAS, zf_HL) values "
                            "('%1', '1', '%2', '组分1-%2', '中文名1-%2', '64-17-5', '5');")
                 .arg(kIid)
                 .arg(n);
        s += QStringLiteral("insert into tb_dj_06_zc (iid, hx, zc_hx, zc_mc, zc_zdl, zc_bzfs) values "
                            "('%1', '1', '%2', '仓库1-%2', '1.5', '桶装');")
                 .arg(kIid)
                 .arg(n);
        s += QStringLiteral("insert into tb_dj_06_fx (iid, hx, fx_hx, fx_place, fx_fs, fx_cs) values "
                            "('%1', '1', '%2', '位置1-%2', '泄漏', '围堰');")
                 .arg(kIid)
                 .arg(n);
    }
    // The reopen after the commit is the same statement set as opening sheet 1.
    return s + QStringLiteral("commit;") + openScript(1);
}

static QString tableFourScript()
{
    // Two selects split by wh_fl: classes 1 and 2 (133 sheets here), then class 3 (66 sheets).
    return QStringLiteral("select whpmc,sp_mc,scnl,sj_syl,cl_value_3,sy_value_3,sum_zcl,wh_fl from tb_dj_06 "
                          "where iid = '%1' and wh_fl in ('1','2') order by hx asc; "
                          "select whpmc,sp_mc,yqyt_mc_1,yqyt_mc_2,yqyt_mc_3,yqyt_mc_4,yqyt_mc_5,yqyt_qt,cl_value_3,"
                          "sy_value_3,sum_zcl,wh_fl from tb_dj_06 where iid = '%1' and wh_fl = '3' order by hx asc;")
        .arg(kIid);
}

static QString tableSixScript()
{
    // One select per gl_lb value, 1 then 2, each ordered by sp_mc.
    QString s;
    for (const char *c : {"1", "2"})
        s += QStringLiteral("select whpmc,sp_mc,hd_sc,hd_sy,scnl,sj_syl,cl_value_3,sy_value_3,sum_zcl from tb_dj_06 "
                            "where iid = '%1' and gl_lb = '%2' order by sp_mc asc;")
                 .arg(kIid, QLatin1String(c));
    return s;
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Applies the program's style sheet before any form exists, so polish and size-hint costs are
    // included in the timings.
    LoadProgramLook();
    const int port = app.arguments().value(1).toInt();
    // Without a positive port it prints the usage line and exits with 2.
    if (port <= 0) {
        std::fprintf(stderr, "usage: bench_chemicals PORT\n");
        return 2;
    }
    QTemporaryDir dir;
    ConfigureForServer(dir.path(), port);
    int boxes = 0;
    // Answers every message box with Ok so no modal dialog blocks a timed step. Any text other
    // than the save-success message is printed to stderr.
    TShare::SetResponder([&boxes](const TShare::Box &box) {
        ++boxes;
        if (box.text != QStringLiteral("保存信息成功！"))
            std::fprintf(stderr, "message: %s\n", qPrintable(box.text));
        return QMessageBox::Ok;
    });
    TDMOD dmod;
    if (!dmod.OpenMainConnection()) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(dmod.LastError()));
        return 1;
    }
    if (!fill()) {
        std::fprintf(stderr, "fill failed: %s\n", qPrintable(DMOD->LastError()));
        return 1;
    }
    // Set before any form is created or loaded.
    DMOD->CurrentRegistrationId = kIid;
    std::printf("%d sheets, %d rows in each strip list; median of %d runs, milliseconds\n\n", kSheets, kRowsPerList, kRuns);
    std::printf("%-52s %10s %10s\n", "operation", "program", "client");

    // Each form docked as the workbook docks a page: in a scroll box of a page's size.
    const auto dock = [](QScrollArea &box, QWidget *form) {
        box.setWidget(form);
        box.setWidgetResizable(true);
        // 1240 x 680 gives each form a page-sized viewport, so layout work matches what the
        // workbook does.
        box.resize(1240, 680);
        box.show();
    };
    QScrollArea sheetBox, fourBox, sixBox;
    // The forms are heap-allocated and handed to the scroll areas through setWidget, which takes
    // ownership of them.
    auto &sheet = *new Ttable_9_Form;
    dock(sheetBox, &sheet);
    // The program time is measured first, as the caller's argument, and the client run for the
    // same statements follows.
    const auto report = [&](const char *what, double program, const QString &script) {
        std::printf("%-52s %10.2f %10.2f\n", what, program, clientMs(port, script));
    };

    // processEvents inside the timed lambda includes the layout and paint work the operation
    // queued.
    report("table five: open (sheet list, first sheet, 60 strips)", timeMs([&] {
               sheet.LoadRecord(kIid);
               QApplication::processEvents();
           }),
           openScript(1));
    report("table five: page to the next sheet", timeMs([&] {
               sheet.NextSheet();
               QApplication::processEvents();
           }),
           openScript(2));
    // Reloading returns the form to sheet 1, the sheet saveScript rewrites.
    sheet.LoadRecord(kIid);
    if (!sheet.CheckRecord().isEmpty())
        std::fprintf(stderr, "the sheet does not pass its checks: %s\n", qPrintable(sheet.CheckRecord()));
    report("table five: final save of a sheet (checks, write, reopen)", timeMs([&] {
               // Sets the trade name to the value fill stored for sheet 1, so the save writes the
               // data already there.
               sheet.ED_sp_mc->setText(QStringLiteral("商品1-0"));
               sheet.SaveRecord(false);
               QApplication::processEvents();
           }),
           saveScript());
    auto &four = *new Ttable_8_Form;
    dock(fourBox, &four);
    // Docked in its own scroll area, like the sheet, before its load is timed.
    report("table four: load (199 sheets in three sections)", timeMs([&] {
               four.LoadSummary(kIid);
               QApplication::processEvents();
           }),
           tableFourScript());
    auto &six = *new Ttable_10_Form;
    dock(sixBox, &six);
    // Same as table four, but against the two gl_lb selects.
    report("table six: load (199 sheets in two sections)", timeMs([&] {
               six.LoadSummary(kIid);
               QApplication::processEvents();
           }),
           tableSixScript());
    std::printf("\nprogram: the form's whole operation (statements, strips, layout); client: wall time of\n"
                "one mariadb client process running the same statements (start-up included).\n");
    return 0;
}
