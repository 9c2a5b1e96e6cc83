#pragma once

class CommandTable;
class ContextManager;
class TeacherManager;

// The settings' command words.
namespace modSettingsCommands {

// Adds SETTINGS, MEASUREWIZARD, TOUCHSCREEN and GRAPHICPROPERTIES. Each opens its dialog on the
// main window; the main window shows the user's settings again after the ones that change them.
// Does nothing once the managers are gone (shutdown).
void RegisterCommands(CommandTable &table, ContextManager &contexts, TeacherManager &teacher);

} // namespace modSettingsCommands
