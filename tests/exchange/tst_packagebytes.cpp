// DataInfo.XML byte for byte: a registration with rows in every table, exported
// and compared with the document recorded in golden/. Other installations read
// these files, so any change to names, order, number forms or layout shows here.
#include "DataModule.h"
#include "PackageFormat.h"
#include "RegistrationPackage.h"
#include "TestSupport.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QtTest>

using namespace TestSupport;

namespace {

const char kIid[] = "0612153045123456";

QString golden(const char *name)
{
    return QStringLiteral(SOLVANTER_SOURCE_DIR "/tests/exchange/golden/") + QLatin1String(name);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The export date is the one value that changes from day to day.
QByteArray withSendDate(QByteArray document, const QByteArray &date)
{
    static const QRegularExpression re(QStringLiteral("<sengTime>[0-9-]*</sengTime>"));
    const QString text = QString::fromLatin1(document);
    const QRegularExpressionMatch m = re.match(text);
    if (m.hasMatch())
        document.replace(m.capturedStart(), m.capturedLength(), "<sengTime>" + date + "</sengTime>");
    return document;
}

} // namespace

class TestPackageBytes : public DatabaseTest
{
    Q_OBJECT
private slots:
    void documentIsByteIdenticalToTheRecordedOne();
    void numbersAndKeysAsTheServerHoldsThem();
};

void TestPackageBytes::documentIsByteIdenticalToTheRecordedOne()
{
    // The rows, one insert statement a line (written by the package fixture once).
    const QByteArray script = readFile(golden("registration.sql"));
    QVERIFY(!script.isEmpty());
    int statements = 0;
    for (const QByteArray &line : script.split('\n')) {
        if (!line.startsWith("INSERT"))
            continue;
        QVERIFY2(DMOD->Exec(QString::fromUtf8(line.chopped(1))), qPrintable(DMOD->LastError()));
        ++statements;
    }
    QVERIFY(statements > 50);

    TRegistrationPackage p;
    QByteArray bytes;
    QString error;
    QVERIFY2(p.WriteDataInfo(QLatin1String(kIid), &bytes, &error), qPrintable(error));
    const QByteArray expected = readFile(golden("DataInfo.XML"));
    QVERIFY(!expected.isEmpty());
    const QByteArray today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    QVERIFY(bytes.contains("<sengTime>" + today + "</sengTime>"));
    bytes = withSendDate(bytes, "2014-05-06");
    if (bytes != expected) {
        // Point at the first difference rather than print two long documents.
        int at = 0;
        while (at < bytes.size() && at < expected.size() && bytes.at(at) == expected.at(at))
            ++at;
        auto around = [at](const QByteArray &document) {
            QStringDecoder gbk("GBK");
            return QString(gbk.decode(document.mid(qMax(0, at - 60), 120)));
        };
        QFAIL(qPrintable(QStringLiteral("first difference at byte %1\nwritten:  %2\nrecorded: %3")
                             .arg(at)
                             .arg(around(bytes), around(expected))));
    }
}

void TestPackageBytes::numbersAndKeysAsTheServerHoldsThem()
{
    using namespace RegistrationPackageFormat;
    // Doubles the server prints in seventeen digits or with an exponent are
    // written from the value they stand for, in each column's form.
    const QList<double> values = {1.0 / 3, 0.1 + 0.2, 1e-7, 1.5e20, 123456789012345.6, -0.000123456789,
                                  1e300, 5e-324, 123456789012345678.0, 4.35};
    const QString iid = QStringLiteral("N1");
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_00(iid,qymc) values(?,'数')"), {iid}));
    // A line's key in Chinese, its products' key in another case and with a
    // trailing blank: the database takes them as one, and so does the document.
    QVERIFY(DMOD->Exec(QStringLiteral("insert into tb_dj_05(iid,scxhx) values(?,'线a')"), {iid}));
    for (int i = 0; i < values.size(); ++i) {
        QVERIFY2(DMOD->Exec(QStringLiteral("insert into tb_dj_06(iid,hx,scnl) values(?,?,?)"), {iid, i + 1, values.at(i)}),
                 qPrintable(DMOD->LastError()));
        QVERIFY2(DMOD->Exec(QStringLiteral("insert into tb_dj_05_cp(iid,scxhx,xh,CN) values(?,'线A ',?,?)"),
                            {iid, i + 1, values.at(i)}),
                 qPrintable(DMOD->LastError()));
    }

    TRegistrationPackage p;
    QByteArray bytes;
    QString error;
    QVERIFY2(p.WriteDataInfo(iid, &bytes, &error), qPrintable(error));
    QStringDecoder gbk("GBK");
    QXmlStreamReader r(QString(gbk.decode(bytes)));
    QStringList asStored, shortForm;
    int linesSeen = 0;
    while (r.readNext() != QXmlStreamReader::EndDocument && !r.hasError()) {
        if (!r.isStartElement())
            continue;
        if (r.name() == QLatin1String("tb_dj_05"))
            ++linesSeen;
        else if (r.name() == QLatin1String("scnl"))
            asStored << r.readElementText();
        else if (r.name() == QLatin1String("CN") && linesSeen == 1)
            shortForm << r.readElementText();
    }
    QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
    QStringList expectedStored, expectedShort;
    for (const double v : values) {
        expectedStored << GeneralNumberText(v);
        expectedShort << ShortNumberText(v);
    }
    QCOMPARE(asStored, expectedStored);
    QCOMPARE(shortForm, expectedShort);
}

QTEST_MAIN(TestPackageBytes)
#include "tst_packagebytes.moc"
