#pragma once

#include <QString>

class FormMain;

// The routines that command words run, up to the call into the subsystem that owns the work.
namespace modCommands {

// Fills the main window's command table with every word whose work exists.
void RegisterCommands(FormMain &form);

// Asks first when bAsk; true when the shell ended.
bool ExitShell(bool bAsk);

// Stops the running machine and starts the one of the key, which becomes the last machine.
void StartMachine(const QString &sMachineKey);
void StopMachine();
void ShowAgentOnTop();
void ReturnToTeacher(FormMain &form);
void InterruptAgent(const QString &sName);
void EditMachineProperties(FormMain &form);

} // namespace modCommands
