// Finding a part of an enterprise name through the pairs of characters kept
// beside the names: the rows found are exactly those of matching every name,
// also after names change, records go and new ones come.
#include "DataModule.h"
#include "EnterpriseQuery.h"
#include "NameGrams.h"
#include "TestSupport.h"

#include <QSqlQuery>
#include <QtTest>

using namespace TestSupport;

class TestEnterpriseSearch : public DatabaseTest
{
    Q_OBJECT
private slots:
    void pairsOfAName_data();
    void pairsOfAName();
    void foundAsByMatchingEveryName();
    void pairsFollowEveryWrite();

protected:
    void setUp() override;

private:
    static QStringList parts();
    void compareWithMatching();
    void verifyPairsMatchTheNames();
};

// Names with CJK and Latin letters of both cases, full-width forms, digits,
// repeated characters, spaces and the characters a pattern would read.
void TestEnterpriseSearch::setUp()
{
    const QStringList registrations{"南京甲化工有限公司", "ABC化工abc", "abcabc", "aaaa", "50%化工", "a_b公司",
                                    "a\\b公司", "X", "", "１２３４", "化 工"};
    const QStringList reports{"南京甲化工有限公司", "xABCx", "aaab", "50_化工", "a%b公司", "Ａｂｃ", "化工化工化工"};
    for (int i = 0; i < registrations.size(); ++i)
        QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_00 (iid, reg_year, qymc, xzqh) values (?, '2015', ?, '320102')"),
                           {QStringLiteral("D%1").arg(i), registrations.at(i)}));
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_00 (iid, reg_year) values ('DN', '2015')")));
    for (int i = 0; i < reports.size(); ++i)
        QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_ppr_00 (iid, tb_year, qymc, xzqh) values (?, ?, ?, '320102')"),
                           {QStringLiteral("R%1").arg(i), QString::number(2013 + i), reports.at(i)}));
}

QStringList TestEnterpriseSearch::parts()
{
    return {"化工", "甲化工", "有限公司", "工有", "abc", "ABC", "Abc", "bca", "cab", "aa", "aaa", "aaaa", "aaaaa",
            "50%", "0%", "%化", "50_", "_化", "a_b", "a%b", "a\\b", "\\b", "１２", "２３４", "化 工", "工化工",
            "不存在", "ｂｃ", "bc", "X", "a", "%", "_"};
}

void TestEnterpriseSearch::pairsOfAName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("most");
    QTest::addColumn<QStringList>("grams");
    QTest::newRow("each pair once, case aside") << "abABab" << 0 << QStringList{"ab", "bA"};
    QTest::newRow("repeated character") << "aaaa" << 0 << QStringList{"aa"};
    QTest::newRow("CJK") << "化工厂" << 0 << QStringList{"化工", "工厂"};
    QTest::newRow("one character has none") << "化" << 0 << QStringList{};
    QTest::newRow("spread when too many") << "abcdefgh" << 3 << QStringList{"ab", "de", "gh"};
}

void TestEnterpriseSearch::pairsOfAName()
{
    QFETCH(QString, text);
    QFETCH(int, most);
    QFETCH(QStringList, grams);
    QCOMPARE(NameGrams(text, most), grams);
}

// The search's rows against every name matched by the same pattern, in the
// search's order; every part goes through the pairs (one character through
// the pairs starting with it and the names' last characters).
void TestEnterpriseSearch::compareWithMatching()
{
    for (const QString &part : parts()) {
        const TEnterpriseStatement st = EnterpriseSearchStatement({part, {}, {}, {}}, 100);
        QVERIFY(st.probeSql.contains(QStringLiteral("name_gram")));
        QVERIFY(st.sql.contains(QStringLiteral("h.iid in (")) || st.sql.contains(QStringLiteral("where false")));
        QSqlQuery q = DMOD->Select(st.sql, st.values);
        QVERIFY2(q.isActive(), qPrintable(DMOD->LastError()));
        QStringList found;
        while (q.next())
            found << q.value(1).toString();
        QString pattern = part;
        pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('%'), QStringLiteral("\\%"))
            .replace(QLatin1Char('_'), QStringLiteral("\\_"));
        QSqlQuery all = DMOD->Select(
            QStringLiteral("select iid from (select 1 as kind, iid, reg_year as year, qymc from tb_dj_00 union all "
                           "select 2, iid, tb_year, qymc from tb_ppr_00) r where qymc like ? "
                           "order by qymc, year desc, kind, iid"),
            {QLatin1Char('%') + pattern + QLatin1Char('%')});
        QStringList matching;
        while (all.next())
            matching << all.value(0).toString();
        QVERIFY2(found == matching, qPrintable(part + QStringLiteral(": ") + found.join(QLatin1Char(',')) +
                                               QStringLiteral(" instead of ") + matching.join(QLatin1Char(','))));
    }
}

// Every pair of every name is there, and nothing else.
void TestEnterpriseSearch::verifyPairsMatchTheNames()
{
    const QString expected = QStringLiteral(
        "select kind, substring(qymc, s.seq, 2) as gram, iid from (select 1 as kind, iid, qymc from tb_dj_00 "
        "union all select 2, iid, qymc from tb_ppr_00) h join seq_1_to_499 s on s.seq < char_length(h.qymc) "
        "union all select 1, right(qymc, 1), iid from tb_dj_00 where char_length(qymc) > 0 "
        "union all select 2, right(qymc, 1), iid from tb_ppr_00 where char_length(qymc) > 0");
    QCOMPARE(Number(QStringLiteral("select count(*) from (%1) e where not exists (select 1 from name_gram g "
                                   "where g.kind = e.kind and g.gram = e.gram and g.iid = e.iid)")
                        .arg(expected)),
             0);
    QCOMPARE(Number(QStringLiteral("select count(*) from name_gram g where not exists (select 1 from (%1) e "
                                   "where g.kind = e.kind and g.gram = e.gram and g.iid = e.iid)")
                        .arg(expected)),
             0);
}

void TestEnterpriseSearch::foundAsByMatchingEveryName()
{
    verifyPairsMatchTheNames();
    compareWithMatching();
    // A common part read in name order within a region (the region's index is
    // read instead): the same rows.
    QVERIFY(DMOD->Exec(QStringLiteral("update tb_ppr_00 set xzqh = '110101' where iid = 'R3'")));
    const TEnterpriseStatement st =
        EnterpriseSearchStatement({QStringLiteral("化"), {}, QStringLiteral("320000"), {}}, 100, 2);
    QVERIFY(st.sql.contains(QStringLiteral("ignore index")));
    QSqlQuery q = DMOD->Select(st.sql, st.values);
    QVERIFY2(q.isActive(), qPrintable(DMOD->LastError()));
    QStringList found;
    while (q.next())
        found << q.value(1).toString();
    QCOMPARE(found, (QStringList{"D4", "D1", "D10", "R6", "D0", "R0"})); // R3 "50_化工" is elsewhere
}

void TestEnterpriseSearch::pairsFollowEveryWrite()
{
    // Renamed (also in case alone), a name taken away and one given, a record's
    // id changed, records deleted and added.
    for (const char *sql : {"update tb_dj_00 set qymc = 'ab化工cab' where iid = 'D3'",
                            "update tb_dj_00 set qymc = null where iid = 'D0'",
                            "update tb_dj_00 set qymc = '无锡50%有限公司' where iid = 'DN'",
                            "update tb_ppr_00 set iid = 'R9' where iid = 'R1'",
                            "update tb_ppr_00 set qymc = 'XABCX' where iid = 'R2'",
                            "delete from tb_dj_00 where iid in ('D1', 'D4')",
                            "delete from tb_ppr_00 where iid = 'R6'",
                            "insert into tb_ppr_00 (iid, tb_year, qymc) values ('R7', '2020', '苏州aaaa化工')"})
        QVERIFY2(DMOD->Exec(QString::fromUtf8(sql)), sql);
    verifyPairsMatchTheNames();
    compareWithMatching();
    QVERIFY(DMOD->Exec(QStringLiteral("delete from tb_ppr_00")));
    QCOMPARE(Number(QStringLiteral("select count(*) from name_gram where kind = 2")), 0);
}

QTEST_MAIN(TestEnterpriseSearch)
#include "tst_enterprise_search.moc"
