/*
 * Parses CSV text, decodes file bytes and replaces every row of the `area` table or a d_* table
 * from a CSV file, and provides a command-line entry that does the same. LoadCsvFile reads and
 * decodes the file and passes the text to LoadCsvText. LoadCsvText parses the text with ParseCsv,
 * maps the header to table columns through DMOD and checks every value. Only then does it delete
 * and insert inside one DMOD->InTransaction call. LoadCsvText refuses to run unless DMOD exists
 * and is connected; RunLoadCommand brings up its own TDMOD before it loads. A failure comes back
 * as a Result whose message names the file line.
 */
#include "ReferenceLoader.h"

#include "DataModule.h"
#include "ShareCommon.h"
#include "lib_Common.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cstdio>

namespace ReferenceLoader {

// Reads the text once with index i and builds one record per pass of the outer loop. `line` counts
// physical lines, including those inside quoted fields, so CsvRecord::line and error messages
// point at the file's line. Example: a,"b""c" gives the fields a and b"c.
bool ParseCsv(const QString &text, QList<CsvRecord> *records, QString *error)
{
    records->clear();
    const int n = text.size();
    int i = 0;
    int line = 1;
    while (i < n) {
        CsvRecord record;
        record.line = line;
        // Stays true only while no character, quote or comma has been seen, so a blank line or a
        // bare line break produces no record; a line of commas alone is kept.
        bool lineEmpty = true;
        // One record: fields up to an unquoted line break or the end of the text.
        for (;;) {
            QString field;
            if (i < n && text.at(i) == QLatin1Char('"')) {
                lineEmpty = false;
                const int startLine = line;
                ++i;
                bool closed = false;
                while (i < n) {
                    const QChar c = text.at(i);
                    if (c == QLatin1Char('"')) {
                        // A doubled quote inside a quoted field adds one quote to the field and
                        // skips both characters.
                        if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                            field += QLatin1Char('"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    // Line breaks inside quotes stay in the field, but the counter still advances
                    // so that later messages name the right line.
                    if (c == QLatin1Char('\n'))
                        ++line;
                    // Drops the \r of a \r\n pair inside quotes, so the field holds \n alone; a
                    // lone \r is kept.
                    if (!(c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')))
                        field += c;
                    ++i;
                }
                // An unclosed quote is reported at the line where it opened, not at the end of the
                // text.
                if (!closed) {
                    *error = QStringLiteral("第%1行：引号没有闭合").arg(startLine);
                    return false;
                }
                // After a closing quote only a comma, a line break or the end of the text may
                // follow; "ab"c is rejected.
                if (i < n && text.at(i) != QLatin1Char(',') && text.at(i) != QLatin1Char('\n')
                    && text.at(i) != QLatin1Char('\r')) {
                    *error = QStringLiteral("第%1行：引号后面应是逗号或行尾").arg(line);
                    return false;
                }
            } else {
                while (i < n) {
                    const QChar c = text.at(i);
                    if (c == QLatin1Char(',') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                        break;
                    // A quote in the middle of an unquoted field is an error rather than a literal
                    // character.
                    if (c == QLatin1Char('"')) {
                        *error = QStringLiteral("第%1行：字段中间出现引号，含引号的字段须整体用引号括起并把引号写成两个").arg(line);
                        return false;
                    }
                    field += c;
                    lineEmpty = false;
                    ++i;
                }
            }
            record.fields << field;
            // A comma means another field follows. The text "a," therefore gives the fields a and
            // an empty one, because the next pass finds the line end at once.
            if (i < n && text.at(i) == QLatin1Char(',')) {
                lineEmpty = false;
                ++i;
                continue;
            }
            break;
        }
        // End of the record: a line break (\n, \r\n or \r) or the end of the text.
        if (i < n && text.at(i) == QLatin1Char('\r'))
            ++i;
        if (i < n && text.at(i) == QLatin1Char('\n'))
            ++i;
        // Counts the line break that ended the record; breaks inside quotes were already counted.
        ++line;
        if (!lineEmpty)
            records->append(record);
    }
    return true;
}

// Accepts UTF-8 whenever the bytes decode without error, and only then tries GBK. On false, text
// and encoding are left untouched.
bool DecodeText(const QByteArray &raw, QString *text, QString *encoding)
{
    QByteArray bytes = raw;
    // Drops a leading byte-order mark so that it does not become the first character of the
    // header.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString decoded = utf8.decode(bytes);
    if (!utf8.hasError()) {
        *text = decoded;
        *encoding = QStringLiteral("UTF-8");
        return true;
    }
    QStringDecoder gbk("GBK");
    // GBK is tried only when Qt's codec set provides it.
    if (gbk.isValid()) {
        decoded = gbk.decode(bytes);
        // GBK is accepted only if the decoder reports no error and produced no replacement
        // character.
        if (!gbk.hasError() && !decoded.contains(QChar::ReplacementCharacter)) {
            *text = decoded;
            *encoding = QStringLiteral("GBK");
            return true;
        }
    }
    return false;
}

bool IsReferenceTable(const QString &table)
{
    // The name is trimmed and lowercased before the checks, so " D_Xyz " is checked as d_xyz. The
    // answer is false without DMOD.
    const QString t = table.trimmed().toLower();
    if (t != QLatin1String("area") && !t.startsWith(QLatin1String("d_")))
        return false;
    return DMOD && DMOD->HasTable(t);
}

QStringList ReferenceTables()
{
    QStringList out;
    if (!DMOD)
        return out;
    // Lists the tables of the current schema through information_schema, filtered by the same name
    // rule and lowercased; error messages use the list to show which tables can be loaded.
    QSqlQuery q = DMOD->Select(QStringLiteral("select TABLE_NAME from information_schema.TABLES "
                                              "where TABLE_SCHEMA = DATABASE() order by TABLE_NAME"));
    while (q.next()) {
        const QString t = q.value(0).toString().toLower();
        if (t == QLatin1String("area") || t.startsWith(QLatin1String("d_")))
            out << t;
    }
    return out;
}

// A failed Result: ok stays false and rows 0.
static Result failure(const QString &message)
{
    Result r;
    r.message = message;
    return r;
}

Result LoadCsvFile(const QString &table, const QString &path, const std::function<void(int, int)> &progress)
{
    QFile f(path);
    // The whole file is read into memory before decoding.
    if (!f.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("无法读取文件 %1：%2").arg(path, f.errorString()));
    QString text, encoding;
    if (!DecodeText(f.readAll(), &text, &encoding))
        return failure(QStringLiteral("文件 %1 既不是 UTF-8 也不是 GBK 编码的文本").arg(path));
    return LoadCsvText(table, text, progress);
}

Result LoadCsvText(const QString &tableName, const QString &text, const std::function<void(int, int)> &progress)
{
    // Normalised the same way as in IsReferenceTable, so the delete and the insert use the
    // lowercase name, while messages quote the name as given.
    const QString table = tableName.trimmed().toLower();
    if (!DMOD || !DMOD->IsConnected())
        return failure(QStringLiteral("数据库未连接"));
    if (!IsReferenceTable(table))
        return failure(QStringLiteral("“%1”不是参考数据表；可以装入的表：%2")
                           .arg(tableName, ReferenceTables().join(QStringLiteral(", "))));

    QList<CsvRecord> records;
    QString error;
    if (!ParseCsv(text, &records, &error))
        return failure(error);
    // Empty means no non-blank record at all; the header record is required.
    if (records.isEmpty())
        return failure(QStringLiteral("文件是空的：第1行应是列名"));

    // The header names the columns; each must be a column of the table, once.
    const QList<TColumnInfo> tableColumns = DMOD->Columns(table);
    // Collected only for the message that lists the table's columns.
    QStringList allNames;
    for (const TColumnInfo &c : tableColumns)
        allNames << c.name;
    QList<TColumnInfo> columns;
    const CsvRecord &header = records.first();
    for (const QString &raw : header.fields) {
        const QString name = raw.trimmed();
        // Matching a header name to a column is left to DMOD->Column. The duplicate check compares
        // the names Column returns, so two spellings that resolve to the same column count as a
        // duplicate.
        const TColumnInfo *c = DMOD->Column(table, name);
        if (!c)
            return failure(QStringLiteral("第%1行：“%2”不是表 %3 的列；该表的列：%4")
                               .arg(header.line).arg(name, table, allNames.join(QStringLiteral(", "))));
        for (const TColumnInfo &seen : std::as_const(columns))
            if (seen.name == c->name)
                return failure(QStringLiteral("第%1行：列“%2”出现了两次").arg(header.line).arg(c->name));
        // Columns keep the header's order, so field c of every record binds to columns[c].
        columns << *c;
    }

    // Every value is checked before anything is written, so a bad file changes nothing.
    QStringEncoder gbk("GBK");
    QStringDecoder gbkDecoder("GBK");
    // The header is records[0], so total counts the data rows only.
    const int total = records.size() - 1;
    for (int r = 1; r < records.size(); ++r) {
        const CsvRecord &rec = records.at(r);
        // Every record must have exactly as many fields as the header. With a three-name header,
        // the record "a,b" fails and its line is named.
        if (rec.fields.size() != columns.size())
            return failure(QStringLiteral("第%1行：有%2个字段，列名行有%3个")
                               .arg(rec.line).arg(rec.fields.size()).arg(columns.size()));
        for (int c = 0; c < columns.size(); ++c) {
            const QString &v = rec.fields.at(c);
            const TColumnInfo &col = columns.at(c);
            // In numeric columns a blank value passes and is later stored as NULL; any other value
            // must pass IsFloat.
            if (col.numeric && !v.trimmed().isEmpty() && !IsFloat(v))
                return failure(QStringLiteral("第%1行：列 %2 的值“%3”不是数字").arg(rec.line).arg(col.name, v));
            // Width is compared with the QString length, in UTF-16 code units; a width of 0 skips
            // the check.
            if (col.width > 0 && v.size() > col.width)
                return failure(QStringLiteral("第%1行：列 %2 的值超过 %3 个字符").arg(rec.line).arg(col.name).arg(col.width));
            // The encoder quietly puts "?" for what GBK lacks; a round trip shows it.
            if (gbk.isValid() && gbkDecoder.isValid() && gbkDecoder.decode(gbk.encode(v)) != v)
                return failure(QStringLiteral("第%1行：列 %2 的值含有 GBK 无法表示的字符").arg(rec.line).arg(col.name));
        }
    }

    // Builds the column list in backquotes with one placeholder per column. The columns dm and mc
    // give insert into `d_x` (`dm`,`mc`) values (?,?).
    QStringList names, marks;
    for (const TColumnInfo &c : std::as_const(columns)) {
        names << QLatin1Char('`') + c.name + QLatin1Char('`');
        marks << QStringLiteral("?");
    }
    const QString insert = QStringLiteral("insert into `%1` (%2) values (%3)")
                               .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    QString writeError;
    // The delete and all inserts share one InTransaction call. The lambda returns false at the
    // first failing statement and stores the reason in writeError.
    const bool ok = DMOD->InTransaction([&]() {
        QSqlQuery q(DMOD->db());
        // Removes every existing row first, so the table ends up holding the file's rows and no
        // others.
        if (!q.exec(QStringLiteral("delete from `%1`").arg(table))) {
            writeError = q.lastError().text();
            return false;
        }
        // Prepared once and reused for each row by binding values to positions.
        if (!q.prepare(insert)) {
            writeError = q.lastError().text();
            return false;
        }
        for (int r = 1; r < records.size(); ++r) {
            const CsvRecord &rec = records.at(r);
            for (int c = 0; c < columns.size(); ++c) {
                const QString &v = rec.fields.at(c);
                // A blank numeric field is bound as a null QVariant so that it is stored as NULL,
                // not as empty text; every other value is bound as text.
                q.bindValue(c, columns.at(c).numeric && v.trimmed().isEmpty() ? QVariant() : QVariant(v));
            }
            if (!q.exec()) {
                writeError = QStringLiteral("第%1行：%2").arg(rec.line).arg(q.lastError().text());
                return false;
            }
            // r runs from 1 to total because index 0 is the header. With total 12000, progress is
            // called at 5000, 10000 and 12000.
            if (progress && (r % 5000 == 0 || r == total))
                progress(r, total);
        }
        return true;
    });
    // An empty writeError means the failure came from InTransaction itself rather than from a
    // statement, so DMOD's last error is reported.
    if (!ok)
        return failure((writeError.isEmpty() ? DMOD->LastError() : writeError)
                       + QStringLiteral("（表 %1 未作任何改动）").arg(table));
    Result result;
    result.ok = true;
    result.rows = total;
    result.message = QStringLiteral("表 %1 已装入 %2 行").arg(table).arg(total);
    return result;
}

// Expects exactly four arguments: program, command word, table and file, so the table is at index
// 2 and the file at 3. Exit code 2 means wrong usage, 1 means a configuration, connection or load
// failure, 0 means success.
int RunLoadCommand(int argc, char *argv[])
{
    // arguments() needs the QCoreApplication instance made here.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto err = [](const QString &text) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    };
    if (args.size() != 4) {
        err(QStringLiteral("用法：solvanter load-reference 表名 文件.csv"));
        return 2;
    }
    // Configuration is read from the default application path before any connection is tried.
    InitSystemInfo(DefaultAppPath());
    if (!SystemInfo().HasConfig()) {
        err(QStringLiteral("未找到配置文件%1").arg(SystemInfo().ConfigPath()));
        return 1;
    }
    TDMOD dmod;
    if (dmod.BringUp() != TDMOD::BringUpResult::Connected) {
        err(QStringLiteral("数据库连接异常：%1").arg(dmod.LastError()));
        return 1;
    }
    // Progress rewrites one stderr line with \r and ends it with a newline once done equals total.
    const Result r = LoadCsvFile(args.at(2), args.at(3), [](int done, int total) {
        std::fprintf(stderr, "\r%d / %d", done, total);
        if (done == total)
            std::fprintf(stderr, "\n");
        std::fflush(stderr);
    });
    if (!r.ok) {
        err(r.message);
        return 1;
    }
    std::printf("%s\n", r.message.toLocal8Bit().constData());
    return 0;
}

} // namespace ReferenceLoader
