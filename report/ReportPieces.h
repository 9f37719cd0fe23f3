#pragma once
// What the report's forms share: the amount box (digits and a point, three
// decimals once left), the amount it counts for in a sum, the five
// estimation-method boxes A to E stored as five "1"/"0" characters, and the bottom
// bar with the filler, the date and the form's buttons.

#include <QList>
#include <QString>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TDateBox;

// Only digits and "." reach the box. Left holding a number, it shows it with
// three decimals; holding anything else it says "输入的数据格式不正确！" (提示)
// and keeps the focus. An empty box stays empty.
void MakeAmountBox(QLineEdit *box);
// What the box counts for in a sum: its number, or 0 when it holds none.
double AmountOf(const QLineEdit *box);
// A sum as the forms show and store it.
QString SumText(double sum);

// The method boxes "A" to "E" of one line, side by side; named prefix + letter
// (ck_qt_s_A … ck_qt_s_E).
class TMethodBoxes : public QWidget
{
    Q_OBJECT
public:
    TMethodBoxes(const QString &namePrefix, QWidget *parent);
    // "10100" for A and C.
    QString flags() const;
    // Ticks from a stored code; an empty or short code ticks what it names.
    void setFlags(const QString &code);
    void clear();
    QList<QCheckBox *> boxes() const { return m_boxes; }
    QCheckBox *box(int index) const { return m_boxes.at(index); }

private:
    QList<QCheckBox *> m_boxes;
};

// The bottom bar of a report form: "填表人：" (ed_tbr), "填表日期：" (TB_date) and the
// buttons, right-aligned, each given as (objectName, text).
struct TReportFooter {
    QWidget *bar = nullptr;
    QLineEdit *tbr = nullptr;
    TDateBox *date = nullptr;
    QList<QPushButton *> buttons;
};
TReportFooter MakeReportFooter(QWidget *parent, const QList<QPair<QString, QString>> &buttons);
