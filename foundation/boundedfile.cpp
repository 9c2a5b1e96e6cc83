/*
 * Checks and reads files under a size bound, turning every refusal into a Result with a status and
 * an English message that names the path. check() inspects the path with stat, which follows
 * links, while read() opens first and then inspects the open descriptor with fstat, so the file
 * judged is the file read. Both reject an empty path or one holding a NUL before any system call,
 * and both use refuse() and fromErrno() for errors and checkStat() for the regular-file and size
 * rules.
 */
#include "boundedfile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BoundedFile {

namespace {

// Builds a failed Result whose data stays empty; the message reads, for example, "The file /x does
// not exist."
Result refuse(Status status, const QString &path, const QString &why)
{
    Result r;
    r.status = status;
    r.error = QStringLiteral("The file %1 %2.").arg(path, why);
    return r;
}

// ENOENT and ENOTDIR both mean the path names nothing (a missing component, or a file used as a
// folder), so both map to Missing; any other errno becomes Unreadable with the system's text.
Result fromErrno(const QString &path, int err)
{
    if (err == ENOENT || err == ENOTDIR)
        return refuse(Status::Missing, path, QStringLiteral("does not exist"));
    return refuse(Status::Unreadable,
                  path,
                  QStringLiteral("cannot be read (%1)").arg(QString::fromLocal8Bit(strerror(err))));
}

// The regular-file test comes first, so a huge device or FIFO is reported as NotRegular, not
// TooLarge; a size exactly equal to maxBytes passes.
Result checkStat(const QString &path, const struct stat &st, qint64 maxBytes)
{
    if (!S_ISREG(st.st_mode))
        return refuse(Status::NotRegular, path, QStringLiteral("is not a regular file"));
    if (st.st_size > maxBytes)
        return refuse(Status::TooLarge,
                      path,
                      QStringLiteral("is too large (%1 bytes, at most %2)")
                              .arg(qint64(st.st_size))
                              .arg(maxBytes));
    return Result{Status::Ok, {}, {}};
}

// A NUL would cut the encoded name short at the system call, so such a path is refused as missing.
bool badPath(const QString &path)
{
    return path.isEmpty() || path.contains(QChar(0));
}

} // namespace

Result check(const QString &path, qint64 maxBytes)
{
    if (badPath(path))
        return refuse(Status::Missing, path, QStringLiteral("does not exist"));
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return fromErrno(path, errno);
    return checkStat(path, st, maxBytes);
}

Result read(const QString &path, qint64 maxBytes)
{
    if (badPath(path))
        return refuse(Status::Missing, path, QStringLiteral("does not exist"));
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fromErrno(path, errno);
    struct stat st
    {
    };
    Result r;
    if (::fstat(fd, &st) != 0) {
        r = fromErrno(path, errno);
    } else {
        r = checkStat(path, st, maxBytes);
    }
    if (r.ok()) {
        // The size may change under us; never read past the bound whatever stat said.
        QByteArray data;
        // One byte beyond stat's size lets the loop notice a file that has grown since fstat: only
        // a longer file can fill that byte.
        data.resize(qsizetype(st.st_size) + 1);
        qsizetype got = 0;
        for (;;) {
            // With the buffer full, got > maxBytes means maxBytes + 1 bytes arrived, which is
            // proof enough of TooLarge. Otherwise it grows by doubling plus 4096, capped at
            // maxBytes + 1; with maxBytes 100 and a stat size of 10, a full buffer of 11 grows to
            // min(101, 4118) = 101.
            if (got == data.size()) {
                if (got > maxBytes)
                    break;
                data.resize(qMin<qint64>(maxBytes + 1, qint64(data.size()) * 2 + 4096));
            }
            const ssize_t n = ::read(fd, data.data() + got, size_t(data.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                r = fromErrno(path, errno);
                break;
            }
            if (n == 0)
                break;
            got += n;
        }
        // Passing the bound takes exactly maxBytes + 1 bytes, hence "more than".
        if (r.ok() && got > maxBytes)
            r = refuse(Status::TooLarge,
                       path,
                       QStringLiteral("is too large (more than %1 bytes)").arg(maxBytes));
        if (r.ok()) {
            // Drops the unfilled tail of the buffer.
            data.truncate(got);
            r.data = std::move(data);
        }
    }
    ::close(fd);
    return r;
}

} // namespace BoundedFile
