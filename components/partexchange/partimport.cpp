/*
 * Finds the part programs in an unpacked archive and moves each one into the repository. find
 * walks the unpacked tree through collect, stopping at each folder whose partinfo.ini loads. It
 * then judges every candidate by its name, by refused archive entries below it, by links or files
 * on the way down and by what already lies at its destination. install moves one accepted
 * candidate with renameat2: it either refuses to overwrite or swaps with an existing part, and
 * where the file system cannot swap it moves the old part aside first.
 */
#include "partimport.h"

#include "filetree.h"
#include "partnames.h"
#include "partprogram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Folder nesting below the archive's top that collect still searches; part folders deeper than
// this are not found.
constexpr int MaxDepth = 64;

// Splits a relative path into its names, dropping empty ones and ".", so "a//./b/" and "a/b" give
// the same list; ".." is kept as a name.
QStringList components(const QString &path)
{
    QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    return parts;
}

// A folder counts as a part only when its partinfo.ini loads, and name is set only in that case.
bool isPartFolder(const QString &folder, QString *name)
{
    PartProgram part;
    if (!part.load(QDir(folder).filePath(QStringLiteral("partinfo.ini")), nullptr))
        return false;
    *name = part.name();
    return true;
}

// Depth-first: a part folder is recorded and not entered, so folders inside a part, parts
// included, go with it. Subfolders are visited in name order, hidden ones included and links to
// folders skipped.
void collect(const QString &root,
             const QString &relative,
             int depth,
             QList<PartImport::Candidate> *found)
{
    const QString folder = relative.isEmpty() ? root : QDir(root).filePath(relative);
    QString name;
    if (isPartFolder(folder, &name)) {
        // unpacked is the found folder itself; destination, refusal and replaces are filled in by
        // find.
        found->append({relative, name, folder, QString(), QString(), false});
        return;
    }
    if (depth >= MaxDepth)
        return;
    const QStringList subfolders = QDir(folder).entryList(
            QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QString &sub : subfolders)
        collect(root, relative.isEmpty() ? sub : relative + u'/' + sub, depth + 1, found);
}

QString errnoText()
{
    return QString::fromLocal8Bit(strerror(errno));
}

// renameat2 with both paths taken relative to the current directory; 0 on success, else -1 with
// errno set.
int renameFlags(const QString &from, const QString &to, unsigned flags)
{
    return renameat2(AT_FDCWD,
                     QFile::encodeName(from).constData(),
                     AT_FDCWD,
                     QFile::encodeName(to).constData(),
                     flags);
}

// Why the way from the repository root down to the destination's parent cannot be used: a
// link (which could lead out of the repository) or a file in the way.
QString wayRefusal(const QString &repository, const QString &destination)
{
    // Only the destination's parents are checked (i + 1 < size); find judges the destination
    // itself. Example: for Customers/Alder/PH200 it checks Customers, then Customers/Alder.
    const QStringList parts = components(QDir(repository).relativeFilePath(destination));
    QString path = repository;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        path += u'/' + parts[i];
        struct stat st
        {
        };
        if (lstat(QFile::encodeName(path).constData(), &st) != 0)
            return {}; // made when the part is installed
        if (S_ISLNK(st.st_mode))
            return QStringLiteral("%1 in the repository is a link; nothing is imported through it.")
                    .arg(path);
        if (!S_ISDIR(st.st_mode))
            return QStringLiteral("%1 in the repository is a file, not a folder.").arg(path);
    }
    return {};
}

} // namespace

QList<PartImport::Candidate> PartImport::find(const QString &unpackedRoot,
                                              const QString &repository,
                                              const QList<PartArchive::Refusal> &refused)
{
    QList<Candidate> found;
    collect(unpackedRoot, QString(), 0, &found);
    for (Candidate &part : found) {
        if (part.relative.isEmpty()) {
            // The archive is the part's folder itself: it is named after the part.
            part.refusal = PartNames::refusal(part.name);
            if (!part.refusal.isEmpty())
                part.refusal
                        = QStringLiteral("Its name cannot be a folder name: %1").arg(part.refusal);
            // A part at the archive's top goes to a folder named after the part, so its name was
            // checked first.
            part.destination = QDir(repository).filePath(part.name);
        } else {
            part.destination = QDir(repository).filePath(part.relative);
        }
        // A part loses nothing on the way: one refused entry of its own keeps it all out.
        const QStringList own = components(part.relative);
        for (const PartArchive::Refusal &entry : refused) {
            if (!part.refusal.isEmpty())
                break;
            // An entry belongs to the part when its path begins with the part's names; for the top
            // part own is empty, so every refused entry counts.
            if (components(entry.path).mid(0, own.size()) == own) {
                part.refusal = QStringLiteral("Its entry %1 was refused (%2).")
                                       .arg(entry.path, entry.reason);
            }
        }
        if (!part.refusal.isEmpty())
            continue;
        part.refusal = wayRefusal(repository, part.destination);
        if (!part.refusal.isEmpty())
            continue;
        struct stat st
        {
        };
        // lstat does not follow a link, so a link at the destination is not a folder and refuses
        // the part; only a loadable part folder is replaced.
        if (lstat(QFile::encodeName(part.destination).constData(), &st) == 0) {
            QString existing;
            if (S_ISDIR(st.st_mode) && isPartFolder(part.destination, &existing))
                part.replaces = true;
            else
                part.refusal = QStringLiteral("%1 exists and is not a part program folder; it is "
                                              "left as it is.")
                                       .arg(part.destination);
        }
    }
    return found;
}

QString PartImport::install(const Candidate &part, const QString &stash)
{
    const QString parent = QFileInfo(part.destination).path();
    // Missing parents are made here; wayRefusal has already refused links and files on that way.
    if (!QDir().mkpath(parent))
        return QStringLiteral("The folder %1 cannot be made.").arg(parent);
    if (!part.replaces) {
        // RENAME_NOREPLACE fails with EEXIST instead of overwriting something that appeared after
        // find.
        if (renameFlags(part.unpacked, part.destination, RENAME_NOREPLACE) == 0)
            return {};
        if (errno == EEXIST || errno == ENOTEMPTY)
            return QStringLiteral("%1 appeared meanwhile (another import?); it is left as it is.")
                    .arg(part.destination);
        return QStringLiteral("It cannot be moved into %1: %2.").arg(part.destination, errnoText());
    }
    QString error;
    // RENAME_EXCHANGE swaps both folders at once, so the repository never lacks the part. The old
    // tree's removal error is not returned: the new part is in place either way.
    if (renameFlags(part.unpacked, part.destination, RENAME_EXCHANGE) == 0) {
        // The old part now lies where the new one was unpacked.
        FileTree::removeTree(part.unpacked, &error);
        return {};
    }
    if (errno == ENOENT)
        return QStringLiteral("%1 was removed meanwhile; it is not replaced.")
                .arg(part.destination);
    // EINVAL, ENOSYS and EOPNOTSUPP mean the swap is not available here; any other error ends the
    // install with nothing changed.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return QStringLiteral("%1 cannot be replaced: %2.").arg(part.destination, errnoText());
    // A file system without an atomic swap: the old part moves aside first, and comes back
    // when the new one cannot take its place.
    const QString aside = QDir(stash).filePath(
            QStringLiteral("replaced-%1").arg(qHash(part.destination), 0, 16));
    // The stash name is the destination's hash in hexadecimal, so one destination always maps to
    // the same name; NOREPLACE fails if that name is already taken.
    if (renameFlags(part.destination, aside, RENAME_NOREPLACE) != 0)
        return QStringLiteral("%1 cannot be replaced: %2.").arg(part.destination, errnoText());
    if (renameFlags(part.unpacked, part.destination, RENAME_NOREPLACE) != 0) {
        const QString why = errnoText();
        // The old part goes back to its place before the failure is reported.
        renameFlags(aside, part.destination, RENAME_NOREPLACE);
        return QStringLiteral("%1 cannot be replaced: %2.").arg(part.destination, why);
    }
    FileTree::removeTree(aside, &error);
    return {};
}
