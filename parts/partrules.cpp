/*
 * Decides which folders hold part programs and which mounted file systems are offered as drives. A
 * part folder names its part in partinfo.ini, and isPartFolder checks that name against a caller's
 * rule and the files the rule requires, using isFolderName and joinPath. The drive list comes from
 * /proc/self/mountinfo: each line is split and its escaped fields are decoded. Pseudo file systems
 * and places outside user mounts are dropped, a later mount replaces an earlier one at the same
 * place, and the list is sorted. driveCaption labels a drive for display.
 */
#include "partrules.h"

#include "modutilities.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>

#include <algorithm>

namespace PartRules {

QString trimRoot(const QString &sRoot)
{
    // Trailing slashes are cut but a lone slash is kept: " /data/parts// " gives "/data/parts",
    // and "/" stays "/".
    QString root = sRoot.trimmed();
    while (root.size() > 1 && root.endsWith(u'/'))
        root.chop(1);
    return root;
}

QString partName(const QString &sFolder)
{
    return modUtilities::ReadIni(joinPath(sFolder, QStringLiteral("partinfo.ini")),
                                 QStringLiteral("Part"),
                                 QStringLiteral("Name"));
}

bool isPartFolder(const QString &sFolder, const PartFolderRule &rule, QString *sName)
{
    // The name is handed back before any check, so a caller gets it even for a rejected folder.
    const QString name = partName(sFolder);
    if (sName)
        *sName = name;
    if (name.isEmpty())
        return false;
    // acceptName is optional; when it is set, it can veto a name before the file checks.
    if (rule.acceptName && !rule.acceptName(name))
        return false;
    // The name comes from a file and names the part's files: a path would point elsewhere.
    if (!isFolderName(name))
        return false;
    // For the name "Lathe" the folder must hold a regular file Lathe.exe; a directory with that
    // name does not count.
    if (rule.exeRequired && !QFileInfo(joinPath(sFolder, name + QLatin1String(".exe"))).isFile())
        return false;
    if (rule.sourceRequired && !QFileInfo(joinPath(sFolder, name + QLatin1String(".vbp"))).isFile())
        return false;
    return true;
}

bool isFolderName(const QString &sName)
{
    if (sName.trimmed().isEmpty() || sName == u'.' || sName == QLatin1String(".."))
        return false;
    // The limit counts UTF-8 bytes, not characters: 128 copies of é make 256 bytes and fail.
    if (sName.toUtf8().size() > 255)
        return false;
    return std::none_of(sName.cbegin(), sName.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        // Rejects the slash, C0 control codes, DEL and C1 control codes (0x80 to 0x9f); a
        // backslash passes.
        return u == u'/' || u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0);
    });
}

QString joinPath(const QString &sFolder, const QString &sName)
{
    // Avoids a doubled slash: "/a/" and "/a" both join with "b" to give "/a/b".
    if (sFolder.endsWith(u'/'))
        return sFolder + sName;
    return sFolder + u'/' + sName;
}

namespace {

// mountinfo escapes blanks, tabs, newlines and backslashes in octal.
QString unescape(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // The test i + 3 < size ensures three characters follow the backslash. If they don't, or
        // if they are not three octal digits, the backslash is copied as it is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int value = digits.toInt(&ok, 8);
            if (ok && digits.size() == 3) {
                // For example, \040 is octal 40, or decimal 32, a blank, so "my\040disk" becomes
                // "my disk".
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QString::fromUtf8(out);
}

bool isNetwork(const QString &fs)
{
    static const QStringList network = {QStringLiteral("nfs"),
                                        QStringLiteral("nfs4"),
                                        QStringLiteral("cifs"),
                                        QStringLiteral("smb3"),
                                        QStringLiteral("smbfs"),
                                        QStringLiteral("fuse.sshfs"),
                                        QStringLiteral("sshfs"),
                                        QStringLiteral("9p"),
                                        QStringLiteral("afs"),
                                        QStringLiteral("ceph"),
                                        QStringLiteral("glusterfs"),
                                        QStringLiteral("fuse.glusterfs"),
                                        QStringLiteral("davfs"),
                                        QStringLiteral("fuse.rclone")};
    return network.contains(fs);
}

bool isPseudo(const QString &fs)
{
    static const QStringList pseudo
            = {QStringLiteral("proc"),        QStringLiteral("sysfs"),
               QStringLiteral("tmpfs"),       QStringLiteral("devtmpfs"),
               QStringLiteral("devpts"),      QStringLiteral("cgroup"),
               QStringLiteral("cgroup2"),     QStringLiteral("securityfs"),
               QStringLiteral("debugfs"),     QStringLiteral("tracefs"),
               QStringLiteral("configfs"),    QStringLiteral("fusectl"),
               QStringLiteral("mqueue"),      QStringLiteral("hugetlbfs"),
               QStringLiteral("pstore"),      QStringLiteral("bpf"),
               QStringLiteral("autofs"),      QStringLiteral("binfmt_misc"),
               QStringLiteral("efivarfs"),    QStringLiteral("squashfs"),
               QStringLiteral("nsfs"),        QStringLiteral("rpc_pipefs"),
               QStringLiteral("ramfs"),       QStringLiteral("overlay"),
               QStringLiteral("fuse.portal"), QStringLiteral("fuse.gvfsd-fuse"),
               QStringLiteral("selinuxfs"),   QStringLiteral("devfs"),
               QStringLiteral("shm")};
    return pseudo.contains(fs);
}

bool isUserPlace(const QString &mountPoint)
{
    // The exact /mnt is checked apart from the "/mnt/" prefix, so a place such as /mntx does not
    // count.
    if (mountPoint == u'/' || mountPoint == QLatin1String("/home"))
        return true;
    for (const char *prefix : {"/media/", "/run/media/", "/mnt/"}) {
        if (mountPoint.startsWith(QLatin1String(prefix)))
            return true;
    }
    return mountPoint == QLatin1String("/mnt");
}

} // namespace

QList<Drive> drivesFromMountInfo(const QByteArray &mountInfo)
{
    QList<Drive> drives;
    for (const QByteArray &line : mountInfo.split('\n')) {
        // id parent major:minor root mountpoint options [optional...] - fstype source superopts
        const QList<QByteArray> fields = line.simplified().split(' ');
        const qsizetype dash = fields.indexOf(QByteArray("-"));
        // The separator must leave two fields after it. In "36 35 98:0 / /mnt/d rw master:1 - ext4
        // /dev/sdb1 rw" the dash is at index 7, which gives file system ext4 and source /dev/sdb1.
        if (fields.size() < 5 || dash < 5 || dash + 2 >= fields.size())
            continue;
        Drive drive{unescape(fields[4]),
                    QString::fromUtf8(fields[dash + 1]),
                    unescape(fields[dash + 2])};
        // Relative mount points and pseudo file systems are dropped. After that, a network file
        // system counts wherever it is mounted, and any other only at /, /home or /mnt, or under
        // /mnt/, /media/ or /run/media/.
        if (!drive.mountPoint.startsWith(u'/') || isPseudo(drive.fileSystem))
            continue;
        // A bind mount of a file (a container's /etc/hosts) is no drive.
        if (!isNetwork(drive.fileSystem) && !isUserPlace(drive.mountPoint))
            continue;
        const auto same = std::find_if(drives.begin(), drives.end(), [&](const Drive &d) {
            return d.mountPoint == drive.mountPoint;
        });
        // A later mount over the same place hides the earlier one.
        if (same != drives.end())
            *same = drive;
        else
            drives.append(drive);
    }
    // Sorting compares mount points by UTF-16 code units, so "/" comes before "/home" and
    // "/media/usb".
    std::sort(drives.begin(), drives.end(), [](const Drive &a, const Drive &b) {
        return a.mountPoint < b.mountPoint;
    });
    return drives;
}

QList<Drive> mountedDrives()
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    // A missing or unreadable mountinfo gives an empty list, not an error.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A proc file tells no size: read it to its end.
    const QByteArray text = file.readAll();
    QList<Drive> drives = drivesFromMountInfo(text);
    // Directories only: a file bind-mounted under /mnt is no place for part programs.
    drives.erase(std::remove_if(drives.begin(),
                                drives.end(),
                                [](const Drive &d) { return !QFileInfo(d.mountPoint).isDir(); }),
                 drives.end());
    return drives;
}

QString driveCaption(const Drive &drive)
{
    // The storage may report no label, or its mount point as its name; both cases fall through to
    // a name taken from the path.
    const QStorageInfo info(drive.mountPoint);
    QString name = info.isValid() ? info.displayName() : QString();
    // Without a label: the device of the root ("sda1"), the last folder of any other place.
    if (name.isEmpty() || name == drive.mountPoint)
        name = drive.mountPoint == u'/' ? drive.source.section(u'/', -1, -1)
                                        : drive.mountPoint.section(u'/', -1, -1);
    if (name.isEmpty())
        name = drive.mountPoint;
    // The total size, formatted for the current locale, is appended in parentheses only when the
    // storage reports more than zero bytes.
    if (info.isValid() && info.bytesTotal() > 0)
        return QStringLiteral("%1 (%2)").arg(name, QLocale().formattedDataSize(info.bytesTotal()));
    return name;
}

} // namespace PartRules
