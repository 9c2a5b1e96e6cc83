#pragma once

// Set-up that the harnesses share: an application object, quiet warnings, and a scratch file
// for readers that take a path.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace FuzzSupport {

// Warnings about bad input are expected by the thousand; a fatal message still aborts.
inline void quietHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        fprintf(stderr, "fatal: %s\n", qPrintable(message));
        std::abort();
    }
}

// Call from LLVMFuzzerInitialize.
inline void init(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietHandler);
    if (!QCoreApplication::instance())
        new QCoreApplication(*argc, *argv);
}

// In memory where the system offers it: a disk write per input would slow fuzzing a hundredfold.
inline const QTemporaryDir &scratchDir()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                     ? QStringLiteral("/dev/shm/zelkfuzz-XXXXXX")
                                     : QDir::tempPath() + QStringLiteral("/zelkfuzz-XXXXXX"));
    if (!dir.isValid())
        std::abort();
    return dir;
}

// Writes the input to <scratch>/<name> and returns its path.
inline QString writeScratch(const QString &name, const uint8_t *data, size_t size)
{
    const QString path = scratchDir().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort();
    return path;
}

} // namespace FuzzSupport
