#include "ScriptRows.h"

#include "DataModule.h"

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

bool TSqlScriptWriter::rows(const QString &table, const QString &where, const QVariantList &values, QString *error,
                            const std::function<void()> &rowDone)
{
    const QList<TColumnInfo> columns = DMOD->Columns(table);
    if (columns.isEmpty()) {
        *error = QStringLiteral("本地数据库中没有数据表%1").arg(table);
        return false;
    }
    QStringList names, literals;
    for (const TColumnInfo &c : columns) {
        names << QLatin1Char('`') + c.name + QLatin1Char('`');
        literals << literalExpression(c);
    }
    const QString list = names.join(QLatin1Char(','));
    const QByteArray head = m_encoder.encode(QStringLiteral("INSERT INTO `%1` (%2) VALUES (").arg(table.toLower(), list));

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
    QByteArray line;
    while (q.next()) {
        line = head;
        line += q.value(0).toByteArray();
        line += ");\n";
        if (m_out->write(line) != line.size()) {
            *error = m_out->errorString();
            return false;
        }
        ++m_rows;
        if (rowDone)
            rowDone();
    }
    if (q.lastError().isValid()) {
        *error = q.lastError().text();
        return false;
    }
    return true;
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
