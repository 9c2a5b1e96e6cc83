/*
 * Carries out the part project operations of a scriptable object: judging names through PartNames,
 * opening a folder as the current project, deleting that project and printing a part. Every
 * failure leaves through ComponentError::raise with a kind and a source named after the routine.
 * DeleteProject acts on the path that OpenProject remembered in m_current and clears it once the
 * part is out of the repository. PrintTamProject builds a PrintDocument from partinfo.ini's Part
 * section and the part's project and source files, then picks a printer and prints.
 */
#include "partprojectmanager.h"

#include "componenterror.h"
#include "filetree.h"
#include "hoststore.h"
#include "partnames.h"
#include "partprogram.h"
#include "printdocument.h"
#include "printerchoice.h"
#include "printsource.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A part's information is a few lines; more is shown cut rather than filling many pages.
constexpr qsizetype MaxFacts = 100;
// The INI reader of the suite reads values up to this length.
constexpr qsizetype MaxFactLength = 4096;

// Example: source("OpenProject") gives "PartProjectManager.OpenProject".
QString source(const char *routine)
{
    return QStringLiteral("PartProjectManager.") + QLatin1String(routine);
}

// Whether the path exists, without following a link at its end.
bool exists(const QString &path)
{
    // With lstat a link whose target is gone still counts as existing.
    struct stat st
    {
    };
    return lstat(QFile::encodeName(path).constData(), &st) == 0;
}

[[noreturn]] void gone(const char *routine, const QString &folder)
{
    ComponentError::raise(ComponentError::Gone,
                          source(routine),
                          QStringLiteral("The part folder %1 no longer exists; someone else may "
                                         "have deleted or moved it.")
                                  .arg(folder));
}

// The part in the folder, or a refusal saying why the folder is not a part program folder.
PartProgram partIn(const char *routine, const QString &folder)
{
    // Callers here mostly use it only as a check: a folder whose partinfo.ini does not load raises
    // Refused with the loader's reason.
    PartProgram part;
    QString why;
    if (!part.load(QDir(folder).filePath(QStringLiteral("partinfo.ini")), &why)) {
        ComponentError::raise(
                ComponentError::Refused,
                source(routine),
                QStringLiteral("%1 is not a part program folder: %2").arg(folder, why));
    }
    return part;
}

// Moves the folder out of sight under a hidden name beside it, so the part disappears at once
// and whole, even when removing its files takes long or stops half-way.
QString moveAside(const QString &folder)
{
    // The hidden name lies in the same parent, so the rename stays on one file system and cannot
    // fail for crossing one.
    const QString parent = QFileInfo(folder).absolutePath();
    // Up to 16 random names: EEXIST tries another, ENOENT reports the folder gone, and any other
    // error ends at once.
    for (int attempt = 0; attempt < 16; ++attempt) {
        // Eight hex digits padded with zeros, e.g. 48879 gives ".zelk-deleting-0000beef"; the
        // leading dot hides it from listings.
        const QString aside
                = QStringLiteral("%1/.zelk-deleting-%2")
                          .arg(parent)
                          .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        if (renameat2(AT_FDCWD,
                      QFile::encodeName(folder).constData(),
                      AT_FDCWD,
                      QFile::encodeName(aside).constData(),
                      RENAME_NOREPLACE)
            == 0) {
            return aside;
        }
        if (errno == ENOENT)
            gone("DeleteProject", folder);
        if (errno != EEXIST) {
            ComponentError::raise(ComponentError::FileFailed,
                                  source("DeleteProject"),
                                  QStringLiteral("The part folder %1 cannot be deleted: %2.")
                                          .arg(folder, QString::fromLocal8Bit(strerror(errno))));
        }
    }
    // Reached only when all 16 names were taken.
    ComponentError::raise(ComponentError::FileFailed,
                          source("DeleteProject"),
                          QStringLiteral("The part folder %1 cannot be deleted.").arg(folder));
}

} // namespace

PartProjectManager::PartProjectManager(QObject *parent)
    : QObject(parent)
{}

bool PartProjectManager::ValidatePartName(const QString &sName)
{
    // Kept for the RefusalReason property and overwritten by each call, accepted names included.
    m_refusal = PartNames::refusal(sName);
    return m_refusal.isEmpty();
}

void PartProjectManager::OpenProject(const QString &sFolder)
{
    HostStore::follow();
    const QString folder = PrintSource::trimFolder(sFolder);
    // An empty or all-blank folder argument is refused before touching the file system.
    if (folder.isEmpty()) {
        ComponentError::raise(ComponentError::Refused,
                              source("OpenProject"),
                              QStringLiteral("No part folder was given."));
    }
    if (!exists(folder))
        gone("OpenProject", folder);
    // Only a folder whose partinfo.ini loads becomes the current project; on failure m_current
    // keeps its former value.
    partIn("OpenProject", folder);
    // The path as given, not resolved: a part folder that is a link stays a link.
    m_current = QFileInfo(folder).absoluteFilePath();
}

void PartProjectManager::DeleteProject(qint32 lWindow)
{
    // The window argument takes no part in the deletion.
    Q_UNUSED(lWindow)
    const QString folder = m_current;
    if (folder.isEmpty()) {
        ComponentError::raise(ComponentError::Refused,
                              source("DeleteProject"),
                              QStringLiteral("No part project is open."));
    }
    // The folder may have vanished since OpenProject; that is reported as Gone rather than as a
    // failure to delete.
    if (!exists(folder))
        gone("DeleteProject", folder);
    // Through a link only the link is removed; the folder it points to is left untouched. ENOENT
    // counts as done, since the link is gone either way.
    if (FileTree::isSymLink(folder)) {
        // A part reached through a link: the link is what this repository holds of it.
        partIn("DeleteProject", folder);
        if (unlink(QFile::encodeName(folder).constData()) != 0 && errno != ENOENT) {
            ComponentError::raise(ComponentError::FileFailed,
                                  source("DeleteProject"),
                                  QStringLiteral("The link %1 cannot be removed: %2.")
                                          .arg(folder, QString::fromLocal8Bit(strerror(errno))));
        }
        m_current.clear();
        return;
    }
    // Checked again here: the folder may have changed since it was opened.
    partIn("DeleteProject", folder);
    // A root folder is never deleted, even when it holds a partinfo.ini.
    if (QDir(folder).isRoot()) {
        ComponentError::raise(
                ComponentError::Refused,
                source("DeleteProject"),
                QStringLiteral("%1 is a root folder; nothing was deleted.").arg(folder));
    }
    const QString aside = moveAside(folder);
    // Cleared before removal: once moved aside the part is out of the repository, even if some
    // files then fail to delete.
    m_current.clear();
    QString error;
    if (!FileTree::removeTree(aside, &error)) {
        ComponentError::raise(ComponentError::FileFailed,
                              source("DeleteProject"),
                              QStringLiteral("The part %1 was taken out of the repository, but "
                                             "not all of its files could be deleted; what "
                                             "remains is in %2. %3")
                                      .arg(folder, aside, error));
    }
}

void PartProjectManager::PrintTamProject(const QString &sFolder,
                                         const QString &sName,
                                         bool bDefaultPrinter)
{
    HostStore::follow();
    const QString folder = PrintSource::trimFolder(sFolder);
    // A missing or non-folder path is reported as Gone, the same as a deleted part.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        gone("PrintTamProject", folder);
    const QString infoFile = QDir(folder).filePath(QStringLiteral("partinfo.ini"));
    // The file is read as text for printing and also loaded as a part for its name and source
    // file; either may fail on its own.
    const PrintSource::Text info = PrintSource::read(infoFile);
    PartProgram part;
    const bool known = part.load(infoFile, nullptr);
    // Name precedence: the trimmed argument, then the part's name, then the folder's last name.
    // Example: sName "  ", no loadable partinfo.ini, folder /r/PH200 gives "PH200".
    const QString name = !sName.trimmed().isEmpty() ? sName.trimmed()
                         : known                    ? part.name()
                                                    : QFileInfo(folder).fileName();

    PrintDocument document(name);
    document.addHeading(QStringLiteral("Part program %1").arg(name));
    document.addFact(QStringLiteral("Folder"), folder);
    const auto facts = PrintSource::section(info, QStringLiteral("Part"));
    // At most MaxFacts entries, each value cut to MaxFactLength characters. Example: 130 entries
    // print 100, and a note says 30 more are not printed.
    for (qsizetype i = 0; i < facts.size() && i < MaxFacts; ++i)
        document.addFact(facts[i].first, facts[i].second.left(MaxFactLength));
    if (facts.size() > MaxFacts) {
        document.addNote(QStringLiteral("%1 more entries of partinfo.ini are not printed.")
                                 .arg(facts.size() - MaxFacts));
    }
    // A note from reading the file is printed instead of the empty-section note, never both.
    if (!info.note.isEmpty())
        document.addNote(info.note);
    else if (facts.isEmpty())
        document.addNote(QStringLiteral("partinfo.ini holds no part information."));

    // The project file is always looked for as name.vbp in the folder; the source file comes from
    // the part when it loaded, else name.pgm.
    const QString project = QDir(folder).filePath(name + QLatin1String(".vbp"));
    const QString sourceFile
            = known ? part.sourceFile() : QDir(folder).filePath(name + QLatin1String(".pgm"));
    bool listed = false;
    // The project listing comes first, then the source listing; files that do not exist are
    // skipped.
    for (const QString &path : {project, sourceFile}) {
        if (!QFileInfo::exists(path))
            continue;
        PrintSource::addListing(
                &document,
                path == project
                        ? QStringLiteral("Project %1").arg(QFileInfo(path).fileName())
                        : QStringLiteral("Source listing %1").arg(QFileInfo(path).fileName()),
                path);
        listed = true;
    }
    if (!listed) {
        document.addHeading(QStringLiteral("Source listing"));
        document.addNote(QStringLiteral("The part has neither a project file nor a source file."));
    }

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(name);
    // The default printer is used without a dialog; having none set up raises PrintFailed.
    if (bDefaultPrinter) {
        const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
        if (defaultPrinter.isNull()) {
            ComponentError::raise(ComponentError::PrintFailed,
                                  source("PrintTamProject"),
                                  QStringLiteral("No default printer is set up."));
        }
        printer.setPrinterName(defaultPrinter.printerName());
    } else {
        PrinterChoice::choose(&printer,
                              QStringLiteral("Print part program %1").arg(name),
                              source("PrintTamProject"));
    }
    // Printing failures raise PrintFailed from within print.
    document.print(&printer);
}
