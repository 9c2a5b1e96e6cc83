#pragma once

#include <QtGlobal>

// The hidden gesture that opens the monitor list: the machine picture, the help button of the
// toolbar, the machine picture again. Any other toolbar or sidebar press starts it over.
class MonitorGesture
{
public:
    // The toolbar button that serves the gesture (information and help).
    static constexpr int ToolbarButton = 7;

    qint16 State() const { return m_state; }

    // A press on the machine picture; true when it completes the gesture.
    bool statusPicturePressed();
    // A press on toolbar button i; true when the press belongs to the gesture and must do
    // nothing else.
    bool toolbarPressed(int i);
    void sidebarPressed() { m_state = 0; }

private:
    qint16 m_state = 0;
};
