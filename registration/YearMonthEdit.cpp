/*
 * A masked line edit that remembers the last accepted text. On Enter, or when focus really leaves,
 * confirm checks the edited text with Refusal. A refused text is replaced by the accepted one, an
 * error box is shown, and focus is queued back to the box. m_confirming keeps the focus events
 * raised by the error box from confirming again or overwriting the accepted value.
 */
#include "YearMonthEdit.h"
#include "ShareCommon.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>

// The mask's blank character, set by ";_" in the constructor; dateText shows it as a space.
static const QChar kBlank = QLatin1Char('_');

TYearMonthEdit::TYearMonthEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // A '0' in a Qt mask allows a digit but does not require one, so a partly filled or empty box
    // stays possible.
    setInputMask(QStringLiteral("0000年00月;_"));
    setMaximumWidth(110);
    // An empty box starts as accepted: "____年__月".
    m_accepted = displayText();
}

QString TYearMonthEdit::dateText() const
{
    QString t = displayText();
    t.replace(kBlank, QLatin1Char(' '));
    return t;
}

void TYearMonthEdit::setDateText(const QString &text)
{
    const int y = text.indexOf(QStringLiteral("年"));
    const int m = text.indexOf(QStringLiteral("月"));
    QString year, month;
    if (y >= 0) {
        year = text.left(y);
        // "2013年06月" gives y=4, m=7, year "2013", month "06". "年  月" gives an empty year and the
        // month "  ".
        month = m > y ? text.mid(y + 1, m - y - 1) : text.mid(y + 1);
    } else {
        // Without "年" the first four characters are taken as the year, and the month stays empty,
        // so it is padded to two blanks.
        year = text.left(4);
    }
    // A stored text lost its leading blanks to trimming: the year stands at the right.
    year = year.right(4).rightJustified(4, QLatin1Char(' '));
    month = month.left(2).leftJustified(2, QLatin1Char(' '));
    setText(year + QStringLiteral("年") + month + QStringLiteral("月"));
    m_accepted = displayText();
}

QString TYearMonthEdit::yearPart() const
{
    return dateText().left(4);
}

QString TYearMonthEdit::monthPart() const
{
    // Position 5 skips the four year places and "年".
    return dateText().mid(5, 2);
}

bool TYearMonthEdit::isBlank() const
{
    return yearPart().trimmed().isEmpty() && monthPart().trimmed().isEmpty();
}

bool TYearMonthEdit::isIncomplete() const
{
    return yearPart().trimmed().isEmpty() || monthPart().trimmed().isEmpty();
}

QString TYearMonthEdit::Refusal(const QString &edited)
{
    const QString year = edited.left(4);
    const QString month = edited.mid(5, 2);
    const QString places = year + month;
    // All six places unfilled means an empty date, which is accepted.
    if (places.count(kBlank) == places.size())
        return QString();
    // Partly filled values are refused; a space counts as unfilled like "_".
    if (places.contains(kBlank) || places.contains(QLatin1Char(' ')))
        return QStringLiteral("输入的日期格式不正确！");
    const int y = year.toInt();
    // Years 1901 to 2050 are taken; 1900 itself is refused.
    if (y <= 1900 || y > 2050)
        return QStringLiteral("输入的年度数据不符合逻辑！");
    const int m = month.toInt();
    if (m < 1 || m > 12)
        return QStringLiteral("输入的月份数据不符合逻辑！");
    return QString();
}

bool TYearMonthEdit::confirm()
{
    const QString edited = displayText();
    // Unchanged text is taken without a check, so a value set by setDateText is never refused on
    // leaving.
    if (edited == m_accepted)
        return true;
    const QString refusal = Refusal(edited);
    if (refusal.isEmpty()) {
        m_accepted = edited;
        return true;
    }
    // Set while the text is put back and the modal box is up, so the focus events this causes
    // neither reset m_accepted nor re-enter confirm.
    m_confirming = true;
    setText(m_accepted);
    Share().ErrorBox(refusal, QStringLiteral("错误"), this);
    m_confirming = false;
    return false;
}

void TYearMonthEdit::focusInEvent(QFocusEvent *event)
{
    if (!m_confirming)
        m_accepted = displayText();
    QLineEdit::focusInEvent(event);
}

void TYearMonthEdit::focusOutEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    // Losing focus to another window, a popup or the menu bar does not count as leaving, so
    // opening a context menu does not trigger the check.
    const bool leaving = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
                         && reason != Qt::MenuBarFocusReason;
    QLineEdit::focusOutEvent(event);
    if (leaving && !m_confirming && !confirm()) {
        // The focus is handed back after the current focus change has finished; the QPointer skips
        // this if the box is gone by then.
        QPointer<TYearMonthEdit> self = this;
        QMetaObject::invokeMethod(
            this, [self] { if (self) self->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
    }
}

void TYearMonthEdit::keyPressEvent(QKeyEvent *event)
{
    // A refused Enter never reaches QLineEdit, so no returnPressed or editingFinished is emitted
    // for it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !confirm())
        return;
    QLineEdit::keyPressEvent(event);
}
