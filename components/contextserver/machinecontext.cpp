#include "machinecontext.h"

#include "automation.h"
#include "regentry.h"
#include "shellerror.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

constexpr int EventMachineState = 1;

} // namespace

MachineContext::MachineContext(const QString &sMachineKey, const QString &sUserKey, QObject *parent)
    : QObject(parent)
    , m_machineKey(sMachineKey)
    , m_userKey(sUserKey)
    , m_powerUp(new QTimer(this))
{
    reloadProperties();
    connect(m_powerUp, &QTimer::timeout, this, &MachineContext::advance);
}

MachineContext::~MachineContext() = default;

void MachineContext::reloadProperties()
{
    m_properties.clear();
    RegEntry reg;
    if (!reg.TestKey(m_machineKey))
        return;
    reg.OpenKey(m_machineKey);
    QVariant values;
    reg.QueryValues(values);
    for (const QStringList &pair : values.value<QList<QStringList>>())
        m_properties.insert(pair.value(0).toUpper(), pair.value(1));
}

QVariant MachineContext::SessionProperty(const QString &sName) const
{
    return m_session.value(sName.toUpper());
}

void MachineContext::setSessionProperty(const QString &sName, const QVariant &vValue)
{
    m_session.insert(sName.toUpper(), vValue);
}

void MachineContext::MonitorAttach(QObject *monitor, const QVariant &vEventIds)
{
    m_monitor = monitor;
    m_eventIds.clear();
    for (const QVariant &id : vEventIds.toList())
        m_eventIds.append(id.toInt());
    // Power up as a controller does, one state per step, over "StartupSeconds".
    const int seconds = qBound(0, m_properties.value(QStringLiteral("STARTUPSECONDS")).toInt(), 60);
    m_state = 0;
    m_powerUp->start(seconds * 1000 / 3);
}

void MachineContext::advance()
{
    if (m_terminated)
        return;
    static const int sequence[] = {PoweringUp, Homing, Ready};
    int next = Ready;
    for (int i = 0; i < 3; ++i) {
        if (sequence[i] > m_state) {
            next = sequence[i];
            break;
        }
    }
    m_state = next;
    if (m_state == Ready)
        m_powerUp->stop();
    report(EventMachineState, {m_state});
}

void MachineContext::report(int iEvent, const QVariantList &vData)
{
    if (!m_monitor || !m_eventIds.contains(iEvent))
        return;
    try {
        Automation::CallByName(m_monitor, "ProcessEvent", {iEvent, QVariant(vData)});
    } catch (const ShellError &e) {
        qWarning("machine %s: the monitor refused event %d: %s",
                 qPrintable(m_machineKey),
                 iEvent,
                 e.what());
    }
}

void MachineContext::MonitorCreate(const QString &sMonitorKey)
{
    if (!m_monitorKeys.contains(sMonitorKey, Qt::CaseInsensitive))
        m_monitorKeys.append(sMonitorKey);
}

QVariant MachineContext::MachineProperty(const QString &sName) const
{
    const QString text = m_properties.value(sName.toUpper());
    if (sName.endsWith(QLatin1String("Available"), Qt::CaseInsensitive))
        return RegEntry::TextToBoolean(text);
    return text;
}

QVariant MachineContext::commonDataProcess() const
{
    return QCoreApplication::applicationPid();
}

QVariant MachineContext::commonDataHandle() const
{
    return qint64(reinterpret_cast<quintptr>(this) & 0x7fffffff);
}

int MachineContext::agentCount() const
{
    return 0;
}

void MachineContext::AgentShowTop() {}

void MachineContext::Terminate()
{
    if (m_terminated)
        return;
    m_terminated = true;
    m_powerUp->stop();
    m_monitor.clear();
    deleteLater();
}
