// Times the main window's two list pages and the whole-country region tree on a
// large database, beside the same statements run by the mariadb command-line
// client. Starts a private database server of its own and removes it afterwards.
//
//   bench_lists [--rows N] [--port P]   (default 50000 registrations and 50000 reports)
//
// With --port, the server running there is used instead (tls.sh); the rows are
// made only when it does not hold them yet. SOLVANTER_BENCH_SYSTEM (BenchConfig.h)
// times a shared-mode desk.

#include "DataModule.h"
#include "MainForm.h"
#include "QueryListModel.h"
#include "RegionTree.h"
#include "RegistrationTables.h"
#include "ReportTables.h"
#include "ShareCommon.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTableView>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "ListBench.h"

namespace {

int countItems(QTreeWidgetItem *item)
{
    int n = 1;
    for (int i = 0; i < item->childCount(); ++i)
        n += countItems(item->child(i));
    return n;
}

void expandEverything(QTreeWidgetItem *item)
{
    item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i)
        expandEverything(item->child(i));
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Solvanter"));
    int rows = 50000;
    const int at = app.arguments().indexOf(QStringLiteral("--rows"));
    if (at > 0)
        rows = app.arguments().value(at + 1).toInt();

    const int portAt = app.arguments().indexOf(QStringLiteral("--port"));
    const int givenPort = portAt > 0 ? app.arguments().value(portAt + 1).toInt() : 0;

    QTemporaryDir work;
    Server server;
    TDMOD dmod;
    if (!OpenBenchDatabase(server, work.path(), dmod, givenPort))
        return 1;
    QSqlQuery stored = dmod.Select(QStringLiteral("select count(*) from tb_dj_00"));
    if ((!stored.next() || stored.value(0).toInt() < rows) && !fill(rows, rows))
        return 1;
    dmod.Exec(QStringLiteral("analyze table tb_dj_00, tb_ppr_00"));
    dmod.Exec(QStringLiteral("insert into initialization(xzqh, xzqh_name, tjnd) values ('000000','全国','2026')"));

    TMain_Form window;
    window.show();
    QApplication::processEvents();

    say(QString());
    say(QStringLiteral("%1 | %2 | %3 | %4").arg(QStringLiteral("case").leftJustified(44), QStringLiteral("rows").rightJustified(6),
                                                 QStringLiteral("program ms").rightJustified(10),
                                                 QStringLiteral("client ms (wall / reported)")));
    const auto row = [&](const QString &name, int count, double ms, const QString &sql) {
        QString client = QStringLiteral("-");
        if (!sql.isEmpty()) {
            const ClientTime c = clientTime(server.port, sql);
            client = QStringLiteral("%1 / %2").arg(c.wallMs, 0, 'f', 1).arg(c.reportedMs, 0, 'f', 1);
        }
        say(QStringLiteral("%1 | %2 | %3 | %4")
                .arg(name.leftJustified(44))
                .arg(count, 6)
                .arg(ms, 10, 'f', 1)
                .arg(client));
    };

    // A list statement: read to its end as it stands, then the count and the first
    // page that the list runs for it; each beside the client.
    const auto listStatements = [&](const QString &name, const QString &sqlText, const QVariantList &values) {
        int n = 0;
        const double whole = timeIt([&] {
            QSqlQuery q = DMOD->Select(sqlText, values);
            n = 0;
            while (q.next())
                ++n;
        });
        row(name + QStringLiteral(": every row"), n, whole, literal(sqlText, values));
        const QString count = QStringLiteral("select count(*) from (%1) as listed_rows").arg(sqlText);
        const QString page = sqlText + QStringLiteral(" limit ? offset ?");
        const QVariantList first = values + QVariantList{TQueryListModel::PageRows, 0};
        const double firstScreen = timeIt([&] {
            QSqlQuery c = DMOD->Select(count, values);
            c.next();
            QSqlQuery q = DMOD->Select(page, first);
            n = 0;
            while (q.next())
                ++n;
        });
        row(name + QStringLiteral(": count + first page"), n, firstScreen,
            literal(count, values) + QStringLiteral("; ") + literal(page, first));
        int listed = 0;
        QSqlQuery counted = DMOD->Select(count, values);
        if (counted.next())
            listed = counted.value(0).toInt();
        const int lastPage = std::max(0, (listed - 1) / TQueryListModel::PageRows);
        const QVariantList deep = values + QVariantList{TQueryListModel::PageRows, lastPage * TQueryListModel::PageRows};
        const double deepPage = timeIt([&] {
            QSqlQuery q = DMOD->Select(page, deep);
            n = 0;
            while (q.next())
                ++n;
        });
        row(name + QStringLiteral(": page at row %1").arg(lastPage * TQueryListModel::PageRows), n, deepPage,
            literal(page, deep));
        // What the list itself reads for its last row (the last page, the order turned
        // round) and then for the page before it (from that page's first row), and for
        // a row 2,000 rows from the end with no page read near it.
        QList<double> ends, befores, nearEnds;
        for (int i = 0; i < 5; ++i) {
            TQueryListModel model({{QStringLiteral("iid"), QStringLiteral("iid")}});
            model.loadPaged(sqlText, values);
            const int rows = model.rowCount();
            QElapsedTimer t;
            t.start();
            model.text(rows - 1, QStringLiteral("iid"));
            ends << t.nsecsElapsed() / 1e6;
            t.restart();
            model.text(std::max(0, rows - 1 - TQueryListModel::PageRows), QStringLiteral("iid"));
            befores << t.nsecsElapsed() / 1e6;
            TQueryListModel other({{QStringLiteral("iid"), QStringLiteral("iid")}});
            other.loadPaged(sqlText, values);
            t.restart();
            other.text(std::max(0, rows - 2000), QStringLiteral("iid"));
            nearEnds << t.nsecsElapsed() / 1e6;
        }
        const auto med = [](QList<double> v) {
            std::sort(v.begin(), v.end());
            return v.at(v.size() / 2);
        };
        row(name + QStringLiteral(": list's last page"), listed, med(ends), QString());
        row(name + QStringLiteral(": list's page before it"), listed, med(befores), QString());
        row(name + QStringLiteral(": list's page 2,000 rows from the end"), listed, med(nearEnds), QString());
    };

    // Registration list: the whole statement read to its end (for comparison), the
    // count and first page the list runs, the whole refresh (statements, model,
    // view), and moving to the last row (the view asks for the last page).
    auto *years = window.findChild<QComboBox *>(QStringLiteral("dj_year_com"));
    for (const QString &year : {QString(), QStringLiteral("2020")}) {
        const QString sqlText = RegistrationListStatement(!year.isEmpty());
        const QVariantList values = year.isEmpty() ? QVariantList() : QVariantList{year};
        const QString which = year.isEmpty() ? QStringLiteral("all years") : QStringLiteral("year ") + year;
        listStatements(QStringLiteral("registration list, ") + which, sqlText, values);
        years->blockSignals(true);
        years->setCurrentIndex(year.isEmpty() ? 0 : years->findText(year));
        years->blockSignals(false);
        window.showPage(TMain_Form::HomeList);
        QApplication::processEvents();
        const double refresh = timeIt([&] {
            window.RefreshRegistrationList();
            QApplication::processEvents();
        });
        row(QStringLiteral("registration list refresh, ") + which, window.registrationModel()->rowCount(), refresh, QString());
        const double last = timeIt([&] {
            window.RefreshRegistrationList();
            QApplication::processEvents();
            window.registrationList()->scrollToBottom();
            QApplication::processEvents();
        });
        row(QStringLiteral("  refresh and scroll to the last row"), window.registrationModel()->rowCount(), last, QString());
    }

    // Region tree of the whole country: the main window's two levels, then every level.
    // (The tree's signals are held: a new current node would refresh the report list.)
    QTreeWidget *tree = window.regionTree();
    window.showPage(TMain_Form::ReportList);
    const double build = timeIt([&] {
        tree->blockSignals(true);
        tree->clear();
        BuildRegionTree(tree, QStringLiteral("000000"));
        tree->expandAll();
        tree->blockSignals(false);
        QApplication::processEvents();
    });
    row(QStringLiteral("region tree 000000, provinces, expand all"), countItems(tree->topLevelItem(0)), build,
        QStringLiteral("select xzqh, mc from area where xzqh = '000000'; "
                       "select xzqh, mc from area where xzqh like '__0000' and xzqh <> '000000' order by xzqh"));
    QTreeWidget full;
    LoadRegionChildrenOnExpand(&full);
    const double fullBuild = timeIt(
        [&] {
            full.clear();
            BuildRegionTree(&full, QStringLiteral("000000"));
            expandEverything(full.topLevelItem(0));
        },
        3);
    row(QStringLiteral("region tree 000000, every level (export)"), countItems(full.topLevelItem(0)), fullBuild, QString());

    // Report list: by region node and year.
    auto *queryYear = window.findChild<QComboBox *>(QStringLiteral("query_year"));
    const struct {
        const char *region, *year;
    } reportCases[] = {{"000000", ""}, {"000000", "2020"}, {"130000", ""}, {"130100", ""}, {"130102", ""}};
    for (const auto &c : reportCases) {
        const QString region = QLatin1String(c.region), year = QLatin1String(c.year);
        const TReportListStatement s = ReportListStatement(region, year);
        const QString which = region + (year.isEmpty() ? QString() : QStringLiteral(", year ") + year);
        listStatements(QStringLiteral("report list, ") + which, s.sql, s.values);
        // Select the tree node of the region (the tree holds the country and the provinces).
        QTreeWidgetItem *node = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (StateNode(*it) && StateNode(*it)->code == region)
                node = *it;
        queryYear->blockSignals(true);
        queryYear->setCurrentIndex(year.isEmpty() ? 0 : queryYear->findText(year));
        queryYear->blockSignals(false);
        if (node) {
            tree->blockSignals(true);
            tree->setCurrentItem(node);
            tree->blockSignals(false);
            const double refresh = timeIt([&] {
                window.RefreshReportList();
                QApplication::processEvents();
            });
            row(QStringLiteral("report list refresh, ") + which, window.reportModel()->rowCount(), refresh, QString());
        }
    }
    // A province read by a prefix of the code, as the list read it before the code
    // column of the province (same rows, same order), beside the list's own figures
    // above in the same run.
    {
        const TReportListStatement s = ReportListStatement(QStringLiteral("130000"), QString());
        QString byPrefix = s.sql;
        byPrefix.replace(QStringLiteral(" and sheng_dm = ?"), QStringLiteral(" and xzqh like ?"));
        if (byPrefix != s.sql)
            listStatements(QStringLiteral("report list, 130000 by code prefix"), byPrefix, {QStringLiteral("13%")});
    }
    TShare::SetResponder([](const TShare::Box &) { return QMessageBox::Yes; });
    window.close();
    return 0;
}
