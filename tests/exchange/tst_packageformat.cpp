// How package values are written and which zip entry names are accepted.
#include "GbkText.h"
#include "PackageFormat.h"
#include "ZipArchive.h"

#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

using namespace RegistrationPackageFormat;

// Each slot ending in _data fills a table that QtTest runs its partner slot over, once per row;
// the other slots run once.
class TestPackageFormat : public QObject
{
    Q_OBJECT
private slots:
    void shortNumberForm_data();
    void shortNumberForm();
    void generalNumberForm_data();
    void generalNumberForm();
    void numberFormsFromDigits();
    void textEscaping();
    void gbkElementText_data();
    void gbkElementText();
    void deflatedDocumentGoesIntoAZipWhole();
    void deflatingFailureReachesTheWriter();
    void packageName();
    void entryPaths_data();
    void entryPaths();
};

// Every expected text keeps at most six significant digits and drops the zero before the point.
// For example, 12345.678 becomes 12345.7 and 1234567 becomes 1234570.
void TestPackageFormat::shortNumberForm_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // The published examples.
    QTest::newRow("1.5") << 1.5 << "1.5";
    QTest::newRow("0.5") << 0.5 << ".5";
    QTest::newRow("0.05") << 0.05 << ".05";
    // These rows mark where the forms switch: .05 stays fixed but .001 goes to exponent form, and
    // 12345678.9 stays fixed as 12345700 while 1E8 goes to exponent form.
    QTest::newRow("0.001") << 0.001 << "1E-3";
    QTest::newRow("12345.678") << 12345.678 << "12345.7";
    QTest::newRow("1234567") << 1234567.0 << "1234570";
    QTest::newRow("12345678.9") << 12345678.9 << "12345700";
    // A large value in exponent form keeps all six significant digits with their trailing zeros,
    // while the small ones (1E-3, 1.23E-4) are written without them.
    QTest::newRow("100000000") << 100000000.0 << "1.00000E8";
    QTest::newRow("0.000123") << 0.000123 << "1.23E-4";
    // Zero, signs, whole numbers, ties to even and the carry to a seventh digit.
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative") << -0.5 << "-.5";
    QTest::newRow("negative large") << -1234567.0 << "-1234570";
    QTest::newRow("hundred") << 100.0 << "100";
    QTest::newRow("ten million") << 10000000.0 << "10000000";
    // Ties round to an even last digit. In 1234565 the sixth digit is 6, which is even, so it
    // stays (1234560); in 1234575 the 7 is odd and rounds up to 8 (1234580).
    QTest::newRow("tie down to even") << 1234565.0 << "1234560";
    QTest::newRow("tie up to even") << 1234575.0 << "1234580";
    // Rounding 999999.5 to six digits is a tie on an odd 9, so it rounds up and carries to
    // 1000000, a seventh digit, and the fixed form is kept.
    QTest::newRow("carry") << 999999.5 << "1000000";
    // At six significant digits 0.09999996 rounds to .100000, and the trailing zeros are trimmed
    // to .1.
    QTest::newRow("carry below one") << 0.09999996 << ".1";
    QTest::newRow("1234.25") << 1234.25 << "1234.25";
    // Six significant digits after the leading zeros of the fraction are kept, all of them,
    // without switching to exponent form.
    QTest::newRow("e = -1 kept fixed") << 0.0123456 << ".0123456";
}

void TestPackageFormat::shortNumberForm()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    // Only the double overload is checked here; the overload that takes digit text is compared
    // against this one in numberFormsFromDigits.
    QCOMPARE(ShortNumberText(value), text);
}

// Unlike the short form, the general form keeps the zero before the point (0.5, not .5). It does
// not cut to six digits (1234.25 stays whole).
void TestPackageFormat::generalNumberForm_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("1.5") << 1.5 << "1.5";
    QTest::newRow("1234.25") << 1234.25 << "1234.25";
    QTest::newRow("0.5") << 0.5 << "0.5";
    QTest::newRow("whole") << 1200.0 << "1200";
    // As a double, 0.1 + 0.2 is not exactly 0.3. The expected "0.3" shows the general form rounds
    // away the tail past fifteen significant digits.
    QTest::newRow("fifteen digits") << 0.1 + 0.2 << "0.3";
    // Very small values still switch to exponent form, written like the short form's 1E-3.
    QTest::newRow("small") << 0.000001 << "1E-6";
    QTest::newRow("negative") << -2.25 << "-2.25";
}

void TestPackageFormat::generalNumberForm()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(GeneralNumberText(value), text);
}

// The overloads that take digit text return false when they decline a text; only the texts they
// accept are compared with the double overloads.
void TestPackageFormat::numberFormsFromDigits()
{
    // A plain decimal formed from its digits gives what the double it stands for
    // gives; texts it cannot take are left to the double.
    QList<QByteArray> texts = {"0", "-0", "0.0", "12.5", "-12.50", "007", ".5", "5.", "0.001", "0.0001",
                               "0.00001", "0.000001234", "100", "123456", "1234567", "100000000", "999999.5",
                               "123456789012345", "1234567890123456", "0.1", "-0.000123456789", "99999950000"};
    // The fixed seed makes the 3000 random texts the same on every run, so a failing text can be
    // reproduced.
    QRandomGenerator random(20141);
    for (int i = 0; i < 3000; ++i) {
        // About half the texts get a minus sign.
        QByteArray t = random.bounded(2) ? "-" : "";
        // Lengths run from 1 to 17 digits, one past the 16 the general form declines.
        const int digits = 1 + random.bounded(17);
        // The point is drawn from 0 to digits+2. A draw of digits or more never matches d, so some
        // texts have no point at all, and a draw of 0 gives a leading point such as ".5".
        const int point = random.bounded(digits + 3);
        for (int d = 0; d < digits; ++d) {
            if (d == point)
                t += '.';
            // The first digit is always drawn from 0–9. Later digits are drawn only two times in
            // three and are 0 otherwise, so runs of zeros such as "007" or "0.000" are common.
            t += char('0' + (d == 0 || random.bounded(3) ? random.bounded(10) : 0));
        }
        texts << t;
    }
    // Counts accepted conversions over both forms, out of two tries per text.
    int formed = 0;
    for (const QByteArray &t : std::as_const(texts)) {
        bool ok = false;
        // Every generated text must parse as a double, since the double form is the reference the
        // digit form is checked against.
        const double v = t.toDouble(&ok);
        QVERIFY2(ok, t.constData());
        QString text;
        // A declined text is not a failure; it is only left to the double overload.
        if (ShortNumberText(t, &text)) {
            ++formed;
            QCOMPARE(text, ShortNumberText(v));
        }
        if (GeneralNumberText(t, &text)) {
            ++formed;
            QCOMPARE(text, GeneralNumberText(v));
        }
    }
    // Guards against the digit forms declining nearly everything, which would let the comparisons
    // above pass without checking anything.
    QVERIFY(formed > 2000);
    QString text;
    // A trailing zero after the point is dropped, as the double form would drop it.
    QVERIFY(ShortNumberText("12.50", &text) && text == QLatin1String("12.5"));
    QVERIFY(GeneralNumberText("-0.0001", &text) && text == QLatin1String("-0.0001"));
    // Refused: exponents, a plus sign, empty or bare sign or point, two points, letters, and
    // 1234567, whose seven digits the short form would have to round to six.
    for (const char *other : {"1e5", "+1", "", "-", ".", "1.2.3", "12a", "1234567"})
        QVERIFY2(!ShortNumberText(other, &text), other);
    // The general form declines sixteen significant digits, one more than it writes.
    QVERIFY(!GeneralNumberText("1234567890123456", &text));
}

void TestPackageFormat::textEscaping()
{
    // All five XML markup characters are escaped, quotes included, so the text fits inside both
    // element content and attribute values.
    QCOMPARE(EscapeText(QStringLiteral("a<b & c>d \"e\" 'f'")),
             QStringLiteral("a&lt;b &amp; c&gt;d &quot;e&quot; &apos;f&apos;"));
    // Every line break becomes one line feed.
    QCOMPARE(EscapeText(QStringLiteral("one\r\ntwo\rthree\nfour")), QStringLiteral("one\ntwo\nthree\nfour"));
    // A tab and a backslash pass through unchanged; only markup characters and line breaks are
    // rewritten.
    QCOMPARE(EscapeText(QStringLiteral("tab\there\\")), QStringLiteral("tab\there\\"));
}

void TestPackageFormat::gbkElementText_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<bool>("ok");
    QTest::newRow("ascii") << QByteArray("plain text 123") << true;
    QTest::newRow("markup") << QByteArray("a<b & c>d \"e\" 'f'") << true;
    // Control characters are expected to encode (ok is true); what they become is whatever
    // EscapeText followed by GBK encoding gives, since that is the reference.
    QTest::newRow("line breaks and controls") << QByteArray("one\r\ntwo\rthree\nfour\tx\x01y\x1f\x7f") << true;
    // A lone carriage return as the very last byte must still become a line feed, with no
    // following byte to look at.
    QTest::newRow("break at the end") << QByteArray("end\r") << true;
    QTest::newRow("chinese among markup") << QStringLiteral("化工<厂>&“甲”").toUtf8() << true;
    // The two-byte codes at the ends of GBK, its one-byte euro sign, full-width forms.
    QTest::newRow("widest gbk") << QStringLiteral("丂齄龥鼈€　，·ā").toUtf8() << true;
    QTest::newRow("outside gbk: thai") << QStringLiteral("abcก").toUtf8() << false;
    QTest::newRow("outside gbk: beyond the bmp") << QStringLiteral("a😀").toUtf8() << false;
    // The rows from here on are not valid UTF-8: a stray continuation byte, a sequence cut short
    // at the end, an overlong form and an encoded surrogate. Each must be refused.
    QTest::newRow("no utf-8: lone continuation") << QByteArray("a\x80" "b") << false;
    QTest::newRow("no utf-8: cut short") << QByteArray("a\xe5\x8c") << false;
    QTest::newRow("no utf-8: overlong") << QByteArray("\xc0\xbc") << false;
    QTest::newRow("no utf-8: surrogate") << QByteArray("\xed\xa0\x80") << false;
}

void TestPackageFormat::gbkElementText()
{
    QFETCH(QByteArray, utf8);
    QFETCH(bool, ok);
    // What escaping the text and encoding it in GBK gives.
    QStringEncoder encoder("GBK");
    // The reference output is EscapeText then Qt's GBK encoder; the class under test must produce
    // the same bytes in one pass from UTF-8.
    const QByteArray expected = encoder.encode(EscapeText(QString::fromUtf8(utf8)));
    // One object is reused across both passes, so the second pass checks the results it remembered
    // from the first.
    TGbkElementText gbk;
    for (int pass = 0; pass < 2; ++pass) { // the second from the characters already looked up
        TByteText out;
        // The prefix checks that append adds to what the buffer already holds rather than
        // replacing it.
        out.append("kept:", 5);
        QCOMPARE(gbk.append(&out, utf8.constData(), utf8.size()), ok);
        // On failure the buffer's contents are not checked.
        if (ok)
            QCOMPARE(QByteArray(out.data(), out.size()), "kept:" + expected);
    }
    // Every row that expects failure must be truly unencodable: either Qt's GBK encoder reported
    // an error, or decoding the UTF-8 produced a replacement character.
    QVERIFY(ok || encoder.hasError() || QString::fromUtf8(utf8).contains(QChar::ReplacementCharacter));
}

void TestPackageFormat::deflatedDocumentGoesIntoAZipWhole()
{
    // Several times the deflating thread's buffers, in pieces of every size (one
    // larger than a buffer), so that the writer waits for it.
    QByteArray content;
    // The content grows to at least 6 MiB. Each line is a number from i*7919 mod 100003 followed
    // by " row", and every thirteenth line (i = 0, 13, …) is instead an element holding a Chinese
    // character.
    for (int i = 0; content.size() < 6 * 1024 * 1024; ++i)
        content += QByteArray::number(i * 7919 % 100003) + (i % 13 ? " row\n" : "\t<name>值</name>\n");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir(dir.path()).mkdir(QStringLiteral("in"));
    // The file is placed in the folder that ZipFolder packs below; its deflated result is handed
    // to the zip separately.
    TDeflatingFile file(dir.filePath(QStringLiteral("in/DataInfo.XML")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Every third piece is handed over whole, in the memory handed back the time
    // before, between pieces written in bytes.
    qsizetype at = 0;
    QByteArray reuse;
    // Piece sizes run 1, 4, 13, 40, 121, … (times three plus one, modulo 2000003). They grow fast
    // and then wrap, so they range from a few bytes to about two million. k counts the pieces.
    for (qsizetype piece = 1, k = 0; at < content.size(); piece = piece * 3 % 2000003 + 1, ++k) {
        const qsizetype n = qMin(piece, content.size() - at);
        // writeChunk takes the buffer by move and may hand memory back through reuse. The check
        // confirms that whatever comes back is empty before it is filled again.
        if (k % 3 == 2) {
            QVERIFY(reuse.isEmpty());
            reuse.append(content.constData() + at, n);
            QVERIFY(file.writeChunk(std::move(reuse), &reuse));
        } else {
            // Other pieces go through QIODevice::write, which must report every byte as taken even
            // while the deflating thread is busy.
            QCOMPARE(file.write(content.constData() + at, n), qint64(n));
        }
        at += n;
    }
    QString error;
    QVERIFY2(file.finish(&error), qPrintable(error));
    // deflated().size is the uncompressed length, which must equal every byte written over both
    // paths.
    QCOMPARE(file.deflated().size, qint64(content.size()));

    const QString zip = dir.filePath(QStringLiteral("out.ZIP"));
    // The extra entry gives ZipFolder the already-deflated DataInfo.XML, so the document goes into
    // the zip from the deflating file's result.
    QVERIFY2(ZipFolder(dir.filePath(QStringLiteral("in")), zip, &error,
                       {{QStringLiteral("DataInfo.XML"), file.deflated()}}),
             qPrintable(error));
    TZipEntryReader reader;
    QVERIFY2(reader.open(zip, QStringLiteral("DataInfo.XML"), content.size(), &error), qPrintable(error));
    QVERIFY(reader.found());
    // One byte more than expected, so an entry longer than the content would show up as got
    // exceeding the content size.
    QByteArray back(content.size() + 1, '\0');
    qint64 got = 0;
    // Reads until the reader returns zero or less; an error is told through the error string,
    // which must stay empty.
    for (qint64 n; (n = reader.read(back.data() + got, back.size() - got, &error)) > 0;)
        got += n;
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(got, qint64(content.size()));
    back.truncate(got);
    QVERIFY(back == content);
}

void TestPackageFormat::deflatingFailureReachesTheWriter()
{
    // /dev/full accepts the open but fails every write for lack of space, so this runs only where
    // that device exists.
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full here");
    // Every write of the deflating thread fails: the writer learns it, at the
    // latest when it finishes, and nothing hangs.
    TDeflatingFile file(QStringLiteral("/dev/full"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray piece(512 * 1024, 'x');
    bool refused = false;
    // Up to 40 pieces of 512 KiB (20 MiB) are written, stopping at the first short write. A write
    // may never be refused, since the failure can also surface only at finish.
    for (int i = 0; i < 40 && !refused; ++i)
        refused = file.write(piece) != piece.size();
    QString error;
    // finish must report the thread's failure with a message rather than hang or return true.
    QVERIFY(!file.finish(&error));
    QVERIFY(!error.isEmpty());
}

void TestPackageFormat::packageName()
{
    // Characters that cannot stand in a file name are removed, here '/' and ':'. The rest is
    // wrapped as a prefix and brackets.
    QCOMPARE(PackageBaseName(QStringLiteral("A/B:C")), QStringLiteral("Tessaron_[ABC]"));
    QCOMPARE(PackageBaseName(QStringLiteral("\\/:*?\"<>|化工")), QStringLiteral("Tessaron_[化工]"));
}

// An empty path means the entry is refused. Accepted names are normalised: backslashes become
// slashes, "." steps and a trailing slash are dropped.
void TestPackageFormat::entryPaths_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "DataInfo.XML" << "DataInfo.XML";
    QTest::newRow("folder") << "Attr/" << "Attr";
    QTest::newRow("backslashes") << "Attr\\a.pdf" << "Attr/a.pdf";
    QTest::newRow("dot steps") << "./Attr/./a.pdf" << "Attr/a.pdf";
    // Any ".." that would climb out of the package's root is refused, whether written with slashes
    // or backslashes or after a folder it climbs past.
    QTest::newRow("parent") << "../evil.txt" << "";
    QTest::newRow("parent inside") << "Attr/../../evil.txt" << "";
    QTest::newRow("parent with backslash") << "Attr\\..\\..\\evil.txt" << "";
    // Absolute paths, Windows drive paths and UNC paths are refused outright rather than made
    // relative.
    QTest::newRow("absolute") << "/etc/evil" << "";
    QTest::newRow("drive") << "C:\\evil.txt" << "";
    QTest::newRow("unc") << "\\\\server\\share\\evil" << "";
}

void TestPackageFormat::entryPaths()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(SafeEntryPath(name), path);
}

QTEST_GUILESS_MAIN(TestPackageFormat)
#include "tst_packageformat.moc"
