#include "EntryForm.h"
#include "DataModule.h"
#include "DateBox.h"
#include "ShareCommon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSqlQuery>
#include <QValidator>
#include <QVBoxLayout>

// ---------------------------------------------------------------- text widths

namespace {

// The one validator of a text box: the characters it lets in and, for columns
// whose width counts GBK bytes, that width. A box has room for one validator
// only, so a character filter and a width limit must share it, whichever of the
// two is set first.
class TBoxValidator : public QValidator
{
public:
    explicit TBoxValidator(QObject *parent) : QValidator(parent) {}
    void setPattern(const QString &pattern) { m_pattern = QRegularExpression(QRegularExpression::anchoredPattern(pattern)); }
    void setBytes(int bytes) { m_bytes = bytes; }
    State validate(QString &input, int &) const override
    {
        if (m_pattern.isValid() && !m_pattern.pattern().isEmpty() && !m_pattern.match(input).hasMatch())
            return Invalid;
        if (m_bytes > 0 && GbkLength(input) > m_bytes)
            return Invalid;
        return Acceptable;
    }
    static TBoxValidator *of(QLineEdit *line)
    {
        if (auto *v = dynamic_cast<TBoxValidator *>(const_cast<QValidator *>(line->validator())))
            return v;
        auto *v = new TBoxValidator(line);
        line->setValidator(v);
        return v;
    }

private:
    QRegularExpression m_pattern;
    int m_bytes = 0;
};

QString truncateTo(const QString &text, int width, bool bytes)
{
    if (!bytes)
        return text.left(width);
    QString out = text;
    while (!out.isEmpty() && GbkLength(out) > width)
        out.chop(1);
    return out;
}

} // namespace

void LimitTextWidth(QWidget *box, int width, bool bytes)
{
    if (width <= 0)
        return;
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        line->setMaxLength(width);
        if (bytes)
            TBoxValidator::of(line)->setBytes(width);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(box)) {
        QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, width, bytes] {
            const QString text = memo->toPlainText();
            const QString cut = truncateTo(text, width, bytes);
            if (cut != text) {
                memo->setPlainText(cut);
                QTextCursor c = memo->textCursor();
                c.movePosition(QTextCursor::End);
                memo->setTextCursor(c);
            }
        });
    }
}

void AcceptPattern(QLineEdit *box, const QString &pattern)
{
    TBoxValidator::of(box)->setPattern(pattern);
}

void AllowOnly(QLineEdit *box, const QString &characters)
{
    AcceptPattern(box, QStringLiteral("[%1]*").arg(characters));
}

QString ItemCode(const QString &item)
{
    const int eq = item.indexOf(QLatin1Char('='));
    return eq < 0 ? item : item.left(eq);
}

QString ItemName(const QString &item)
{
    const int eq = item.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : item.mid(eq + 1);
}

// ---------------------------------------------------------------- TFieldSet

TFieldSet::TFieldSet(QString table)
    : m_table(std::move(table))
{
}

TFieldBinding &TFieldSet::add(TFieldBinding b)
{
    m_bindings.append(std::move(b));
    return m_bindings.last();
}

void TFieldSet::limitToColumn(QWidget *box, const QString &column) const
{
    if (!DMOD || m_table.isEmpty())
        return;
    if (const TColumnInfo *c = DMOD->Column(m_table, column))
        LimitTextWidth(box, c->width, c->widthInBytes);
}

TFieldBinding &TFieldSet::text(const QString &column, QLineEdit *box, TFieldBinding::Added added)
{
    limitToColumn(box, column);
    return add({column, QStringLiteral("S"), added, [box] { return SqlText(box->text()); },
                [box](const QString &v) { box->setText(v); }, {}});
}

TFieldBinding &TFieldSet::memo(const QString &column, QPlainTextEdit *box, TFieldBinding::Added added)
{
    limitToColumn(box, column);
    return add({column, QStringLiteral("S"), added, [box] { return SqlText(box->toPlainText()); },
                [box](const QString &v) { box->setPlainText(v); }, {}});
}

TFieldBinding &TFieldSet::number(const QString &column, QLineEdit *box)
{
    return add({column, QStringLiteral("I"), TFieldBinding::WhenNotEmpty,
                [box] { return box->text().trimmed(); },
                [box](const QString &v) { box->setText(v); }, {}});
}

TFieldBinding &TFieldSet::flag(const QString &column, QAbstractButton *box)
{
    return add({column, QStringLiteral("S"), TFieldBinding::Always,
                [box] { return FlagToText(box->isChecked()); },
                [box](const QString &v) { box->setChecked(IsOneText(v)); }, {}});
}

TFieldBinding &TFieldSet::choice(const QString &column, const QList<QPair<QAbstractButton *, QString>> &buttons,
                                 QAbstractButton *fallback, TFieldBinding::Added added)
{
    return add({column, QStringLiteral("S"), added,
                [buttons] {
                    for (const auto &b : buttons)
                        if (b.first->isChecked())
                            return b.second;
                    return QString();
                },
                [buttons, fallback](const QString &v) {
                    for (const auto &b : buttons)
                        if (b.second == v) {
                            b.first->setChecked(true);
                            return;
                        }
                    if (fallback)
                        fallback->setChecked(true);
                },
                {}});
}

TFieldBinding &TFieldSet::date(const QString &column, TDateBox *box, TFieldBinding::Added added)
{
    return add({column, QStringLiteral("S"), added, [box] { return box->dateText(); },
                [box](const QString &v) {
                    // Stored text that is no date is shown as it is, for the user to mend.
                    const QDate d = TDateBox::Parse(v.left(10));
                    if (d.isValid())
                        box->setDate(d);
                    else
                        box->setText(v.trimmed());
                },
                {}});
}

TFieldBinding &TFieldSet::combo(const QString &column, QComboBox *box, int part)
{
    return add({column, QStringLiteral("S"), TFieldBinding::WhenNotEmpty,
                [box, part] {
                    const QString item = box->currentIndex() < 0 ? QString() : box->currentText();
                    return SqlText(part == 0 ? ItemCode(item) : ItemName(item));
                },
                [box, part](const QString &v) {
                    for (int i = 0; i < box->count(); ++i) {
                        const QString item = box->itemText(i);
                        if ((part == 0 ? ItemCode(item) : ItemName(item)) == v) {
                            box->setCurrentIndex(i);
                            return;
                        }
                    }
                },
                {}});
}

TFieldBinding &TFieldSet::value(const QString &column, std::function<QString()> get,
                                std::function<void(const QString &)> set, TFieldBinding::Added added,
                                const QString &kind)
{
    return add({column, kind, added, std::move(get), std::move(set), {}});
}

void TFieldSet::fill(TFieldList &list) const
{
    for (const TFieldBinding &b : m_bindings) {
        const QString v = b.get();
        const bool include = b.include ? b.include()
                                       : (b.added == TFieldBinding::Always || !v.trimmed().isEmpty());
        // A number column is never written empty: it would break the statement.
        if (!include || (b.kind == QLatin1String("I") && v.trimmed().isEmpty()))
            continue;
        list.append({b.column, b.kind, v});
    }
}

void TFieldSet::load(const QSqlRecord &record) const
{
    for (const TFieldBinding &b : m_bindings)
        if (b.set) {
            const QVariant v = FieldValue(record, b.column);
            if (v.isValid())
                b.set(v.isNull() ? QString() : v.toString());
        }
}

// ---------------------------------------------------------------- statements

static bool isIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

bool InsertRow(const QString &table, const TFieldList &fields)
{
    if (fields.isEmpty() || !isIdentifier(table))
        return false;
    QStringList cols, marks;
    QVariantList values;
    for (const TFieldRec &f : fields) {
        const TColumnInfo *c = DMOD->Column(table, f.FieldName);
        if (!c) {
            qWarning("insert into %s: no column %s", qPrintable(table), qPrintable(f.FieldName));
            return false;
        }
        cols << QLatin1Char('`') + c->name + QLatin1Char('`');
        marks << QStringLiteral("?");
        // An empty text is written as '' (never NULL): a number column then stores 0.
        values << (f.FieldValue.isNull() ? QStringLiteral("") : f.FieldValue);
    }
    return DMOD->Exec(QStringLiteral("INSERT INTO `%1` (%2) values (%3)")
                          .arg(table.toLower(), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                      values);
}

// ---------------------------------------------------------------- error look

void MarkError(QWidget *control, const QString &message, TErrorLook look)
{
    if (!control)
        return;
    if (!control->property("errorLook").toBool()) {
        control->setProperty("savedStyle", control->styleSheet());
        control->setProperty("savedToolTip", control->toolTip());
    }
    control->setProperty("errorLook", true);
    control->setStyleSheet(look == TErrorLook::Choice
                               ? QStringLiteral("background-color: #ff8080;")
                               : QStringLiteral("background-color: #ffd9d9; border: 1px solid #d03030;"));
    if (!message.isEmpty())
        control->setToolTip(message);
}

void ClearErrorLook(QWidget *control)
{
    if (!control || !control->property("errorLook").toBool())
        return;
    control->setProperty("errorLook", false);
    control->setStyleSheet(control->property("savedStyle").toString());
    control->setToolTip(control->property("savedToolTip").toString());
}

// ---------------------------------------------------------------- leaving a box

namespace {

class LeaveFilter : public QObject
{
public:
    LeaveFilter(QWidget *box, std::function<bool()> check) : QObject(box), m_box(box), m_check(std::move(check))
    {
        setObjectName(QStringLiteral("leaveCheck"));
    }

    // Runs the check unless it is running already; on failure the box takes the
    // focus back once the focus change under way has finished.
    bool run()
    {
        if (m_running)
            return true;
        m_running = true;
        const bool ok = m_check();
        m_running = false;
        if (!ok) {
            QPointer<QWidget> box = m_box;
            QMetaObject::invokeMethod(
                m_box, [box] { if (box) box->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
        }
        return ok;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_box)
            return false;
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Switching windows, opening a menu or a pop-up is not leaving the box.
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
                || reason == Qt::MenuBarFocusReason)
                return false;
            run();
            return false;
        }
        // In a window that is not the active one (a message box has just closed and
        // nothing gave the activation back), Qt moves the focus without focus
        // events: Tab then leaves the box unseen unless it is checked here.
        if (event->type() == QEvent::KeyPress && !m_box->isActiveWindow()) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !run())
                return true;
        }
        return false;
    }

private:
    QWidget *m_box;
    std::function<bool()> m_check;
    bool m_running = false;
};

} // namespace

void OnLeave(QWidget *box, std::function<bool()> check)
{
    box->installEventFilter(new LeaveFilter(box, std::move(check)));
}

bool RunLeaveChecks(QWidget *box)
{
    for (QObject *filter : box->findChildren<QObject *>(QStringLiteral("leaveCheck"), Qt::FindDirectChildrenOnly))
        if (!static_cast<LeaveFilter *>(filter)->run())
            return false;
    return true;
}

// ---------------------------------------------------------------- keyboard flow

static QWidget *flowOwner(QWidget *w)
{
    // The line edit inside a date box or list box belongs to that box.
    QWidget *p = w->parentWidget();
    if (p && (qobject_cast<QAbstractSpinBox *>(p) || qobject_cast<QComboBox *>(p)))
        return p;
    return w;
}

void TKeyboardFlow::install(QWidget *root)
{
    const auto children = root->findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QCheckBox *>(w)
            || qobject_cast<QRadioButton *>(w) || qobject_cast<QComboBox *>(w)) {
            w->removeEventFilter(this);
            w->installEventFilter(this);
        }
    }
}

void TKeyboardFlow::moveFocus(QWidget *from, bool forward)
{
    from = flowOwner(from);
    // Focus events only flow in the active window; elsewhere the box's leave
    // checks are run here so that no move skips them.
    if (!from->isActiveWindow() && !RunLeaveChecks(from))
        return;
    QWidget *w = from;
    QWidget *window = from->window();
    for (int guard = 0; guard < 10000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return;
        if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window)
            && w->isEnabled() && !w->focusProxy() && flowOwner(w) == w) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
        if (w->window() == window && flowOwner(w) != w && flowOwner(w) != from && w->isVisibleTo(window)
            && w->isEnabled()) {
            flowOwner(w)->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool TKeyboardFlow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    const auto *keyEvent = static_cast<QKeyEvent *>(event);
    const int key = keyEvent->key();
    // Alt+Down opens a list or a calendar.
    if (keyEvent->modifiers() & Qt::AltModifier)
        return false;
    if (auto *combo = qobject_cast<QComboBox *>(flowOwner(w)); combo && combo->view()->isVisible())
        return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
        moveFocus(w, true);
        return true;
    }
    if (key == Qt::Key_Up) {
        moveFocus(w, false);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- code cells

TCodeCells::TCodeCells(const QString &namePrefix, int count, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (int i = 1; i <= count; ++i) {
        auto *cell = new QLineEdit(this);
        cell->setObjectName(namePrefix + QString::number(i));
        cell->setMaxLength(1);
        cell->setAlignment(Qt::AlignCenter);
        cell->setFixedWidth(26);
        cell->installEventFilter(this);
        cell->setContextMenuPolicy(Qt::NoContextMenu);
        layout->addWidget(cell);
        m_cells.append(cell);
        m_accept.append(&TCodeCells::DigitOrLetter);
    }
    layout->addStretch();
}

void TCodeCells::setAccept(int cell, Accept accept)
{
    m_accept[cell - 1] = std::move(accept);
}

void TCodeCells::setAcceptAll(Accept accept)
{
    for (auto &a : m_accept)
        a = accept;
}

QString TCodeCells::text(int from, int to) const
{
    if (to < 0)
        to = count();
    QString s;
    for (int i = from; i <= to; ++i)
        s += m_cells.at(i - 1)->text().trimmed();
    return s;
}

void TCodeCells::setText(const QString &text)
{
    for (int i = 0; i < m_cells.size(); ++i)
        m_cells[i]->setText(i < text.size() ? (m_keepCase ? QString(text.at(i)) : QString(text.at(i)).toUpper())
                                            : QString());
}

bool TCodeCells::isComplete(int from, int to) const
{
    if (to < 0)
        to = count();
    for (int i = from; i <= to; ++i)
        if (m_cells.at(i - 1)->text().trimmed().isEmpty())
            return false;
    return true;
}

void TCodeCells::clear()
{
    for (QLineEdit *c : m_cells)
        c->clear();
}

bool TCodeCells::eventFilter(QObject *watched, QEvent *event)
{
    auto *cell = qobject_cast<QLineEdit *>(watched);
    const int idx = int(m_cells.indexOf(cell));
    if (idx < 0)
        return false;
    if (event->type() == QEvent::InputMethod)
        return true; // no composed (Chinese) input in a code cell
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *ke = static_cast<QKeyEvent *>(event);
    switch (ke->key()) {
    case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Up: case Qt::Key_Down:
    case Qt::Key_Tab: case Qt::Key_Backtab:
        return false; // the keyboard flow and Tab move on as everywhere
    case Qt::Key_Backspace:
        TKeyboardFlow::moveFocus(cell, false);
        return true;
    default:
        break;
    }
    const QString t = ke->text();
    if (t.size() == 1 && m_accept.at(idx)(t.at(0))) {
        cell->setText(m_keepCase ? t : t.toUpper());
        emit edited();
        TKeyboardFlow::moveFocus(cell, true);
    }
    return true;
}

// ---------------------------------------------------------------- tracking edits

void TrackEdits(QWidget *root, QObject *context, const std::function<void()> &onEdit)
{
    for (auto *w : root->findChildren<QLineEdit *>())
        QObject::connect(w, &QLineEdit::textChanged, context, [onEdit] { onEdit(); });
    for (auto *w : root->findChildren<QPlainTextEdit *>())
        QObject::connect(w, &QPlainTextEdit::textChanged, context, [onEdit] { onEdit(); });
    for (auto *w : root->findChildren<QAbstractButton *>())
        if (w->isCheckable())
            QObject::connect(w, &QAbstractButton::toggled, context, [onEdit] { onEdit(); });
    for (auto *w : root->findChildren<QComboBox *>())
        QObject::connect(w, &QComboBox::currentIndexChanged, context, [onEdit] { onEdit(); });
}

// ---------------------------------------------------------------- TEntryForm

TEntryForm::TEntryForm(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::Widget);
    m_fields.value(QStringLiteral("iid"), [this] { return m_iid; });
    // A docked form is taller than its page: a control that gets the focus by key
    // (Enter, Down, a failed check) is scrolled into view. A click needs no help.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (!now || !isAncestorOf(now) || QGuiApplication::mouseButtons() != Qt::NoButton)
            return;
        for (QWidget *p = parentWidget(); p; p = p->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(p)) {
                area->ensureWidgetVisible(now, 20, 40);
                return;
            }
    });
}

TEntryForm::~TEntryForm() = default;

void TEntryForm::finishSetup()
{
    TrackEdits(this, this, [this] {
        if (!m_loading)
            setModified(true);
    });
    for (auto *list : findChildren<TStripList *>())
        connect(list, &TStripList::edited, this, [this] {
            if (!m_loading)
                setModified(true);
        });
    if (!m_flow)
        m_flow = new TKeyboardFlow(this);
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
    if (m_modified == modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

void TEntryForm::loadingGuard(const std::function<void()> &fn)
{
    const bool was = m_loading;
    m_loading = true;
    fn();
    m_loading = was;
}

void TEntryForm::ClearRecord()
{
    loadingGuard([this] {
        for (auto *list : findChildren<TStripList *>())
            list->clear();
        for (auto *w : findChildren<QLineEdit *>()) {
            QWidget *p = w->parentWidget();
            if (!qobject_cast<QAbstractSpinBox *>(p) && !qobject_cast<QComboBox *>(p))
                w->clear();
        }
        for (auto *w : findChildren<QPlainTextEdit *>())
            w->clear();
        for (auto *w : findChildren<QCheckBox *>())
            w->setChecked(false);
        for (auto *g : findChildren<QButtonGroup *>())
            g->setExclusive(false);
        for (auto *w : findChildren<QRadioButton *>()) {
            const bool auto_ = w->autoExclusive();
            w->setAutoExclusive(false);
            w->setChecked(false);
            w->setAutoExclusive(auto_);
        }
        for (auto *g : findChildren<QButtonGroup *>())
            g->setExclusive(true);
        for (auto *w : findChildren<QComboBox *>())
            w->setCurrentIndex(-1);
        resetErrorLooks();
        afterClear();
    });
}

void TEntryForm::LoadRecord(const QString &iid)
{
    ClearRecord();
    m_iid = iid;
    loadingGuard([this] {
        QSqlQuery q = DMOD->Select(QStringLiteral("select * from `%1` where iid = ?").arg(m_fields.table().toLower()),
                                   {m_iid});
        QSqlRecord rec;
        if (q.isActive() && q.next()) {
            rec = q.record();
            m_fields.load(rec);
        }
        loadExtra(rec);
    });
    setModified(false);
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
    const QString dates = checkTypedDates();
    return dates.isEmpty() ? runChecks() : dates;
}

QString TEntryForm::checkTypedDates()
{
    // A typed date that is no date would be written as "no date": the user is
    // told instead, even before a draft, and the text stays for mending.
    for (TDateBox *box : findChildren<TDateBox *>())
        if (box->isVisibleTo(this) && !box->isValidInput())
            return fail(box, TDateBox::InvalidMessage());
    return QString();
}

const TFieldList *TEntryForm::GetFieldList()
{
    if (m_iid.isEmpty() && m_opening.makesRecordId)
        m_iid = DMOD ? DMOD->NewUnusedRecordId() : Share().NewRecordId();
    if (m_iid.isEmpty()) {
        Share().WarnBox(QStringLiteral("系统创建系统UUID失败！本系统不能正确使用，请联系系统管理员。"),
                        QStringLiteral("警告"), this);
        return nullptr;
    }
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
    if (!list || list->isEmpty())
        return false;
    const QString table = m_fields.table().toLower();
    // Delete and insert in one transaction: a failed insert keeps the old rows.
    const bool ok = DMOD->InTransaction([&] {
        QStringList tables = {table};
        tables += extraTables();
        for (const QString &t : std::as_const(tables))
            if (!DMOD->Exec(QStringLiteral("delete from `%1` where iid = ?").arg(t.toLower()), {m_iid}))
                return false;
        return InsertRow(table, *list) && writeSubRows();
    });
    const TFormOpening &o = m_opening;
    if (o.status && o.statusPosition > 0
        && (o.markMode == TMarkMode::Always || (o.markMode == TMarkMode::AfterWrite && ok)))
        o.status->mark(m_iid, o.statusPosition); // the record whose rows were written
    return ok;
}

bool TEntryForm::SaveRecord(bool draft)
{
    if (!draft) {
        beforeFinalSave();
        const QString message = CheckRecord();
        if (!message.isEmpty()) {
            Share().InfoBox(message, QStringLiteral("提示"), this);
            return false;
        }
        if (!WriteRows()) {
            Share().ShowMessageBox(QStringLiteral("保存信息失败！"), QStringLiteral("提示"), QMessageBox::Warning,
                                   QMessageBox::Ok, this);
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
            Share().ShowMessageBox(QStringLiteral("保存数据失败！"), QStringLiteral("提示"), QMessageBox::Warning,
                                   QMessageBox::Ok, this);
            return false;
        }
        Share().ShowMessageBox(QStringLiteral("保存草稿成功！"), QStringLiteral("提示"), QMessageBox::Warning,
                               QMessageBox::Ok, this);
    }
    setModified(false);
    if (m_opening.status && m_opening.statusPosition > 0)
        m_opening.status->set(m_iid, draft ? QStringLiteral("2") : QStringLiteral("1"), m_opening.statusPosition);
    afterSaved(draft);
    emit saved(draft);
    return true;
}

void TEntryForm::PrintRecord()
{
    if (m_iid.isEmpty())
        return;
    if (m_modified) {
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
    const QString path = TReportPrinter::TemplatePath(m_opening.printTemplate);
    if (TReportPrinter::CheckTemplate(path, this))
        print(path);
}

void TEntryForm::print(const QString &templatePath)
{
    TReportPrinter::Preview(templatePath, printData(), this);
}

// ---------------------------------------------------------------- strips

TRowStrip::TRowStrip(QWidget *parent)
    : QWidget(parent)
{
    m_numberLabel = new QLabel(this);
    m_numberLabel->setObjectName(QStringLiteral("lb_xh"));
    m_numberLabel->setMinimumWidth(28);
    m_numberLabel->setAlignment(Qt::AlignCenter);
}

bool TRowStrip::isEmpty() const
{
    for (const TFieldBinding &b : m_fields.bindings()) {
        const QString v = b.get ? b.get() : QString();
        if (!v.trimmed().isEmpty() && v != QLatin1String("0"))
            return false;
    }
    return true;
}

void TRowStrip::setNumber(int n)
{
    m_number = n;
    m_numberLabel->setText(QString::number(n));
}

TStripList::TStripList(const QString &table, Factory factory, QWidget *parent)
    : QWidget(parent), m_table(table), m_factory(std::move(factory))
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(1);
    m_layout->addStretch();
}

TRowStrip *TStripList::addStrip()
{
    TRowStrip *s = m_factory(this);
    s->fields().setTable(m_table);
    m_layout->insertWidget(m_layout->count() - 1, s);
    m_strips.append(s);
    TrackEdits(s, this, [this] { emit edited(); });
    connect(s, &TRowStrip::edited, this, &TStripList::edited);
    connect(s, &TRowStrip::removeRequested, this, [this](TRowStrip *strip) {
        removeStrip(strip);
        emit stripRemoved();
        emit edited();
    });
    for (QWidget *p = parentWidget(); p; p = p->parentWidget())
        if (auto *form = qobject_cast<TEntryForm *>(p)) {
            if (form->m_flow)
                form->m_flow->install(s);
            break;
        }
    s->show();
    if (m_keepNumbers)
        s->setNumber(int(m_strips.size()));
    else
        renumber();
    emit edited();
    return s;
}

void TStripList::removeStrip(TRowStrip *strip)
{
    if (!m_strips.removeOne(strip))
        return;
    strip->hide();
    strip->deleteLater();
    if (!m_keepNumbers)
        renumber();
}

void TStripList::clear()
{
    for (TRowStrip *s : std::as_const(m_strips)) {
        s->hide();
        s->deleteLater();
    }
    m_strips.clear();
}

void TStripList::renumber()
{
    for (int i = 0; i < m_strips.size(); ++i)
        m_strips[i]->setNumber(i + 1);
}

QString TStripList::check() const
{
    for (TRowStrip *s : m_strips) {
        const QString m = s->check();
        if (!m.isEmpty())
            return m;
    }
    return QString();
}

bool TStripList::insertRow(const QString &table, const QString &iid, TRowStrip *strip, int number,
                           const QList<QPair<QString, QString>> &fixed, const QString &numberColumn)
{
    TFieldList row = {{QStringLiteral("iid"), QStringLiteral("S"), iid}};
    for (const auto &f : fixed)
        row.append({f.first, QStringLiteral("S"), f.second});
    row.append({numberColumn, QStringLiteral("I"), QString::number(number)});
    strip->fields().fill(row);
    return InsertRow(table, row);
}

bool TStripList::write(const QString &iid) const
{
    QString where = QStringLiteral("iid = ?");
    QVariantList keys = {iid};
    for (const auto &f : m_fixed) {
        if (!isIdentifier(f.first))
            return false;
        where += QStringLiteral(" and `%1` = ?").arg(f.first);
        keys << f.second;
    }
    if (!DMOD->Exec(QStringLiteral("delete from `%1` where %2").arg(m_table.toLower(), where), keys))
        return false;
    for (int i = 0; i < m_strips.size(); ++i)
        if (!m_strips[i]->isEmpty() && !insertRow(m_table, iid, m_strips[i], i + 1, m_fixed, m_numberColumn))
            return false;
    return true;
}

void TStripList::load(const QString &iid)
{
    clear();
    if (!isIdentifier(m_numberColumn))
        return;
    QString where = QStringLiteral("iid = ?");
    QVariantList keys = {iid};
    for (const auto &f : m_fixed) {
        if (!isIdentifier(f.first))
            return;
        where += QStringLiteral(" and `%1` = ?").arg(f.first);
        keys << f.second;
    }
    QSqlQuery q = DMOD->Select(QStringLiteral("select * from `%1` where %2 order by `%3` + 0")
                                   .arg(m_table.toLower(), where, m_numberColumn),
                               keys);
    while (q.isActive() && q.next())
        addStrip()->loadRow(q.record());
}
