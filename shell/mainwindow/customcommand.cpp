#include "customcommand.h"

#include "automation.h"
#include "imagelist.h"
#include "shellerror.h"

CustomCommand::CustomCommand(QObject *parent)
    : QObject(parent)
{}

void CustomCommand::setTwipsPerPixel(double twipsX, double twipsY)
{
    m_twipsX = twipsX > 0 ? twipsX : 15;
    m_twipsY = twipsY > 0 ? twipsY : 15;
}

bool CustomCommand::shownPressed() const
{
    if (m_tracking)
        return m_shownState;
    return iButtonType == ToggleButton ? bButtonState : false;
}

void CustomCommand::Paint()
{
    if (!pic)
        return;
    pic->setFace(sCaption, il ? il->image(nImage + 1) : QImage(), shownPressed());
}

void CustomCommand::MouseDown(qint16, qint16, float, float)
{
    m_stateAtPress = iButtonType == ToggleButton ? bButtonState : false;
    m_shownState = !m_stateAtPress;
    m_tracking = true;
    Paint();
}

void CustomCommand::MouseMove(qint16, qint16, float x, float y)
{
    if (frm)
        Automation::CallByName(frm, "HelpTips", {sHelpTip});
    if (!m_tracking || !pic)
        return;
    const bool inside
            = x > 0 && x < pic->width() * m_twipsX && y > 0 && y < pic->height() * m_twipsY;
    const bool shown = inside ? !m_stateAtPress : m_stateAtPress;
    if (shown != m_shownState) {
        m_shownState = shown;
        Paint();
    }
}

void CustomCommand::MouseUp(qint16, qint16, float, float)
{
    if (!m_tracking)
        return;
    m_tracking = false;
    if (iButtonType == ToggleButton) {
        if (m_shownState == m_stateAtPress)
            return;
        bButtonState = m_shownState;
        Paint();
    } else {
        if (!m_shownState)
            return; // released outside the box
        m_shownState = false;
        Paint();
    }
    if (!sCommand.isEmpty() && frm)
        Automation::CallByName(frm, "PostCommand", {sCommand});
}

void CustomCommand::SetButtonState(bool bState)
{
    bButtonState = bState;
    Paint();
}
