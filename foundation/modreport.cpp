/*
 * Keeps one installed notifier in a function-local static and passes every notice and error report
 * to it, falling back to the warning log.
 */
#include "modreport.h"

#include "shellerror.h"

#include <QDebug>

namespace modReport {

namespace {

Notifier &installed()
{
    static Notifier notifier;
    return notifier;
}

} // namespace

void setNotifier(Notifier notifier)
{
    installed() = std::move(notifier);
}

void notify(const QString &sText, qint16 iOptions, const QString &sTitle)
{
    try {
        if (installed()) {
            installed()(sText, iOptions, sTitle);
            return;
        }
    } catch (...) {
    }
    // Reached when no notifier is set or the notifier threw.
    qWarning().noquote() << sTitle << sText;
}

void ReportError(const ShellError &error)
{
    notify(error.description(), 0, QStringLiteral("Error at: ") + error.source());
}

} // namespace modReport
