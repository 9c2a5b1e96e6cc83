#pragma once

// The life of the process: Main, the start-up and shutdown sequences, and the one error report.
namespace modStartup {

// The program's entry after QApplication is made; returns the process's exit status.
int Main();
// The start-up sequence after the splash window; true when the shell is running.
bool StartShell();
// The shutdown sequence; safe to run more than once.
void EndShell();

// The pause of the shutdown that lets the teacher's windows close (1 s). Tests shorten it.
int endPause();
void setEndPause(int iMilliseconds);

} // namespace modStartup
