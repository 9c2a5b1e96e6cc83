/*
 * Creates the eight DrawnButtons on the parent widget and turns their mouse signals into a press
 * that is followed until release. m_pressed holds each button's settled state. During a press,
 * m_trackingState holds the face shown for m_trackedButton, and it flips each time the pointer
 * crosses the button's edge. On release the face becomes the settled state only if it differs, and
 * then selectMenu is emitted. Every press is offered to MonitorGesture first, which can take it.
 * paintButton alone turns this state into what a button shows.
 */
#include "maintoolbar.h"

#include "drawnbutton.h"
#include "mainpictures.h"
#include "monitorgesture.h"
#include "sidebarmenus.h"

#include <QWidget>

MainToolbar::MainToolbar(QWidget *parentWidget, MonitorGesture &gesture)
    : QObject(parentWidget)
    , m_gesture(gesture)
    , imgToolBar(toolbarPictures())
{
    // Each lambda captures its button's index, so one slot serves all eight buttons. m_captions is
    // kept parallel to picButtons.
    for (int i = 0; i < Buttons; ++i) {
        auto *button = new DrawnButton(parentWidget);
        button->setObjectName(QStringLiteral("picButtons%1").arg(i));
        button->hide(); // shown by the first layout
        connect(button, &DrawnButton::mouseDown, this, [this, i] { mouseDown(i); });
        connect(button, &DrawnButton::mouseMove, this, [this, i](qint16, qint16, QPointF pos) {
            mouseMove(i, pos);
        });
        connect(button, &DrawnButton::mouseUp, this, [this, i] { mouseUp(i); });
        picButtons.append(button);
        m_captions.append(QString());
    }
}

void MainToolbar::setCaption(int i, const QString &sCaption)
{
    if (i < 0 || i >= Buttons)
        return;
    m_captions[i] = sCaption;
    paintButton(i);
}

void MainToolbar::paintButton(int i)
{
    // While a press is followed, the tracked button shows the pending face, not its settled state.
    const bool pressed = m_tracking && i == m_trackedButton ? m_trackingState : m_pressed[i];
    picButtons[i]->setFace(m_captions[i], imgToolBar.image(i + 1), pressed);
}

void MainToolbar::pressOnly(int n)
{
    // Only button n and buttons whose state changes are repainted. If n is outside 0 to 7, every
    // button is released.
    for (int i = 0; i < Buttons; ++i) {
        if (i == n) {
            m_pressed[i] = true;
            paintButton(i);
        } else if (m_pressed[i]) {
            m_pressed[i] = false;
            paintButton(i);
        }
    }
}

void MainToolbar::release(int i)
{
    if (i < 0 || i >= Buttons)
        return;
    m_pressed[i] = false;
    paintButton(i);
}

void MainToolbar::setMetrics(const QFont &font, int iImageSize)
{
    // The image size is set before the repaint, so the new faces use it.
    imgToolBar.setImageSize(iImageSize);
    for (int i = 0; i < Buttons; ++i) {
        picButtons[i]->setFont(font);
        paintButton(i);
    }
}

void MainToolbar::mouseDown(int i)
{
    // A press the gesture takes starts no tracking and leaves the button's face as it was.
    if (m_gesture.toolbarPressed(i))
        return;
    const int previous = m_tracking ? m_trackedButton : -1;
    m_trackedButton = i;
    // The pending face is the opposite of the settled state: an up button looks pressed, and a
    // pressed one looks up.
    m_trackingState = !m_pressed[i];
    m_tracking = true;
    m_pointerInside = true;
    if (previous >= 0 && previous != i)
        paintButton(previous); // a second finger took over: the first button shows its state
    paintButton(i);
}

void MainToolbar::mouseMove(int i, QPointF pos)
{
    // The help tip is sent on every move over any button, whether or not a press is being
    // followed.
    emit helpTip(SidebarMenus::toolbarHelpTipId(i));
    if (!m_tracking || i != m_trackedButton)
        return;
    const DrawnButton *button = picButtons[i];
    // The comparisons are strict, so the edges count as outside: x = 0 or x = width() is off the
    // button.
    const bool inside
            = pos.x() > 0 && pos.x() < button->width() && pos.y() > 0 && pos.y() < button->height();
    // Only a crossing flips the face. Leaving and coming back restores the pending face, so the
    // release then applies it.
    if (inside != m_pointerInside) {
        m_trackingState = !m_trackingState;
        m_pointerInside = inside;
        paintButton(i);
    }
}

void MainToolbar::mouseUp(int i)
{
    if (!m_tracking || i != m_trackedButton)
        return;
    // Tracking ends before the comparison, so a release that changes nothing still stops following
    // the press.
    m_tracking = false;
    m_trackedButton = -1;
    if (m_trackingState == m_pressed[i])
        return; // dragged off the button: nothing changes
    m_pressed[i] = m_trackingState;
    paintButton(i);
    emit selectMenu(m_pressed[i] ? qint16(i) : qint16(-1));
}
