#pragma once

#include <QByteArray>
#include <QString>

// Reads a file that comes from outside the program: only a regular file (after following
// links), opened without blocking on a FIFO, and never more than a bound that fits its kind.
namespace BoundedFile {

enum class Status {
    Ok,
    Missing,    // no such file, or the path is empty or holds a NUL
    NotRegular, // a folder, FIFO, device or socket
    TooLarge,   // larger than the bound
    Unreadable, // no permission or an input/output error
};

struct Result
{
    Status status = Status::Missing;
    QByteArray data;
    QString error; // why the file was refused, in English and naming the file; "" when Ok
    bool ok() const { return status == Status::Ok; }
};

// Common bounds, in bytes.
inline constexpr qint64 kSmallText = 1 << 20;       // INI, Splash.txt and other small text files
inline constexpr qint64 kLargeText = 64ll << 20;    // string files, part programs, .reg files
inline constexpr qint64 kLargeBinary = 512ll << 20; // help files

// Checks the file without reading it: Ok for a regular file no larger than maxBytes.
Result check(const QString &path, qint64 maxBytes);

// Reads the whole file when check() accepts it.
Result read(const QString &path, qint64 maxBytes);

} // namespace BoundedFile
