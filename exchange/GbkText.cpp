#include "GbkText.h"

#include <QStringEncoder>

namespace {

const quint32 kNone = 0xffffffffu;

// What the escaping does with each ASCII character: 0 copy, 1 replace or drop.
struct AsciiClass {
    bool special[128] = {};
    constexpr AsciiClass()
    {
        for (int c = 0; c < 0x20; ++c)
            special[c] = c != '\n' && c != '\t';
        special[int('&')] = special[int('<')] = special[int('>')] = special[int('"')] = special[int('\'')] = true;
    }
};
constexpr AsciiClass kAscii;

} // namespace

TGbkElementText::TGbkElementText() : m_codes(0x10000, 0) {}

bool TGbkElementText::appendCode(TByteText *out, char32_t code)
{
    if (code > 0xffff)
        return false; // GBK has nothing beyond the BMP
    quint32 &known = m_codes[code];
    if (!known) {
        // The encoder itself decides, so the bytes are the ones it gives in a
        // whole text (GBK keeps no state between characters).
        const char16_t unit = char16_t(code);
        QStringEncoder gbk("GBK");
        const QByteArray bytes = gbk.encode(QStringView(&unit, 1));
        if (gbk.hasError() || bytes.isEmpty() || bytes.size() > 2)
            known = kNone;
        else
            known = quint32(bytes.size()) << 16 | (bytes.size() == 2 ? quint32(quint8(bytes[0])) << 8 | quint8(bytes[1])
                                                                      : quint32(quint8(bytes[0])));
    }
    if (known == kNone)
        return false;
    if ((known >> 16) == 2)
        out->append(char(known >> 8 & 0xff));
    out->append(char(known & 0xff));
    return true;
}

bool TGbkElementText::append(TByteText *out, const char *utf8, qsizetype size)
{
    const auto *p = reinterpret_cast<const uchar *>(utf8);
    const uchar *end = p + size;
    while (p < end) {
        // A run of ASCII that goes through unchanged.
        const uchar *run = p;
        while (p < end && *p < 0x80 && !kAscii.special[*p])
            ++p;
        if (p > run)
            out->append(reinterpret_cast<const char *>(run), p - run);
        if (p == end)
            break;
        const uchar c = *p;
        if (c < 0x80) {
            ++p;
            switch (c) {
            case '&': out->append("&amp;", 5); break;
            case '<': out->append("&lt;", 4); break;
            case '>': out->append("&gt;", 4); break;
            case '"': out->append("&quot;", 6); break;
            case '\'': out->append("&apos;", 6); break;
            case '\r':
                // Every line break is one line feed.
                out->append('\n');
                if (p < end && *p == '\n')
                    ++p;
                break;
            default:
                // XML 1.0 cannot carry the other control characters at all.
                break;
            }
            continue;
        }
        // One multi-byte UTF-8 sequence.
        int more;
        char32_t code;
        if (c >= 0xc2 && c <= 0xdf) {
            more = 1;
            code = c & 0x1f;
        } else if (c >= 0xe0 && c <= 0xef) {
            more = 2;
            code = c & 0x0f;
        } else if (c >= 0xf0 && c <= 0xf4) {
            more = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xc0) != 0x80)
                return false;
            code = code << 6 | (p[i] & 0x3f);
        }
        // Overlong forms and surrogates are no UTF-8.
        if ((more == 2 && (code < 0x800 || (code >= 0xd800 && code <= 0xdfff))) || (more == 3 && code < 0x10000))
            return false;
        p += more + 1;
        if (!appendCode(out, code))
            return false;
    }
    return true;
}
