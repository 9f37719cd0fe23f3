#pragma once
// Behaviour shared by the controls of every form: the error look of a failed
// check, checks on leaving a box, the Enter/Up/Down keyboard flow, code cells and
// edit tracking.

#include <QList>
#include <QObject>
#include <QWidget>
#include <functional>

class QLineEdit;

// Error look of a control that failed a check. A box gets a red frame; the
// buttons of a choice nobody made are filled light red.
enum class TErrorLook { Box, Choice };
void MarkError(QWidget *control, const QString &message, TErrorLook look = TErrorLook::Box);
void ClearErrorLook(QWidget *control);


// Runs `check` whenever the focus leaves `box` for another control of its window
// (not when the window itself loses the focus). When it returns false the focus
// goes back to the box.
void OnLeave(QWidget *box, std::function<bool()> check);
// Runs the leave checks of `box` now; false when one of them keeps the focus there.
bool RunLeaveChecks(QWidget *box);

// Enter and Down move to the next control, Up to the previous one.
class TKeyboardFlow : public QObject
{
public:
    explicit TKeyboardFlow(QObject *parent) : QObject(parent) {}
    // Installs itself on every single-line box, date box, check box and list box below root.
    void install(QWidget *root);
    static void moveFocus(QWidget *from, bool forward);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// A row of one-character cells that together hold a code (organisation code,
// postal code, region code). An accepted character replaces the cell and moves on;
// Backspace moves back; any other key is ignored.
class TCodeCells : public QWidget
{
    Q_OBJECT
public:
    using Accept = std::function<bool(QChar)>;
    // Cells are named namePrefix + 1 … namePrefix + count.
    TCodeCells(const QString &namePrefix, int count, QWidget *parent = nullptr);
    void setAccept(int cell, Accept accept); // cell from 1; default: digits and letters
    void setAcceptAll(Accept accept);
    // Letters are shown upper-case unless the cells keep the case typed.
    void setKeepCase(bool keep) { m_keepCase = keep; }
    QLineEdit *cell(int n) const { return m_cells.at(n - 1); }
    int count() const { return int(m_cells.size()); }
    // The characters of cells from..to in order (empty cells add nothing).
    QString text(int from = 1, int to = -1) const;
    // Character n of the text into cell n, as far as the text reaches.
    void setText(const QString &text);
    bool isComplete(int from = 1, int to = -1) const;
    void clear();
    static bool DigitOrLetter(QChar c) { return c.isDigit() || (c.unicode() < 128 && c.isLetter()); }
    static bool Digit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

signals:
    void edited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QLineEdit *> m_cells;
    QList<Accept> m_accept;
    bool m_keepCase = false;
};

// Tracks edits of every input control below root and calls onEdit.
void TrackEdits(QWidget *root, QObject *context, const std::function<void()> &onEdit);
