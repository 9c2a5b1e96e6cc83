#include "contextmanager.h"

#include "automation.h"
#include "modglobals.h"
#include "modmessagebox.h"
#include "modstartup.h"
#include "modstringres.h"
#include "regentry.h"
#include "shellerror.h"

#include <QCoreApplication>

using modStringRes::FormatResourceString;
using modStringRes::GetResourceString;

ContextManager::ContextManager(QObject *parent)
    : QObject(parent)
{}

ContextManager::~ContextManager()
{
    Terminate();
}

bool ContextManager::Initialize()
{
    try {
        m_machineActive = false;
        RegEntry reg;
        reg.OpenKey(QStringLiteral("Ortavo\\Settings"));
        const QString sProgID = reg.GetString(QStringLiteral("ContextServerProgID"));
        m_currentUser = reg.GetString(QStringLiteral("LastUser"));
        if (m_currentUser.isEmpty()) {
            modMessageBox::ShowMessage(GetResourceString(42264), 0, GetResourceString(42263));
            return false;
        }
        reg.OpenKey(m_currentUser);
        if (reg.GetString(QStringLiteral("Name")).isEmpty()) {
            modMessageBox::ShowMessage(FormatResourceString(42262, {m_currentUser}),
                                       0,
                                       GetResourceString(42263));
            return false;
        }
        m_lastMachine = reg.GetString(QStringLiteral("LastMachine"));
        m_server.reset(Automation::CreateObject(sProgID));
        Automation::CallByName(m_server.get(), "Startup", {QStringLiteral("Ortavo")});
        Automation::SetProperty(m_server.get(), "Language", gLanguage);
        QCoreApplication::processEvents();
        return true;
    } catch (const ShellError &e) {
        modStartup::ReportError(e);
        Terminate();
        return false;
    }
}

void ContextManager::Terminate()
{
    try {
        if (m_context) {
            Automation::CallByName(m_context, "Terminate");
            m_context.clear();
            modStartup::PumpEvents(2000);
        }
    } catch (const ShellError &) {
    }
    m_context.clear();
    m_commonData.reset();
    m_monitor.reset();
    try {
        if (m_server)
            Automation::CallByName(m_server.get(), "Shutdown");
    } catch (const ShellError &) {
    }
    m_server.reset();
}

QString ContextManager::MonitorKey(const QVariant &vIndex) const
{
    bool ok = false;
    const int index = vIndex.toInt(&ok);
    if (!ok || index < 1 || index > m_monitorKeys.size())
        return QString();
    return m_monitorKeys.at(index - 1);
}
