#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

class ContextManager;

// What the running context reports to the shell: machine states, agent states and requests.
// It keeps nothing: it forwards to the context manager and its main window.
class MonitorMonitor : public QObject
{
    Q_OBJECT

public:
    explicit MonitorMonitor(ContextManager &manager, QObject *parent = nullptr);

    Q_INVOKABLE QVariant Initialize();
    // Never raises: a fault while handling an event must not reach the context.
    Q_INVOKABLE void ProcessEvent(qint16 iEvent, const QVariant &vData);
    Q_INVOKABLE void ProcessMessage(qint16 iEvent, const QVariant &vData);
    Q_INVOKABLE void Update();
    Q_INVOKABLE void Terminate();

private:
    void OnMachineState(qint16 iState);
    void OnAgentState(qint16 iCode);
    void OnRequest(const QVariant &vData);

    QPointer<ContextManager> m_manager;
};
