// Tables four and six: read-only lists of the stored hazardous-chemical sheets.
#include "RegTestSupport.h"
#include "table_10_Frm.h"
#include "table_8_Frm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace TestSupport;
using namespace RegTest;

// Each slot starts from the stored registration that the base's setUp puts in m_iid. store writes
// hazardous-chemical sheets into it, and the slots load table four or six over them.
class TestChemicalSummaries : public RegistrationFormTest
{
    Q_OBJECT
private slots:
    void emptyRegistration();
    void tableFourByClass();
    void tableSixByCategory();
    void refreshShowsNewSheets();
    void printing();

private:
    // One tb_dj_06 row. hx is the sheet number, and store also derives the capacity from it. cls
    // goes into wh_FL and picks table four's section; category goes into gl_lb and picks table
    // six's list.
    struct Sheet {
        int hx;
        const char *name, *trade, *cls, *category;
        const char *uses = "";  // "use1;use2;…" into yqyt_mc_1…
        const char *other = ""; // yqyt_qt
    };
    // Besides the fields of `s`, it stores fixed values: hd_sc '1', hd_sy '0', sj_syl 20,
    // cl_value_3 30, sy_value_3 40 and sum_zcl 3.75. These are the numbers the slots expect on
    // every strip.
    void store(const Sheet &s);
    // Reads one line edit from each strip, through a pointer to member, and keeps the strips'
    // order. Example: column(products, &TChemical_8_Strip::ed_cpmc) lists every product's trade
    // name.
    template <class Strip>
    static QStringList column(const QList<Strip *> &strips, QLineEdit *Strip::*box)
    {
        QStringList out;
        for (Strip *s : strips)
            out << (s->*box)->text();
        return out;
    }
};

void TestChemicalSummaries::store(const Sheet &s)
{
    // scnl is 100 + hx, so sheet 1 shows "101" and sheet 3 shows "103".
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_06(iid, hx, whpmc, sp_mc, wh_FL, gl_lb, hd_sc, hd_sy, scnl, sj_syl, "
                                      "cl_value_3, sy_value_3, sum_zcl, yqyt_qt) "
                                      "values (?, ?, ?, ?, ?, ?, '1', '0', ?, 20, 30, 40, 3.75, ?)"),
                       {m_iid, s.hx, QString::fromUtf8(s.name), QString::fromUtf8(s.trade), QString::fromUtf8(s.cls),
                        QString::fromUtf8(s.category), 100 + s.hx, QString::fromUtf8(s.other)}));
    // The position in the list picks the column: "染料;;颜料" sets yqyt_mc_1 and yqyt_mc_3 and leaves
    // yqyt_mc_2 alone. The default "" splits into one empty entry, so it updates nothing.
    const QStringList uses = QString::fromUtf8(s.uses).split(QLatin1Char(';'));
    for (int i = 0; i < uses.size(); ++i)
        if (!uses.at(i).isEmpty())
            QVERIFY(DMOD->Exec(QStringLiteral("update tb_dj_06 set yqyt_mc_%1 = ? where iid = ? and hx = ?").arg(i + 1),
                               {uses.at(i), m_iid, s.hx}));
}

void TestChemicalSummaries::emptyRegistration()
{
    Ttable_8_Form four;
    four.LoadSummary(m_iid);
    for (int section = 0; section < 3; ++section) {
        QCOMPARE(four.countBox(section)->text(), QStringLiteral("0"));
        QVERIFY(four.strips(section).isEmpty());
    }
    // The raw-materials count box is the child named ed_YF_count.
    QCOMPARE(four.findChild<QLineEdit *>(QStringLiteral("ed_YF_count")), four.countBox(Ttable_8_Form::RawMaterials));
    Ttable_10_Form six;
    six.LoadSummary(m_iid);
    QCOMPARE(six.count(Ttable_10_Form::KeyChemicals), 0);
    QCOMPARE(six.count(Ttable_10_Form::OtherChemicals), 0);
    QVERIFY(!six.Modified());
    // Table four is a read-only list and has no draft button.
    QVERIFY(!four.findChild<QPushButton *>(QStringLiteral("btn_draft")));
}

void TestChemicalSummaries::tableFourByClass()
{
    store({4, "乙醇", "酒精", "2", "2"});
    store({1, "甲苯", "甲苯甲", "1", "1"});
    store({2, "苯", "纯苯", "3", "1", "染料;;颜料", "清洗"});
    store({3, "丙酮", "丙酮乙", "1", "2"});
    store({5, "硫酸", "硫酸丙", "3", "2", ";溶剂"});
    // Class "0" belongs to no section, so only five of the six sheets appear: 2 products, 1
    // intermediate and 2 raw materials.
    store({6, "草稿品", "草稿", "0", "0"});
    Ttable_8_Form four;
    four.LoadSummary(m_iid);
    const auto products = four.rows(Ttable_8_Form::Products);
    QCOMPARE(column(products, &TChemical_8_Strip::ed_cpmc), (QStringList{"甲苯甲", "丙酮乙"}));
    QCOMPARE(column(products, &TChemical_8_Strip::ed_whmc), (QStringList{"甲苯", "丙酮"}));
    QCOMPARE(column(products, &TChemical_8_Strip::ed_scnl), (QStringList{"101", "103"}));
    QCOMPARE(column(products, &TChemical_8_Strip::en_cl_0), (QStringList{"30", "30"}));
    QCOMPARE(column(products, &TChemical_8_Strip::ed_zcl_0), (QStringList{"3.75", "3.75"}));
    QCOMPARE(column(products, &TChemical_8_Strip::ed_zyl_0), (QStringList{"40", "40"}));
    // The strip's number label counts from 1, so the second product shows "2".
    QCOMPARE(products.last()->numberLabel()->text(), QStringLiteral("2"));
    QCOMPARE(column(four.rows(Ttable_8_Form::Intermediates), &TChemical_8_Strip::ed_cpmc), QStringList{"酒精"});
    // Raw materials show their uses, each row its own.
    const auto raw = four.rows(Ttable_8_Form::RawMaterials);
    // For raw materials ed_scnl holds the uses instead of a capacity. Each non-empty use is
    // followed by ';', and yqyt_qt is appended as "其他：…;". So "染料;;颜料" with "清洗" gives
    // "染料;颜料;其他：清洗;", and ";溶剂" gives "溶剂;".
    QCOMPARE(column(raw, &TChemical_8_Strip::ed_scnl), (QStringList{"染料;颜料;其他：清洗;", "溶剂;"}));
    QCOMPARE(column(raw, &TChemical_8_Strip::ed_cpmc), (QStringList{"纯苯", "硫酸丙"}));
    QCOMPARE((QStringList{four.countBox(0)->text(), four.countBox(1)->text(), four.countBox(2)->text()}),
             (QStringList{"2", "1", "2"}));
    QVERIFY(products.first()->ed_cpmc->isReadOnly());
}

void TestChemicalSummaries::tableSixByCategory()
{
    // Here the fifth field (gl_lb) picks the list. "2" goes to the other chemicals, "1" to the key
    // chemicals, and the empty category of sheet 4 to neither.
    store({1, "甲苯", "b甲苯", "1", "2"});
    store({2, "苯", "a纯苯", "3", "2"});
    store({3, "丙酮", "c丙酮", "2", "1"});
    store({4, "草稿品", "草稿", "1", ""});
    Ttable_10_Form six;
    six.LoadSummary(m_iid);
    const auto others = six.rows(Ttable_10_Form::OtherChemicals);
    QCOMPARE(others.size(), 2);
    // Ordered by trade name, not by sheet number.
    QCOMPARE(others.at(0)->SP_Memo->text(), QStringLiteral("a纯苯"));
    QCOMPARE(others.at(1)->ed_whmc->text(), QStringLiteral("甲苯"));
    QCOMPARE(others.at(1)->ed_cn->text(), QStringLiteral("101"));
    QCOMPARE(others.at(1)->ed_syl->text(), QStringLiteral("20"));
    QCOMPARE(others.at(1)->en_cl_0->text(), QStringLiteral("30"));
    QCOMPARE(others.at(1)->ed_sy_0->text(), QStringLiteral("40"));
    QCOMPARE(others.at(1)->ed_zcl->text(), QStringLiteral("3.75"));
    // The checkboxes follow the fixed hd_sc '1' and hd_sy '0' written by store.
    QVERIFY(others.at(1)->ck_sc->isChecked() && !others.at(1)->ck_sy->isChecked());
    QCOMPARE(six.count(Ttable_10_Form::KeyChemicals), 1);
    QCOMPARE(six.count(Ttable_10_Form::OtherChemicals), 2);
}

void TestChemicalSummaries::refreshShowsNewSheets()
{
    Ttable_8_Form four;
    four.LoadSummary(m_iid);
    store({1, "甲苯", "甲苯", "1", "1"});
    // Rows stored after LoadSummary stay out of the form until the refresh button reloads them.
    QCOMPARE(four.count(Ttable_8_Form::Products), 0);
    four.btn_refresh->click();
    QCOMPARE(four.count(Ttable_8_Form::Products), 1);
    QCOMPARE(four.rows(Ttable_8_Form::Products).size(), 1);
}

void TestChemicalSummaries::printing()
{
    store({1, "甲苯", "甲苯甲", "1", "2"});
    store({2, "苯", "纯苯", "3", "2", "染料;颜料", "清洗"});
    store({3, "丙酮", "丙酮乙", "1", "1"});
    Ttable_8_Form four;
    four.LoadSummary(m_iid);
    const QString t4 = Rendered(four, QStringLiteral("dj32"));
    // The counts follow the sections: class "1" gives 2 products (sheets 1 and 3), and class "3"
    // gives 1 raw material (sheet 2), whose uses print as in the strip.
    for (const char *part : {"属于危险化学品的产品（共&nbsp;2&nbsp;种）", "原辅料（共&nbsp;1&nbsp;种）", "甲苯甲", "丙酮乙",
                             "染料;颜料;其他：清洗;"})
        QVERIFY2(t4.contains(QString::fromUtf8(part)), part);
    QVERIFY(t4.indexOf(QStringLiteral("甲苯甲")) < t4.indexOf(QStringLiteral("丙酮乙")));
    Ttable_10_Form six;
    six.LoadSummary(m_iid);
    const QString t6 = Rendered(six, QStringLiteral("dj33"));
    // Category "1" gives 1 key chemical (sheet 3), and category "2" gives 2 others. The boxes
    // mirror hd_sc '1' and hd_sy '0'.
    for (const char *part : {"重点环境管理危险化学品（共&nbsp;1&nbsp;种）", "其他危险化学品（共&nbsp;2&nbsp;种）", "☑ 生产", "☐ 使用"})
        QVERIFY2(t6.contains(QString::fromUtf8(part)), part);

    // The print button shows the preview of the current registration.
    bool shown = false;
    // Queued before the click, so it runs inside the modal preview's event loop and rejects the
    // dialog. If no modal dialog is up, `shown` stays false.
    QTimer::singleShot(0, [&shown] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            shown = true;
            d->reject();
        }
    });
    six.btn_print->click();
    QVERIFY(shown);
    // A failed preview would show a message box instead of the dialog.
    QVERIFY(m_messages->boxes.isEmpty());
}

QTEST_MAIN(TestChemicalSummaries)
#include "tst_chemical_summaries.moc"
