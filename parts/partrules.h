#pragma once

#include <QList>
#include <QString>

#include <functional>

// The part repository's plain rules, free of widgets: which folder is a part program, which
// names a new folder may take, and which mounted file systems the drive list offers.
namespace PartRules {

// The repository root as stored, without trailing separators ("/" stays "/").
QString trimRoot(const QString &sRoot);

// The part name of a folder's partinfo.ini ([Part] Name); "" when the file or key is missing,
// unreadable, too large or not text.
QString partName(const QString &sFolder);

// A folder is a part program when its name is accepted and the required files exist.
struct PartFolderRule
{
    bool exeRequired = false;
    bool sourceRequired = false;
    // Judges a non-empty name; nullptr accepts every non-empty name.
    std::function<bool(const QString &)> acceptName;
};
// sName receives the part name read (even when the folder is refused).
bool isPartFolder(const QString &sFolder, const PartFolderRule &rule, QString *sName = nullptr);

// A name typed for a new folder: one path component that stays inside its parent folder (no
// separator, not "." or "..", no control characters, not blank, at most 255 bytes).
bool isFolderName(const QString &sName);

// Joins a folder and one component with a single "/" (a root "/" gives "/name").
QString joinPath(const QString &sFolder, const QString &sName);

// A mounted file system the operator may root the tree at.
struct Drive
{
    QString mountPoint;
    QString fileSystem;
    QString source;
};
// The drives of a /proc/self/mountinfo text: the root, /home, removable media under /media and
// /run/media, /mnt and network mounts; pseudo and internal file systems are left out. Sorted
// by mount point, each once.
QList<Drive> drivesFromMountInfo(const QByteArray &mountInfo);
// The drives mounted now.
QList<Drive> mountedDrives();
// "name (size)" for the list: the volume's label or its last path component.
QString driveCaption(const Drive &drive);

} // namespace PartRules
