#include "RegistrationPackage.h"

#include "AttachmentImport.h"
#include "Attachments.h"
#include "BulkInsert.h"
#include "FileStore.h"
#include "WriteSetCheck.h"
#include "XmlByteReader.h"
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
#include <QScopeGuard>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QVarLengthArray>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QStringEncoder>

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
    if (!m_lines)
        return;
    QString error; // a failed batch is told where the batches are finished
    if (m_sending)
        m_sending->wait(&error);
    m_lines(text, kind);
}

void TRegistrationPackage::progress(int percent) const
{
    percent = qBound(0, percent, 100);
    if (!m_progress || percent == m_lastPercent)
        return;
    m_lastPercent = percent;
    QString error;
    if (m_sending)
        m_sending->wait(&error);
    m_progress(percent);
}

// ---------------------------------------------------------------------------
// Export
// ---------------------------------------------------------------------------

namespace {

const char kOutsideGbk[] = "数据中含有GBK编码以外的字符";
// The session variable holding the exported registration's iid, as stored: the
// selects of its rows name it instead of carrying the iid in their text.
const char kIidVariable[] = "@solvanter_export_iid";

// The refusal of a document over the package's size limit.
QString tooLarge(qint64 maxBytes)
{
    return QStringLiteral("数据文件超过%1字节，超出数据包的大小上限").arg(maxBytes);
}

// Collects the document's GBK bytes and writes them to a device a piece at a
// time: only the bytes of the last few rows are held. A deflating file takes
// each piece as it is, without a copy.
class DocumentWriter
{
public:
    DocumentWriter(QIODevice *out, qint64 maxBytes)
        : m_out(out), m_deflating(dynamic_cast<TDeflatingFile *>(out)), m_max(maxBytes)
    {
        m_text.reserve(kHeld + 64 * 1024);
    }

    TByteText &text() { return m_text; }

    // Writes what is held once there is enough of it (or all of it); false (error) on failure.
    bool flush(QString *error, bool all = false)
    {
        if (!all && m_text.size() < kHeld)
            return true;
        m_written += m_text.size();
        // An import takes a package of at most this many unpacked bytes, and the
        // zip stays in the form every reader knows (no 64-bit extensions).
        if (m_written > m_max) {
            *error = tooLarge(m_max);
            return false;
        }
        if (m_deflating) {
            if (!m_deflating->writeChunk(m_text.take(std::move(m_reuse)), &m_reuse)) {
                *error = m_deflating->errorString();
                return false;
            }
            return true;
        }
        if (m_out->write(m_text.data(), m_text.size()) != m_text.size()) {
            *error = m_out->errorString();
            return false;
        }
        m_text.clear();
        return true;
    }

private:
    static const qsizetype kHeld = 960 * 1024;
    QIODevice *m_out;
    TDeflatingFile *m_deflating;
    qint64 m_max;
    qint64 m_written = 0;
    TByteText m_text;
    QByteArray m_reuse; // a piece the deflating file is done with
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

// "</name>" in GBK.
QByteArray endTag(const QString &name)
{
    QStringEncoder gbk("GBK");
    return gbk.encode(QStringLiteral("</") + name + QStringLiteral(">\n"));
}

// One element line, indented by `depth` tabs: "<name/>" when empty, else
// "<name>", what appendText(out) writes, "</name>". False when appendText fails.
template <typename AppendText>
bool appendElementWith(TByteText *out, int depth, QByteArrayView name, bool empty, AppendText &&appendText)
{
    out->appendTabs(depth);
    out->append('<');
    out->append(name);
    if (empty) {
        out->append("/>\n", 3);
        return true;
    }
    out->append('>');
    if (!appendText())
        return false;
    out->append("</", 2);
    out->append(name);
    out->append(">\n", 2);
    return true;
}

void appendElement(TByteText *out, int depth, QByteArrayView name, const WrittenValue &v)
{
    appendElementWith(out, depth, name, v.empty, [&] {
        out->append(v.text);
        return true;
    });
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
bool appendValue(TByteText *out, const TRawRows &raw, int i, ColumnForm form, TGbkElementText &gbk)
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
        char *room = out->room(kNumberTextMax);
        int n = -1;
        switch (form) {
        case ColumnForm::Whole: {
            const qint64 whole = floating ? qint64(std::llround(numberOf(text, column.type)))
                                          : QByteArray(text.data(), text.size()).toLongLong();
            n = int(std::to_chars(room, room + kNumberTextMax, whole).ptr - room);
            break;
        }
        case ColumnForm::Short:
            if (digits)
                n = ShortNumberText(text, room);
            if (n < 0)
                n = ShortNumberText(numberOf(text, column.type), room);
            break;
        case ColumnForm::AsStored:
            if (!floating) {
                out->append(text);
                return true;
            }
            if (digits)
                n = GeneralNumberText(text, room);
            if (n < 0)
                n = GeneralNumberText(numberOf(text, column.type), room);
            break;
        }
        out->added(n);
        return true;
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
    if (out->empty)
        return true;
    TByteText text;
    if (!appendValue(&text, raw, i, form, gbk))
        return false;
    out->text = text.take();
    return true;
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
bool appendRow(TByteText *out, int depth, const TableColumns &t, const TRawRows &raw, TGbkElementText &gbk,
               QString *error)
{
    for (int i = 0; i < t.columns.size(); ++i) {
        const ColumnForm form = t.columns.at(i).form;
        if (!appendElementWith(out, depth, t.names.at(i), emptyValue(raw, i, form),
                               [&] { return appendValue(out, raw, i, form, gbk); })) {
            *error = QLatin1String(kOutsideGbk);
            return false;
        }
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
    using Slices = QList<QPair<qsizetype, qsizetype>>;
    TByteText bytes;
    Slices all; // each row's bytes, in order
    QHash<QByteArray, Slices> byKey;
};

bool writeSubRows(const TTableDecl &sub, qint64 maxBytes, TGbkElementText &gbk, WrittenRows *out, QString *error)
{
    const TableColumns t = tableColumns(sub);
    TRawRows raw(DMOD->db());
    if (!selectRows(raw, sub, t.columns, error))
        return false;
    const QByteArray start = startTag(sub.element);
    const QByteArray close = endTag(sub.element);
    const int keyIndex = int(t.columns.size());
    // The rows come in key order: a row with the key of the one before joins
    // the same list without looking it up again.
    QByteArray lastKey;
    WrittenRows::Slices *lastSlices = nullptr;
    while (raw.next()) {
        const qsizetype from = out->bytes.size();
        out->bytes.appendTabs(3);
        out->bytes.append(start);
        if (!appendRow(&out->bytes, 4, t, raw, gbk, error))
            return false;
        out->bytes.appendTabs(3);
        out->bytes.append(close);
        if (out->bytes.size() > maxBytes) {
            *error = tooLarge(maxBytes);
            return false;
        }
        const QPair<qsizetype, qsizetype> slice(from, out->bytes.size() - from);
        out->all << slice;
        const QByteArrayView key = sub.parentKey.isEmpty() ? QByteArrayView() : raw.value(keyIndex);
        if (!lastSlices || key != lastKey) {
            lastKey = key.toByteArray();
            lastSlices = &out->byKey[sub.parentKey.isEmpty() ? QByteArray() : normalisedKey(key)];
        }
        *lastSlices << slice;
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
        TByteText bytes;
        if (!gbk.append(&bytes, utf8.constData(), utf8.size()))
            return std::optional<WrittenValue>();
        v.text = bytes.take();
        return std::optional<WrittenValue>(v);
    };

    DocumentWriter w(out, limits.maxTotalBytes);
    TByteText &d = w.text();
    d.append(QByteArrayView("<?xml version=\"1.0\" encoding=\"GBK\"?>\n<root>\n\t<header>\n"));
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
    d.append(QByteArrayView("\t</header>\n\t<data>\n"));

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
        const QByteArray close = endTag(table.element);
        // Closes a parent's element after its sub-rows.
        auto finishRow = [&](QByteArrayView key) {
            const QByteArray normalised = keyColumn >= 0 ? normalisedKey(key) : QByteArray();
            for (const WrittenRows &sr : std::as_const(subRows)) {
                static const QList<QPair<qsizetype, qsizetype>> none;
                const auto mine = keyColumn >= 0 ? sr.byKey.constFind(normalised) : sr.byKey.cend();
                const auto &slices = keyColumn < 0 ? sr.all : mine != sr.byKey.cend() ? *mine : none;
                for (const auto &slice : slices) {
                    d.append(sr.bytes.view(slice.first, slice.second));
                    // A single parent may own a table's worth of sub-rows.
                    if (!w.flush(error))
                        return false;
                }
            }
            d.appendTabs(2);
            d.append(close);
            return w.flush(error);
        };
        if (k == 0) {
            d.appendTabs(2);
            d.append(start);
            for (int i = 0; i < t.columns.size(); ++i)
                appendElement(&d, 3, t.names.at(i), head->written.at(i));
            if (!finishRow(keyColumn >= 0 ? QByteArrayView(head->text.at(keyColumn)) : QByteArrayView()))
                return false;
        } else {
            TRawRows raw(DMOD->db());
            if (!selectRows(raw, table, t.columns, error))
                return false;
            while (raw.next()) {
                d.appendTabs(2);
                d.append(start);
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
    d.append(QByteArrayView("\t</data>\n</root>\n"));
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

// DataInfo.XML read in pieces straight from the package: a document of any size
// is read in little memory, its names and values as UTF-8 bytes.
class DocumentStream
{
public:
    DocumentStream()
        : m_xml([this](char *data, qint64 size, QString *error) { return m_zip.read(data, size, error); })
    {
    }
    // False (error) when the archive cannot be read; found() tells whether it holds the document.
    bool open(const QString &zipFile, qint64 maxBytes, QString *error)
    {
        return m_zip.open(zipFile, QLatin1String(kDocumentName), maxBytes, error);
    }
    bool found() const { return m_zip.found(); }
    qint64 size() const { return m_zip.size(); }
    qint64 done() const { return m_zip.done(); }
    TXmlByteReader &xml() { return m_xml; }

private:
    TZipEntryReader m_zip;
    TXmlByteReader m_xml;
};

bool sameName(QByteArrayView name, const char *wanted)
{
    return name.compare(QByteArrayView(wanted), Qt::CaseInsensitive) == 0;
}

// A row element and, within it, its sub-table rows, into item.
int readRow(TXmlByteReader &xml, const TTableDecl *kind, TRegistrationPackage::Item *item)
{
    const int me = item->addRow(kind);
    const TTableDecls none;
    const TTableDecls &subs = kind ? kind->subs : none;
    while (xml.nextStartElement()) {
        const QByteArrayView name = xml.name();
        if (const TTableDecl *sub = FindTable(subs, QLatin1StringView(name))) {
            const int child = readRow(xml, sub, item);
            item->rows[me].subs.push_back(child);
            continue;
        }
        item->addValue(me, name, xml);
    }
    return me;
}

// Walks the document: its header into `header`, and each child of <data> to
// `onItem`. Without onItem the walk ends with the header. False when the document
// is faulty (error says where; empty when it has no header) or onItem said stop.
bool walkDocument(DocumentStream &doc, RegistrationPackageFormat::HeaderValues *header,
                  const std::function<bool(TRegistrationPackage::Item &)> &onItem, QString *error)
{
    error->clear();
    int headerCount = 0;
    QHash<QString, QString> values;
    TXmlByteReader &xml = doc.xml();
    bool root = false;
    while (!root && !xml.failed() && xml.next() != TXmlByteReader::EndDocument)
        root = xml.token() == TXmlByteReader::StartElement;
    bool stopped = false;
    TRegistrationPackage::Item item;
    QByteArray text;
    while (root && !stopped && xml.nextStartElement()) {
        if (sameName(xml.name(), "header")) {
            while (xml.nextStartElement()) {
                ++headerCount;
                const QString name = QString::fromUtf8(xml.name()).toLower();
                text.resize(0);
                xml.appendElementText(&text);
                if (!values.contains(name))
                    values.insert(name, QString::fromUtf8(text));
            }
            if (!onItem)
                break;
        } else if (onItem && sameName(xml.name(), "data")) {
            while (xml.nextStartElement()) {
                item.clear();
                bool hasTabName = false;
                const QByteArrayView tabName = xml.attribute("TabName", &hasTabName);
                item.hasTabName = hasTabName;
                item.tabName = QString::fromUtf8(tabName);
                readRow(xml, FindTable(RegistrationDeclaration(), QLatin1StringView(xml.name())), &item);
                if (xml.failed())
                    break;
                if (!onItem(item)) {
                    stopped = true;
                    break;
                }
            }
        } else {
            xml.skipElement();
        }
    }
    if (xml.failed()) {
        *error = xml.errorText();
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

int TRegistrationPackage::Item::addRow(const TTableDecl *kind)
{
    if (used == int(rows.size()))
        rows.emplace_back();
    Row &row = rows[used];
    row.kind = kind;
    row.values.clear();
    row.subs.clear();
    return used++;
}

void TRegistrationPackage::Item::addValue(int row, QByteArrayView name, TXmlByteReader &xml)
{
    Value v;
    v.name = arena.size();
    v.nameSize = name.size();
    arena.append(name);
    v.text = arena.size();
    xml.appendElementText(&arena);
    v.textSize = arena.size() - v.text;
    rows[row].values.push_back(v);
}

void TRegistrationPackage::Item::clear()
{
    arena.resize(0); // keeps its memory for the next item
    used = 0;
    hasTabName = false;
    tabName.clear();
}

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

namespace {

// Byte counts as the forms count them: GBK takes one byte for ASCII and two for
// every other character it has.
qsizetype gbkBytes(QByteArrayView utf8)
{
    qsizetype n = 0;
    for (const char c : utf8)
        n += uchar(c) < 0x80 ? 1 : (uchar(c) & 0xC0) == 0xC0 ? 2 : 0;
    return n;
}

// Characters as a form's text counts them (UTF-16 units).
qsizetype textLength(QByteArrayView utf8)
{
    qsizetype n = 0;
    for (const char c : utf8)
        n += (uchar(c) & 0xC0) != 0x80 ? (uchar(c) >= 0xF0 ? 2 : 1) : 0;
    return n;
}

enum class Number { Empty, Bad, Ok };

// The text a number column stores for a value: `plain` (a part of text) when the
// value is a plain decimal the server reads as it stands, else `formatted`. Values
// in any other form are read as the forms read them (C locale, white space around
// allowed); a whole column takes the value rounded.
Number storedNumber(QByteArrayView text, bool whole, QByteArrayView *plain, QByteArray *formatted)
{
    formatted->clear();
    const QByteArrayView t = text.trimmed();
    if (std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x80; })) {
        if (t.isEmpty())
            return Number::Empty;
        qsizetype i = t.startsWith('-') ? 1 : 0;
        const qsizetype intStart = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i;
        const qsizetype intDigits = i - intStart;
        qsizetype fracDigits = -1;
        if (i < t.size() && t[i] == '.') {
            const qsizetype fracStart = ++i;
            while (i < t.size() && t[i] >= '0' && t[i] <= '9')
                ++i;
            fracDigits = i - fracStart;
        }
        // Up to 15 digits a double holds exactly as written.
        if (i == t.size() && intDigits > 0 && fracDigits != 0 && intDigits + qMax<qsizetype>(0, fracDigits) <= 15) {
            if (!whole || fracDigits < 0) {
                *plain = t;
                return Number::Ok;
            }
            double d = 0;
            std::from_chars(t.data(), t.data() + t.size(), d);
            *formatted = QByteArray::number(qint64(std::llround(d)));
            return Number::Ok;
        }
    }
    const QString s = QString::fromUtf8(text).trimmed();
    if (s.isEmpty())
        return Number::Empty;
    bool ok = false;
    const double d = QLocale::c().toDouble(s, &ok);
    if (!ok || !std::isfinite(d))
        return Number::Bad;
    // Seventeen digits read back as the very same double.
    *formatted = whole ? QByteArray::number(qint64(std::llround(d))) : QByteArray::number(d, 'g', 17);
    return Number::Ok;
}

} // namespace

bool TRegistrationPackage::buildRow(Item &item, int index, const RowSink &sink, QString *error)
{
    const TTableDecl &kind = *item.rows[index].kind;
    // The schema is asked once per table and import, not for every row.
    if (!m_columnsOf[&kind].tableChecked) {
        if (!DMOD->HasTable(kind.table)) {
            *error = QStringLiteral("本地数据库中没有数据表%1").arg(kind.table);
            return false;
        }
        m_columnsOf[&kind].tableChecked = true;
    }
    // Sub-table rows are written first, as they stand in the file.
    for (const int sub : item.rows[index].subs)
        if (!buildRow(item, sub, sink, error))
            return false;
    KindColumns &columns = m_columnsOf[&kind]; // after the sub-rows, which may add to the hash
    if (!columns.id)
        columns.id = DMOD->Column(kind.table, QStringLiteral("iid"));
    const TColumnInfo *idColumn = columns.id;
    if (!idColumn) {
        *error = QStringLiteral("数据表%1中没有字段%2").arg(kind.table, QStringLiteral("iid"));
        return false;
    }
    PendingRow out;
    out.table = kind.table;
    out.arena = &item.arena;
    // Every row takes the target id.
    out.columns.append(idColumn);
    out.values.append(item.arena.size());
    out.values.append(m_targetIdBytes.size());
    item.arena.append(m_targetIdBytes);

    QHash<QByteArray, const TColumnInfo *> &known = columns.byName;
    QVarLengthArray<const TColumnInfo *, 64> seen;
    QByteArray formatted;
    for (const Item::Value &v : item.rows[index].values) {
        formatted.clear();
        const QByteArrayView name = item.view(v.name, v.nameSize);
        auto it = known.constFind(QByteArray::fromRawData(name.data(), name.size()));
        if (it == known.cend())
            it = known.insert(name.toByteArray(), DMOD->Column(kind.table, QString::fromUtf8(name)));
        const TColumnInfo *column = *it;
        if (!column || std::find(seen.cbegin(), seen.cend(), column) != seen.cend()) {
            const QString valueName = QString::fromUtf8(name);
            const QString note = kind.table + QLatin1Char('.') + valueName.toLower();
            if (!m_warned.contains(note)) {
                m_warned << note;
                line(column ? QStringLiteral("数据表%1中的字段%2重复，只导入第一个！").arg(kind.element, valueName)
                            : QStringLiteral("本地数据表%1中没有字段%2，该字段未导入！").arg(kind.element, valueName),
                     LineKind::Warn);
            }
            continue;
        }
        seen.append(column);
        if (column == idColumn)
            continue; // every row takes the target id, added above
        // An empty element stores '' in a text column, never NULL.
        const QByteArrayView text = item.view(v.text, v.textSize);
        qsizetype at = v.text;
        qsizetype size = v.textSize;
        auto refuse = [&](const QString &what) {
            *error = QStringLiteral("%1.%2%3").arg(kind.element, QString::fromUtf8(name), what);
            return false;
        };
        switch (column->kind) {
        case TColumnInfo::Integer:
        case TColumnInfo::Real: {
            QByteArrayView plain;
            switch (storedNumber(text, column->kind == TColumnInfo::Integer, &plain, &formatted)) {
            case Number::Bad:
                return refuse(QStringLiteral("的值“%1”不是数字").arg(QString::fromUtf8(text)));
            case Number::Empty:
                // Empty stays empty where the column allows it, as a form leaves it.
                if (column->nullable)
                    at = -1;
                else
                    formatted = "0";
                break;
            case Number::Ok:
                if (formatted.isEmpty()) {
                    at = v.text + (plain.data() - text.data());
                    size = plain.size();
                }
                break;
            }
            break;
        }
        case TColumnInfo::Text:
            // Some widths count GBK bytes, as the forms count them.
            if (column->widthInBytes && column->width > 0 && gbkBytes(text) > column->width)
                return refuse(QStringLiteral("的内容超过%1个字节").arg(column->width));
            if (!column->widthInBytes && column->width > 0 && textLength(text) > column->width)
                return refuse(QStringLiteral("的内容超过%1个字符").arg(column->width));
            break;
        case TColumnInfo::LongText:
            if (column->maxBytes > 0 && gbkBytes(text) > column->maxBytes)
                return refuse(QStringLiteral("的内容超过%1个字节").arg(column->maxBytes));
            break;
        case TColumnInfo::Other:
            break;
        }
        if (!formatted.isEmpty()) {
            // The arena may move: text and name are not looked at after this.
            at = item.arena.size();
            size = formatted.size();
            item.arena.append(formatted);
        }
        out.columns.append(column);
        out.values.append(at);
        out.values.append(size);
    }
    return sink(out);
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
            // Values are read as UTF-8: what a UTF-8 connection takes as it is.
            const QByteArray charset = mariadb::mysql_character_set_name(handle);
            m_utf8 = charset.startsWith("utf8");
            if (!m_utf8)
                m_encoder.emplace(charset.constData());
        }
    }

    // False (error) when a full batch could not be stored.
    bool add(const TRegistrationPackage::PendingRow &row, QString *error)
    {
        if (!m_utf8 && (!m_encoder || !m_encoder->isValid())) {
            *error = QStringLiteral("数据库连接不支持成批写入");
            return false;
        }
        const QVarLengthArray<const TColumnInfo *, 64> &columns = row.columns;
        std::vector<int> &ofTable = m_of[row.table];
        auto it = std::find_if(ofTable.cbegin(), ofTable.cend(), [&](int b) {
            return std::equal(m_batches[b].columns.cbegin(), m_batches[b].columns.cend(), columns.cbegin(),
                              columns.cend());
        });
        const int at = it != ofTable.cend() ? *it : int(m_batches.size());
        if (at == int(m_batches.size())) {
            // Preparing uses the connection: the batch in flight goes first.
            if (!m_sender.wait(error))
                return false;
            ofTable.push_back(at);
            m_batches.push_back(Batch{{columns.cbegin(), columns.cend()}, std::make_unique<TBulkInsert>(DMOD->db())});
            m_batches.back().insert->sendThrough(&m_sender);
            QStringList names;
            for (const TColumnInfo *c : columns)
                names << c->name; // from the schema, never from the package's text
            if (!m_batches.back().insert->prepare(row.table, names, QList<bool>(columns.size(), false))) {
                *error = m_batches.back().insert->error();
                return false;
            }
        }
        TBulkInsert &insert = *m_batches[at].insert;
        for (int c = 0; c < columns.size(); ++c) {
            if (row.isNull(c))
                insert.addNull();
            else if (m_utf8)
                insert.add(row.value(c).data(), row.value(c).size());
            else
                insert.add(m_encoder->encode(QString::fromUtf8(row.value(c))));
        }
        // Rows and bytes one execute sends at most: well inside the server's packet limit.
        return (insert.rows() < 1000 && insert.bytes() < 4 * 1024 * 1024) || flush(insert, error);
    }
    bool flushAll(QString *error)
    {
        for (Batch &batch : m_batches)
            if (!flush(*batch.insert, error))
                return false;
        return m_sender.wait(error);
    }
    // Full batches are stored on a thread of their own while the next rows are read.
    TBulkSender *sender() { return &m_sender; }

private:
    struct Batch {
        std::vector<const TColumnInfo *> columns;
        std::unique_ptr<TBulkInsert> insert;
    };
    static bool flush(TBulkInsert &insert, QString *error)
    {
        if (insert.execute())
            return true;
        *error = insert.error();
        return false;
    }

    bool m_utf8 = false;
    std::optional<QStringEncoder> m_encoder;
    std::vector<Batch> m_batches;
    QHash<QString, std::vector<int>> m_of; // the batches of each table
    // Last, so that it is gone (waiting for the batch in flight) before the inserts.
    TBulkSender m_sender;
};

} // namespace

// The rows and bytes of one row element and its sub-table rows.
static void countRow(const TRegistrationPackage::Item &item, int index, TWriteSetCheck *check)
{
    const TRegistrationPackage::Item::Row &row = item.rows[index];
    qint64 bytes = 0;
    QString name;
    for (const auto &value : row.values) {
        bytes += gbkBytes(item.view(value.text, value.textSize));
        if (sameName(item.view(value.name, value.nameSize), "qymc"))
            name = QString::fromUtf8(item.view(value.text, value.textSize));
    }
    check->addRow(row.kind->table.toLower(), bytes, name);
    for (const int sub : row.subs)
        countRow(item, sub, check);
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
        || !walkDocument(doc, &header, [&](TRegistrationPackage::Item &item) {
               if (item.used > 0 && item.rows[0].kind)
                   countRow(item, 0, &check);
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
    m_columnsOf.clear();
    m_targetIdBytes = m_targetId.toUtf8();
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
        // While a batch is in flight the connection is the sender's: message lines
        // and progress (which may run the event loop) wait for it.
        m_sending = batches.sender();
        const auto notSending = qScopeGuard([this] { m_sending = nullptr; });
        HeaderValues header;
        const auto store = [&](const PendingRow &row) {
            if (row.table.compare(attachmentTable, Qt::CaseInsensitive) == 0) {
                const auto named = std::find_if(row.columns.cbegin(), row.columns.cend(), [](const TColumnInfo *c) {
                    return c->name.compare(QLatin1String("NFIleName"), Qt::CaseInsensitive) == 0;
                });
                if (named != row.columns.cend()
                    && !files.named(QString::fromUtf8(row.value(int(named - row.columns.cbegin()))), &refusal))
                    return false;
            }
            return batches.add(row, &error);
        };
        const bool read = walkDocument(doc, &header, [&](Item &item) {
            labels << itemLabel(item);
            if (item.used > 0 && item.rows[0].kind && !buildRow(item, 0, store, &refusal))
                return false;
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
    if (item.used > 0)
        for (const auto &v : item.rows[0].values)
            if (sameName(item.view(v.name, v.nameSize), "OFileName"))
                return QStringLiteral("附件:") + QString::fromUtf8(item.view(v.text, v.textSize));
    return QStringLiteral("附件:");
}

// The unpacked copy goes after every import: the next one unpacks afresh.
TRegistrationPackage::ImportResult TRegistrationPackage::finish(ImportResult result)
{
    DeleteFolder(m_unpackFolder);
    return result;
}
