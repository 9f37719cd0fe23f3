/*
 * A line edit for dates. Typing is filtered to digits and "./-" up to ten characters, and a
 * trailing action, Alt+Down or F4 opens a popup calendar. Leaving the box parses the text with
 * Parse, then either rewrites it as yyyy-MM-dd or shows InvalidMessage and returns false to
 * OnLeave. The calendar is built on first use and reused. A date picked from it goes through pick,
 * so edit tracking sees it as typing. date, dateText and setDateText all go through Parse, so
 * every accepted form ends up as the same normalised text.
 */
#include "DateBox.h"
#include "EntryForm.h"
#include "ShareCommon.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>

TDateBox::TDateBox(QWidget *parent)
    : QLineEdit(parent)
{
    setPlaceholderText(QStringLiteral("年-月-日"));
    // The width of ten digits plus 44 pixels leaves room beside the text for the trailing calendar
    // action.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 44);
    // The filter only limits characters and length, so "2020-13-99" gets through it; the real
    // check is Parse when the box is left.
    AcceptPattern(this, QStringLiteral("[0-9./-]{0,10}"));
    QAction *pick = addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("calendar_Act"));
    pick->setToolTip(QStringLiteral("选择日期"));
    connect(pick, &QAction::triggered, this, &TDateBox::showCalendar);
    // Leaving the box puts a typed date into its one form, or says what is wrong.
    OnLeave(this, [this] {
        if (isEmpty())
            return true;
        const QDate d = Parse(text());
        if (!d.isValid()) {
            Share().InfoBox(InvalidMessage(), QStringLiteral("提示"), this);
            return false;
        }
        // "2020/1/5" parses to 2020-01-05 and the box is rewritten. Text that is already normal is
        // not set again, so it raises no extra change signal.
        const QString normal = d.toString(QStringLiteral("yyyy-MM-dd"));
        if (normal != text())
            setText(normal);
        return true;
    });
}

QString TDateBox::InvalidMessage()
{
    return QStringLiteral("日期填写不正确，请按“2020-01-15”的格式填写！");
}

QDate TDateBox::Parse(const QString &text)
{
    const QString t = text.trimmed();
    // The backreference makes both separators the same: "2020/1/15" matches, "2020-1/15" does not.
    // Both patterns are static so they are compiled once.
    static const QRegularExpression separated(QStringLiteral("^(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})$"));
    // Month and day need exactly two digits each: "20200115" matches, "2020115" matches neither
    // pattern and gives an invalid date.
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    QRegularExpressionMatch m = separated.match(t);
    int y = 0, mo = 0, d = 0;
    if (m.hasMatch()) {
        y = m.captured(1).toInt();
        mo = m.captured(3).toInt();
        d = m.captured(4).toInt();
    } else if ((m = compact.match(t)).hasMatch()) {
        y = m.captured(1).toInt();
        mo = m.captured(2).toInt();
        d = m.captured(3).toInt();
    } else {
        return QDate();
    }
    // Years below 1900 are refused, e.g. "0020-01-15". Four captured digits keep the year at 9999
    // or below.
    if (y < 1900)
        return QDate();
    return QDate(y, mo, d); // invalid for a month or day out of range
}

void TDateBox::setDate(const QDate &date)
{
    setText(date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString());
}

QString TDateBox::dateText() const
{
    const QDate d = date();
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

void TDateBox::setDateText(const QString &text)
{
    setDate(Parse(text));
}

void TDateBox::pick(const QDate &date)
{
    // The text is compared before and after, so picking the date already shown emits nothing.
    // setText alone never emits textEdited.
    const QString before = text();
    setDate(date);
    if (text() != before)
        emit textEdited(text()); // tracked like typing
}

void TDateBox::showCalendar()
{
    if (!m_calendar) {
        // Created once and parented to the box. Later calls only reposition and show it.
        m_calendar = new QCalendarWidget(this);
        m_calendar->setObjectName(QStringLiteral("calendar"));
        // As a Qt::Popup it closes by itself when the user clicks outside it.
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setGridVisible(true);
        m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate &d) {
            // The popup is hidden before the date goes in, so focus can return to the box.
            m_calendar->hide();
            pick(d);
            setFocus(Qt::PopupFocusReason);
        });
        // A single click is forwarded to activated, so one click picks a date, not only a double
        // click or Enter.
        connect(m_calendar, &QCalendarWidget::clicked, m_calendar, &QCalendarWidget::activated);
    }
    const QDate shown = date();
    // An empty or invalid box opens the calendar on today.
    m_calendar->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
    // The calendar is sized first, so its width and height are real for the placement below.
    m_calendar->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen *screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        // If the calendar would run past the bottom of the usable screen, it opens above the box
        // instead. It is also shifted left so it stays inside the right edge.
        if (at.y() + m_calendar->height() > room.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_calendar->height());
        at.setX(qMin(at.x(), room.right() - m_calendar->width()));
    }
    m_calendar->move(at);
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void TDateBox::keyPressEvent(QKeyEvent *event)
{
    // Alt+Down or F4 opens the calendar and the key goes no further; every other key reaches the
    // line edit.
    if ((event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) || event->key() == Qt::Key_F4) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
