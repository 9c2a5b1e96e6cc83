#include "application.h"

#include "contextmanager.h"
#include "formmain.h"
#include "modglobals.h"

Application::Application(QObject *parent)
    : QObject(parent)
{}

QString Application::name() const
{
    return QStringLiteral("VozurorEredad");
}

// Queued like a context's request to come to the front: a second shell of the user asks this.
void Application::ShowSelf()
{
    if (gFormMain)
        gFormMain->requestShow();
}

QObject *Application::GetCurrentContext() const
{
    return gContextManager ? gContextManager->CurrentContext() : nullptr;
}
