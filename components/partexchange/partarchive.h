#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Archives of part program folders, zip or tar.gz, read and written with libarchive. Reading
// is suspicious: only plain files and folders with relative paths inside the archive are
// unpacked; links, devices, FIFOs, absolute paths, ".." and oversized entries are refused.
namespace PartArchive {

enum class Format { Zip, TarGz };

// Bounds for what an archive may unpack to.
inline constexpr qint64 MaxFileBytes = 256ll << 20;
inline constexpr qint64 MaxTotalBytes = 1024ll << 20;
inline constexpr int MaxEntries = 20000;

struct Refusal
{
    QString path; // as the archive names it
    QString reason;
};

struct Unpacked
{
    QList<Refusal> refused;
    int entries = 0; // entries read, refused ones included
    int files = 0;   // files unpacked
};

// The format a file name asks for: ".zip", or ".tar.gz" / ".tgz" (any case); false when neither.
bool formatFor(const QString &fileName, Format *format);

// Unpacks the acceptable entries of the archive into folder, which the caller made and owns.
// Throws the numbered archive error when the file is not an archive, is damaged or is too large.
Unpacked unpack(const QString &archive, const QString &folder);

// Writes the folders (paths relative to root) with everything below them into the archive,
// replacing it only once it is complete. Links and special files are left out and named in
// skipped. Throws the numbered archive error when it cannot be written.
void write(const QString &archive,
           Format format,
           const QString &root,
           const QStringList &folders,
           QStringList *skipped);

} // namespace PartArchive
