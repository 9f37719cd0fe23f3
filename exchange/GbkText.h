#pragma once
// Element text of a package written straight as GBK bytes from the UTF-8 the
// server sends: the bytes that RegistrationPackageFormat::EscapeText followed by
// a GBK encoder give, without a QString in between. Exports write millions of
// values; most are plain ASCII and go through as they are.

#include "ByteText.h"

#include <QByteArray>
#include <QtGlobal>

#include <vector>

class TGbkElementText
{
public:
    TGbkElementText();

    // Appends the escaped GBK form of the UTF-8 text utf8[0, size) to out. False
    // when the text holds a character GBK lacks (or is no UTF-8); out then holds
    // a part of it.
    bool append(TByteText *out, const char *utf8, qsizetype size);

private:
    bool appendCode(TByteText *out, char32_t code);

    // GBK bytes of each BMP character, looked up once when first met:
    // 0 not yet known, kNone none, else the byte count << 16 | the bytes.
    std::vector<quint32> m_codes;
};
