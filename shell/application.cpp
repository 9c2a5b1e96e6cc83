#include "application.h"

#include "contextmanager.h"
#include "modglobals.h"

Application::Application(QObject *parent)
    : QObject(parent)
{}

QString Application::name() const
{
    return QStringLiteral("VozurorEredad");
}

void Application::ShowSelf() {}

QObject *Application::GetCurrentContext() const
{
    return gContextManager ? gContextManager->CurrentContext() : nullptr;
}
