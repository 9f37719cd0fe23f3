/*
 * Implements the behaviour shared by all form controls by attaching objects and event filters to
 * existing widgets rather than subclassing them. MarkError and ClearErrorLook keep a control's own
 * style sheet and tool tip in dynamic properties so the error look can be undone. A leave check
 * lives in a LeaveFilter child of its box; RunLeaveChecks and TKeyboardFlow::moveFocus find it
 * again by object name when they must run it by hand. TKeyboardFlow turns Enter, Down and Up into
 * moves along the focus chain and treats the inner line edit of a date or list box as that box.
 * TCodeCells uses the same moves to step between its one-character cells.
 */
#include "FormControls.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>

// ---------------------------------------------------------------- error look

void MarkError(QWidget *control, const QString &message, TErrorLook look)
{
    if (!control)
        return;
    // Only the first marking saves the originals; otherwise a second mark would save the red look
    // itself, and ClearErrorLook could not restore the plain one.
    if (!control->property("errorLook").toBool()) {
        control->setProperty("savedStyle", control->styleSheet());
        control->setProperty("savedToolTip", control->toolTip());
    }
    control->setProperty("errorLook", true);
    control->setStyleSheet(look == TErrorLook::Choice
                               ? QStringLiteral("background-color: #ff8080;")
                               : QStringLiteral("background-color: #ffd9d9; border: 1px solid #d03030;"));
    // An empty message keeps the tool tip already shown, so a second MarkError without text leaves
    // the first message in place.
    if (!message.isEmpty())
        control->setToolTip(message);
}

void ClearErrorLook(QWidget *control)
{
    // A control that was never marked, or was already cleared, is left as it is, so a style set on
    // it since is not overwritten.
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
    // Parenting the filter to the box deletes it with the box; the object name is how
    // RunLeaveChecks finds it among the box's children.
    LeaveFilter(QWidget *box, std::function<bool()> check) : QObject(box), m_box(box), m_check(std::move(check))
    {
        setObjectName(QStringLiteral("leaveCheck"));
    }

    // Runs the check unless it is running already; on failure the box takes the
    // focus back once the focus change under way has finished.
    bool run()
    {
        // The check may open a message box, which takes the focus and sends another FocusOut to
        // this box; the flag lets that nested call pass instead of running the check again.
        if (m_running)
            return true;
        m_running = true;
        const bool ok = m_check();
        m_running = false;
        if (!ok) {
            QPointer<QWidget> box = m_box;
            // Setting the focus at once would be undone by the focus change still being delivered,
            // so the call is queued; the QPointer skips it if the box is deleted in the meantime.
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
            // The FocusOut is never swallowed: the focus moves on, and only the queued call brings
            // it back.
            return false;
        }
        // In a window that is not the active one (a message box has just closed and
        // nothing gave the activation back), Qt moves the focus without focus
        // events: Tab then leaves the box unseen unless it is checked here.
        if (event->type() == QEvent::KeyPress && !m_box->isActiveWindow()) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Here a failed check swallows the Tab, so the focus simply stays.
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
    // Checks run in the order of the box's direct children and stop at the first one that fails; a
    // box with no OnLeave has no checks and passes.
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
    // QAbstractSpinBox covers date boxes; their inner edit, and the edit of an editable combo box,
    // report the outer box as their owner.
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
            // Removing first keeps a single instance on each widget when install runs again over
            // the same root.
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
    // The guard bounds the walk in case the focus chain never leads back to from.
    for (int guard = 0; guard < 10000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return;
        // A normal target: in the same window, reachable by Tab, visible, enabled, not passing its
        // focus to a proxy, and not the inner edit of another box.
        if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window)
            && w->isEnabled() && !w->focusProxy() && flowOwner(w) == w) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
        // The inner edit of some other date or list box sends the focus to that outer box; the
        // inner edit of the box being left is skipped.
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
    // While a list box's pop-up is open, Enter and the arrow keys belong to the pop-up.
    if (auto *combo = qobject_cast<QComboBox *>(flowOwner(w)); combo && combo->view()->isVisible())
        return false;
    // These keys are consumed, so a dialog's default button never sees Enter from a box in the
    // flow, and a list box does not change its item on Down.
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
    // Cells are numbered from 1 in their names, matching the 1-based arguments of setAccept, cell,
    // text and isComplete.
    for (int i = 1; i <= count; ++i) {
        auto *cell = new QLineEdit(this);
        cell->setObjectName(namePrefix + QString::number(i));
        cell->setMaxLength(1);
        cell->setAlignment(Qt::AlignCenter);
        cell->setFixedWidth(26);
        cell->installEventFilter(this);
        // With no context menu, and every key passing the filter below, text reaches a cell only
        // by typing an accepted character or through setText.
        cell->setContextMenuPolicy(Qt::NoContextMenu);
        layout->addWidget(cell);
        m_cells.append(cell);
        m_accept.append(&TCodeCells::DigitOrLetter);
    }
    layout->addStretch();
}

void TCodeCells::setAccept(int cell, Accept accept)
{
    // cell counts from 1.
    m_accept[cell - 1] = std::move(accept);
}

void TCodeCells::setAcceptAll(Accept accept)
{
    for (auto &a : m_accept)
        a = accept;
}

QString TCodeCells::text(int from, int to) const
{
    // A negative `to` means the last cell. Example: for cells "1", "" and "3", text() is "13" and
    // text(2, 3) is "3".
    if (to < 0)
        to = count();
    QString s;
    for (int i = from; i <= to; ++i)
        s += m_cells.at(i - 1)->text().trimmed();
    return s;
}

void TCodeCells::setText(const QString &text)
{
    // Positions past the text are cleared. Example: "ab" into three cells gives "A", "B" and an
    // empty third cell, or "a", "b" with setKeepCase(true); characters past the last cell are
    // dropped.
    for (int i = 0; i < m_cells.size(); ++i)
        m_cells[i]->setText(i < text.size() ? (m_keepCase ? QString(text.at(i)) : QString(text.at(i)).toUpper())
                                            : QString());
}

bool TCodeCells::isComplete(int from, int to) const
{
    if (to < 0)
        to = count();
    // A cell holding only whitespace counts as empty.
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
    // Composed input would bypass both the key events and the accept test.
    if (event->type() == QEvent::InputMethod)
        return true; // no composed (Chinese) input in a code cell
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *ke = static_cast<QKeyEvent *>(event);
    switch (ke->key()) {
    case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Up: case Qt::Key_Down:
    case Qt::Key_Tab: case Qt::Key_Backtab:
        return false; // the keyboard flow and Tab move on as everywhere
    // Backspace only moves back; it does not erase any cell, and typing over a cell replaces its
    // character instead.
    case Qt::Key_Backspace:
        TKeyboardFlow::moveFocus(cell, false);
        return true;
    default:
        break;
    }
    const QString t = ke->text();
    // Only key text of a single character goes to the cell's accept test; a rejected character, or
    // any other key, is swallowed by the return below.
    if (t.size() == 1 && m_accept.at(idx)(t.at(0))) {
        cell->setText(m_keepCase ? t : t.toUpper());
        // edited is emitted only for typed characters; setText and clear do not emit it.
        emit edited();
        TKeyboardFlow::moveFocus(cell, true);
    }
    return true;
}

// ---------------------------------------------------------------- tracking edits

void TrackEdits(QWidget *root, QObject *context, const std::function<void()> &onEdit)
{
    // Connections last until the control or `context` is destroyed. textChanged also fires for
    // text set by code, so filling a form calls onEdit as well.
    for (auto *w : root->findChildren<QLineEdit *>())
        QObject::connect(w, &QLineEdit::textChanged, context, [onEdit] { onEdit(); });
    for (auto *w : root->findChildren<QPlainTextEdit *>())
        QObject::connect(w, &QPlainTextEdit::textChanged, context, [onEdit] { onEdit(); });
    // Only checkable buttons have a state to track; plain push buttons are skipped.
    for (auto *w : root->findChildren<QAbstractButton *>())
        if (w->isCheckable())
            QObject::connect(w, &QAbstractButton::toggled, context, [onEdit] { onEdit(); });
    for (auto *w : root->findChildren<QComboBox *>())
        QObject::connect(w, &QComboBox::currentIndexChanged, context, [onEdit] { onEdit(); });
}
