// The shared helpers: validators, number formatting, ids and region levels.
#include "ShareCommon.h"
#include "lib_Common.h"

#include <QDate>
#include <QLineEdit>
#include <QtTest>

// Checks the free helpers and the ones reached through Share() against fixed inputs; nothing here
// needs the database.
class TestHelpers : public QObject
{
    Q_OBJECT
private slots:
    void regionLevel_data();
    void regionLevel();
    void email_data();
    void email();
    void escapeSqlText();
    void formatNumber_data();
    void formatNumber();
    void checkNumberBox_data();
    void checkNumberBox();
    void floatToText_data();
    void floatToText();
    void yearAndMonth();
    void recordId();
    void smallHelpers();
};

// As the rows show, blanks around a code are ignored: 320000 is level 1, 320100 level 2, 320102
// level 3 and 000000 level 0. A five-digit or empty code gives 255.
void TestHelpers::regionLevel_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("level");
    QTest::newRow("country") << "000000" << 0;
    QTest::newRow("province with blanks") << "  320000 \t" << 1;
    QTest::newRow("city") << "320100" << 2;
    QTest::newRow("county") << "320102" << 3;
    QTest::newRow("five digits") << "32010" << 255;
    QTest::newRow("empty") << "" << 255;
}

void TestHelpers::regionLevel()
{
    QFETCH(QString, code);
    QFETCH(int, level);
    // RegionLevel's result is cast to int so it compares with the int column.
    QCOMPARE(int(Share().RegionLevel(code)), level);
}

// The rows fix the rule at its edges. The last domain part needs two letters or more, and the
// domain may not begin or end with a dot. The local part may not be empty, nor hold two dots, a
// blank or a Chinese letter.
void TestHelpers::email_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "wang@example.com" << true;
    QTest::newRow("two-letter ending") << "li@qq.cn" << true;
    QTest::newRow("sina.cn") << "wang@sina.cn" << true;
    QTest::newRow("one-letter ending") << "li@qq.c" << false;
    QTest::newRow("dot first in domain") << "li@.qq.cn" << false;
    QTest::newRow("dot last in domain") << "li@qqcn." << false;
    QTest::newRow("short ending after longer domain") << "li@mail.abc.cn" << true;
    QTest::newRow("double dot") << "li..wang@example.com" << false;
    QTest::newRow("empty local part") << "@example.com" << false;
    QTest::newRow("second at") << "a@b@example.com" << false;
    QTest::newRow("short domain") << "a@b.c" << false;
    QTest::newRow("no at") << "example.com" << false;
    QTest::newRow("blank") << "a b@example.com" << false;
    QTest::newRow("chinese") << "王@example.com" << false;
    QTest::newRow("no dot in domain") << "a@examplecom" << false;
}

void TestHelpers::email()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(IsEmail(text), valid);
}

void TestHelpers::escapeSqlText()
{
    // EscapeSqlText trims, backslash-escapes quotes and backslashes, and turns blank text into a
    // null QString. SqlText only trims, tabs and line ends included.
    QCOMPARE(EscapeSqlText(QStringLiteral("   ")), QString());
    QCOMPARE(EscapeSqlText(QStringLiteral(" O'Brien\\x ")), QStringLiteral("O\\'Brien\\\\x"));
    QCOMPARE(SqlText(QStringLiteral("\t O'Brien\\x \r\n")), QStringLiteral("O'Brien\\x"));
}

// Text that is not a number gives "err", and blank text gives an empty string. A digits value of 5
// yields one decimal, as 2.25 → "2.2" shows, and 0 rounds 7.6 to "8".
void TestHelpers::formatNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("result");
    QTest::newRow("one and a half") << "1.5" << 3 << "1.500";
    QTest::newRow("not a number") << "abc" << 3 << "err";
    QTest::newRow("blanks") << "   " << 3 << "";
    QTest::newRow("five digits gives one") << "2.25" << 5 << "2.2";
    QTest::newRow("no decimals") << "7.6" << 0 << "8";
    QTest::newRow("six") << "1e-3" << 6 << "0.001000";
    QTest::newRow("leading dot") << ".5" << 2 << "0.50";
    QTest::newRow("negative") << "-3" << 2 << "-3.00";
}

void TestHelpers::formatNumber()
{
    QFETCH(QString, text);
    QFETCH(int, digits);
    QFETCH(QString, result);
    QCOMPARE(FormatNumber(text, digits), result);
    // FormatNumber3 must agree with FormatNumber on every row that asks for three digits.
    if (digits == 3)
        QCOMPARE(FormatNumber3(text), result);
}

// A valid number with more than three decimals is rounded to three in the box itself: 1.23456 →
// 1.235. Blank or comma-decimal text fails and is left as typed.
void TestHelpers::checkNumberBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("after");
    QTest::newRow("integer") << "12" << true << "12";
    QTest::newRow("one decimal") << "1.5" << true << "1.5";
    QTest::newRow("two decimals") << "1.25" << true << "1.25";
    QTest::newRow("four decimals") << "1.23456" << true << "1.235";
    QTest::newRow("empty") << "  " << false << "  ";
    QTest::newRow("text") << "1,5" << false << "1,5";
}

void TestHelpers::checkNumberBox()
{
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(QString, after);
    QLineEdit box;
    box.setText(typed);
    QCOMPARE(CheckNumberBox(&box), ok);
    QCOMPARE(box.text(), after);
}

// At least three decimals are shown and at most six: 2.5 → 2.500, 1.0625 keeps its four, and
// 0.1234567 rounds to 0.123457.
void TestHelpers::floatToText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("one decimal") << 2.5 << "2.500";
    QTest::newRow("seven decimals rounded to six") << 0.1234567 << "0.123457";
    QTest::newRow("four decimals") << 1.0625 << "1.0625";
    QTest::newRow("whole") << 3.0 << "3.000";
}

void TestHelpers::floatToText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(FloatToText(value), text);
}

void TestHelpers::yearAndMonth()
{
    // Years run from 1900 to the current year, so the upper bound comes from today's date. A month
    // is 1 to 12 in at most two digits.
    const QString thisYear = QString::number(QDate::currentDate().year());
    const QString nextYear = QString::number(QDate::currentDate().year() + 1);
    QVERIFY(IsYear(QStringLiteral("1900")));
    QVERIFY(IsYear(thisYear));
    QVERIFY(!IsYear(QStringLiteral("1899")));
    QVERIFY(!IsYear(nextYear));
    QVERIFY(!IsYear(QStringLiteral("20a4")));
    QVERIFY(!IsYear(QStringLiteral("202")));
    for (const char *m : {"1", "09", "12"})
        QVERIFY2(IsMonth(QString::fromLatin1(m)), m);
    for (const char *m : {"0", "13", "012", "1a"})
        QVERIFY2(!IsMonth(QString::fromLatin1(m)), m);
}

// Two ids are drawn and the layout is checked on each. The first two characters are today's day of
// month. From index 11 on comes a number from 1 to 1000 without a leading zero, hence 12 to 15
// characters (1 gives 12, 1000 gives 15).
void TestHelpers::recordId()
{
    const QString a = Share().NewRecordId();
    const QString b = Share().NewRecordId();
    for (const QString &id : {a, b}) {
        QVERIFY2(id.size() >= 12 && id.size() <= 15, qPrintable(id));
        bool ok = false;
        const int random = id.mid(11).toInt(&ok);
        QVERIFY(ok && random >= 1 && random <= 1000);
        QVERIFY(!id.mid(11).startsWith(QLatin1Char('0')));
        QCOMPARE(id.left(2), QDate::currentDate().toString(QStringLiteral("dd")));
    }
}

void TestHelpers::smallHelpers()
{
    QVERIFY(IsNameChars(QString()));
    QVERIFY(IsNameChars(QStringLiteral("a-b.c_9")));
    QVERIFY(!IsNameChars(QStringLiteral("a b")));
    // The nine characters Windows forbids in file names are dropped, and Chinese letters are kept.
    QCOMPARE(StripFileNameChars(QStringLiteral("a\"*/:<>?\\|b企业")), QStringLiteral("ab企业"));
    QVERIFY(IsFloat(QStringLiteral(" -1.5e3 ")));
    QVERIFY(!IsFloat(QStringLiteral("1.2.3")));
    // Chinese characters count as two bytes and ASCII as one: 2 × 2 + 1 = 5.
    QCOMPARE(GbkLength(QStringLiteral("化学a")), 5);
    QCOMPARE(GbkLength(QStringLiteral("abc")), 3);
    // A character GBK lacks counts every character as two bytes, and does not
    // spoil the count of the next text.
    QCOMPARE(GbkLength(QStringLiteral("a\U0001F600")), 6);
    QCOMPARE(GbkLength(QStringLiteral("化学a")), 5);
    QVERIFY(Share().IsFlagOne(QStringLiteral("1")));
    QVERIFY(!Share().IsFlagOne(QStringLiteral("2")));
    QCOMPARE(Share().FlagText(true), QStringLiteral("1"));
    QCOMPARE(FlagToText(false), QStringLiteral("0"));
    // A path that does not exist is not reported as in use.
    QVERIFY(!IsFileInUse(QStringLiteral("/nonexistent/file")));
}

QTEST_MAIN(TestHelpers)
#include "tst_helpers.moc"
