/*
 * Serves one QObject on the session bus for the program that started this process. Serve reads the
 * bus name, the client and an optional parent window from the command line, registers a
 * ServedObject at the protocol's object path, claims the name and runs the event loop until the
 * client closes standard input or leaves the bus. ServedObject answers introspection with
 * describe, and method and property calls through Automation, for the client only, turning thrown
 * errors into error replies. describe, the reply paths and GetAll share signatureOf to decide
 * which types can cross.
 */
#include "automation.h"
#include "remoteobject.h"
#include "shellerror.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace ComponentServer {

namespace {

constexpr char propertiesInterface[] = "org.freedesktop.DBus.Properties";
// "Automation error": anything the component throws that is not a numbered error.
constexpr int ErrAutomation = 440;

// The argument following the option, or "" when the option is absent or is the last argument:
// {"-n", "x"} gives "x", {"-n"} gives "".
QString optionValue(const QStringList &arguments, const char *option)
{
    const qsizetype i = arguments.indexOf(QLatin1String(option));
    return i >= 0 && i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
}

// QVariant is mapped to "v" here; any other type the D-Bus type system does not know gives an
// empty array, which every caller reads as "cannot cross".
QByteArray signatureOf(QMetaType type)
{
    if (type.id() == QMetaType::QVariant)
        return "v";
    const char *signature = QDBusMetaType::typeToSignature(type);
    return signature ? QByteArray(signature) : QByteArray();
}

QString escaped(const QByteArray &text)
{
    // Names become attribute values in the introspection XML, so quotes, ampersands and angle
    // brackets are escaped.
    return QString::fromLatin1(text).toHtmlEscaped();
}

// The object's invokable members and properties as one D-Bus interface.
QString describe(const QMetaObject *meta)
{
    QString xml = QStringLiteral("  <interface name=\"%1\">\n")
                          .arg(QLatin1String(RemoteProtocol::interfaceName));
    // Counting from QObject's own method count leaves out deleteLater and the other inherited
    // QObject members; signals and non-public members are skipped as well.
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        if ((m.methodType() != QMetaMethod::Method && m.methodType() != QMetaMethod::Slot)
            || m.access() != QMetaMethod::Public)
            continue;
        QString args;
        // A single parameter or return type without a signature drops the whole method from the
        // description.
        bool crosses = true;
        for (int p = 0; p < m.parameterCount(); ++p) {
            const QByteArray signature = signatureOf(m.parameterMetaType(p));
            crosses = crosses && !signature.isEmpty();
            args += QStringLiteral("      <arg name=\"%1\" type=\"%2\" direction=\"in\"/>\n")
                            .arg(escaped(m.parameterNames().value(p)), escaped(signature));
        }
        const QMetaType result = m.returnMetaType();
        // A void method gets no out argument.
        if (result.isValid() && result.id() != QMetaType::Void) {
            const QByteArray signature = signatureOf(result);
            crosses = crosses && !signature.isEmpty();
            args += QStringLiteral("      <arg type=\"%1\" direction=\"out\"/>\n")
                            .arg(escaped(signature));
        }
        if (!crosses)
            continue;
        xml += QStringLiteral("    <method name=\"%1\">\n%2    </method>\n")
                       .arg(escaped(m.name()), args);
    }
    // QObject's own properties, such as objectName, are left out the same way; a property is
    // listed only when its type has a signature.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        const QByteArray signature = signatureOf(p.metaType());
        if (signature.isEmpty())
            continue;
        xml += QStringLiteral("    <property name=\"%1\" type=\"%2\" access=\"%3\"/>\n")
                       .arg(escaped(p.name()),
                            escaped(signature),
                            p.isWritable() ? QStringLiteral("readwrite") : QStringLiteral("read"));
    }
    return xml + QStringLiteral("  </interface>\n");
}

QVariantList plainArguments(const QDBusMessage &message)
{
    QVariantList args = message.arguments();
    // Every argument is passed through RemoteProtocol::plain before it reaches the target.
    for (QVariant &arg : args)
        arg = RemoteProtocol::plain(arg);
    return args;
}

[[noreturn]] void cannotCross(const QString &what)
{
    // handleMessage turns this into an error reply carrying the type-mismatch number.
    throw ShellError(Automation::ErrTypeMismatch,
                     QStringLiteral("ComponentServer"),
                     QStringLiteral("The value of %1 cannot cross to another program").arg(what));
}

// The object on the bus. Calls come only from the client that started this process.
class ServedObject : public QDBusVirtualObject
{
public:
    ServedObject(QObject *target, QString client)
        : m_target(target)
        , m_client(std::move(client))
    {}

    QString introspect(const QString &) const override { return describe(m_target->metaObject()); }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const QString interface = message.interface();
        // Signals, replies, introspection and peer calls are not handled here; returning false
        // leaves them to the connection.
        if (message.type() != QDBusMessage::MethodCallMessage
            || interface == QLatin1String("org.freedesktop.DBus.Introspectable")
            || interface == QLatin1String("org.freedesktop.DBus.Peer"))
            return false;
        // The caller is checked before any argument is read or any member invoked; a refused call
        // still counts as handled.
        if (message.service() != m_client) {
            connection.send(message.createErrorReply(
                    QDBusError::AccessDenied,
                    QStringLiteral("Only the program that started this component may call it")));
            return true;
        }
        QDBusMessage reply;
        // Errors become D-Bus error replies named errorPrefix plus a number: a ShellError keeps
        // its own number and any other std::exception gets 440, so a ShellError numbered 13
        // replies with errorPrefix followed by "13".
        try {
            reply = answer(message, interface);
        } catch (const ShellError &e) {
            reply = message.createErrorReply(QLatin1String(RemoteProtocol::errorPrefix)
                                                     + QString::number(e.number()),
                                             e.description());
        } catch (const std::exception &e) {
            reply = message.createErrorReply(QLatin1String(RemoteProtocol::errorPrefix)
                                                     + QString::number(ErrAutomation),
                                             QString::fromLocal8Bit(e.what()));
        }
        connection.send(reply);
        return true;
    }

private:
    QDBusMessage answer(const QDBusMessage &message, const QString &interface)
    {
        const QVariantList args = plainArguments(message);
        const QByteArray member = message.member().toLatin1();
        // Property calls are dispatched before the interface check, since they name the Properties
        // interface rather than ours.
        if (interface == QLatin1String(propertiesInterface))
            return answerProperties(message, member, args);
        // A call that names no interface is taken as a call on ours.
        if (!interface.isEmpty() && interface != QLatin1String(RemoteProtocol::interfaceName)) {
            return message.createErrorReply(QDBusError::UnknownInterface,
                                            QStringLiteral("No interface %1").arg(interface));
        }
        const QVariant result = Automation::CallByName(m_target, member.constData(), args);
        // An invalid result means the member returns nothing, which is answered with an empty
        // reply.
        if (!result.isValid())
            return message.createReply();
        // A result the bus cannot carry fails the call instead of being sent.
        if (signatureOf(result.metaType()).isEmpty())
            cannotCross(message.member());
        return message.createReply(result);
    }

    QDBusMessage answerProperties(const QDBusMessage &message,
                                  const QByteArray &member,
                                  const QVariantList &args)
    {
        // Get, Set and GetAll are answered only for this object's interface; any other interface,
        // argument count or member ends in InvalidArgs.
        const bool ours
                = !args.isEmpty()
                  && args.constFirst().toString() == QLatin1String(RemoteProtocol::interfaceName);
        if (member == "Get" && args.size() == 2 && ours) {
            const QByteArray name = args.at(1).toString().toLatin1();
            const QVariant value = Automation::GetProperty(m_target, name.constData());
            if (signatureOf(value.metaType()).isEmpty())
                cannotCross(QString::fromLatin1(name));
            // Properties.Get returns a variant, so the value is wrapped in a QDBusVariant.
            return message.createReply(QVariant::fromValue(QDBusVariant(value)));
        }
        if (member == "Set" && args.size() == 3 && ours) {
            Automation::SetProperty(
                    m_target, args.at(1).toString().toLatin1().constData(), args.at(2));
            return message.createReply();
        }
        if (member == "GetAll" && args.size() == 1 && ours) {
            QVariantMap values;
            const QMetaObject *meta = m_target->metaObject();
            // GetAll reads the properties directly, not through Automation, and leaves out any
            // whose value cannot cross instead of failing the call.
            for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount();
                 ++i) {
                const QVariant value = meta->property(i).read(m_target);
                if (!signatureOf(value.metaType()).isEmpty())
                    values.insert(QString::fromLatin1(meta->property(i).name()), value);
            }
            return message.createReply(QVariant::fromValue(values));
        }
        return message.createErrorReply(QDBusError::InvalidArgs,
                                        QStringLiteral("No such property call"));
    }

    QObject *m_target;
    QString m_client;
};

// Top-level windows of this process belong over the client's window, as its own dialogs would.
class TransientParents : public QObject
{
public:
    // parent is the client's window, made from its native id in Serve.
    explicit TransientParents(QWindow *parent)
        : m_parent(parent)
    {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Installed on the application, the filter sees every object's events; only the showing of
        // a widget that is a window is acted on.
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            QWindow *window = widget->isWindow() ? widget->windowHandle() : nullptr;
            // A window that already has a transient parent keeps it.
            if (window && !window->transientParent())
                window->setTransientParent(m_parent);
        }
        // The event always goes on to its receiver.
        return false;
    }

private:
    QWindow *m_parent;
};

} // namespace

bool IsServerStart(const QStringList &arguments)
{
    // Only the presence of the bus-name option marks a server start; its value is checked by
    // Serve.
    return arguments.contains(QLatin1String(RemoteProtocol::busNameOption));
}

QString ClassIdOf(const QStringList &arguments)
{
    return optionValue(arguments, RemoteProtocol::classOption);
}

int Serve(QObject *object, const QStringList &arguments)
{
    // Exit codes: 2 for a usage error, 3 when the bus, the object, the client or the name is not
    // available, otherwise what the event loop returns.
    const QString name = optionValue(arguments, RemoteProtocol::busNameOption);
    const QString client = optionValue(arguments, RemoteProtocol::clientOption);
    if (!object || name.isEmpty() || client.isEmpty()) {
        std::fprintf(stderr,
                     "usage: %s %s NAME %s CLIENT [%s CLASS] [%s WINDOW]\n",
                     qPrintable(QCoreApplication::applicationName()),
                     RemoteProtocol::busNameOption,
                     RemoteProtocol::clientOption,
                     RemoteProtocol::classOption,
                     RemoteProtocol::parentWindowOption);
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "no session bus: %s\n", qPrintable(bus.lastError().message()));
        return 3;
    }
    // served lives on the stack while the bus holds a pointer to it; it is unregistered at the
    // end, before it goes out of scope.
    ServedObject served(object, client);
    if (!bus.registerVirtualObject(QLatin1String(RemoteProtocol::objectPath), &served)) {
        std::fprintf(
                stderr, "cannot register the object: %s\n", qPrintable(bus.lastError().message()));
        return 3;
    }

    // The client releases the object by closing our standard input, or by leaving the bus.
    QDBusServiceWatcher watcher(client, bus, QDBusServiceWatcher::WatchForUnregistration);
    // The client leaving the bus ends the event loop with status 0.
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, qApp, [] {
        QCoreApplication::exit(0);
    });
    std::unique_ptr<QSocketNotifier> release;
    struct stat input
    {
    };
    // Standard input is watched only when it is a pipe; a terminal or /dev/null is not taken as a
    // release channel, and /dev/null would read as end of input at once.
    if (fstat(STDIN_FILENO, &input) == 0 && S_ISFIFO(input.st_mode)) {
        release = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(release.get(), &QSocketNotifier::activated, qApp, [&release] {
            char buffer[256];
            // Anything read is discarded; end of input or a read error is the release, and the
            // notifier is disabled so it does not fire again before the loop ends.
            if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
                release->setEnabled(false);
                QCoreApplication::exit(0);
            }
        });
    }
    // This check comes after the watcher is set up, so a client that leaves later is still seen; a
    // client already gone ends the server here.
    if (!bus.interface()->isServiceRegistered(client)) {
        std::fprintf(stderr, "the client %s is not on the bus\n", qPrintable(client));
        return 3;
    }

    std::unique_ptr<TransientParents> parents;
    bool isNumber = false;
    // isNumber stays false when the option is missing, since "" is not a number.
    const WId window
            = optionValue(arguments, RemoteProtocol::parentWindowOption).toULongLong(&isNumber);
    // Native window ids are used only on the xcb platform and only in a GUI application.
    if (isNumber && qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        && QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (QWindow *parent = QWindow::fromWinId(window)) {
            parents = std::make_unique<TransientParents>(parent);
            qApp->installEventFilter(parents.get());
        }
    }

    // The name is claimed last, so when it appears on the bus the object is already registered and
    // the client checks are done; DontQueueService makes the claim fail at once if the name is
    // taken, and DontAllowReplacement keeps another process from taking it later.
    const auto claimed
            = bus.interface()->registerService(name,
                                               QDBusConnectionInterface::DontQueueService,
                                               QDBusConnectionInterface::DontAllowReplacement);
    if (!claimed.isValid() || claimed.value() != QDBusConnectionInterface::ServiceRegistered) {
        std::fprintf(stderr, "cannot take the bus name %s\n", qPrintable(name));
        return 3;
    }
    const int status = QCoreApplication::exec();
    // The name is released before the object, and both before served goes out of scope.
    bus.unregisterService(name);
    bus.unregisterObject(QLatin1String(RemoteProtocol::objectPath));
    return status;
}

} // namespace ComponentServer
