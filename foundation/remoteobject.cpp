#include "remoteobject.h"

#include "automation.h"
#include "shellerror.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QXmlStreamReader>

#include <climits>
#include <unistd.h>

namespace {

int gStartTimeout = 20000;

constexpr int ErrPermission = 70;
// The server ended or stopped answering ("the remote server does not exist or is unavailable").
constexpr int ErrServerGone = 462;

// A call may open the component's own dialog: it waits as long as the operator does.
constexpr int CallTimeout = INT_MAX;

QDBusConnection bus()
{
    return QDBusConnection::sessionBus();
}

// While a call runs, the operator works in the component's window: this process paints and
// keeps time but drops what the operator does to its own windows, as a modal dialog would.
class InputHold : public QObject
{
public:
    InputHold() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputHold() override { QCoreApplication::instance()->removeEventFilter(this); }
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
        }
    }
};

void waitFor(QEventLoop &loop)
{
    const InputHold hold;
    loop.exec();
}

// A value of the D-Bus type named by a signature, or an invalid QVariant when it has none.
QVariant toSignature(const QVariant &value, const QByteArray &signature)
{
    if (signature == "v")
        return QVariant::fromValue(QDBusVariant(value.isValid() ? value : QVariant(QString())));
    const QMetaType type = QDBusMetaType::signatureToMetaType(signature.constData());
    QVariant v = value;
    if (!type.isValid() || (v.metaType() != type && !v.convert(type)))
        return {};
    return v;
}

// The window a component's dialogs belong over: the shell's active one, on X11 only.
QString parentWindow()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        || QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    QWindow *window = QGuiApplication::focusWindow();
    if (!window) {
        for (QWindow *w : QGuiApplication::topLevelWindows()) {
            if (w->isVisible()) {
                window = w;
                break;
            }
        }
    }
    return window ? QString::number(window->winId()) : QString();
}

} // namespace

bool RemoteObject::busAvailable()
{
    return bus().isConnected();
}

void RemoteObject::setStartTimeout(int milliseconds)
{
    gStartTimeout = milliseconds;
}

RemoteObject::RemoteObject(const QString &sProgID, const QString &busName)
    : m_progID(sProgID)
    , m_busName(busName)
{
    // The server's messages belong in the shell's log; its standard input is the release line.
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
}

RemoteObject::~RemoteObject()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (m_process.waitForFinished(3000))
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(2000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

void RemoteObject::fail(const QString &why) const
{
    Automation::RaiseCannotCreate(m_progID, why);
}

RemoteObject *
RemoteObject::start(const QString &sProgID, const QString &sClassId, const QString &commandLine)
{
    static int counter = 0;
    const QString name = QStringLiteral("org.zelk.Component.P%1N%2").arg(getpid()).arg(++counter);
    auto object = std::unique_ptr<RemoteObject>(new RemoteObject(sProgID, name));
    object->launch(sClassId, commandLine);
    object->readInterface();
    return object.release();
}

void RemoteObject::launch(const QString &sClassId, const QString &commandLine)
{
    if (!bus().isConnected())
        fail(QStringLiteral("its server runs as a program of its own and there is no session bus"));
    // Split like a shell would, but never run by one: the registration names a program.
    QStringList args = QProcess::splitCommand(commandLine);
    if (args.isEmpty())
        fail(QStringLiteral("no server program is registered"));
    const QString program = args.takeFirst();
    const QFileInfo info(program);
    if (!info.isAbsolute() || !info.isFile() || !info.isExecutable())
        fail(QStringLiteral("the server program %1 is missing or not executable").arg(program));

    args << QLatin1String(RemoteProtocol::busNameOption) << m_busName
         << QLatin1String(RemoteProtocol::clientOption) << bus().baseService()
         << QLatin1String(RemoteProtocol::classOption) << sClassId;
    const QString window = parentWindow();
    if (!window.isEmpty())
        args << QLatin1String(RemoteProtocol::parentWindowOption) << window;

    QEventLoop loop;
    bool appeared = false;
    QDBusServiceWatcher watcher(m_busName, bus(), QDBusServiceWatcher::WatchForRegistration);
    connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, [&] {
        appeared = true;
        loop.quit();
    });
    connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
    connect(&m_process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(gStartTimeout, &loop, &QEventLoop::quit);
    m_process.start(program, args);
    if (m_process.waitForStarted(gStartTimeout) && !appeared)
        waitFor(loop);
    disconnect(&m_process, nullptr, &loop, nullptr);

    if (!appeared) {
        const bool ran = m_process.state() != QProcess::NotRunning
                         || m_process.error() != QProcess::FailedToStart;
        const QString why = m_process.state() == QProcess::Running
                                    ? QStringLiteral("did not appear on the session bus in time")
                            : ran ? QStringLiteral("ended before it appeared on the session bus "
                                                   "(exit status %1)")
                                            .arg(m_process.exitCode())
                                  : m_process.errorString();
        m_process.kill();
        m_process.waitForFinished(2000);
        fail(QStringLiteral("the server program %1 %2").arg(program, why));
    }
    // Whoever owns the name must be the process started here, not a program that took it first.
    const QDBusReply<uint> pid = bus().interface()->servicePid(m_busName);
    if (!pid.isValid() || qint64(pid.value()) != m_process.processId()) {
        m_process.kill();
        m_process.waitForFinished(2000);
        fail(QStringLiteral("another program took the bus name of its server"));
    }
}

void RemoteObject::readInterface()
{
    QDBusMessage request
            = QDBusMessage::createMethodCall(m_busName,
                                             QLatin1String(RemoteProtocol::objectPath),
                                             QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                             QStringLiteral("Introspect"));
    const QDBusMessage reply = bus().call(request, QDBus::Block, gStartTimeout);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        fail(QStringLiteral("its server does not describe the object: ") + reply.errorMessage());

    QXmlStreamReader xml(reply.arguments().constFirst().toString());
    bool inInterface = false;
    Method *method = nullptr;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto attributes = xml.attributes();
            if (xml.name() == QLatin1String("interface")) {
                inInterface = attributes.value(QLatin1String("name"))
                              == QLatin1String(RemoteProtocol::interfaceName);
            } else if (inInterface && xml.name() == QLatin1String("method")) {
                m_methods.append({attributes.value(QLatin1String("name")).toLatin1(), {}});
                method = &m_methods.last();
            } else if (inInterface && xml.name() == QLatin1String("property")) {
                m_properties.append(attributes.value(QLatin1String("name")).toLatin1());
            } else if (method && xml.name() == QLatin1String("arg")
                       && attributes.value(QLatin1String("direction")) != QLatin1String("out")) {
                method->inTypes.append(attributes.value(QLatin1String("type")).toLatin1());
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == QLatin1String("method"))
                method = nullptr;
            else if (xml.name() == QLatin1String("interface"))
                inInterface = false;
        }
    }
    if (xml.hasError())
        fail(QStringLiteral("its server describes the object wrongly: ") + xml.errorString());
}

QVariant RemoteObject::exchange(const QString &interface,
                                const QString &member,
                                const QVariantList &args,
                                const QString &what)
{
    const QString source = m_progID + QLatin1Char('.') + what;
    if (m_process.state() != QProcess::Running) {
        throw ShellError(ErrServerGone,
                         source,
                         QStringLiteral("The component's program has ended (exit status %1)")
                                 .arg(m_process.exitCode()));
    }
    QDBusMessage request = QDBusMessage::createMethodCall(
            m_busName, QLatin1String(RemoteProtocol::objectPath), interface, member);
    request.setArguments(args);
    QDBusPendingCallWatcher watcher(bus().asyncCall(request, CallTimeout));
    QEventLoop loop;
    connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
    if (!watcher.isFinished())
        waitFor(loop);
    disconnect(&m_process, nullptr, &loop, nullptr);
    if (!watcher.isFinished()) {
        throw ShellError(ErrServerGone,
                         source,
                         QStringLiteral("The component's program ended during the call"));
    }

    const QDBusMessage reply = watcher.reply();
    if (reply.type() == QDBusMessage::ReplyMessage)
        return reply.arguments().isEmpty() ? QVariant()
                                           : RemoteProtocol::plain(reply.arguments().constFirst());

    const QString error = reply.errorName();
    const QString prefix = QLatin1String(RemoteProtocol::errorPrefix);
    bool numbered = false;
    const int number = error.startsWith(prefix) ? error.mid(prefix.size()).toInt(&numbered) : 0;
    if (numbered)
        throw ShellError(number, source, reply.errorMessage());
    if (error == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")
        || error == QLatin1String("org.freedesktop.DBus.Error.UnknownProperty")
        || error == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface")
        || error == QLatin1String("org.freedesktop.DBus.Error.UnknownObject")
        || error == QLatin1String("org.freedesktop.DBus.Error.PropertyReadOnly")) {
        Automation::RaiseNoMember(source, what);
    }
    if (error == QLatin1String("org.freedesktop.DBus.Error.InvalidArgs")
        || error == QLatin1String("org.freedesktop.DBus.Error.InvalidSignature")) {
        throw ShellError(Automation::ErrTypeMismatch, source, reply.errorMessage());
    }
    if (error == QLatin1String("org.freedesktop.DBus.Error.AccessDenied"))
        throw ShellError(ErrPermission, source, reply.errorMessage());
    throw ShellError(ErrServerGone,
                     source,
                     QStringLiteral("The component's program does not answer: %1")
                             .arg(reply.errorMessage()));
}

QVariant RemoteObject::call(const QByteArray &member, const QVariantList &args)
{
    const Method *method = nullptr;
    for (const Method &m : std::as_const(m_methods)) {
        if (m.name == member && m.inTypes.size() == args.size()) {
            method = &m;
            break;
        }
    }
    if (!method) {
        Automation::RaiseNoMember(m_progID, QString::fromLatin1(member));
    }
    QVariantList converted;
    for (qsizetype i = 0; i < args.size(); ++i) {
        QVariant v = toSignature(args[i], method->inTypes[i]);
        if (!v.isValid())
            Automation::RaiseTypeMismatch(m_progID, i + 1, QString::fromLatin1(member));
        converted.append(v);
    }
    const QString name = QString::fromLatin1(member);
    return exchange(QLatin1String(RemoteProtocol::interfaceName), name, converted, name);
}

QVariant RemoteObject::getProperty(const QByteArray &name)
{
    return exchange(QStringLiteral("org.freedesktop.DBus.Properties"),
                    QStringLiteral("Get"),
                    {QLatin1String(RemoteProtocol::interfaceName), QString::fromLatin1(name)},
                    QString::fromLatin1(name));
}

void RemoteObject::setProperty(const QByteArray &name, const QVariant &value)
{
    exchange(QStringLiteral("org.freedesktop.DBus.Properties"),
             QStringLiteral("Set"),
             {QLatin1String(RemoteProtocol::interfaceName),
              QString::fromLatin1(name),
              toSignature(value, "v")},
             QString::fromLatin1(name));
}

bool RemoteObject::hasMember(const QByteArray &name) const
{
    if (m_properties.contains(name))
        return true;
    for (const Method &m : m_methods) {
        if (m.name == name)
            return true;
    }
    return false;
}
