/*
 * Sheet stepping for TEntryForm. m_sheets holds the sheet numbers of the loaded iid, and m_sheetNo
 * holds the one on screen. m_sheetNo also feeds the bound key column and recordKey, so loading,
 * saving and deleting address one row per iid and number. LoadRecord reads the numbers and opens
 * the first. Prior and Next move only when nothing is unsaved. NewSheet takes the smallest free
 * number, and SaveRecord adds it to the list. DeleteSheet removes the sheet's rows in every table
 * plus its attachment rows in one transaction, then deletes the files.
 */
#include "SheetForm.h"
#include "Attachments.h"
#include "DataModule.h"
#include "RecordVersion.h"
#include "ShareCommon.h"

#include "FormPieces.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>

TSheetForm::TSheetForm(QWidget *parent)
    : TEntryForm(parent)
{
}

void TSheetForm::setSheetKey(const QString &column, int digits, int highest)
{
    m_keyColumn = column;
    m_digits = digits;
    m_highest = highest;
    // The sheet's number is a column of its row, right after iid.
    fields().value(column, [this] { return m_sheetNo; });
}

TSheetForm::SheetBar TSheetForm::makeSheetBar(const QString &headingFormat, const QStringList &buttonNames,
                                              std::function<void()> onNew, std::function<void()> onDelete)
{
    // Names are taken in the order add, delete, prior, next; a missing name comes back empty from
    // value().
    Q_ASSERT(buttonNames.size() == 4);
    SheetBar bar;
    bar.widget = new QWidget(this);
    auto *row = new QHBoxLayout(bar.widget);
    row->setContentsMargins(0, 0, 0, 0);
    bar.heading = new QLabel(bar.widget);
    bar.heading->setObjectName(QStringLiteral("info_Label"));
    bar.heading->setStyleSheet(QStringLiteral("font-weight: bold; color: #1d4f91;"));
    row->addWidget(bar.heading);
    row->addStretch();
    static const char *const texts[] = {"新建", "删除", "前一张", "下一张"};
    // Pointers to the bar's members let the loop fill each button in place.
    QPushButton **buttons[] = {&bar.add, &bar.remove, &bar.prior, &bar.next};
    for (int i = 0; i < 4; ++i) {
        *buttons[i] = MakeButton(bar.widget, buttonNames.value(i), QString::fromUtf8(texts[i]));
        row->addWidget(*buttons[i]);
    }
    // An empty std::function means the form passed no handler, so the default is used.
    if (!onNew)
        onNew = [this] { NewSheet(); };
    if (!onDelete)
        onDelete = [this] { DeleteSheet(); };
    connect(bar.add, &QPushButton::clicked, this, onNew);
    connect(bar.remove, &QPushButton::clicked, this, onDelete);
    connect(bar.prior, &QPushButton::clicked, this, [this] { PriorSheet(); });
    connect(bar.next, &QPushButton::clicked, this, [this] { NextSheet(); });
    // Kept so that showHeading can refresh the label; a second bar replaces the first.
    m_heading = bar.heading;
    m_headingFormat = headingFormat;
    return bar;
}

QList<QPair<QString, QString>> TSheetForm::recordKey() const
{
    // The sheet number is appended to the base key, so each delete and version check matches one
    // sheet rather than every sheet of the record.
    return TEntryForm::recordKey() + QList<QPair<QString, QString>>{{m_keyColumn, m_sheetNo}};
}

QString TSheetForm::format(int n) const
{
    // With 2 digits, 7 becomes "07" and 123 stays "123"; with 0 digits, 7 is "7".
    return m_digits > 0 ? QStringLiteral("%1").arg(n, m_digits, 10, QLatin1Char('0')) : QString::number(n);
}

QString TSheetForm::NextFreeNumber() const
{
    // Linear scan: with sheets "01", "02", "04" and 2 digits this returns "03"; with all 199 taken
    // it returns empty.
    for (int n = 1; n <= m_highest; ++n)
        if (!m_sheets.contains(format(n)))
            return format(n);
    return QString();
}

void TSheetForm::showHeading()
{
    if (m_heading)
        m_heading->setText(m_headingFormat.arg(m_sheets.size()).arg(m_sheets.indexOf(m_sheetNo) + 1));
}

void TSheetForm::LoadRecord(const QString &iid)
{
    ClearRecord();
    setIid(iid);
    RecordVersions::TakeFor(this);
    m_sheetNo.clear();
    m_sheets.clear();
    // The names are pasted into statement text, hence the identifier check. On failure the form
    // stays cleared and noSheets is not called.
    if (!IsSqlIdentifier(m_keyColumn) || !IsSqlIdentifier(fields().table()))
        return;
    QSqlQuery q = DMOD->Select(QStringLiteral("select `%1` from `%2` where iid = ? order by `%1` asc")
                                   .arg(m_keyColumn, fields().table().toLower()),
                               {iid});
    // An inactive (failed) query leaves the list empty, so the form goes the no-sheets way.
    while (q.isActive() && q.next())
        m_sheets << q.value(0).toString();
    if (!m_sheets.isEmpty()) {
        LoadSheet(m_sheets.first());
        return;
    }
    // m_sheetNo stays empty here, so a later save gets its number from ensureSheetNo.
    noSheets();
    setModified(false);
}

void TSheetForm::LoadSheet(const QString &number)
{
    ClearRecord();
    m_sheetNo = number;
    showHeading();
    // m_sheetNo is set first because the row is found through recordKey, which includes it.
    loadKeyedRow();
    setModified(false);
}

void TSheetForm::startSheet(bool byUser)
{
    ClearRecord();
    // The number is not added to m_sheets until a save; it is empty when every number is taken.
    m_sheetNo = NextFreeNumber();
    sheetStarted(byUser);
}

void TSheetForm::NewSheet()
{
    startSheet(true);
}

void TSheetForm::PriorSheet()
{
    const int at = int(m_sheets.indexOf(m_sheetNo));
    // An unsaved new sheet is not in the list (index -1), so it also gets the "at the front"
    // message.
    if (at <= 0) {
        Share().InfoBox(QStringLiteral("已到最前面！"), QStringLiteral("提示"), this);
        return;
    }
    if (Modified()) {
        Share().InfoBox(QStringLiteral("数据没有保存，请先保存！"), QStringLiteral("提示"), this);
        return;
    }
    LoadSheet(m_sheets.at(at - 1));
}

void TSheetForm::NextSheet()
{
    const int at = int(m_sheets.indexOf(m_sheetNo));
    // An unsaved new sheet (index -1) does nothing here, without a message.
    if (at < 0)
        return;
    if (at == m_sheets.size() - 1) {
        Share().InfoBox(QStringLiteral("已到最后一页！"), QStringLiteral("提示"), this);
        return;
    }
    if (Modified()) {
        Share().InfoBox(QStringLiteral("数据没有保存，请先保存！"), QStringLiteral("提示"), this);
        return;
    }
    LoadSheet(m_sheets.at(at + 1));
}

bool TSheetForm::DeleteSheet()
{
    // An empty number means nothing has been stored under it.
    if (m_sheetNo.isEmpty()) {
        Share().InfoBox(QStringLiteral("数据没有保存，请先保存数据！"), QStringLiteral("提示"), this);
        return false;
    }
    if (Share().ShowMessageBox(m_deleteQuestion, QStringLiteral("询问"), QMessageBox::Question,
                               QMessageBox::Ok | QMessageBox::Cancel, this)
        != QMessageBox::Ok)
        return false;
    QStringList tables = {fields().table()};
    tables += extraTables();
    const QList<QPair<QString, QString>> key = recordKey();
    QString where;
    QVariantList values;
    for (const auto &k : key) {
        // A bad column name returns false before any row or file is touched.
        if (!IsSqlIdentifier(k.first))
            return false;
        where += (where.isEmpty() ? QString() : QStringLiteral(" and ")) + QStringLiteral("`%1` = ?").arg(k.first);
        values << k.second;
    }
    QStringList files;
    // A table name that fails the identifier check makes the delete skip attachments entirely.
    const bool attachments = !m_attachTable.isEmpty() && IsSqlIdentifier(m_attachTable);
    const QString attachWhere = m_attachKind.isEmpty() ? QStringLiteral("iid = ? and SCX_ID = ?")
                                                       : QStringLiteral("iid = ? and fieldType = ? and SCX_ID = ?");
    const QVariantList attachKey = m_attachKind.isEmpty() ? QVariantList{iid(), m_sheetNo}
                                                          : QVariantList{iid(), m_attachKind, m_sheetNo};
    // File names are read before the delete, since afterwards no row would name them.
    if (attachments) {
        QSqlQuery q = DMOD->Select(QStringLiteral("select NFIleName from `%1` where %2").arg(m_attachTable.toLower(), attachWhere),
                                   attachKey);
        while (q.isActive() && q.next())
            files << q.value(0).toString();
    }
    const bool ok = DMOD->InTransaction([&] {
        // The version lock comes first; if it fails, the lambda returns before any delete.
        if (!RecordVersions::LockFor(this))
            return false;
        // Any table that fails the check or the delete stops the loop and makes ok false.
        for (const QString &t : std::as_const(tables))
            if (!IsSqlIdentifier(t)
                || !DMOD->Exec(QStringLiteral("delete from `%1` where %2").arg(t.toLower(), where), values))
                return false;
        return !attachments
               || DMOD->Exec(QStringLiteral("delete from `%1` where %2").arg(m_attachTable.toLower(), attachWhere),
                             attachKey);
    });
    RecordVersions::KeepFor(this, ok);
    if (!ok) {
        const QString conflict = RecordVersions::ConflictOf(this);
        // A version conflict's message wins over the form's own; with both empty the failure is
        // silent.
        const QString message = conflict.isEmpty() ? m_deleteFailedMessage : conflict;
        if (!message.isEmpty())
            Share().ShowMessageBox(message, QStringLiteral("提示"), QMessageBox::Warning, QMessageBox::Ok, this);
        return false;
    }
    // The files go once no row names them any more.
    RemoveAttachmentFiles(files);
    // Only after success does the list lose the number; an empty list then starts an unsaved sheet
    // numbered 1 in the form's format.
    m_sheets.removeAll(m_sheetNo);
    if (m_sheets.isEmpty())
        startSheet(false);
    else
        LoadSheet(m_deleteShowsFirst ? m_sheets.first() : m_sheets.last());
    return true;
}

bool TSheetForm::ensureSheetNo()
{
    // Keeps an existing number, so saving twice does not renumber the sheet.
    if (m_sheetNo.isEmpty())
        m_sheetNo = NextFreeNumber();
    return !m_sheetNo.isEmpty();
}

bool TSheetForm::SaveRecord(bool draft)
{
    if (!ensureSheetNo())
        return false; // every number is taken: there is no sheet to save
    // Copied because the after-save steps can reload the form and change m_sheetNo and m_sheets.
    const QString saved = m_sheetNo;
    const bool wasListed = m_sheets.contains(saved);
    // The sheet joins the list before the form's own after-save steps, which may
    // reopen the registration.
    if (!wasListed)
        m_sheets << saved;
    if (TEntryForm::SaveRecord(draft))
        return true;
    // A failed save takes a newly added number out again, so the list holds only stored sheets.
    if (!wasListed)
        m_sheets.removeAll(saved);
    return false;
}
