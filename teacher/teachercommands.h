#pragma once

class CommandTable;
class TeacherManager;

// The teacher's command words.
namespace modTeacherCommands {

// Adds STARTTEACHER (the teacher opens once the machine is free). Does nothing once the manager
// is gone (shutdown).
void RegisterCommands(CommandTable &table, TeacherManager &teacher);

} // namespace modTeacherCommands
