#pragma once

class CommandTable;
class ContextManager;

// The feature default settings' command word.
namespace modInspectionCommands {

// Adds INSPECTION: the feature default settings dialog on the main window, for the current
// user. Does nothing once the context manager is gone (shutdown).
void RegisterCommands(CommandTable &table, ContextManager &contexts);

} // namespace modInspectionCommands
