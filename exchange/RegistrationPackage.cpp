#include "RegistrationPackage.h"

#include "AttachmentImport.h"
#include "Attachments.h"
#include "BulkInsert.h"
#include "FileStore.h"
#include "WriteSetCheck.h"
#include "ExchangeSteps.h"
#include "DataModule.h"
#include "RecordVersion.h"
#include "RegistrationTables.h"
#include "ServerHandle.h"
#include "ShareCommon.h"
#include "GbkText.h"
#include "RawRows.h"
#include "lib_Common.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QVarLengthArray>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

using namespace RegistrationPackageFormat;

static const char kFail[] = "...Faild!";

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

const char kOutsideGbk[] = "数据中含有GBK编码以外的字符";
// The session variable holding the exported registration's iid, as stored: the
// selects of its rows name it instead of carrying the iid in their text.
const char kIidVariable[] = "@solvanter_export_iid";

// Collects the document's GBK bytes and writes them to a device a piece at a
// time: only the bytes of the last few rows are held.
class DocumentWriter
{
public:
    DocumentWriter(QIODevice *out, qint64 maxBytes) : m_out(out), m_max(maxBytes) { m_text.reserve(kHeld + 64 * 1024); }

    QByteArray &text() { return m_text; }

    // Writes what is held once there is enough of it (or all of it); false (error) on failure.
    bool flush(QString *error, bool all = false)
    {
        if (!all && m_text.size() < kHeld)
            return true;
        m_written += m_text.size();
        // An import takes a package of at most this many unpacked bytes, and the
        // zip stays in the form every reader knows (no 64-bit extensions).
        if (m_written > m_max) {
            *error = QStringLiteral("数据文件超过%1字节，超出数据包的大小上限").arg(m_max);
            return false;
        }
        if (m_out->write(m_text.constData(), m_text.size()) != m_text.size()) {
            *error = m_out->errorString();
            return false;
        }
        m_text.resize(0);
        return true;
    }

private:
    static const qsizetype kHeld = 256 * 1024;
    QIODevice *m_out;
    qint64 m_max;
    qint64 m_written = 0;
    QByteArray m_text;
};

// A value as the document writes it: its element text (escaped, GBK), and
// whether the value is empty (an element without text, "<name/>").
struct WrittenValue {
    bool empty = true;
    QByteArray text;
};

// "<name>" in GBK, "TabName" too when there is one.
QByteArray startTag(const QString &name, const QString &tabName = QString())
{
    QString tag = QLatin1Char('<') + name;
    if (!tabName.isEmpty())
        tag += QStringLiteral(" TabName=\"") + EscapeText(tabName) + QLatin1Char('"');
    QStringEncoder gbk("GBK");
    return gbk.encode(tag + QStringLiteral(">\n"));
}

void appendElement(QByteArray *out, int depth, QByteArrayView name, const WrittenValue &v)
{
    out->append(depth, '\t');
    if (v.empty) {
        out->append('<').append(name).append("/>\n", 3);
        return;
    }
    out->append('<').append(name).append('>').append(v.text).append("</", 2).append(name).append(">\n", 2);
}

// The value Qt's driver reads and how `form` writes it: the form of the older
// path that went through QVariant, still used for the rare numbers stored as text.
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

bool isFloating(enum_field_types type)
{
    return type == MYSQL_TYPE_DOUBLE || type == MYSQL_TYPE_FLOAT || type == MYSQL_TYPE_DECIMAL
           || type == MYSQL_TYPE_NEWDECIMAL;
}

// The server's text of a number, read without regard to the program's locale.
// A FLOAT column's value is the float it prints, as Qt reads it (widened).
double numberOf(QByteArrayView text, enum_field_types type)
{
    if (type == MYSQL_TYPE_FLOAT) {
        float f = 0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), f);
        return r.ec == std::errc() ? double(f) : double(QByteArray(text.data(), text.size()).toFloat());
    }
    double d = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), d);
    return r.ec == std::errc() ? d : QByteArray(text.data(), text.size()).toDouble();
}

// Whether column i of the current row is written as an element without text.
bool emptyValue(const TRawRows &raw, int i, ColumnForm form)
{
    return form == ColumnForm::AsStored && (raw.isNull(i) || raw.size(i) == 0);
}

// Appends the text of column i of the current row (not an empty one) as `form`
// writes it: the text the QVariant path gave (Qt reads floating columns as
// doubles, whole numbers as integers, text as text), made from the bytes the
// server sends. False on a character GBK lacks.
bool appendValue(QByteArray *out, const TRawRows &raw, int i, ColumnForm form, TGbkElementText &gbk)
{
    if (raw.isNull(i)) {
        out->append('0');
        return true;
    }
    const QByteArrayView text = raw.value(i);
    const TRawRows::Column &column = raw.columns().at(i);
    if (column.numeric) {
        const bool floating = isFloating(column.type);
        // Plain decimals are formed from their digits; a FLOAT's digits are not its value's.
        const bool digits = column.type != MYSQL_TYPE_FLOAT;
        QString formed;
        switch (form) {
        case ColumnForm::Whole:
            out->append(QByteArray::number(floating ? qint64(std::llround(numberOf(text, column.type)))
                                                    : QByteArray(text.data(), text.size()).toLongLong()));
            return true;
        case ColumnForm::Short:
            if (!digits || !ShortNumberText(text, &formed))
                formed = ShortNumberText(numberOf(text, column.type));
            out->append(formed.toLatin1());
            return true;
        case ColumnForm::AsStored:
            if (!floating) {
                out->append(text);
            } else {
                if (!digits || !GeneralNumberText(text, &formed))
                    formed = GeneralNumberText(numberOf(text, column.type));
                out->append(formed.toLatin1());
            }
            return true;
        }
    }
    if (form != ColumnForm::AsStored) {
        out->append(valueText(QVariant(QString::fromUtf8(text)), form).toLatin1());
        return true;
    }
    return gbk.append(out, text.data(), text.size());
}

bool writtenValue(const TRawRows &raw, int i, ColumnForm form, TGbkElementText &gbk, WrittenValue *out)
{
    out->text.clear();
    out->empty = emptyValue(raw, i, form);
    return out->empty || appendValue(&out->text, raw, i, form, gbk);
}

// Sub-rows meet their parent the way the database compares the key: case and
// trailing blanks do not count.
QByteArray normalisedKey(QByteArrayView utf8)
{
    while (utf8.endsWith(' '))
        utf8.chop(1);
    for (const char c : utf8)
        if (uchar(c) >= 0x80)
            return QString::fromUtf8(utf8).toUpper().toUtf8();
    return QByteArray(utf8.data(), utf8.size()).toUpper();
}

// A table's columns as the document writes them.
struct TableColumns {
    QList<Column> columns;
    QList<QByteArray> names; // element names, in GBK
};

TableColumns tableColumns(const TTableDecl &table)
{
    TableColumns t;
    t.columns = Columns(table);
    QStringEncoder gbk("GBK");
    for (const Column &c : std::as_const(t.columns))
        t.names << gbk.encode(c.name);
    return t;
}

// Sends the select of `table`'s rows of the registration, in their order, its
// columns in order and then the parent key when the table has one.
bool selectRows(TRawRows &raw, const TTableDecl &table, const QList<Column> &columns, QString *error)
{
    if (columns.isEmpty()) {
        *error = QStringLiteral("本地数据库中没有数据表%1").arg(table.table);
        return false;
    }
    // Names from the schema only; the registration's iid is in the session variable.
    QStringList cols;
    for (const Column &c : columns)
        cols << QLatin1Char('`') + c.name + QLatin1Char('`');
    if (!table.parentKey.isEmpty())
        cols << QLatin1Char('`') + table.parentKey + QLatin1Char('`');
    QString sql = QStringLiteral("select %1 from `%2` where iid=%3")
                      .arg(cols.join(QLatin1Char(',')), table.table, QLatin1String(kIidVariable));
    QStringList order;
    if (!table.parentKey.isEmpty())
        order << table.parentKey;
    if (!table.orderBy.isEmpty())
        order << table.orderBy;
    if (!order.isEmpty())
        sql += QStringLiteral(" order by ") + order.join(QStringLiteral(", "));
    if (table.single)
        sql += QStringLiteral(" limit 1");
    if (!raw.exec(sql.toUtf8())) {
        *error = raw.error();
        return false;
    }
    return true;
}

// Appends the column elements of raw's current row; false (error) on a character GBK lacks.
bool appendRow(QByteArray *out, int depth, const TableColumns &t, const TRawRows &raw, TGbkElementText &gbk,
               QString *error)
{
    for (int i = 0; i < t.columns.size(); ++i) {
        const QByteArray &name = t.names.at(i);
        const ColumnForm form = t.columns.at(i).form;
        out->append(depth, '\t');
        if (emptyValue(raw, i, form)) {
            out->append('<').append(name).append("/>\n", 3);
            continue;
        }
        out->append('<').append(name).append('>');
        if (!appendValue(out, raw, i, form, gbk)) {
            *error = QLatin1String(kOutsideGbk);
            return false;
        }
        out->append("</", 2).append(name).append(">\n", 2);
    }
    return true;
}

// Index of the column named `name` (any case); -1 when there is none.
int columnIndex(const QList<Column> &columns, const QString &name)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The rows of one sub-table, read in one statement and written out at once as
// the document's GBK bytes (held in that compact form, not as values), then
// dealt out to their parents by key.
struct WrittenRows {
    QByteArray bytes;
    QList<QPair<qsizetype, qsizetype>> all; // each row's bytes, in order
    QHash<QByteArray, QList<QPair<qsizetype, qsizetype>>> byKey;
};

bool writeSubRows(const TTableDecl &sub, qint64 maxBytes, TGbkElementText &gbk, WrittenRows *out, QString *error)
{
    const TableColumns t = tableColumns(sub);
    TRawRows raw(DMOD->db());
    if (!selectRows(raw, sub, t.columns, error))
        return false;
    const QByteArray start = startTag(sub.element);
    QStringEncoder encoder("GBK");
    const QByteArray close = encoder.encode(QStringLiteral("</") + sub.element + QStringLiteral(">\n"));
    const int keyIndex = int(t.columns.size());
    while (raw.next()) {
        const qsizetype from = out->bytes.size();
        out->bytes.append(3, '\t').append(start);
        if (!appendRow(&out->bytes, 4, t, raw, gbk, error))
            return false;
        out->bytes.append(3, '\t').append(close);
        if (out->bytes.size() > maxBytes) {
            *error = QStringLiteral("数据文件超过%1字节，超出数据包的大小上限").arg(maxBytes);
            return false;
        }
        const QPair<qsizetype, qsizetype> slice(from, out->bytes.size() - from);
        out->all << slice;
        out->byKey[sub.parentKey.isEmpty() ? QByteArray() : normalisedKey(raw.value(keyIndex))] << slice;
    }
    if (!raw.error().isEmpty()) {
        *error = raw.error();
        return false;
    }
    return true;
}

// The registration's one row of its first table: each value as written, and the
// server's text of each (the header and the sub-rows' key take those).
struct HeadRow {
    QList<WrittenValue> written;
    QList<QByteArray> text; // null for NULL
};

bool readHead(const TTableDecl &table, const TableColumns &t, TGbkElementText &gbk, std::optional<HeadRow> *out,
              QString *error)
{
    TRawRows raw(DMOD->db());
    if (!selectRows(raw, table, t.columns, error))
        return false;
    if (raw.next()) {
        HeadRow head;
        for (int i = 0; i < t.columns.size(); ++i) {
            WrittenValue v;
            if (!writtenValue(raw, i, t.columns.at(i).form, gbk, &v)) {
                *error = QLatin1String(kOutsideGbk);
                return false;
            }
            head.written << v;
            head.text << (raw.isNull(i) ? QByteArray() : QByteArray(raw.value(i).data(), raw.size(i)));
        }
        *out = head;
        while (raw.next()) {
        }
    }
    if (!raw.error().isEmpty()) {
        *error = raw.error();
        return false;
    }
    return true;
}

} // namespace

bool TRegistrationPackage::WriteDataInfo(const QString &iid, QByteArray *document, QString *error)
{
    QBuffer buffer(document);
    buffer.open(QIODevice::WriteOnly | QIODevice::Truncate);
    return WriteDataInfo(iid, &buffer, error);
}

bool TRegistrationPackage::WriteDataInfo(const QString &iid, QIODevice *out, QString *error)
{
    // The iid may come from outside (an imported package): it goes to the server
    // as a bound value once, and the selects below name the stored one. Being the
    // column's own value, it also compares in the column's character set, so the
    // iid index serves every table.
    if (!DMOD->Exec(QStringLiteral("set %1 = (select iid from tb_dj_00 where iid=? limit 1)")
                        .arg(QLatin1String(kIidVariable)),
                    {iid})) {
        *error = DMOD->LastError();
        return false;
    }
    TGbkElementText gbk;
    const TTableDecls &tables = RegistrationDeclaration();
    const TableColumns headColumns = tableColumns(tables.first());
    std::optional<HeadRow> head;
    if (!readHead(tables.first(), headColumns, gbk, &head, error))
        return false;
    if (!head) {
        *error = QStringLiteral("登记数据不存在");
        return false;
    }
    auto headValue = [&](const char *column) {
        const int i = columnIndex(headColumns.columns, QLatin1String(column));
        return i < 0 ? WrittenValue() : head->written.at(i);
    };
    auto text = [&](const QString &value) {
        WrittenValue v;
        v.empty = value.isEmpty();
        const QByteArray utf8 = value.toUtf8();
        if (!gbk.append(&v.text, utf8.constData(), utf8.size()))
            return std::optional<WrittenValue>();
        return std::optional<WrittenValue>(v);
    };

    DocumentWriter w(out, limits.maxTotalBytes);
    QByteArray &d = w.text();
    d.append("<?xml version=\"1.0\" encoding=\"GBK\"?>\n<root>\n\t<header>\n");
    const QList<QPair<QByteArray, std::optional<WrittenValue>>> header = {
        {"vesion", text(QStringLiteral("1.1"))},
        {"compressCode", text(QStringLiteral("0"))},
        {"encrptCode", text(QString())},
        {"exchUuid", text(iid)},
        {"dataType", text(QStringLiteral("XML"))},
        {"packageName", text(QString())},
        {"description", text(QString())},
        {"sengTime", text(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))},
        {"receivers", text(QString())},
        {"encrptCode", text(QString())},
        {"registYear", headValue("reg_year")},
        {"registUnitCode", headValue("zzjgdm")},
        {"registUnit", headValue("qymc")},
        {"xzqh", headValue("xzqh")},
        {"registCode", headValue("reg_code")},
    };
    for (const auto &e : header) {
        if (!e.second) {
            *error = QLatin1String(kOutsideGbk);
            return false;
        }
        appendElement(&d, 2, e.first, *e.second);
    }
    d.append("\t</header>\n\t<data>\n");

    QStringEncoder encoder("GBK");
    for (int k = 0; k < tables.size(); ++k) {
        const TTableDecl &table = tables.at(k);
        const TableColumns t = k == 0 ? headColumns : tableColumns(table);
        const int keyColumn = table.subs.isEmpty() ? -1 : columnIndex(t.columns, table.subs.first().parentKey);
        // Sub-rows are read once for the registration and dealt out to their
        // parents through an index by key: the time grows with the rows, not with
        // parents times rows. Without a key every parent takes them all.
        QList<WrittenRows> subRows(table.subs.size());
        for (int s = 0; s < table.subs.size(); ++s)
            if (!writeSubRows(table.subs.at(s), limits.maxTotalBytes, gbk, &subRows[s], error))
                return false;
        const QByteArray start = startTag(table.element, table.title);
        const QByteArray close = encoder.encode(QStringLiteral("\t\t</") + table.element + QStringLiteral(">\n"));
        // Closes a parent's element after its sub-rows.
        auto finishRow = [&](QByteArrayView key) {
            const QByteArray normalised = keyColumn >= 0 ? normalisedKey(key) : QByteArray();
            for (const WrittenRows &sr : std::as_const(subRows)) {
                static const QList<QPair<qsizetype, qsizetype>> none;
                const auto mine = keyColumn >= 0 ? sr.byKey.constFind(normalised) : sr.byKey.cend();
                const auto &slices = keyColumn < 0 ? sr.all : mine != sr.byKey.cend() ? *mine : none;
                for (const auto &slice : slices) {
                    d.append(sr.bytes.constData() + slice.first, slice.second);
                    // A single parent may own a table's worth of sub-rows.
                    if (!w.flush(error))
                        return false;
                }
            }
            d.append(close);
            return w.flush(error);
        };
        if (k == 0) {
            d.append(2, '\t').append(start);
            for (int i = 0; i < t.columns.size(); ++i)
                appendElement(&d, 3, t.names.at(i), head->written.at(i));
            if (!finishRow(keyColumn >= 0 ? QByteArrayView(head->text.at(keyColumn)) : QByteArrayView()))
                return false;
        } else {
            TRawRows raw(DMOD->db());
            if (!selectRows(raw, table, t.columns, error))
                return false;
            while (raw.next()) {
                d.append(2, '\t').append(start);
                if (!appendRow(&d, 3, t, raw, gbk, error))
                    return false;
                if (!finishRow(keyColumn >= 0 ? raw.value(keyColumn) : QByteArrayView()))
                    return false;
            }
            if (!raw.error().isEmpty()) {
                *error = raw.error();
                return false;
            }
        }
        progress(5 + 65 * (k + 1) / tables.size());
    }
    d.append("\t</data>\n</root>\n");
    return w.flush(error, true);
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
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return CopyStoredFiles(names, attr, error);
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
    // Deflated as the rows are read, straight into what becomes the zip's entry:
    // the document is never held, nor written out, whole.
    QString error;
    const QString documentName = QStringLiteral("DataInfo.XML");
    TDeflatingFile xml(work + QLatin1Char('/') + documentName);
    if (!xml.open(QIODevice::WriteOnly))
        return exportFail(QStringLiteral("写入数据文件失败：") + xml.errorString() + QLatin1String(kFail));
    bool written = WriteDataInfo(iid, &xml, &error);
    QString finishError;
    if (!xml.finish(&finishError) && written) {
        written = false;
        error = finishError;
    }
    if (!written) {
        DeleteFolder(work);
        return exportFail(QStringLiteral("写入数据文件失败：") + error + QLatin1String(kFail));
    }
    progress(70);

    if (!copyAttachmentFiles(iid, work, &error))
        return exportFail(QStringLiteral("复制附件文件失败：") + error + QLatin1String(kFail));
    progress(90);

    const QString zipPath = QDir(folder).absoluteFilePath(m_packageName + QStringLiteral(".ZIP"));
    bool zipped;
    {
        const TExportGuard guard(zipPath);
        zipped = ZipFolder(work, zipPath, &error, {{documentName, xml.deflated()}});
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

namespace {

const char kDocumentName[] = "DataInfo.XML";

// DataInfo.XML read in pieces straight from the package, decoded in the encoding
// its declaration names (UTF-8 without one) and handed to the XML reader as it
// asks for more: a document of any size is read in little memory.
class DocumentStream
{
public:
    // False (error) when the archive cannot be read; found() tells whether it holds the document.
    bool open(const QString &zipFile, qint64 maxBytes, QString *error)
    {
        return m_zip.open(zipFile, QLatin1String(kDocumentName), maxBytes, error);
    }
    bool found() const { return m_zip.found(); }
    qint64 size() const { return m_zip.size(); }
    qint64 done() const { return m_zip.done(); }

    // The next token; false at the end of the document or on a fault (errorText()).
    bool next()
    {
        for (;;) {
            m_xml.readNext();
            if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && m_fault.isEmpty() && feed())
                continue;
            return !m_xml.hasError() && m_fault.isEmpty() && m_xml.tokenType() != QXmlStreamReader::EndDocument;
        }
    }
    // The next start element inside the current one; false at its end.
    bool nextStartElement()
    {
        while (next()) {
            if (m_xml.isStartElement())
                return true;
            if (m_xml.isEndElement())
                return false;
        }
        return false;
    }
    // The text of the current element, its child elements' text included.
    QString elementText()
    {
        QString text;
        int depth = 1;
        while (next()) {
            if (m_xml.isCharacters())
                text += m_xml.text();
            else if (m_xml.isStartElement())
                ++depth;
            else if (m_xml.isEndElement() && --depth == 0)
                break;
        }
        return text;
    }
    void skipElement()
    {
        int depth = 1;
        while (depth > 0 && next()) {
            if (m_xml.isStartElement())
                ++depth;
            else if (m_xml.isEndElement())
                --depth;
        }
    }
    bool failed() const { return !m_fault.isEmpty() || m_xml.hasError(); }
    QString errorText() const
    {
        if (!m_fault.isEmpty())
            return m_fault;
        return QStringLiteral("第%1行第%2列：%3").arg(m_xml.lineNumber()).arg(m_xml.columnNumber()).arg(m_xml.errorString());
    }
    // A fault found outside the reader (a document type) ends the reading.
    void refuse(const QString &text) { m_fault = text; }
    QXmlStreamReader &xml() { return m_xml; }

private:
    bool feed()
    {
        if (m_ended)
            return false;
        QByteArray &chunk = m_chunk;
        chunk.resize(256 * 1024);
        QString error;
        const qint64 n = m_zip.read(chunk.data(), chunk.size(), &error);
        if (n < 0) {
            m_fault = error;
            return false;
        }
        if (n == 0) {
            m_ended = true;
            return false;
        }
        chunk.truncate(n);
        if (!m_decoder) {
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
            m_decoder.emplace(encoding.constData());
            m_encoding = QString::fromLatin1(encoding);
            if (!m_decoder->isValid()) {
                m_fault = QStringLiteral("不支持的编码%1").arg(m_encoding);
                return false;
            }
        }
        const QString text = m_decoder->decode(chunk);
        if (m_decoder->hasError()) {
            m_fault = QStringLiteral("内容不是有效的%1编码文本").arg(m_encoding);
            return false;
        }
        // Decoded text: the reader takes it as it is, whatever the declaration names.
        m_xml.addData(text);
        return true;
    }

    TZipEntryReader m_zip;
    QByteArray m_chunk;
    QXmlStreamReader m_xml;
    std::optional<QStringDecoder> m_decoder;
    QString m_encoding;
    QString m_fault;
    bool m_ended = false;
};

TRegistrationPackage::RowData readRow(DocumentStream &doc, const TTableDecls &subs)
{
    TRegistrationPackage::RowData row;
    row.element = doc.xml().name().toString();
    while (doc.nextStartElement()) {
        const QString name = doc.xml().name().toString();
        if (const TTableDecl *sub = FindTable(subs, name)) {
            row.subs << readRow(doc, sub->subs);
            continue;
        }
        row.values << qMakePair(name, doc.elementText());
    }
    return row;
}

// Walks the document: its header into `header`, and each child of <data> to
// `onItem`. Without onItem the walk ends with the header. False when the document
// is faulty (error says where; empty when it has no header) or onItem said stop.
bool walkDocument(DocumentStream &doc, RegistrationPackageFormat::HeaderValues *header,
                  const std::function<bool(const TRegistrationPackage::Item &)> &onItem, QString *error)
{
    error->clear();
    int headerCount = 0;
    QHash<QString, QString> values;
    // A document type may declare entities that point at local files or expand
    // without end; a package never needs one, so it is refused rather than skipped.
    bool root = false;
    while (!root && doc.next()) {
        if (doc.xml().isDTD())
            doc.refuse(QStringLiteral("第%1行：含有文档类型声明（DOCTYPE）").arg(doc.xml().lineNumber()));
        root = doc.xml().isStartElement();
    }
    bool stopped = false;
    while (root && !stopped && doc.nextStartElement()) {
        if (doc.xml().name().compare(QLatin1String("header"), Qt::CaseInsensitive) == 0) {
            while (doc.nextStartElement()) {
                ++headerCount;
                const QString name = doc.xml().name().toString().toLower();
                const QString value = doc.elementText();
                if (!values.contains(name))
                    values.insert(name, value);
            }
            if (!onItem)
                break;
        } else if (onItem && doc.xml().name().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0) {
            while (doc.nextStartElement()) {
                TRegistrationPackage::Item item;
                const QXmlStreamAttributes attributes = doc.xml().attributes();
                item.hasTabName = attributes.hasAttribute(QLatin1String("TabName"));
                item.tabName = attributes.value(QLatin1String("TabName")).toString();
                const TTableDecl *table = FindTable(RegistrationDeclaration(), doc.xml().name().toString());
                item.row = readRow(doc, table ? table->subs : TTableDecls());
                if (doc.failed())
                    break;
                if (!onItem(item)) {
                    stopped = true;
                    break;
                }
            }
        } else {
            doc.skipElement();
        }
    }
    if (doc.failed()) {
        *error = doc.errorText();
        return false;
    }
    if (stopped || headerCount == 0)
        return false;
    header->exchUuid = values.value(QStringLiteral("exchuuid"));
    header->sendTime = values.value(QStringLiteral("sengtime"));
    header->registYear = values.value(QStringLiteral("registyear"));
    header->registUnitCode = values.value(QStringLiteral("registunitcode"));
    header->registUnit = values.value(QStringLiteral("registunit"));
    header->xzqh = values.value(QStringLiteral("xzqh"));
    header->registCode = values.value(QStringLiteral("registcode"));
    return true;
}

} // namespace

bool TRegistrationPackage::OpenPackage(const QString &zipFile)
{
    m_open = false;
    m_file = zipFile;
    m_header = HeaderValues();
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
    // The document is read from the package itself, here up to the end of its
    // header (all that is shown before the import); the import reads it whole,
    // checking and storing in one pass. Only the attached files are unpacked.
    if (!UnzipSafely(zipFile, m_unpackFolder, limits, &error, QLatin1String(kDocumentName))) {
        line(QStringLiteral("解压数据文件失败：") + error, LineKind::Fail);
        return false;
    }
    DocumentStream doc;
    if (!doc.open(zipFile, limits.maxTotalBytes, &error) || !doc.found()) {
        DeleteFolder(m_unpackFolder);
        line(doc.found() || !error.isEmpty() ? QStringLiteral("解压数据文件失败：") + error
                                             : QStringLiteral("导入失败数据文件不存在！"),
             LineKind::Fail);
        return false;
    }
    HeaderValues header;
    // A header that names nothing of the registration is no header (only the
    // header is read here, so the rest of such a document is not looked at).
    if (!walkDocument(doc, &header, nullptr, &error)
        || (header.exchUuid.isEmpty() && header.registYear.isEmpty() && header.registUnitCode.isEmpty())) {
        DeleteFolder(m_unpackFolder);
        line(error.isEmpty() ? QStringLiteral("文件格式不正确！")
                             : QStringLiteral("文件格式不正确！DataInfo.XML ") + error,
             LineKind::Fail);
        return false;
    }
    m_header = header;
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
    QVarLengthArray<const TColumnInfo *, 64> seen;
    for (const auto &value : row.values) {
        const TColumnInfo *column = DMOD->Column(kind.table, value.first);
        if (!column || std::find(seen.cbegin(), seen.cend(), column) != seen.cend()) {
            const QString note = kind.table + QLatin1Char('.') + value.first.toLower();
            if (!m_warned.contains(note)) {
                m_warned << note;
                line(column ? QStringLiteral("数据表%1中的字段%2重复，只导入第一个！").arg(kind.element, value.first)
                            : QStringLiteral("本地数据表%1中没有字段%2，该字段未导入！").arg(kind.element, value.first),
                     LineKind::Warn);
            }
            continue;
        }
        seen.append(column);
        if (column->name.compare(QLatin1String("iid"), Qt::CaseInsensitive) == 0)
            continue; // every row takes the target id, added below
        // An empty element stores '' in a text column, never NULL.
        const QString &text = value.second;
        BoundValue bound;
        switch (column->kind) {
        case TColumnInfo::Integer:
        case TColumnInfo::Real: {
            const QString t = text.trimmed();
            if (t.isEmpty()) {
                // Empty stays empty where the column allows it, as a form leaves it.
                bound.null = column->nullable;
                break;
            }
            bool ok = false;
            const double d = QLocale::c().toDouble(t, &ok);
            if (!ok || !std::isfinite(d)) {
                *error = QStringLiteral("%1.%2的值“%3”不是数字").arg(kind.element, value.first, text);
                return false;
            }
            if (column->kind == TColumnInfo::Integer)
                bound.whole = qint64(std::llround(d));
            else
                bound.real = d;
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
            bound.text = text;
            break;
        case TColumnInfo::LongText:
            if (column->maxBytes > 0 && GbkLength(text) > column->maxBytes) {
                *error = QStringLiteral("%1.%2的内容超过%3个字节").arg(kind.element, value.first).arg(column->maxBytes);
                return false;
            }
            bound.text = text;
            break;
        case TColumnInfo::Other:
            bound.text = text;
            break;
        }
        out.columns << column;
        out.values << std::move(bound);
    }
    const TColumnInfo *idColumn = DMOD->Column(kind.table, QStringLiteral("iid"));
    if (!idColumn) {
        *error = QStringLiteral("数据表%1中没有字段%2").arg(kind.table, QStringLiteral("iid"));
        return false;
    }
    out.columns.prepend(idColumn);
    BoundValue id;
    id.text = m_targetId;
    out.values.prepend(std::move(id));
    rows->append(out);
    return true;
}

namespace {

// Rows waiting for the server, by table and column list: the rows of one table go
// together however they are spread over the document, and a batch goes as soon as
// it is full, so that at most one batch of each table is held. Each table's insert
// is prepared once per import (TBulkInsert: one execute per batch, values bound as
// the connection's bytes, no QVariant each and no statement text per batch).
class RowBatches
{
public:
    RowBatches()
    {
        if (MYSQL *handle = ServerHandle(DMOD->db())) {
            const QByteArray charset = mysql_character_set_name(handle);
            m_encoder.emplace(charset.startsWith("utf8") ? "UTF-8" : charset.constData());
        }
    }

    // False (error) when a full batch could not be stored.
    bool add(const QString &table, const QList<const TColumnInfo *> &columns,
             const QList<TRegistrationPackage::BoundValue> &values, QString *error)
    {
        if (!m_encoder || !m_encoder->isValid()) {
            *error = QStringLiteral("数据库连接不支持成批写入");
            return false;
        }
        std::vector<int> &ofTable = m_of[table];
        auto it = std::find_if(ofTable.cbegin(), ofTable.cend(), [&](int b) { return m_batches[b].columns == columns; });
        const int at = it != ofTable.cend() ? *it : int(m_batches.size());
        if (at == int(m_batches.size())) {
            ofTable.push_back(at);
            m_batches.push_back(Batch{columns, std::make_unique<TBulkInsert>(DMOD->db())});
            QStringList names;
            for (const TColumnInfo *c : columns)
                names << c->name; // from the schema, never from the package's text
            if (!m_batches.back().insert->prepare(table, names, QList<bool>(columns.size(), false))) {
                *error = m_batches.back().insert->error();
                return false;
            }
        }
        TBulkInsert &insert = *m_batches[at].insert;
        for (int c = 0; c < columns.size(); ++c) {
            const TRegistrationPackage::BoundValue &v = values.at(c);
            if (v.null) {
                insert.addNull();
                continue;
            }
            switch (columns.at(c)->kind) {
            case TColumnInfo::Integer:
                insert.add(QByteArray::number(v.whole));
                break;
            case TColumnInfo::Real:
                // Seventeen digits read back as the very same double.
                insert.add(QByteArray::number(v.real, 'g', 17));
                break;
            default:
                insert.add(m_encoder->encode(v.text));
                break;
            }
        }
        // Rows and bytes one execute sends at most: well inside the server's packet limit.
        return (insert.rows() < 1000 && insert.bytes() < 4 * 1024 * 1024) || flush(insert, error);
    }
    bool flushAll(QString *error)
    {
        for (Batch &batch : m_batches)
            if (!flush(*batch.insert, error))
                return false;
        return true;
    }

private:
    struct Batch {
        QList<const TColumnInfo *> columns;
        std::unique_ptr<TBulkInsert> insert;
    };
    static bool flush(TBulkInsert &insert, QString *error)
    {
        if (insert.execute())
            return true;
        *error = insert.error();
        return false;
    }

    std::optional<QStringEncoder> m_encoder;
    std::vector<Batch> m_batches;
    QHash<QString, std::vector<int>> m_of; // the batches of each table
};

} // namespace

// The rows and bytes of one row element and its sub-table rows.
static void countRow(const TTableDecl &table, const TRegistrationPackage::RowData &row, TWriteSetCheck *check)
{
    qint64 bytes = 0;
    QString name;
    for (const auto &value : row.values) {
        bytes += GbkLength(value.second);
        if (value.first.compare(QLatin1String("qymc"), Qt::CaseInsensitive) == 0)
            name = value.second;
    }
    check->addRow(table.table.toLower(), bytes, name);
    for (const auto &sub : row.subs)
        if (const TTableDecl *subTable = FindTable(table.subs, sub.element))
            countRow(*subTable, sub, check);
}

// On a cluster, why the import cannot be one transaction there; empty when it
// can, and always off a cluster (the document is read once more only there).
static QString importWriteSetRefusal(const QString &zip, qint64 maxBytes, const QString &replacedId,
                                     const QString &attr)
{
    TWriteSetCheck check;
    if (!check.needed())
        return QString();
    DocumentStream doc;
    QString error;
    HeaderValues header;
    if (!doc.open(zip, maxBytes, &error) || !doc.found()
        || !walkDocument(doc, &header, [&](const TRegistrationPackage::Item &item) {
               if (const TTableDecl *table = FindTable(RegistrationDeclaration(), item.row.element))
                   countRow(*table, item.row, &check);
               return true;
           }, &error))
        return QString(); // the import refuses the document itself
    if (!replacedId.isEmpty())
        for (const QString &t : TableNames(RegistrationDeclaration()))
            if (!check.addReplaced(t, {replacedId}, false, &error))
                return error;
    check.addIncomingFiles(attr);
    return check.refusal();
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

    // Only the files that an attachment row of the package names come in, and
    // never over a file that a record staying here names.
    const QString attachmentTable = AttachmentTable(RegistrationDeclaration());
    QString error;
    if (!QFileInfo(m_unpackFolder).isDir()
        && !UnzipSafely(m_file, m_unpackFolder, limits, &error, QLatin1String(kDocumentName))) {
        line(QStringLiteral("解压数据文件失败：") + error, LineKind::Fail);
        return finish(ImportResult::Failed);
    }
    // On a cluster the import must fit one write set: measured before anything is stored.
    const QString tooLarge = importWriteSetRefusal(m_file, limits.maxTotalBytes, overwrite ? m_targetId : QString(),
                                                   FindEntry(m_unpackFolder, QStringLiteral("Attr"), QDir::Dirs));
    if (!tooLarge.isEmpty()) {
        line(tooLarge, LineKind::Fail);
        line(failed, LineKind::Fail);
        return finish(ImportResult::Failed);
    }
    TAttachmentImport files(FindEntry(m_unpackFolder, QStringLiteral("Attr"), QDir::Dirs));
    // The target's rows are the package's own once stored (the old ones, if any, are replaced).
    files.replacing(attachmentTable, {m_targetId});
    const QStringList oldNames = files.replacedNames();
    m_warned.clear();
    QStringList labels;

    // The document is read a second time and its rows checked and stored as they
    // come, in the one transaction: the first value refused rolls everything back,
    // so nothing is stored on refusal, and only one item and one statement's rows
    // of each table are held at a time, whatever the size of the package. (Checking
    // the whole document before storing would read and convert it once more.)
    QString refusal;
    QString fault; // of the document's form, found past its header
    bool committing = false;
    bool stored = DMOD->InTransaction([&] {
        if (overwrite && !DeleteRegistrationRows(m_targetId)) {
            error = DMOD->LastError();
            return false;
        }
        DocumentStream doc;
        if (!doc.open(m_file, limits.maxTotalBytes, &error) || !doc.found()) {
            refusal = doc.found() ? error : QStringLiteral("数据文件不存在");
            return false;
        }
        RowBatches batches;
        QList<PendingRow> rows;
        HeaderValues header;
        const bool read = walkDocument(doc, &header, [&](const Item &item) {
            labels << itemLabel(item);
            const TTableDecl *table = FindTable(RegistrationDeclaration(), item.row.element);
            rows.clear();
            if (table && !buildRow(*table, item.row, &rows, &refusal))
                return false;
            for (PendingRow &row : rows) {
                if (row.table.compare(attachmentTable, Qt::CaseInsensitive) == 0) {
                    const auto named = std::find_if(row.columns.cbegin(), row.columns.cend(), [](const TColumnInfo *c) {
                        return c->name.compare(QLatin1String("NFIleName"), Qt::CaseInsensitive) == 0;
                    });
                    if (named != row.columns.cend()
                        && !files.named(row.values.at(named - row.columns.cbegin()).text, &refusal))
                        return false;
                }
                if (!batches.add(row.table, row.columns, row.values, &error))
                    return false;
            }
            progress(5 + int(90 * doc.done() / qMax<qint64>(1, doc.size())));
            return true;
        }, &fault);
        if (!read) {
            if (refusal.isEmpty() && error.isEmpty() && fault.isEmpty())
                refusal = QStringLiteral("文件格式不正确！");
            return false;
        }
        if (!batches.flushAll(&error) || !RecordVersions::Raise(QStringLiteral("tb_dj_00"), {m_targetId}))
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
        if (!fault.isEmpty()) {
            line(QStringLiteral("文件格式不正确！DataInfo.XML ") + fault, LineKind::Fail);
        } else if (!refusal.isEmpty()) {
            line(QStringLiteral("数据文件内容不正确：") + refusal, LineKind::Fail);
        } else {
            if (error.isEmpty())
                error = DMOD->LastError();
            // A missing attachment folder has been told in a box already.
            if (AttachStore().inDatabase() || QFileInfo(AttachDirPath()).isDir())
                line(error, LineKind::Fail);
        }
        line(failed, LineKind::Fail);
        return finish(ImportResult::Failed);
    }
    for (const QString &label : std::as_const(labels))
        line(QStringLiteral("导入[%1]完成！").arg(label), LineKind::Done);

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
