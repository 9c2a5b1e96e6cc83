/*
 * Forwards bus calls to the shell's Application object by property or method name, each call first
 * passing admit(). Both targets are held in QPointer, so once the application or context manager
 * is destroyed the calls return "" or false instead of reaching it.
 */
#include "busapplication.h"

#include "contextmanager.h"

#include <QMetaObject>
#include <QVariant>

BusApplication::BusApplication(QObject &application, QObject *parent)
    : BusObject(parent)
    , m_application(&application)
{}

void BusApplication::setContexts(ContextManager *contexts)
{
    m_contexts = contexts;
}

QString BusApplication::Name()
{
    if (!admit() || !m_application)
        return QString();
    return m_application->property("Name").toString();
}

bool BusApplication::RejectedStart()
{
    if (!admit() || !m_application)
        return false;
    return m_application->property("RejectedStart").toBool();
}

void BusApplication::SetRejectedStart(bool bRejected)
{
    if (admit() && m_application)
        m_application->setProperty("RejectedStart", bRejected);
}

void BusApplication::ShowSelf()
{
    // The method is found by name at run time, and the result of invokeMethod is not checked.
    if (admit() && m_application)
        QMetaObject::invokeMethod(m_application, "ShowSelf");
}

QString BusApplication::GetCurrentContext()
{
    // A refused caller has already been sent AccessDenied; the empty string is only the local
    // return value.
    if (!admit())
        return QString();
    // An object cannot cross the bus; its machine key names it. Nothing running gives "".
    if (!m_contexts || !m_contexts->CurrentContext())
        return QString();
    return m_contexts->CurrentMachine();
}
