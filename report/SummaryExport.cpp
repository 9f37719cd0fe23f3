/*
 * Writes a regional summary as an .xlsx workbook through libxlsxwriter. The library's functions
 * are bound only when the first workbook is written. ExportSummaryXlsx runs the steps the user
 * sees: the path, the in-use and overwrite questions, then opening the file. SaveSummaryXlsx
 * writes into a temporary file beside the target and renames it over the target. WriteSummaryXlsx
 * lays out the table sheet and, through writeChart, a data sheet with a stacked bar chart. Two
 * function-local statics hold the dialog and opener set by SetSummaryFileChooser and
 * SetSummaryFileOpener; while they are empty, the Qt file dialog and the desktop opener are used.
 */
#include "SummaryExport.h"

#include "ShareCommon.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <xlsxwriter.h>

#include "LateLibrary.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// libxlsxwriter is loaded with the first spreadsheet written (LateLibrary.h).
static LATE_LIBRARY(XlsxLibrary, XLSXWRITER_SONAME, OnFirstUse)

namespace xlsx {
// Every libxlsxwriter call below goes through these xlsx:: names, not the library's own symbols.
LATE_FUNCTION(XlsxLibrary, chart_add_series)
LATE_FUNCTION(XlsxLibrary, chart_legend_set_position)
LATE_FUNCTION(XlsxLibrary, chart_series_set_categories)
LATE_FUNCTION(XlsxLibrary, chart_series_set_name_range)
LATE_FUNCTION(XlsxLibrary, chart_series_set_values)
LATE_FUNCTION(XlsxLibrary, chart_title_set_name)
LATE_FUNCTION(XlsxLibrary, chart_title_set_name_font)
LATE_FUNCTION(XlsxLibrary, format_set_align)
LATE_FUNCTION(XlsxLibrary, format_set_bold)
LATE_FUNCTION(XlsxLibrary, format_set_border)
LATE_FUNCTION(XlsxLibrary, format_set_font_name)
LATE_FUNCTION(XlsxLibrary, format_set_font_size)
LATE_FUNCTION(XlsxLibrary, format_set_num_format)
LATE_FUNCTION(XlsxLibrary, lxw_strerror)
LATE_FUNCTION(XlsxLibrary, workbook_add_chart)
LATE_FUNCTION(XlsxLibrary, workbook_add_format)
LATE_FUNCTION(XlsxLibrary, workbook_add_worksheet)
LATE_FUNCTION(XlsxLibrary, workbook_close)
LATE_FUNCTION(XlsxLibrary, workbook_new)
LATE_FUNCTION(XlsxLibrary, worksheet_activate)
LATE_FUNCTION(XlsxLibrary, worksheet_insert_chart_opt)
LATE_FUNCTION(XlsxLibrary, worksheet_merge_range)
LATE_FUNCTION(XlsxLibrary, worksheet_set_column)
LATE_FUNCTION(XlsxLibrary, worksheet_set_row)
LATE_FUNCTION(XlsxLibrary, worksheet_set_selection)
LATE_FUNCTION(XlsxLibrary, worksheet_write_blank)
LATE_FUNCTION(XlsxLibrary, worksheet_write_number)
LATE_FUNCTION(XlsxLibrary, worksheet_write_string)
} // namespace xlsx

namespace {

// Empty until SetSummaryFileChooser is called; ExportSummaryXlsx tests it before calling it.
std::function<QString(QWidget *, const QString &)> &chooser()
{
    static std::function<QString(QWidget *, const QString &)> c;
    return c;
}

std::function<void(const QString &)> &opener()
{
    static std::function<void(const QString &)> o;
    return o;
}

// Column width in the spreadsheet's character units: a CJK character is about
// two of them.
double textWidth(const QString &text)
{
    // Example: "ab中" gives 1.1 + 1.1 + 2.1 = 4.3.
    double w = 0;
    for (QChar c : text)
        w += c.unicode() < 0x80 ? 1.1 : 2.1;
    return w;
}

// Excel refuses sheet names over 31 characters or with []:*?/\ in them.
QString sheetName(const QString &title)
{
    // Each forbidden character is replaced one for one, e.g. "A/B" becomes "A_B", and only then is
    // the name cut to 31 characters.
    QString name = title;
    for (QChar &c : name)
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = QLatin1Char('_');
    return name.left(31);
}

// The returned bytes live only to the end of the full expression that uses them. A pointer that is
// passed to several calls, as with dataName, must come from a named local.
QByteArray utf8(const QString &s)
{
    return s.toUtf8();
}

void writeChart(lxw_workbook *wb, lxw_worksheet *ws, const TSummaryResult &r, const TSummaryKind &kind)
{
    // With no row of positive weight there is no data sheet and no chart.
    const QList<int> largest = LargestSummaryRows(r, kSummaryChartRows);
    if (largest.isEmpty())
        return;
    // The chart's numbers live on a sheet of their own: the table's cells are text.
    const QByteArray dataName = utf8(QStringLiteral("图表数据"));
    lxw_worksheet *data = xlsx::workbook_add_worksheet(wb, dataName.constData());
    // The first two columns are the serial number and the name, and the rest are numbers: table
    // five's four headings give two number columns.
    const int numbers = kind.columnCount() - 2;
    xlsx::worksheet_write_string(data, 0, 0, utf8(kind.headings.at(1)).constData(), nullptr);
    for (int c = 0; c < numbers; ++c)
        xlsx::worksheet_write_string(data, 0, c + 1, utf8(kind.headings.at(c + 2)).constData(), nullptr);
    // Smallest first: a bar chart draws its first category at the bottom.
    for (int i = 0; i < largest.size(); ++i) {
        // largest is largest first, so {7, 2, 5} is written as rows 5, 2, 7 on sheet rows 1 to 3.
        const int at = largest.at(largest.size() - 1 - i);
        xlsx::worksheet_write_string(data, i + 1, 0, utf8(r.rows.text(at, 0)).constData(), nullptr);
        for (int c = 0; c < numbers; ++c)
            xlsx::worksheet_write_number(data, i + 1, c + 1, r.rows.number(at, c), nullptr);
    }
    xlsx::worksheet_set_column(data, 0, 0, 30, nullptr);
    xlsx::worksheet_set_column(data, 1, numbers, 18, nullptr);

    lxw_chart *chart = xlsx::workbook_add_chart(wb, LXW_CHART_BAR_STACKED); // like the page's chart
    // Row 0 holds the series names and rows 1 to last hold the data. With 10 rows, the categories
    // are A2:A11.
    const int last = int(largest.size());
    for (int c = 0; c < numbers; ++c) {
        lxw_chart_series *s = xlsx::chart_add_series(chart, nullptr, nullptr);
        xlsx::chart_series_set_categories(s, dataName.constData(), 1, 0, last, 0);
        xlsx::chart_series_set_values(s, dataName.constData(), 1, c + 1, last, c + 1);
        xlsx::chart_series_set_name_range(s, dataName.constData(), 0, c + 1);
    }
    const QByteArray title = utf8(kind.chartTitle);
    xlsx::chart_title_set_name(chart, title.constData());
    lxw_chart_font titleFont{};
    // The field is declared char *, hence the cast on the literal.
    titleFont.name = const_cast<char *>("宋体");
    titleFont.size = 12;
    titleFont.bold = LXW_TRUE;
    xlsx::chart_title_set_name_font(chart, &titleFont);
    xlsx::chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
    lxw_chart_options place{};
    place.x_scale = 1.6;
    // The chart grows with its bars: 10 rows give a height scale of 1.0 + 0.8 = 1.8. It is
    // anchored at row 1, column 11 (L2), right of the columns A:J that the table fills.
    place.y_scale = 1.0 + 0.08 * last;
    xlsx::worksheet_insert_chart_opt(ws, 1, 11, chart, &place);
}

} // namespace

bool WriteSummaryXlsx(const QString &path, const TSummaryResult &r, QString *error)
{
    // When the library cannot be loaded, this returns false before any file is created.
    if (!XlsxLibrary().Load(error))
        return false;
    const TSummaryKind &kind = SummaryKind(r.table);
    // encodeName gives the path in the file system's encoding, as workbook_new takes a C string.
    lxw_workbook *wb = xlsx::workbook_new(QFile::encodeName(path).constData());
    if (!wb) {
        *error = QStringLiteral("无法创建文件 %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    lxw_worksheet *ws = xlsx::workbook_add_worksheet(wb, utf8(sheetName(kind.caption)).constData());

    lxw_format *title = xlsx::workbook_add_format(wb);
    xlsx::format_set_bold(title);
    xlsx::format_set_font_name(title, "宋体");
    xlsx::format_set_font_size(title, 18);
    xlsx::format_set_align(title, LXW_ALIGN_CENTER);
    xlsx::format_set_align(title, LXW_ALIGN_VERTICAL_CENTER);
    lxw_format *heading = xlsx::workbook_add_format(wb);
    xlsx::format_set_align(heading, LXW_ALIGN_CENTER);
    xlsx::format_set_border(heading, LXW_BORDER_THIN);
    lxw_format *cell = xlsx::workbook_add_format(wb);
    // "@" is the text number format, so numeric-looking strings stay text in the spreadsheet.
    xlsx::format_set_num_format(cell, "@");
    xlsx::format_set_border(cell, LXW_BORDER_THIN);
    lxw_format *textOnly = xlsx::workbook_add_format(wb);
    xlsx::format_set_num_format(textOnly, "@");

    // The title is always merged over A1:J1, whatever the table's column count.
    xlsx::worksheet_merge_range(ws, 0, 0, 0, 9, utf8(kind.caption).constData(), title);
    xlsx::worksheet_set_row(ws, 0, 30, nullptr);
    // Province, city and county names go in column A of rows 2 to 4, with their captions in column
    // B; the year label goes in E3.
    const QString labels[] = {r.sheng, r.shi, r.xian};
    const char *captions[] = {"省（自治区、直辖市）", "地（市、州、盟）", "县（区、市、旗）"};
    for (int i = 0; i < 3; ++i) {
        xlsx::worksheet_write_string(ws, 1 + i, 0, utf8(labels[i]).constData(), nullptr);
        xlsx::worksheet_write_string(ws, 1 + i, 1, captions[i], nullptr);
    }
    xlsx::worksheet_write_string(ws, 2, 4, utf8(r.yearLabel()).constData(), nullptr);

    const int columns = kind.columnCount();
    QList<double> widths(columns, 0.0);
    // note keeps the widest text seen in each column, for the width pass after the rows.
    auto note = [&](int c, const QString &text) { widths[c] = std::max(widths[c], textWidth(text)); };
    for (int c = 0; c < columns; ++c) {
        xlsx::worksheet_write_string(ws, 4, c, utf8(kind.headings.at(c)).constData(), heading);
        note(c, kind.headings.at(c));
    }
    auto writeRow = [&](int row, const QStringList &cells) {
        // Ten columns every row: columns past the table's own, up to J, get blank cells in the
        // text format.
        for (int c = 0; c < 10; ++c) {
            if (c < columns) {
                xlsx::worksheet_write_string(ws, row, c, utf8(cells.value(c)).constData(), cell);
                note(c, cells.value(c));
            } else {
                xlsx::worksheet_write_blank(ws, row, c, textOnly);
            }
        }
    };
    // Data starts at index 5, under the headings at index 4, and the total row ("合计" first)
    // follows the last data row.
    int row = 5;
    for (int i = 0; i < r.rows.size(); ++i, ++row)
        writeRow(row, QStringList{SummaryRowNumber(i + 1)} + r.rows.at(i));
    writeRow(row, QStringList{QStringLiteral("合计")} + r.totals);

    for (int c = 0; c < columns; ++c)
        xlsx::worksheet_set_column(ws, c, c, std::min(60.0, std::max(8.0, widths[c] + 2)), nullptr);
    writeChart(wb, ws, r, kind);
    // The data sheet was added after the table sheet, so the table sheet is activated and A1
    // selected to make it the one shown on opening.
    xlsx::worksheet_activate(ws);
    xlsx::worksheet_set_selection(ws, 0, 0, 0, 0);

    // The file is written here, and the library's errors surface only at this point.
    const lxw_error e = xlsx::workbook_close(wb);
    if (e != LXW_NO_ERROR) {
        *error = QString::fromUtf8(xlsx::lxw_strerror(e));
        return false;
    }
    return true;
}

bool SaveSummaryXlsx(const QString &path, const TSummaryResult &result, QString *error)
{
    const QFileInfo target(path);
    // The temporary sits in the target's directory with a leading dot and a random suffix, e.g.
    // ".表四.xlsx.a1B2c3" beside "表四.xlsx".
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!temp.open()) {
        *error = QStringLiteral("无法在 %1 中写文件").arg(QDir::toNativeSeparators(target.absolutePath()));
        return false;
    }
    const QString tempPath = temp.fileName();
    temp.close(); // the library writes it by name; the object removes it on every path out
    if (!WriteSummaryXlsx(tempPath, result, error))
        return false;
    // A new file is readable as files usually are; a replaced one keeps its permissions.
    QFile::setPermissions(tempPath, target.exists() ? target.permissions()
                                                    : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                          | QFile::ReadOther);
    // On failure errno becomes the message, and temp's destructor removes the temporary.
    if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(target.absoluteFilePath()).constData())
        != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    temp.setAutoRemove(false); // it is the target now
    return true;
}

bool IsSpreadsheetInUse(const QString &path)
{
    const QFileInfo info(path);
    const QDir dir = info.absoluteDir();
    // These are the lock files LibreOffice and WPS/Excel keep beside an open document.
    if (dir.exists(QStringLiteral(".~lock.") + info.fileName() + QLatin1Char('#'))
        || dir.exists(QStringLiteral("~$") + info.fileName()))
        return true;
    QFile f(path);
    // A missing file is not in use. An existing file that cannot be opened read-write counts as in
    // use, and so does a read-only one.
    return info.exists() && !f.open(QIODevice::ReadWrite);
}

void SetSummaryFileChooser(std::function<QString(QWidget *, const QString &)> c)
{
    chooser() = std::move(c);
}

void SetSummaryFileOpener(std::function<void(const QString &)> o)
{
    opener() = std::move(o);
}

bool ExportSummaryXlsx(const TSummaryResult &result, QWidget *owner)
{
    const TSummaryKind &kind = SummaryKind(result.table);
    const QString proposed = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                 .filePath(kind.caption + QStringLiteral(".xlsx"));
    // The proposed path is the caption plus ".xlsx" in the Documents folder.
    QString path = chooser() ? chooser()(owner, proposed)
                             : QFileDialog::getSaveFileName(owner, QStringLiteral("导出Excel"), proposed,
                                                            QStringLiteral("Excel文件 (*.xlsx)"));
    if (path.isEmpty())
        return false;
    // "汇总" becomes "汇总.xlsx", and "a.XLSX" is kept as it is.
    if (QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".xlsx");
    // Ok checks the file again; the loop ends when the file is free or the user cancels.
    while (QFileInfo::exists(path) && IsSpreadsheetInUse(path))
        if (Share().ShowMessageBox(QStringLiteral("目标文件使用中，请退出目标文件后点击确定继续！"), QStringLiteral("注意"),
                                   QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel, owner)
            != QMessageBox::Ok)
            return false;
    // Replacing the file is asked about only after it is no longer in use.
    if (QFileInfo::exists(path)
        && !Share().AskYesNo(QStringLiteral("已存在文件（%1），是否覆盖？").arg(QDir::toNativeSeparators(path)),
                             QStringLiteral("提示"), owner))
        return false;
    QString error;
    // The cursor is restored before any error box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = SaveSummaryXlsx(path, result, &error);
    QApplication::restoreOverrideCursor();
    if (!written) {
        Share().ErrorBox(QStringLiteral("Excel文件写入失败：%1").arg(error), QStringLiteral("错误"), owner);
        return false;
    }
    // The file is opened only after a successful write.
    if (opener())
        opener()(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    return true;
}
