#pragma once

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

// A session bus of the test's own for the object's lifetime: dbus-run-session runs a shell
// that prints the bus address and then waits on its standard input; closing it ends the bus.
class PrivateBus
{
public:
    PrivateBus()
    {
        const QString runner = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
        if (runner.isEmpty())
            return;
        m_process.start(runner,
                        {QStringLiteral("--"),
                         QStringLiteral("sh"),
                         QStringLiteral("-c"),
                         QStringLiteral("printf '%s\\n' \"$DBUS_SESSION_BUS_ADDRESS\"; "
                                        "exec cat >/dev/null")});
        if (!m_process.waitForStarted(10000))
            return;
        QElapsedTimer timer;
        timer.start();
        while (!m_process.canReadLine() && timer.elapsed() < 10000
               && m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(100);
        m_address = QString::fromUtf8(m_process.readLine()).trimmed();
    }

    ~PrivateBus()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    bool available() const { return !m_address.isEmpty(); }
    QString address() const { return m_address; }

    // A connection of its own to this bus, named for this process.
    QDBusConnection connect(const QString &name) const
    {
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QProcess m_process;
    QString m_address;
};
