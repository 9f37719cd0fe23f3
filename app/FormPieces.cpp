/*
 * Builds the standard pieces of the entry forms: captioned rows, grids, sections, titles and
 * buttons, plus the yes/no radio pair and the gate it drives. A TRadioPair made by MakeRadioPair
 * sits in its own QButtonGroup, and BindPair stores its first button as "1" and its second as "0".
 * TGate enables, shows and may empty a set of controls according to the pair's answer.
 * EmptyControl and ClearChoice return controls to a blank state; for exclusive radio buttons this
 * needs exclusivity switched off for a moment. Number boxes get a character filter from AllowOnly
 * and, for three decimals, a leave check from OnLeave.
 */
#include "FormPieces.h"
#include "AttachForm.h"
#include "FormControls.h"
#include "ShareCommon.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

bool TRadioPair::chosen() const
{
    return first->isChecked() || second->isChecked();
}

bool TRadioPair::isFirst() const
{
    return first->isChecked();
}

bool TRadioPair::isSecond() const
{
    return second->isChecked();
}

QList<QAbstractButton *> TRadioPair::buttons() const
{
    return {first, second};
}

// true checks the first button and false the second; the group then unchecks the other one.
void TRadioPair::choose(bool on) const
{
    (on ? first : second)->setChecked(true);
}

void TRadioPair::clear() const
{
    ClearChoice(buttons());
}

void ClearChoice(const QList<QAbstractButton *> &buttons)
{
    for (QAbstractButton *b : buttons) {
        QButtonGroup *group = b->group();
        // An exclusive group, or an auto-exclusive button, refuses to uncheck its checked button,
        // so both are switched off around setChecked(false) and then restored as they were.
        const bool groupExclusive = group && group->exclusive();
        const bool autoExclusive = b->autoExclusive();
        if (group)
            group->setExclusive(false);
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(autoExclusive);
        if (group)
            group->setExclusive(groupExclusive);
    }
}

TRadioPair MakeRadioPair(QWidget *parent, const QString &firstName, const QString &firstText,
                         const QString &secondName, const QString &secondText)
{
    TRadioPair pair;
    pair.box = new QWidget(parent);
    auto *layout = new QHBoxLayout(pair.box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    pair.first = new QRadioButton(firstText, pair.box);
    pair.first->setObjectName(firstName);
    pair.second = new QRadioButton(secondText, pair.box);
    pair.second->setObjectName(secondName);
    layout->addWidget(pair.first);
    layout->addWidget(pair.second);
    layout->addStretch();
    // A group keeps the pair exclusive even when other buttons share the parent.
    auto *group = new QButtonGroup(pair.box);
    group->addButton(pair.first);
    group->addButton(pair.second);
    return pair;
}

TFieldBinding &BindPair(TFieldSet &fields, const QString &column, const TRadioPair &pair)
{
    // The first button stands for "1" and the second for "0"; WhenNotEmpty means the column is
    // added only when the binding yields a value.
    return fields.choice(column, {{pair.first, QStringLiteral("1")}, {pair.second, QStringLiteral("0")}}, nullptr,
                         TFieldBinding::WhenNotEmpty);
}

QLineEdit *MakeLine(QWidget *parent, const QString &name, int maxLength)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    // A maxLength of zero or less keeps QLineEdit's own limit.
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    return box;
}

QPlainTextEdit *MakeMemo(QWidget *parent, const QString &name, int height)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setFixedHeight(height);
    // Tab leaves the memo instead of inserting a tab character.
    memo->setTabChangesFocus(true);
    return memo;
}

QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // The button is not auto-default, so gaining the focus does not make it the dialog's default
    // button that Enter presses.
    button->setAutoDefault(false);
    return button;
}

QPushButton *MakeSmallButton(QWidget *parent, const QString &name, const QString &text)
{
    QPushButton *button = MakeButton(parent, name, text);
    // The "secondary" property lets the program's style sheet select these buttons; the inline
    // padding makes them compact.
    button->setProperty("secondary", true);
    button->setStyleSheet(QStringLiteral("padding: 1px 4px;"));
    return button;
}

QLabel *MakeLabel(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QWidget *MakeRow(QWidget *parent, const QList<QWidget *> &items, bool stretch, int spacing)
{
    auto *w = new QWidget(parent);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    for (QWidget *i : items)
        l->addWidget(i);
    if (stretch)
        l->addStretch();
    return w;
}

QGridLayout *MakeFieldGrid(QWidget *box)
{
    auto *grid = new QGridLayout(box);
    // Fields sit in label/control pairs at columns 0-1 and 2-3; only the control columns 1 and 3
    // grow.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return grid;
}

void AddField(QGridLayout *grid, int row, int column, const QString &caption, QWidget *control, int span)
{
    QWidget *owner = grid->parentWidget();
    // A memo, or a control with the "tall" property set, gets its caption at the top instead of
    // centred vertically.
    const bool tall = qobject_cast<QPlainTextEdit *>(control) || control->property("tall").toBool();
    grid->addWidget(MakeLabel(owner, caption), row, column, tall ? Qt::AlignRight | Qt::AlignTop : Qt::Alignment());
    // The caption takes one cell; the control starts one column to the right and spans `span`
    // columns, so span 3 from column 0 covers columns 1 to 3.
    grid->addWidget(control, row, column + 1, 1, span);
}

QGroupBox *MakeSection(QWidget *parent, const QString &title)
{
    // The look of a section comes from the program's style sheet.
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QStringLiteral("section"));
    return box;
}

QLabel *MakeTitle(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold; padding: 6px;"));
    return label;
}

void OpenAttachmentsOn(QPushButton *button, TEntryForm *form, const QString &kind)
{
    QObject::connect(button, &QPushButton::clicked, form, [button, form, kind] {
        // The button's caption, the form's iid and the given kind go to Tsel_attach_Form::Open, so
        // one helper serves every attachment button.
        Tsel_attach_Form::Open(form, button->text(), form->iid(), kind, QStringLiteral("01"));
    });
}

QWidget *MakeSaveButtons(TEntryForm *form)
{
    auto *row = new QWidget(form);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->addStretch();
    QPushButton *draft = MakeButton(row, QStringLiteral("btn_draft"), QStringLiteral("保存草稿"));
    QPushButton *save = MakeButton(row, QStringLiteral("btn_save"), QStringLiteral("保存"));
    QPushButton *print = MakeButton(row, QStringLiteral("btn_print"), QStringLiteral("打印"));
    for (QPushButton *b : {draft, save, print}) {
        b->setMinimumWidth(96);
        layout->addWidget(b);
    }
    // The draft button saves with true and the save button with false.
    QObject::connect(draft, &QPushButton::clicked, form, [form] { form->SaveRecord(true); });
    QObject::connect(save, &QPushButton::clicked, form, [form] { form->SaveRecord(false); });
    QObject::connect(print, &QPushButton::clicked, form, [form] { form->PrintRecord(); });
    return row;
}

QString AnswerMarks(const QStringList &columns)
{
    QString out;
    for (const QString &c : columns)
        out += QStringLiteral(", (`%1` = '1') as `%1_1`, (`%1` = '0') as `%1_0`").arg(c);
    return out;
}

void EmptyControl(QWidget *control)
{
    // TCodeCells is tested first, as it is neither a line edit nor a button; a combo box at index
    // -1 shows no item; controls of other types are left untouched.
    if (auto *cells = qobject_cast<TCodeCells *>(control))
        cells->clear();
    else if (auto *line = qobject_cast<QLineEdit *>(control))
        line->clear();
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        memo->clear();
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        combo->setCurrentIndex(-1);
    else if (auto *button = qobject_cast<QAbstractButton *>(control); button && button->isCheckable())
        ClearChoice({button});
}

TGate::TGate(const TRadioPair &answer, const QList<QWidget *> &controls, QObject *parent)
    : QObject(parent), m_answer(answer), m_controls(controls)
{
    // Only a user's click emits clicked, so a choice made in code goes through set(), which
    // applies the gate itself.
    for (bool yes : {true, false})
        connect(yes ? answer.first : answer.second, &QRadioButton::clicked, this, [this, yes] {
            // A click applies the gate with emptying allowed, then tells onClick which answer was
            // clicked.
            apply(true);
            if (m_onClick)
                m_onClick(yes);
        });
}

TGate &TGate::shows(const QList<QWidget *> &controls)
{
    m_shown = controls;
    return *this;
}

void TGate::apply(bool empty)
{
    const bool open = isOpen();
    // The controls are enabled, and the extra ones shown, exactly while the gate is open.
    for (QWidget *w : std::as_const(m_controls))
        w->setEnabled(open);
    for (QWidget *w : std::as_const(m_shown))
        w->setVisible(open);
    // Emptying happens only when the gate is closed, the caller asked for it and the gate has it
    // switched on; onEmptied runs once, after every control is blank.
    if (!open && empty && m_empty) {
        for (QWidget *w : std::as_const(m_controls))
            EmptyControl(w);
        if (m_onEmptied)
            m_onEmptied();
    }
    if (m_onApply)
        m_onApply();
}

void TGate::set(bool yes)
{
    m_answer.choose(yes);
    apply(true);
}

QPlainTextEdit *AddMemoRow(QBoxLayout *layout, QWidget *parent, const QString &name, const QString &caption, int height)
{
    QPlainTextEdit *memo = MakeMemo(parent, name, height);
    auto *row = new QHBoxLayout;
    // The caption stays at the top of a tall memo, and the memo takes the rest of the row.
    row->addWidget(new QLabel(caption, parent), 0, Qt::AlignTop);
    row->addWidget(memo, 1);
    layout->addLayout(row);
    return memo;
}

void MakeNumberBox(QLineEdit *box, TNumberKind kind)
{
    // Whole numbers allow only digits; the other kinds also allow the point, so text such as
    // "1.2.3" still gets in and only the three-decimal kind's leave check catches it.
    AllowOnly(box, kind == TNumberKind::Whole ? QStringLiteral("0-9") : QStringLiteral("0-9."));
    if (kind != TNumberKind::ThreeDecimals)
        return;
    OnLeave(box, [box] {
        const QString text = box->text();
        // An empty or blank box passes.
        if (text.trimmed().isEmpty())
            return true;
        if (IsFloat(text)) {
            // A valid number is rewritten by FormatNumber3 as the user leaves the box.
            box->setText(FormatNumber3(text));
            return true;
        }
        Share().ErrorBox(QStringLiteral("输入的数据格式不正确！"), QStringLiteral("错误"), box->window());
        // After the message, a disabled box lets the focus go, since a disabled control cannot
        // hold it; an enabled box gets the focus back.
        return !box->isEnabled();
    });
}

bool HoldsNumberOrNothing(const QLineEdit *box)
{
    // Whitespace counts as nothing; any other text must pass IsFloat.
    return box->text().trimmed().isEmpty() || IsFloat(box->text());
}
