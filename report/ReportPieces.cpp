/*
 * Builds the input pieces shared by the report forms: amount boxes that tidy to three decimals
 * when left, the number a box counts for in a sum, the text form of sums, the A–E method
 * checkboxes kept as a five-character code, and the footer bar with filler, date and buttons.
 */
#include "ReportPieces.h"
#include "FieldSet.h"
#include "FormControls.h"
#include "DateBox.h"
#include "FormPieces.h"
#include "ShareCommon.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void MakeAmountBox(QLineEdit *box)
{
    // Only the characters are limited, so text such as "1.2.3" can still be typed and comes back
    // from FormatNumber3 as "err".
    AllowOnly(box, QStringLiteral("0-9."));
    box->setAlignment(Qt::AlignRight);
    // The callback's return value decides whether the focus may leave: true lets it go.
    OnLeave(box, [box] {
        const QString tidy = FormatNumber3(box->text());
        if (tidy == QLatin1String("err")) {
            Share().ShowMessageBox(QStringLiteral("输入的数据格式不正确！"), QStringLiteral("提示"),
                                   QMessageBox::Information, QMessageBox::Ok, box->window());
            // A box closed meanwhile cannot be mended: let the focus go.
            return box->isReadOnly() || !box->isEnabled();
        }
        // The text is set only when it changes, so a box that is already tidy is left as it is.
        if (tidy != box->text())
            box->setText(tidy);
        return true;
    });
}

double AmountOf(const QLineEdit *box)
{
    bool ok = false;
    const double v = box->text().trimmed().toDouble(&ok);
    // A box with no number, such as an empty one, counts as 0.0; "12.5" counts as 12.5.
    return ok ? v : 0.0;
}

QString SumText(double sum)
{
    // For example, 3.14159 becomes "3.142" and 2 becomes "2.000".
    return QString::asprintf("%.3f", sum);
}

TMethodBoxes::TMethodBoxes(const QString &namePrefix, QWidget *parent)
    : QWidget(parent)
{
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    // The boxes are created in A–E order, so position i of the code is letter i.
    for (const QString letter : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                                 QStringLiteral("E")}) {
        auto *b = new QCheckBox(letter, this);
        b->setObjectName(namePrefix + letter);
        m_boxes << b;
        l->addWidget(b);
    }
    l->addStretch();
}

QString TMethodBoxes::flags() const
{
    QString code;
    for (const QCheckBox *b : m_boxes)
        code += b->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return code;
}

void TMethodBoxes::setFlags(const QString &code)
{
    for (int i = 0; i < m_boxes.size(); ++i)
        m_boxes.at(i)->setChecked(i < code.size() && code.at(i) == QLatin1Char('1'));
}

void TMethodBoxes::clear()
{
    // An empty code unticks all five boxes.
    setFlags(QString());
}

TReportFooter MakeReportFooter(QWidget *parent, const QList<QPair<QString, QString>> &buttons)
{
    TReportFooter f;
    f.bar = new QWidget(parent);
    auto *l = new QHBoxLayout(f.bar);
    l->setContentsMargins(4, 6, 0, 6);
    f.tbr = MakeLine(f.bar, QStringLiteral("ed_tbr"));
    f.tbr->setFixedWidth(160);
    f.date = new TDateBox(f.bar);
    f.date->setObjectName(QStringLiteral("TB_date"));
    f.date->setFixedWidth(130);
    l->addWidget(new QLabel(QStringLiteral("填表人："), f.bar));
    l->addWidget(f.tbr);
    l->addSpacing(24);
    l->addWidget(new QLabel(QStringLiteral("填表日期："), f.bar));
    l->addWidget(f.date);
    l->addStretch();
    // The buttons follow the stretch, so they sit at the right in the given order; f.buttons keeps
    // that same order.
    for (const auto &[name, text] : buttons) {
        QPushButton *b = MakeButton(f.bar, name, text);
        b->setMinimumWidth(96);
        l->addWidget(b);
        f.buttons << b;
    }
    return f;
}
