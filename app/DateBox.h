#pragma once
// TDateBox: a date that a clerk can type or pick. It takes "2020-01-15",
// "2020/1/15", "2020.1.15" and "20200115", shows every date as yyyy-MM-dd once
// the box is left, and refuses anything else with a message, keeping the text
// for mending. A calendar (button or Alt+Down) picks a date in the program's
// locale. An empty box means "no date".

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

class TDateBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit TDateBox(QWidget *parent = nullptr);

    // The date shown; invalid when the box is empty or its text is not a date.
    QDate date() const { return Parse(text()); }
    // An invalid date empties the box.
    void setDate(const QDate &date);
    // "yyyy-MM-dd", or empty when the box holds no date.
    QString dateText() const;
    // Fills the box from stored text in any accepted form; anything else empties it.
    void setDateText(const QString &text);
    bool isEmpty() const { return text().trimmed().isEmpty(); }
    // Empty, or a date in one of the accepted forms.
    bool isValidInput() const { return isEmpty() || Parse(text()).isValid(); }

    static QDate Parse(const QString &text);
    static QString InvalidMessage();

    // Puts a date in as the user's own edit (the calendar, a "today" button).
    void pick(const QDate &date);
    void showCalendar();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCalendarWidget *m_calendar = nullptr;
};
