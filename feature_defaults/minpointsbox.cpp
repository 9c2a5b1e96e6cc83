/*
 * Sets up the minimum points field as a whole-number box whose keypad replaces the text only with
 * an accepted entry that fits in MaxChars digits.
 */
#include "minpointsbox.h"

#include "formkeypad.h"
#include "modutilitiesui.h"

#include <QApplication>

MinPointsBox::MinPointsBox(QWidget *parent)
    : NumericBox(parent)
{
    setKind(false, false, NumericField::Keypad::GetLong, MaxChars);
}

void MinPointsBox::openKeypad()
{
    const QVariant init = text().isEmpty() ? QVariant() : QVariant(text());
    FormKeypad keypad(window());
    const qint32 value = keypad.GetLong(keypadPrompt(), init);
    const QString typed = QString::number(value);
    // GetLong gives 0 for a cancelled empty field: nothing was entered, so nothing changes.
    if (keypad.result() == QDialog::Accepted) {
        // A six-digit number against MaxChars of 5 is refused with a beep and the old text stays.
        if (typed.size() <= MaxChars)
            setText(typed);
        else
            QApplication::beep();
    }
    setFocus(Qt::OtherFocusReason);
    modUtilities::SelectAllText(this, true);
}
