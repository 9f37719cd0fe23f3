#include "RegistrationPackage.h"

#include "Attachments.h"
#include "DataModule.h"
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
TRegistrationPackage::~TRegistrationPackage() = default;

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

bool TRegistrationPackage::BuildDataInfo(const QString &iid, QByteArray *document, QString *error)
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
        QList<QList<Column>> subColumns;
        QList<FetchedRows> subRows;
        if (!rows.rows.isEmpty()) {
            for (const TTableDecl &sub : table.subs) {
                FetchedRows s;
                subColumns << Columns(sub);
                if (!fetchRows(sub, subColumns.last(), iid, &s, error))
                    return false;
                subRows << s;
            }
        }
        const int keyColumn = table.subs.isEmpty() ? -1 : columnIndex(columns, table.subs.first().parentKey);
        for (const QStringList &row : std::as_const(rows.rows)) {
            w.open(2, table.element, table.title);
            writeRow(w, 3, columns, row);
            const QString key = keyColumn >= 0 ? normalisedKey(row.at(keyColumn)) : QString();
            for (int s = 0; s < table.subs.size(); ++s) {
                const FetchedRows &sr = subRows.at(s);
                for (int r = 0; r < sr.rows.size(); ++r) {
                    if (keyColumn >= 0 && sr.keys.at(r) != key)
                        continue;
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

bool TRegistrationPackage::Export(const QString &iid, const QString &targetFolder)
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
    if (!BuildDataInfo(iid, &document, &error))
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
    if (!ZipFolder(work, zipPath, &error))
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
    if (r.readNextStartElement()) {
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

// A file or folder of dir whose name equals name without regard to case.
static QString findEntry(const QString &dir, const QString &name, QDir::Filters filter)
{
    for (const QString &e : QDir(dir).entryList(filter | QDir::NoDotAndDotDot | QDir::Hidden))
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir + QLatin1Char('/') + e;
    return QString();
}

bool TRegistrationPackage::Open(const QString &zipFile)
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
    const QString xml = findEntry(m_unpackFolder, QStringLiteral("DataInfo.XML"), QDir::Files);
    if (xml.isEmpty()) {
        line(QStringLiteral("导入失败数据文件不存在！"), LineKind::Fail);
        return false;
    }
    if (!readDocument(xml, &error)) {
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
            if (column->width > 0 && text.size() > column->width) {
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
    if (kind.attachments) {
        const int at = out.columns.indexOf(QStringLiteral("NFIleName"));
        const QString stored = at >= 0 ? out.values.at(at).toString() : QString();
        if (!stored.isEmpty() && !IsPlainFileName(stored)) {
            *error = QStringLiteral("附件文件名“%1”不正确").arg(stored);
            return false;
        }
    }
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
    // Consecutive rows with the same columns go to the server together.
    int i = 0;
    while (i < rows.size()) {
        const PendingRow &first = rows.at(i);
        QList<QVariantList> values{first.values};
        while (i + values.size() < rows.size() && rows.at(i + values.size()).table == first.table
               && rows.at(i + values.size()).columns == first.columns)
            values << rows.at(i + values.size()).values;
        if (!DMOD->InsertRows(first.table, first.columns, values)) {
            *error = DMOD->LastError();
            return false;
        }
        i += values.size();
        m_rowsDone += values.size();
        progress(20 + 75 * m_rowsDone / qMax(1, m_rowsTotal));
    }
    return true;
}

static QString stagedName(const QString &name)
{
    return QStringLiteral(".") + name + QStringLiteral(".importing");
}

bool TRegistrationPackage::stageAttachments(QStringList *names, QString *error)
{
    const QString attr = findEntry(m_unpackFolder, QStringLiteral("Attr"), QDir::Dirs);
    if (attr.isEmpty())
        return true;
    // AttachDir has told the user when the folder cannot be made.
    const QString store = AttachDir();
    if (store.isEmpty()) {
        error->clear();
        return false;
    }
    for (const QString &name : QDir(attr).entryList(QDir::Files | QDir::Hidden)) {
        const QString staged = store + QLatin1Char('/') + stagedName(name);
        if (!CopyFileOver(attr + QLatin1Char('/') + name, staged)) {
            *error = QStringLiteral("复制附件%1失败").arg(name);
            dropStaged(*names);
            QFile::remove(staged);
            return false;
        }
        *names << name;
    }
    return true;
}

void TRegistrationPackage::dropStaged(const QStringList &names)
{
    for (const QString &name : names)
        QFile::remove(AttachDirPath() + QLatin1Char('/') + stagedName(name));
}

TRegistrationPackage::ImportResult TRegistrationPackage::Import(const OverwriteQuestion &askOverwrite)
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
    QStringList oldFiles;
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
                oldFiles = AttachmentFiles(AttachmentTable(RegistrationDeclaration()), m_targetId);
            } else {
                m_targetId = DMOD->NewUnusedRecordId();
            }
        }
    }
    progress(0);

    // Everything is checked and turned into rows before the database is touched.
    QString error;
    QList<QList<PendingRow>> itemRows;
    m_warned.clear();
    m_rowsTotal = 0;
    m_rowsDone = 0;
    for (const Item &item : std::as_const(m_items)) {
        QList<PendingRow> rows;
        if (!buildRows(item, &rows, &error)) {
            line(QStringLiteral("数据文件内容不正确：") + error, LineKind::Fail);
            line(failed, LineKind::Fail);
            return ImportResult::Failed;
        }
        m_rowsTotal += rows.size();
        itemRows << rows;
    }
    progress(10);

    QStringList staged;
    if (!stageAttachments(&staged, &error)) {
        if (!error.isEmpty())
            line(error, LineKind::Fail);
        line(failed, LineKind::Fail);
        return ImportResult::Failed;
    }
    progress(20);

    QString failedItem;
    const bool stored = DMOD->InTransaction([&] {
        if (overwrite && !DeleteRegistrationRows(m_targetId)) {
            error = DMOD->LastError();
            return false;
        }
        for (int i = 0; i < m_items.size(); ++i) {
            const Item &item = m_items.at(i);
            const QString label = item.hasTabName ? item.tabName : QStringLiteral("附件:") + [&] {
                for (const auto &v : item.row.values)
                    if (v.first.compare(QLatin1String("OFileName"), Qt::CaseInsensitive) == 0)
                        return v.second;
                return QString();
            }();
            if (!insertRows(itemRows.at(i), &error)) {
                failedItem = label;
                return false;
            }
            line(QStringLiteral("导入[%1]完成！").arg(label), LineKind::Done);
        }
        return true;
    });
    if (!stored) {
        dropStaged(staged);
        if (error.isEmpty())
            error = DMOD->LastError();
        line(failedItem.isEmpty() ? error : QStringLiteral("导入[%1]失败：%2").arg(failedItem, error), LineKind::Fail);
        line(failed, LineKind::Fail);
        return ImportResult::Failed;
    }

    // The rows are in; now the files: the old registration's files go unless the
    // package brings a file of the same name, and the staged copies take their places.
    for (const QString &name : std::as_const(staged))
        oldFiles.removeAll(name);
    RemoveAttachmentFiles(oldFiles);
    const QString store = AttachDirPath();
    bool filesOk = true;
    for (const QString &name : std::as_const(staged)) {
        const QByteArray from = QFile::encodeName(store + QLatin1Char('/') + stagedName(name));
        const QByteArray to = QFile::encodeName(store + QLatin1Char('/') + name);
        if (std::rename(from.constData(), to.constData()) != 0) {
            line(QStringLiteral("附件文件%1复制失败！").arg(name), LineKind::Fail);
            QFile::remove(QString::fromLocal8Bit(from));
            filesOk = false;
        }
    }
    if (!filesOk) {
        line(failed, LineKind::Fail);
        return ImportResult::Failed;
    }
    progress(100);
    line(QStringLiteral("导入数据完成...OK"), LineKind::Done);
    return ImportResult::Imported;
}
