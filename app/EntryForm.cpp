/*
 * Shared behaviour of entry forms, driven by the TFormOpening a subclass passes to open and by the
 * hooks it overrides. After its controls exist, a form must call finishSetup, which starts
 * Modified tracking and the keyboard flow. Loading clears the controls, sets the iid and fills the
 * columns of the keyed row, all under the loading guard so that none of it counts as an edit.
 * Saving checks typed dates, then (for a final save) the form's own checks. It then writes through
 * WriteRows, which builds the field list and deletes and re-inserts rows in one transaction, and
 * finally sets the status character. Controls given an error look are remembered in m_errorMarked
 * and reset before every check.
 */
#include "EntryForm.h"
#include "DataModule.h"
#include "DateBox.h"
#include "RecordVersion.h"
#include "ShareCommon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSqlQuery>

// ---------------------------------------------------------------- TEntryForm

TEntryForm::TEntryForm(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::Widget);
    // Binds the iid column to m_iid through a getter, so each field list built by GetFieldList
    // carries the current iid.
    m_fields.value(QStringLiteral("iid"), [this] { return m_iid; });
    // A docked form is taller than its page: a control that gets the focus by key
    // (Enter, Down, a failed check) is scrolled into view. A click needs no help.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Ignores focus moving outside the form, or moving while a mouse button is held (a click),
        // as the comment above says.
        if (!now || !isAncestorOf(now) || QGuiApplication::mouseButtons() != Qt::NoButton)
            return;
        // Walks up to the nearest enclosing scroll area only. The margins of 20 and 40 pixels keep
        // some space around the control.
        for (QWidget *p = parentWidget(); p; p = p->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(p)) {
                area->ensureWidgetVisible(now, 20, 40);
                return;
            }
    });
}

TEntryForm::~TEntryForm()
{
    RecordVersions::Drop(this);
}

void TEntryForm::finishSetup()
{
    // Each edit sets Modified, except while m_loading is set, so clearing and loading never count
    // as edits.
    TrackEdits(this, this, [this] {
        if (!m_loading)
            setModified(true);
    });
    // The flow is created once; strips added to a list later are installed into it as they appear.
    if (!m_flow)
        m_flow = new TKeyboardFlow(this);
    for (auto *list : findChildren<TStripList *>()) {
        connect(list, &TStripList::edited, this, [this] {
            if (!m_loading)
                setModified(true);
        });
        connect(list, &TStripList::stripAdded, m_flow, [this](TRowStrip *strip) { m_flow->install(strip); });
    }
    m_flow->install(this);
}

void TEntryForm::track(QWidget *control)
{
    TrackEdits(control, this, [this] {
        if (!m_loading)
            setModified(true);
    });
}

void TEntryForm::setModified(bool modified)
{
    // The signal fires only on a real change.
    if (m_modified == modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

void TEntryForm::loadingGuard(const std::function<void()> &fn)
{
    // The previous flag is restored rather than false, so a guard nested in another keeps
    // m_loading set until the outer one ends.
    const bool was = m_loading;
    m_loading = true;
    fn();
    m_loading = was;
}

// The form's own controls of a kind, without those of its row strips: the strip
// lists empty themselves, and a strip kept for reuse is reset when taken again.
template <class T>
static QList<T *> OwnControls(const QWidget *form)
{
    QList<T *> out;
    for (T *w : form->findChildren<T *>()) {
        bool inStrip = false;
        // Walks the parents up to the form; any TRowStrip on the way excludes the control.
        for (const QWidget *p = w->parentWidget(); p && p != form && !inStrip; p = p->parentWidget())
            inStrip = qobject_cast<const TRowStrip *>(p) != nullptr;
        if (!inStrip)
            out << w;
    }
    return out;
}

void TEntryForm::ClearRecord()
{
    loadingGuard([this] {
        for (auto *list : findChildren<TStripList *>())
            list->clear();
        for (auto *w : OwnControls<QLineEdit>(this)) {
            QWidget *p = w->parentWidget();
            // Line edits inside spin boxes and combo boxes are their own editors. Spin boxes keep
            // their value, and combo boxes are reset through their index below.
            if (!qobject_cast<QAbstractSpinBox *>(p) && !qobject_cast<QComboBox *>(p))
                w->clear();
        }
        for (auto *w : OwnControls<QPlainTextEdit>(this))
            w->clear();
        for (auto *w : OwnControls<QCheckBox>(this))
            w->setChecked(false);
        // Exclusive groups and auto-exclusive buttons refuse to uncheck the last checked button,
        // so exclusivity is lifted while unchecking and set back afterwards.
        for (auto *g : findChildren<QButtonGroup *>())
            g->setExclusive(false);
        for (auto *w : OwnControls<QRadioButton>(this)) {
            const bool auto_ = w->autoExclusive();
            w->setAutoExclusive(false);
            w->setChecked(false);
            w->setAutoExclusive(auto_);
        }
        for (auto *g : findChildren<QButtonGroup *>())
            g->setExclusive(true);
        // Index -1 leaves no item chosen, so a combo binding reads it as empty.
        for (auto *w : OwnControls<QComboBox>(this))
            w->setCurrentIndex(-1);
        // afterClear runs last and still under the guard, so defaults a form puts in do not mark
        // it Modified.
        resetErrorLooks();
        afterClear();
    });
}

void TEntryForm::LoadRecord(const QString &iid)
{
    // Clearing first means columns that the row lacks, or a record with no row at all, leave no
    // values from the previous record.
    ClearRecord();
    m_iid = iid;
    RecordVersions::TakeFor(this);
    loadKeyedRow();
    // Modified is reset after loading, since loadKeyedRow leaves it untouched.
    setModified(false);
}

// The where clause of recordKey; empty when a column is no plain identifier.
static QString keyWhere(const QList<QPair<QString, QString>> &key, QVariantList &values)
{
    // For {{"iid","a"},{"no","2"}} the result is "`iid` = ? and `no` = ?", with values [a, 2]. Any
    // column that is not an identifier makes the whole clause empty, and callers then run no
    // statement. An empty key also gives an empty clause.
    QStringList parts;
    for (const auto &k : key) {
        if (!IsSqlIdentifier(k.first))
            return QString();
        parts << QStringLiteral("`%1` = ?").arg(k.first);
        values << k.second;
    }
    return parts.join(QStringLiteral(" and "));
}

void TEntryForm::loadKeyedRow()
{
    loadingGuard([this] {
        QVariantList values;
        const QString where = keyWhere(recordKey(), values);
        QSqlRecord rec;
        // The table name is checked as an identifier too before it is put into the statement. If
        // no row matches, rec stays empty, and loadExtra still runs with it.
        if (!where.isEmpty() && IsSqlIdentifier(m_fields.table())) {
            QSqlQuery q = DMOD->Select(
                QStringLiteral("select * from `%1` where %2").arg(m_fields.table().toLower(), where), values);
            if (q.isActive() && q.next()) {
                rec = q.record();
                m_fields.load(rec);
            }
        }
        loadExtra(rec);
    });
}

void TEntryForm::resetErrorLooks()
{
    for (const QPointer<QWidget> &w : std::as_const(m_errorMarked))
        ClearErrorLook(w);
    m_errorMarked.clear();
}

QString TEntryForm::fail(QWidget *control, const QString &message, bool focus)
{
    MarkError(control, message);
    m_errorMarked.append(control);
    // The control is remembered above so that the next resetErrorLooks removes the look. It is
    // focused only when asked.
    if (control && focus)
        control->setFocus(Qt::OtherFocusReason);
    return message;
}

QString TEntryForm::failChoice(const QList<QAbstractButton *> &buttons, const QString &message, QWidget *focus)
{
    for (QAbstractButton *b : buttons) {
        MarkError(b, message, TErrorLook::Choice);
        m_errorMarked.append(b);
    }
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
    return message;
}

QString TEntryForm::CheckRecord()
{
    resetErrorLooks();
    // Typed dates are checked before the form's own checks; the first bad date stops everything
    // else.
    const QString dates = checkTypedDates();
    return dates.isEmpty() ? runChecks() : dates;
}

// Whether a control is part of what the form shows. A row strip the list has not
// placed yet (it builds and shows strips as they scroll into view) still counts,
// a strip kept aside for reuse does not, and neither does a control the form hid.
static bool ShownOnForm(const QWidget *w, const QWidget *form)
{
    // From the control up to the form: e.g. a date box in a strip whose holdsRow is false is not
    // counted, so its text is never checked.
    for (const QWidget *p = w; p && p != form; p = p->parentWidget()) {
        if (auto *strip = qobject_cast<const TRowStrip *>(p)) {
            if (!strip->holdsRow())
                return false;
        } else if (p->isHidden()) {
            return false;
        }
    }
    return true;
}

QString TEntryForm::checkTypedDates()
{
    // A typed date that is no date would be written as "no date": the user is
    // told instead, even before a draft, and the text stays for mending.
    for (TDateBox *box : findChildren<TDateBox *>())
        if (ShownOnForm(box, this) && !box->isValidInput())
            return fail(box, TDateBox::InvalidMessage());
    return QString();
}

const TFieldList *TEntryForm::GetFieldList()
{
    // A new id is made only when there is none and the opening allows it. DMOD is used when it
    // exists, otherwise Share.
    if (m_iid.isEmpty() && m_opening.makesRecordId)
        m_iid = DMOD ? DMOD->NewUnusedRecordId() : Share().NewRecordId();
    // Still no iid: a warning, and nullptr, which makes WriteRows fail.
    if (m_iid.isEmpty()) {
        Share().WarnBox(QStringLiteral("系统创建系统UUID失败！本系统不能正确使用，请联系系统管理员。"),
                        QStringLiteral("警告"), this);
        return nullptr;
    }
    // The list is rebuilt from the field set on each call.
    m_fieldList.clear();
    m_fields.fill(m_fieldList);
    return &m_fieldList;
}

void TEntryForm::AddRecToList(const QString &name, const QString &kind, const QString &value)
{
    m_fieldList.append({name, kind, value});
}

bool TEntryForm::WriteRows()
{
    const TFieldList *list = GetFieldList();
    // An empty field list is also a failure, since there would be nothing to insert.
    if (!list || list->isEmpty())
        return false;
    const QString table = m_fields.table().toLower();
    // Delete and insert in one transaction: a failed insert keeps the old rows.
    const bool ok = DMOD->InTransaction([&] {
        // If LockFor fails, the transaction stops before anything is deleted.
        if (!RecordVersions::LockFor(this))
            return false;
        // The main table comes first, then the extra tables; all are cleared by the same key. An
        // empty key clause or a bad table name aborts the write rather than run a delete without
        // conditions.
        QStringList tables = {table};
        tables += extraTables();
        QVariantList values;
        const QString where = keyWhere(recordKey(), values);
        for (const QString &t : std::as_const(tables))
            if (where.isEmpty() || !IsSqlIdentifier(t)
                || !DMOD->Exec(QStringLiteral("delete from `%1` where %2").arg(t.toLower(), where), values))
                return false;
        // Inserts the main row, then lets the form write its sub-rows inside the same transaction.
        return InsertRow(table, *list) && writeSubRows();
    });
    RecordVersions::KeepFor(this, ok);
    if (!RecordVersions::ConflictOf(this).isEmpty())
        return false; // nothing of this desk's was written, the status neither
    const TFormOpening &o = m_opening;
    // Always marks even after a failed write; AfterWrite marks only when the write succeeded;
    // Never, or position 0, never marks.
    if (o.status && o.statusPosition > 0
        && (o.markMode == TMarkMode::Always || (o.markMode == TMarkMode::AfterWrite && ok)))
        o.status->mark(m_iid, o.statusPosition); // the record whose rows were written
    return ok;
}

bool TEntryForm::SaveRecord(bool draft)
{
    // A final save runs beforeFinalSave and all checks. A draft needs only draftAllowed and the
    // typed-date check.
    if (!draft) {
        beforeFinalSave();
        const QString message = CheckRecord();
        if (!message.isEmpty()) {
            Share().InfoBox(message, QStringLiteral("提示"), this);
            return false;
        }
        if (!WriteRows()) {
            const QString conflict = RecordVersions::ConflictOf(this);
            Share().ShowMessageBox(conflict.isEmpty() ? QStringLiteral("保存信息失败！") : conflict,
                                   QStringLiteral("提示"), QMessageBox::Warning, QMessageBox::Ok, this);
            return false;
        }
        Share().InfoBox(QStringLiteral("保存信息成功！"), QStringLiteral("提示"), this);
    } else {
        if (!draftAllowed())
            return false;
        resetErrorLooks();
        if (const QString message = checkTypedDates(); !message.isEmpty()) {
            Share().InfoBox(message, QStringLiteral("提示"), this);
            return false;
        }
        if (!WriteRows()) {
            const QString conflict = RecordVersions::ConflictOf(this);
            Share().ShowMessageBox(conflict.isEmpty() ? QStringLiteral("保存数据失败！") : conflict,
                                   QStringLiteral("提示"), QMessageBox::Warning, QMessageBox::Ok, this);
            return false;
        }
        Share().ShowMessageBox(QStringLiteral("保存草稿成功！"), QStringLiteral("提示"), QMessageBox::Warning,
                               QMessageBox::Ok, this);
    }
    // Both paths reach this point only after a successful write. set then puts "1" (final) or "2"
    // (draft) at the form's position, after WriteRows may already have marked it.
    setModified(false);
    if (m_opening.status && m_opening.statusPosition > 0)
        m_opening.status->set(m_iid, draft ? QStringLiteral("2") : QStringLiteral("1"), m_opening.statusPosition);
    afterSaved(draft);
    emit saved(draft);
    return true;
}

void TEntryForm::PrintRecord()
{
    if (!hasPrintableRecord())
        return;
    if (m_modified) {
        // With printOkCancel, OK returns so the user can save first, and only Cancel goes on to
        // print. Without it, the notice always stops printing.
        if (m_opening.printOkCancel) {
            if (Share().ShowMessageBox(QStringLiteral("数据没有保存，请先保存数据！"), QStringLiteral("提示"),
                                       QMessageBox::Information, QMessageBox::Ok | QMessageBox::Cancel, this)
                != QMessageBox::Cancel)
                return;
        } else {
            Share().InfoBox(QStringLiteral("数据没有保存，请先保存数据！"), QStringLiteral("提示"), this);
            return;
        }
    }
    // The template path is resolved and checked before any preview.
    const QString path = TReportPrinter::TemplatePath(m_opening.printTemplate);
    if (TReportPrinter::CheckTemplate(path, this))
        print(path);
}

void TEntryForm::print(const QString &templatePath)
{
    TReportPrinter::Preview(templatePath, printData(), this);
}

QString StoredStatus(const QString &table, const QString &column, const QString &blank, const QString &iid)
{
    // A column unknown to DMOD gives the blank string without a query. The statement uses the name
    // as info reports it.
    const TColumnInfo *info = DMOD->Column(table, column);
    if (!info)
        return blank;
    QSqlQuery q = DMOD->Select(QStringLiteral("select `%1` from `%2` where iid = ?").arg(info->name, table.toLower()), {iid});
    const QString status = q.next() ? q.value(0).toString().trimmed() : QString();
    // With blank "000000", a stored "11" becomes "110000", and an empty value or no row gives
    // "000000". A stored value longer than blank is kept whole.
    return status.isEmpty() ? blank : status.leftJustified(blank.size(), QLatin1Char('0'));
}
