#pragma once

class FormMain;

// The shell's own command words: ending the shell, the window order, About and help, and the
// return to the teacher. The subsystems add their words themselves.
namespace modCommands {

// Adds TERMINATE, HARDTERMINATE, SHOW, CMD_SENDBACK, ABOUT, the help words and SHOWTEACHER.
void RegisterCommands(FormMain &form);

// Asks first when bAsk; true when the shell ended.
bool ExitShell(bool bAsk);

void ReturnToTeacher(FormMain &form);

} // namespace modCommands
