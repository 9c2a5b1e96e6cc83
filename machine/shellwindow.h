#pragma once

#include <QtGlobal>

class QWidget;

// What the machine and teacher subsystems ask of the main window. The shell's main window
// implements it and start-up hands it to the managers; they never see the window itself.
class ShellWindow
{
public:
    virtual ~ShellWindow() = default;

    // The status panel: a machine context started (true) or ended (false), a machine state,
    // an agent that started (true) or ended, and the machine's settings read again.
    virtual void MachineStart(bool bStart) = 0;
    virtual void MachineStatus(qint16 iState, bool bActive) = 0;
    virtual void MachineAgentChange(bool bAgent) = 0;
    virtual void UpdateMachineSettings() = 0;
    // The user's settings changed (units, tolerance conventions, wizard): show them again.
    virtual void UpdateUserSettings() = 0;

    // A component asked for the shell to come to the front, or to end without asking; both are
    // queued as commands, never done from inside the component's call.
    virtual void requestShow() = 0;
    virtual void requestExit() = 0;

    // The window that parents the subsystems' dialogs.
    virtual QWidget *dialogParent() = 0;

protected:
    ShellWindow() = default;
    ShellWindow(const ShellWindow &) = default;
    ShellWindow &operator=(const ShellWindow &) = default;
};
