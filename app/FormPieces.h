#pragma once
// Declarative pieces of entry forms: yes/no radio pairs and the gates they open,
// sections, captioned field grids, memos, buttons and the row of save and print
// buttons.

#include "EntryForm.h"

#include <QList>
#include <QObject>
#include <QString>

class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Two radio buttons answering one question. Neither is chosen until the user picks
// one; the first stands for "1", the second for "0".
struct TRadioPair {
    QRadioButton *first = nullptr;
    QRadioButton *second = nullptr;
    QWidget *box = nullptr; // holds both, side by side
    bool chosen() const;
    bool isFirst() const;
    bool isSecond() const;
    QList<QAbstractButton *> buttons() const;
    // Chooses the first (on) or the second button.
    void choose(bool first) const;
    // Neither chosen.
    void clear() const;
};

// Unchooses every button of an exclusive choice.
void ClearChoice(const QList<QAbstractButton *> &buttons);

TRadioPair MakeRadioPair(QWidget *parent, const QString &firstName, const QString &firstText,
                         const QString &secondName, const QString &secondText);
// "1" for the first button, "0" for the second; not written when neither is chosen.
TFieldBinding &BindPair(TFieldSet &fields, const QString &column, const TRadioPair &pair);


QLineEdit *MakeLine(QWidget *parent, const QString &name, int maxLength = 0);
class QPlainTextEdit;
QPlainTextEdit *MakeMemo(QWidget *parent, const QString &name, int height);
QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &text);
// A compact, light button for the inside of a row ("…" beside a code, "删除" of a strip).
QPushButton *MakeSmallButton(QWidget *parent, const QString &name, const QString &text);
QLabel *MakeLabel(QWidget *parent, const QString &text);
// A row of controls packed to the left of one grid cell, `spacing` pixels apart,
// with a stretch after them unless `stretch` is false.
QWidget *MakeRow(QWidget *parent, const QList<QWidget *> &items, bool stretch = true, int spacing = 4);
// A grid of captioned fields, two to a row: captions in columns 0 and 2, controls in
// columns 1 and 3 (the ones that stretch).
class QGridLayout;
QGridLayout *MakeFieldGrid(QWidget *box);
// A caption and its control at (row, column of the caption); a memo's caption stands
// at its top.
void AddField(QGridLayout *grid, int row, int column, const QString &caption, QWidget *control, int span = 1);

// A section of a form: a box with the section's title in bold.
QGroupBox *MakeSection(QWidget *parent, const QString &title);
// The form's heading line.
QLabel *MakeTitle(QWidget *parent, const QString &text);

// The button opens the attachments dialog of the form's registration for one kind of
// attachment (sub-key "01"), captioned like the button.
void OpenAttachmentsOn(QPushButton *button, TEntryForm *form, const QString &kind);

// "保存草稿", "保存" and "打印", right-aligned, wired to the form.
QWidget *MakeSaveButtons(TEntryForm *form);

// Columns for the check marks of printed yes/no answers: for each column c the select
// list gets "c_1" (c is "1") and "c_0" (c is "0").
QString AnswerMarks(const QStringList &columns);

// A yes/no answer that opens a group of controls: "yes" (the first button) enables
// them, "no" or no answer disables them, and a click on "no" also empties them
// (texts, memos, lists, code cells, choices). Declared once by the form; the
// clicks are wired here.
class TGate : public QObject
{
public:
    TGate(const TRadioPair &answer, const QList<QWidget *> &controls, QObject *parent);
    // Shown only while open.
    TGate &shows(const QList<QWidget *> &controls);
    // Closing disables without emptying.
    TGate &keepsContent() { m_empty = false; return *this; }
    // Runs after every click on the answer, with the answer given.
    TGate &onClick(std::function<void(bool yes)> fn) { m_onClick = std::move(fn); return *this; }
    // Runs after every opening or closing, by a click or not.
    TGate &onApply(std::function<void()> fn) { m_onApply = std::move(fn); return *this; }
    // Runs whenever the gate closes and empties its controls.
    TGate &onEmptied(std::function<void()> fn) { m_onEmptied = std::move(fn); return *this; }

    bool isOpen() const { return m_answer.isFirst(); }
    // Opens or closes the group as the answer stands; `empty` empties a closed one.
    void apply(bool empty);
    // Chooses the answer and applies it, emptying when "no".
    void set(bool yes);

private:
    TRadioPair m_answer;
    QList<QWidget *> m_controls;
    QList<QWidget *> m_shown;
    bool m_empty = true;
    std::function<void(bool)> m_onClick;
    std::function<void()> m_onEmptied;
    std::function<void()> m_onApply;
};

// Empties a control the way a closing gate does.
void EmptyControl(QWidget *control);

// Number boxes. Only digits (and for decimals the point) reach the box; a
// three-decimal box, when left holding a number, shows it with three decimals,
// and holding anything else says "输入的数据格式不正确！" and keeps the focus while
// it is enabled. An empty box stays empty.
enum class TNumberKind { Whole, Decimal, ThreeDecimals };
void MakeNumberBox(QLineEdit *box, TNumberKind kind);
// Whether the box is empty or holds a number (what a save may write into a
// numeric column without the server turning it into 0 unasked).
bool HoldsNumberOrNothing(const QLineEdit *box);

// A captioned memo in its own row: the caption at the memo's top left.
QPlainTextEdit *AddMemoRow(QBoxLayout *layout, QWidget *parent, const QString &name, const QString &caption, int height);
