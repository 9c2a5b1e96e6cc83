/*
 * Runs the shell in this process and publishes its automation objects on a private D-Bus session
 * of the test's own. The objects are called from a second named connection, so each request passes
 * through the bus daemon. init starts the shell, builds the Application and the AutomationBus on
 * it, publishes on the shell connection and hands over the context and teacher managers. cleanup
 * takes these down in reverse order and drops both named connections. The tests check the
 * introspection data, what each member does to the shell, that calls with wrong types, values or
 * callers are refused with a given D-Bus error and change nothing, and what publish reports when
 * the name is taken or no bus can be reached.
 */
#include "application.h"
#include "automationbus.h"
#include "busmonitormonitor.h"
#include "busobject.h"
#include "busteachercallback.h"
#include "contextmanager.h"
#include "formmain.h"
#include "modglobals.h"
#include "modstartup.h"
#include "privatebus.h"
#include "shellfixture.h"
#include "teachermanager.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QLabel>

#include <memory>

#include <unistd.h>

using Arguments = QVariantList;
Q_DECLARE_METATYPE(Arguments)

// The shell's automation classes published on a bus of the test's own, with the shell running
// in this process and called from a second connection, so every call passes the bus daemon.
class tst_AutomationBus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void introspectionNamesEveryMember_data();
    void introspectionNamesEveryMember();
    void applicationMembers();
    void statusPanelFollowsMachineState();
    void showSelfBringsTheShellForward();
    void teacherCallbacks();
    void malformedCallsChangeNothing_data();
    void malformedCallsChangeNothing();
    void foreignUserRefused_data();
    void foreignUserRefused();
    void unknownUserRefused();
    void nameTakenAsksTheOwnerToShow();
    void noBusPublishesNothing();

private:
    // Sends one method call to the published service and waits for the answer. The answer may be a
    // reply or an error message, and each test inspects which.
    QDBusMessage call(const QString &path,
                      const QString &interface,
                      const QString &member,
                      const QVariantList &arguments = {});
    // Text of the status label on the main form, the value the event tests watch.
    QString stateText() const;

    // Made once in initTestCase and kept across tests. The other three members are rebuilt in init
    // and dropped in cleanup.
    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<ShellFixture> m_fixture;
    std::unique_ptr<Application> m_application;
    // Built on a reference to *m_application, so cleanup resets it before the Application.
    std::unique_ptr<AutomationBus> m_published;
};

namespace {

// Gives the D-Bus error name for the type, the same text QDBusMessage::errorName returns, so rows
// compare names directly.
QString errorName(QDBusError::ErrorType type)
{
    return QDBusError::errorString(type);
}

// Marshals the numbers as a D-Bus array of int16, signature "an". An empty list still keeps that
// signature.
QDBusArgument shorts(const QList<qint16> &values)
{
    QDBusArgument argument;
    argument << values;
    return argument;
}

// A QVariant made from a qint16 would hold an int: D-Bus must see an int16 ("n").
QVariant int16Arg(qint16 value)
{
    return QVariant::fromValue(value);
}

// Wraps the value in a D-Bus variant, so the call's signature carries "v" and the real type
// travels inside the value.
QVariant inVariant(const QVariant &value)
{
    return QVariant::fromValue(QDBusVariant(value));
}

} // namespace

void tst_AutomationBus::initTestCase()
{
    // One private bus serves the whole test case, and every connection in the tests goes to it.
    m_bus = std::make_unique<PrivateBus>();
    if (!m_bus->available())
        QSKIP("dbus-run-session is not installed (scripts/setup.sh installs it)");
}

void tst_AutomationBus::init()
{
    m_fixture = std::make_unique<ShellFixture>();
    // The shell must be running before the bus objects are built on it.
    QVERIFY(modStartup::StartShell());
    m_application = std::make_unique<Application>();
    m_published = std::make_unique<AutomationBus>(*m_application);
    // Publishing must take the service name, because every later call is addressed to that name.
    QCOMPARE(m_published->publish(m_bus->connect(QStringLiteral("shell"))),
             AutomationBus::Outcome::Published);
    // The same global managers are what the tests read to see what a call changed.
    m_published->setManagers(gContextManager, gTeacherManager);
}

void tst_AutomationBus::cleanup()
{
    // Clears any user lookup a test installed, so the next test does not inherit it.
    BusObject::setUidLookup({});
    // Bus objects go first, then the Application, then the shell and the fixture: the reverse of
    // init.
    m_published.reset();
    m_application.reset();
    modStartup::EndShell();
    m_fixture.reset();
    // Dropping the named connections lets the next init open fresh ones under the same names.
    QDBusConnection::disconnectFromBus(QStringLiteral("shell"));
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
}

QDBusMessage tst_AutomationBus::call(const QString &path,
                                     const QString &interface,
                                     const QString &member,
                                     const QVariantList &arguments)
{
    // The message is addressed to the service name, not to a unique connection name, so the daemon
    // routes it to whichever connection owns that name.
    QDBusMessage message
            = QDBusMessage::createMethodCall(AutomationBus::serviceName(), path, interface, member);
    message.setArguments(arguments);
    // The shell answers on this thread: the wait must run its events.
    return m_bus->connect(QStringLiteral("client")).call(message, QDBus::BlockWithGui, 20000);
}

QString tst_AutomationBus::stateText() const
{
    const auto *label = gFormMain->findChild<QLabel *>(QStringLiteral("lblCMMStatus"));
    // A missing label gives a fixed text instead of a null dereference, so the comparisons still
    // fail with a readable message.
    return label ? label->text() : QStringLiteral("(no status label)");
}

void tst_AutomationBus::introspectionNamesEveryMember_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QStringList>("members");
    QTest::newRow("Application") << AutomationBus::applicationPath()
                                 << AutomationBus::applicationInterface()
                                 << QStringList{"Name",
                                                "RejectedStart",
                                                "SetRejectedStart",
                                                "ShowSelf",
                                                "GetCurrentContext"};
    QTest::newRow("MonitorMonitor")
            << AutomationBus::monitorMonitorPath() << AutomationBus::monitorMonitorInterface()
            << QStringList{"Initialize", "ProcessEvent", "ProcessMessage", "Update", "Terminate"};
    QTest::newRow("TeacherCallback")
            << AutomationBus::teacherCallbackPath() << AutomationBus::teacherCallbackInterface()
            << QStringList{"EditStart",
                           "EditStop",
                           "TeacherComplete",
                           "TeacherExitRequest",
                           "ShellActive"};
}

void tst_AutomationBus::introspectionNamesEveryMember()
{
    QFETCH(QString, path);
    QFETCH(QString, interface);
    QFETCH(QStringList, members);
    const QDBusMessage reply = call(path,
                                    QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                    QStringLiteral("Introspect"));
    // Introspect must be answered for the path, and its XML must contain the interface element.
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    const QString xml = reply.arguments().value(0).toString();
    QVERIFY2(xml.contains(QStringLiteral("<interface name=\"%1\">").arg(interface)),
             qPrintable(xml));
    // Each member must appear as a name attribute somewhere in that XML.
    for (const QString &member : std::as_const(members))
        QVERIFY2(xml.contains(QStringLiteral("name=\"%1\"").arg(member)), qPrintable(member));
}

void tst_AutomationBus::applicationMembers()
{
    const QString path = AutomationBus::applicationPath();
    const QString iface = AutomationBus::applicationInterface();
    QDBusMessage reply = call(path, iface, QStringLiteral("Name"));
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(reply.arguments(), QVariantList{QStringLiteral("VozurorEredad")});

    // SetRejectedStart takes a bool and sets the flag on the Application. RejectedStart reads it
    // back.
    reply = call(path, iface, QStringLiteral("SetRejectedStart"), {true});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(m_application->rejectedStart(), true);
    reply = call(path, iface, QStringLiteral("RejectedStart"));
    QCOMPARE(reply.arguments(), QVariantList{true});

    // With no context started, GetCurrentContext returns an empty string.
    reply = call(path, iface, QStringLiteral("GetCurrentContext"));
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(reply.arguments().value(0).toString(), QString());
    // Starting a context makes its key the answer, and stopping it empties the answer again.
    gContextManager->StartContext(QStringLiteral("Ortavo\\Offline"));
    QVERIFY(gContextManager->CurrentContext());
    reply = call(path, iface, QStringLiteral("GetCurrentContext"));
    QCOMPARE(reply.arguments().value(0).toString(), QStringLiteral("Ortavo\\Offline"));
    gContextManager->StopContext();
    reply = call(path, iface, QStringLiteral("GetCurrentContext"));
    QCOMPARE(reply.arguments().value(0).toString(), QString());
}

void tst_AutomationBus::statusPanelFollowsMachineState()
{
    const QString path = AutomationBus::monitorMonitorPath();
    const QString iface = AutomationBus::monitorMonitorInterface();
    const QString processEvent = QStringLiteral("ProcessEvent");
    // Initialize answers with a variant holding true.
    QDBusMessage reply = call(path, iface, QStringLiteral("Initialize"));
    QCOMPARE(reply.arguments().value(0).value<QDBusVariant>().variant(), QVariant(true));

    // Only a running context reports: a state without one changes nothing.
    const QString before = stateText();
    // Event 1 with a state while no context runs is refused with the shell's not-ready error name.
    reply = call(path, iface, processEvent, {int16Arg(1), inVariant(7)});
    QCOMPARE(reply.errorName(), BusObject::notReadyError());
    // processEvents lets any queued work run before the label is compared, so a late change would
    // still show.
    QCoreApplication::processEvents();
    QCOMPARE(stateText(), before);
    QVERIFY(!gContextManager->MachineActive());

    // fastMachines is called before StartContext. The wait allows up to 20 seconds for the machine
    // to become active.
    ShellFixture::fastMachines();
    gContextManager->StartContext(QStringLiteral("Ortavo\\Offline"));
    QTRY_VERIFY_WITH_TIMEOUT(gContextManager->MachineActive(), 20000);

    // An array of 16-bit numbers, as a context sends it.
    reply = call(path,
                 iface,
                 processEvent,
                 {int16Arg(1), inVariant(QVariant::fromValue(shorts({3, 0})))});
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    // QTRY_COMPARE polls because the label may change only after the reply. The array {3, 0} gives
    // the 42125 text and leaves the machine inactive.
    QTRY_COMPARE(stateText(), ShellFixture::text(42125));
    QVERIFY(!gContextManager->MachineActive());

    // A single 32-bit number, as a script sends it.
    reply = call(path, iface, processEvent, {int16Arg(1), inVariant(7)});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    // A plain int 7 inside the variant is accepted as well. The label takes the 42129 text and the
    // machine becomes active.
    QTRY_COMPARE(stateText(), ShellFixture::text(42129));
    QVERIFY(gContextManager->MachineActive());

    // 100 is ignored: the machine stays ready.
    reply = call(path, iface, processEvent, {int16Arg(1), inVariant(QVariantList{100})});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    // QCOMPARE, not QTRY: the text must already be unchanged right after the reply.
    QCOMPARE(stateText(), ShellFixture::text(42129));
    QVERIFY(gContextManager->MachineActive());
}

void tst_AutomationBus::showSelfBringsTheShellForward()
{
    // StartShell leaves menu 1 selected, so a switch to 0 shows that ShowSelf took effect.
    QCOMPARE(gFormMain->currentMenu(), qint16(1));
    const QDBusMessage reply = call(AutomationBus::applicationPath(),
                                    AutomationBus::applicationInterface(),
                                    QStringLiteral("ShowSelf"));
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    // SHOW opens the first menu as it brings the window up.
    QTRY_COMPARE(gFormMain->currentMenu(), qint16(0));
}

void tst_AutomationBus::teacherCallbacks()
{
    const QString path = AutomationBus::teacherCallbackPath();
    const QString iface = AutomationBus::teacherCallbackInterface();
    // ShellActive answers true while the shell runs.
    QDBusMessage reply = call(path, iface, QStringLiteral("ShellActive"));
    QCOMPARE(reply.arguments(), QVariantList{true});

    // EditStart passes the part name on to the teacher manager, and EditStop clears it again.
    reply = call(path, iface, QStringLiteral("EditStart"), {QStringLiteral("Bracket 7")});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(gTeacherManager->CurrentPart(), QStringLiteral("Bracket 7"));
    call(path, iface, QStringLiteral("EditStop"));
    QCOMPARE(gTeacherManager->CurrentPart(), QString());

    // The exit request is queued as HARDTERMINATE, which ends the shell.
    reply = call(path, iface, QStringLiteral("TeacherExitRequest"));
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    // The shell ends only after the reply, so the test waits until gFormMain is null.
    QTRY_VERIFY(!gFormMain);
}

void tst_AutomationBus::malformedCallsChangeNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("member");
    QTest::addColumn<Arguments>("arguments");
    // error is the D-Bus error name the reply must carry.
    QTest::addColumn<QString>("error");

    const QString monitor = AutomationBus::monitorMonitorPath();
    const QString monitorIface = AutomationBus::monitorMonitorInterface();
    const QString teacher = AutomationBus::teacherCallbackPath();
    const QString teacherIface = AutomationBus::teacherCallbackInterface();
    const QString app = AutomationBus::applicationPath();
    const QString appIface = AutomationBus::applicationInterface();
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    // A signature that matches no method gives UnknownMethod. The right signature with a bad value
    // inside the variant gives InvalidArgs.
    const QString invalidArgs = errorName(QDBusError::InvalidArgs);
    const QString unknownMethod = errorName(QDBusError::UnknownMethod);
    const QString event = QStringLiteral("ProcessEvent");

    // An int32 event id does not match the int16 the method takes.
    QTest::newRow("event id of the wrong type")
            << monitor << monitorIface << event << Arguments{qint32(1), inVariant(7)}
            << unknownMethod;
    QTest::newRow("data not a variant") << monitor << monitorIface << event
                                        << Arguments{int16Arg(1), qint32(7)} << unknownMethod;
    QTest::newRow("argument missing")
            << monitor << monitorIface << event << Arguments{int16Arg(1)} << unknownMethod;
    // The variant's content is checked after it arrives: text, a double and a value beyond 16 bits
    // are refused even though the signature fits.
    QTest::newRow("state as text")
            << monitor << monitorIface << event
            << Arguments{int16Arg(1), inVariant(QStringLiteral("7"))} << invalidArgs;
    QTest::newRow("state as a fraction") << monitor << monitorIface << event
                                         << Arguments{int16Arg(1), inVariant(7.0)} << invalidArgs;
    // 65543 would wrap round to 7 in 16 bits.
    QTest::newRow("state wider than 16 bits")
            << monitor << monitorIface << event << Arguments{int16Arg(1), inVariant(65543)}
            << invalidArgs;
    // An array must hold at least one element and at most maxElements.
    QTest::newRow("empty array") << monitor << monitorIface << event
                                 << Arguments{int16Arg(1),
                                              inVariant(QVariant::fromValue(shorts({})))}
                                 << invalidArgs;
    // maxElements + 1 copies of 7, one past the limit.
    QList<qint16> many(BusMonitorMonitor::maxElements + 1, 7);
    QTest::newRow("too many elements")
            << monitor << monitorIface << event
            << Arguments{int16Arg(1), inVariant(QVariant::fromValue(shorts(many)))} << invalidArgs;
    // A list inside a list is refused, not flattened.
    QTest::newRow("nested array") << monitor << monitorIface << event
                                  << Arguments{int16Arg(1),
                                               inVariant(QVariantList{QVariantList{7}})}
                                  << invalidArgs;
    QTest::newRow("unknown member")
            << monitor << monitorIface << QStringLiteral("Explode") << Arguments{} << unknownMethod;
    QTest::newRow("unknown interface")
            << teacher << QStringLiteral("org.zelk.ZelkSetUp.Nothing")
            << QStringLiteral("EditStart") << Arguments{QStringLiteral("x")}
            << errorName(QDBusError::UnknownInterface);
    // A part name one character longer than maxPartName is refused with LimitsExceeded.
    QTest::newRow("part name too long")
            << teacher << teacherIface << QStringLiteral("EditStart")
            << Arguments{QString(BusTeacherCallback::maxPartName + 1, u'p')}
            << errorName(QDBusError::LimitsExceeded);
    QTest::newRow("part name a number") << teacher << teacherIface << QStringLiteral("EditStart")
                                        << Arguments{qint32(7)} << unknownMethod;
    // Properties would reach the shell unchecked: there are none to set.
    QTest::newRow("flag set as a property")
            << app << properties << QStringLiteral("Set")
            << Arguments{appIface, QStringLiteral("RejectedStart"), inVariant(true)}
            << errorName(QDBusError::UnknownProperty);
    // Text where a bool is expected does not match the method's signature.
    QTest::newRow("flag set to text") << app << appIface << QStringLiteral("SetRejectedStart")
                                      << Arguments{QStringLiteral("yes")} << unknownMethod;
}

void tst_AutomationBus::malformedCallsChangeNothing()
{
    QFETCH(QString, path);
    QFETCH(QString, interface);
    QFETCH(QString, member);
    QFETCH(Arguments, arguments);
    QFETCH(QString, error);
    // The label is read before the call, so any change made by it shows afterwards.
    const QString before = stateText();

    const QDBusMessage reply = call(path, interface, member, arguments);
    QVERIFY2(reply.type() == QDBusMessage::ErrorMessage, qPrintable(member));
    QCOMPARE(reply.errorName(), error);
    // Lets queued work run, so a change made after the error reply would still be caught.
    QCoreApplication::processEvents();
    // Every piece of shell state the calls could reach must keep its starting value.
    QCOMPARE(stateText(), before);
    QVERIFY(!gContextManager->MachineActive());
    QCOMPARE(gTeacherManager->CurrentPart(), QString());
    QCOMPARE(m_application->rejectedStart(), false);
    QCOMPARE(m_application->name(), QStringLiteral("VozurorEredad"));
}

void tst_AutomationBus::foreignUserRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("member");
    QTest::addColumn<Arguments>("arguments");

    const QString app = AutomationBus::applicationPath();
    const QString appIface = AutomationBus::applicationInterface();
    const QString monitor = AutomationBus::monitorMonitorPath();
    const QString monitorIface = AutomationBus::monitorMonitorInterface();
    const QString teacher = AutomationBus::teacherCallbackPath();
    const QString teacherIface = AutomationBus::teacherCallbackInterface();
    QTest::newRow("Name") << app << appIface << QStringLiteral("Name") << Arguments{};
    QTest::newRow("RejectedStart")
            << app << appIface << QStringLiteral("RejectedStart") << Arguments{};
    QTest::newRow("SetRejectedStart")
            << app << appIface << QStringLiteral("SetRejectedStart") << Arguments{true};
    QTest::newRow("ShowSelf") << app << appIface << QStringLiteral("ShowSelf") << Arguments{};
    QTest::newRow("GetCurrentContext")
            << app << appIface << QStringLiteral("GetCurrentContext") << Arguments{};
    QTest::newRow("Initialize") << monitor << monitorIface << QStringLiteral("Initialize")
                                << Arguments{};
    QTest::newRow("machine ready") << monitor << monitorIface << QStringLiteral("ProcessEvent")
                                   << Arguments{int16Arg(1), inVariant(7)};
    QTest::newRow("request to show") << monitor << monitorIface << QStringLiteral("ProcessEvent")
                                     << Arguments{int16Arg(8), inVariant(4)};
    QTest::newRow("EditStart") << teacher << teacherIface << QStringLiteral("EditStart")
                               << Arguments{QStringLiteral("Bracket")};
    QTest::newRow("TeacherExitRequest")
            << teacher << teacherIface << QStringLiteral("TeacherExitRequest") << Arguments{};
    QTest::newRow("ShellActive") << teacher << teacherIface << QStringLiteral("ShellActive")
                                 << Arguments{};
}

void tst_AutomationBus::foreignUserRefused()
{
    QFETCH(QString, path);
    QFETCH(QString, interface);
    QFETCH(QString, member);
    QFETCH(Arguments, arguments);
    // The lookup reports a user id one above the test's own, so every caller looks like another
    // user.
    BusObject::setUidLookup([](const QDBusConnection &, const QString &) {
        return std::optional<uint>(uint(::getuid()) + 1);
    });
    const QString before = stateText();

    const QDBusMessage reply = call(path, interface, member, arguments);
    // Each member is refused with AccessDenied, even read-only ones such as Name and ShellActive.
    QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
    QCOMPARE(reply.errorName(), errorName(QDBusError::AccessDenied));
    // Nothing queued runs either.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    // The shell still runs and menu 1 stays selected, so neither the exit request nor the show
    // request ran.
    QVERIFY(gFormMain);
    QCOMPARE(gFormMain->currentMenu(), qint16(1));
    QCOMPARE(stateText(), before);
    QVERIFY(!gContextManager->MachineActive());
    QCOMPARE(gTeacherManager->CurrentPart(), QString());
    QCOMPARE(m_application->rejectedStart(), false);
}

// A caller whose user the bus cannot name is a stranger too.
void tst_AutomationBus::unknownUserRefused()
{
    // An empty optional stands for a caller whose user id cannot be found.
    BusObject::setUidLookup(
            [](const QDBusConnection &, const QString &) { return std::optional<uint>(); });
    const QDBusMessage reply = call(AutomationBus::applicationPath(),
                                    AutomationBus::applicationInterface(),
                                    QStringLiteral("SetRejectedStart"),
                                    {true});
    QCOMPARE(reply.errorName(), errorName(QDBusError::AccessDenied));
    // The flag keeps its starting value, so the refused call changed nothing.
    QCOMPARE(m_application->rejectedStart(), false);
}

// A second shell finds the name taken, asks the owner to show itself and is told to end.
void tst_AutomationBus::nameTakenAsksTheOwnerToShow()
{
    // Menu 1 is selected so that the owner's switch to 0 is visible.
    gFormMain->SelectMenu(1);
    Application second;
    // A second Application and AutomationBus stand for another shell starting.
    AutomationBus other(second);
    // The wait for the owner's answer runs events, so the owner here can answer it.
    const AutomationBus::Outcome outcome = other.publish(m_bus->connect(QStringLiteral("second")));
    // publish finds the name owned, asks the owner to show itself and reports OtherShellShown
    // instead of Published.
    QCOMPARE(outcome, AutomationBus::Outcome::OtherShellShown);
    QTRY_COMPARE(gFormMain->currentMenu(), qint16(0));
    // cleanup drops only the shell and client connections, so this one is closed here.
    QDBusConnection::disconnectFromBus(QStringLiteral("second"));
}

void tst_AutomationBus::noBusPublishesNothing()
{
    Application application;
    AutomationBus bus(application);
    // connectToBus on a socket path that does not exist gives a connection that is not connected.
    const QDBusConnection none = QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none"));
    // publish reports NoBus and keeps an error text for lastError.
    QCOMPARE(bus.publish(none), AutomationBus::Outcome::NoBus);
    QVERIFY(!bus.lastError().isEmpty());
    // m_fixture->boxes stays empty, so the failure shows up only in the return value and
    // lastError.
    QVERIFY(m_fixture->boxes.isEmpty());
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
}

QTEST_MAIN(tst_AutomationBus)
#include "tst_automationbus.moc"
