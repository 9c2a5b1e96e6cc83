#pragma once

#include <QString>

class CommandTable;
class ContextManager;

// The machine's command words: starting and stopping a machine, the agents, the property page.
namespace modMachineCommands {

// Adds STARTONLINEMACHINE, STARTOFFLINEMACHINE, STOPMACHINE, SHOWTOP, AGENTINTERRUPT and
// MACHINEPROP. The words do nothing once the manager is gone (shutdown).
void RegisterCommands(CommandTable &table, ContextManager &contexts);

// Stops the running machine and starts the one of the key, which becomes the last machine.
void StartMachine(ContextManager &contexts, const QString &sMachineKey);
void StopMachine(ContextManager &contexts);
void ShowAgentOnTop(ContextManager &contexts);
void InterruptAgent(ContextManager &contexts, const QString &sName);
void EditMachineProperties(ContextManager &contexts);

} // namespace modMachineCommands
