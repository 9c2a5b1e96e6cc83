#include "machinecontext.h"

#include "agent.h"
#include "agentwindow.h"
#include "automation.h"
#include "graphicsmonitor.h"
#include "machineconfig.h"
#include "modstringres.h"
#include "promptmonitor.h"
#include "shellerror.h"
#include "simulatedcontroller.h"
#include "statusmonitor.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <memory>

namespace {

constexpr int ErrInvalidArgument = 5;

[[noreturn]] void fail(const char *routine, const QString &text)
{
    throw ShellError(
            ErrInvalidArgument, QStringLiteral("MachineContext.") + QLatin1String(routine), text);
}

// The part origin that ProbePoints and part alignments use: 100 mm above the table's middle.
constexpr float PartOriginHeight = 100.0f;

} // namespace

MachineContext::MachineContext(const QString &sMachineKey,
                               const QString &sUserKey,
                               qint32 lHandle,
                               qint32 lLanguage,
                               QObject *parent)
    : QObject(parent)
    , m_machineKey(sMachineKey)
    , m_userKey(sUserKey)
    , m_handle(lHandle)
    , m_language(lLanguage)
    , m_controller(new SimulatedController(MachineConfig::read(sMachineKey), this))
{
    connect(m_controller, &SimulatedController::stateChanged, this, [this](int iState) {
        report(EventMachineState, qint16(iState));
    });
}

MachineContext::~MachineContext()
{
    Terminate();
}

void MachineContext::reloadProperties()
{
    if (!m_terminated)
        m_controller->configure(MachineConfig::read(m_machineKey));
}

QVariant MachineContext::SessionProperty(const QString &sName) const
{
    return m_session.value(sName.toUpper());
}

void MachineContext::setSessionProperty(const QString &sName, const QVariant &vValue)
{
    const QString name = sName.toUpper();
    m_session.insert(name, vValue);
    if (name == QLatin1String("LARGEFORMAT")) {
        for (MonitorWindow *monitor : monitors())
            monitor->setLargeFormat(vValue.toBool());
    } else if (name == QLatin1String("TOUCHSCREEN")) {
        for (Agent *agent : agents()) {
            if (agent->window())
                agent->window()->setTouchSized(vValue.toBool());
        }
    }
}

void MachineContext::MonitorAttach(QObject *monitor, const QVariant &vEventIds)
{
    if (m_terminated)
        return;
    m_monitor = monitor;
    m_eventIds.clear();
    for (const QVariant &id : vEventIds.toList())
        m_eventIds.append(id.toInt());
    if (m_controller->state() == SimulatedController::Off) {
        m_controller->powerUp();
    } else {
        // A monitor attached later learns the state the machine is in.
        QMetaObject::invokeMethod(
                this,
                [this] { report(EventMachineState, qint16(m_controller->state())); },
                Qt::QueuedConnection);
    }
}

void MachineContext::MonitorCreate(const QString &sMonitorKey)
{
    if (m_terminated)
        fail("MonitorCreate", QStringLiteral("The machine context has ended."));
    const MonitorSettings settings = MonitorSettings::read(sMonitorKey, m_userKey);
    if (MonitorWindow *existing = findMonitor(sMonitorKey)) {
        existing->applySettings(settings);
        return;
    }
    const QString caption = captionOf(settings.nameCode, settings.keyName());
    MonitorWindow *window = nullptr;
    switch (settings.kind) {
    case MonitorSettings::Prompt:
        window = new PromptMonitor(settings, caption, m_controller);
        break;
    case MonitorSettings::Graphics:
        window = new GraphicsMonitor(settings, caption, m_controller);
        break;
    case MonitorSettings::Status:
        window = new StatusMonitor(settings, caption, m_controller);
        break;
    }
    window->setLargeFormat(SessionProperty(QStringLiteral("LARGEFORMAT")).toBool());
    m_monitors.append(window);
    if (settings.visible)
        window->show();
}

void MachineContext::MonitorMessagePost(const QString &sMonitorKey,
                                        qint16 iMessage,
                                        const QVariant &)
{
    MonitorWindow *window = findMonitor(sMonitorKey);
    if (!window) {
        fail("MonitorMessagePost",
             QStringLiteral("The machine %1 has no monitor %2.").arg(m_machineKey, sMonitorKey));
    }
    switch (iMessage) {
    case MessageShow:
        window->showMonitor();
        break;
    case MessageSettingsChanged:
        window->applySettings(MonitorSettings::read(window->monitorKey(), m_userKey));
        break;
    default:
        break; // messages of other monitors' kinds mean nothing to these
    }
}

QVariant MachineContext::MachineProperty(const QString &sName) const
{
    return m_controller->config().property(sName);
}

void MachineContext::AgentInterrupt(const QString &sProgID)
{
    runAgent(sProgID, true);
}

void MachineContext::AgentStart(const QString &sProgID)
{
    runAgent(sProgID, false);
}

void MachineContext::runAgent(const QString &sCommandText, bool bInterruptOthers)
{
    if (m_terminated)
        fail("AgentStart", QStringLiteral("The machine context has ended."));
    const QString text = sCommandText.trimmed();
    if (text.isEmpty())
        fail("AgentStart", QStringLiteral("No agent was named."));
    // An agent that runs already comes to the front; its work is not thrown away.
    Agent *running = nullptr;
    for (Agent *agent : agents()) {
        if (agent->isRunning() && agent->commandText().compare(text, Qt::CaseInsensitive) == 0)
            running = agent;
    }
    if (running) {
        if (bInterruptOthers) {
            for (Agent *other : agents()) {
                if (other != running)
                    other->interrupt();
            }
        }
        running->showTop();
        return;
    }

    std::unique_ptr<Agent> agent;
    if (text.startsWith(u'@')) {
        QString path = text.mid(1);
        if (path.endsWith(u'@'))
            path.chop(1);
        // A reference written with the other platform's separators still finds the part.
        if (!QFileInfo::exists(path) && path.contains(u'\\'))
            path.replace(u'\\', u'/');
        agent = std::make_unique<Agent>(Agent::UserAlignment);
        QString why;
        const QVector3D origin = m_controller->tableCentre();
        if (!agent->usePartProgram(path, origin, &why))
            fail("AgentStart", why);
    } else {
        const QString progId = text.section(u' ', 0, 0);
        QObject *object = Automation::CreateObject(progId);
        agent.reset(qobject_cast<Agent *>(object));
        if (!agent) {
            delete object;
            fail("AgentStart",
                 QStringLiteral("%1 is not an agent that the machine %2 can run.")
                         .arg(progId, m_machineKey));
        }
    }

    if (bInterruptOthers) {
        for (Agent *other : agents())
            other->interrupt();
    }
    Agent *started = agent.release();
    started->setParent(this);
    m_agents.append(started);
    connect(started, &Agent::ended, this, [this, started](int iCode) {
        agentEnded(started, iCode);
    });
    connect(started, &Agent::shellRequested, this, [this] {
        report(EventRequest, RequestShowShell);
    });
    started->start(m_controller, text, SessionProperty(QStringLiteral("TOUCHSCREEN")).toBool());
    report(EventAgentState, 0);
}

void MachineContext::agentEnded(Agent *agent, int iCode)
{
    m_agents.removeAll(agent);
    agent->deleteLater();
    report(EventAgentState, qint16(iCode));
}

void MachineContext::AgentShowTop()
{
    // The most recent agent ends on top.
    for (Agent *agent : agents()) {
        if (agent->isRunning())
            agent->showTop();
    }
}

bool MachineContext::ProbePoints(const QVariantList &vPoints)
{
    if (m_terminated || vPoints.isEmpty())
        return false;
    const QVector3D origin = m_controller->tableCentre() + QVector3D(0, 0, PartOriginHeight);
    QList<SimulatedController::Move> moves;
    float top = origin.z();
    QList<QVector3D> points;
    for (const QVariant &v : vPoints) {
        const QVariantList xyz = v.toList();
        if (xyz.size() != 3)
            fail("ProbePoints", QStringLiteral("A point is a list of three numbers: x, y, z."));
        const QVector3D p
                = origin + QVector3D(xyz[0].toFloat(), xyz[1].toFloat(), xyz[2].toFloat());
        points.append(p);
        top = qMax(top, p.z());
    }
    const float safeZ = qMin(m_controller->config().travel.z() - 5.0f, top + 40.0f);
    moves.append({QVector3D(points.first().x(), points.first().y(), safeZ), false});
    for (const QVector3D &p : std::as_const(points)) {
        moves.append({p + QVector3D(0, 0, 5), false});
        moves.append({p, true});
        moves.append({p + QVector3D(0, 0, 5), false});
    }
    moves.append({QVector3D(points.last().x(), points.last().y(), safeZ), false});
    return m_controller->runMoves(moves);
}

void MachineContext::Terminate()
{
    if (m_terminated)
        return;
    m_terminated = true;
    // Nothing is reported once the context ends.
    m_monitor.clear();
    for (Agent *agent : agents())
        agent->interrupt();
    m_agents.clear();
    m_controller->shutDown();
    for (MonitorWindow *monitor : monitors()) {
        monitor->closeQuietly();
        monitor->deleteLater();
    }
    m_monitors.clear();
    deleteLater();
}

QVariant MachineContext::commonDataProcess() const
{
    return QCoreApplication::applicationPid();
}

int MachineContext::agentCount() const
{
    int n = 0;
    for (Agent *agent : agents()) {
        if (agent->isRunning())
            ++n;
    }
    return n;
}

int MachineContext::machineState() const
{
    return m_controller->state();
}

QList<MonitorWindow *> MachineContext::monitors() const
{
    QList<MonitorWindow *> list;
    for (const QPointer<MonitorWindow> &monitor : m_monitors) {
        if (monitor)
            list.append(monitor);
    }
    return list;
}

QList<Agent *> MachineContext::agents() const
{
    QList<Agent *> list;
    for (const QPointer<Agent> &agent : m_agents) {
        if (agent)
            list.append(agent);
    }
    return list;
}

void MachineContext::report(int iEvent, qint16 iCode)
{
    if (!m_monitor || !m_eventIds.contains(iEvent))
        return;
    try {
        Automation::CallByName(m_monitor, "ProcessEvent", {iEvent, QVariantList{iCode}});
    } catch (const ShellError &e) {
        qWarning("machine %s: the monitor refused event %d: %s",
                 qPrintable(m_machineKey),
                 iEvent,
                 e.what());
    }
}

MonitorWindow *MachineContext::findMonitor(const QString &sMonitorKey) const
{
    for (MonitorWindow *monitor : monitors()) {
        if (monitor->monitorKey().compare(sMonitorKey, Qt::CaseInsensitive) == 0)
            return monitor;
    }
    return nullptr;
}

QString MachineContext::captionOf(const QString &sCode, const QString &sFallback) const
{
    if (sCode.isEmpty())
        return sFallback;
    // The component keeps its own string table; it opens it in the server's language.
    if (!modStringRes::ResourcesOpen() || modStringRes::ResourceLanguage().isEmpty()) {
        modStringRes::InitResourceStrings();
        qint32 language = m_language;
        modStringRes::SetResourceLanguage(language);
    }
    try {
        const QString caption = modStringRes::TranslateCaption(sCode);
        return caption.isEmpty() ? sFallback : caption;
    } catch (const ShellError &e) {
        qWarning("monitor name %s: %s", qPrintable(sCode), e.what());
        return QStringLiteral("[%1]").arg(sCode);
    }
}
