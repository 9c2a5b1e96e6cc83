/*
 * Drives a separate reader process over its standard input and output. start launches the program
 * that program() finds, with the file name as its only argument, and waits for a one-byte status;
 * size and read each send one request and parse one reply through request. Every wait goes through
 * waitFor, bounded by the shared timeout, and every crash, exit, stall or out-of-protocol byte
 * goes through abandon, which kills the process and keeps the reason; after that isRunning is
 * false and every request returns Failed until the next start.
 */
#include "chmreaderprocess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

namespace {

const QString ReaderName = QStringLiteral("zelk-helpreader");

QString s_program;
// Milliseconds allowed for each single wait, not for a whole request: a read waits up to three
// times, for the status, the length and the data.
int s_timeout = 10000;

} // namespace

ChmReaderProcess::ChmReaderProcess() = default;

ChmReaderProcess::~ChmReaderProcess()
{
    stop();
}

QString ChmReaderProcess::program()
{
    if (!s_program.isEmpty())
        return s_program;
    return findProgram(QCoreApplication::applicationDirPath());
}

QString ChmReaderProcess::findProgram(const QString &programFolder)
{
    const QString beside = programFolder + u'/' + ReaderName;
    if (QFileInfo(beside).isExecutable())
        return beside;
    // Installed: the shell in <prefix>/bin, its helpers in the package's private folder.
    const QString installed = QDir::cleanPath(
            programFolder + QStringLiteral("/" ZELK_PRIVATE_DIR_FROM_BIN "/") + ReaderName);
    if (QFileInfo(installed).isExecutable())
        return installed;
#ifdef ZELK_HELP_READER_BUILD_DIR
    // Only programs of the build tree (tests, tools) may use the build's reader; an installed
    // shell must never depend on a build folder that happens to be there.
    const QString buildRoot = QStringLiteral(ZELK_BUILD_ROOT);
    // The trailing slash keeps a sibling folder from matching: with the root "/src/build",
    // "/src/build/tests" qualifies but "/src/build-old" does not.
    if (QDir::cleanPath(programFolder).startsWith(buildRoot + u'/')) {
        const QString built = QStringLiteral(ZELK_HELP_READER_BUILD_DIR) + u'/' + ReaderName;
        if (QFileInfo(built).isExecutable())
            return built;
    }
#endif
    // With no executable found, the path beside the program is still returned, so the failed start
    // names it in its error.
    return beside;
}

void ChmReaderProcess::setProgram(const QString &path)
{
    s_program = path;
}

void ChmReaderProcess::setTimeout(int milliseconds)
{
    s_timeout = milliseconds;
}

bool ChmReaderProcess::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

void ChmReaderProcess::stop()
{
    if (!m_process)
        return;
    // Closing the reader's input ends its request loop; it gets 200 ms to exit on its own before
    // it is killed.
    m_process->closeWriteChannel();
    if (!m_process->waitForFinished(200)) {
        m_process->kill();
        m_process->waitForFinished(2000);
    }
    m_process.reset();
}

void ChmReaderProcess::abandon(const QString &why)
{
    m_failure = why;
    // Unlike stop, the reader is killed at once; resetting m_process makes isRunning false for
    // every later call.
    if (m_process) {
        m_process->kill();
        m_process->waitForFinished(2000);
        m_process.reset();
    }
}

bool ChmReaderProcess::waitFor(qint64 bytes)
{
    const QDeadlineTimer deadline(s_timeout);
    // Buffered bytes are counted before the state is checked, so an answer written just before the
    // reader exited still counts.
    while (m_process->bytesAvailable() < bytes) {
        if (m_process->state() != QProcess::Running) {
            abandon(m_process->exitStatus() == QProcess::CrashExit
                            ? QStringLiteral("the reader crashed")
                            : QStringLiteral("the reader ended with code %1")
                                      .arg(m_process->exitCode()));
            return false;
        }
        if (deadline.hasExpired()) {
            abandon(QStringLiteral("the reader did not answer in time"));
            return false;
        }
        // At least 1 ms: waitForReadyRead takes -1 as no limit, and remainingTime returns -1 for a
        // deadline that never expires.
        m_process->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    return true;
}

ChmReaderProcess::Start ChmReaderProcess::start(const QString &fileName)
{
    stop();
    m_failure.clear();
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(program());
    m_process->setArguments({fileName});
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_process->start(QIODevice::ReadWrite | QIODevice::Unbuffered);
    if (!m_process->waitForStarted(s_timeout)) {
        const QString why = QStringLiteral("the reader %1 did not start: %2")
                                    .arg(m_process->program(), m_process->errorString());
        abandon(why);
        return Start::Failed;
    }
    if (!waitFor(1))
        return Start::Failed;
    char status = 0;
    m_process->getChar(&status);
    switch (status) {
    case 'O':
        return Start::Opened;
    case 'X':
        abandon(QStringLiteral("not a compiled help file"));
        return Start::NotChm;
    case 'T':
        abandon(QStringLiteral("the file ends too early"));
        return Start::CutOff;
    default:
        abandon(QStringLiteral("the reader answered out of protocol"));
        return Start::Failed;
    }
}

ChmReaderProcess::Reply ChmReaderProcess::size(const QByteArray &name, quint64 *length)
{
    return request('S', name, nullptr, length);
}

ChmReaderProcess::Reply ChmReaderProcess::read(const QByteArray &name, QByteArray *data)
{
    return request('R', name, data, nullptr);
}

ChmReaderProcess::Reply
ChmReaderProcess::request(char command, const QByteArray &name, QByteArray *data, quint64 *length)
{
    if (!isRunning())
        return Reply::Failed;
    // The name's length travels in 16 bits, so a longer name cannot be asked for and is reported
    // as not found without contacting the reader.
    if (name.size() > 0xffff)
        return Reply::NotFound;
    QByteArray message(1, command);
    // Low byte first: a 300-byte name is sent with the length bytes 0x2c, 0x01.
    message.append(char(name.size() & 0xff));
    message.append(char(name.size() >> 8));
    message.append(name);
    if (m_process->write(message) != message.size()) {
        abandon(QStringLiteral("the reader takes no requests"));
        return Reply::Failed;
    }
    if (!waitFor(1))
        return Reply::Failed;
    char status = 0;
    m_process->getChar(&status);
    if (status == 'N')
        return Reply::NotFound;
    if (status != 'F' || !waitFor(8)) {
        // waitFor may already have abandoned the reader with a more precise reason, which is not
        // overwritten.
        if (isRunning())
            abandon(QStringLiteral("the reader answered out of protocol"));
        return Reply::Failed;
    }
    const QByteArray lengthBytes = m_process->read(8);
    quint64 bytes = 0;
    // Little-endian: the bytes 00 10 00 00 00 00 00 00 give 0x1000, that is 4096.
    for (int i = 7; i >= 0; --i)
        bytes = (bytes << 8) | uchar(lengthBytes.at(i));
    // Checked before any data is awaited or read, so a bad length cannot make this side buffer it.
    if (bytes > kMaxObjectSize) {
        abandon(QStringLiteral("the reader answered out of protocol"));
        return Reply::Failed;
    }
    if (length)
        *length = bytes;
    if (command == 'R') {
        if (!waitFor(qint64(bytes)))
            return Reply::Failed;
        *data = m_process->read(qint64(bytes));
    }
    return Reply::Found;
}
