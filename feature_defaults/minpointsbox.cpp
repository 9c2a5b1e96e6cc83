#include "minpointsbox.h"

#include "formkeypad.h"
#include "modutilitiesui.h"
#include "numericbox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

MinPointsBox::MinPointsBox(QWidget *parent)
    : QLineEdit(parent)
{}

void MinPointsBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    modUtilities::SelectAllText(this, true);
    m_focusClick = event->reason() == Qt::MouseFocusReason;
}

void MinPointsBox::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    const int key = event->key();
    if (typed.isEmpty() || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape
        || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    for (const QChar c : typed) {
        char16_t KeyAscii = c.unicode();
        modUtilities::FilterNumericKey(KeyAscii, this, false, false);
        // The limit holds for typing only: a longer stored text is still shown whole.
        if (KeyAscii != 0 && KeyAscii != u'\b'
            && text().size() - selectedText().size() >= MaxChars) {
            QApplication::beep();
            KeyAscii = 0;
        }
        if (KeyAscii == 0) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void MinPointsBox::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    if (m_focusClick && event->button() == Qt::LeftButton)
        modUtilities::SelectAllText(this, true);
}

void MinPointsBox::mouseMoveEvent(QMouseEvent *event)
{
    if (m_focusClick)
        return;
    QLineEdit::mouseMoveEvent(event);
}

void MinPointsBox::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    m_focusClick = false;
    if (event->button() == Qt::LeftButton)
        QTimer::singleShot(0, this, &MinPointsBox::openKeypad);
}

void MinPointsBox::openKeypad()
{
    if (!isEnabled() || !NumericBox::touchScreen())
        return;
    const QVariant init = text().isEmpty() ? QVariant() : QVariant(text());
    FormKeypad keypad(window());
    const qint32 value = keypad.GetLong(m_prompt, init);
    const QString typed = QString::number(value);
    if (keypad.result() == QDialog::Accepted) {
        if (typed.size() <= MaxChars)
            setText(typed);
        else
            QApplication::beep();
    }
    setFocus(Qt::OtherFocusReason);
    modUtilities::SelectAllText(this, true);
}
