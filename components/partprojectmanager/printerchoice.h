#pragma once

#include <QString>

class QPrinter;

// The print dialog of the part program stand-ins: Qt's own, parented to the active window and
// sized for a finger. The operator chooses a CUPS printer or "Print to File (PDF)".
namespace PrinterChoice {

// Shows the dialog for the printer; raises 32755 with the source when the operator cancels.
void choose(QPrinter *printer, const QString &sTitle, const QString &sSource);

} // namespace PrinterChoice
