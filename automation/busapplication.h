#pragma once

#include "busobject.h"

#include <QPointer>

class ContextManager;

// The shell's Application on the bus: its name, the start flag, bringing the window to the
// front, and the running context named by its machine key.
class BusApplication : public BusObject
{
    Q_OBJECT

public:
    // application is the shell's own Application object, called by member name.
    explicit BusApplication(QObject &application, QObject *parent = nullptr);

    void setContexts(ContextManager *contexts);

    QString Name();
    bool RejectedStart();
    void SetRejectedStart(bool bRejected);
    void ShowSelf();
    QString GetCurrentContext();

private:
    QPointer<QObject> m_application;
    QPointer<ContextManager> m_contexts;
};
