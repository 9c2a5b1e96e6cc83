/*
 * Runs the part import and the part export as two modal flows, and leaves a plain-text summary of
 * each in m_report. Import takes the repository root, asks for an archive and unpacks it into a
 * temporary folder inside the repository. It then lets PartImport::find pick candidates, asks
 * every replacement question, installs each accepted part and reports the outcome. Export reads
 * the root through RegEntry, collects part folders with collectParts, lets ExportDialog choose
 * among them, asks for a file and hands the choice to PartArchive::write. Cancelling and refusals
 * end either flow by raising a ComponentError, and both flows share lastFolder as the place where
 * file dialogs open.
 */
#include "partexchange.h"

#include "componenterror.h"
#include "exchangetexts.h"
#include "exportdialog.h"
#include "hoststore.h"
#include "partarchive.h"
#include "partimport.h"
#include "partprogram.h"
#include "regentry.h"
#include "screenscale.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolButton>

using namespace ExchangeTexts;

namespace {

const QString ImportSource = QStringLiteral("Export.Import");
const QString ExportSource = QStringLiteral("Export.Export");
// Limits how many levels collectParts descends below the repository root when looking for parts.
constexpr int MaxDepth = 64;
constexpr int MaxReportLines = 40;

[[noreturn]] void cancelled(const QString &source)
{
    ComponentError::raise(
            ComponentError::Cancelled, source, QStringLiteral("The operator cancelled."));
}

// Strips trailing slashes but keeps a lone "/": "/data/parts//" becomes "/data/parts".
QString trimFolder(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

// The lines under a caption, cut when there are too many to read.
QString section(const QString &caption, QStringList lines)
{
    // An empty list gives an empty string, so its caption never appears in a report.
    if (lines.isEmpty())
        return {};
    // With 45 lines, the first 40 are kept and "… (5 more)" follows them.
    if (lines.size() > MaxReportLines) {
        const qsizetype more = lines.size() - MaxReportLines;
        lines.resize(MaxReportLines);
        lines << QStringLiteral("… (%1 more)").arg(more);
    }
    // The result ends in a newline so that sections can be joined directly; callers trim the last
    // newline.
    return caption + u'\n' + lines.join(u'\n') + u'\n';
}

int showMessage(qint32 language,
                QMessageBox::Icon icon,
                const QString &title,
                const QString &message,
                const QString &details,
                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                QMessageBox::StandardButton defaultButton = QMessageBox::Ok)
{
    QMessageBox box(icon, title, message, buttons, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ExchangeMessage"));
    box.setDefaultButton(defaultButton);
    // Only the buttons the box actually has are renamed, each to its text in the operator's
    // language.
    for (const auto &[which, id] : {std::pair{QMessageBox::Yes, YesButton},
                                    std::pair{QMessageBox::No, NoButton},
                                    std::pair{QMessageBox::Cancel, CancelButton}}) {
        if (QAbstractButton *button = box.button(which))
            button->setText(text(id, language));
    }
    if (!details.isEmpty())
        box.setDetailedText(details);
    ScreenScale().apply(&box);
    return box.exec();
}

QFileDialog *fileDialog(const QString &title, const QString &folder, QFileDialog::AcceptMode mode)
{
    auto *dialog = new QFileDialog(QApplication::activeWindow(), title, folder);
    // Qt's own dialog is used rather than the platform's, so placeFileDialog can reach and resize
    // its child widgets. The caller owns the returned dialog.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(mode);
    dialog->setViewMode(QFileDialog::List);
    return dialog;
}

void placeFileDialog(QFileDialog *dialog)
{
    const ScreenScale scale;
    // Qt's dialog draws small tool buttons and icons; they grow to a finger's size here,
    // before the scaling lets the layouts measure again.
    const int row = scale.rowHeight();
    for (QToolButton *button : dialog->findChildren<QToolButton *>()) {
        button->setFixedSize(row, row);
        button->setIconSize(QSize(row * 2 / 3, row * 2 / 3));
    }
    for (QAbstractItemView *view : dialog->findChildren<QAbstractItemView *>())
        view->setIconSize(QSize(row / 2, row / 2));
    scale.apply(dialog);
    scale.placeModal(dialog, QSize(760, 560));
    // The places beside the files get room for their names.
    if (auto *splitter = dialog->findChild<QSplitter *>())
        splitter->setSizes({dialog->width() / 4, dialog->width() * 3 / 4});
}

void collectParts(const QString &root,
                  const QString &relative,
                  int depth,
                  QList<ExportDialog::Part> *parts)
{
    // relative is empty only at the root; deeper levels are joined under root.
    const QDir folder(relative.isEmpty() ? root : QDir(root).filePath(relative));
    // Links are not followed: a part is exported from where it lies, and a loop cannot trap us.
    const QStringList subfolders = folder.entryList(
            QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QString &sub : subfolders) {
        const QString path = relative.isEmpty() ? sub : relative + u'/' + sub;
        PartProgram part;
        // A folder whose partinfo.ini loads is taken as a part and is not searched further. Other
        // folders are searched down to MaxDepth levels below the root.
        if (part.load(QDir(root).filePath(path + QLatin1String("/partinfo.ini")), nullptr))
            parts->append({part.name(), path});
        else if (depth < MaxDepth)
            collectParts(root, path, depth + 1, parts);
    }
}

// Where the file dialogs open: the folder used last in this process, else the home folder.
QString &lastFolder()
{
    // The folder is static, so it is kept across Import and Export calls for the life of the
    // process.
    static QString folder = QDir::homePath();
    return folder;
}

} // namespace

PartExchange::PartExchange(QObject *parent)
    : QObject(parent)
{}

void PartExchange::Import(qint32 lLanguage, const QString &sRepositoryRoot)
{
    HostStore::follow();
    const QString root = trimFolder(sRepositoryRoot);
    // A root that is empty or is not a folder is refused before any dialog opens.
    if (root.isEmpty() || !QFileInfo(root).isDir()) {
        ComponentError::raise(
                ComponentError::Refused, ImportSource, text(NoRepository, lLanguage).arg(root));
    }

    QScopedPointer<QFileDialog> dialog(
            fileDialog(text(ImportTitle, lLanguage), lastFolder(), QFileDialog::AcceptOpen));
    dialog->setObjectName(QStringLiteral("ImportFileDialog"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters({text(ArchiveFilter, lLanguage), text(AllFilesFilter, lLanguage)});
    placeFileDialog(dialog.data());
    // Closing the dialog without a file counts as cancelling.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        cancelled(ImportSource);
    const QString archive = dialog->selectedFiles().constFirst();
    lastFolder() = QFileInfo(archive).absolutePath();
    // The dialog is destroyed before unpacking; the archive path has already been copied out of
    // it.
    dialog.reset();

    // Unpacked inside the repository, so that each part moves into place by a rename: no other
    // process ever sees a part half written.
    QTemporaryDir work(QDir(root).filePath(QStringLiteral(".zelk-import-XXXXXX")));
    if (!work.isValid()) {
        ComponentError::raise(ComponentError::FileFailed,
                              ImportSource,
                              QStringLiteral("Nothing can be written into the part repository "
                                             "%1: %2")
                                      .arg(root, work.errorString()));
    }
    const QString unpackedRoot = work.filePath(QStringLiteral("unpacked"));
    QDir().mkpath(unpackedRoot);
    // unpack raises on an unreadable, damaged or oversized archive. The temporary folder is
    // removed when work goes out of scope, on that path as on every other.
    const PartArchive::Unpacked unpacked = PartArchive::unpack(archive, unpackedRoot);
    QList<PartImport::Candidate> parts = PartImport::find(unpackedRoot, root, unpacked.refused);

    QStringList refusedEntries;
    for (const PartArchive::Refusal &entry : unpacked.refused)
        refusedEntries << QStringLiteral("%1: %2").arg(entry.path, entry.reason);
    QStringList notImported;
    bool anyImportable = false;
    for (const PartImport::Candidate &part : parts) {
        if (part.refusal.isEmpty())
            anyImportable = true;
        else
            notImported << QStringLiteral("%1: %2").arg(part.name, part.refusal);
    }
    // When no candidate can be imported, the reason depends on what was found: no entries at all,
    // entries but no part, or only refused parts. The same text goes into m_report before it is
    // raised.
    if (!anyImportable) {
        QString why = unpacked.entries == 0 ? QStringLiteral("%1 is empty.").arg(archive)
                      : parts.isEmpty()     ? QStringLiteral("%1 holds no part program (a folder "
                                                             "with a partinfo.ini that names a "
                                                             "part).")
                                                  .arg(archive)
                                        : QStringLiteral("No part program of %1 can be "
                                                         "imported.")
                                                  .arg(archive);
        why += u'\n' + section(text(NotImported, lLanguage), notImported)
               + section(text(RefusedEntries, lLanguage), refusedEntries);
        m_report = why.trimmed();
        ComponentError::raise(ComponentError::ArchiveFailed, ImportSource, m_report);
    }

    // Every question is asked before anything moves, so Cancel leaves the repository as it was.
    QStringList notReplaced;
    for (PartImport::Candidate &part : parts) {
        // Only importable parts that would replace an existing part are asked about.
        if (!part.refusal.isEmpty() || !part.replaces)
            continue;
        const int answer = showMessage(
                lLanguage,
                QMessageBox::Question,
                text(ImportTitle, lLanguage),
                text(ReplaceQuestion, lLanguage).arg(part.name, QFileInfo(part.destination).path()),
                QString(),
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                QMessageBox::No);
        if (answer == QMessageBox::Cancel)
            cancelled(ImportSource);
        // Any answer other than Yes keeps the existing part. The "kept" refusal makes the install
        // loop below pass that part over.
        if (answer != QMessageBox::Yes) {
            part.refusal = QStringLiteral("kept");
            notReplaced << part.name;
        }
    }

    // The stash lies inside work, so whatever install leaves in it is removed together with the
    // temporary folder when Import returns.
    const QString stash = work.filePath(QStringLiteral("replaced"));
    QDir().mkpath(stash);
    QStringList imported;
    for (const PartImport::Candidate &part : parts) {
        if (!part.refusal.isEmpty())
            continue;
        // An empty result means the part was installed. Any other result lists the part under not
        // imported, and the remaining parts are still installed.
        const QString why = PartImport::install(part, stash);
        if (why.isEmpty())
            imported << QDir(root).relativeFilePath(part.destination);
        else
            notImported << QStringLiteral("%1: %2").arg(part.name, why);
    }

    const QString summary
            = imported.isEmpty()
                      ? text(NothingImported, lLanguage).arg(archive)
                      : text(ImportedSummary, lLanguage).arg(imported.size()).arg(archive);
    const QString details
            = (section(QString(), imported) + section(text(NotReplaced, lLanguage), notReplaced)
               + section(text(NotImported, lLanguage), notImported)
               + section(text(RefusedEntries, lLanguage), refusedEntries))
                      .trimmed();
    m_report = (summary + u'\n' + details).trimmed();
    // Parts kept at the operator's choice do not turn the report into a warning; failed installs
    // or refused entries do.
    const bool clean = notImported.isEmpty() && refusedEntries.isEmpty();
    showMessage(lLanguage,
                clean ? QMessageBox::Information : QMessageBox::Warning,
                text(ImportTitle, lLanguage),
                clean ? summary : summary + u'\n' + text(SeeDetails, lLanguage),
                details);
}

void PartExchange::Export(qint32 lLanguage)
{
    HostStore::follow();
    QString root;
    {
        // The key is read in its own scope, so reg is destroyed before any dialog opens.
        RegEntry reg;
        reg.OpenKey(QStringLiteral("Common"));
        root = trimFolder(reg.GetString(QStringLiteral("RepositoryRoot")));
    }
    if (root.isEmpty() || !QFileInfo(root).isDir()) {
        ComponentError::raise(
                ComponentError::Refused, ExportSource, text(NoRepository, lLanguage).arg(root));
    }
    QList<ExportDialog::Part> parts;
    collectParts(root, QString(), 0, &parts);
    if (parts.isEmpty()) {
        ComponentError::raise(
                ComponentError::Refused, ExportSource, text(NoParts, lLanguage).arg(root));
    }

    QStringList chosen;
    {
        // The choice dialog is destroyed at the end of this scope, before the file dialog opens.
        ExportDialog choose(parts, lLanguage, QApplication::activeWindow());
        if (choose.exec() != QDialog::Accepted)
            cancelled(ExportSource);
        chosen = choose.chosen();
    }
    // Accepting with nothing ticked is treated as cancelling.
    if (chosen.isEmpty())
        cancelled(ExportSource);

    QScopedPointer<QFileDialog> dialog(
            fileDialog(text(ExportTitle, lLanguage), lastFolder(), QFileDialog::AcceptSave));
    dialog->setObjectName(QStringLiteral("ExportFileDialog"));
    dialog->setFileMode(QFileDialog::AnyFile);
    const QString zip = text(ZipFilter, lLanguage);
    dialog->setNameFilters({zip, text(TarGzFilter, lLanguage)});
    // The suggested name for a single part "mill/bracket" is "bracket.zip"; for several parts it
    // is "Part programs.zip".
    dialog->selectFile(chosen.size() == 1
                               ? QFileInfo(chosen.constFirst()).fileName() + QLatin1String(".zip")
                               : QStringLiteral("Part programs.zip"));
    placeFileDialog(dialog.data());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        cancelled(ExportSource);
    QString file = dialog->selectedFiles().constFirst();
    const bool zipChosen = dialog->selectedNameFilter() == zip;
    dialog.reset();
    PartArchive::Format format;
    // A known ending wins over the chosen filter: "x.tgz" with the zip filter still gives tar.gz.
    // Without a known ending, the filter's ending is added, so "parts" with the tar.gz filter
    // becomes "parts.tar.gz".
    if (!PartArchive::formatFor(file, &format)) {
        format = zipChosen ? PartArchive::Format::Zip : PartArchive::Format::TarGz;
        file += zipChosen ? QLatin1String(".zip") : QLatin1String(".tar.gz");
        // The dialog asked about the name as typed, not about this one.
        if (QFileInfo::exists(file)
            && showMessage(lLanguage,
                           QMessageBox::Question,
                           text(ExportTitle, lLanguage),
                           text(ReplaceFile, lLanguage).arg(file),
                           QString(),
                           QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::No)
                       != QMessageBox::Yes) {
            cancelled(ExportSource);
        }
    }
    // The folder is remembered only once the file name is settled, so a declined replace question
    // leaves the last folder unchanged.
    lastFolder() = QFileInfo(file).absolutePath();

    QStringList skipped;
    // Raises on any write failure. Links and special files below the chosen folders only end up in
    // skipped.
    PartArchive::write(file, format, root, chosen, &skipped);
    // The count in the summary is of chosen part folders, not of files written.
    const QString summary = text(ExportedSummary, lLanguage).arg(chosen.size()).arg(file);
    const QString details
            = (section(QString(), chosen) + section(text(SkippedFiles, lLanguage), skipped))
                      .trimmed();
    m_report = (summary + u'\n' + details).trimmed();
    showMessage(lLanguage,
                skipped.isEmpty() ? QMessageBox::Information : QMessageBox::Warning,
                text(ExportTitle, lLanguage),
                summary,
                details);
}
