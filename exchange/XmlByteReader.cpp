/*
 * Pulls XML tokens out of a byte stream without building a tree, asking a Source callback for 256
 * KiB at a time. The first bytes fix the encoding, either from a byte order mark or from the
 * declaration's encoding name. fill() then turns every piece into UTF-8 appended to m_buffer, so
 * every scanner works on UTF-8 bytes. next() dispatches at m_pos to readMarkup or readText, which
 * return Produced, Skipped or Failed, and drops consumed bytes while keeping line and column
 * counts for messages. The first fault sets the token to Invalid and keeps its message, after
 * which every call returns at once. Names and text are views into m_buffer or m_scratch, usable
 * only until the next call.
 */
#include "XmlByteReader.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

namespace {

// The number of bytes asked of the source per read; also how far m_pos may run before next() drops
// what was consumed.
constexpr qsizetype kChunk = 256 * 1024;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool isNameStart(uchar c)
{
    // Any byte from 0x80 up counts, so a multi-byte UTF-8 character passes as a run of name bytes
    // without being decoded.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}
bool isNameChar(uchar c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}
// A byte that may not stand in an XML document (the C0 controls but tab and line ends).
bool isForbidden(uchar c)
{
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}
bool isXmlChar(uint c)
{
    // The Char range of XML 1.0, used for character references: surrogates, 0xFFFE, 0xFFFF and
    // most controls are refused.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}
void appendUtf8(QByteArray *out, uint c)
{
    // Encodes one code point: 0xE9 gives 0xC3 0xA9, and 0x4E2D gives 0xE4 0xB8 0xAD.
    if (c < 0x80) {
        out->append(char(c));
    } else if (c < 0x800) {
        out->append(char(0xC0 | (c >> 6)));
        out->append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->append(char(0xE0 | (c >> 12)));
        out->append(char(0x80 | ((c >> 6) & 0x3F)));
        out->append(char(0x80 | (c & 0x3F)));
    } else {
        out->append(char(0xF0 | (c >> 18)));
        out->append(char(0x80 | ((c >> 12) & 0x3F)));
        out->append(char(0x80 | ((c >> 6) & 0x3F)));
        out->append(char(0x80 | (c & 0x3F)));
    }
}

// Characters of UTF-8 text: the bytes that start one.
qint64 characters(const char *from, const char *to)
{
    // Continuation bytes have the form 10xxxxxx, so "a" followed by a three-byte character counts
    // 2.
    return std::count_if(from, to, [](char c) { return (uchar(c) & 0xC0) != 0x80; });
}

} // namespace

struct TXmlByteReader::Decoder {
    // utf8 is set by decodeFirstChunk and tells fill() to validate only, without re-encoding.
    explicit Decoder(const QByteArray &name) : decoder(name.constData()), encoding(QString::fromLatin1(name)) {}
    QStringDecoder decoder;
    QString encoding;
    bool utf8 = false;
};

TXmlByteReader::TXmlByteReader(Source source) : m_source(std::move(source)) {}
TXmlByteReader::~TXmlByteReader() = default;

bool TXmlByteReader::failText(const QString &text)
{
    // Only the first failure is kept; later ones return false without replacing its message.
    if (m_token != Invalid) {
        m_token = Invalid;
        m_error = text;
    }
    return false;
}

bool TXmlByteReader::fail(const QString &what, qsizetype at)
{
    // The line adds the lines already dropped from the buffer. The column counts characters, not
    // bytes, from the line's start, and adds m_columnBefore when that start lies before the
    // buffer. With buffer "ab\ncd" and at 4, the line is m_linesBefore + 2 and the column is 2.
    at = qBound<qsizetype>(0, at, m_buffer.size());
    const char *data = m_buffer.constData();
    const qint64 line = m_linesBefore + std::count(data, data + at, '\n') + 1;
    qsizetype lineStart = at;
    while (lineStart > 0 && data[lineStart - 1] != '\n')
        --lineStart;
    const qint64 column = (lineStart == 0 ? m_columnBefore : 0) + characters(data + lineStart, data + at) + 1;
    return failText(QStringLiteral("第%1行第%2列：%3").arg(line).arg(column).arg(what));
}

// The first bytes name the encoding: a UTF-8 byte order mark, or the declaration's.
bool TXmlByteReader::decodeFirstChunk(QByteArray &chunk)
{
    // Without a byte order mark or a declared encoding, the text is taken as UTF-8. The mark is
    // removed so it is not read as text before the root. The declaration is matched on a Latin-1
    // view, where each byte maps to one character.
    QByteArray encoding = "UTF-8";
    if (chunk.startsWith("\xEF\xBB\xBF")) {
        chunk.remove(0, 3);
    } else {
        static const QRegularExpression decl(
            QStringLiteral("^\\s*<\\?xml[^>]*?encoding\\s*=\\s*[\"']([A-Za-z0-9._:-]+)[\"']"));
        const QRegularExpressionMatch m = decl.match(QString::fromLatin1(chunk.left(200)));
        if (m.hasMatch())
            encoding = m.captured(1).toLatin1();
        // Chinese desktops often name GB2312 and write GBK; GBK reads both.
        if (encoding.compare("GB2312", Qt::CaseInsensitive) == 0)
            encoding = "GBK";
    }
    // A name that QStringDecoder does not know gives an invalid decoder and stops the reading.
    m_decoder = std::make_unique<Decoder>(encoding);
    if (!m_decoder->decoder.isValid())
        return failText(QStringLiteral("不支持的编码%1").arg(m_decoder->encoding));
    m_decoder->utf8 = encoding.compare("UTF-8", Qt::CaseInsensitive) == 0
                      || encoding.compare("UTF8", Qt::CaseInsensitive) == 0;
    return true;
}

// Appends the next piece of the document, as UTF-8; false at its end or on a fault.
bool TXmlByteReader::fill()
{
    if (m_sourceEnded || m_token == Invalid)
        return false;
    m_raw.resize(kChunk);
    QString error;
    // The source returns the number of bytes it wrote, 0 at the end, or a negative count with its
    // message in error.
    const qint64 n = m_source(m_raw.data(), m_raw.size(), &error);
    if (n < 0)
        return failText(error);
    if (n == 0) {
        m_sourceEnded = true;
        return false;
    }
    m_raw.truncate(n);
    // Until the encoding is known, pieces are gathered until 200 bytes are at hand or the source
    // ends, and the gathered bytes become this piece. A source giving 50 bytes per call is read
    // four times before decodeFirstChunk looks at them.
    if (!m_decoder) {
        // The declaration is looked for in the first 200 bytes, however the source cuts them.
        m_first.append(m_raw);
        if (m_first.size() < 200) {
            qint64 more = 0;
            QByteArray piece(200, Qt::Uninitialized);
            while (m_first.size() < 200 && (more = m_source(piece.data(), piece.size(), &error)) > 0) {
                m_first.append(piece.constData(), more);
            }
            // A source error during this gathering is a fault. A source that ends short of 200
            // bytes is marked ended, so the next fill() reads nothing more.
            if (more < 0)
                return failText(error);
            if (more == 0 && m_first.size() < 200)
                m_sourceEnded = true;
        }
        m_raw.swap(m_first);
        m_first.clear();
        if (!decodeFirstChunk(m_raw))
            return false;
    }
    // QStringDecoder keeps an incomplete sequence at the end of a piece for its next call, so a
    // character split between two reads is not an error.
    if (m_decoder->utf8) {
        // Already UTF-8: only checked.
        const QString checked = m_decoder->decoder.decode(m_raw);
        Q_UNUSED(checked)
        if (m_decoder->decoder.hasError())
            return failText(QStringLiteral("内容不是有效的%1编码文本").arg(m_decoder->encoding));
        m_buffer.append(m_raw);
        return true;
    }
    // Other encodings are decoded and written back as UTF-8, so offsets in m_buffer are always
    // UTF-8 bytes.
    const QString text = m_decoder->decoder.decode(m_raw);
    if (m_decoder->decoder.hasError())
        return failText(QStringLiteral("内容不是有效的%1编码文本").arg(m_decoder->encoding));
    m_buffer.append(text.toUtf8());
    return true;
}

// At least `n` bytes in the buffer; false when the document ends before (or a fault).
bool TXmlByteReader::have(qsizetype n)
{
    // A false result is a fault only when m_token is Invalid; otherwise the document simply ended.
    while (m_buffer.size() < n)
        if (!fill())
            return false;
    return true;
}

TXmlByteReader::Token TXmlByteReader::next()
{
    if (m_token == Invalid)
        return Invalid;
    // An empty-element tag such as <a/> yields its EndElement here, without reading.
    if (m_closeNext) {
        m_closeNext = false;
        popOpen();
        return m_token = EndElement;
    }
    // What came before the next token is not needed any more.
    if (m_pos > 0 && (m_pos >= kChunk || m_pos == m_buffer.size())) {
        const char *data = m_buffer.constData();
        // Before the drop, the newlines move into m_linesBefore and the characters after the last
        // one into m_columnBefore; with no newline, the column count grows. Dropping "x\nab" adds
        // one line and sets the column to 2.
        const qsizetype lines = std::count(data, data + m_pos, '\n');
        const char *lineStart = lines ? static_cast<const char *>(memrchr(data, '\n', size_t(m_pos))) + 1 : data;
        m_columnBefore = (lines ? 0 : m_columnBefore) + characters(lineStart, data + m_pos);
        m_linesBefore += lines;
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    for (;;) {
        // At the end of the data, a fault stays Invalid. A document without a root fails, and so
        // does one with an open element, naming the innermost. Only a closed root gives
        // EndDocument.
        if (!have(m_pos + 1)) {
            if (m_token == Invalid)
                return Invalid;
            if (!m_rootSeen)
                fail(QStringLiteral("缺少根元素"), m_pos);
            else if (!m_ended)
                fail(QStringLiteral("文档不完整，元素%1没有结束").arg(QString::fromUtf8(openName())), m_pos);
            else
                return m_token = EndDocument;
            return Invalid;
        }
        // Skipped steps (comments, processing instructions, white space outside the root) loop on.
        // m_started records that something came before, so a later <?xml is refused.
        const Step step = m_buffer.at(m_pos) == '<' ? readMarkup() : readText();
        m_started = true;
        if (step == Failed)
            return Invalid;
        if (step == Produced)
            return m_token;
    }
}

QByteArrayView TXmlByteReader::openName() const
{
    // m_open holds the names of the open elements end to end and m_openAt where each starts, so
    // the innermost is the tail.
    return m_openAt.empty() ? QByteArrayView() : QByteArrayView(m_open).sliced(m_openAt.back());
}

void TXmlByteReader::popOpen()
{
    m_open.truncate(m_openAt.back());
    m_openAt.pop_back();
    // m_ended becomes true once the root is closed; readStartTag and readText then refuse any more
    // content.
    m_ended = m_openAt.empty();
}

TXmlByteReader::Step TXmlByteReader::incomplete(qsizetype at)
{
    // The message is set only when no fault came first, such as a source error inside have().
    if (m_token != Invalid)
        fail(QStringLiteral("文档不完整"), at);
    return Failed;
}

qsizetype TXmlByteReader::nameLength(qsizetype from)
{
    qsizetype k = from;
    // The first byte must be a name start and later ones name bytes; more data is read as the scan
    // needs it. The result is 0 when the first byte is not a name start.
    while (have(k + 1) && (k == from ? isNameStart(uchar(m_buffer.at(k))) : isNameChar(uchar(m_buffer.at(k)))))
        ++k;
    return k - from;
}

qsizetype TXmlByteReader::skipSpace(qsizetype from)
{
    while (have(from + 1) && isSpace(m_buffer.at(from)))
        ++from;
    return from;
}

qsizetype TXmlByteReader::find(QByteArrayView what, qsizetype from)
{
    // After each fill, the search restarts what.size() - 1 bytes before the old end, so a match
    // split between two pieces is found: for "-->" after a buffer ending in "--", it restarts at
    // size - 2. The result is -1 at the end of the data or on a fault.
    qsizetype searched = from;
    for (;;) {
        const qsizetype at = QByteArrayView(m_buffer).indexOf(what, searched);
        if (at >= 0)
            return at;
        searched = qMax(from, m_buffer.size() - what.size() + 1);
        if (!fill())
            return -1;
    }
}

bool TXmlByteReader::checkCharacters(qsizetype from, qsizetype to)
{
    // Checks control bytes only; the bytes of multi-byte characters were validated by the decoder.
    const char *data = m_buffer.constData();
    for (qsizetype i = from; i < to; ++i)
        if (isForbidden(uchar(data[i])))
            return fail(QStringLiteral("无效的XML字符"), i);
    return true;
}

TXmlByteReader::Step TXmlByteReader::readMarkup()
{
    if (!have(m_pos + 2))
        return incomplete(m_pos);
    const char second = m_buffer.at(m_pos + 1);
    if (second == '/')
        return readEndTag();
    if (second == '?') {
        // A processing instruction; the declaration only at the very start.
        const qsizetype target = nameLength(m_pos + 2);
        // The declaration itself is skipped like any processing instruction, since the encoding
        // was taken earlier. A target such as xml-stylesheet has a longer name and passes.
        if (m_started && target == 3
            && QByteArrayView(m_buffer).sliced(m_pos + 2, 3).compare("xml", Qt::CaseInsensitive) == 0) {
            fail(QStringLiteral("XML声明只能在文档开头"), m_pos);
            return Failed;
        }
        const qsizetype end = find("?>", m_pos + 2);
        if (end < 0)
            return incomplete(m_pos);
        m_pos = end + 2;
        return Skipped;
    }
    if (second != '!')
        return readStartTag();
    if (!have(m_pos + 4))
        return incomplete(m_pos);
    if (QByteArrayView(m_buffer).sliced(m_pos, 4) == "<!--") {
        const qsizetype end = find("-->", m_pos + 4);
        if (end < 0)
            return incomplete(m_pos);
        m_pos = end + 3;
        return Skipped;
    }
    if (have(m_pos + 9) && QByteArrayView(m_buffer).sliced(m_pos, 9) == "<![CDATA[") {
        // CDATA is text, so it is refused outside the root. Its content keeps & as it stands and
        // only has its line ends normalized.
        if (m_openAt.empty()) {
            fail(QStringLiteral("根元素之外不能有文本"), m_pos);
            return Failed;
        }
        const qsizetype end = find("]]>", m_pos + 9);
        if (end < 0)
            return incomplete(m_pos);
        if (!checkCharacters(m_pos + 9, end))
            return Failed;
        m_scratch.clear();
        appendDecoded(&m_scratch, m_pos + 9, end, Cdata);
        m_text = m_scratch;
        m_pos = end + 3;
        m_token = Characters;
        return Produced;
    }
    if (have(m_pos + 9) && QByteArrayView(m_buffer).sliced(m_pos, 9) == "<!DOCTYPE") {
        // DOCTYPE is refused outright, so no entity can ever be declared; only the line is given.
        const qint64 line = m_linesBefore + std::count(m_buffer.constData(), m_buffer.constData() + m_pos, '\n') + 1;
        failText(QStringLiteral("第%1行：含有文档类型声明（DOCTYPE）").arg(line));
        return Failed;
    }
    if (m_token != Invalid)
        fail(QStringLiteral("无效的标记"), m_pos);
    return Failed;
}

TXmlByteReader::Step TXmlByteReader::readStartTag()
{
    const qsizetype nameSize = nameLength(m_pos + 1);
    if (nameSize == 0) {
        if (m_token != Invalid)
            fail(QStringLiteral("无效的元素名"), m_pos + 1);
        return Failed;
    }
    if (m_ended) {
        fail(QStringLiteral("根元素之后有多余的内容"), m_pos);
        return Failed;
    }
    // Attributes are kept as offsets: names into m_buffer and decoded values into m_scratch.
    // Growth of m_scratch while later values are decoded therefore leaves earlier entries valid.
    m_attributes.clear();
    m_scratch.clear();
    bool empty = false;
    qsizetype i = m_pos + 1 + nameSize;
    for (;;) {
        const qsizetype spaced = skipSpace(i);
        if (!have(spaced + 1))
            return incomplete(m_pos);
        const char c = m_buffer.at(spaced);
        if (c == '>') {
            i = spaced + 1;
            break;
        }
        if (c == '/') {
            if (!have(spaced + 2) || m_buffer.at(spaced + 1) != '>') {
                if (m_token != Invalid)
                    fail(QStringLiteral("“/”之后应为“>”"), spaced);
                return Failed;
            }
            empty = true;
            i = spaced + 2;
            break;
        }
        const qsizetype attributeSize = nameLength(spaced);
        // An attribute must follow white space, so <a x="1"y="2"> fails at y.
        if (spaced == i || attributeSize == 0) {
            if (m_token != Invalid)
                fail(spaced == i ? QStringLiteral("属性之前应有空白") : QStringLiteral("无效的属性名"), spaced);
            return Failed;
        }
        qsizetype k = skipSpace(spaced + attributeSize);
        if (!have(k + 1) || m_buffer.at(k) != '=') {
            if (m_token != Invalid)
                fail(QStringLiteral("属性名之后应为“=”"), k);
            return Failed;
        }
        k = skipSpace(k + 1);
        if (!have(k + 1) || (m_buffer.at(k) != '"' && m_buffer.at(k) != '\'')) {
            if (m_token != Invalid)
                fail(QStringLiteral("属性值应在引号内"), k);
            return Failed;
        }
        const char quote[1] = {m_buffer.at(k)};
        // The value ends at the next quote of the same kind, so the other kind may stand inside
        // it.
        const qsizetype end = find(QByteArrayView(quote, 1), k + 1);
        if (end < 0)
            return incomplete(m_pos);
        const QByteArrayView raw = QByteArrayView(m_buffer).sliced(k + 1, end - k - 1);
        if (raw.contains('<')) {
            fail(QStringLiteral("属性值中不能有“<”"), k + 1 + raw.indexOf('<'));
            return Failed;
        }
        if (!checkCharacters(k + 1, end))
            return Failed;
        const QByteArrayView name = QByteArrayView(m_buffer).sliced(spaced, attributeSize);
        // Duplicates are compared on the raw name bytes of this tag's earlier attributes.
        for (const Attribute &a : m_attributes)
            if (QByteArrayView(m_buffer).sliced(a.name, a.nameSize) == name) {
                fail(QStringLiteral("属性%1重复").arg(QString::fromUtf8(name)), spaced);
                return Failed;
            }
        const qsizetype valueAt = m_scratch.size();
        if (!appendDecoded(&m_scratch, k + 1, end, AttributeValue))
            return Failed;
        m_attributes.push_back({spaced, attributeSize, valueAt, m_scratch.size() - valueAt});
        i = end + 1;
    }
    m_name = QByteArrayView(m_buffer).sliced(m_pos + 1, nameSize);
    m_openAt.push_back(m_open.size());
    m_open.append(m_name);
    m_rootSeen = true;
    // An empty-element tag leaves m_closeNext set, so the next call to next() gives its
    // EndElement.
    m_closeNext = empty;
    m_pos = i;
    m_token = StartElement;
    return Produced;
}

TXmlByteReader::Step TXmlByteReader::readEndTag()
{
    const qsizetype nameSize = nameLength(m_pos + 2);
    const qsizetype close = skipSpace(m_pos + 2 + nameSize);
    if (nameSize == 0 || !have(close + 1) || m_buffer.at(close) != '>') {
        if (m_token != Invalid)
            fail(nameSize == 0 ? QStringLiteral("无效的元素名") : QStringLiteral("结束标记应以“>”结束"),
                 nameSize == 0 ? m_pos + 2 : close);
        return Failed;
    }
    const QByteArrayView name = QByteArrayView(m_buffer).sliced(m_pos + 2, nameSize);
    // The end tag must match the innermost open element byte for byte; an end tag with nothing
    // open is refused as extra.
    if (m_openAt.empty() || name != openName()) {
        fail(m_openAt.empty() ? QStringLiteral("多余的结束标记%1").arg(QString::fromUtf8(name))
                              : QStringLiteral("结束标记%1与开始标记%2不匹配")
                                    .arg(QString::fromUtf8(name), QString::fromUtf8(openName())),
             m_pos);
        return Failed;
    }
    popOpen();
    m_name = name;
    m_pos = close + 1;
    m_token = EndElement;
    return Produced;
}

TXmlByteReader::Step TXmlByteReader::readText()
{
    // Up to the next markup (or the end of the document).
    qsizetype end = -1;
    // The text runs to the next '<'. When none is found the next piece is searched, and at the end
    // of the data the text runs to the end of the buffer so next() can report the open element.
    for (qsizetype searched = m_pos; end < 0;) {
        const void *lt = std::memchr(m_buffer.constData() + searched, '<', size_t(m_buffer.size() - searched));
        if (lt) {
            end = static_cast<const char *>(lt) - m_buffer.constData();
            break;
        }
        searched = m_buffer.size();
        if (!fill()) {
            if (m_token == Invalid)
                return Failed;
            end = m_buffer.size();
        }
    }
    const char *data = m_buffer.constData();
    // Outside the root only white space is allowed, and it produces no token.
    if (m_openAt.empty()) {
        for (qsizetype i = m_pos; i < end; ++i)
            if (!isSpace(data[i])) {
                fail(m_ended ? QStringLiteral("根元素之后有多余的内容") : QStringLiteral("根元素之外不能有文本"), i);
                return Failed;
            }
        m_pos = end;
        return Skipped;
    }
    bool plain = true;
    // Bytes from 0x20 up other than & and > pass fast, while control bytes and ]]> are refused. An
    // & or CR means the text must be decoded; otherwise m_text views the buffer without copying.
    for (qsizetype i = m_pos; i < end; ++i) {
        const uchar c = uchar(data[i]);
        if (c >= 0x20 && c != '&' && c != '>')
            continue;
        if (isForbidden(c)) {
            fail(QStringLiteral("无效的XML字符"), i);
            return Failed;
        }
        if (c == '>' && i - m_pos >= 2 && data[i - 1] == ']' && data[i - 2] == ']') {
            fail(QStringLiteral("文本中不能有“]]>”"), i - 2);
            return Failed;
        }
        if (c == '&' || c == '\r')
            plain = false;
    }
    if (plain) {
        m_text = QByteArrayView(m_buffer).sliced(m_pos, end - m_pos);
    } else {
        m_scratch.clear();
        if (!appendDecoded(&m_scratch, m_pos, end, Content))
            return Failed;
        m_text = m_scratch;
    }
    m_pos = end;
    m_token = Characters;
    return Produced;
}

// Text between `from` and `to` with its references replaced and its line ends
// made "\n" (in an attribute value, every white space character a blank).
bool TXmlByteReader::appendDecoded(QByteArray *out, qsizetype from, qsizetype to, TextKind kind)
{
    const char *data = m_buffer.constData();
    qsizetype run = from;
    for (qsizetype i = from; i < to; ++i) {
        const char c = data[i];
        const bool reference = c == '&' && kind != Cdata;
        // Runs between special bytes are copied in one append. CR LF and a lone CR become one line
        // feed. In an attribute value, CR, LF and tab become a blank, and CR LF a single blank.
        const bool lineEnd = c == '\r' || (kind == AttributeValue && (c == '\n' || c == '\t'));
        if (!reference && !lineEnd)
            continue;
        out->append(data + run, i - run);
        if (lineEnd) {
            if (c == '\r' && i + 1 < to && data[i + 1] == '\n')
                ++i;
            out->append(kind == AttributeValue ? ' ' : '\n');
            run = i + 1;
            continue;
        }
        // The semicolon must lie within the next 12 bytes and leave a name of at least one byte,
        // so "&;" fails, and so does an ampersand with no semicolon close by.
        const qsizetype semicolon = QByteArrayView(data + i, qMin<qsizetype>(12, to - i)).indexOf(';');
        if (semicolon < 2)
            return fail(QStringLiteral("无效的实体引用"), i);
        const QByteArrayView name(data + i + 1, semicolon - 1);
        if (name.startsWith('#')) {
            bool ok = false;
            // For "&#x4E2D;" the code is 0x4E2D, appended as E4 B8 AD. At least one byte must
            // follow # or #x, and every such byte must be a hex digit.
            const uint code = name.startsWith("#x") ? name.sliced(2).toByteArray().toUInt(&ok, 16)
                                                    : name.sliced(1).toByteArray().toUInt(&ok, 10);
            const bool digits = name.size() > (name.startsWith("#x") ? 2 : 1)
                                && std::all_of(name.begin() + (name.startsWith("#x") ? 2 : 1), name.end(),
                                               [](char d) { return std::isxdigit(uchar(d)); });
            if (!ok || !digits || !isXmlChar(code))
                return fail(QStringLiteral("无效的字符引用“&%1;”").arg(QString::fromUtf8(name)), i);
            appendUtf8(out, code);
        } else if (name == "lt") {
            out->append('<');
        } else if (name == "gt") {
            out->append('>');
        } else if (name == "amp") {
            out->append('&');
        } else if (name == "quot") {
            out->append('"');
        } else if (name == "apos") {
            out->append('\'');
        } else {
            return fail(QStringLiteral("未声明的实体“%1”").arg(QString::fromUtf8(name)), i);
        }
        i += semicolon;
        run = i + 1;
    }
    out->append(data + run, to - run);
    return true;
}

QByteArrayView TXmlByteReader::attribute(QByteArrayView name, bool *found) const
{
    // Searches the current start tag's attributes. found separates an absent attribute from an
    // empty value, and the result is only meaningful while that StartElement is current.
    for (const Attribute &a : m_attributes)
        if (QByteArrayView(m_buffer).sliced(a.name, a.nameSize) == name) {
            if (found)
                *found = true;
            return QByteArrayView(m_scratch).sliced(a.value, a.valueSize);
        }
    if (found)
        *found = false;
    return QByteArrayView();
}

bool TXmlByteReader::nextStartElement()
{
    // Skips text; any other token, such as the parent's end tag, EndDocument or Invalid, gives
    // false.
    for (;;) {
        switch (next()) {
        case StartElement:
            return true;
        case Characters:
            continue;
        default:
            return false;
        }
    }
}

void TXmlByteReader::appendElementText(QByteArray *out)
{
    // Called just after a StartElement: joins the text of every descendant up to the matching end
    // tag, or stops at a fault or the end of the data.
    int depth = 1;
    for (;;) {
        switch (next()) {
        case Characters:
            out->append(m_text);
            break;
        case StartElement:
            ++depth;
            break;
        case EndElement:
            if (--depth == 0)
                return;
            break;
        default:
            return;
        }
    }
}

void TXmlByteReader::skipElement()
{
    // Reads up to and including the current element's end tag, counting nested starts; stops early
    // on Invalid or EndDocument.
    int depth = 1;
    while (depth > 0) {
        switch (next()) {
        case StartElement:
            ++depth;
            break;
        case EndElement:
            --depth;
            break;
        case Characters:
            break;
        default:
            return;
        }
    }
}
