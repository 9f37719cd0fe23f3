/*
 * Fills HTML templates from named data sets and variables and hands the result to a separately
 * loaded print module for preview or PDF. TDataSet captures a query's column names and rows, and
 * TPrintData keeps data sets and variables under lower-case names, asking a provider for variables
 * that are not set. Renderer walks the template's {{…}} tags and keeps a stack of (data set, row)
 * scopes for sections, so bare names resolve against the innermost row first. printJob wraps the
 * filled HTML in a paint callback that lays it out in a QTextDocument, and Preview and SavePdf
 * call the module's functions by name.
 */
#include "ReportPrinter.h"
#include "DataModule.h"
#include "PrintModule.h"
#include "ProgramModule.h"
#include "ShareCommon.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextDocument>

TDataSet TDataSet::FromQuery(const QString &sql, const QVariantList &values)
{
    TDataSet set;
    QSqlQuery q = DMOD->Select(sql, values);
    // A failed query yields a set with no columns and no rows.
    if (!q.isActive())
        return set;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        set.columns << rec.fieldName(i);
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < rec.count(); ++i)
            row << q.value(i);
        set.rows << row;
    }
    return set;
}

// The column match is case-insensitive and the first matching column wins; an out-of-range row or
// an unknown column gives an invalid QVariant, which lookup takes as "not here".
QVariant TDataSet::value(int row, const QString &column) const
{
    if (row < 0 || row >= rows.size())
        return {};
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return rows.at(row).value(i);
    return {};
}

const TDataSet *TPrintData::dataSet(const QString &name) const
{
    auto it = m_sets.constFind(name.toLower());
    // The pointer points into the hash and stays valid only while no data set is added.
    return it == m_sets.constEnd() ? nullptr : &*it;
}

QVariant TPrintData::variable(const QString &name) const
{
    auto it = m_vars.constFind(name.toLower());
    if (it != m_vars.constEnd())
        return *it;
    // A set variable wins over the provider, and the provider gets the name as written, not
    // lower-cased; with no provider the value is invalid and renders empty.
    return m_provider ? m_provider(name) : QVariant();
}

namespace {

struct Renderer {
    const TPrintData &data;

    // The row in scope: a data set and a row index, innermost last.
    struct Scope {
        const TDataSet *set;
        int row;
    };
    QList<Scope> scopes;

    // Resolution order: "$name" is a variable. "_no" is the innermost section's row plus one,
    // invalid outside any section. "set.column" uses the innermost scope over that set, or row 0
    // when none. A bare name is tried from the innermost scope outwards, so inside {{#B}} within
    // {{#A}}, {{x}} checks B's row before A's.
    QVariant lookup(const QString &name) const
    {
        const QString n = name.trimmed();
        if (n.startsWith(QLatin1Char('$')))
            return data.variable(n.mid(1));
        if (n == QLatin1String("_no"))
            return scopes.isEmpty() ? QVariant() : QVariant(scopes.last().row + 1);
        const int dot = n.indexOf(QLatin1Char('.'));
        if (dot > 0) {
            const TDataSet *set = data.dataSet(n.left(dot));
            if (!set)
                return {};
            for (auto it = scopes.crbegin(); it != scopes.crend(); ++it)
                if (it->set == set)
                    return set->value(it->row, n.mid(dot + 1));
            return set->value(0, n.mid(dot + 1));
        }
        for (auto it = scopes.crbegin(); it != scopes.crend(); ++it) {
            const QVariant v = it->set->value(it->row, n);
            if (v.isValid())
                return v;
        }
        return {};
    }

    static QString text(const QVariant &v)
    {
        if (!v.isValid() || v.isNull())
            return QString();
        // Doubles print with up to 15 significant digits, so 0.1 stays "0.1" instead of showing
        // binary noise.
        if (v.typeId() == QMetaType::Double)
            return QString::number(v.toDouble(), 'g', 15);
        return v.toString();
    }

    static bool truthy(const QVariant &v)
    {
        // Only "1" or "true" count, ignoring case and spaces; "yes" or 2 give an empty box.
        const QString t = text(v).trimmed().toLower();
        return t == QLatin1String("1") || t == QLatin1String("true");
    }

    // Finds the {{/name}} that closes a section opened before `from`, honouring nesting.
    static int findClose(const QString &tpl, const QString &name, int from, int *closeEnd)
    {
        // Only opens and closes of the same name change the depth, so in {{#A}}{{#A}}{{/A}}{{/A}}
        // the outer open pairs with the last close. The result is -1 when no close follows or a
        // tag is unterminated.
        int depth = 1;
        int pos = from;
        while (true) {
            const int open = tpl.indexOf(QLatin1String("{{"), pos);
            if (open < 0)
                return -1;
            const int end = tpl.indexOf(QLatin1String("}}"), open);
            if (end < 0)
                return -1;
            const QString tag = tpl.mid(open + 2, end - open - 2).trimmed();
            if ((tag.startsWith(QLatin1Char('#')) || tag.startsWith(QLatin1Char('^'))) && tag.mid(1).trimmed() == name)
                ++depth;
            else if (tag.startsWith(QLatin1Char('/')) && tag.mid(1).trimmed() == name && --depth == 0) {
                *closeEnd = end + 2;
                return open;
            }
            pos = end + 2;
        }
    }

    QString render(const QString &tpl)
    {
        QString out;
        int pos = 0;
        while (pos < tpl.size()) {
            const int open = tpl.indexOf(QLatin1String("{{"), pos);
            if (open < 0) {
                out += tpl.mid(pos);
                break;
            }
            out += tpl.mid(pos, open - pos);
            const int end = tpl.indexOf(QLatin1String("}}"), open);
            if (end < 0) {
                // An unterminated "{{" is copied through verbatim with the rest of the text.
                out += tpl.mid(open);
                break;
            }
            const QString tag = tpl.mid(open + 2, end - open - 2).trimmed();
            pos = end + 2;
            if (tag.startsWith(QLatin1Char('!')))
                continue;
            if (tag.startsWith(QLatin1Char('#')) || tag.startsWith(QLatin1Char('^'))) {
                const QString name = tag.mid(1).trimmed();
                int closeEnd = 0;
                // The search for the close starts just after the opening tag.
                const int close = findClose(tpl, name, pos, &closeEnd);
                if (close < 0)
                    continue; // unbalanced: drop the tag, keep the text
                const QString body = tpl.mid(pos, close - pos);
                pos = closeEnd;
                const TDataSet *set = data.dataSet(name);
                // A section naming no data set counts as zero rows: "#" renders nothing and "^"
                // renders its body.
                const int count = set ? int(set->rows.size()) : 0;
                if (tag.startsWith(QLatin1Char('^'))) {
                    if (count == 0)
                        out += render(body);
                    continue;
                }
                for (int r = 0; r < count; ++r) {
                    // Each row is pushed as the innermost scope while the body renders
                    // recursively, then popped.
                    scopes.append({set, r});
                    out += render(body);
                    scopes.removeLast();
                }
                continue;
            }
            // A stray closing tag renders nothing.
            if (tag.startsWith(QLatin1Char('/')))
                continue;
            if (tag.startsWith(QLatin1String("[x]"))) {
                out += truthy(lookup(tag.mid(3))) ? QStringLiteral("☑") : QStringLiteral("☐");
                continue;
            }
            // Escaping comes before the newline replacement so the inserted <br/> is not escaped
            // itself.
            out += text(lookup(tag)).toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br/>"));
        }
        return out;
    }
};

QFont documentFont()
{
    // The forms are Chinese: prefer a CJK face that the system has.
    for (const char *family : {"Noto Serif CJK SC", "Noto Sans CJK SC", "WenQuanYi Micro Hei", "SimSun"})
        if (QFontDatabase::hasFamily(QString::fromLatin1(family)))
            return QFont(QString::fromLatin1(family), 10);
    return QFont();
}

bool readTemplate(const QString &path, QString *text)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *text = QString::fromUtf8(f.readAll());
    return true;
}

void layoutDocument(QTextDocument &doc, const QString &html)
{
    doc.setDefaultFont(documentFont());
    doc.setDocumentMargin(0);
    doc.setHtml(html);
}

const TProgramModule &printModule()
{
    // Built once, on first use; every later call shares this module.
    static const TProgramModule module(QStringLiteral("solvanter_print"), "solvanter_print_interface", kPrintInterface,
                                       {"solvanter_print_preview", "solvanter_print_pdf"});
    return module;
}

// The job that prints the filled template `html`.
TPrintJob printJob(const QString &html)
{
    TPrintJob job;
    // The HTML is captured by value so the job stands on its own, and each paint lays out a fresh
    // document.
    job.paint = [html](QPagedPaintDevice *device) {
        QTextDocument doc;
        layoutDocument(doc, html);
        doc.print(device);
    };
    return job;
}

} // namespace

namespace TReportPrinter {

QString TemplatePath(const QString &stem)
{
    // E.g. stem "dj00" gives the application path followed by "res/dj00.html".
    return SystemInfo().GetAppPath() + QStringLiteral("res/") + stem + QStringLiteral(".html");
}

QString Render(const QString &templateText, const TPrintData &data)
{
    Renderer r{data, {}};
    return r.render(templateText);
}

bool CheckTemplate(const QString &path, QWidget *owner)
{
    if (QFileInfo(path).isFile())
        return true;
    Share().WarnBox(QStringLiteral("打印模板不存在，请备份数据后重新安装系统"), QStringLiteral("警告"), owner);
    return false;
}

void Preview(const QString &path, const TPrintData &data, QWidget *owner)
{
    QString tpl;
    // A missing file is reported by CheckTemplate, but a file that exists and cannot be opened
    // returns without any message.
    if (!CheckTemplate(path, owner) || !readTemplate(path, &tpl)) {
        return;
    }
    const TProgramModule &module = printModule();
    if (!module.IsLoaded()) {
        Share().WarnBox(QStringLiteral("打印模块不能载入，不能打印：") + module.Missing(), QStringLiteral("警告"), owner);
        return;
    }
    TPrintJob job = printJob(Render(tpl, data));
    job.title = QStringLiteral("打印预览");
    // The suggested PDF name comes from the template's name: dj00.html becomes dj00.pdf.
    job.pdfName = QFileInfo(path).completeBaseName() + QStringLiteral(".pdf");
    job.pdfSaved = [](const QString &file, QWidget *dialog) {
        if (!QFileInfo(file).isFile())
            Share().WarnBox(QStringLiteral("PDF文件保存失败！"), QStringLiteral("警告"), dialog);
    };
    module.Function<PrintPreviewFn>("solvanter_print_preview")(&job, owner);
}

// Unlike Preview, shows no messages and skips CheckTemplate, so it can run without a window.
bool SavePdf(const QString &path, const TPrintData &data, const QString &pdfPath)
{
    QString tpl;
    if (!readTemplate(path, &tpl))
        return false;
    const TProgramModule &module = printModule();
    if (!module.IsLoaded())
        return false;
    const TPrintJob job = printJob(Render(tpl, data));
    module.Function<PrintPdfFn>("solvanter_print_pdf")(&job, &pdfPath);
    // Success is judged only by a non-empty file at pdfPath after the module returns.
    return QFileInfo(pdfPath).size() > 0;
}

} // namespace TReportPrinter
