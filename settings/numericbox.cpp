#include "numericbox.h"

#include "formkeypad.h"
#include "modutilities.h"
#include "modutilitiesui.h"
#include "numberforms.h"
#include "regentry.h"
#include "shellerror.h"
#include "storekeys.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

NumericBox::NumericBox(QWidget *parent)
    : QLineEdit(parent)
{}

void NumericBox::setField(const NumericField &field)
{
    setObjectName(QLatin1String(field.textBox));
    setKind(field.bSign, field.bDecimal, field.keypad, field.maxLength);
}

void NumericBox::setKind(bool bSign, bool bDecimal, NumericField::Keypad keypad, int maxChars)
{
    m_bSign = bSign;
    m_bDecimal = bDecimal;
    m_keypad = keypad;
    m_maxChars = maxChars;
}

QString NumericBox::keypadPrompt() const
{
    return !m_prompt.isEmpty() ? m_prompt
           : m_label           ? QString(m_label->text()).remove(u'&')
                               : QString();
}

void NumericBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    modUtilities::SelectAllText(this, true);
    m_focusClick = event->reason() == Qt::MouseFocusReason;
}

void NumericBox::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    // Keys without a character (arrows, Home, Delete) edit as usual; Enter, Esc and Tab belong
    // to the dialog (Enter presses its default button).
    const int key = event->key();
    if (typed.isEmpty() || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape
        || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    for (const QChar c : typed) {
        char16_t KeyAscii = c.unicode();
        modUtilities::FilterNumericKey(KeyAscii, this, m_bSign, m_bDecimal);
        if (KeyAscii != 0 && KeyAscii != u'\b' && m_maxChars > 0
            && text().size() - selectedText().size() >= m_maxChars) {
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

void NumericBox::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    // QLineEdit puts the caret where the finger landed; the press that entered the box keeps
    // the whole text selected, so that typing or the keypad replaces it.
    if (m_focusClick && event->button() == Qt::LeftButton)
        modUtilities::SelectAllText(this, true);
}

void NumericBox::mouseMoveEvent(QMouseEvent *event)
{
    if (m_focusClick)
        return;
    QLineEdit::mouseMoveEvent(event);
}

void NumericBox::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    m_focusClick = false;
    // After the click has been handled, so that the keypad does not open inside it.
    if (event->button() == Qt::LeftButton)
        QTimer::singleShot(0, this, [this] {
            if (isEnabled() && modUtilities::TouchScreenSet())
                openKeypad();
        });
}

void NumericBox::openKeypad()
{
    const QString prompt = keypadPrompt();
    const QVariant init = text().isEmpty() ? QVariant() : QVariant(text());
    FormKeypad keypad(window(), locale());
    const double value = m_keypad == NumericField::Keypad::GetLong
                                 ? double(keypad.GetLong(prompt, init))
                                 : keypad.GetDouble(prompt, init);
    if (m_zeroEmpties) {
        // The number already shown (Cancel gives it back) keeps its text: "0.00" is no edit.
        const std::optional<double> shown = NumberForms::displayNumber(text(), locale());
        if (!(shown && *shown == value))
            setText(value == 0 ? QString() : NumberForms::keypadText(value, locale()));
    } else {
        setText(NumberForms::keypadText(value, locale()));
    }
    setFocus(Qt::OtherFocusReason);
    modUtilities::SelectAllText(this, true);
}
