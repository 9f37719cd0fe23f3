#include "ScriptRows.h"

#include "DataModule.h"
#include "RawRows.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

TSqlScriptWriter::TSqlScriptWriter(QIODevice *out) : m_out(out), m_encoder("GBK") {}

bool TSqlScriptWriter::write(const QString &text, QString *error)
{
    const QByteArray bytes = m_encoder.encode(text);
    if (m_out->write(bytes) != bytes.size()) {
        *error = m_out->errorString();
        return false;
    }
    return true;
}

bool TSqlScriptWriter::header(QString *error)
{
    return write(QStringLiteral("/*!40101 SET NAMES gbk */;\n"
                                "/*!40101 SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='' */;\n\n"),
                 error);
}

bool TSqlScriptWriter::footer(QString *error)
{
    return write(QStringLiteral("/*!40101 SET SQL_MODE=@OLD_SQL_MODE */;\n"), error);
}

bool TSqlScriptWriter::definition(const QString &table, QString *error)
{
    if (!DMOD->HasTable(table)) {
        *error = QStringLiteral("本地数据库中没有数据表%1").arg(table);
        return false;
    }
    // The name is the schema's, checked above.
    QSqlQuery q = DMOD->Select(QStringLiteral("show create table `%1`").arg(table.toLower()));
    if (!q.isActive() || !q.next()) {
        *error = DMOD->LastError();
        return false;
    }
    // The next value of a surrogate key's counter is the server's state, not data:
    // a backup of the same rows reads the same.
    QString create = q.value(1).toString();
    create.remove(QRegularExpression(QStringLiteral(" AUTO_INCREMENT=\\d+")));
    return write(QStringLiteral("DROP TABLE IF EXISTS `%1`;\n%2;\n\n").arg(table.toLower(), create), error);
}

namespace {

// How a column's values are written: numbers as the server prints them, text
// as a quoted GBK string, other values (dates, bytes) as hex.
enum class Form { Number, Text, Hex };

struct WrittenColumn {
    QString name;
    Form form = Form::Text;
    bool gbk = true; // text stored in GBK (the tables' own); others are converted
};

// The table's columns as written, leaving out those the server hides from
// `select *` and from inserts without a column list (INVISIBLE): the table's
// own, not data a backup carries.
bool writtenColumns(const QString &table, QList<WrittenColumn> *out, QString *error)
{
    const QList<TColumnInfo> columns = DMOD->Columns(table);
    if (columns.isEmpty()) {
        *error = QStringLiteral("本地数据库中没有数据表%1").arg(table);
        return false;
    }
    QSqlQuery q = DMOD->Select(QStringLiteral("select lower(COLUMN_NAME), EXTRA like '%INVISIBLE%', "
                                              "ifnull(lower(CHARACTER_SET_NAME), '') from information_schema.COLUMNS "
                                              "where TABLE_SCHEMA = DATABASE() and TABLE_NAME = ?"),
                               {table.toLower()});
    if (!q.isActive()) {
        *error = DMOD->LastError();
        return false;
    }
    QSet<QString> hidden, notGbk;
    while (q.next()) {
        if (q.value(1).toInt())
            hidden.insert(q.value(0).toString());
        const QString charset = q.value(2).toString();
        if (!charset.isEmpty() && charset != QLatin1String("gbk"))
            notGbk.insert(q.value(0).toString());
    }
    for (const TColumnInfo &c : columns) {
        const QString lower = c.name.toLower();
        if (hidden.contains(lower))
            continue;
        WrittenColumn w;
        w.name = c.name;
        w.form = c.numeric ? Form::Number : c.kind == TColumnInfo::Other ? Form::Hex : Form::Text;
        w.gbk = !notGbk.contains(lower);
        out->append(w);
    }
    return true;
}

// How a column is selected: text as the bytes stored (GBK; other character
// sets converted), which the server hands over without converting them to the
// connection's UTF-8; dates and other values as their bytes too; numbers as they
// are.
QString selected(const WrittenColumn &c)
{
    QString value = QLatin1Char('`') + c.name + QLatin1Char('`');
    if (c.form == Form::Number)
        return value;
    if (c.form == Form::Text && !c.gbk)
        value = QStringLiteral("convert(%1 using gbk)").arg(value);
    return QStringLiteral("cast(%1 as binary)").arg(value);
}

// For selects with bound values, which go through Qt: the server hands each row
// over as one run of bytes, per column "N" for NULL, or the value's length in
// bytes, ":" and the bytes as selected above. One QVariant per row, where the
// plain select costs one per value.
QString rowExpression(const QList<WrittenColumn> &columns)
{
    QStringList parts;
    for (const WrittenColumn &c : columns) {
        QString value = selected(c);
        if (c.form == Form::Number)
            value = QStringLiteral("cast(%1 as binary)").arg(value);
        parts << QStringLiteral("ifnull(concat(length(%1),':',%1),'N')").arg(value);
    }
    return QStringLiteral("concat(%1)").arg(parts.join(QLatin1Char(',')));
}

// GBK text as a quoted literal with the escapes the reader reads (and the dump
// tool writes): backslash, quote, NUL, Ctrl-Z, and line breaks, so that a row
// stays on one line. The two bytes of a GBK character are copied together: the
// second can be 0x5C, which is no backslash there.
void appendQuoted(QByteArray *out, const char *p, qsizetype n)
{
    out->append('\'');
    const char *const end = p + n;
    const char *plain = p;
    while (p < end) {
        const uchar b = uchar(*p);
        if (b >= 0x81 && b <= 0xFE && p + 1 < end) {
            p += 2;
            continue;
        }
        char escape = 0;
        switch (b) {
        case 0: escape = '0'; break;
        case '\n': escape = 'n'; break;
        case '\r': escape = 'r'; break;
        case 26: escape = 'Z'; break;
        case '\\': escape = '\\'; break;
        case '\'': escape = '\''; break;
        default: break;
        }
        if (escape) {
            out->append(plain, p - plain);
            out->append('\\');
            out->append(escape);
            plain = p + 1;
        }
        ++p;
    }
    out->append(plain, end - plain);
    out->append('\'');
}

// One value's literal.
void appendValue(QByteArray *out, Form form, const char *p, qsizetype n)
{
    switch (form) {
    case Form::Number:
        out->append(p, n);
        break;
    case Form::Text:
        appendQuoted(out, p, n);
        break;
    case Form::Hex:
        if (n == 0) {
            out->append("X''", 3);
        } else {
            static const char digits[] = "0123456789abcdef";
            const qsizetype at = out->size();
            out->resize(at + 2 + 2 * n);
            char *h = out->data() + at;
            *h++ = '0';
            *h++ = 'x';
            for (qsizetype i = 0; i < n; ++i) {
                const uchar b = uchar(p[i]);
                *h++ = digits[b >> 4];
                *h++ = digits[b & 15];
            }
        }
        break;
    }
}

// One row's literals, joined by commas, from the server's run of bytes; false
// when the run is not of that shape.
bool appendRow(QByteArray *out, const QByteArray &run, const QList<WrittenColumn> &columns)
{
    const char *p = run.constData();
    const char *const end = p + run.size();
    for (qsizetype k = 0; k < columns.size(); ++k) {
        if (k)
            out->append(',');
        if (p < end && *p == 'N') {
            out->append("NULL", 4);
            ++p;
            continue;
        }
        qsizetype n = 0;
        while (p < end && *p >= '0' && *p <= '9')
            n = n * 10 + (*p++ - '0');
        if (p >= end || *p != ':' || end - (p + 1) < n)
            return false;
        ++p;
        appendValue(out, columns.at(k).form, p, n);
        p += n;
    }
    return p == end;
}

} // namespace

bool TSqlScriptWriter::rows(const QString &table, const QString &where, const QVariantList &values, QString *error,
                            const std::function<void()> &rowDone)
{
    QList<WrittenColumn> columns;
    if (!writtenColumns(table, &columns, error))
        return false;
    QStringList names;
    for (const WrittenColumn &c : std::as_const(columns))
        names << QLatin1Char('`') + c.name + QLatin1Char('`');
    const QByteArray head =
        m_encoder.encode(QStringLiteral("INSERT INTO `%1` (%2) VALUES ").arg(table.toLower(), names.join(QLatin1Char(','))));
    const QString from = QStringLiteral(" from `%1`%2")
                             .arg(table.toLower(), where.isEmpty() ? QString() : QStringLiteral(" where ") + where);

    // One statement is built here and written when the next row would take it
    // past the bound (or at once, one row per statement).
    QByteArray statement, row;
    auto writeStatement = [&] {
        if (statement.isEmpty())
            return true;
        statement += ";\n";
        if (m_out->write(statement) != statement.size()) {
            *error = m_out->errorString();
            return false;
        }
        statement.clear();
        return true;
    };
    auto addRow = [&] {
        if (!statement.isEmpty() && statement.size() + 1 + row.size() + 2 > m_statementBytes && !writeStatement())
            return false;
        if (statement.isEmpty()) {
            statement.reserve(qMax<qint64>(m_statementBytes, head.size() + row.size()) + 16);
            statement.append(head.constData(), head.size());
        } else {
            statement += ',';
        }
        statement += row;
        ++m_rows;
        if (rowDone)
            rowDone();
        return true;
    };

    if (values.isEmpty()) {
        // A plain select, its rows streamed through the client library as they
        // come: no value becomes a QVariant, and no table sits in memory whole.
        QStringList selects;
        for (const WrittenColumn &c : std::as_const(columns))
            selects << selected(c);
        TRawRows raw(DMOD->db());
        if (!raw.exec((QStringLiteral("select ") + selects.join(QLatin1Char(',')) + from).toUtf8())) {
            *error = raw.error();
            return false;
        }
        const int n = int(columns.size());
        while (raw.next()) {
            row.resize(0);
            row += '(';
            for (int k = 0; k < n; ++k) {
                if (k)
                    row += ',';
                if (raw.isNull(k))
                    row.append("NULL", 4);
                else
                    appendValue(&row, columns.at(k).form, raw.data(k), raw.size(k));
            }
            row += ')';
            if (!addRow())
                return false;
        }
        if (!raw.error().isEmpty()) {
            *error = raw.error();
            return false;
        }
        return writeStatement();
    }

    QSqlQuery q(DMOD->db());
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("select ") + rowExpression(columns) + from)) {
        *error = q.lastError().text();
        return false;
    }
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    while (q.next()) {
        row.resize(0);
        row += '(';
        if (!appendRow(&row, q.value(0).toByteArray(), columns)) {
            *error = QStringLiteral("数据表%1的数据无法读出").arg(table);
            return false;
        }
        row += ')';
        if (!addRow())
            return false;
    }
    if (q.lastError().isValid()) {
        *error = q.lastError().text();
        return false;
    }
    return writeStatement();
}

// ---------------------------------------------------------------------------
// Storing
// ---------------------------------------------------------------------------

TScriptRowStore::TScriptRowStore(Note note) : m_note(std::move(note)), m_bulk(DMOD->db()) {}

const TScriptRowStore::Mapping *TScriptRowStore::mapping(const TScriptInsert &insert, QString *error)
{
    const QString key = insert.table + QLatin1Char('\n') + insert.columns.join(QLatin1Char('\n'));
    auto it = m_mappings.constFind(key);
    if (it != m_mappings.constEnd())
        return &*it;
    if (!DMOD->HasTable(insert.table)) {
        *error = QStringLiteral("本地数据库中没有数据表%1").arg(insert.table);
        return nullptr;
    }
    Mapping m;
    for (int i = 0; i < insert.columns.size(); ++i) {
        const TColumnInfo *c = DMOD->Column(insert.table, insert.columns.at(i));
        if (!c) {
            m.local << QString();
            const QString noted = insert.table + QLatin1Char('.') + insert.columns.at(i).toLower();
            if (!m_noted.contains(noted)) {
                m_noted.insert(noted);
                if (m_note)
                    m_note(QStringLiteral("数据表%1的字段%2在本地数据库中没有，未导入").arg(insert.table, insert.columns.at(i)));
            }
            continue;
        }
        if (m.columns.contains(c->name)) {
            *error = QStringLiteral("第%1行：字段%2重复").arg(insert.line).arg(insert.columns.at(i));
            return nullptr;
        }
        m.local << c->name;
        m.columns << c->name;
        m.from << i;
        m.binary << (c->kind == TColumnInfo::Other);
    }
    if (m.columns.isEmpty()) {
        *error = QStringLiteral("第%1行：数据表%2的字段在本地数据库中都没有").arg(insert.line).arg(insert.table);
        return nullptr;
    }
    return &*m_mappings.insert(key, m);
}

bool TScriptRowStore::mapColumns(const TScriptInsert &insert, QStringList *local, QString *error)
{
    const Mapping *m = mapping(insert, error);
    if (!m)
        return false;
    *local = m->local;
    return true;
}

bool TScriptRowStore::add(const TScriptInsert &insert, QString *error)
{
    const Mapping *m = mapping(insert, error);
    if (!m)
        return false;
    if (insert.table != m_table || m->columns != m_columns) {
        if (!flush(error))
            return false;
        m_table.clear();
        if (!m_bulk.prepare(insert.table, m->columns, m->binary)) {
            *error = m_bulk.error();
            return false;
        }
        m_table = insert.table;
        m_columns = m->columns;
    }
    QStringDecoder gbk("GBK");
    for (const QVariantList &row : insert.rows) {
        for (int k = 0; k < m->from.size(); ++k) {
            const QVariant &v = row.at(m->from.at(k));
            if (v.typeId() == QMetaType::QByteArray) {
                // Hex for a text column holds the column's own (GBK) bytes; the
                // connection speaks UTF-8.
                if (m->binary.at(k))
                    m_bulk.add(v.toByteArray());
                else
                    m_bulk.add(QString(gbk.decode(v.toByteArray())).toUtf8());
            } else if (v.typeId() == QMetaType::QString && !v.toString().isNull()) {
                m_bulk.add(v.toString().toUtf8());
            } else {
                m_bulk.addNull();
            }
        }
    }
    // A batch of a few MB: the server takes it in one packet of its default size.
    if (m_bulk.rows() >= 5000 || m_bulk.bytes() >= 4 * 1024 * 1024)
        return flush(error);
    return true;
}

bool TScriptRowStore::flush(QString *error)
{
    const int rows = m_bulk.rows();
    if (rows == 0)
        return true;
    if (!m_bulk.execute()) {
        *error = m_bulk.error();
        return false;
    }
    m_stored += rows;
    return true;
}
