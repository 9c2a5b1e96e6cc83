#pragma once

#include <QDBusVariant>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QVariant>

// What client and server agree on.
namespace RemoteProtocol {
inline constexpr char objectPath[] = "/org/zelk/Component";
inline constexpr char interfaceName[] = "org.zelk.Component";
// A numbered error crosses as this prefix followed by its number.
inline constexpr char errorPrefix[] = "org.zelk.Component.Error.E";
// Options the client adds to the registered command line.
inline constexpr char busNameOption[] = "--zelk-bus-name";
inline constexpr char clientOption[] = "--zelk-client";
inline constexpr char classOption[] = "--zelk-class";
inline constexpr char parentWindowOption[] = "--zelk-parent-window";

// A value as it arrived, without the variant wrappers of the bus.
inline QVariant plain(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}
} // namespace RemoteProtocol

// A component served by a program of its own (a LocalServer32 registration): the program is
// started for each object and reached over the session bus under a name given to it at start.
// Calls by name cross the bus with the same numbered errors as in-process calls.
class RemoteObject : public QObject
{
    Q_OBJECT

public:
    // Starts the server and waits until it answers on the bus; raises 429 when it cannot.
    static RemoteObject *
    start(const QString &sProgID, const QString &sClassId, const QString &commandLine);
    // Ends the server: its standard input closes, which it takes as the object's release.
    ~RemoteObject() override;

    QVariant call(const QByteArray &member, const QVariantList &args);
    QVariant getProperty(const QByteArray &name);
    void setProperty(const QByteArray &name, const QVariant &value);
    bool hasMember(const QByteArray &name) const;

    qint64 serverProcessId() const { return m_process.processId(); }
    QString busName() const { return m_busName; }

    // Whether programs of their own can be reached: a session bus is there.
    static bool busAvailable();

    // How long a server may take to appear on the bus (tests shorten it).
    static void setStartTimeout(int milliseconds);

private:
    struct Method
    {
        QByteArray name;
        QList<QByteArray> inTypes; // D-Bus signatures of the parameters
    };

    RemoteObject(const QString &sProgID, const QString &busName);
    void launch(const QString &sClassId, const QString &commandLine);
    void readInterface();
    // One call over the bus; errors name `what` (the member the caller asked for).
    QVariant exchange(const QString &interface,
                      const QString &member,
                      const QVariantList &args,
                      const QString &what);
    [[noreturn]] void fail(const QString &why) const;

    QString m_progID;
    QString m_busName;
    QProcess m_process;
    QList<Method> m_methods;
    QList<QByteArray> m_properties;
};

// The other side: serves one object of this process on the session bus for the program that
// started it (see RemoteObject). Returns the exit status for main().
namespace ComponentServer {

// Whether the arguments ask this process to serve an object (it was started by a client).
bool IsServerStart(const QStringList &arguments);
// The class id the client asked for.
QString ClassIdOf(const QStringList &arguments);
// Serves the object until the client ends, releases it or leaves the bus. Call with a running
// QCoreApplication; the object stays owned by the caller.
int Serve(QObject *object, const QStringList &arguments);

} // namespace ComponentServer
