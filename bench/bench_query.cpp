// Times the enterprise query page on a large database: 50,000 registrations and
// 200,000 reports of every year, each with a chemical sheet (table five) or a
// substance sheet (table two), beside the same statements run by the mariadb
// command-line client; what the triggers that keep the names' pairs of characters
// cost a save and a large import; the plans of the chemical search. Starts a
// private database server of its own and removes it afterwards.
//
//   bench_query [--registrations N] [--reports M]

#include "EnterpriseQuery.h"
#include "ListBench.h"
#include "MainForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// Chemicals of the catalogue with their CAS numbers, for the sheets.
struct Chemical {
    QString name, cas;
};

QList<Chemical> catalogue()
{
    QList<Chemical> out;
    // Rows are ordered by CAS with a limit, so an unchanged catalogue always gives the same 300 or
    // fewer chemicals.
    QSqlQuery q = DMOD->Select(QStringLiteral("select cname, cas from d_xhwz where cas <> '' and cname <> '' "
                                              "order by cas limit 300"));
    while (q.next())
        out << Chemical{q.value(0).toString(), q.value(1).toString()};
    return out;
}

bool fillSheets(int registrations, int reports, const QList<Chemical> &chemicals)
{
    // The fixed seed makes every run assign the same chemicals to the same rows.
    QRandomGenerator rnd(20260101);
    // bounded(n) yields 0..n−1, so chemicals must not be empty; main checks this before calling.
    const auto pick = [&] { return chemicals.at(int(rnd.bounded(chemicals.size()))); };
    return bulkInsert(QStringLiteral("tb_dj_06"), {"iid", "hx", "whpmc", "WH_CAS"}, registrations,
                      [&](int i) {
                          const Chemical c = pick();
                          // The iid is D followed by eight zero-padded digits: i = 42 gives
                          // D00000042.
                          return QVariantList{QStringLiteral("D%1").arg(i, 8, 10, QLatin1Char('0')), 1, c.name, c.cas};
                      })
           && bulkInsert(QStringLiteral("tb_ppr_02"), {"iid", "CP_XH", "CP_Name", "CP_TYPE"}, reports, [&](int i) {
                  // Report rows use the prefix P in the same eight-digit form, and each row's
                  // CP_XH is "001".
                  return QVariantList{QStringLiteral("P%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("001"),
                                      pick().name, QStringLiteral("1")};
              });
}

// Milliseconds of one run of fn.
double once(const std::function<bool()> &fn)
{
    QElapsedTimer t;
    t.start();
    // A failure is printed, but the elapsed time is still returned, so a failed run still shows a
    // figure.
    if (!fn())
        say(QStringLiteral("failed: ") + DMOD->LastError());
    return t.nsecsElapsed() / 1e6;
}

// What keeping the pairs costs: registrations written into the head table (its
// triggers fill the pair table) beside the same into a copy of it without
// triggers, in bulk (an import) and one at a time (a save).
void triggerCost(int bulk)
{
    DMOD->Exec(QStringLiteral("drop table if exists dj_plain"));
    // CREATE TABLE ... LIKE copies columns and indexes but not triggers, so dj_plain is the head
    // table without the pair bookkeeping.
    DMOD->Exec(QStringLiteral("create table dj_plain like tb_dj_00"));
    say(QString());
    say(QStringLiteral("writing registrations | with pairs ms | without ms"));
    // Returns a row generator for a prefix; each row's iid, name and code carry the row number, so
    // names differ and give the triggers distinct pairs.
    const auto row = [](const QString &prefix) {
        return [prefix](int i) {
            return QVariantList{prefix + QString::number(i), QStringLiteral("2026"),
                                QStringLiteral("宁波市精细化学品股份有限公司%1").arg(i), QStringLiteral("3302%1").arg(i)};
        };
    };
    const QStringList columns{"iid", "reg_year", "qymc", "zzjgdm"};
    // Both inserts use the prefix T and the same rows; the delete below removes them from the head
    // table by that prefix.
    const double withPairs = once([&] { return bulkInsert(QStringLiteral("tb_dj_00"), columns, bulk, row(QStringLiteral("T"))); });
    const double without = once([&] { return bulkInsert(QStringLiteral("dj_plain"), columns, bulk, row(QStringLiteral("T"))); });
    say(QStringLiteral("insert %1 (statements of 1000 rows) | %2 | %3").arg(bulk).arg(withPairs, 0, 'f', 0).arg(without, 0, 'f', 0));
    // The delete is timed too, because triggers run on deleting rows as well as on writing them.
    const double deleteWith = once([] { return DMOD->Exec(QStringLiteral("delete from tb_dj_00 where iid like 'T%'")); });
    const double deleteWithout = once([] { return DMOD->Exec(QStringLiteral("delete from dj_plain")); });
    say(QStringLiteral("delete them | %1 | %2").arg(deleteWith, 0, 'f', 0).arg(deleteWithout, 0, 'f', 0));
    for (const QString &table : {QStringLiteral("tb_dj_00"), QStringLiteral("dj_plain")}) {
        int n = 0;
        const double insert = timeIt([&] {
            DMOD->Exec(QStringLiteral("insert into %1 (iid, reg_year, qymc) values (?, '2026', ?)").arg(table),
                       {QStringLiteral("S%1").arg(++n), QStringLiteral("宁波市精细化学品股份有限公司")});
        });
        // Resetting n makes the rename and delete address the same S1, S2, … rows the insert
        // wrote, in the same order, so every timed statement hits an existing row.
        n = 0;
        const double rename = timeIt([&] {
            DMOD->Exec(QStringLiteral("update %1 set qymc = ? where iid = ?").arg(table),
                       {QStringLiteral("宁波市新材料有限公司"), QStringLiteral("S%1").arg(++n)});
        });
        n = 0;
        const double remove = timeIt([&] {
            DMOD->Exec(QStringLiteral("delete from %1 where iid = ?").arg(table), {QStringLiteral("S%1").arg(++n)});
        });
        say(QStringLiteral("one row into %1: insert / rename / delete | %2 / %3 / %4")
                .arg(table)
                .arg(insert, 0, 'f', 1)
                .arg(rename, 0, 'f', 1)
                .arg(remove, 0, 'f', 1));
    }
    DMOD->Exec(QStringLiteral("drop table dj_plain"));
}

// The server's plan for a statement: table, access and index of each step.
void explain(const QString &what, const TEnterpriseStatement &st)
{
    say(QString());
    say(QStringLiteral("plan: ") + what);
    // EXPLAIN takes the same bound values as the search, so the plan is the one for these values.
    QSqlQuery q = DMOD->Select(QStringLiteral("explain ") + st.sql, st.values);
    while (q.next())
        say(QStringLiteral("  %1 %2 %3 key=%4 rows=%5 %6")
                .arg(q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(5).toString(),
                     q.value(8).toString(), q.value(9).toString()));
}

int option(const QStringList &args, const QString &name, int fallback)
{
    // Position 0 is the program path, so only a later match counts; a flag with nothing after it
    // gives 0, and "--reports 1000" gives 1000.
    const int at = args.indexOf(name);
    return at > 0 ? args.value(at + 1).toInt() : fallback;
}

} // namespace

int main(int argc, char *argv[])
{
    // Without a platform given, the offscreen one lets the windows run with no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Solvanter"));
    const int registrations = option(app.arguments(), QStringLiteral("--registrations"), 50000);
    const int reports = option(app.arguments(), QStringLiteral("--reports"), 200000);

    QTemporaryDir work;
    Server server;
    TDMOD dmod;
    // On failure main returns 1 before any data is written.
    if (!OpenBenchDatabase(server, work.path(), dmod))
        return 1;
    const QList<Chemical> chemicals = catalogue();
    if (chemicals.isEmpty()) {
        say(QStringLiteral("the catalogue d_xhwz is empty"));
        return 1;
    }
    // Registrations and reports are written first, then the sheets that refer to them by iid;
    // either failing ends the run.
    if (!fill(registrations, reports) || !fillSheets(registrations, reports, chemicals))
        return 1;
    // ANALYZE refreshes the optimiser's statistics after the bulk loads, so the plans and timings
    // reflect the full tables.
    dmod.Exec(QStringLiteral("analyze table tb_dj_00, tb_ppr_00, tb_dj_06, tb_ppr_02, name_gram"));
    dmod.Exec(QStringLiteral("insert into initialization(xzqh, xzqh_name, tjnd) values ('000000','全国','2026')"));

    RegisterProgramForms();
    TMain_Form window;
    window.show();
    // Pending events run so the query page is built and laid out before anything is timed.
    window.EnterQuery();
    QApplication::processEvents();
    TQuery_Form *page = window.queryForm();

    // A registration's name and code in the middle of the data, for the narrow cases.
    QSqlQuery mid = DMOD->Select(QStringLiteral("select qymc, zzjgdm, xzqh from tb_dj_00 where iid = ?"),
                                 {QStringLiteral("D%1").arg(registrations / 2, 8, 10, QLatin1Char('0'))});
    // The row chosen is the middle registration: with 50000 it is D00025000.
    mid.next();
    const QString name = mid.value(0).toString(), code = mid.value(1).toString(), county = mid.value(2).toString();
    // The middle chemical of the list gives a name and CAS number that the sheets use.
    const Chemical chemical = chemicals.at(chemicals.size() / 2);

    say(QString());
    say(QStringLiteral("%1 | %2 | %3 | %4 | %5")
            .arg(QStringLiteral("case").leftJustified(40), QStringLiteral("rows").rightJustified(5),
                 QStringLiteral("statement ms").rightJustified(12), QStringLiteral("page ms").rightJustified(8),
                 QStringLiteral("client ms (wall / reported)")));
    const struct {
        QString what;
        TEnterpriseSearch search;
    } cases[] = {
        {QStringLiteral("name, a part found once"), {name.right(9), {}, {}, {}}},
        {QStringLiteral("name, a part found everywhere"), {QStringLiteral("化工"), {}, {}, {}}},
        {QStringLiteral("name, a part found nowhere"), {QStringLiteral("无此企业"), {}, {}, {}}},
        {QStringLiteral("name, common pairs in a rare part"), {QStringLiteral("化工厂2500"), {}, {}, {}}},
        {QStringLiteral("name, one character found nowhere"), {QStringLiteral("X"), {}, {}, {}}},
        {QStringLiteral("name, one character found everywhere"), {QStringLiteral("化"), {}, {}, {}}},
        {QStringLiteral("organisation code, whole"), {{}, code, {}, {}}},
        {QStringLiteral("organisation code, first 4"), {{}, code.left(4), {}, {}}},
        {QStringLiteral("region, a province"), {{}, {}, county.left(2) + QStringLiteral("0000"), {}}},
        {QStringLiteral("region, a county"), {{}, {}, county, {}}},
        {QStringLiteral("chemical by name"), {{}, {}, {}, chemical.name}},
        {QStringLiteral("chemical by CAS number"), {{}, {}, {}, chemical.cas}},
        {QStringLiteral("chemical by CAS, in a province"), {{}, {}, county.left(2) + QStringLiteral("0000"), chemical.cas}},
        {QStringLiteral("name part and province"), {QStringLiteral("化工"), {}, county.left(2) + QStringLiteral("0000"), {}}},
    };
    for (const auto &c : cases) {
        // This statement is built once for the client run and its probe.
        const TEnterpriseStatement st = EnterpriseSearchStatement(c.search, TQuery_Form::Limit + 1);
        int rows = 0;
        // The statement that chooses the way (for a part of a name) and the search.
        const double statement = timeIt([&] {
            const TEnterpriseStatement s = EnterpriseSearchStatement(c.search, TQuery_Form::Limit + 1);
            QSqlQuery q = DMOD->Select(s.sql, s.values);
            rows = 0;
            while (q.next())
                ++rows;
        });
        // The whole search of the page: the statement, the list filled, painted.
        page->query_Name->setText(c.search.name);
        page->query_Code->setText(c.search.code);
        page->query_Chem->setText(c.search.chemical);
        // Signals are blocked so clearing the tree's current item starts no search of the page's
        // own; the region is then set from the case.
        page->query_Tree->blockSignals(true);
        page->query_Tree->setCurrentItem(nullptr);
        page->query_Tree->blockSignals(false);
        TEnterpriseSearch shown = page->criteria();
        shown.region = c.search.region;
        const double whole = timeIt([&] {
            const TEnterpriseStatement s = EnterpriseSearchStatement(shown, TQuery_Form::Limit + 1);
            QSqlQuery q = DMOD->Select(s.sql, s.values);
            QList<QTreeWidgetItem *> items;
            while (q.next())
                items << new QTreeWidgetItem({q.value(2).toString(), q.value(3).toString(), q.value(4).toString()});
            page->query_List->clear();
            page->query_List->addTopLevelItems(items);
            QApplication::processEvents();
        });
        // When the search has a probe statement, it runs first in the same client script, so the
        // client time covers both statements.
        const ClientTime client = clientTime(server.port, (st.probeSql.isEmpty() ? QString()
                                                           : literal(st.probeSql, st.probeValues) + QStringLiteral(";\n"))
                                                              + literal(st.sql, st.values));
        say(QStringLiteral("%1 | %2 | %3 | %4 | %5 / %6")
                .arg(c.what.leftJustified(40))
                .arg(rows, 5)
                .arg(statement, 12, 'f', 1)
                .arg(whole, 8, 'f', 1)
                .arg(client.wallMs, 0, 'f', 1)
                .arg(client.reportedMs, 0, 'f', 1));
    }
    // Plans of the two chemical searches and the narrow name search, printed after the timings.
    explain(QStringLiteral("chemical by name"), EnterpriseSearchStatement({{}, {}, {}, chemical.name}, TQuery_Form::Limit + 1));
    explain(QStringLiteral("chemical by CAS number"), EnterpriseSearchStatement({{}, {}, {}, chemical.cas}, TQuery_Form::Limit + 1));
    explain(QStringLiteral("name, a part found once"), EnterpriseSearchStatement({name.right(9), {}, {}, {}}, TQuery_Form::Limit + 1));
    // --import sets the bulk size of the trigger comparison, 20000 by default.
    triggerCost(option(app.arguments(), QStringLiteral("--import"), 20000));
    return 0;
}
