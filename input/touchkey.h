#pragma once

#include <QPushButton>
#include <QSet>
#include <QTimer>

// A key of the on-screen keypad and keyboard. A finger presses it as the mouse does, several
// fingers on several keys at once; it looks pressed the moment it is touched and acts when the
// finger lifts on it. Keys stand edge to edge for touch, so each one draws itself a little
// inside its rectangle. Space presses a key that has the focus; every other key goes on to the
// form.
class TouchKey : public QPushButton
{
    Q_OBJECT

public:
    enum class Look { Character, Command, Accent };

    explicit TouchKey(QWidget *parent = nullptr);

    Look look() const { return m_look; }
    void setLook(Look look);
    // A latched key (shift on) shows its caption bold on a tinted face.
    bool latched() const { return m_latched; }
    void setLatched(bool bLatched);
    // Shows the pressed look for a moment: the key was worked from the physical keyboard.
    void flash();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    bool handleTouch(class QTouchEvent *event);

    Look m_look = Look::Character;
    bool m_latched = false;
    QSet<int> m_touchPoints;
    QTimer m_flashTimer;
};
