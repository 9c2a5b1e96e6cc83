/*
 * Steps a three-state counter: a picture press sets 1, the help button at 1 sets 2, and a picture
 * press at 2 completes the gesture.
 */
#include "monitorgesture.h"

bool MonitorGesture::statusPicturePressed()
{
    if (m_state == 2) {
        m_state = 0;
        return true;
    }
    m_state = 1;
    return false;
}

bool MonitorGesture::toolbarPressed(int i)
{
    if (m_state == 1 && i == ToolbarButton) {
        m_state = 2;
        return true;
    }
    m_state = 0;
    return false;
}
