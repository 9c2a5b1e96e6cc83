#include "filetree.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Deep enough for any repository; a deeper tree is refused rather than exhaust the handles.
constexpr int MaxDepth = 256;

QString describe(const QByteArray &path, int err)
{
    return QStringLiteral("%1 could not be removed: %2.")
            .arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(err)));
}

// Empties the folder open at fd (which this function closes). path is for messages only.
bool emptyFolder(int fd, const QByteArray &path, int depth, QString *error)
{
    DIR *dir = fdopendir(fd);
    if (!dir) {
        const int err = errno;
        close(fd);
        *error = describe(path, err);
        return false;
    }
    bool ok = true;
    while (ok) {
        errno = 0;
        const dirent *entry = readdir(dir);
        if (!entry) {
            if (errno != 0) {
                *error = describe(path, errno);
                ok = false;
            }
            break;
        }
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray child = path + '/' + name;
        struct stat st
        {
        };
        if (fstatat(dirfd(dir), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue; // removed by someone else meanwhile
            *error = describe(child, errno);
            ok = false;
            break;
        }
        if (S_ISDIR(st.st_mode)) {
            if (depth >= MaxDepth) {
                *error = QStringLiteral("%1 lies too deep to be removed.")
                                 .arg(QFile::decodeName(child));
                ok = false;
                break;
            }
            const int childFd = openat(
                    dirfd(dir), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (childFd < 0) {
                *error = describe(child, errno);
                ok = false;
                break;
            }
            ok = emptyFolder(childFd, child, depth + 1, error);
            if (ok && unlinkat(dirfd(dir), name.constData(), AT_REMOVEDIR) != 0
                && errno != ENOENT) {
                *error = describe(child, errno);
                ok = false;
            }
        } else if (unlinkat(dirfd(dir), name.constData(), 0) != 0 && errno != ENOENT) {
            *error = describe(child, errno);
            ok = false;
        }
    }
    closedir(dir);
    return ok;
}

} // namespace

bool FileTree::removeTree(const QString &path, QString *error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    const QByteArray native = QFile::encodeName(path);
    struct stat st
    {
    };
    if (lstat(native.constData(), &st) != 0) {
        if (errno == ENOENT)
            return true;
        *error = describe(native, errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        if (unlink(native.constData()) != 0 && errno != ENOENT) {
            *error = describe(native, errno);
            return false;
        }
        return true;
    }
    const int fd = open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *error = describe(native, errno);
        return false;
    }
    if (!emptyFolder(fd, native, 0, error))
        return false;
    if (rmdir(native.constData()) != 0 && errno != ENOENT) {
        *error = describe(native, errno);
        return false;
    }
    return true;
}

bool FileTree::isSymLink(const QString &path)
{
    struct stat st
    {
    };
    return lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}
