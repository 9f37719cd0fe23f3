// Times the main window's two list pages and the whole-country region tree on a
// large database, beside the same statements run by the mariadb command-line
// client. Starts a private database server of its own and removes it afterwards.
//
//   bench_lists [--rows N]      (default 50000 registrations and 50000 reports)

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

namespace {

const QString kTestDb = QStringLiteral(SOLVANTER_SOURCE_DIR "/tests/support/testdb.sh");

void say(const QString &text)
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
        p.start(kTestDb, {QStringLiteral("setup"), state});
        if (!p.waitForFinished(180000) || p.exitCode() != 0)
            return false;
        QFile f(state);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        port = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')).value(1).toInt();
        return port > 0;
    }
    ~Server()
    {
        if (!state.isEmpty())
            QProcess::execute(kTestDb, {QStringLiteral("cleanup"), state});
    }
};

// Median of `runs` timings of fn, in milliseconds.
double timeIt(const std::function<void()> &fn, int runs = 5)
{
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        fn();
        ms << t.nsecsElapsed() / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    return ms.at(ms.size() / 2);
}

struct Region {
    QString code, province, city, county;
};

// Inserts `rows` rows in statements of 1000 rows each, values bound.
bool bulkInsert(const QString &table, const QStringList &columns, int rows,
                const std::function<QVariantList(int)> &row)
{
    const QString one = QLatin1Char('(') + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))
                        + QLatin1Char(')');
    for (int first = 0; first < rows; first += 1000) {
        const int n = std::min(1000, rows - first);
        QVariantList values;
        for (int i = first; i < first + n; ++i)
            values += row(i);
        const QString sql = QStringLiteral("insert into %1 (%2) values %3")
                                .arg(table, columns.join(QLatin1Char(',')), QStringList(n, one).join(QLatin1Char(',')));
        if (!DMOD->Exec(sql, values)) {
            say(QStringLiteral("insert into %1 failed: %2").arg(table, DMOD->LastError()));
            return false;
        }
    }
    return true;
}

bool fill(int rows)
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
    std::sort(counties.begin(), counties.end(), [](const Region &a, const Region &b) { return a.code < b.code; });

    static const char *stems[] = {"化工", "精细化学品", "新材料", "石油化工", "农药", "医药中间体", "涂料", "染料"};
    static const char *forms[] = {"有限公司", "股份有限公司", "集团有限公司", "厂"};
    QRandomGenerator rnd(20140101);
    const auto company = [&](int i) {
        const Region &r = counties.at(int(rnd.bounded(counties.size())));
        return std::pair{r, r.city + QString::fromUtf8(stems[i % 8]) + QString::fromUtf8(forms[i % 4])
                                + QString::number(i)};
    };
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
                       return QVariantList{QStringLiteral("D%1").arg(i, 8, 10, QLatin1Char('0')), year(), name,
                                           QStringLiteral("%1X").arg(10000000 + i), flag(), flag(), flag(), flag(),
                                           flag(), rnd.bounded(3) ? QStringLiteral("1") : QStringLiteral("1200000"),
                                           r.code, r.province, r.city, r.county};
                   })
        && bulkInsert(QStringLiteral("tb_ppr_00"),
                      {"iid", "tb_year", "qymc", "zzjgdm", "dbr", "reg_code", "xzqh", "sheng", "shi", "xian",
                       "tbDate", "ppr_status"},
                      rows, [&](int i) {
                          const auto [r, name] = company(i);
                          const QString y = year();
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
        say(QStringLiteral("filled %1 registrations and %1 reports in %2 s").arg(rows).arg(t.elapsed() / 1000.0, 0, 'f', 1));
    return ok;
}

// One statement through the mariadb client: the process's wall time and the
// time the client itself reports for the statement.
struct ClientTime {
    double wallMs = -1;
    double reportedMs = -1;
};

ClientTime clientTime(int port, const QString &sql)
{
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
        p.waitForFinished(120000);
        const QByteArray out = p.readAllStandardOutput();
        walls << t.nsecsElapsed() / 1e6;
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("rows? in set \\(([0-9.]+) sec\\)")).match(QString::fromUtf8(out.right(400)));
        if (m.hasMatch())
            reported << m.captured(1).toDouble() * 1000;
    }
    std::sort(walls.begin(), walls.end());
    std::sort(reported.begin(), reported.end());
    return {walls.at(walls.size() / 2), reported.isEmpty() ? -1 : reported.at(reported.size() / 2)};
}

// A statement with its bound values written in (our own constants) for the client.
QString literal(QString sql, const QVariantList &values)
{
    for (const QVariant &v : values) {
        const bool number = v.typeId() == QMetaType::Int;
        const QString text = number ? v.toString() : QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
        sql.replace(sql.indexOf(QLatin1Char('?')), 1, text);
    }
    return sql;
}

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

    QTemporaryDir work;
    Server server;
    say(QStringLiteral("starting a private database server ..."));
    if (!server.start(work.filePath(QStringLiteral("db.state")))) {
        say(QStringLiteral("the database server did not start"));
        return 1;
    }
    QDir(work.path()).mkpath(QStringLiteral("conf"));
    QFile conf(work.filePath(QStringLiteral("conf/SysConfig.ini")));
    if (!conf.open(QIODevice::WriteOnly))
        return 1;
    conf.write(QStringLiteral("[System]\nDBHostIp=127.0.0.1\nDBHostPort=%1\nDBUserName=root\nDBPassWord=\ncodeOrName=1\n")
                   .arg(server.port)
                   .toUtf8());
    conf.close();
    InitSystemInfo(work.path());
    TShare::SetResponder([](const TShare::Box &box) {
        say(QStringLiteral("message: ") + box.text);
        return QMessageBox::Ok;
    });

    TDMOD dmod;
    if (!dmod.OpenMainConnection()) {
        say(QStringLiteral("no connection: ") + dmod.LastError());
        return 1;
    }
    if (!fill(rows))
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
    TShare::SetResponder([](const TShare::Box &) { return QMessageBox::Yes; });
    window.close();
    return 0;
}
