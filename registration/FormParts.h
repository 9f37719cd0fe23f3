#pragma once
// Pieces the registration forms share: yes/no radio pairs, character filters,
// section headings and the row of save and print buttons.

#include "EntryForm.h"

#include <QList>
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

// Column headings of a strip list: each text over a column of the given width, laid
// out like the strips below (see StripLayout).
QWidget *MakeHeadings(QWidget *parent, const QList<QPair<QString, int>> &columns);
// The layout of a strip's row: the same margins and spacing as MakeHeadings.
class QHBoxLayout;
QHBoxLayout *StripLayout(QWidget *strip);

// The button opens the attachments dialog of the form's registration for one kind of
// attachment (sub-key "01"), captioned like the button.
void OpenAttachmentsOn(QPushButton *button, TEntryForm *form, const QString &kind);

// "保存草稿", "保存" and "打印", right-aligned, wired to the form.
QWidget *MakeSaveButtons(TEntryForm *form);

// Columns for the check marks of printed yes/no answers: for each column c the select
// list gets "c_1" (c is "1") and "c_0" (c is "0").
QString AnswerMarks(const QStringList &columns);

// Width the registration forms are laid out for; the main window scrolls them.
constexpr int kRegistrationFormWidth = 1000;
