#pragma once
// A year-and-month box in a fixed frame: four digit places, "年", two digit
// places, "月". The literals are part of its text, so a filled box reads like
// "2013年06月" and an unfilled one "    年  月". A value is checked when the user
// leaves or confirms the box; a refused value is not taken.

#include <QLineEdit>

class TYearMonthEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TYearMonthEdit(QWidget *parent = nullptr);

    // The box's text with unfilled places as blanks.
    QString dateText() const;
    // Fills the box from a stored text ("2013年06月", "年  月" ...) and takes it as accepted.
    void setDateText(const QString &text);
    QString yearPart() const;  // four characters, unfilled places blank
    QString monthPart() const; // two characters
    // Neither part holds anything.
    bool isBlank() const;
    // Either part has nothing but blanks.
    bool isIncomplete() const;

    // The refusal message for a text as edited (unfilled places "_"); empty when accepted.
    static QString Refusal(const QString &edited);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Takes the edited value or puts the last accepted one back; false when refused.
    bool confirm();
    QString m_accepted; // the value before this round of editing
    bool m_confirming = false;
};
