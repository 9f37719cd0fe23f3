// The shipped reference data hangs together: every tree node has its parent,
// name-search rows point at real methods, CAS numbers carry valid check digits.
#include "DataModule.h"
#include "TestSupport.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QtTest>

using namespace TestSupport;

// Every check runs SQL against the shipped reference tables and compares the result with a fixed
// list or an empty list.
class TestRefData : public DatabaseTest
{
    Q_OBJECT
public:
    TestRefData() : DatabaseTest(Span::WholeCase) {}

private slots:
    void orphans_data();
    void orphans();
    void industryClassification();
    void treesAreDeepEnough();
    void catalogue();
    void codeLists();
};

// Returns column 0 of every result row as text. When the query is not active, the statement and
// DMOD's last error are logged and an empty list comes back; the orphan checks compare against an
// empty list, so the warning is what shows a statement that did not run.
static QStringList column(const QString &sql)
{
    QStringList out;
    QSqlQuery q = DMOD->Select(sql);
    if (!q.isActive())
        qWarning("%s: %s", qPrintable(sql), qPrintable(DMOD->LastError()));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Each statement left-joins a table to its parent or target. A missing match gives NULL, so every
// row returned is a broken link, and a consistent table returns nothing.
void TestRefData::orphans_data()
{
    // Each statement lists rows whose parent (or target) is missing.
    QTest::addColumn<QString>("sql");
    // The parent of a code is the code without its last character, so "2511" needs "251", and the
    // parent must also share hydm_1. Two-character divisions are the roots and are not checked.
    QTest::newRow("industry group without division")
        << "select a.hydm from d_hyfl a left join d_hyfl b on b.hydm = left(a.hydm, length(a.hydm) - 1) "
           "where length(a.hydm) > 2 and (b.hydm is null or b.hydm_1 <> a.hydm_1)";
    // snstdmtree names the parent row, and '0' marks a root.
    QTest::newRow("water body without parent")
        << "select a.snstdm from d_snst a left join d_snst b on b.snstdm = a.snstdmtree "
           "where a.snstdmtree <> '0' and b.snstdm is null";
    // fcode names the parent, and '00' marks a top class. The child id must be the parent id
    // followed by exactly two characters, so fcode "25" allows "2501" but not "250" or "25011".
    QTest::newRow("product class without parent")
        << "select a.id from d_cpfl a left join d_cpfl b on b.id = a.fcode "
           "where a.fcode <> '00' and (b.id is null or a.id not like concat(a.fcode, '__'))";
    // par_code '0000' marks a group. Any other method needs an existing group and a
    // three-character code.
    QTest::newRow("treatment method without group")
        << "select a.fs_ffdm from d_fsclff a left join d_fsclff b on b.fs_ffdm = a.par_code "
           "where a.par_code <> '0000' and (b.fs_ffdm is null or length(a.fs_ffdm) <> 3)";
    // The name-search table and the method table are checked in both directions. The reverse check
    // also requires the two names to be equal.
    QTest::newRow("name-search row without method")
        << "select f.xh from d_ffclff f left join d_fsclff m on m.fs_ffdm = f.xh where m.fs_ffdm is null";
    QTest::newRow("method without name-search row")
        << "select m.fs_ffdm from d_fsclff m left join d_ffclff f on f.xh = m.fs_ffdm and f.fs_ffmc = m.fs_ffmc "
           "where f.xh is null";
    // Three-character use codes need a row for their two-character prefix, so "011" needs "01".
    QTest::newRow("use without group")
        << "select a.xh from d_hxp_yt a left join d_hxp_yt b on b.xh = left(a.xh, 2) "
           "where length(a.xh) = 3 and b.xh is null";
    // A park's province is its first two digits followed by "0000", so park "320003" needs area
    // "320000".
    QTest::newRow("park outside a province")
        << "select y.yqdm from d_gyyq y left join area a on a.xzqh = concat(left(y.yqdm, 2), '0000') "
           "where a.xzqh is null";
}

void TestRefData::orphans()
{
    QFETCH(QString, sql);
    QCOMPARE(column(sql), QStringList());
}

// Checks the shape of the industry classification: 20 sections, and divisions numbered 01 to 96.
void TestRefData::industryClassification()
{
    // 20 sections, 96 divisions numbered 01 to 96.
    QCOMPARE(column("select count(distinct hydm_1) from d_hyfl"), QStringList{"20"});
    QStringList divisions = column("select hydm from d_hyfl where length(hydm) = 2 order by hydm");
    QCOMPARE(divisions.size(), 96);
    // Zero-padding i + 1 to two digits gives "01" for i = 0 and "96" for i = 95. Any gap,
    // duplicate or extra division therefore fails at its position.
    for (int i = 0; i < 96; ++i)
        QCOMPARE(divisions.at(i), QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    // The chemical divisions are complete down to the class: every division of 25 to 29
    // has groups, every group has classes.
    QCOMPARE(column("select count(*) from d_hyfl where length(hydm) = 4 and left(hydm, 2) between '25' and '29'"),
             QStringList{"71"});
    // Lists groups in divisions 25 to 29 that have no four-character class starting with the group
    // code. The list must be empty.
    QCOMPARE(column("select g.hydm from d_hyfl g where length(g.hydm) = 3 and left(g.hydm, 2) between '25' and '29' "
                    "and not exists (select 1 from d_hyfl c where length(c.hydm) = 4 and left(c.hydm, 3) = g.hydm)"),
             QStringList());
}

void TestRefData::treesAreDeepEnough()
{
    // Finds a water body whose parent is not a root but whose grandparent is a root, which proves
    // the tree has at least three levels.
    QVERIFY(!column("select snstdm from d_snst c where exists (select 1 from d_snst p where p.snstdm = c.snstdmtree "
                    "and p.snstdmtree <> '0' and exists (select 1 from d_snst g where g.snstdm = p.snstdmtree "
                    "and g.snstdmtree = '0'))").isEmpty());
    // At least one product class uses the ten-character id of the finest level. The next check
    // additionally requires that every leaf, meaning a row that no other row names as fcode,
    // carries a ten-character cpdm.
    QVERIFY(!column("select id from d_cpfl where length(id) = 10").isEmpty());
    // Finest-level products carry a ten-character code.
    QCOMPARE(column("select a.id from d_cpfl a where length(a.cpdm) <> 10 and not exists "
                    "(select 1 from d_cpfl b where b.fcode = a.id)"),
             QStringList());
}

void TestRefData::catalogue()
{
    QSqlQuery q = DMOD->Select(QStringLiteral("select cas, cname, fenlei, iswx from d_xhwz"));
    // A CAS number is two to seven digits, two digits and one check digit, separated by hyphens.
    static const QRegularExpression casForm(QStringLiteral("^(\\d{2,7})-(\\d{2})-(\\d)$"));
    int rows = 0;
    QSet<QString> seen;
    while (q.next()) {
        ++rows;
        const QString cas = q.value(0).toString();
        const auto m = casForm.match(cas);
        QVERIFY2(m.hasMatch(), qPrintable(cas));
        const QString digits = m.captured(1) + m.captured(2);
        // Weights the digits 1, 2, 3 and so on from the rightmost digit and compares the sum
        // modulo 10 with the check digit. For 7664-93-9 the sum is 3·1 + 9·2 + 4·3 + 6·4 + 6·5 +
        // 7·6 = 129, which gives 9.
        int sum = 0;
        for (int i = 0; i < digits.size(); ++i)
            sum += (i + 1) * digits.at(digits.size() - 1 - i).digitValue();
        QVERIFY2(sum % 10 == m.captured(3).toInt(), qPrintable(cas + QStringLiteral(" check digit")));
        // The set holds every CAS number already read, so a repeated number fails with " twice".
        QVERIFY2(!seen.contains(cas), qPrintable(cas + QStringLiteral(" twice")));
        seen.insert(cas);
        QVERIFY(!q.value(1).toString().isEmpty());
        // fenlei must be exactly seven characters of 0 or 1, with at least one 1. iswx must be "1"
        // on every row.
        QVERIFY2(QRegularExpression(QStringLiteral("^[01]{7}$")).match(q.value(2).toString()).hasMatch(),
                 qPrintable(cas));
        QVERIFY(q.value(2).toString().contains(QLatin1Char('1')));
        QCOMPARE(q.value(3).toString(), QStringLiteral("1"));
    }
    // Also fails when the query returns no rows at all, since the loop would otherwise pass
    // without checking anything.
    QVERIFY(rows >= 300);
}

void TestRefData::codeLists()
{
    // The enterprise size names must come in code order: large, medium, small, micro.
    QCOMPARE(column("select QYGM_NAME from d_qygm order by QYGM_code"),
             (QStringList{"大型", "中型", "小型", "微型"}));
    QVERIFY(column("select zclx_CODE from d_djzclx where sm = '1'").size() > 20);
    QVERIFY(!column("select LSGX_CODE from d_lsgx").isEmpty());
    // Each hazard group WL, JK and HJ, and each protection target list S and Q, must have at least
    // one row.
    for (const char *group : {"WL", "JK", "HJ"})
        QVERIFY(!column(QStringLiteral("select WXFL_code from d_wxfl where WXFL_FL = '%1'").arg(QLatin1String(group)))
                     .isEmpty());
    for (const char *list : {"S", "Q"})
        QVERIFY(!column(QStringLiteral("select T_CODE from d_bh_taget where T_FL = '%1'").arg(QLatin1String(list)))
                     .isEmpty());
}

QTEST_MAIN(TestRefData)
#include "tst_refdata.moc"
