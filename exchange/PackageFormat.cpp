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

// count significant digits of value (> 0) and the count of digits before its point.
static void significantDigits(double value, int count, QString *digits, int *pointAt)
{
    // printf rounds the exact binary value, halves to the even neighbour, and a
    // carry to one digit more already shows as the next power of ten.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", count - 1, value);
    *digits = QString::fromLatin1(buf, 1) + QString::fromLatin1(buf + 2, count - 1);
    *pointAt = std::atoi(std::strchr(buf, 'e') + 1) + 1;
}

// The significant digits with the decimal point after e of them, or in the
// scientific form d.dddEx.
static QString placePoint(const QString &digits, int e, bool scientific, bool zeroBeforePoint)
{
    const int n = digits.size();
    if (scientific) {
        QString s = digits.left(1);
        if (n > 1)
            s += QLatin1Char('.') + digits.mid(1);
        return s + QLatin1Char('E') + QString::number(e - 1);
    }
    if (e <= 0)
        return (zeroBeforePoint ? QStringLiteral("0.") : QStringLiteral(".")) + QString(-e, QLatin1Char('0')) + digits;
    if (e >= n)
        return digits + QString(e - n, QLatin1Char('0'));
    return digits.left(e) + QLatin1Char('.') + digits.mid(e);
}

// The short form of six significant digits with the point after e of them.
static QString shortForm(QString digits, int e)
{
    // Only zeros behind the decimal point go.
    int keep = digits.size();
    while (keep > 1 && keep > e && digits.at(keep - 1) == QLatin1Char('0'))
        --keep;
    digits.truncate(keep);
    return placePoint(digits, e, e < -1 || e > digits.size() + 2, false);
}

// The general form of fifteen significant digits with the point after e of them.
static QString generalForm(QString digits, int e)
{
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    return placePoint(digits, e, e > 15 || e < -4, true);
}

QString ShortNumberText(double value)
{
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    if (value < 0)
        return QLatin1Char('-') + ShortNumberText(-value);
    QString digits;
    int e = 0;
    significantDigits(value, 6, &digits, &e);
    return shortForm(digits, e);
}

QString GeneralNumberText(double value)
{
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    if (value < 0)
        return QLatin1Char('-') + GeneralNumberText(-value);
    QString digits;
    int e = 0;
    significantDigits(value, 15, &digits, &e);
    return generalForm(digits, e);
}

// The significant digits of a plain decimal text ("-012.50", ".5") padded to
// count, and the count of digits before its point, when it has at most count
// of them (count <= 15): exactly the digits printf gives the double nearest to
// it at that precision. False for any other text. Zero gives no digits.
static bool plainDigits(QByteArrayView text, int count, bool *negative, QString *digits, int *pointAt)
{
    const char *p = text.data();
    const char *end = p + text.size();
    *negative = p < end && *p == '-';
    if (*negative)
        ++p;
    QString all;
    int before = 0;
    bool point = false;
    for (; p < end; ++p) {
        if (*p == '.' && !point) {
            point = true;
        } else if (*p >= '0' && *p <= '9') {
            if (all.isEmpty() && *p == '0') { // a leading zero
                if (point)
                    --before;
                continue;
            }
            all += QLatin1Char(*p);
            if (!point)
                ++before;
            if (all.size() > 40)
                return false;
        } else {
            return false;
        }
    }
    if (text.isEmpty() || text == "-" || text == "." || text == "-.")
        return false;
    while (all.endsWith(QLatin1Char('0')))
        all.chop(1);
    if (all.size() > count || before > 300 || before < -300)
        return false;
    *digits = all.isEmpty() ? all : all + QString(count - all.size(), QLatin1Char('0'));
    *pointAt = before;
    return true;
}

static bool formedFromDigits(QByteArrayView decimal, int count, QString (*form)(QString, int), QString *out)
{
    bool negative;
    QString digits;
    int e;
    if (!plainDigits(decimal, count, &negative, &digits, &e))
        return false;
    *out = digits.isEmpty() ? QStringLiteral("0") : (negative ? QStringLiteral("-") : QString()) + form(digits, e);
    return true;
}

bool ShortNumberText(QByteArrayView decimal, QString *out)
{
    return formedFromDigits(decimal, 6, shortForm, out);
}

bool GeneralNumberText(QByteArrayView decimal, QString *out)
{
    return formedFromDigits(decimal, 15, generalForm, out);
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
