#include "PackageFormat.h"

#include "DataModule.h"
#include "lib_Common.h"

#include <QHash>
#include <QChar>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace RegistrationPackageFormat {

namespace {

// The columns written as numbers, by table: ":i" a whole number, ":f" the short
// number form. Every other column goes as the database returns it.
const QHash<QString, QString> &numberColumns()
{
    static const QHash<QString, QString> columns = {
        {QStringLiteral("tb_dj_01"), QStringLiteral("zczj:f,gyzcz:f,cqmj:f,qyrs:i,scsj:i")},
        {QStringLiteral("tb_dj_02"), QStringLiteral("JG_RS:i")},
        {QStringLiteral("tb_dj_03_sub"), QStringLiteral("XH:i,JL:i")},
        {QStringLiteral("tb_dj_05_cp"), QStringLiteral("CN:f,Cl_1:f,Cl_2:f,Cl_3:f")},
        {QStringLiteral("tb_dj_05_yl"), QStringLiteral("xhde:f,sj_syl:f,syl_1:f,syl_2:f,syl_3:f")},
        {QStringLiteral("tb_dj_05_fl"), QStringLiteral("xhde:f,sj_syl:f,syl_1:f,syl_2:f,syl_3:f")},
        {QStringLiteral("tb_dj_05_fs"), QStringLiteral("fsl:f")},
        {QStringLiteral("tb_dj_05_fq"), QStringLiteral("fql:f")},
        {QStringLiteral("tb_dj_05_gf"), QStringLiteral("cll:f")},
        {QStringLiteral("tb_dj_05_tz"), QStringLiteral("cwqd:f")},
        {QStringLiteral("tb_dj_06_zc"), QStringLiteral("zc_zdl:f")},
    };
    return columns;
}

// Column names the package spells otherwise than the schema.
const QHash<QString, QString> &spellings()
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("tb_dj_00.email"), QStringLiteral("Email")},
        {QStringLiteral("tb_dj_04.zs_db"), QStringLiteral("zs_db")},
    };
    return names;
}

} // namespace

QList<Column> Columns(const TTableDecl &table)
{
    QHash<QString, ColumnForm> forms;
    for (const QString &item : numberColumns().value(table.table).split(QLatin1Char(','), Qt::SkipEmptyParts))
        forms.insert(item.section(QLatin1Char(':'), 0, 0).toLower(),
                     item.endsWith(QLatin1String(":i")) ? ColumnForm::Whole : ColumnForm::Short);
    QList<Column> out;
    for (const TColumnInfo &c : DMOD->Columns(table.table)) {
        const QString key = c.name.toLower();
        out << Column{spellings().value(table.table + QLatin1Char('.') + key, c.name),
                      forms.value(key, ColumnForm::AsStored)};
    }
    return out;
}

// The significant digits of a number, as ASCII digits.
struct Digits {
    char d[48];
    int n = 0;
};

// count significant digits of value (> 0) and the count of digits before its point.
static void significantDigits(double value, int count, Digits *digits, int *pointAt)
{
    // printf rounds the exact binary value, halves to the even neighbour, and a
    // carry to one digit more already shows as the next power of ten.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", count - 1, value);
    digits->d[0] = buf[0];
    std::memcpy(digits->d + 1, buf + 2, size_t(count - 1));
    digits->n = count;
    *pointAt = std::atoi(std::strchr(buf, 'e') + 1) + 1;
}

// Writes the significant digits with the decimal point after e of them, or in
// the scientific form d.dddEx, at p; returns the end of what it wrote.
static char *placePoint(const Digits &digits, int e, bool scientific, bool zeroBeforePoint, char *p)
{
    const int n = digits.n;
    if (scientific) {
        *p++ = digits.d[0];
        if (n > 1) {
            *p++ = '.';
            std::memcpy(p, digits.d + 1, size_t(n - 1));
            p += n - 1;
        }
        *p++ = 'E';
        return p + std::snprintf(p, 8, "%d", e - 1);
    }
    if (e <= 0) {
        if (zeroBeforePoint)
            *p++ = '0';
        *p++ = '.';
        std::memset(p, '0', size_t(-e));
        p += -e;
        std::memcpy(p, digits.d, size_t(n));
        return p + n;
    }
    if (e >= n) {
        std::memcpy(p, digits.d, size_t(n));
        std::memset(p + n, '0', size_t(e - n));
        return p + e;
    }
    std::memcpy(p, digits.d, size_t(e));
    p += e;
    *p++ = '.';
    std::memcpy(p, digits.d + e, size_t(n - e));
    return p + n - e;
}

// The short form of six significant digits with the point after e of them.
static char *shortForm(Digits digits, int e, char *p)
{
    // Only zeros behind the decimal point go.
    while (digits.n > 1 && digits.n > e && digits.d[digits.n - 1] == '0')
        --digits.n;
    return placePoint(digits, e, e < -1 || e > digits.n + 2, false, p);
}

// The general form of fifteen significant digits with the point after e of them.
static char *generalForm(Digits digits, int e, char *p)
{
    while (digits.n > 1 && digits.d[digits.n - 1] == '0')
        --digits.n;
    return placePoint(digits, e, e > 15 || e < -4, true, p);
}

using Form = char *(*)(Digits, int, char *);

// value's form at `count` significant digits.
static int formedFromValue(double value, int count, Form form, char *out)
{
    if (value == 0 || !std::isfinite(value)) {
        *out = '0';
        return 1;
    }
    char *p = out;
    if (value < 0) {
        *p++ = '-';
        value = -value;
    }
    Digits digits;
    int e = 0;
    significantDigits(value, count, &digits, &e);
    return int(form(digits, e, p) - out);
}

int ShortNumberText(double value, char *out)
{
    return formedFromValue(value, 6, shortForm, out);
}

int GeneralNumberText(double value, char *out)
{
    return formedFromValue(value, 15, generalForm, out);
}

QString ShortNumberText(double value)
{
    char text[kNumberTextMax];
    return QString::fromLatin1(text, ShortNumberText(value, text));
}

QString GeneralNumberText(double value)
{
    char text[kNumberTextMax];
    return QString::fromLatin1(text, GeneralNumberText(value, text));
}

// The significant digits of a plain decimal text ("-012.50", ".5") padded to
// count, and the count of digits before its point, when it has at most count
// of them (count <= 15): exactly the digits printf gives the double nearest to
// it at that precision. False for any other text. Zero gives no digits.
static bool plainDigits(QByteArrayView text, int count, bool *negative, Digits *digits, int *pointAt)
{
    const char *p = text.data();
    const char *end = p + text.size();
    *negative = p < end && *p == '-';
    if (*negative)
        ++p;
    char all[40];
    int n = 0;
    int before = 0;
    bool point = false;
    for (; p < end; ++p) {
        if (*p == '.' && !point) {
            point = true;
        } else if (*p >= '0' && *p <= '9') {
            if (n == 0 && *p == '0') { // a leading zero
                if (point)
                    --before;
                continue;
            }
            if (n == int(sizeof all))
                return false;
            all[n++] = *p;
            if (!point)
                ++before;
        } else {
            return false;
        }
    }
    if (text.isEmpty() || text == "-" || text == "." || text == "-.")
        return false;
    while (n > 0 && all[n - 1] == '0')
        --n;
    if (n > count || before > 300 || before < -300)
        return false;
    digits->n = n == 0 ? 0 : count;
    std::memcpy(digits->d, all, size_t(n));
    std::memset(digits->d + n, '0', size_t(digits->n - n));
    *pointAt = before;
    return true;
}

static int formedFromDigits(QByteArrayView decimal, int count, Form form, char *out)
{
    bool negative;
    Digits digits;
    int e;
    if (!plainDigits(decimal, count, &negative, &digits, &e))
        return -1;
    if (digits.n == 0) {
        *out = '0';
        return 1;
    }
    char *p = out;
    if (negative)
        *p++ = '-';
    return int(form(digits, e, p) - out);
}

int ShortNumberText(QByteArrayView decimal, char *out)
{
    return formedFromDigits(decimal, 6, shortForm, out);
}

int GeneralNumberText(QByteArrayView decimal, char *out)
{
    return formedFromDigits(decimal, 15, generalForm, out);
}

// The byte form `form` gives of decimal, as a QString.
static bool formedText(int (*form)(QByteArrayView, char *), QByteArrayView decimal, QString *out)
{
    char text[kNumberTextMax];
    const int n = form(decimal, text);
    if (n < 0)
        return false;
    *out = QString::fromLatin1(text, n);
    return true;
}

bool ShortNumberText(QByteArrayView decimal, QString *out)
{
    return formedText(ShortNumberText, decimal, out);
}

bool GeneralNumberText(QByteArrayView decimal, QString *out)
{
    return formedText(GeneralNumberText, decimal, out);
}

QString EscapeText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        case '\r':
            out += QLatin1Char('\n');
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            break;
        default:
            // XML 1.0 cannot carry the other control characters at all, not even
            // as references; they have no meaning in a form's text either.
            if (c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t'))
                break;
            out += c;
        }
    }
    return out;
}

QString PackageBaseName(const QString &enterpriseName)
{
    return QStringLiteral("Tessaron_[") + StripFileNameChars(enterpriseName) + QLatin1Char(']');
}

} // namespace RegistrationPackageFormat
