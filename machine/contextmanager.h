#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <memory>

class ShellWindow;

// The shell's connection to the context server: the current user, the one running machine
// context with its monitors, and the requests passed on to it.
class ContextManager : public QObject
{
    Q_OBJECT

public:
    // lLanguage: the language id of the run, handed to the context server.
    explicit ContextManager(qint32 lLanguage = 1033, QObject *parent = nullptr);
    ~ContextManager() override;

    // The main window that shows machine starts and states; none until start-up has made it.
    void setShellWindow(ShellWindow *window) { m_window = window; }
    ShellWindow *shellWindow() const { return m_window; }

    // How long an ended context is given to close its windows (2 s). Tests shorten it.
    static int stopPause();
    static void setStopPause(int iMilliseconds);

    // Reads the user and creates the context server; false after telling the operator why.
    bool Initialize();
    // Ends a running context and the server. Never raises.
    void Terminate();

    // Starts the machine of the key ("Ortavo\\Online" or "Ortavo\\Offline"); errors are reported.
    void StartContext(const QString &sMachineKey);
    // Ends the running context (contextStopping first: the teacher closes). Never raises.
    void StopContext();
    // The running machine (or none) becomes the user's last machine. Errors reach the caller.
    void SaveCurrentMachine();
    void StartAgent(const QString &sProgID);
    void AgentInterrupt(const QString &sProgID);
    qint32 AgentCount();
    void PostMonitorMessage(const QString &sMonitorKey, qint16 iId, const QVariant &vData);
    void MachineUpdateProperties(const QString &sMachineKey);

    QObject *CurrentContext() const { return m_context.data(); }
    QObject *ContextServer() const { return m_server.get(); }
    QObject *CommonData() const { return m_commonData.get(); }
    QString CurrentUser() const { return m_currentUser; }
    qint32 language() const { return m_language; }
    QString CurrentMachine() const { return m_currentMachine; }
    QString LastMachine() const { return m_lastMachine; }
    bool MachineActive() const { return m_machineActive; }
    void SetMachineActive(bool bActive) { m_machineActive = bActive; }
    qint32 MonitorCount() const { return qint32(m_monitorKeys.size()); }
    // The monitor key at a 1-based index; "" when there is none.
    QString MonitorKey(const QVariant &vIndex) const;

signals:
    // The running context is about to end, or none runs and StopContext was called: whatever
    // works on a context (the teacher) closes now.
    void contextStopping();

protected:
    ShellWindow *m_window = nullptr;
    qint32 m_language = 1033;
    std::unique_ptr<QObject> m_server;
    std::unique_ptr<QObject> m_commonData;
    QPointer<QObject> m_context;
    std::unique_ptr<QObject> m_monitor;
    QString m_currentUser;
    QString m_currentMachine;
    QString m_lastMachine;
    bool m_machineActive = false;
    QStringList m_monitorKeys;
};
