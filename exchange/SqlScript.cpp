/*
 * Reads a dump-style SQL script from a device and hands back the rows of its INSERT statements one
 * statement at a time, accepting only the statements a dump writes and refusing anything else. The
 * first call of next() picks the encoding from an early SET NAMES (or the rules' default); more()
 * then decodes the device in chunks into m_buf, peek() and advance() walk that text while counting
 * lines, lex() turns it into tokens, and look() and take() give the statement parsers one token of
 * lookahead. fail() keeps only the first error, and once one is recorded every later next()
 * returns false. SqlLiteral and SqlName write values and names in the same quoting the lexer reads
 * back.
 */
#include "SqlScript.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QStringEncoder>

namespace {

// Bytes read from the device per call of more(): 1 << 20, that is 1048576.
const qsizetype kChunk = 1 << 20;

// Identifier characters: ASCII letters, digits, '_' and '$', plus any non-space character at or
// above 0x80 except U+FFFD and U+FFFF, which this reader uses as its bad-text and end marks, so a
// word never runs across either of them.
bool isIdentChar(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '$'
           || (u >= 0x80 && u != 0xFFFD && u != 0xFFFF && !c.isSpace());
}

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Returns 0 to 15 for a hex digit in either case and -1 for anything else, so callers test ">= 0";
// for example 'B' gives 11.
int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Where the bytes stop being GBK: -1 when they are GBK throughout.
qsizetype firstNonGbk(const QByteArray &bytes)
{
    // A byte up to 0x80 stands alone; a higher byte must be followed by a trail byte from 0x40 to
    // 0xFE other than 0x7F. For example 0xB0 0x30 returns the index of 0xB0, because 0x30 is below
    // 0x40; a lead byte that is the last byte also returns its own index.
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const uchar b = uchar(bytes.at(i));
        if (b <= 0x80)
            continue;
        if (b == 0xFF || i + 1 >= n)
            return i;
        const uchar t = uchar(bytes.at(i + 1));
        if (t < 0x40 || t == 0x7F || t == 0xFF)
            return i;
        ++i;
    }
    return -1;
}

// The encodings a script may be in, by the names SET NAMES gives them.
QByteArray encodingOf(const QString &charset)
{
    // The result is a codec name for QStringDecoder or QStringEncoder; an empty result means the
    // charset is not supported, and every caller treats it as an error.
    const QString c = charset.toLower();
    if (c == QLatin1String("gbk") || c == QLatin1String("gb2312"))
        return "GBK";
    if (c == QLatin1String("utf8") || c == QLatin1String("utf8mb3") || c == QLatin1String("utf8mb4"))
        return "UTF-8";
    return QByteArray();
}

// Session variables a dump sets around its rows. None of them is ever set here
// (the script is not run); a script that sets anything else is not a dump.
bool isDumpVariable(const QString &name)
{
    // The names are compared in lower case, both for "@@name" targets (after the scope is removed)
    // and for bare words after SET.
    static const QStringList names{
        QStringLiteral("character_set_client"), QStringLiteral("character_set_results"),
        QStringLiteral("collation_connection"), QStringLiteral("time_zone"), QStringLiteral("unique_checks"),
        QStringLiteral("foreign_key_checks"), QStringLiteral("sql_mode"), QStringLiteral("sql_notes"),
        QStringLiteral("autocommit"), QStringLiteral("note_verbosity"), QStringLiteral("sql_quote_show_create")};
    return names.contains(name.toLower());
}

// A whole-text match in any case: "values" matches "VALUES", while "VALUES2" does not.
bool isWord(const QString &text, const char *word)
{
    return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

} // namespace

// Table names are lowered here because tableName() lowers the script's name before looking it up,
// so either side may use any case.
TSqlScriptReader::TSqlScriptReader(QIODevice *in, const TScriptRules &rules) : m_in(in), m_rules(rules)
{
    for (QString &t : m_rules.tables)
        t = t.toLower();
}

TSqlScriptReader::~TSqlScriptReader() = default;

qint64 TSqlScriptReader::bytesRead() const
{
    // The device position includes bytes already read but not yet parsed (m_buf and m_pending), so
    // this runs ahead of the statement being parsed.
    return m_in ? m_in->pos() : 0;
}

bool TSqlScriptReader::fail(int line, const QString &what)
{
    // Only the first error is kept, since later ones usually follow from it. The return is always
    // false so callers can write "return fail(...)"; a line of 0 gives the message with no line
    // prefix.
    if (m_error.isEmpty())
        m_error = line > 0 ? QStringLiteral("第%1行：%2").arg(line).arg(what) : what;
    return false;
}

// Text that does not decode in the file's encoding, at the current line.
bool TSqlScriptReader::badText()
{
    return fail(m_line, QStringLiteral("文本不是有效的%1编码").arg(QString::fromLatin1(m_charsetName)));
}

// A dump names its encoding with SET NAMES in its first lines, which are plain
// ASCII whatever the encoding; the text before the first other byte is searched.
bool TSqlScriptReader::chooseCharset()
{
    // Without a SET NAMES, the charset from the rules is used: "utf8" style names are reported as
    // utf8mb4, and any other name as gbk.
    m_started = true;
    QByteArray encoding = m_rules.charset;
    m_charsetName = encodingOf(QString::fromLatin1(m_rules.charset)) == "UTF-8" ? "utf8mb4" : "gbk";
    // peek() leaves the bytes in the device, so the same bytes are read again by more(); the
    // search stops at the first byte at or above 0x80, so a SET NAMES after non-ASCII text is not
    // seen here.
    const QByteArray head = m_in->peek(64 * 1024);
    qsizetype ascii = 0;
    while (ascii < head.size() && uchar(head.at(ascii)) < 0x80)
        ++ascii;
    static const QRegularExpression names(QStringLiteral("SET\\s+NAMES\\s+'?([A-Za-z0-9_]+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = names.match(QString::fromLatin1(head.left(ascii)));
    if (m.hasMatch()) {
        encoding = encodingOf(m.captured(1));
        if (encoding.isEmpty())
            return fail(0, QStringLiteral("不支持的字符集%1").arg(m.captured(1)));
        m_charsetName = m.captured(1).toLower().toLatin1();
    }
    // A stateless decoder keeps nothing between calls, which is why more() only passes it pieces
    // that end on a whole character.
    m_decoder = QStringDecoder(encoding.constData(), QStringDecoder::Flag::Stateless);
    if (!m_decoder.isValid())
        return fail(0, QStringLiteral("不支持的字符集%1").arg(QString::fromLatin1(encoding)));
    return true;
}

bool TSqlScriptReader::more()
{
    if (m_eof)
        return false;
    // m_pending holds the tail held back by the previous call, and it is put in front of the new
    // bytes.
    QByteArray bytes = m_pending + m_in->read(kChunk);
    m_pending.clear();
    if (bytes.isEmpty()) {
        m_eof = true;
        return false;
    }
    // Each piece ends after a byte below 0x40: in GBK and UTF-8 such a byte is a
    // character of its own, never part of one, so no character is cut in two.
    if (!m_in->atEnd()) {
        // Walks back to the last byte below 0x40 (such as a space, newline, quote or comma) and
        // keeps the bytes after it for the next call. If no such byte appears in the whole piece,
        // cut reaches 0 and the whole piece is decoded as it is.
        qsizetype cut = bytes.size();
        while (cut > 0 && uchar(bytes.at(cut - 1)) >= 0x40)
            --cut;
        if (cut > 0) {
            m_pending = bytes.mid(cut);
            bytes.truncate(cut);
        }
    }
    // Keep what is still to be read; the consumed text goes.
    if (m_pos > 0) {
        // Only the unread text is kept, so m_buf holds at most the current token plus one decoded
        // piece; m_pos becomes 0, and peek offsets remain relative to it.
        m_buf.remove(0, m_pos);
        m_pos = 0;
    }
    // The GBK decoder maps every byte to something; a byte that is no GBK is found
    // here and shows as U+FFFD, where the reading stops.
    const qsizetype bad = m_charsetName == "gbk" || m_charsetName == "gb2312" ? firstNonGbk(bytes) : -1;
    if (bad >= 0) {
        // Reading stops at the first bad byte: nothing after it is decoded or read again, and the
        // U+FFFD added below makes the lexer report it at the current line.
        bytes.truncate(bad);
        m_eof = true;
        m_pending.clear();
    }
    QString text = m_decoder.decode(bytes);
    // U+FFFF marks the end of the text here; in a script it is no character.
    text.replace(QChar(0xFFFF), QChar(0xFFFD));
    if (bad >= 0)
        text += QChar(0xFFFD);
    m_buf += text;
    // A bad sequence shows as U+FFFD, which stops the reading where it stands;
    // a decoder that leaves no mark stops it here.
    if (m_decoder.hasError() && !text.contains(QChar(0xFFFD)))
        badText();
    return true;
}

QChar TSqlScriptReader::peek(qsizetype ahead)
{
    // Decodes more chunks until the requested offset exists; U+FFFF means the text ended first.
    while (m_pos + ahead >= m_buf.size())
        if (!more())
            return QChar(0xFFFF);
    return m_buf.at(m_pos + ahead);
}

void TSqlScriptReader::advance(qsizetype n)
{
    // Each '\n' passed raises m_line, so the line count always matches the text consumed; at the
    // end of the text, advance() stops early without error.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = peek();
        if (c.unicode() == 0xFFFF)
            return; // the end
        if (c == QLatin1Char('\n'))
            ++m_line;
        ++m_pos;
    }
}

static bool atEnd(QChar c)
{
    return c.unicode() == 0xFFFF;
}

// Whitespace, "#" and "-- " comments, /* */ comments. A version comment
// /*!NNNNN ... */ (or /*M!NNNNNN ... */) holds text the server would run, so its
// content is read like any other; only its markers are skipped.
bool TSqlScriptReader::skipSpaceAndComments()
{
    // The loop runs until a character that starts a token is reached; at the end of the text it
    // returns true, so lex() can report an open version comment.
    for (;;) {
        const QChar c = peek();
        if (atEnd(c))
            return true;
        if (c.isSpace()) {
            advance();
        } else if (c == QLatin1Char('#') || (c == QLatin1Char('-') && peek(1) == QLatin1Char('-')
                                              && (peek(2).isSpace() || atEnd(peek(2))))) {
            while (!atEnd(peek()) && peek() != QLatin1Char('\n')) {
                if (peek().unicode() == 0xFFFD)
                    return badText();
                advance();
            }
        } else if (c == QLatin1Char('*') && peek(1) == QLatin1Char('/') && m_versionDepth > 0) {
            advance(2);
            --m_versionDepth;
        } else if (c == QLatin1Char('/') && peek(1) == QLatin1Char('*')) {
            // The line where the comment starts, so an unclosed comment is reported there rather
            // than at the end of the text.
            const int line = m_line;
            qsizetype marker = 2;
            if (peek(2) == QLatin1Char('M') && peek(3) == QLatin1Char('!'))
                marker = 4;
            else if (peek(2) == QLatin1Char('!'))
                marker = 3;
            if (marker > 2) {
                advance(marker);
                while (isDigit(peek()))
                    advance();
                // "\-" and the like are commands of the command-line client, never the server's.
                if (peek() == QLatin1Char('\\')) {
                    while (!atEnd(peek()) && !(peek() == QLatin1Char('*') && peek(1) == QLatin1Char('/')))
                        advance();
                    if (atEnd(peek()))
                        return fail(line, QStringLiteral("注释没有结束"));
                    advance(2);
                    continue;
                }
                // Only one level is counted, so a second version comment inside a first is
                // refused.
                if (m_versionDepth > 0)
                    return fail(line, QStringLiteral("版本注释不能嵌套"));
                ++m_versionDepth;
                continue;
            }
            advance(2);
            while (!atEnd(peek()) && !(peek() == QLatin1Char('*') && peek(1) == QLatin1Char('/'))) {
                if (peek().unicode() == 0xFFFD)
                    return badText();
                advance();
            }
            if (atEnd(peek()))
                return fail(line, QStringLiteral("注释没有结束"));
            advance(2);
        } else {
            return true;
        }
    }
}

bool TSqlScriptReader::lexQuoted(QChar quote, Token *t)
{
    const int line = m_line;
    advance();
    // Empty, not null: '' is a value, and a null string is bound as NULL.
    QString text = QStringLiteral("");
    for (;;) {
        // A run of plain characters (most of a value) is taken in one piece; what
        // needs a look of its own (quotes, escapes, line breaks, bad text, the end
        // of what is decoded) goes through the steps below.
        const QChar *const data = m_buf.constData();
        qsizetype run = m_pos;
        for (const qsizetype end = m_buf.size(); run < end; ++run) {
            const char16_t u = data[run].unicode();
            if (u == quote.unicode() || u == u'\\' || u == u'\n' || u >= 0xFFFD)
                break;
        }
        if (run > m_pos) {
            text.append(data + m_pos, run - m_pos);
            m_pos = run;
        }
        const QChar c = peek();
        if (atEnd(c))
            return fail(line, quote == QLatin1Char('`') ? QStringLiteral("名称的引号没有结束")
                                                        : QStringLiteral("字符串没有结束"));
        if (c.unicode() == 0xFFFD)
            return badText();
        advance();
        if (c == quote) {
            // 'it''s' gives it's, and ``a``b`` inside backticks gives a`b.
            if (peek() == quote) { // doubled quote
                text += quote;
                advance();
                continue;
            }
            break;
        }
        // A value such as 'a\'b' gives a'b.
        if (c == QLatin1Char('\\') && quote != QLatin1Char('`')) {
            const QChar e = peek();
            if (atEnd(e))
                return fail(line, QStringLiteral("字符串没有结束"));
            advance();
            switch (e.unicode()) {
            case '0': text += QChar(0); break;
            case 'b': text += QChar(8); break;
            case 'n': text += QLatin1Char('\n'); break;
            case 'r': text += QLatin1Char('\r'); break;
            case 't': text += QLatin1Char('\t'); break;
            case 'Z': text += QChar(26); break;
            // \% and \_ keep their backslash, which is how the server reads them (they matter in
            // LIKE patterns); any other escaped character stands for itself.
            case '%': text += QStringLiteral("\\%"); break;
            case '_': text += QStringLiteral("\\_"); break;
            default: text += e; break;
            }
            continue;
        }
        text += c;
    }
    t->kind = quote == QLatin1Char('`') ? Tok::Name : Tok::String;
    t->text = text;
    return true;
}

bool TSqlScriptReader::lexHexString(Token *t)
{
    const int line = m_line;
    advance(2); // X'
    QString digits;
    while (peek() != QLatin1Char('\'')) {
        if (atEnd(peek()) || hexValue(peek()) < 0)
            return fail(line, QStringLiteral("十六进制字符串不正确"));
        digits += peek();
        advance();
    }
    advance();
    if (digits.size() % 2)
        return fail(line, QStringLiteral("十六进制字符串不正确"));
    t->kind = Tok::Hex;
    t->bytes.resize(digits.size() / 2);
    for (qsizetype i = 0; i < t->bytes.size(); ++i)
        t->bytes[i] = char(hexValue(digits.at(2 * i)) * 16 + hexValue(digits.at(2 * i + 1)));
    return true;
}

bool TSqlScriptReader::lexNumber(Token *t)
{
    QString text;
    // 0x4142 gives the bytes 0x41 0x42, and an odd count is padded at the front: 0xABC becomes
    // 0x0ABC, giving 0x0A 0xBC. 0x1g is not a hex value; it goes on as the word "0x1g".
    if (peek() == QLatin1Char('0') && (peek(1) == QLatin1Char('x') || peek(1) == QLatin1Char('X'))
        && hexValue(peek(2)) >= 0) {
        advance(2);
        QString digits;
        while (hexValue(peek()) >= 0) {
            digits += peek();
            advance();
        }
        if (!isIdentChar(peek())) {
            if (digits.size() % 2)
                digits.prepend(QLatin1Char('0'));
            t->kind = Tok::Hex;
            t->bytes = QByteArray::fromHex(digits.toLatin1());
            return true;
        }
        text = QStringLiteral("0x") + digits;
    } else {
        // Decimal numbers keep their text instead of being converted, so no digits or precision
        // are lost before the value is bound; ".5" gets here through lex(), with the leading
        // digits empty.
        while (isDigit(peek()))
            text += peek(), advance();
        if (peek() == QLatin1Char('.') && isDigit(peek(1))) {
            text += peek(), advance();
            while (isDigit(peek()))
                text += peek(), advance();
        } else if (peek() == QLatin1Char('.') && !text.isEmpty()) {
            text += peek(), advance(); // "1." is a number
        }
        // An exponent counts only when a digit follows it, possibly after a sign: "1e5" is a
        // number, while "1e" and "1e+" become the word "1e".
        if ((peek() == QLatin1Char('e') || peek() == QLatin1Char('E'))
            && (isDigit(peek(1))
                || ((peek(1) == QLatin1Char('+') || peek(1) == QLatin1Char('-')) && isDigit(peek(2))))) {
            text += peek(), advance();
            text += peek(), advance();
            while (isDigit(peek()))
                text += peek(), advance();
        }
        if (!isIdentChar(peek())) {
            t->kind = Tok::Number;
            t->text = text;
            return true;
        }
    }
    // Digits run into letters: a name such as 1abc, which is no value.
    while (isIdentChar(peek()))
        text += peek(), advance();
    t->kind = Tok::Word;
    t->text = text;
    return true;
}

bool TSqlScriptReader::lex(Token *t)
{
    *t = Token();
    if (!skipSpaceAndComments())
        return false;
    t->line = m_line;
    const QChar c = peek();
    if (atEnd(c)) {
        if (m_versionDepth > 0)
            return fail(m_line, QStringLiteral("注释没有结束"));
        t->kind = Tok::End;
        return true;
    }
    if (c.unicode() == 0xFFFD)
        return badText();
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
        return lexQuoted(c, t);
    // This is tested before words, so X'..' is read as a hex string and not as the name X.
    if ((c == QLatin1Char('x') || c == QLatin1Char('X')) && peek(1) == QLatin1Char('\''))
        return lexHexString(t);
    if (isDigit(c) || (c == QLatin1Char('.') && isDigit(peek(1))))
        return lexNumber(t);
    if (isIdentChar(c)) {
        QString text;
        while (isIdentChar(peek()))
            text += peek(), advance();
        t->kind = Tok::Word;
        t->text = text;
        return true;
    }
    if (c == QLatin1Char('@')) {
        // @name and @@name are taken with their dots, so @@SESSION.sql_mode is one Var token with
        // both markers kept.
        QString text = c;
        advance();
        if (peek() == QLatin1Char('@')) {
            text += peek();
            advance();
        }
        while (isIdentChar(peek()) || (peek() == QLatin1Char('.') && isIdentChar(peek(1))))
            text += peek(), advance();
        t->kind = Tok::Var;
        t->text = text;
        return true;
    }
    // Any other character is a one-character punctuation token; the parsers check which one it is.
    t->kind = Tok::Punct;
    t->text = c;
    advance();
    return true;
}

TSqlScriptReader::Token &TSqlScriptReader::look()
{
    // Only one token is ever buffered: look() lexes it once, and take() hands it over and clears
    // the flag.
    if (!m_haveLook) {
        // After an error the script ends here: every loop of the parser stops at
        // the end, and the error stands.
        if (!lex(&m_look))
            m_look = Token();
        m_haveLook = true;
    }
    return m_look;
}

TSqlScriptReader::Token TSqlScriptReader::take()
{
    look();
    m_haveLook = false;
    return m_look;
}

static bool isPunct(const QString &text, char p)
{
    return text.size() == 1 && text.at(0) == QLatin1Char(p);
}

bool TSqlScriptReader::endOfStatement()
{
    const Token t = take();
    if (t.kind == Tok::End || (t.kind == Tok::Punct && isPunct(t.text, ';')))
        return true;
    return fail(t.line, QStringLiteral("语句中有多余的内容“%1”").arg(t.text.left(40)));
}

bool TSqlScriptReader::tableName(QString *table)
{
    const Token t = take();
    if (t.kind != Tok::Name && t.kind != Tok::Word)
        return fail(t.line, QStringLiteral("缺少数据表名称"));
    if (look().kind == Tok::Punct && isPunct(look().text, '.'))
        return fail(t.line, QStringLiteral("数据表名称不能带数据库名（%1）").arg(t.text));
    *table = t.text.toLower();
    if (!m_rules.tables.contains(*table))
        return fail(t.line, QStringLiteral("数据表%1不在本数据文件允许的范围内").arg(t.text));
    return true;
}

bool TSqlScriptReader::literal(QVariant *value)
{
    Token t = take();
    QString sign;
    if (t.kind == Tok::Punct && (isPunct(t.text, '-') || isPunct(t.text, '+'))) {
        sign = t.text == QLatin1String("-") ? QStringLiteral("-") : QString();
        t = take();
        if (t.kind != Tok::Number)
            return fail(t.line, QStringLiteral("值“%1”不是常量").arg(t.text.left(40)));
    }
    switch (t.kind) {
    case Tok::String:
        *value = t.text;
        return true;
    case Tok::Number:
        *value = sign + t.text;
        return true;
    case Tok::Hex:
        *value = t.bytes;
        return true;
    case Tok::Word:
        if (isWord(t.text, "NULL")) {
            *value = QVariant();
            return true;
        }
        // A character-set introducer before a string: _binary 'x', or the script's own.
        if (t.text.startsWith(QLatin1Char('_')) && (look().kind == Tok::String || look().kind == Tok::Hex)) {
            const QString charset = t.text.mid(1).toLower();
            const Token s = take();
            if (charset == QLatin1String("binary")) {
                if (s.kind == Tok::Hex) {
                    *value = s.bytes;
                } else {
                    // The text was already decoded from the script's encoding, so it is encoded
                    // back into that encoding to give the value as bytes rather than text.
                    QStringEncoder enc(encodingOf(QString::fromLatin1(m_charsetName)).constData());
                    *value = QByteArray(enc.encode(s.text));
                }
                return true;
            }
            // Any other introducer must name the script's own encoding: in a UTF-8 script,
            // _utf8mb4 'x' is accepted and _gbk 'x' is refused.
            if (encodingOf(charset) == encodingOf(QString::fromLatin1(m_charsetName))) {
                *value = s.kind == Tok::Hex ? QVariant(s.bytes) : QVariant(s.text);
                return true;
            }
            return fail(t.line, QStringLiteral("不支持的字符集%1").arg(charset));
        }
        return fail(t.line, QStringLiteral("值“%1”不是常量").arg(t.text.left(40)));
    default:
        return fail(t.line, QStringLiteral("值“%1”不是常量").arg(t.text.left(40)));
    }
}

bool TSqlScriptReader::insertStatement(int line, TScriptInsert *insert)
{
    Token t = take();
    if (t.kind != Tok::Word || !isWord(t.text, "INTO"))
        return fail(line, QStringLiteral("只允许INSERT INTO语句"));
    // The same TScriptInsert is reused by next(), so the rows and columns of the previous
    // statement are cleared first.
    insert->line = line;
    insert->rows.clear();
    insert->columns.clear();
    if (!tableName(&insert->table))
        return false;
    if (look().kind == Tok::Punct && isPunct(look().text, '(')) {
        take();
        for (;;) {
            const Token c = take();
            if (c.kind != Tok::Name && c.kind != Tok::Word)
                return fail(c.line, QStringLiteral("字段列表不正确"));
            insert->columns << c.text;
            const Token sep = take();
            if (sep.kind == Tok::Punct && isPunct(sep.text, ')'))
                break;
            if (sep.kind != Tok::Punct || !isPunct(sep.text, ','))
                return fail(sep.line, QStringLiteral("字段列表不正确"));
        }
    } else {
        // Without a column list, the column order comes from a CREATE TABLE earlier in this
        // script; a script without one must list the columns in each INSERT.
        insert->columns = m_createdColumns.value(insert->table);
        if (insert->columns.isEmpty())
            return fail(line, QStringLiteral("插入数据表%1的语句没有列出字段").arg(insert->table));
    }
    t = take();
    if (t.kind != Tok::Word || !(isWord(t.text, "VALUES") || isWord(t.text, "VALUE")))
        return fail(t.line, QStringLiteral("只允许INSERT INTO … VALUES语句"));
    for (;;) {
        t = take();
        if (t.kind != Tok::Punct || !isPunct(t.text, '('))
            return fail(t.line, QStringLiteral("数据行应以“(”开始"));
        QVariantList row;
        row.reserve(insert->columns.size());
        for (;;) {
            QVariant v;
            if (!literal(&v))
                return false;
            row << v;
            const Token sep = take();
            if (sep.kind == Tok::Punct && isPunct(sep.text, ')'))
                break;
            if (sep.kind != Tok::Punct || !isPunct(sep.text, ','))
                return fail(sep.line, QStringLiteral("数据行中有多余的内容“%1”").arg(sep.text.left(40)));
        }
        // Each row must have exactly one value per column: with columns (a,b), the row (1,2,3)
        // fails here.
        if (row.size() != insert->columns.size())
            return fail(t.line, QStringLiteral("数据行有%1个值，字段有%2个").arg(row.size()).arg(insert->columns.size()));
        insert->rows << row;
        // A comma after ')' starts the next row of the same statement; anything else must end the
        // statement.
        if (look().kind == Tok::Punct && isPunct(look().text, ',')) {
            take();
            continue;
        }
        break;
    }
    return endOfStatement();
}

// SET of session variables, the way a dump saves, sets and restores them. Not one
// is applied; they are only accepted. SET NAMES must agree with the encoding the
// script was read in.
bool TSqlScriptReader::setStatement(int line)
{
    // One SET may hold several comma-separated assignments; each is checked and none is applied.
    for (;;) {
        Token target = take();
        if (target.kind == Tok::Word && isWord(target.text, "NAMES")) {
            const Token cs = take();
            if (cs.kind != Tok::Word && cs.kind != Tok::String)
                return fail(line, QStringLiteral("SET NAMES语句不正确"));
            // The charset must map to the same codec the script is read in: a file read as GBK
            // with SET NAMES utf8mb4 fails, while gb2312 in a GBK file passes.
            if (encodingOf(cs.text).isEmpty()
                || encodingOf(cs.text) != encodingOf(QString::fromLatin1(m_charsetName)))
                return fail(line, QStringLiteral("字符集%1与文件的编码不符").arg(cs.text));
            if (look().kind == Tok::Word && isWord(look().text, "COLLATE")) {
                take();
                const Token coll = take();
                if (coll.kind != Tok::Word && coll.kind != Tok::String)
                    return fail(line, QStringLiteral("SET NAMES语句不正确"));
            }
        } else {
            QString name;
            // @name variables are accepted under any name, which lets a dump save and restore
            // values such as @OLD_SQL_MODE.
            if (target.kind == Tok::Var && !target.text.startsWith(QLatin1String("@@"))) {
                name.clear(); // a user variable of the script's own
            } else if (target.kind == Tok::Var) {
                name = target.text.mid(2);
                const qsizetype dot = name.indexOf(QLatin1Char('.'));
                // Only @@SESSION.x and @@LOCAL.x scopes pass; @@GLOBAL.x and any other scope are
                // refused.
                if (dot >= 0) {
                    const QString scope = name.left(dot);
                    if (!isWord(scope, "SESSION") && !isWord(scope, "LOCAL"))
                        return fail(line, QStringLiteral("不允许设置全局变量（%1）").arg(target.text));
                    name = name.mid(dot + 1);
                }
                if (!isDumpVariable(name))
                    return fail(line, QStringLiteral("不允许设置变量%1").arg(target.text));
            } else if (target.kind == Tok::Word) {
                if (isWord(target.text, "SESSION") || isWord(target.text, "LOCAL"))
                    target = take();
                if (target.kind != Tok::Word || !isDumpVariable(target.text))
                    return fail(line, QStringLiteral("不允许设置变量%1").arg(target.text.left(40)));
                name = target.text;
            } else {
                return fail(line, QStringLiteral("SET语句不正确"));
            }
            const Token eq = take();
            if (eq.kind != Tok::Punct || !isPunct(eq.text, '='))
                return fail(line, QStringLiteral("SET语句不正确"));
            // The value is a single token: SET x = 1+1 leaves '+', which then fails at
            // endOfStatement().
            const Token value = take();
            if (value.kind != Tok::String && value.kind != Tok::Number && value.kind != Tok::Word
                && value.kind != Tok::Var)
                return fail(line, QStringLiteral("SET语句的值只能是常量或变量"));
            // A mode that changes how quotes and backslashes read would change what follows.
            if (isWord(name, "sql_mode") && value.kind == Tok::String
                && (value.text.contains(QLatin1String("ANSI"), Qt::CaseInsensitive)
                    || value.text.contains(QLatin1String("NO_BACKSLASH_ESCAPES"), Qt::CaseInsensitive)))
                return fail(line, QStringLiteral("不允许的SQL模式%1").arg(value.text));
            // character_set_client may be restored from a variable, but a literal value must name
            // a supported charset.
            if (isWord(name, "character_set_client") && value.kind != Tok::Var && encodingOf(value.text).isEmpty())
                return fail(line, QStringLiteral("不支持的字符集%1").arg(value.text));
        }
        if (look().kind == Tok::Punct && isPunct(look().text, ',')) {
            take();
            continue;
        }
        return endOfStatement();
    }
}

bool TSqlScriptReader::lockStatement(int line)
{
    const Token t = take();
    if (t.kind != Tok::Word || !(isWord(t.text, "TABLES") || isWord(t.text, "TABLE")))
        return fail(line, QStringLiteral("LOCK语句不正确"));
    for (;;) {
        QString table;
        if (!tableName(&table))
            return false;
        const Token mode = take();
        if (mode.kind != Tok::Word || !(isWord(mode.text, "WRITE") || isWord(mode.text, "READ")))
            return fail(line, QStringLiteral("LOCK语句不正确"));
        if (isWord(mode.text, "READ") && look().kind == Tok::Word && isWord(look().text, "LOCAL"))
            take();
        if (look().kind == Tok::Punct && isPunct(look().text, ',')) {
            take();
            continue;
        }
        return endOfStatement();
    }
}

bool TSqlScriptReader::alterStatement(int line)
{
    Token t = take();
    if (t.kind != Tok::Word || !isWord(t.text, "TABLE"))
        return fail(line, QStringLiteral("不允许的语句（ALTER %1）").arg(t.text.left(40)));
    QString table;
    if (!tableName(&table))
        return false;
    // Both words are taken before either is checked, so the message shows the first word whichever
    // of the two is wrong.
    t = take();
    const Token keys = take();
    if (t.kind != Tok::Word || !(isWord(t.text, "DISABLE") || isWord(t.text, "ENABLE")) || keys.kind != Tok::Word
        || !isWord(keys.text, "KEYS"))
        return fail(line, QStringLiteral("不允许的语句（ALTER TABLE %1 %2）").arg(table, t.text.left(40)));
    return endOfStatement();
}

bool TSqlScriptReader::dropStatement(int line)
{
    const Token t = take();
    const Token i = take();
    const Token e = take();
    if (!m_rules.definitions || t.kind != Tok::Word || !isWord(t.text, "TABLE") || i.kind != Tok::Word
        || !isWord(i.text, "IF") || e.kind != Tok::Word || !isWord(e.text, "EXISTS"))
        return fail(line, QStringLiteral("不允许的语句（DROP %1）").arg(t.text.left(40)));
    for (;;) {
        QString table;
        if (!tableName(&table))
            return false;
        if (!m_defined.contains(table))
            m_defined << table;
        if (look().kind == Tok::Punct && isPunct(look().text, ',')) {
            take();
            continue;
        }
        return endOfStatement();
    }
}

// CREATE TABLE of a backup: never run, read for its column names (the order of
// the values of an INSERT that names no columns).
bool TSqlScriptReader::createStatement(int line)
{
    // Like DROP, CREATE needs definitions allowed by the rules, and IF NOT EXISTS may come before
    // the name.
    Token t = take();
    if (!m_rules.definitions || t.kind != Tok::Word || !isWord(t.text, "TABLE"))
        return fail(line, QStringLiteral("不允许的语句（CREATE %1）").arg(t.text.left(40)));
    if (look().kind == Tok::Word && isWord(look().text, "IF")) {
        take();
        const Token n = take(), e = take();
        if (!isWord(n.text, "NOT") || !isWord(e.text, "EXISTS"))
            return fail(line, QStringLiteral("CREATE TABLE语句不正确"));
    }
    QString table;
    if (!tableName(&table))
        return false;
    t = take();
    if (t.kind != Tok::Punct || !isPunct(t.text, '('))
        return fail(line, QStringLiteral("CREATE TABLE语句不正确"));
    static const char *const notColumns[] = {"PRIMARY", "KEY", "UNIQUE", "INDEX", "CONSTRAINT", "FULLTEXT",
                                             "SPATIAL", "FOREIGN", "CHECK", "PERIOD"};
    QStringList columns;
    for (;;) {
        // Each entry in the parentheses is a column unless it starts with one of the key words
        // above. Tracing "(`id` int(11), `n` int INVISIBLE, PRIMARY KEY (`id`))" gives the columns
        // [id].
        const Token first = take();
        bool column = first.kind == Tok::Name;
        if (first.kind == Tok::Word) {
            column = true;
            for (const char *w : notColumns)
                if (isWord(first.text, w))
                    column = false;
        } else if (first.kind != Tok::Name) {
            return fail(first.line, QStringLiteral("CREATE TABLE语句不正确"));
        }
        // depth counts nested parentheses, so the comma in decimal(10,2) or enum('a','b') does not
        // end a column.
        int depth = 0;
        for (;;) {
            const Token x = take();
            if (x.kind == Tok::End || (x.kind == Tok::Punct && isPunct(x.text, ';')))
                return fail(line, QStringLiteral("CREATE TABLE语句不完整"));
            // An INVISIBLE column takes no value in an INSERT without a column list.
            if (depth == 0 && x.kind == Tok::Word && isWord(x.text, "INVISIBLE"))
                column = false;
            if (x.kind == Tok::Punct && isPunct(x.text, '('))
                ++depth;
            else if (x.kind == Tok::Punct && isPunct(x.text, ')') && depth > 0)
                --depth;
            else if (depth == 0 && x.kind == Tok::Punct && (isPunct(x.text, ',') || isPunct(x.text, ')'))) {
                if (column)
                    columns << first.text;
                if (isPunct(x.text, ','))
                    break;
                // A ')' at depth 0 closes the column list, and the table options follow.
                goto options;
            }
        }
    }
options:
    // Table options: words, numbers, strings, "=" and ",", nothing that reads other data.
    for (;;) {
        const Token x = look();
        if (x.kind == Tok::End || (x.kind == Tok::Punct && isPunct(x.text, ';')))
            break;
        take();
        // ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 passes; SELECT, AS, LIKE, IGNORE, REPLACE and any
        // punctuation other than '=' and ',' are refused, so no table is built from other data.
        const bool plain = x.kind == Tok::String || x.kind == Tok::Number
                           || (x.kind == Tok::Punct && (isPunct(x.text, '=') || isPunct(x.text, ',')))
                           || (x.kind == Tok::Word && !isWord(x.text, "SELECT") && !isWord(x.text, "AS")
                               && !isWord(x.text, "LIKE") && !isWord(x.text, "IGNORE")
                               && !isWord(x.text, "REPLACE"));
        if (!plain)
            return fail(x.line, QStringLiteral("CREATE TABLE语句中不允许“%1”").arg(x.text.left(40)));
    }
    if (columns.isEmpty())
        return fail(line, QStringLiteral("CREATE TABLE语句没有字段"));
    // A later CREATE of the same table replaces the column order used by INSERTs without a column
    // list.
    m_createdColumns.insert(table, columns);
    if (!m_defined.contains(table))
        m_defined << table;
    return endOfStatement();
}

bool TSqlScriptReader::statement(TScriptInsert *insert, bool *gotRows)
{
    *gotRows = false;
    const Token t = take();
    // An empty statement, a lone ';', is allowed.
    if (t.kind == Tok::Punct && isPunct(t.text, ';'))
        return true;
    if (t.kind != Tok::Word)
        return fail(t.line, QStringLiteral("不允许的语句（%1）").arg(t.text.left(40)));
    if (isWord(t.text, "INSERT")) {
        if (!insertStatement(t.line, insert))
            return false;
        *gotRows = true;
        return true;
    }
    if (isWord(t.text, "SET"))
        return setStatement(t.line);
    if (isWord(t.text, "LOCK"))
        return lockStatement(t.line);
    if (isWord(t.text, "UNLOCK")) {
        const Token x = take();
        if (x.kind != Tok::Word || !(isWord(x.text, "TABLES") || isWord(x.text, "TABLE")))
            return fail(t.line, QStringLiteral("UNLOCK语句不正确"));
        return endOfStatement();
    }
    if (isWord(t.text, "ALTER"))
        return alterStatement(t.line);
    if (isWord(t.text, "DROP"))
        return dropStatement(t.line);
    if (isWord(t.text, "CREATE"))
        return createStatement(t.line);
    if (isWord(t.text, "COMMIT"))
        return endOfStatement();
    if (isWord(t.text, "DELIMITER"))
        return delimiterBlock(t.line);
    return fail(t.line, QStringLiteral("不允许的语句（%1）").arg(t.text.left(40)));
}

// The text up to the end of the line, the line break taken too.
bool TSqlScriptReader::restOfLine(QString *text)
{
    // The text is read as raw characters, so quotes and comments in it are not interpreted; the
    // final advance() consumes the '\n', or does nothing at the end of the text.
    text->clear();
    for (QChar c = peek(); !atEnd(c) && c != QLatin1Char('\n'); c = peek()) {
        if (c.unicode() == 0xFFFD)
            return badText();
        text->append(c);
        advance();
    }
    advance();
    return true;
}

// "DELIMITER" is a command of the command-line client. The dump tool writes each
// table's triggers between "DELIMITER ;;" and "DELIMITER ;". The database's
// triggers come from the program's own schema, never from a file, so such a
// block is passed over unrun; a block that holds anything but trigger
// definitions is refused.
bool TSqlScriptReader::delimiterBlock(int line)
{
    // "DELIMITER ;" on its own is a no-op. Otherwise lines are collected up to a "DELIMITER ;"
    // line, the collected text is split on the chosen delimiter, and each non-empty piece must
    // start like a trigger definition, with optional version-comment and DEFINER wrappers around
    // CREATE and TRIGGER.
    static const QRegularExpression endLine(QStringLiteral("^\\s*DELIMITER\\s+;\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression trigger(
        QStringLiteral("^(/\\*!\\d+\\s*)?CREATE\\s*(\\*/\\s*)?(/\\*!\\d+\\s+DEFINER\\s*=\\s*\\S+\\s*\\*/\\s*)?"
                       "(/\\*!\\d+\\s*)?TRIGGER\\s"),
        QRegularExpression::CaseInsensitiveOption);
    const auto refuse = [&] { return fail(line, QStringLiteral("不允许的语句（DELIMITER）")); };
    QString delimiter;
    if (!restOfLine(&delimiter))
        return false;
    delimiter = delimiter.trimmed();
    if (delimiter == QLatin1String(";"))
        return true;
    if (delimiter.isEmpty())
        return refuse();
    QString body, text;
    // The text must not end before "DELIMITER ;", so a block left open is refused.
    for (;;) {
        if (atEnd(peek()))
            return refuse();
        if (!restOfLine(&text))
            return false;
        if (endLine.match(text).hasMatch())
            break;
        body += text + QLatin1Char('\n');
    }
    // For "DELIMITER ;;", a trigger body followed by ";;" splits into the trigger text and a
    // trailing piece of whitespace only, which trimming turns empty and skips.
    for (const QString &piece : body.split(delimiter)) {
        const QString definition = piece.trimmed();
        if (!definition.isEmpty() && !trigger.match(definition).hasMatch())
            return refuse();
    }
    return true;
}

bool TSqlScriptReader::next(TScriptInsert *insert)
{
    // After any error, next() stays false; callers tell the end of the script from an error by
    // checking error().
    if (!m_error.isEmpty())
        return false;
    // The encoding is chosen once, before the first token is read.
    if (!m_started && !chooseCharset())
        return false;
    for (;;) {
        if (look().kind == Tok::End)
            return false;
        if (!m_error.isEmpty())
            return false;
        bool gotRows = false;
        // m_error is checked again because more() can record bad text while a statement still
        // parses to a successful return.
        if (!statement(insert, &gotRows) || !m_error.isEmpty())
            return false;
        if (gotRows)
            return true;
    }
}

bool ReadSqlScript(QIODevice *in, const TScriptRules &rules,
                   const std::function<bool(const TScriptInsert &, QString *)> &sink, QString *error)
{
    // Each INSERT is passed to sink as soon as it is parsed. A false from sink stops reading and
    // leaves error to whatever sink wrote; a reader error is copied into it.
    TSqlScriptReader reader(in, rules);
    TScriptInsert insert;
    while (reader.next(&insert))
        if (!sink(insert, error))
            return false;
    if (!reader.error().isEmpty()) {
        *error = reader.error();
        return false;
    }
    return true;
}

QString SqlLiteral(const QVariant &value)
{
    // A null variant is written as NULL. Any other value that is not a byte array is written as a
    // quoted string, so a number such as 12 becomes '12'.
    if (value.isNull())
        return QStringLiteral("NULL");
    if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        // Bytes become hex: 0x41 0x42 gives 0x4142. An empty array gives X'', since "0x" with no
        // digits is not a literal.
        return bytes.isEmpty() ? QStringLiteral("X''") : QStringLiteral("0x") + QString::fromLatin1(bytes.toHex());
    }
    const QString text = value.toString();
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('\'');
    // Only NUL, \n, \r, character 26, backslash and the quote are escaped, and each escape written
    // here is one that lexQuoted() reads back to the same character; a value such as it's becomes
    // 'it\'s'.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case 0: out += QLatin1String("\\0"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case 26: out += QLatin1String("\\Z"); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\'': out += QLatin1String("\\'"); break;
        default: out += c; break;
        }
    }
    out += QLatin1Char('\'');
    return out;
}

QString SqlName(const QString &name)
{
    QString n = name;
    // Backticks are doubled, so a`b becomes `a``b`, which lexQuoted() reads back as a`b.
    n.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}
