#include "ScriptRows.h"

#include "DataModule.h"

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
    return write(QStringLiteral("DROP TABLE IF EXISTS `%1`;\n%2;\n\n").arg(table.toLower(), q.value(1).toString()),
                 error);
}

// The server writes each row's values as literals, joined by commas, in the
// table's own character set, and hands them over as bytes: one value per row to
// fetch and nothing to convert or escape here. Its QUOTE() escapes what the
// reader unescapes (backslash, quote, NUL, Ctrl-Z), on the text as UTF-8, where
// no byte of a character can pass for a backslash or a quote (in GBK a second
// byte can); line breaks are escaped as well, so that a row stays on one line as
// in a dump. The text goes back to GBK as written, escapes and all.
static QString literalExpression(const TColumnInfo &c)
{
    const QString name = QLatin1Char('`') + c.name + QLatin1Char('`');
    if (c.numeric)
        return QStringLiteral("ifnull(%1,'NULL')").arg(name);
    if (c.kind == TColumnInfo::Other)
        return QStringLiteral("if(%1 is null,'NULL',if(length(%1)=0,'X\\'\\'',concat('0x',hex(%1))))").arg(name);
    return QStringLiteral("convert(replace(replace(quote(convert(%1 using utf8mb4)),'\\n','\\\\n'),'\\r','\\\\r') using gbk)")
        .arg(name);
}

// Columns the server leaves out of `select *` and of inserts without a column
// list (INVISIBLE): the table's own, not data a backup carries.
static bool hiddenColumns(const QString &table, QSet<QString> *hidden, QString *error)
{
    QSqlQuery q = DMOD->Select(QStringLiteral("select lower(COLUMN_NAME) from information_schema.COLUMNS "
                                              "where TABLE_SCHEMA = DATABASE() and TABLE_NAME = ? "
                                              "and EXTRA like '%INVISIBLE%'"),
                               {table.toLower()});
    if (!q.isActive()) {
        *error = DMOD->LastError();
        return false;
    }
    while (q.next())
        hidden->insert(q.value(0).toString());
    return true;
}

bool TSqlScriptWriter::rows(const QString &table, const QString &where, const QVariantList &values, QString *error,
                            const std::function<void()> &rowDone)
{
    const QList<TColumnInfo> columns = DMOD->Columns(table);
    if (columns.isEmpty()) {
        *error = QStringLiteral("本地数据库中没有数据表%1").arg(table);
        return false;
    }
    QSet<QString> hidden;
    if (!hiddenColumns(table, &hidden, error))
        return false;
    QStringList names, literals;
    for (const TColumnInfo &c : columns) {
        if (hidden.contains(c.name.toLower()))
            continue;
        names << QLatin1Char('`') + c.name + QLatin1Char('`');
        literals << literalExpression(c);
    }
    const QString list = names.join(QLatin1Char(','));
    const QByteArray head = m_encoder.encode(QStringLiteral("INSERT INTO `%1` (%2) VALUES ").arg(table.toLower(), list));

    QSqlQuery q(DMOD->db());
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("select cast(concat_ws(',',%1) as binary) from `%2`%3")
                            .arg(literals.join(QLatin1Char(',')), table.toLower(),
                                 where.isEmpty() ? QString() : QStringLiteral(" where ") + where);
    if (!q.prepare(sql)) {
        *error = q.lastError().text();
        return false;
    }
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    // One statement is built here and written when the next row would take it
    // past the bound (or at once, one row per statement).
    QByteArray statement;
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
    while (q.next()) {
        const QByteArray row = q.value(0).toByteArray();
        if (!statement.isEmpty() && statement.size() + row.size() + 3 > m_statementBytes && !writeStatement())
            return false;
        if (statement.isEmpty()) {
            statement.reserve(qMax<qint64>(m_statementBytes, head.size() + row.size()) + 16);
            statement = head;
        } else {
            statement += ',';
        }
        statement += '(';
        statement += row;
        statement += ')';
        ++m_rows;
        if (rowDone)
            rowDone();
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

TScriptRowStore::TScriptRowStore(Note note) : m_note(std::move(note)) {}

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
        m_table = insert.table;
        m_columns = m->columns;
    }
    for (const QVariantList &row : insert.rows) {
        QVariantList values;
        values.reserve(m->from.size());
        for (int k = 0; k < m->from.size(); ++k) {
            const QVariant &v = row.at(m->from.at(k));
            // Hex for a text column holds the column's own (GBK) bytes.
            if (!m->binary.at(k) && v.typeId() == QMetaType::QByteArray) {
                QStringDecoder gbk("GBK");
                values << QVariant(QString(gbk.decode(v.toByteArray())));
            } else {
                values << v;
            }
        }
        m_pending << values;
    }
    if (m_pending.size() >= 2000)
        return flush(error);
    return true;
}

bool TScriptRowStore::flush(QString *error)
{
    if (m_pending.isEmpty())
        return true;
    if (!DMOD->InsertRows(m_table, m_columns, m_pending)) {
        *error = DMOD->LastError();
        return false;
    }
    m_stored += m_pending.size();
    m_pending.clear();
    return true;
}
