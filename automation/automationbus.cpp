/*
 * Exposes three wrapper objects (application, monitor, teacher callback) on a D-Bus connection and
 * claims one service name that doubles as a single-instance lock. The constructor builds the
 * wrappers as children and hangs an adaptor on each. publish first withdraws any earlier
 * publication, registers the three paths, then requests the name. If another process holds the
 * name, publish asks it to show itself. withdraw undoes the name and the paths under two flags and
 * also runs from the destructor, while setManagers hands the managers on to the wrappers.
 */
#include "automationbus.h"

#include "applicationadaptor.h"
#include "busapplication.h"
#include "busmonitormonitor.h"
#include "busteachercallback.h"
#include "monitormonitoradaptor.h"
#include "teachercallbackadaptor.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace {

// How long a second shell waits for the first to answer ShowSelf.
constexpr int showTimeoutMs = 10000;

} // namespace

QString AutomationBus::serviceName()
{
    return QStringLiteral("org.zelk.ZelkSetUp");
}

QString AutomationBus::applicationPath()
{
    return QStringLiteral("/org/zelk/ZelkSetUp/Application");
}

QString AutomationBus::monitorMonitorPath()
{
    return QStringLiteral("/org/zelk/ZelkSetUp/MonitorMonitor");
}

QString AutomationBus::teacherCallbackPath()
{
    return QStringLiteral("/org/zelk/ZelkSetUp/TeacherCallback");
}

QString AutomationBus::applicationInterface()
{
    return QStringLiteral("org.zelk.ZelkSetUp.Application");
}

QString AutomationBus::monitorMonitorInterface()
{
    return QStringLiteral("org.zelk.ZelkSetUp.MonitorMonitor");
}

QString AutomationBus::teacherCallbackInterface()
{
    return QStringLiteral("org.zelk.ZelkSetUp.TeacherCallback");
}

// The connection built from an empty name is not connected; only publish gives it a real bus.
AutomationBus::AutomationBus(QObject &application, QObject *parent)
    : QObject(parent)
    , m_connection(QString())
    , m_application(new BusApplication(application, this))
    , m_monitor(new BusMonitorMonitor(this))
    , m_teacher(new BusTeacherCallback(this))
{
    // The adaptors are children of the objects they export; the bus finds them there.
    new ApplicationAdaptor(m_application);
    new MonitorMonitorAdaptor(m_monitor);
    new TeacherCallbackAdaptor(m_teacher);
}

AutomationBus::~AutomationBus()
{
    withdraw();
}

// Each undo is guarded by its flag, so calling this twice, or before any publish, touches nothing
// on the bus.
void AutomationBus::withdraw()
{
    if (m_ownsName)
        m_connection.unregisterService(serviceName());
    if (m_registered) {
        m_connection.unregisterObject(applicationPath());
        m_connection.unregisterObject(monitorMonitorPath());
        m_connection.unregisterObject(teacherCallbackPath());
    }
    m_ownsName = false;
    m_registered = false;
}

AutomationBus::Outcome AutomationBus::publish(const QDBusConnection &connection)
{
    // Taking back an earlier publication first means a second publish on another connection leaves
    // nothing behind on the old one.
    withdraw();
    m_connection = connection;
    m_lastError.clear();
    // Without a daemon interface no name can be requested; the connection's own error text is
    // kept, with a fixed text when that is empty.
    if (!m_connection.isConnected() || !m_connection.interface()) {
        m_lastError = m_connection.lastError().message();
        if (m_lastError.isEmpty())
            m_lastError = QStringLiteral("no session bus");
        return Outcome::NoBus;
    }
    const auto options = QDBusConnection::ExportAdaptors;
    // The && chain stops at the first path that fails, so later paths are not registered then.
    m_registered = m_connection.registerObject(applicationPath(), m_application, options)
                   && m_connection.registerObject(monitorMonitorPath(), m_monitor, options)
                   && m_connection.registerObject(teacherCallbackPath(), m_teacher, options);
    if (!m_registered) {
        m_registered = true; // whatever did register is taken back
        withdraw();
        m_lastError = QStringLiteral("the shell's objects could not be registered");
        return Outcome::NoBus;
    }

    // DontQueueService makes the request fail at once instead of waiting for the name, and
    // DontAllowReplacement keeps a later caller from taking it over.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply
            = m_connection.interface()->registerService(
                    serviceName(),
                    QDBusConnectionInterface::DontQueueService,
                    QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_ownsName = true;
        return Outcome::Published;
    }
    // Whether the reply is a bus error or the name is held elsewhere, the objects are taken back
    // before anything else.
    withdraw();
    if (!reply.isValid()) {
        m_lastError = reply.error().message();
        return Outcome::NoBus;
    }

    // A valid reply other than ServiceRegistered means another process owns the name, so it is
    // called at that name to come to the front.
    const QDBusMessage show = QDBusMessage::createMethodCall(
            serviceName(), applicationPath(), applicationInterface(), QStringLiteral("ShowSelf"));
    // The wait runs events: in a test the owner may be this very process.
    const QDBusMessage answer = m_connection.call(show, QDBus::BlockWithGui, showTimeoutMs);
    // Only a proper reply counts as shown; an error reply or the 10-second timeout gives
    // OtherShellSilent with the error text kept.
    if (answer.type() == QDBusMessage::ReplyMessage)
        return Outcome::OtherShellShown;
    m_lastError = answer.errorMessage();
    return Outcome::OtherShellSilent;
}

// Null managers are passed through as well, which leaves the wrappers answering "not ready" or
// empty results.
void AutomationBus::setManagers(ContextManager *contexts, TeacherManager *teacher)
{
    m_application->setContexts(contexts);
    m_monitor->setContexts(contexts);
    m_teacher->setTeacher(teacher);
}
