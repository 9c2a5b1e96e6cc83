#pragma once

#include "busobject.h"

#include <QDBusVariant>
#include <QPointer>

#include <memory>

class ContextManager;
class MonitorMonitor;

// MonitorMonitor on the bus: the event data is checked (numbers only, element 0 a 16-bit
// value, a bounded count) and events are taken only while a machine context runs, before they
// reach the shell's monitor object.
class BusMonitorMonitor : public BusObject
{
    Q_OBJECT

public:
    // Elements accepted in an event's data.
    static constexpr int maxElements = 256;

    explicit BusMonitorMonitor(QObject *parent = nullptr);
    ~BusMonitorMonitor() override;

    void setContexts(ContextManager *contexts);

    QDBusVariant Initialize();
    void ProcessEvent(qint16 iEvent, const QDBusVariant &vData);
    void ProcessMessage(qint16 iEvent, const QDBusVariant &vData);
    void Update();
    void Terminate();

private:
    bool ready();

    std::unique_ptr<MonitorMonitor> m_monitor;
    QPointer<ContextManager> m_contexts;
};
