#pragma once

#include <QString>

#include <functional>

class ShellError;

// How a subsystem tells the operator something without knowing the window that shows it: the
// shell installs its message box once at start-up; until then notices go to the log.
namespace modReport {

// Text, message-box options (0 OK only, 48 exclamation icon, ...) and title.
using Notifier = std::function<void(const QString &sText, qint16 iOptions, const QString &sTitle)>;
void setNotifier(Notifier notifier);

// Shows a notice through the installed notifier, or logs it. Never raises.
void notify(const QString &sText, qint16 iOptions, const QString &sTitle);

// Shows the error with the title "Error at: " and its source. Never raises.
void ReportError(const ShellError &error);

} // namespace modReport
