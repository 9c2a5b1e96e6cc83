#include "printerchoice.h"

#include "componenterror.h"
#include "screenscale.h"

#include <QApplication>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolButton>

void PrinterChoice::choose(QPrinter *printer, const QString &sTitle, const QString &sSource)
{
    // Without any printer set up only a file can be printed; propose one named after the document.
    if (QPrinterInfo::availablePrinterNames().isEmpty() && printer->outputFileName().isEmpty()) {
        QString name = printer->docName();
        name.replace(u'/', u'_');
        printer->setOutputFileName(QDir::home().filePath(
                (name.isEmpty() ? QStringLiteral("print") : name) + QLatin1String(".pdf")));
    }
    QPrintDialog dialog(printer, QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setWindowTitle(sTitle);
    // Pages, copies and ranges are the printer's business here: the whole document is printed.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    const ScreenScale scale;
    // Its small tool button (the file chooser) grows to a finger's size too.
    for (QToolButton *button : dialog.findChildren<QToolButton *>())
        button->setMinimumSize(scale.rowHeight(), scale.rowHeight());
    scale.apply(&dialog);
    scale.placeModal(&dialog, QSize(600, 400));
    if (dialog.exec() != QDialog::Accepted) {
        ComponentError::raise(
                ComponentError::Cancelled, sSource, QStringLiteral("Printing was cancelled."));
    }
}
