#include "remoteobject.h"
#include "shellerror.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <unistd.h>

// A component served by a program of its own, for the tests of the bus route. The first
// argument may ask it to misbehave the way a broken server would.
class Probe : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Label READ label WRITE setLabel)

public:
    Q_INVOKABLE qint32 Add(qint32 a, qint32 b) { return a + b; }
    Q_INVOKABLE QString Echo(const QString &text) { return text; }
    Q_INVOKABLE QStringList Split(const QString &text) { return text.split(u','); }
    Q_INVOKABLE QVariant Same(const QVariant &value) { return value; }
    Q_INVOKABLE qint32 Pid() { return qint32(getpid()); }
    Q_INVOKABLE QString Count() { return QString::number(++m_count); }
    Q_INVOKABLE void Reset() { m_count = 0; }
    Q_INVOKABLE void Fail(qint32 number)
    {
        throw ShellError(number, QStringLiteral("Probe.Fail"), QStringLiteral("failed as asked"));
    }
    // Ends the process in the middle of a call.
    Q_INVOKABLE void Crash() { _exit(9); }
    // An object cannot cross to another program.
    Q_INVOKABLE QObject *Child() { return this; }

    QString label() const { return m_label; }
    void setLabel(const QString &label) { m_label = label; }

private:
    QString m_label = QStringLiteral("probe");
    int m_count = 0;
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    const QString mode = arguments.value(1);
    if (mode == QLatin1String("--exit-at-once"))
        return 4;
    if (mode == QLatin1String("--never-appear")) {
        QThread::sleep(30);
        return 0;
    }
    if (mode == QLatin1String("--via-child")) {
        // Another process answers under the name given to this one.
        arguments.removeAt(1);
        return QProcess::execute(arguments.takeFirst(), arguments);
    }
    Probe probe;
    return ComponentServer::Serve(&probe, arguments);
}

#include "remotehost.moc"
