#include "RegistrationPackage.h"

#include "AttachmentImport.h"
#include "Attachments.h"
#include "ExchangeSteps.h"
#include "DataModule.h"
#include "RecordVersion.h"
#include "RegistrationTables.h"
#include "ShareCommon.h"
#include "lib_Common.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QXmlStreamReader>

#include <cmath>
#include <cstdio>

using namespace RegistrationPackageFormat;

static const char kFail[] = "...Faild!";
static const qint64 kMaxDocumentBytes = qint64(256) << 20;

TRegistrationPackage::TRegistrationPackage() = default;
TRegistrationPackage::~TRegistrationPackage()
{
    if (!m_unpackFolder.isEmpty())
        DeleteFolder(m_unpackFolder);
}

QString TRegistrationPackage::WorkFolder()
{
    return SystemInfo().GetAppPath() + QStringLiteral("work/data");
}

void TRegistrationPackage::line(const QString &text, LineKind kind) const
{
    if (m_lines)
        m_lines(text, kind);
}

void TRegistrationPackage::progress(int percent) const
{
    if (m_progress)
        m_progress(qBound(0, percent, 100));
}

// ---------------------------------------------------------------------------
// Export
// ---------------------------------------------------------------------------

namespace {

// Writes the document text with one tab of indentation per level.
class DocumentWriter
{
public:
    QString text;
    void open(int depth, const QString &name, const QString &tabName = QString())
    {
        indent(depth);
        text += QLatin1Char('<') + name;
        if (!tabName.isEmpty())
            text += QStringLiteral(" TabName=\"") + EscapeText(tabName) + QLatin1Char('"');
        text += QStringLiteral(">\n");
    }
    void close(int depth, const QString &name)
    {
        indent(depth);
        text += QStringLiteral("</") + name + QStringLiteral(">\n");
    }
    void value(int depth, const QString &name, const QString &value)
    {
        indent(depth);
        if (value.isEmpty()) {
            text += QLatin1Char('<') + name + QStringLiteral("/>\n");
            return;
        }
        text += QLatin1Char('<') + name + QLatin1Char('>') + EscapeText(value) + QStringLiteral("</") + name
                + QStringLiteral(">\n");
    }

private:
    void indent(int depth) { text += QString(depth, QLatin1Char('\t')); }
};

// The rows of one table for one registration, each as its written values.
struct FetchedRows {
    QList<QStringList> rows;
    QList<QString> keys; // parent key of each row (normalised), when the kind has one
};

QString valueText(const QVariant &v, ColumnForm form)
{
    const bool empty = v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
    switch (form) {
    case ColumnForm::Whole:
        if (empty)
            return QStringLiteral("0");
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::QString)
            return QString::number(qint64(std::llround(QLocale::c().toDouble(v.toString().trimmed()))));
        return QString::number(v.toLongLong());
    case ColumnForm::Short:
        return empty ? QStringLiteral("0") : ShortNumberText(QLocale::c().toDouble(v.toString().trimmed()));
    case ColumnForm::AsStored:
        break;
    }
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return GeneralNumberText(v.toDouble());
    return v.toString();
}

// Sub-rows meet their parent the way the database compares the key: case and
// trailing blanks do not count.
QString normalisedKey(const QVariant &v)
{
    QString s = v.toString();
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s.toUpper();
}

bool fetchRows(const TTableDecl &table, const QList<Column> &columns, const QString &iid, FetchedRows *out,
               QString *error)
{
    if (columns.isEmpty()) {
        *error = QStringLiteral("本地数据库中没有数据表%1").arg(table.table);
        return false;
    }
    QStringList cols;
    for (const Column &c : columns)
        cols << QLatin1Char('`') + c.name + QLatin1Char('`');
    const int keyIndex = cols.size();
    if (!table.parentKey.isEmpty())
        cols << QLatin1Char('`') + table.parentKey + QLatin1Char('`');
    QString sql = QStringLiteral("select %1 from `%2` where iid=?").arg(cols.join(QLatin1Char(',')), table.table);
    QStringList order;
    if (!table.parentKey.isEmpty())
        order << table.parentKey;
    if (!table.orderBy.isEmpty())
        order << table.orderBy;
    if (!order.isEmpty())
        sql += QStringLiteral(" order by ") + order.join(QStringLiteral(", "));
    if (table.single)
        sql += QStringLiteral(" limit 1");
    QSqlQuery q = DMOD->Select(sql, {iid});
    if (!q.isActive()) {
        *error = DMOD->LastError();
        return false;
    }
    while (q.next()) {
        QStringList values;
        values.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            values << valueText(q.value(i), columns.at(i).form);
        out->rows << values;
        if (!table.parentKey.isEmpty())
            out->keys << normalisedKey(q.value(keyIndex));
    }
    return true;
}

void writeRow(DocumentWriter &w, int depth, const QList<Column> &columns, const QStringList &values)
{
    for (int i = 0; i < columns.size(); ++i)
        w.value(depth, columns.at(i).name, values.at(i));
}

// Index of the column named `name` (any case); -1 when there is none.
int columnIndex(const QList<Column> &columns, const QString &name)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

bool TRegistrationPackage::WriteDataInfo(const QString &iid, QByteArray *document, QString *error)
{
    const TTableDecls &tables = RegistrationDeclaration();
    const QList<Column> headColumns = Columns(tables.first());
    FetchedRows head;
    if (!fetchRows(tables.first(), headColumns, iid, &head, error))
        return false;
    if (head.rows.isEmpty()) {
        *error = QStringLiteral("登记数据不存在");
        return false;
    }
    auto headValue = [&](const char *column) {
        const int i = columnIndex(headColumns, QLatin1String(column));
        return i < 0 ? QString() : head.rows.first().at(i);
    };

    DocumentWriter w;
    w.text = QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?>\n");
    w.open(0, QStringLiteral("root"));
    w.open(1, QStringLiteral("header"));
    const QList<QPair<QString, QString>> header = {
        {QStringLiteral("vesion"), QStringLiteral("1.1")},
        {QStringLiteral("compressCode"), QStringLiteral("0")},
        {QStringLiteral("encrptCode"), QString()},
        {QStringLiteral("exchUuid"), iid},
        {QStringLiteral("dataType"), QStringLiteral("XML")},
        {QStringLiteral("packageName"), QString()},
        {QStringLiteral("description"), QString()},
        {QStringLiteral("sengTime"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))},
        {QStringLiteral("receivers"), QString()},
        {QStringLiteral("encrptCode"), QString()},
        {QStringLiteral("registYear"), headValue("reg_year")},
        {QStringLiteral("registUnitCode"), headValue("zzjgdm")},
        {QStringLiteral("registUnit"), headValue("qymc")},
        {QStringLiteral("xzqh"), headValue("xzqh")},
        {QStringLiteral("registCode"), headValue("reg_code")},
    };
    for (const auto &e : header)
        w.value(2, e.first, e.second);
    w.close(1, QStringLiteral("header"));
    w.open(1, QStringLiteral("data"));

    for (int k = 0; k < tables.size(); ++k) {
        const TTableDecl &table = tables.at(k);
        const QList<Column> columns = k == 0 ? headColumns : Columns(table);
        FetchedRows rows;
        if (k == 0)
            rows = head;
        else if (!fetchRows(table, columns, iid, &rows, error))
            return false;
        // Sub-tables are read once for the registration and then dealt out to their parents.
        // Each parent finds its rows through an index by key, so the time grows
        // with the rows, not with parents times rows.
        QList<QList<Column>> subColumns;
        QList<FetchedRows> subRows;
        QList<QHash<QString, QList<int>>> subRowsByKey;
        if (!rows.rows.isEmpty()) {
            for (const TTableDecl &sub : table.subs) {
                FetchedRows s;
                subColumns << Columns(sub);
                if (!fetchRows(sub, subColumns.last(), iid, &s, error))
                    return false;
                QHash<QString, QList<int>> byKey;
                for (int r = 0; r < s.keys.size(); ++r)
                    byKey[s.keys.at(r)] << r;
                subRows << s;
                subRowsByKey << byKey;
            }
        }
        const int keyColumn = table.subs.isEmpty() ? -1 : columnIndex(columns, table.subs.first().parentKey);
        for (const QStringList &row : std::as_const(rows.rows)) {
            w.open(2, table.element, table.title);
            writeRow(w, 3, columns, row);
            const QString key = keyColumn >= 0 ? normalisedKey(row.at(keyColumn)) : QString();
            for (int s = 0; s < table.subs.size(); ++s) {
                const FetchedRows &sr = subRows.at(s);
                QList<int> all;
                if (keyColumn < 0)
                    for (int r = 0; r < sr.rows.size(); ++r)
                        all << r;
                const QList<int> &mine = keyColumn >= 0 ? subRowsByKey.at(s).value(key) : all;
                for (const int r : mine) {
                    w.open(3, table.subs.at(s).element);
                    writeRow(w, 4, subColumns.at(s), sr.rows.at(r));
                    w.close(3, table.subs.at(s).element);
                }
            }
            w.close(2, table.element);
        }
        progress(5 + 65 * (k + 1) / tables.size());
    }
    w.close(1, QStringLiteral("data"));
    w.close(0, QStringLiteral("root"));

    QStringEncoder gbk("GBK");
    *document = gbk.encode(w.text);
    if (gbk.hasError()) {
        *error = QStringLiteral("数据中含有GBK编码以外的字符");
        return false;
    }
    return true;
}

bool TRegistrationPackage::copyAttachmentFiles(const QString &iid, const QString &folder, QString *error)
{
    const QString attr = folder + QStringLiteral("/Attr");
    QDir(attr).removeRecursively();
    if (!QDir().mkpath(attr)) {
        *error = QStringLiteral("无法建立目录%1").arg(QDir::toNativeSeparators(attr));
        return false;
    }
    QSqlQuery q = DMOD->Select(QStringLiteral("select NFIleName from tb_attachment where iid=?"), {iid});
    if (!q.isActive()) {
        *error = DMOD->LastError();
        return false;
    }
    const QDir store(AttachDirPath());
    while (q.next()) {
        const QString name = q.value(0).toString();
        // A stored name is a plain name in the attachment folder; anything else is not ours to copy.
        if (!IsPlainFileName(name) || !QFileInfo(store.filePath(name)).isFile())
            continue;
        if (!CopyFileOver(store.filePath(name), attr + QLatin1Char('/') + name)) {
            *error = QStringLiteral("复制附件%1失败").arg(name);
            return false;
        }
    }
    return true;
}

bool TRegistrationPackage::exportFail(const QString &text)
{
    line(text, LineKind::Fail);
    return false;
}

bool TRegistrationPackage::ExportPackage(const QString &iid, const QString &targetFolder)
{
    m_packageName.clear();
    m_exportedFile.clear();
    QString name;
    bool found = false;
    if (!iid.isEmpty()) {
        QSqlQuery q = DMOD->Select(QStringLiteral("select qymc from tb_dj_00 where iid=?"), {iid});
        if (!q.isActive())
            return exportFail(DMOD->LastError() + QLatin1String(kFail));
        found = q.next();
        if (found)
            name = q.value(0).toString();
    }
    if (!iid.isEmpty() && !found)
        return exportFail(QStringLiteral("登记数据[%1]不存在").arg(iid) + QLatin1String(kFail));
    m_packageName = PackageBaseName(name);
    const QString work = WorkFolder() + QLatin1Char('/') + m_packageName;
    DeleteFolder(work);

    if (name.isEmpty())
        return exportFail(QStringLiteral("行政区划代码没有指定...Faild!"));
    line(QStringLiteral("行政区划检查通过...OK!"), LineKind::Ok);
    const QString folder = targetFolder.trimmed();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return exportFail(QStringLiteral("导出数据目录不存在...Faild!"));
    line(QStringLiteral("检查导出数据目录存在...OK!"), LineKind::Ok);
    if (!QDir().mkpath(work))
        return exportFail(QStringLiteral("准备数据备份目录失败!...Faild!"));
    line(QStringLiteral("准备数据备份目录...OK!"), LineKind::Ok);

    progress(0);
    QByteArray document;
    QString error;
    if (!WriteDataInfo(iid, &document, &error))
        return exportFail(QStringLiteral("写入数据文件失败：") + error + QLatin1String(kFail));
    QFile xml(work + QStringLiteral("/DataInfo.XML"));
    if (!xml.open(QIODevice::WriteOnly | QIODevice::Truncate) || xml.write(document) != document.size()
        || !xml.flush())
        return exportFail(QStringLiteral("写入数据文件失败：") + xml.errorString() + QLatin1String(kFail));
    xml.close();
    progress(70);

    if (!copyAttachmentFiles(iid, work, &error))
        return exportFail(QStringLiteral("复制附件文件失败：") + error + QLatin1String(kFail));
    progress(90);

    const QString zipPath = QDir(folder).absoluteFilePath(m_packageName + QStringLiteral(".ZIP"));
    bool zipped;
    {
        const TExportGuard guard(zipPath);
        zipped = ZipFolder(work, zipPath, &error);
    }
    if (!zipped)
        return exportFail(QStringLiteral("压缩数据文件失败：") + error + QLatin1String(kFail));
    DeleteFolder(work);
    m_exportedFile = zipPath;
    progress(100);
    line(QStringLiteral("导出企业数据") + m_packageName + QStringLiteral(".ZIP"), LineKind::Ok);
    return true;
}

// ---------------------------------------------------------------------------
// Reading a package
// ---------------------------------------------------------------------------

// The document's text: the encoding named in its declaration (UTF-8 without one).
static bool decodeDocument(const QByteArray &bytes, QString *text, QString *error)
{
    QByteArray body = bytes;
    QByteArray encoding = "UTF-8";
    if (body.startsWith("\xEF\xBB\xBF")) {
        body = body.mid(3);
    } else {
        static const QRegularExpression decl(
            QStringLiteral("^\\s*<\\?xml[^>]*?encoding\\s*=\\s*[\"']([A-Za-z0-9._:-]+)[\"']"));
        const QRegularExpressionMatch m = decl.match(QString::fromLatin1(bytes.left(200)));
        if (m.hasMatch())
            encoding = m.captured(1).toLatin1();
        // Chinese desktops often name GB2312 and write GBK; GBK reads both.
        if (encoding.compare("GB2312", Qt::CaseInsensitive) == 0)
            encoding = "GBK";
    }
    QStringDecoder decoder(encoding.constData());
    if (!decoder.isValid()) {
        *error = QStringLiteral("不支持的编码%1").arg(QString::fromLatin1(encoding));
        return false;
    }
    *text = decoder.decode(body);
    if (decoder.hasError()) {
        *error = QStringLiteral("内容不是有效的%1编码文本").arg(QString::fromLatin1(encoding));
        return false;
    }
    return true;
}

static TRegistrationPackage::RowData readRow(QXmlStreamReader &r, const TTableDecls &subs)
{
    TRegistrationPackage::RowData row;
    row.element = r.name().toString();
    while (r.readNextStartElement()) {
        const QString name = r.name().toString();
        if (const TTableDecl *sub = FindTable(subs, name)) {
            row.subs << readRow(r, sub->subs);
            continue;
        }
        row.values << qMakePair(name, r.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    return row;
}

bool TRegistrationPackage::readDocument(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return false;
    }
    // Far beyond any registration the forms can hold; read whole, it would only exhaust memory.
    if (f.size() > kMaxDocumentBytes) {
        *error = QStringLiteral("文件过大（%1字节）").arg(f.size());
        return false;
    }
    QString text;
    if (!decodeDocument(f.readAll(), &text, error))
        return false;
    QXmlStreamReader r(text);
    int headerCount = 0;
    QHash<QString, QString> header;
    // A document type may declare entities that point at local files or expand
    // without end; a package never needs one, so it is refused rather than skipped.
    while (!r.atEnd() && !r.isStartElement()) {
        r.readNext();
        if (r.isDTD()) {
            *error = QStringLiteral("第%1行：含有文档类型声明（DOCTYPE）").arg(r.lineNumber());
            return false;
        }
    }
    if (r.isStartElement()) {
        while (r.readNextStartElement()) {
            if (r.name().compare(QLatin1String("header"), Qt::CaseInsensitive) == 0) {
                while (r.readNextStartElement()) {
                    ++headerCount;
                    const QString name = r.name().toString().toLower();
                    const QString value = r.readElementText(QXmlStreamReader::IncludeChildElements);
                    if (!header.contains(name))
                        header.insert(name, value);
                }
            } else if (r.name().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0) {
                while (r.readNextStartElement()) {
                    Item item;
                    item.hasTabName = r.attributes().hasAttribute(QLatin1String("TabName"));
                    item.tabName = r.attributes().value(QLatin1String("TabName")).toString();
                    const TTableDecl *table = FindTable(RegistrationDeclaration(), r.name().toString());
                    item.row = readRow(r, table ? table->subs : TTableDecls());
                    m_items << item;
                }
            } else {
                r.skipCurrentElement();
            }
        }
    }
    if (r.hasError()) {
        *error = QStringLiteral("第%1行第%2列：%3").arg(r.lineNumber()).arg(r.columnNumber()).arg(r.errorString());
        return false;
    }
    if (headerCount == 0) {
        error->clear();
        return false;
    }
    m_header.exchUuid = header.value(QStringLiteral("exchuuid"));
    m_header.sendTime = header.value(QStringLiteral("sengtime"));
    m_header.registYear = header.value(QStringLiteral("registyear"));
    m_header.registUnitCode = header.value(QStringLiteral("registunitcode"));
    m_header.registUnit = header.value(QStringLiteral("registunit"));
    m_header.xzqh = header.value(QStringLiteral("xzqh"));
    m_header.registCode = header.value(QStringLiteral("registcode"));
    return true;
}

bool TRegistrationPackage::OpenPackage(const QString &zipFile)
{
    m_open = false;
    m_file = zipFile;
    m_header = HeaderValues();
    m_items.clear();
    m_targetId.clear();
    progress(0);

    // Leftovers of earlier imports go; every import unpacks afresh.
    DeleteFolder(WorkFolder());
    m_unpackFolder = WorkFolder() + QLatin1Char('/') + QFileInfo(zipFile).completeBaseName();
    QString error;
    if (!QFileInfo(zipFile).isFile()) {
        line(QStringLiteral("加载数据文件...Faild!"), LineKind::Fail);
        return false;
    }
    if (!UnzipSafely(zipFile, m_unpackFolder, limits, &error)) {
        line(QStringLiteral("解压数据文件失败：") + error, LineKind::Fail);
        return false;
    }
    const QString xml = FindEntry(m_unpackFolder, QStringLiteral("DataInfo.XML"), QDir::Files);
    if (xml.isEmpty()) {
        line(QStringLiteral("导入失败数据文件不存在！"), LineKind::Fail);
        return false;
    }
    if (!readDocument(xml, &error)) {
        DeleteFolder(m_unpackFolder);
        m_items.clear();
        m_header = HeaderValues();
        line(error.isEmpty() ? QStringLiteral("文件格式不正确！")
                             : QStringLiteral("文件格式不正确！DataInfo.XML ") + error,
             LineKind::Fail);
        return false;
    }
    m_open = true;
    return true;
}

// ---------------------------------------------------------------------------
// Import
// ---------------------------------------------------------------------------

bool TRegistrationPackage::buildRow(const TTableDecl &kind, const RowData &row, QList<PendingRow> *rows,
                                    QString *error)
{
    if (!DMOD->HasTable(kind.table)) {
        *error = QStringLiteral("本地数据库中没有数据表%1").arg(kind.table);
        return false;
    }
    // Sub-table rows are written first, as they stand in the file.
    for (const RowData &sub : row.subs) {
        const TTableDecl *subKind = FindTable(kind.subs, sub.element);
        if (subKind && !buildRow(*subKind, sub, rows, error))
            return false;
    }
    PendingRow out;
    out.table = kind.table;
    QSet<QString> seen;
    for (const auto &value : row.values) {
        const QString key = value.first.toLower();
        const TColumnInfo *column = DMOD->Column(kind.table, value.first);
        if (!column || seen.contains(key)) {
            const QString note = kind.table + QLatin1Char('.') + key;
            if (!m_warned.contains(note)) {
                m_warned << note;
                line(column ? QStringLiteral("数据表%1中的字段%2重复，只导入第一个！").arg(kind.element, value.first)
                            : QStringLiteral("本地数据表%1中没有字段%2，该字段未导入！").arg(kind.element, value.first),
                     LineKind::Warn);
            }
            continue;
        }
        seen.insert(key);
        if (key == QLatin1String("iid"))
            continue; // every row takes the target id, added below
        // An empty element stores '' in a text column, never NULL (a null QString binds as NULL).
        const QString text = value.second.isNull() ? QStringLiteral("") : value.second;
        QVariant bound;
        switch (column->kind) {
        case TColumnInfo::Integer:
        case TColumnInfo::Real: {
            const QString t = text.trimmed();
            if (t.isEmpty()) {
                // Empty stays empty where the column allows it, as a form leaves it.
                bound = column->nullable ? QVariant(QMetaType(QMetaType::QString)) : QVariant(0);
                break;
            }
            bool ok = false;
            const double d = QLocale::c().toDouble(t, &ok);
            if (!ok || !std::isfinite(d)) {
                *error = QStringLiteral("%1.%2的值“%3”不是数字").arg(kind.element, value.first, text);
                return false;
            }
            bound = column->kind == TColumnInfo::Integer ? QVariant(qint64(std::llround(d))) : QVariant(d);
            break;
        }
        case TColumnInfo::Text:
            // Some widths count GBK bytes, as the forms count them.
            if (column->widthInBytes && column->width > 0 && GbkLength(text) > column->width) {
                *error = QStringLiteral("%1.%2的内容超过%3个字节").arg(kind.element, value.first).arg(column->width);
                return false;
            }
            if (!column->widthInBytes && column->width > 0 && text.size() > column->width) {
                *error = QStringLiteral("%1.%2的内容超过%3个字符").arg(kind.element, value.first).arg(column->width);
                return false;
            }
            bound = text;
            break;
        case TColumnInfo::LongText:
            if (column->maxBytes > 0 && GbkLength(text) > column->maxBytes) {
                *error = QStringLiteral("%1.%2的内容超过%3个字节").arg(kind.element, value.first).arg(column->maxBytes);
                return false;
            }
            bound = text;
            break;
        case TColumnInfo::Other:
            bound = text;
            break;
        }
        out.columns << column->name;
        out.values << bound;
    }
    out.columns.prepend(QStringLiteral("iid"));
    out.values.prepend(m_targetId);
    rows->append(out);
    return true;
}

bool TRegistrationPackage::buildRows(const Item &item, QList<PendingRow> *rows, QString *error)
{
    const TTableDecl *table = FindTable(RegistrationDeclaration(), item.row.element);
    return !table || buildRow(*table, item.row, rows, error);
}

bool TRegistrationPackage::insertRows(const QList<PendingRow> &rows, QString *error)
{
    // Rows of one table with the same columns go to the server together, however
    // they are spread over the document: a registration holds thousands of rows
    // of a few tables, and one statement per row costs a round trip each.
    QList<QPair<const PendingRow *, QList<QVariantList>>> batches;
    QHash<QString, int> batchOf;
    for (const PendingRow &row : rows) {
        const QString key = row.table + QLatin1Char('\n') + row.columns.join(QLatin1Char(','));
        auto it = batchOf.constFind(key);
        if (it == batchOf.cend()) {
            it = batchOf.insert(key, int(batches.size()));
            batches.append(qMakePair(&row, QList<QVariantList>()));
        }
        batches[*it].second << row.values;
    }
    for (const auto &batch : std::as_const(batches)) {
        if (!DMOD->InsertRows(batch.first->table, batch.first->columns, batch.second)) {
            *error = DMOD->LastError();
            return false;
        }
        m_rowsDone += int(batch.second.size());
        progress(20 + 75 * m_rowsDone / qMax(1, m_rowsTotal));
    }
    return true;
}

TRegistrationPackage::ImportResult TRegistrationPackage::ImportPackage(const OverwriteQuestion &askOverwrite)
{
    const QString failed = QStringLiteral("导入数据失败！");
    bool checks = true;
    if (m_open) {
        line(QStringLiteral("加载数据文件...OK!"), LineKind::Ok);
    } else {
        line(QStringLiteral("加载数据文件...Faild!"), LineKind::Fail);
        checks = false;
    }
    if (m_header.registUnitCode.isEmpty()) {
        line(QStringLiteral("企业组织机构代码不完整...Faild!"), LineKind::Fail);
        checks = false;
    }
    if (m_header.registYear.isEmpty()) {
        line(QStringLiteral("登记年度不完整...Faild!"), LineKind::Fail);
        checks = false;
    }
    if (!checks)
        return ImportResult::Failed;

    // The target id: the package's own, unless another registration here uses it.
    m_targetId = m_header.exchUuid;
    bool overwrite = false;
    if (m_targetId.isEmpty()) {
        m_targetId = DMOD->NewUnusedRecordId();
    } else {
        QSqlQuery q = DMOD->Select(QStringLiteral("select qymc, zzjgdm, reg_year from tb_dj_00 where iid=?"),
                                   {m_targetId});
        if (!q.isActive()) {
            line(DMOD->LastError(), LineKind::Fail);
            line(failed, LineKind::Fail);
            return ImportResult::Failed;
        }
        if (q.next()) {
            if (q.value(1).toString() == m_header.registUnitCode && q.value(2).toString() == m_header.registYear) {
                line(QStringLiteral("[%1] 已经存在，继续导入将会覆盖！").arg(q.value(0).toString()), LineKind::Warn);
                if (!askOverwrite || !askOverwrite(q.value(0).toString())) {
                    line(QStringLiteral("完成放弃本次导入！"), LineKind::Done);
                    return ImportResult::Cancelled;
                }
                overwrite = true;
            } else {
                m_targetId = DMOD->NewUnusedRecordId();
            }
        }
    }
    progress(0);

    // Everything is checked and turned into rows before the database is touched.
    // Only the files that an attachment row of the package names come in, and
    // never over a file that a record staying here names.
    const QString attachmentTable = AttachmentTable(RegistrationDeclaration());
    QString error;
    if (!QFileInfo(m_unpackFolder).isDir() && !UnzipSafely(m_file, m_unpackFolder, limits, &error)) {
        line(QStringLiteral("解压数据文件失败：") + error, LineKind::Fail);
        return finish(ImportResult::Failed);
    }
    TAttachmentImport files(FindEntry(m_unpackFolder, QStringLiteral("Attr"), QDir::Dirs));
    // The target's rows are the package's own once stored (the old ones, if any, are replaced).
    files.replacing(attachmentTable, {m_targetId});
    const QStringList oldNames = files.replacedNames();
    QList<PendingRow> rows;
    m_warned.clear();
    m_rowsDone = 0;
    for (const Item &item : std::as_const(m_items)) {
        if (!buildRows(item, &rows, &error)) {
            line(QStringLiteral("数据文件内容不正确：") + error, LineKind::Fail);
            line(failed, LineKind::Fail);
            return finish(ImportResult::Failed);
        }
    }
    m_rowsTotal = int(rows.size());
    for (const PendingRow &row : std::as_const(rows)) {
        if (row.table.compare(attachmentTable, Qt::CaseInsensitive) != 0)
            continue;
        const int at = row.columns.indexOf(QStringLiteral("NFIleName"));
        if (at >= 0 && !files.named(row.values.at(at).toString(), &error)) {
            line(QStringLiteral("数据文件内容不正确：") + error, LineKind::Fail);
            line(failed, LineKind::Fail);
            return finish(ImportResult::Failed);
        }
    }
    progress(10);

    bool committing = false;
    bool stored = DMOD->InTransaction([&] {
        if (overwrite && !DeleteRegistrationRows(m_targetId)) {
            error = DMOD->LastError();
            return false;
        }
        if (!insertRows(rows, &error) || !RecordVersions::Raise(QStringLiteral("tb_dj_00"), {m_targetId}))
            return false;
        // Checked and copied inside the transaction: no other record can take a
        // name between the check and the commit.
        if (!files.stage(&error))
            return false;
        committing = true;
        return true;
    });
    if (!stored && committing) {
        // The commit's answer did not come: what was stored tells.
        bool known = false;
        stored = files.recorded(&known);
        if (!known) {
            files.leaveForRecovery();
            line(DMOD->LastError(), LineKind::Fail);
            line(QStringLiteral("数据库连接中断，无法确认导入是否完成；下次启动时将自动完成或撤销附件文件的导入。"), LineKind::Fail);
            return finish(ImportResult::Failed);
        }
    }
    if (!stored) {
        if (error.isEmpty())
            error = DMOD->LastError();
        // A missing attachment folder has been told in a box already.
        if (QFileInfo(AttachDirPath()).isDir())
            line(error, LineKind::Fail);
        line(failed, LineKind::Fail);
        return finish(ImportResult::Failed);
    }
    for (const Item &item : std::as_const(m_items))
        line(QStringLiteral("导入[%1]完成！").arg(itemLabel(item)), LineKind::Done);

    // The rows are in; the staged copies take their places, and the replaced
    // registration's files that no row names any more go.
    if (!files.commit(&error)) {
        line(error, LineKind::Fail);
        line(failed, LineKind::Fail);
        return finish(ImportResult::Failed);
    }
    files.removeUnnamed(oldNames);
    progress(100);
    line(QStringLiteral("导入数据完成...OK"), LineKind::Done);
    return finish(ImportResult::Imported);
}

QString TRegistrationPackage::itemLabel(const Item &item)
{
    if (item.hasTabName)
        return item.tabName;
    for (const auto &v : item.row.values)
        if (v.first.compare(QLatin1String("OFileName"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("附件:") + v.second;
    return QStringLiteral("附件:");
}

// The unpacked copy goes after every import: the next one unpacks afresh.
TRegistrationPackage::ImportResult TRegistrationPackage::finish(ImportResult result)
{
    DeleteFolder(m_unpackFolder);
    return result;
}
