#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

class QTimer;

// One running machine: a simulated controller that powers up through its states to "ready"
// and reports them to the attached monitor object, with the machine key's properties.
class MachineContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant CommonDataProcess READ commonDataProcess)
    Q_PROPERTY(QVariant CommonDataHandle READ commonDataHandle)
    Q_PROPERTY(int AgentCount READ agentCount)

public:
    // Machine states reported with event 1.
    enum State { PoweringUp = 1, Homing = 2, Ready = 7 };

    MachineContext(const QString &sMachineKey, const QString &sUserKey, QObject *parent = nullptr);
    ~MachineContext() override;

    Q_INVOKABLE QVariant SessionProperty(const QString &sName) const;
    Q_INVOKABLE void setSessionProperty(const QString &sName, const QVariant &vValue);
    Q_INVOKABLE void MonitorAttach(QObject *monitor, const QVariant &vEventIds);
    Q_INVOKABLE void MonitorCreate(const QString &sMonitorKey);
    Q_INVOKABLE QVariant MachineProperty(const QString &sName) const;
    Q_INVOKABLE void AgentShowTop();
    Q_INVOKABLE void Terminate();

    QVariant commonDataProcess() const;
    QVariant commonDataHandle() const;
    int agentCount() const;

    QString machineKey() const { return m_machineKey; }
    QString userKey() const { return m_userKey; }
    QStringList monitorKeys() const { return m_monitorKeys; }
    int state() const { return m_state; }
    bool terminated() const { return m_terminated; }
    void reloadProperties();

private:
    void report(int iEvent, const QVariantList &vData);
    void advance();

    QString m_machineKey;
    QString m_userKey;
    QHash<QString, QVariant> m_session;
    QHash<QString, QString> m_properties;
    QPointer<QObject> m_monitor;
    QList<int> m_eventIds;
    QStringList m_monitorKeys;
    QTimer *m_powerUp = nullptr;
    int m_state = 0;
    bool m_terminated = false;
};
