// Times the final save and the load of the report's table one with 20 and 200
// chemical rows, and the cover's save, beside the same statements run by the
// mariadb client as one script (one client process per run, start-up included).
//
//   bench_report PORT     (report.sh starts the private database)

#include "BenchConfig.h"
#include "DataModule.h"
#include "ShareCommon.h"
#include "ppr_1_Frm.h"
#include "ppr_2_Frm.h"
#include "ppr_HXP_1_EDIT.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

// Measures, in milliseconds, how long the program's report forms take to save and load against a
// running database, beside the mariadb client running matching SQL. main connects through the data
// module and fills the cover form. It times the cover's save first, because each table form then
// takes its iid and head data from the cover. For 20 and then 200 chemical rows it fills a
// table-one form and times its save, then times a second form loading that report. Every figure,
// from the program or the client, is the median of kRuns runs from timeMs.
static const int kRuns = 7;

// The list is taken by value, so sorting leaves the caller's list alone. With an odd count such as
// 7, index 3 after sorting is the true middle; an even count picks the upper of the two middle
// values. The list must not be empty.
static double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

template <typename F>
static double timeMs(F &&f)
{
    QList<double> runs;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        // What the event loop does next (layout, deferred deletes) is part of the
        // user's wait, and keeps the queue as short as the running program has it.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Nanoseconds divided by 1e6 give fractional milliseconds, e.g. 2,345,000 ns becomes 2.345
        // ms.
        runs << t.nsecsElapsed() / 1e6;
    }
    return median(runs);
}

// Median wall time of the mariadb client running the script once per process.
static double clientMs(int port, const QString &script)
{
    const QString client = QStandardPaths::findExecutable(QStringLiteral("mariadb"));
    const QStringList args = {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"),
                              QStringLiteral("-h127.0.0.1"), QStringLiteral("-P%1").arg(port),
                              QStringLiteral("-uroot"), QStringLiteral("--batch"),
                              QStringLiteral("--default-character-set=utf8mb4"), QStringLiteral("whp"),
                              QStringLiteral("-e"), script};
    return timeMs([&] {
        QProcess p;
        p.start(client, args);
        // Waits up to 120 seconds for the client to exit; its output is never read.
        p.waitForFinished(120000);
    });
}

// What table one's final save sends, with the values written as literals.
static QString saveScript(const QString &iid, int rows)
{
    // QString::arg fills every %1 with the iid, then %2 with the row count stored in cp_count.
    QString s = QStringLiteral("start transaction;delete from tb_ppr_01 where iid='%1';"
                               "delete from tb_ppr_01_sub where iid='%1';"
                               "insert into tb_ppr_01(iid,yyqx,sc_xzqh,sc_sheng,sc_shi,sc_xian,postCode,hyfl_mc,hyfl_dm,"
                               "cp_count,tbrq) values('%1','长期','320102','江苏省','南京市','玄武区','210014',"
                               "'有机化学原料制造','2614',%2,'');")
                    .arg(iid)
                    .arg(rows);
    // %2 here is the row number, so row 3 gets XH 3 and the name 化学品3, the same text the form loop
    // below types into that strip.
    for (int i = 1; i <= rows; ++i)
        s += QStringLiteral("insert into tb_ppr_01_sub(iid,XH,CP_Name,IS_SC,IS_SY,CN,SJ_SYL,PRE_Cl,PRE_SYL) "
                            "values('%1',%2,'化学品%2','1','1','1200.000','30.000','980.500','28.250');")
                 .arg(iid)
                 .arg(i);
    // The status update and the commit close the transaction opened by the deletes at the start.
    s += QStringLiteral("update tb_ppr_00 set ppr_status='1100' where iid='%1';commit;").arg(iid);
    return s;
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // With no argument, value(1) is empty and the port becomes 0.
    const int port = app.arguments().value(1).toInt();
    QTemporaryDir dir;
    ConfigureForServer(dir.path(), port);
    // Every box passed to the responder gets Ok at once, so a save that asks a question does not
    // wait for a person.
    TShare::SetResponder([](const TShare::Box &) { return QMessageBox::Ok; });
    TDMOD dmod;
    if (!dmod.OpenMainConnection()) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(dmod.LastError()));
        return 1;
    }

    std::printf("median of %d runs, milliseconds\n\n", kRuns);
    std::printf("%-36s %10s %14s\n", "operation", "program", "mariadb client");

    Tppr_1_Form cover;
    cover.NewReport(QStringLiteral("320102"));
    cover.ED_qymc->setText(QStringLiteral("南京镕铧化工有限公司"));
    cover.SetOrgCode(QStringLiteral("12345678X00"));
    cover.ED_fddbr->setText(QStringLiteral("王大明"));
    cover.ED_lxr->setText(QStringLiteral("李小红"));
    const double coverSave = timeMs([&] { cover.SaveRecord(false); });
    const QString coverScript =
        QStringLiteral("start transaction;delete from tb_ppr_00 where iid='%1';insert into tb_ppr_00(iid,tb_year,qymc,"
                       "tbDate,ppr_status,sheng,shi,xian,xzqh,zzjgdm,dbr,lxr) values('%1','2026','南京镕铧化工有限公司',"
                       "'2026-01-01','1000','江苏省','南京市','玄武区','320102','12345678X','王大明','李小红');"
                       "update tb_ppr_00 set ppr_status='1000' where iid='%1';commit;")
            .arg(cover.iid());
    std::printf("%-36s %10.2f %14.2f\n", "cover save", coverSave, clientMs(port, coverScript));

    for (int rows : {20, 200}) {
        Tppr_2_Form table;
        // The callback captures cover by reference, so cover must outlive table.
        table.setHeadSource([&cover] { return cover.headData(); });
        table.LoadRecord(cover.iid());
        table.ED_yyqx->setText(QStringLiteral("长期"));
        table.postcode->setText(QStringLiteral("210014"));
        table.ED_hydm->setText(QStringLiteral("2614"));
        table.ED_hymc->setText(QStringLiteral("有机化学原料制造"));
        for (int i = 1; i <= rows; ++i) {
            // Row 1 reuses the form's first strip and every later row adds one, so 20 rows make 19
            // calls to addChemical.
            Tppr_hxp_1_EDIT_Form *s = i == 1 ? table.chemicalStrips().first() : table.addChemical();
            s->CP_Memo->setPlainText(QStringLiteral("化学品%1").arg(i));
            s->ck_sc->setChecked(true);
            s->ck_sy->setChecked(true);
            s->ed_cn->setText(QStringLiteral("1200.000"));
            s->ed_syl->setText(QStringLiteral("30.000"));
            s->en_cl_0->setText(QStringLiteral("980.500"));
            s->ed_sy_0->setText(QStringLiteral("28.250"));
        }
        // Each run saves the same filled form again under the same iid, so later runs replace what
        // the first run wrote.
        const double save = timeMs([&] {
            if (!table.SaveRecord(false))
                std::fprintf(stderr, "save failed\n");
        });
        std::printf("%-36s %10.2f %14.2f\n", qPrintable(QStringLiteral("table one save, %1 rows").arg(rows)), save,
                    clientMs(port, saveScript(cover.iid(), rows)));
        // A separate form loads the report that table just saved, with as many chemical rows as
        // were timed above.
        Tppr_2_Form other;
        other.setHeadSource([&cover] { return cover.headData(); });
        const double load = timeMs([&] { other.LoadRecord(cover.iid()); });
        const QString loadScript =
            QStringLiteral("select * from tb_ppr_01 where iid='%1';select * from tb_ppr_01_sub where iid='%1' order by XH;")
                .arg(cover.iid());
        std::printf("%-36s %10.2f %14.2f\n", qPrintable(QStringLiteral("table one load, %1 rows").arg(rows)), load,
                    clientMs(port, loadScript));
    }
    return 0;
}
