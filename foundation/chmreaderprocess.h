#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QProcess;

// The client side of zelk-helpreader: one reader process per open help file, asked for objects
// by name. A reader that crashes, stalls or breaks the protocol is killed, and every later
// request fails, so a damaged file costs the viewer its file, never the shell.
class ChmReaderProcess
{
public:
    enum class Start { Opened, NotChm, CutOff, Failed };
    enum class Reply { Found, NotFound, Failed };

    // Nothing in a help file comes near this; a larger object is a damaged directory entry.
    static constexpr quint64 kMaxObjectSize = 256ull << 20;

    ChmReaderProcess();
    ~ChmReaderProcess();
    ChmReaderProcess(const ChmReaderProcess &) = delete;
    ChmReaderProcess &operator=(const ChmReaderProcess &) = delete;

    // Starts a reader on the file; anything but Opened leaves no process behind.
    Start start(const QString &fileName);
    void stop();
    bool isRunning() const;

    Reply size(const QByteArray &name, quint64 *length);
    Reply read(const QByteArray &name, QByteArray *data);

    // Why the last start or request failed, for the log.
    QString failure() const { return m_failure; }

    // The reader for this program; tests may name another (setProgram).
    static QString program();
    // Beside the program, else in the installed private folder, else (for a program inside
    // the build tree only) the build's; the path beside when none is there.
    static QString findProgram(const QString &programFolder);
    static void setProgram(const QString &path);
    // How long one answer may take; a reader that takes longer is taken for hung.
    static void setTimeout(int milliseconds);

private:
    Reply request(char command, const QByteArray &name, QByteArray *data, quint64 *length);
    bool waitFor(qint64 bytes);
    void abandon(const QString &why);

    std::unique_ptr<QProcess> m_process;
    QString m_failure;
};
