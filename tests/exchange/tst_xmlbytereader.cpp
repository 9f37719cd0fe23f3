// The byte-level reader of package documents: tokens, references, encodings,
// faults with their place, and the same tokens however the source cuts the bytes.

#include "XmlByteReader.h"

#include <QStringEncoder>
#include <QTest>

#include <algorithm>

namespace {

// The document's tokens, one per line ("<name a=v>", "text", "</name>"), or
// "! " and the fault. `piece` cuts the source's reads to that many bytes at most.
QString tokens(const QByteArray &document, qint64 piece = 1 << 20)
{
    // Bytes of document already handed to the reader, and the number of reads so far.
    qint64 at = 0;
    int turn = 0;
    // The source copies at most size bytes into data and returns their count; once at reaches the
    // end it returns 0. Its QString* argument is left untouched.
    TXmlByteReader xml([&](char *data, qint64 size, QString *) {
        // Varying sizes up to `piece`, so that every kind of token is cut somewhere.
        const qint64 n = std::min({size, qint64(document.size() - at), 1 + (turn++ * 7) % piece});
        memcpy(data, document.constData() + at, size_t(n));
        at += n;
        return n;
    });
    QStringList out;
    QString text;
    // Writes the gathered text as one line before the next tag or the end, and writes nothing when
    // no text was gathered.
    auto flushText = [&] {
        if (!text.isEmpty())
            out << text;
        text.clear();
    };
    for (;;) {
        switch (xml.next()) {
        case TXmlByteReader::StartElement: {
            flushText();
            bool found = false;
            // Only TabName is printed; found tells an absent attribute from an empty one.
            const QByteArrayView tab = xml.attribute("TabName", &found);
            out << QStringLiteral("<%1%2>").arg(QString::fromUtf8(xml.name()),
                                                found ? QStringLiteral(" TabName=") + QString::fromUtf8(tab) : QString());
            break;
        }
        case TXmlByteReader::EndElement:
            flushText();
            out << QStringLiteral("</%1>").arg(QString::fromUtf8(xml.name()));
            break;
        case TXmlByteReader::Characters:
            // Text may come in more than one piece (CDATA, comments between); joined here.
            text += QString::fromUtf8(xml.text());
            break;
        case TXmlByteReader::EndDocument:
            flushText();
            return out.join(QLatin1Char('\n'));
        // Reading stops at the first fault, so a faulty document gives a single "! " line.
        case TXmlByteReader::Invalid:
            return QStringLiteral("! ") + xml.errorText();
        }
    }
}

// Produces the GBK bytes fed to documents whose declaration names GBK.
QByteArray gbk(const QString &text)
{
    QStringEncoder enc("GBK");
    return enc.encode(text);
}

} // namespace

class TestXmlByteReader : public QObject
{
    Q_OBJECT
private slots:
    void readsTokens_data();
    void readsTokens();
    void sameTokensHoweverCut();
};

void TestXmlByteReader::readsTokens_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("expected");
    const QByteArray decl = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n";
    // Blanks between tags come out as text, both character references give 中, CDATA keeps its
    // "&amp;" unresolved, comments and the processing instruction give no token, a self-closing
    // element gives a start and an end, and a comment after the root is accepted.
    QTest::newRow("GBK text, references, CDATA, comments")
        << decl + gbk(QStringLiteral("<root>\n\t<a TabName=\"登记&amp;表\">中文&lt;&#x4E2D;&#20013;&gt;</a>"
                                     "<b/><!-- note --><c><![CDATA[<x>&amp;]]></c><?pi x?></root>\n<!-- end -->"))
        << QStringLiteral("<root>\n\n\t\n<a TabName=登记&表>\n中文<中中>\n</a>\n<b>\n</b>\n<c>\n<x>&amp;\n</c>\n</root>");
    // In text, "\r\n" and a lone "\r" both become "\n", so 1, 2 and 3 land on separate lines;
    // attribute a is read but not printed.
    QTest::newRow("line ends and attribute blanks")
        << QByteArray("<r a=\"x\ty\r\nz\"><v>1\r\n2\r3</v></r>")
        << QStringLiteral("<r>\n<v>\n1\n2\n3\n</v>\n</r>");
    QTest::newRow("UTF-8 with a byte order mark, no declaration")
        << QByteArray("\xEF\xBB\xBF<r>\xE4\xB8\xAD</r>") << QStringLiteral("<r>\n中\n</r>");
    // The gb2312 label is accepted and the bytes are decoded as GBK.
    QTest::newRow("GB2312 read as GBK")
        << QByteArray("<?xml version=\"1.0\" encoding=\"gb2312\"?><r>") + gbk(QStringLiteral("镕")) + "</r>"
        << QStringLiteral("<r>\n镕\n</r>");
    QTest::newRow("single-quoted attribute with '>'")
        << QByteArray("<r TabName='a>b'/>") << QStringLiteral("<r TabName=a>b>\n</r>");

    // Faults, each with its place.
    QTest::newRow("tags that do not match") << decl + "<root>\n<a></b></root>" << QStringLiteral("! 第3行第4列：结束标记b与开始标记a不匹配");
    // The text is 14 characters long, so column 15 is just past its end.
    QTest::newRow("document cut short") << QByteArray("<root><a>x</a>") << QStringLiteral("! 第1行第15列：文档不完整，元素root没有结束");
    QTest::newRow("tag cut short") << QByteArray("<root><a") << QStringLiteral("! 第1行第7列：文档不完整");
    QTest::newRow("text after the root") << QByteArray("<r/>\nx") << QStringLiteral("! 第2行第1列：根元素之后有多余的内容");
    QTest::newRow("second root") << QByteArray("<r/><s/>") << QStringLiteral("! 第1行第5列：根元素之后有多余的内容");
    QTest::newRow("text before the root") << QByteArray("x<r/>") << QStringLiteral("! 第1行第1列：根元素之外不能有文本");
    QTest::newRow("no root") << QByteArray(" \n") << QStringLiteral("! 第2行第1列：缺少根元素");
    QTest::newRow("undeclared entity") << QByteArray("<r>&x;</r>") << QStringLiteral("! 第1行第4列：未声明的实体“x”");
    QTest::newRow("reference without end") << QByteArray("<r>a & b</r>") << QStringLiteral("! 第1行第6列：无效的实体引用");
    QTest::newRow("reference to no character") << QByteArray("<r>&#0;</r>") << QStringLiteral("! 第1行第4列：无效的字符引用“&#0;”");
    QTest::newRow("control character") << QByteArray("<r>a\x01</r>") << QStringLiteral("! 第1行第5列：无效的XML字符");
    QTest::newRow("]]> in text") << QByteArray("<r>a]]>b</r>") << QStringLiteral("! 第1行第5列：文本中不能有“]]>”");
    QTest::newRow("repeated attribute") << QByteArray("<r a='1' a='2'/>") << QStringLiteral("! 第1行第10列：属性a重复");
    QTest::newRow("unquoted attribute") << QByteArray("<r a=1/>") << QStringLiteral("! 第1行第6列：属性值应在引号内");
    QTest::newRow("'<' in an attribute") << QByteArray("<r a='<'/>") << QStringLiteral("! 第1行第7列：属性值中不能有“<”");
    QTest::newRow("declaration not at the start")
        << QByteArray("<!-- x --><?xml version=\"1.0\"?><r/>") << QStringLiteral("! 第1行第11列：XML声明只能在文档开头");
    // A document type gives a fault with a line but no column; the encoding faults below give no
    // place at all.
    QTest::newRow("document type")
        << decl + "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><r>&x;</r>"
        << QStringLiteral("! 第2行：含有文档类型声明（DOCTYPE）");
    QTest::newRow("bytes that are no GBK") << decl + "<r>\x81\x20</r>" << QStringLiteral("! 内容不是有效的GBK编码文本");
    QTest::newRow("bytes that are no UTF-8") << QByteArray("<r>\xC3\x28</r>") << QStringLiteral("! 内容不是有效的UTF-8编码文本");
    QTest::newRow("unknown encoding")
        << QByteArray("<?xml version=\"1.0\" encoding=\"x-none\"?><r/>") << QStringLiteral("! 不支持的编码x-none");
}

void TestXmlByteReader::readsTokens()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, expected);
    // Reads of at most 3 bytes must give the same tokens, and a fault at the same place.
    QCOMPARE(tokens(document), expected);
    // Read a few bytes at a time, every token is cut somewhere: the same tokens, the same faults.
    QCOMPARE(tokens(document, 3), expected);
}

// A document larger than the reader's buffer, with texts and tags across every
// boundary of its reads.
void TestXmlByteReader::sameTokensHoweverCut()
{
    QString body;
    // Each row holds an attribute, an entity reference, a CDATA part of 0 to 96 copies of 中, an
    // empty element and a "\r\n".
    for (int i = 0; i < 3000; ++i)
        body += QStringLiteral("<row TabName=\"表%1\"><v>值&amp;%1</v><w><![CDATA[%2]]></w><e/></row>\r\n")
                    .arg(i)
                    .arg(QString(i % 97, QChar(0x4E2D)));
    // One text run of 300000 characters.
    body += QStringLiteral("<long>%1</long>").arg(QString(300000, QLatin1Char('x')));
    const QByteArray document = "<?xml version=\"1.0\" encoding=\"GBK\"?><root>" + gbk(body) + "</root>";
    const QString whole = tokens(document);
    QVERIFY(!whole.startsWith(QLatin1Char('!')));
    QVERIFY(whole.contains(QStringLiteral("<row TabName=表2999>\n<v>\n值&2999\n</v>")));
    // Pieces of at most 4093 and 17 bytes cut the document at other places than the default; the
    // tokens must not change.
    QCOMPARE(tokens(document, 4093), whole);
    QCOMPARE(tokens(document, 17), whole);
}

QTEST_GUILESS_MAIN(TestXmlByteReader)
#include "tst_xmlbytereader.moc"
