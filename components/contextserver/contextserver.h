#pragma once

#include <QObject>

class MachineContext;

// The context server: one running machine context per machine key. Every server object of the
// process sees the same contexts, as clients of one local server would.
class ContextServer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Language READ language WRITE setLanguage)

public:
    explicit ContextServer(QObject *parent = nullptr);

    Q_INVOKABLE void Startup(const QString &sProduct);
    // The running context of the machine, or a new one; nothing when the machine or the user
    // key does not exist.
    Q_INVOKABLE QObject *CreateContext(const QString &sMachineKey, const QString &sUserKey);
    Q_INVOKABLE QObject *GetContext(const QString &sMachineKey);
    // The running context that handed out this common data handle, or nothing.
    Q_INVOKABLE QObject *ContextOfHandle(const QVariant &vHandle);
    Q_INVOKABLE void MachinePropertiesUpdated(const QString &sMachineKey);
    Q_INVOKABLE void Shutdown();

    int language() const;
    void setLanguage(int lLanguage);

    // The contexts running in this process.
    static QList<MachineContext *> runningContexts();
};
