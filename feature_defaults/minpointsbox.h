#pragma once

#include <QLineEdit>

// The minimum points field: entering it selects the whole text (a click that gives it the focus
// included), only digits are typed, at most five, and on a touch screen a click opens the keypad
// for a whole number. The keypad's Cancel leaves the text as it was.
class MinPointsBox : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int MaxChars = 5;

    explicit MinPointsBox(QWidget *parent = nullptr);

    // The keypad's prompt.
    void setPrompt(const QString &prompt) { m_prompt = prompt; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void openKeypad();

    QString m_prompt;
    bool m_focusClick = false;
};
