/*
 * Unpacks zip and tar.gz archives with libarchive into a folder, and writes folder trees back into
 * such archives. unpack() takes each entry in turn through entryPath, checkPath, typeRefusal and a
 * declared-size test. An entry that passes is written by writeData and stamped by setTimes; an
 * entry that fails is recorded as a Refusal, and reading goes on. Damage, too many entries or too
 * many bytes in all end the whole unpack by raising an archive error. write() walks the chosen
 * folders on disk and streams each plain file and folder into a libarchive writer that sits on a
 * QSaveFile.
 */
#include "partarchive.h"

#include "componenterror.h"
#include "partnames.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString ReadSource = QStringLiteral("Export.Import");
const QString WriteSource = QStringLiteral("Export.Export");

// Closes the descriptor when the scope ends, including when an error is raised out of unpack. A
// negative fd means the open failed, and nothing is closed.
struct FileHandle
{
    int fd;
    ~FileHandle()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Deleters for unique_ptr, so that every exit from unpack or write, raised errors included, frees
// the libarchive handle; freeing the handle also closes it.
struct ReadCloser
{
    void operator()(archive *a) const { archive_read_free(a); }
};
struct WriteCloser
{
    void operator()(archive *a) const { archive_write_free(a); }
};

QString archiveError(archive *a)
{
    const char *text = archive_error_string(a);
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error");
}

QString entryPath(archive_entry *entry)
{
    // The UTF-8 form of the name is preferred. Without it, the raw bytes are decoded with the
    // local file name encoding. With neither form, the empty result is later refused by checkPath.
    if (const char *utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const char *raw = archive_entry_pathname(entry))
        return QFile::decodeName(raw);
    return {};
}

// The entry's path split into components, or why it may not be unpacked.
QString checkPath(const QString &path, QStringList *parts)
{
    // An empty result means the path may be used. The caller passes an empty list, and parts is
    // used only when the result is empty.
    if (path.isEmpty())
        return QStringLiteral("the entry has no name");
    if (path.startsWith(u'/'))
        return QStringLiteral("absolute path");
    // Empty and "." components are dropped: "a//./b/" gives parts a and b, while "./" leaves no
    // parts and is refused below as nameless. Any ".." is refused outright rather than resolved.
    for (const QString &part : path.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String(".."))
            return QStringLiteral("leads out of its folder (\"..\")");
        if (const QString why = PartNames::componentRefusal(part); !why.isEmpty())
            return QStringLiteral("unusable name: %1").arg(why);
        parts->append(part);
    }
    if (parts->isEmpty())
        return QStringLiteral("the entry has no name");
    return {};
}

QString typeRefusal(archive_entry *entry)
{
    // Checked before the file type, because a hard-link entry can carry a regular file type.
    if (archive_entry_hardlink(entry))
        return QStringLiteral("hard link");
    switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
    case AE_IFDIR:
        return {};
    case AE_IFLNK:
        return QStringLiteral("symbolic link");
    case AE_IFCHR:
    case AE_IFBLK:
        return QStringLiteral("device file");
    case AE_IFIFO:
        return QStringLiteral("FIFO");
    case AE_IFSOCK:
        return QStringLiteral("socket");
    default:
        return QStringLiteral("not a plain file or folder");
    }
}

[[noreturn]] void damaged(const QString &archivePath, const QString &why)
{
    ComponentError::raise(ComponentError::ArchiveFailed,
                          ReadSource,
                          QStringLiteral("%1 cannot be read as a zip or tar.gz archive: %2")
                                  .arg(archivePath, why));
}

// Copies the entry's data into the new file at path; false with the reason when it cannot.
// Throws when the archive itself is damaged.
bool writeData(
        archive *a, const QString &archivePath, const QString &path, qint64 *total, QString *why)
{
    // O_NOFOLLOW makes the open fail when the destination is a symbolic link. O_TRUNC lets a later
    // entry with the same path overwrite the file an earlier entry made.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                          0666);
    if (fd < 0) {
        *why = QStringLiteral("cannot be written: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    qint64 written = 0;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        // A count of zero ends the entry's data. A negative count means the archive is damaged,
        // and the whole unpack ends after the new file is closed.
        const la_ssize_t n = archive_read_data(a, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            ::close(fd);
            damaged(archivePath, archiveError(a));
        }
        // written bounds this one file and total bounds the whole archive; both are counted from
        // the bytes actually read, not from the sizes the archive declares.
        written += n;
        *total += n;
        // Declared sizes can lie; the bound holds for what is really unpacked.
        if (written > PartArchive::MaxFileBytes) {
            *why = QStringLiteral("larger than %1 MB").arg(PartArchive::MaxFileBytes >> 20);
            // An oversized file is only refused: the loop stops, the partial file is removed
            // below, and unpack goes on with the next entry.
            ok = false;
            break;
        }
        // Passing the total bound keeps nothing. Raising ends unpack, so the caller gets no
        // Unpacked result at all; the limit is reported as 1024 MB.
        if (*total > PartArchive::MaxTotalBytes) {
            ::close(fd);
            ComponentError::raise(ComponentError::ArchiveFailed,
                                  ReadSource,
                                  QStringLiteral("%1 unpacks to more than %2 MB; nothing was "
                                                 "imported.")
                                          .arg(archivePath)
                                          .arg(PartArchive::MaxTotalBytes >> 20));
        }
        // write may take fewer bytes than asked, so the loop continues from done until the whole
        // chunk is written, and retries when a signal interrupts the call.
        for (la_ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(fd, buffer + done, size_t(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                *why = QStringLiteral("cannot be written: %1")
                               .arg(QString::fromLocal8Bit(strerror(errno)));
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok)
            break;
    }
    // A failing close is reported only when nothing failed before it, so the first reason is the
    // one kept.
    if (::close(fd) != 0 && ok) {
        *why = QStringLiteral("cannot be written: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        ok = false;
    }
    // A file that could not be completed is removed, so only whole files stay in the folder.
    if (!ok)
        ::unlink(QFile::encodeName(path).constData());
    return ok;
}

void setTimes(const QString &path, archive_entry *entry)
{
    if (!archive_entry_mtime_is_set(entry))
        return;
    // UTIME_OMIT leaves the access time unchanged, and only the modification time comes from the
    // entry. Entries without a time keep the time of unpacking. AT_SYMLINK_NOFOLLOW stamps the
    // path itself.
    const timespec times[2]
            = {{0, UTIME_OMIT}, {archive_entry_mtime(entry), archive_entry_mtime_nsec(entry)}};
    utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

} // namespace

bool PartArchive::formatFor(const QString &fileName, Format *format)
{
    // The test runs on the lower-cased name, so "Parts.TGZ" gives TarGz and "a.ZIP" gives Zip.
    const QString name = fileName.toLower();
    if (name.endsWith(QLatin1String(".zip"))) {
        *format = Format::Zip;
        return true;
    }
    if (name.endsWith(QLatin1String(".tar.gz")) || name.endsWith(QLatin1String(".tgz"))) {
        *format = Format::TarGz;
        return true;
    }
    return false;
}

PartArchive::Unpacked PartArchive::unpack(const QString &archivePath, const QString &folder)
{
    // Opened without blocking so that a FIFO chosen by mistake cannot hang the import.
    const FileHandle handle{
            ::open(QFile::encodeName(archivePath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    const int fd = handle.fd;
    if (fd < 0) {
        ComponentError::raise(ComponentError::ArchiveFailed,
                              ReadSource,
                              QStringLiteral("%1 cannot be opened: %2")
                                      .arg(archivePath, QString::fromLocal8Bit(strerror(errno))));
    }
    struct stat st
    {
    };
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ComponentError::raise(ComponentError::ArchiveFailed,
                              ReadSource,
                              QStringLiteral("%1 is not a regular file.").arg(archivePath));
    }
    // Once fstat has shown a regular file, blocking reads are restored for libarchive.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    // With the gzip filter and the zip and tar formats enabled, libarchive detects the format from
    // the content, not from the file name.
    std::unique_ptr<archive, ReadCloser> a(archive_read_new());
    archive_read_support_filter_gzip(a.get());
    archive_read_support_format_zip(a.get());
    archive_read_support_format_tar(a.get());
    // 65536 is the block size libarchive reads from the descriptor. A file that none of the
    // enabled formats recognises fails here.
    if (archive_read_open_fd(a.get(), fd, 65536) != ARCHIVE_OK) {
        damaged(archivePath, archiveError(a.get()));
    }

    Unpacked result;
    qint64 total = 0;
    const QDir target(folder);
    for (;;) {
        archive_entry *entry = nullptr;
        const int r = archive_read_next_header(a.get(), &entry);
        if (r == ARCHIVE_EOF)
            break;
        // Warnings are let through and the entry is still handled; only results below
        // ARCHIVE_WARN, that is failed or fatal ones, end the unpack.
        if (r < ARCHIVE_WARN) {
            damaged(archivePath, archiveError(a.get()));
        }
        // Entries are counted before any check, so refused entries count too: the 20001st entry of
        // any kind ends the unpack.
        if (++result.entries > MaxEntries) {
            ComponentError::raise(ComponentError::ArchiveFailed,
                                  ReadSource,
                                  QStringLiteral("%1 holds more than %2 entries; nothing was "
                                                 "imported.")
                                          .arg(archivePath)
                                          .arg(MaxEntries));
        }
        const QString path = entryPath(entry);
        QStringList parts;
        QString why = checkPath(path, &parts);
        if (why.isEmpty())
            why = typeRefusal(entry);
        // The declared size refuses an oversized entry before any data is read. writeData still
        // bounds the real size when the declared size is missing or understated.
        if (why.isEmpty() && archive_entry_size_is_set(entry)
            && archive_entry_size(entry) > MaxFileBytes) {
            why = QStringLiteral("larger than %1 MB").arg(MaxFileBytes >> 20);
        }
        const QString relative = parts.join(u'/');
        const QString destination = target.filePath(relative);
        if (why.isEmpty()) {
            const bool isFolder = archive_entry_filetype(entry) == AE_IFDIR;
            // A folder entry needs its own path created; a file entry needs only its parent
            // folder.
            const QString parent = isFolder ? destination : QFileInfo(destination).path();
            // The parent may not be a file an earlier entry made.
            if (!QDir().mkpath(parent) || !QFileInfo(parent).isDir()) {
                why = QStringLiteral("its folder clashes with a file of the archive");
            } else if (!isFolder) {
                // A file entry whose path is already a folder, made by an earlier entry, is
                // refused rather than replacing that folder.
                if (QFileInfo(destination).isDir())
                    why = QStringLiteral("clashes with a folder of the archive");
                else if (writeData(a.get(), archivePath, destination, &total, &why)) {
                    setTimes(destination, entry);
                    // Only files are counted; folder entries count only in entries.
                    ++result.files;
                }
            }
        }
        // Each refused entry is reported under the name the archive gives it, or as "(no name)"
        // when it has none.
        if (!why.isEmpty())
            result.refused.append({path.isEmpty() ? QStringLiteral("(no name)") : path, why});
    }
    return result;
}

void PartArchive::write(const QString &archivePath,
                        Format format,
                        const QString &root,
                        const QStringList &folders,
                        QStringList *skipped)
{
    const auto fail = [&](const QString &why) {
        ComponentError::raise(ComponentError::ArchiveFailed,
                              WriteSource,
                              QStringLiteral("%1 cannot be written: %2").arg(archivePath, why));
    };
    // QSaveFile replaces the target only on commit, so a failure raised before the end leaves any
    // existing archive untouched.
    QSaveFile file(archivePath);
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    std::unique_ptr<archive, WriteCloser> a(archive_write_new());
    if (format == Format::Zip) {
        archive_write_set_format_zip(a.get());
        // Zip names are stored as UTF-8, to match the UTF-8 pathnames set on each entry below.
        archive_write_set_format_option(a.get(), "zip", "hdrcharset", "UTF-8");
    } else {
        archive_write_set_format_pax_restricted(a.get());
        archive_write_add_filter_gzip(a.get());
    }
    // libarchive hands every output block to this callback. A failed QSaveFile::write returns -1,
    // which libarchive takes as a write error.
    const auto writeCallback = [](archive *, void *data, const void *buffer, size_t size) {
        auto *out = static_cast<QSaveFile *>(data);
        const qint64 n = out->write(static_cast<const char *>(buffer), qint64(size));
        return la_ssize_t(n);
    };
    if (archive_write_open(a.get(), &file, nullptr, writeCallback, nullptr) != ARCHIVE_OK)
        fail(archiveError(a.get()));

    const QDir base(root);
    // Adds one path below root as an entry. Links and other special entries are only listed in
    // skipped, while a read or archive failure raises and ends the whole write.
    const auto add = [&](const QString &absolute) {
        struct stat st
        {
        };
        const QByteArray native = QFile::encodeName(absolute);
        const QString relative = base.relativeFilePath(absolute);
        // lstat is used rather than stat, so a link is seen as a link and is never followed to its
        // target.
        if (lstat(native.constData(), &st) != 0) {
            skipped->append(QStringLiteral("%1 (%2)").arg(relative,
                                                          QString::fromLocal8Bit(strerror(errno))));
            return;
        }
        if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
            skipped->append(QStringLiteral("%1 (%2)").arg(
                    relative,
                    S_ISLNK(st.st_mode) ? QStringLiteral("link") : QStringLiteral("special file")));
            return;
        }
        std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(),
                                                                            archive_entry_free);
        // Folder names get a trailing "/". With root "/r", the folder "/r/mill/bracket" becomes
        // "mill/bracket/" and its file becomes "mill/bracket/partinfo.ini".
        const QByteArray name
                = (relative + (S_ISDIR(st.st_mode) ? QStringLiteral("/") : QString())).toUtf8();
        archive_entry_set_pathname_utf8(entry.get(), name.constData());
        archive_entry_set_filetype(entry.get(), S_ISDIR(st.st_mode) ? AE_IFDIR : AE_IFREG);
        // Permissions are set to fixed values rather than copied: 0755 for folders and 0644 for
        // files.
        archive_entry_set_perm(entry.get(), S_ISDIR(st.st_mode) ? 0755 : 0644);
        archive_entry_set_mtime(entry.get(), st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
        archive_entry_set_size(entry.get(), S_ISDIR(st.st_mode) ? 0 : st.st_size);
        QFile data(absolute);
        if (S_ISREG(st.st_mode) && !data.open(QIODevice::ReadOnly))
            fail(QStringLiteral("%1 cannot be read: %2").arg(relative, data.errorString()));
        if (archive_write_header(a.get(), entry.get()) < ARCHIVE_WARN)
            fail(archiveError(a.get()));
        // Exactly the size lstat reported is written, to match the header. A file that shrank
        // makes read return nothing, and the write fails; bytes a growing file gained after lstat
        // are not read.
        qint64 left = S_ISREG(st.st_mode) ? st.st_size : 0;
        while (left > 0) {
            const QByteArray chunk = data.read(std::min<qint64>(left, 65536));
            if (chunk.isEmpty())
                fail(QStringLiteral("%1 changed while it was exported").arg(relative));
            if (archive_write_data(a.get(), chunk.constData(), size_t(chunk.size())) < 0)
                fail(archiveError(a.get()));
            left -= chunk.size();
        }
    };
    for (const QString &folder : folders) {
        const QString absolute = base.filePath(folder);
        add(absolute);
        // Every entry below each chosen folder is listed, hidden and system entries included. The
        // iterator does not descend through links, and lstat in add reports them as skipped.
        QDirIterator it(absolute,
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            add(it.next());
    }
    // Closing writes the last blocks and the format's trailer into the file before commit replaces
    // the target.
    if (archive_write_close(a.get()) != ARCHIVE_OK)
        fail(archiveError(a.get()));
    if (!file.commit())
        fail(file.errorString());
}
