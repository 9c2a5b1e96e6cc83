#include "programfolder.h"

#include "componenterror.h"
#include "hoststore.h"
#include "partprogram.h"
#include "printdocument.h"
#include "printerchoice.h"
#include "printsource.h"

#include <QDir>
#include <QPrinter>

ProgramFolder::ProgramFolder(QObject *parent)
    : QObject(parent)
{}

void ProgramFolder::PrintListOfPpg(const QString &sHeading, const QString &sFolder)
{
    HostStore::follow();
    const QString source = QStringLiteral("Folder.PrintListOfPpg");
    const QString folder = PrintSource::trimFolder(sFolder);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        ComponentError::raise(ComponentError::Gone,
                              source,
                              QStringLiteral("The folder %1 does not exist.").arg(folder));
    }
    // The part programs directly in the folder; hidden folders are not listed.
    QList<PartProgram> parts;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                             QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        PartProgram part;
        if (part.load(QDir(entry.filePath()).filePath(QStringLiteral("partinfo.ini")), nullptr))
            parts.append(part);
    }

    PrintDocument document(sHeading);
    document.addHeading(sHeading);
    document.addFact(QStringLiteral("Folder"), folder);
    document.setColumns({0.26, 0.22, 0.14, 0.08, 0.30});
    document.addTableRow({QStringLiteral("Part"),
                          QStringLiteral("Folder"),
                          QStringLiteral("Drawing"),
                          QStringLiteral("Rev."),
                          QStringLiteral("Description")},
                         true);
    for (const PartProgram &part : parts) {
        document.addTableRow({part.name(),
                              QFileInfo(part.folder()).fileName(),
                              part.drawing(),
                              part.revision(),
                              part.description()});
    }
    document.addNote(parts.isEmpty() ? QStringLiteral("There are no part programs in this folder.")
                     : parts.size() == 1 ? QStringLiteral("1 part program.")
                                         : QStringLiteral("%1 part programs.").arg(parts.size()));

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QFileInfo(folder).fileName());
    PrinterChoice::choose(&printer, QStringLiteral("Print the list of part programs"), source);
    document.print(&printer);
}
