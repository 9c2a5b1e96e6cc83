#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

class BusApplication;
class BusMonitorMonitor;
class BusTeacherCallback;
class ContextManager;
class TeacherManager;

// Publishes the shell's automation classes (library ZelkSetUp) on a bus under one well-known
// name. The name is also the lock that keeps a second shell of the same user from starting.
class AutomationBus : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        Published,        // this shell owns the name and answers calls
        NoBus,            // no bus, or it refused the name for another reason: run unpublished
        OtherShellShown,  // another shell owns the name and was asked to come to the front
        OtherShellSilent, // another shell owns the name but did not answer
    };

    static QString serviceName();
    static QString applicationPath();
    static QString monitorMonitorPath();
    static QString teacherCallbackPath();
    static QString applicationInterface();
    static QString monitorMonitorInterface();
    static QString teacherCallbackInterface();

    // application is the shell's Application object; it must outlive this one.
    explicit AutomationBus(QObject &application, QObject *parent = nullptr);
    ~AutomationBus() override;

    // Registers the objects first and claims the name after, so that whoever sees the name
    // taken can call the owner at once.
    Outcome publish(const QDBusConnection &connection);
    // Why the last publish did not publish (for the one line on standard error).
    QString lastError() const { return m_lastError; }

    // The managers the calls reach; null before start-up made them and after shutdown.
    void setManagers(ContextManager *contexts, TeacherManager *teacher);

private:
    void withdraw();

    QDBusConnection m_connection;
    bool m_registered = false;
    bool m_ownsName = false;
    QString m_lastError;
    BusApplication *m_application = nullptr;
    BusMonitorMonitor *m_monitor = nullptr;
    BusTeacherCallback *m_teacher = nullptr;
};
