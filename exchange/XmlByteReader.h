#pragma once
// A streaming XML reader for documents from outside (a package's DataInfo.XML)
// that hands out its tokens as UTF-8 bytes: names and values are views of its
// own buffer, so a document of a million values costs no allocation per value,
// and a text of any size is read in little memory.
//
// The text is converted to UTF-8 as it is read, from the encoding the document's
// declaration names (GB2312 is read as GBK, which it is a part of; UTF-8 without
// a declaration); bytes that are not text in that encoding end the reading.
//
// It checks what a package's reader relies on: tags nest and match, one root
// element and nothing but comments and processing instructions after it,
// attributes quoted and not repeated, only the five predefined entities and
// character references, only XML characters. A document type declaration is
// refused outright: it may declare entities that read local files or expand
// without end, and a package never needs one.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TXmlByteReader
{
public:
    // Reads at most `size` bytes into `data`: the count, 0 at the end, -1 on a
    // failure (error says why).
    using Source = std::function<qint64(char *data, qint64 size, QString *error)>;

    explicit TXmlByteReader(Source source);
    ~TXmlByteReader();
    TXmlByteReader(const TXmlByteReader &) = delete;
    TXmlByteReader &operator=(const TXmlByteReader &) = delete;

    enum Token { StartElement, EndElement, Characters, EndDocument, Invalid };
    // The next token (comments, processing instructions and white space outside
    // the root element are passed over). Invalid once a fault is found; the
    // views of the last token are valid until the next call.
    Token next();
    Token token() const { return m_token; }

    // Of StartElement and EndElement.
    QByteArrayView name() const { return m_name; }
    // Of StartElement: the value of an attribute, with its references replaced;
    // `found` tells an empty value from a missing attribute.
    QByteArrayView attribute(QByteArrayView name, bool *found = nullptr) const;
    // Of Characters: the text, references replaced, line ends as "\n".
    QByteArrayView text() const { return m_text; }

    // The next start element inside the current element, passing over text;
    // false at the current element's end (or at a fault).
    bool nextStartElement();
    // The text of the current element, its child elements' text included,
    // appended to `out`; reads up to the element's end.
    void appendElementText(QByteArray *out);
    void skipElement();

    bool failed() const { return m_token == Invalid; }
    // "第L行第C列：what" (or the source's or the decoder's own message).
    QString errorText() const { return m_error; }

private:
    enum Step { Produced, Skipped, Failed };
    enum TextKind { Content, Cdata, AttributeValue };
    bool fill();
    bool have(qsizetype n);
    bool fail(const QString &what, qsizetype at);
    bool failText(const QString &text);
    bool decodeFirstChunk(QByteArray &chunk);
    Step incomplete(qsizetype at);
    Step readMarkup();
    Step readStartTag();
    Step readEndTag();
    Step readText();
    qsizetype nameLength(qsizetype from);
    qsizetype skipSpace(qsizetype from);
    qsizetype find(QByteArrayView what, qsizetype from);
    bool checkCharacters(qsizetype from, qsizetype to);
    bool appendDecoded(QByteArray *out, qsizetype from, qsizetype to, TextKind kind);
    QByteArrayView openName() const;
    void popOpen();

    Source m_source;
    struct Decoder;
    std::unique_ptr<Decoder> m_decoder;
    QByteArray m_buffer; // UTF-8; m_pos is where the next token starts
    qsizetype m_pos = 0;
    bool m_sourceEnded = false;
    bool m_started = false;
    qint64 m_linesBefore = 0; // line ends in the bytes dropped from the buffer's front
    qint64 m_columnBefore = 0; // characters of the current line among them
    QByteArray m_raw;
    QByteArray m_first; // the document's first bytes, until its encoding is known

    Token m_token = EndDocument;
    QString m_error;
    QByteArrayView m_name;
    QByteArrayView m_text;
    QByteArray m_scratch; // decoded text and attribute values
    struct Attribute {
        qsizetype name, nameSize, value, valueSize; // name in m_buffer, value in m_scratch
    };
    std::vector<Attribute> m_attributes;
    QByteArray m_open; // names of the open elements, one after the other
    std::vector<qsizetype> m_openAt;
    bool m_closeNext = false; // the start element was empty (<a/>): its end comes next
    bool m_rootSeen = false;
    bool m_ended = false;
};
