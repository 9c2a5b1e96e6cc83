#pragma once

class CommandTable;
class ContextManager;

// The application list's command words.
namespace modApplicationCommands {

// Adds APPLICATIONADD and APPLICATIONREMOVE, each opening its dialog on the main window. They do
// nothing once the context manager is gone (shutdown).
void RegisterCommands(CommandTable &table, ContextManager &contexts);

} // namespace modApplicationCommands
