#pragma once
// An industry class held by a code box and a name box, both filled from the
// industry picker only: a key in the empty code box (or the button beside it)
// opens the picker, Backspace in a filled one empties code and name, and any
// other key is dropped. The picker is made on first use and kept.

#include <QObject>

class QAbstractButton;
class QLineEdit;
class QWidget;
class Tsel_hy_Form;

class TIndustryCode : public QObject
{
    Q_OBJECT
public:
    // `owner` parents the picker; `button` may be null.
    TIndustryCode(QLineEdit *code, QLineEdit *name, QAbstractButton *button, QWidget *owner);

    // Opens the picker on the current code; a class chosen there fills both boxes.
    void pick();
    Tsel_hy_Form *picker() const { return m_picker; }

signals:
    // A class came from the picker.
    void picked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_code;
    QLineEdit *m_name;
    QWidget *m_owner;
    Tsel_hy_Form *m_picker = nullptr;
};
