#include "printerchoice.h"

#include "componenterror.h"
#include "screenscale.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

void PrinterChoice::choose(QPrinter *printer, const QString &sTitle, const QString &sSource)
{
    QPrintDialog dialog(printer, QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setWindowTitle(sTitle);
    // Pages, copies and ranges are the printer's business here: the whole document is printed.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    const ScreenScale scale;
    scale.apply(&dialog);
    scale.placeModal(&dialog, QSize(760, 600));
    if (dialog.exec() != QDialog::Accepted) {
        ComponentError::raise(
                ComponentError::Cancelled, sSource, QStringLiteral("Printing was cancelled."));
    }
}
