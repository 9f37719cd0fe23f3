// The print engine: filling templates from data sets and variables, and the PDF.
#include "DataModule.h"
#include "ReportPrinter.h"
#include "TestSupport.h"

#include <QFile>
#include <QtTest>

using namespace TestSupport;

// Only the query test needs the database; it creates a TestDatabase of its own, while the class
// itself is a plain QObject.
class TestPrinter : public QObject
{
    Q_OBJECT
private slots:
    void rendersFieldsSectionsMarksAndVariables();
    void dataSetsComeFromBoundQueries();
    void savesAPdf();
};

void TestPrinter::rendersFieldsSectionsMarksAndVariables()
{
    TPrintData data;
    TDataSet head;
    head.columns = {QStringLiteral("qymc"), QStringLiteral("djlx_1"), QStringLiteral("djlx_2")};
    head.rows = {{QStringLiteral("甲<&>\"厂\"\n二行"), 1, 0}};
    data.setDataSet(QStringLiteral("DJ_00"), head);
    TDataSet rows;
    rows.columns = {QStringLiteral("mc"), QStringLiteral("jl")};
    rows.rows = {{QStringLiteral("长江"), 1.5}, {QStringLiteral("太湖"), QVariant()}};
    data.setDataSet(QStringLiteral("DJ_13_S"), rows);
    data.setDataSet(QStringLiteral("DJ_13_q"), TDataSet{{QStringLiteral("mc")}, {}});
    data.setVariable(QStringLiteral("c1"), QStringLiteral("第一"));
    QStringList asked;
    data.setVariableProvider([&asked](const QString &name) {
        asked << name;
        return name == QLatin1String("served") ? QVariant(QStringLiteral("ok")) : QVariant();
    });

    // {{DS.col}} takes the first row of a data set, HTML-escaped, with line ends turned into
    // <br/>. {{[x] ...}} prints ☑ for 1 and ☐ for 0, and the blank is optional. {{! }} is dropped.
    // {{#S}} repeats per row, with _no counting from 1, outer fields still reachable and null
    // printing nothing. {{^S}} shows only for an empty set, {{$name}} reads variables, and unknown
    // names print nothing.
    const QString tpl = QStringLiteral(
        "<p>{{DJ_00.qymc}}|{{[x] DJ_00.djlx_1}}{{[x]DJ_00.djlx_2}}</p>{{! a remark }}"
        "{{#DJ_13_S}}<tr><td>{{_no}}</td><td>{{mc}}</td><td>{{jl}}</td><td>{{DJ_00.qymc}}</td></tr>{{/DJ_13_S}}"
        "{{^DJ_13_q}}<p>无</p>{{/DJ_13_q}}{{#DJ_13_q}}<p>有</p>{{/DJ_13_q}}"
        "{{$c1}}/{{$served}}/{{$unknown}}/{{nothing.here}}");
    QCOMPARE(TReportPrinter::Render(tpl, data),
             QStringLiteral("<p>甲&lt;&amp;&gt;&quot;厂&quot;<br/>二行|☑☐</p>"
                            "<tr><td>1</td><td>长江</td><td>1.5</td><td>甲&lt;&amp;&gt;&quot;厂&quot;<br/>二行</td></tr>"
                            "<tr><td>2</td><td>太湖</td><td></td><td>甲&lt;&amp;&gt;&quot;厂&quot;<br/>二行</td></tr>"
                            "<p>无</p>第一/ok//"));
    // The provider is asked only for names with no set variable, so c1 never reaches it.
    QCOMPARE(asked, (QStringList{QStringLiteral("served"), QStringLiteral("unknown")}));
}

void TestPrinter::dataSetsComeFromBoundQueries()
{
    TestDatabase db;
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_00(iid, qymc, djlx) values ('p1', 'O''Neil化工', '1')")));
    // The ? is bound from the list; value finds the column whatever its case, and the boolean
    // comes back as 1.
    const TDataSet set = TDataSet::FromQuery(
        QStringLiteral("select qymc, case when djlx='1' then true else false end as djlx_2 from TB_DJ_00 where iid = ?"),
        {QStringLiteral("p1")});
    QCOMPARE(set.rows.size(), 1);
    QCOMPARE(set.value(0, QStringLiteral("QYMC")).toString(), QStringLiteral("O'Neil化工"));
    QCOMPARE(set.value(0, QStringLiteral("djlx_2")).toInt(), 1);
}

void TestPrinter::savesAPdf()
{
    QTemporaryDir dir;
    const QString tpl = dir.filePath(QStringLiteral("t.html"));
    QFile f(tpl);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<h1>{{$title}}</h1>");
    f.close();
    TPrintData data;
    data.setVariable(QStringLiteral("title"), QStringLiteral("登记申请表"));
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QVERIFY(TReportPrinter::SavePdf(tpl, data, pdf));
    QFile out(pdf);
    QVERIFY(out.open(QIODevice::ReadOnly));
    // A PDF file starts with the bytes "%PDF-".
    QVERIFY(out.read(5) == "%PDF-");
    // A template that does not exist makes SavePdf fail.
    QVERIFY(!TReportPrinter::SavePdf(dir.filePath(QStringLiteral("missing.html")), data, pdf));
}

QTEST_MAIN(TestPrinter)
#include "tst_printer.moc"
