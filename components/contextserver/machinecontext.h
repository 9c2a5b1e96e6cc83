#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

class Agent;
class MonitorWindow;
class SimulatedController;

// One running machine with its monitors and agents. It reports the machine's states, the
// agents' states and the operator's requests to the monitor object attached to it, and to
// nothing else.
class MachineContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant CommonDataProcess READ commonDataProcess)
    Q_PROPERTY(QVariant CommonDataHandle READ commonDataHandle)
    Q_PROPERTY(int AgentCount READ agentCount)
    Q_PROPERTY(int MachineState READ machineState)
    Q_PROPERTY(QString MachineKey READ machineKey)
    Q_PROPERTY(QString UserKey READ userKey)

public:
    // Event ids of the reports, as a monitor lists them in MonitorAttach.
    enum Event { EventMachineState = 1, EventAgentState = 2, EventRequest = 8 };
    enum Request { RequestShowShell = 4 };
    // Monitor messages: 0 the monitor's settings changed, 1 show the monitor.
    enum MonitorMessage { MessageSettingsChanged = 0, MessageShow = 1 };

    MachineContext(const QString &sMachineKey,
                   const QString &sUserKey,
                   qint32 lHandle,
                   qint32 lLanguage,
                   QObject *parent = nullptr);
    ~MachineContext() override;

    Q_INVOKABLE QVariant SessionProperty(const QString &sName) const;
    Q_INVOKABLE void setSessionProperty(const QString &sName, const QVariant &vValue);
    Q_INVOKABLE void MonitorAttach(QObject *monitor, const QVariant &vEventIds);
    Q_INVOKABLE void MonitorCreate(const QString &sMonitorKey);
    Q_INVOKABLE void
    MonitorMessagePost(const QString &sMonitorKey, qint16 iMessage, const QVariant &vData);
    Q_INVOKABLE QVariant MachineProperty(const QString &sName) const;
    // Runs the agent named by the command text (a ProgID and its arguments, or a part program
    // as "@...partinfo.ini@") after ending every other agent. The same agent running already
    // only comes to the front.
    Q_INVOKABLE void AgentInterrupt(const QString &sProgID);
    // Runs the agent beside the ones already running.
    Q_INVOKABLE void AgentStart(const QString &sProgID);
    Q_INVOKABLE void AgentShowTop();
    // Touches the points (each a list x, y, z in mm from the part's origin, 100 mm above the
    // table's middle) from above. False when the machine is not ready.
    Q_INVOKABLE bool ProbePoints(const QVariantList &vPoints);
    Q_INVOKABLE void Terminate();

    QVariant commonDataProcess() const;
    QVariant commonDataHandle() const { return m_handle; }
    int agentCount() const;
    int machineState() const;
    QString machineKey() const { return m_machineKey; }
    QString userKey() const { return m_userKey; }
    bool terminated() const { return m_terminated; }

    SimulatedController *controller() const { return m_controller; }
    QList<MonitorWindow *> monitors() const;
    QList<Agent *> agents() const;
    // Reads the machine key again (after its property page saved).
    void reloadProperties();

private:
    void report(int iEvent, qint16 iCode);
    void runAgent(const QString &sCommandText, bool bInterruptOthers);
    void agentEnded(Agent *agent, int iCode);
    MonitorWindow *findMonitor(const QString &sMonitorKey) const;
    QString captionOf(const QString &sCode, const QString &sFallback) const;

    QString m_machineKey;
    QString m_userKey;
    qint32 m_handle;
    qint32 m_language;
    SimulatedController *m_controller = nullptr;
    QHash<QString, QVariant> m_session;
    QPointer<QObject> m_monitor;
    QList<int> m_eventIds;
    QList<QPointer<MonitorWindow>> m_monitors;
    QList<QPointer<Agent>> m_agents;
    bool m_terminated = false;
};
