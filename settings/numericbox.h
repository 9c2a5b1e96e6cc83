#pragma once

#include "numericfield.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

// A numeric text box of the settings: entering it selects the whole text (a click that gives it
// the focus included), typed keys go through FilterNumericKey with the field's kind, and on a
// touch screen a click opens the keypad with the label's caption as the prompt.
class NumericBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit NumericBox(QWidget *parent = nullptr);

    // Takes the field's sign, separator, keypad function and maximum length.
    void setField(const NumericField &field);
    // The same without a field of the settings' table.
    void setKind(bool bSign, bool bDecimal, NumericField::Keypad keypad, int maxChars);
    // The label whose current caption is the keypad's prompt.
    void setPromptLabel(QLabel *label) { m_label = label; }
    // A fixed prompt for the keypad, in place of the label's caption.
    void setPrompt(const QString &prompt) { m_prompt = prompt; }
    const QString &prompt() const { return m_prompt; }
    // A keypad answer of 0 leaves the box empty (a tolerance of 0 is none).
    void setZeroEmpties(bool zeroEmpties) { m_zeroEmpties = zeroEmpties; }
    // How many characters may be typed (0: no limit). Unlike QLineEdit's maxLength it never cuts
    // a text put in by the program, so a stored value longer than that is shown whole.
    int maxChars() const { return m_maxChars; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Runs after a click has been handled, on a touch screen only.
    virtual void openKeypad();
    QString keypadPrompt() const;

private:
    bool m_bSign = false;
    bool m_bDecimal = true;
    NumericField::Keypad m_keypad = NumericField::Keypad::GetDouble;
    int m_maxChars = 0;
    QPointer<QLabel> m_label;
    QString m_prompt;
    bool m_zeroEmpties = false;
    // The focus came with this press: the release must not undo the selection of all.
    bool m_focusClick = false;
};
