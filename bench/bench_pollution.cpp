// Table seven with 50 rows in each of its seven lists: load, final save and the
// recount of the two discharge totals, beside the same statements run by the
// mariadb command-line client.
//
//   bench_pollution PORT [ROWS]      (a private server with the schema, see pollution.sh)

#include "BenchConfig.h"
#include "DataModule.h"
#include "ProgramLook.h"
#include "ShareCommon.h"
#include "table_11_Frm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QScrollArea>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kRuns = 7;

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

double timeIt(const std::function<void()> &fn)
{
    QList<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        fn();
        ms << t.nsecsElapsed() / 1e6;
    }
    return median(ms);
}

// Median wall time of one mariadb client process running the script.
double clientMs(int port, const QString &script)
{
    const QString client = QStandardPaths::findExecutable(QStringLiteral("mariadb"));
    QList<double> wall;
    for (int i = 0; i < kRuns; ++i) {
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(client, {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"), QStringLiteral("-h127.0.0.1"),
                         QStringLiteral("-P%1").arg(port), QStringLiteral("-uroot"), QStringLiteral("--batch"),
                         QStringLiteral("--default-character-set=gbk"), QStringLiteral("whp"), QStringLiteral("-e"), script});
        p.waitForFinished(120000);
        p.readAllStandardOutput();
        wall << t.nsecsElapsed() / 1e6;
    }
    return median(wall);
}

// The stored rows of the registration as one transaction of literal statements
// (our own figures and names, no quotes inside): what the save sends, for the client.
QString saveScript(const QString &iid, const QStringList &tables)
{
    QString script = QStringLiteral("start transaction;");
    for (const QString &t : tables)
        script += QStringLiteral("delete from %1 where iid = '%2';").arg(t, iid);
    for (const QString &t : tables) {
        QSqlQuery q = DMOD->Select(QStringLiteral("select * from %1 where iid = ?").arg(t), {iid});
        while (q.next()) {
            QStringList values;
            for (int c = 0; c < q.record().count(); ++c)
                values << QLatin1Char('\'') + q.value(c).toString() + QLatin1Char('\'');
            script += QStringLiteral("insert into %1 values (%2);").arg(t, values.join(QLatin1Char(',')));
        }
    }
    return script + QStringLiteral("commit;");
}

void fill(Ttable_11_Form &form, int rows)
{
    form.ck_fsss_1->setChecked(true);
    form.ck_fsss_2->setChecked(true);
    form.ed_fscs->setText(QStringLiteral("1200.500"));
    for (TStripList *list : form.lists()) {
        list->clear();
        for (int i = 1; i <= rows; ++i) {
            TRowStrip *s = list->addStrip();
            // Every box of the strip gets something of its kind.
            for (QLineEdit *box : s->findChildren<QLineEdit *>()) {
                if (!box->isEnabled())
                    continue;
                const bool number = box->alignment() & Qt::AlignRight;
                box->setText(number ? QString::number(i * 1.25, 'f', 3) : QStringLiteral("第%1行").arg(i));
            }
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    LoadProgramLook();
    const int port = app.arguments().value(1).toInt();
    const int rows = app.arguments().value(2, QStringLiteral("50")).toInt();
    QTemporaryDir dir;
    ConfigureForServer(dir.path(), port);
    int messages = 0;
    TShare::SetResponder([&messages](const TShare::Box &) {
        ++messages;
        return QMessageBox::Ok;
    });
    TDMOD dmod;
    if (!dmod.OpenMainConnection()) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(dmod.LastError()));
        return 1;
    }
    const QString iid = QStringLiteral("bench7");
    DMOD->Exec(QStringLiteral("insert into tb_dj_00(iid, qymc, reg_year, reg_status) values (?, '基准企业', '2019', '1111111')"), {iid});

    // Docked as the workbook docks a page: in a scroll box of a page's size.
    QScrollArea box;
    auto &form = *new Ttable_11_Form;
    box.setWidget(&form);
    box.setWidgetResizable(true);
    box.resize(1240, 680);
    box.show();
    form.LoadRecord(iid);
    fill(form, rows);
    QApplication::processEvents();
    if (!form.SaveRecord(false)) {
        std::fprintf(stderr, "the save failed\n");
        return 1;
    }
    QStringList tables = {QStringLiteral("tb_dj_07")};
    for (TStripList *list : form.lists())
        tables << list->table();
    int stored = 0;
    for (const QString &t : tables.mid(1)) {
        QSqlQuery q = DMOD->Select(QStringLiteral("select count(*) from %1 where iid = ?").arg(t), {iid});
        q.next();
        stored += q.value(0).toInt();
    }

    std::printf("%d rows in each of the 7 lists (%d sub-rows); median of %d runs, milliseconds\n\n", rows, stored, kRuns);
    std::printf("%-46s %10s %10s\n", "operation", "program", "client");

    // Load: the eight statements, the strips made and filled, the page laid out.
    const double load = timeIt([&] {
        form.LoadRecord(iid);
        QApplication::processEvents();
    });
    QString selects;
    for (const QString &t : tables)
        selects += QStringLiteral("select * from %1 where iid = '%2' order by %3;").arg(t, iid, t == tables.first() ? QStringLiteral("iid") : QStringLiteral("XH"));
    std::printf("%-46s %10.2f %10.2f\n", "load (8 selects, 350 strips)", load, clientMs(port, selects));

    // Final save: the number checks, then deletes and inserts in one transaction.
    messages = 0;
    const double save = timeIt([&] { form.SaveRecord(false); });
    std::printf("%-46s %10.2f %10.2f\n", "final save (8 deletes, 351 inserts)", save, clientMs(port, saveScript(iid, tables)));
    // The first final save after opening the page makes every strip not yet made.
    const double firstSave = timeIt([&] {
        form.LoadRecord(iid);
        QApplication::processEvents();
        form.SaveRecord(false);
    }) - load;
    std::printf("%-46s %10.2f %10s\n", "final save right after opening", firstSave, "-");

    // Totals: the recount alone, and one typed amount (the row change that runs it).
    const double recount = timeIt([&] { form.RecalcDischargeTotals(); });
    std::printf("%-46s %10.3f %10s\n", "recount of the two totals", recount, "-");
    QLineEdit *amount = form.m_fspk->stripsAs<TFSPF_11_EDIT_Form>().first()->ed_fs_pfl;
    int k = 0;
    const double typed = timeIt([&] { amount->setText(QString::number(++k)); });
    std::printf("%-46s %10.3f %10s\n", "one outlet amount changed (row change)", typed, "-");
    std::printf("\nmessages answered during the saves: %d (one per save expected)\n", messages);
    return 0;
}
