/*
 * Keeps a registry of entry-form pages per workflow and checks a stored record against them
 * without showing anything: each page's form is built under a hidden host, loaded with the record
 * and run through its save check and its in-use strips' row checks. Each problem carries the page,
 * sheet, a caption taken from the nearby label or strip heading, and a control path that
 * FindCheckedControl resolves in another form of the same kind. The first built form must find the
 * record's head row and later forms read head data from it. DMOD's work settings are saved before
 * the check and restored after it.
 */
#include "RecordCheck.h"

#include "DataModule.h"
#include "EntryForm.h"
#include "SheetForm.h"
#include "ShareCommon.h"
#include "StripList.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QMap>
#include <memory>

namespace {

QHash<QString, QMap<int, TCheckedPage>> &declared()
{
    // A function-local static, created on first use; each workflow's map keeps its pages sorted by
    // order.
    static QHash<QString, QMap<int, TCheckedPage>> pages;
    return pages;
}

QString cleanCaption(QString text)
{
    // Trailing full-width or ASCII colons and asterisks are chopped repeatedly: "Name *:" gives
    // "Name *", then "Name ", then "Name" after trimming.
    text = text.simplified();
    while (text.endsWith(QStringLiteral("：")) || text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char('*')))
        text.chop(1);
    return text.trimmed();
}

TRowStrip *stripOf(QWidget *control, const TEntryForm *form)
{
    // Climbs parents up to the form, not including it; null when the control is in no strip.
    for (QWidget *w = control; w && w != form; w = w->parentWidget())
        if (auto *strip = qobject_cast<TRowStrip *>(w))
            return strip;
    return nullptr;
}

// The widget of `layout` (searched through nested layouts) that is `control` or
// holds it, and its place among the layout's widgets.
int widgetIndex(QLayout *layout, QWidget *control, QList<QWidget *> &widgets)
{
    // Nested layouts are flattened in place, so the index counts widgets across all levels. E.g.
    // [label, inner[edit, button]] with control edit gives widgets [label, edit, button] and
    // returns 1; -1 when none holds the control.
    int found = -1;
    for (int i = 0; layout && i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *w = item->widget()) {
            if (found < 0 && (w == control || w->isAncestorOf(control)))
                found = int(widgets.size());
            widgets << w;
        } else if (QLayout *inner = item->layout()) {
            const int at = widgetIndex(inner, control, widgets);
            if (found < 0)
                found = at;
        }
    }
    return found;
}

// The label the user reads beside a control: a label whose buddy it is, else the
// label just before it in its row of the layout.
QString labelBeside(QWidget *control, const TEntryForm *form)
{
    // Each level up tries a buddy label, then grid cells to the left in the same row, then labels
    // right before it in a linear layout, before moving to the parent.
    for (QWidget *w = control; w && w != form; w = w->parentWidget()) {
        QWidget *parent = w->parentWidget();
        if (!parent)
            break;
        for (QLabel *label : parent->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            if (label->buddy() == w)
                return cleanCaption(label->text());
        QLayout *layout = parent->layout();
        if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
            const int index = grid->indexOf(w);
            if (index >= 0) {
                int row, column, rows, columns;
                grid->getItemPosition(index, &row, &column, &rows, &columns);
                // Walks left from the widget's column taking the first label with text; other
                // cells are passed over.
                for (int c = column - 1; c >= 0; --c)
                    if (QLayoutItem *item = grid->itemAtPosition(row, c))
                        if (auto *label = qobject_cast<QLabel *>(item->widget()))
                            if (!label->text().trimmed().isEmpty())
                                return cleanCaption(label->text());
            }
        } else if (layout) {
            QList<QWidget *> widgets;
            const int at = widgetIndex(layout, w, widgets);
            for (int i = at - 1; i >= 0; --i)
                if (auto *label = qobject_cast<QLabel *>(widgets.at(i))) {
                    if (!label->text().trimmed().isEmpty())
                        return cleanCaption(label->text());
                } else {
                    // Only a run of labels directly before the widget counts; any other widget
                    // ends the search at this level.
                    break;
                }
        }
    }
    return QString();
}

QString fieldCaption(QWidget *control, TEntryForm *form)
{
    if (!control)
        return QString();
    // In a strip the caption is the row's number text (the number label's text if set, else
    // number()) plus the heading at the control's widget index in the strip layout.
    if (TRowStrip *strip = stripOf(control, form)) {
        QList<QWidget *> widgets;
        const int at = widgetIndex(strip->layout(), control, widgets);
        const QString row = QStringLiteral("第%1行").arg(strip->numberLabel() && !strip->numberLabel()->text().isEmpty()
                                                             ? strip->numberLabel()->text()
                                                             : QString::number(strip->number()));
        const QString heading = at >= 0 && at < strip->headings().size() ? cleanCaption(strip->headings().at(at).first)
                                                                          : QString();
        return heading.isEmpty() ? row : row + QLatin1Char(' ') + heading;
    }
    return labelBeside(control, form);
}

// Where a control is in its form: its name when no other control of the form has
// it, else its strip list, strip and place in the strip ("@1/3/4"), else its place
// among the form's widgets ("#120"). Forms of one kind holding the same record are
// built alike, so the place leads to the same control in the window's form.
QString locate(QWidget *control, TEntryForm *form)
{
    if (!control)
        return QString();
    const QString name = control->objectName();
    // findChildren searches all descendants, so the name is used only when unique in the whole
    // form.
    if (!name.isEmpty() && form->findChildren<QWidget *>(name).size() == 1)
        return name;
    if (TRowStrip *strip = stripOf(control, form)) {
        const QList<TStripList *> lists = form->findChildren<TStripList *>();
        for (int l = 0; l < lists.size(); ++l) {
            const int s = int(lists.at(l)->strips().indexOf(strip));
            if (s >= 0)
                return QStringLiteral("@%1/%2/%3").arg(l).arg(s).arg(strip->findChildren<QWidget *>().indexOf(control));
        }
    }
    return QStringLiteral("#%1").arg(form->findChildren<QWidget *>().indexOf(control));
}

// The control a failed check marked: the one it focused when that is marked, else
// the first marked one.
QWidget *markedControl(QWidget *within)
{
    // A control counts as marked when its errorLook property is true; the focused one wins so the
    // control the check pointed at is reported.
    if (QWidget *f = within->focusWidget(); f && within->isAncestorOf(f) && f->property("errorLook").toBool())
        return f;
    for (QWidget *w : within->findChildren<QWidget *>())
        if (w->property("errorLook").toBool())
            return w;
    return nullptr;
}

// Whether the list takes part in the form's save: not closed off by an answer
// (hidden or disabled under the form).
bool inUse(const QWidget *list, const TEntryForm *form)
{
    for (const QWidget *w = list; w && w != form; w = w->parentWidget())
        if (w->isHidden() || !w->isEnabled())
            return false;
    return true;
}

void checkLoaded(TEntryForm *form, const TCheckedPage &page, const QString &sheet, TCheckProblems &out)
{
    TCheckProblem p;
    p.page = page.caption;
    p.form = page.form;
    p.sheet = sheet;
    QList<TRowStrip *> reported;
    // The strip the form's own check marked is remembered so the row pass doesn't report it again.
    // p is reused, so later problems keep page, form and sheet and overwrite message, field and
    // control.
    p.message = form->CheckForSave();
    if (!p.message.isEmpty()) {
        QWidget *at = markedControl(form);
        p.field = fieldCaption(at, form);
        p.control = locate(at, form);
        if (TRowStrip *strip = at ? stripOf(at, form) : nullptr)
            reported << strip;
        out << p;
    }
    // Each stored row's checks: the form's save stops at the first failing strip.
    // A strip without data is no stored row (a list shows one to type into); whether
    // the save accepts it is the form's own check's to say.
    for (TStripList *list : form->findChildren<TStripList *>()) {
        if (!inUse(list, form))
            continue;
        for (TRowStrip *strip : list->strips()) {
            if (reported.contains(strip) || !strip->holdsRow() || !strip->RowHasData())
                continue;
            p.message = strip->CheckRow();
            if (p.message.isEmpty())
                continue;
            QWidget *at = markedControl(strip);
            // With nothing marked the strip stands in, giving a caption of the row alone.
            p.field = fieldCaption(at ? at : strip, form);
            p.control = locate(at ? at : strip, form);
            out << p;
        }
    }
}

bool hasStoredRow(const QString &table, const QString &iid)
{
    // A table name failing IsSqlIdentifier answers false without a query; the name is lowercased
    // in backquotes and the iid is bound.
    if (!IsSqlIdentifier(table))
        return false;
    QSqlQuery q = DMOD->Select(QStringLiteral("select 1 from `%1` where iid = ? limit 1").arg(table.toLower()), {iid});
    return q.next();
}

} // namespace

void DeclareCheckedPage(const QString &workflow, int order, const TCheckedPage &page)
{
    // A form declared again replaces its earlier entry even under a new order; QMap::insert also
    // replaces any page already at that order.
    QMap<int, TCheckedPage> &pages = declared()[workflow];
    for (auto it = pages.begin(); it != pages.end(); ++it)
        if (it->form == page.form) {
            pages.erase(it);
            break;
        }
    pages.insert(order, page);
}

QList<TCheckedPage> CheckedPages(const QString &workflow)
{
    // value() inserts nothing, so an unknown workflow gives an empty list in ascending order.
    return declared().value(workflow).values();
}

TCheckProblems CheckStoredRecord(const QString &workflow, const QString &iid)
{
    TCheckProblems out;
    const QList<TCheckedPage> pages = CheckedPages(workflow);
    if (pages.isEmpty() || iid.isEmpty() || !DMOD)
        return out;
    // Loading forms may change these DMOD fields; they are restored once every form is gone.
    const QString year = DMOD->WorkYear, regStatus = DMOD->CurrentRegStatus, reportStatus = DMOD->CurrentReportStatus;
    // The forms live under one widget that is never shown; they go with it.
    auto host = std::make_unique<QWidget>();
    TEntryForm *head = nullptr;
    QString status;
    for (const TCheckedPage &page : pages) {
        // Pages with no make function, or whose make returns null, are skipped.
        TEntryForm *form = page.make ? page.make(host.get()) : nullptr;
        if (!form)
            continue;
        if (!head) {
            // No head row, no record: nothing to check.
            if (!hasStoredRow(form->opening().table, iid))
                break;
            head = form;
            form->setRegionCode(DMOD->WorkRegionCode);
        } else {
            // Later forms read head data through the first form's pointer, which lives as long as
            // host.
            form->setHeadSource([head] { return head->headData(); });
        }
        const TFormOpening &opening = form->opening();
        // The status string is read once, from the first page with a reader, and shared by the
        // later pages.
        if (status.isEmpty() && opening.status && opening.status->read)
            status = opening.status->read(iid);
        const int position = opening.statusPosition;
        // statusPosition is 1-based: position 3 reads status[2]; zero or out of range gives a null
        // mark.
        const QChar mark = position > 0 && position <= status.size() ? status.at(position - 1) : QChar();
        TCheckProblem p;
        p.page = page.caption;
        p.form = page.form;
        // A mark '0', or no mark and no row in the page's table, reports the page unsaved and
        // skips its checks; '2' reports a draft but still checks it.
        if (mark == QLatin1Char('0') || (mark.isNull() && !hasStoredRow(opening.table, iid))) {
            p.kind = TCheckProblem::NotSaved;
            p.message = QStringLiteral("该页尚未保存");
            out << p;
            continue;
        }
        if (mark == QLatin1Char('2')) {
            p.kind = TCheckProblem::Draft;
            p.message = QStringLiteral("该页只保存了草稿");
            out << p;
        }
        form->setIid(iid);
        form->LoadRecord(iid);
        if (auto *sheets = qobject_cast<TSheetForm *>(form)) {
            // A sheet form is loaded and checked once per sheet, the sheet number carried on each
            // problem.
            for (const QString &number : sheets->sheets()) {
                sheets->LoadSheet(number);
                checkLoaded(form, page, number, out);
            }
        } else {
            checkLoaded(form, page, QString(), out);
        }
    }
    // The forms go before the settings are restored.
    host.reset();
    DMOD->WorkYear = year;
    DMOD->CurrentRegStatus = regStatus;
    DMOD->CurrentReportStatus = reportStatus;
    return out;
}

QWidget *FindCheckedControl(TEntryForm *form, const QString &control)
{
    if (!form || control.isEmpty())
        return nullptr;
    // Reverses locate: "@l/s/b" picks strip list l, strip s and its descendant b, falling back to
    // the strip when b is out of range; "#n" picks the form's n-th descendant; anything else is an
    // object name.
    if (control.startsWith(QLatin1Char('@'))) {
        const QStringList at = control.mid(1).split(QLatin1Char('/'));
        const QList<TStripList *> lists = form->findChildren<TStripList *>();
        const int l = at.value(0).toInt(), s = at.value(1).toInt(), b = at.value(2).toInt();
        // toInt gives 0 for bad text, so the three-part check and range checks turn a malformed
        // path into null.
        if (at.size() != 3 || l < 0 || l >= lists.size() || s < 0 || s >= lists.at(l)->strips().size())
            return nullptr;
        TRowStrip *strip = lists.at(l)->strips().at(s);
        const QList<QWidget *> boxes = strip->findChildren<QWidget *>();
        return b >= 0 && b < boxes.size() ? boxes.at(b) : strip;
    }
    if (control.startsWith(QLatin1Char('#'))) {
        const QList<QWidget *> widgets = form->findChildren<QWidget *>();
        const int n = control.mid(1).toInt();
        return n >= 0 && n < widgets.size() ? widgets.at(n) : nullptr;
    }
    return form->findChild<QWidget *>(control);
}

QString ProblemLine(const TCheckProblem &p)
{
    // Page, then sheet and field when present, then the message after a full-width colon.
    QString where = p.page;
    if (!p.sheet.isEmpty())
        where += QStringLiteral(" 第%1张").arg(p.sheet);
    if (!p.field.isEmpty())
        where += QStringLiteral(" [%1]").arg(p.field);
    return where + QStringLiteral("：") + p.message;
}

bool ConfirmDespiteProblems(const QString &workflow, const QStringList &iids, QWidget *parent)
{
    // Every record is checked in full, building and loading its forms each time; the count
    // includes drafts, and with none the export goes ahead without asking.
    qsizetype count = 0;
    for (const QString &iid : iids)
        count += CheckStoredRecord(workflow, iid).size();
    if (count == 0)
        return true;
    return Share().ShowMessageBox(QStringLiteral("有%1处问题，仍然导出？").arg(count), QStringLiteral("提示"),
                                  QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, parent)
           == QMessageBox::Yes;
}
