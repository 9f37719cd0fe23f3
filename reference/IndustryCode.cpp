/*
 * Connects a code box, a read-only name box and an optional button to the industry-class picker.
 * Button clicks and keys caught in the code box both lead to pick. pick reuses one picker, moves
 * it to the current code and copies the chosen code and name back only when the picker is
 * accepted.
 */
#include "IndustryCode.h"
#include "Pickers.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>

TIndustryCode::TIndustryCode(QLineEdit *code, QLineEdit *name, QAbstractButton *button, QWidget *owner)
    : QObject(owner), m_code(code), m_name(name), m_owner(owner)
{
    m_name->setReadOnly(true);
    m_code->installEventFilter(this);
    if (button)
        connect(button, &QAbstractButton::clicked, this, &TIndustryCode::pick);
}

void TIndustryCode::pick()
{
    // The picker is parented to m_owner, so Qt deletes it together with the owner.
    if (!m_picker)
        m_picker = new Tsel_hy_Form(m_owner);
    m_picker->ResetTree();
    if (!m_code->text().isEmpty())
        m_picker->LocateCode(m_code->text());
    // A picker already on screen, reached again through a key typed while it runs, is only
    // repositioned, so exec is never entered twice.
    if (m_picker->isVisible())
        return;
    if (m_picker->exec() == Tsel_hy_Form::AcceptResult) {
        m_code->setText(m_picker->GetSelCode());
        m_name->setText(m_picker->GetSelName());
        emit picked();
    }
}

bool TIndustryCode::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_code || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Tab and Backtab pass through, so focus can still leave the box.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return false;
    if (m_code->text().isEmpty()) {
        pick();
    } else if (key == Qt::Key_Backspace) {
        m_code->clear();
        m_name->clear();
    }
    return true;
}
