#include "lib_Common.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringEncoder>

#include <cmath>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

bool IsNameChars(const QString &text)
{
    for (QChar c : text) {
        const ushort u = c.unicode();
        // Only ASCII letters, digits, hyphen, dot and underscore pass; an empty text passes too.
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')
                        || u == '-' || u == '.' || u == '_';
        if (!ok)
            return false;
    }
    return true;
}

bool IsEmail(const QString &text)
{
    const int at = text.indexOf(QLatin1Char('@'));
    // Only the first @ splits the text; a second one lands in the domain, where IsNameChars
    // rejects it.
    if (at < 0 || text.contains(QLatin1String("..")))
        return false;
    const QString local = text.left(at);
    const QString domain = text.mid(at + 1);
    if (local.isEmpty() || domain.length() < 4)
        return false;
    // The domain needs a dot with a name before it and an ending of two letters or
    // more after the last one: li@qq.cn and wang@sina.cn are addresses in daily use.
    const int first = domain.indexOf(QLatin1Char('.'));
    const int last = domain.lastIndexOf(QLatin1Char('.'));
    if (first <= 0 || domain.length() - last - 1 < 2)
        return false;
    return IsNameChars(local) && IsNameChars(domain);
}

QString StripFileNameChars(const QString &text)
{
    // Characters that Windows forbids in file names; they are dropped, not replaced.
    static const QString bad = QStringLiteral("\"*/:<>?\\|");
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!bad.contains(c))
            out.append(c);
    return out;
}

// Delphi's Trim: removes blanks and control characters (code <= 32) at both ends.
static QString trimControl(const QString &text)
{
    int b = 0, e = text.size();
    // Code units up to 32 include space, tab, CR and LF; non-ASCII blanks such as U+3000 are kept.
    while (b < e && text.at(b).unicode() <= 32)
        ++b;
    while (e > b && text.at(e - 1).unicode() <= 32)
        --e;
    return text.mid(b, e - b);
}

QString EscapeSqlText(const QString &text)
{
    QString s = trimControl(text);
    s.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    s = trimControl(s);
    s.replace(QLatin1String("'"), QLatin1String("\\'"));
    return trimControl(s);
}

QString SqlText(const QString &text)
{
    return trimControl(text);
}

static bool toDouble(const QString &text, double *value)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!re.match(text).hasMatch())
        return false;
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (ok && value)
        *value = v;
    // True only when the conversion succeeds and the result is finite.
    return ok && std::isfinite(v);
}

bool IsFloat(const QString &text)
{
    return toDouble(text, nullptr);
}

static QString formatFixed(double v, int digits)
{
    // 512 bytes hold any double at up to 6 decimals; the largest double has about 309 integer
    // digits.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return QString::fromLatin1(buf);
}

QString FormatNumber(const QString &text, int digits)
{
    // Blank text gives an empty string; unparsable text gives the marker "err".
    if (trimControl(text).isEmpty())
        return QString();
    double v = 0;
    if (!toDouble(text, &v))
        return QStringLiteral("err");
    switch (digits) {
    // Only 0, 2, 3 and 6 decimals are honoured; any other count gives one decimal, so
    // FormatNumber("2.345", 4) gives "2.3".
    case 0: case 2: case 3: case 6:
        return formatFixed(v, digits);
    default:
        return formatFixed(v, 1);
    }
}

QString FormatNumber3(const QString &text)
{
    return FormatNumber(text, 3);
}

bool CheckNumberBox(QLineEdit *box)
{
    const QString text = box->text();
    double v = 0;
    if (trimControl(text).isEmpty() || !toDouble(text, &v))
        return false;
    const int dot = text.indexOf(QLatin1Char('.'));
    // A box with more than two decimals is rewritten to three, rounded: "1.23456" becomes "1.235".
    // Text with two decimals or fewer is left as typed.
    if (dot >= 0 && text.length() - dot - 1 > 2)
        box->setText(formatFixed(v, 3));
    return true;
}

QString FloatToText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("Err");
    const QString s = formatFixed(value, 6);
    const int dot = s.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return QStringLiteral("Err");
    // Trims trailing zeros, keeping at least three decimals. For 2.5, "2.500000" has no nonzero
    // digit at decimals 6 to 3, so the result is "2.500". For 1.2345, "1.234500" stops at n=4 and
    // gives "1.2345".
    for (int n = 6; n >= 3; --n)
        if (s.at(dot + n) != QLatin1Char('0'))
            return s.left(dot + n + 1);
    return formatFixed(value, 3);
}

static bool allDigits(const QString &t)
{
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !t.isEmpty();
}

bool IsMonth(const QString &text)
{
    if (text.length() < 1 || text.length() > 2 || !allDigits(text))
        return false;
    const int m = text.toInt();
    return m >= 1 && m <= 12;
}

bool IsYear(const QString &text)
{
    if (text.length() != 4 || !allDigits(text))
        return false;
    const int y = text.toInt();
    // The upper bound follows the system clock: a year is valid only up to the current year.
    return y >= 1900 && y <= QDate::currentDate().year();
}

bool IsFileInUse(const QString &path)
{
    if (!QFile::exists(path))
        return false;
#ifdef Q_OS_UNIX
    // No share modes here: a file counts as in use when it cannot be opened for
    // writing or another process holds an exclusive lock on it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
    if (fd < 0)
        return true;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return locked;
#else
    QFile f(path);
    // Opening for read-write is the only test here; a file held open elsewhere without sharing
    // fails it.
    if (!f.open(QIODevice::ReadWrite))
        return true;
    f.close();
    return false;
#endif
}

bool DeleteFolder(const QString &path)
{
    QDir(path).removeRecursively();
    return true;
}

QString GetDesktopFolder()
{
    const QString desk = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Falls back to the home folder when the desktop location does not exist.
    return QDir(desk).exists() ? desk : QDir::homePath();
}

QString FlagToText(bool flag)
{
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}

bool IsOneText(const QString &text)
{
    return text == QLatin1String("1");
}

int GbkLength(const QString &text)
{
    // Plain ASCII is one byte a character; most values are, and opening a
    // converter for each of them costs more than the rest of a check.
    bool ascii = true;
    for (const QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return int(text.size());
    // One encoder per thread, reused across calls.
    thread_local QStringEncoder enc("GBK");
    const QByteArray bytes = enc.encode(text);
    if (!enc.hasError())
        return int(bytes.size());
    // The encoder is replaced after a failure so the next call starts clean; text GBK can't encode
    // is counted as two bytes a character.
    enc = QStringEncoder("GBK"); // one that met a character GBK lacks keeps saying so
    return text.size() * 2;
}
