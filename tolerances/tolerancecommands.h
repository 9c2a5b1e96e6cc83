#pragma once

class CommandTable;
class ContextManager;

// The tolerance schemes' command word.
namespace modToleranceCommands {

// Adds TOLERANCEGUESS, which opens the tolerance schemes on the main window. Does nothing once
// the context manager is gone (shutdown).
void RegisterCommands(CommandTable &table, ContextManager &contexts);

} // namespace modToleranceCommands
