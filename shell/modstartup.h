#pragma once

class ShellError;

// The life of the process: Main, the start-up and shutdown sequences, and the one error report.
namespace modStartup {

// The program's entry after QApplication is made; returns the process's exit status.
int Main();
// The start-up sequence after the splash window; true when the shell is running.
bool StartShell();
// The shutdown sequence; safe to run more than once.
void EndShell();
// Shows the error with the title "Error at: " and its source. Never raises.
void ReportError(const ShellError &error);

// Lets events run for the given time on a monotonic clock.
void PumpEvents(int iMilliseconds);

} // namespace modStartup
