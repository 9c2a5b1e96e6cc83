#include "contextmanager.h"

#include "automation.h"
#include "modmessagebox.h"
#include "modreport.h"
#include "modstringres.h"
#include "modutilities.h"
#include "monitormonitor.h"
#include "regentry.h"
#include "screenres.h"
#include "shellerror.h"
#include "shellwindow.h"
#include "storekeys.h"

#include <QCoreApplication>
#include <QLocale>

using modStringRes::FormatResourceString;
using modStringRes::GetResourceString;

namespace {

int g_stopPauseMs = 2000;

} // namespace

ContextManager::ContextManager(qint32 lLanguage, QObject *parent)
    : QObject(parent)
    , m_language(lLanguage)
{}

int ContextManager::stopPause()
{
    return g_stopPauseMs;
}

void ContextManager::setStopPause(int iMilliseconds)
{
    g_stopPauseMs = iMilliseconds;
}

ContextManager::~ContextManager()
{
    Terminate();
}

bool ContextManager::Initialize()
{
    try {
        m_machineActive = false;
        RegEntry reg;
        reg.OpenKey(StoreKeys::settings);
        const QString sProgID = reg.GetString(QStringLiteral("ContextServerProgID"));
        m_currentUser = reg.GetString(QStringLiteral("LastUser"));
        if (m_currentUser.isEmpty()) {
            modMessageBox::ShowMessage(
                    GetResourceString(42264), modMessageBox::OkOnly, GetResourceString(42263));
            return false;
        }
        reg.OpenKey(m_currentUser);
        if (reg.GetString(QStringLiteral("Name")).isEmpty()) {
            modMessageBox::ShowMessage(FormatResourceString(42262, {m_currentUser}),
                                       modMessageBox::OkOnly,
                                       GetResourceString(42263));
            return false;
        }
        m_lastMachine = reg.GetString(QStringLiteral("LastMachine"));
        m_server.reset(Automation::CreateObject(sProgID));
        Automation::CallByName(m_server.get(), "Startup", {QStringLiteral("Ortavo")});
        Automation::SetProperty(m_server.get(), "Language", m_language);
        QCoreApplication::processEvents();
        return true;
    } catch (const ShellError &e) {
        modReport::ReportError(e);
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
            modUtilities::PumpEvents(g_stopPauseMs);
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

namespace {

// A single-precision number as text: whole numbers without decimals, the locale's separator.
QString singleText(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(double(float(value)), 'g', 7);
}

// Every subkey of the key with a non-empty "Visible" gets "0"; returns the subkeys' full paths.
QStringList hideSubkeys(const QString &sKey)
{
    RegEntry reg;
    reg.OpenKey(sKey);
    QStringList names;
    reg.Query(names);
    QStringList paths;
    for (const QString &name : std::as_const(names)) {
        const QString path = sKey + u'\\' + name;
        RegEntry sub;
        sub.OpenKey(path);
        if (!sub.GetString(QStringLiteral("Visible")).isEmpty())
            sub.SetString(QStringLiteral("Visible"), QStringLiteral("0"));
        paths.append(path);
    }
    return paths;
}

} // namespace

void ContextManager::StartContext(const QString &sMachineKey)
{
    try {
        RegEntry reg;
        reg.OpenKey(StoreKeys::settings);
        const bool bTouch = reg.GetBoolean(QStringLiteral("Touchscreen"));

        // The prompt monitor goes below the middle of the screen, clear of three buttons.
        ScreenRes res;
        res.InitializeForScreen();
        res.SetXAspect(1.0f);
        res.SetYAspect(1.3f);
        const double buttonWidth = res.CmdButtonWidth();
        const double w = ScreenRes::ScreenWidthTwips();
        const double h = ScreenRes::ScreenHeightTwips();
        reg.CreateKey(StoreKeys::promptMonitorLayout);
        reg.SetString(QStringLiteral("Position"),
                      QStringList{singleText(60),
                                  singleText(h / 2),
                                  singleText(w - 120 - (3 * buttonWidth + 240)),
                                  singleText(h / 2 - 375)}
                              .join(u'|'));

        m_monitorKeys = hideSubkeys(sMachineKey + QLatin1String("\\Monitors"));
        hideSubkeys(m_currentUser + QLatin1String("\\Layout"));

        const QVariant context = Automation::CallByName(
                m_server.get(), "CreateContext", {sMachineKey, m_currentUser});
        m_context = context.value<QObject *>();
        if (!m_context)
            return;
        m_currentMachine = sMachineKey;
        Automation::SetIndexed(m_context, "SessionProperty", QStringLiteral("LARGEFORMAT"), true);
        Automation::SetIndexed(m_context, "SessionProperty", QStringLiteral("TOUCHSCREEN"), bTouch);

        m_monitor = std::make_unique<MonitorMonitor>(*this);
        Automation::CallByName(
                m_context,
                "MonitorAttach",
                {QVariant::fromValue<QObject *>(m_monitor.get()), QVariantList{8, 1, 2}});
        RegEntry monitors;
        monitors.OpenKey(sMachineKey + QLatin1String("\\Monitors"));
        QStringList names;
        monitors.Query(names);
        for (const QString &name : std::as_const(names)) {
            Automation::CallByName(m_context,
                                   "MonitorCreate",
                                   {sMachineKey + QLatin1String("\\Monitors\\") + name});
        }

        m_commonData.reset(Automation::CreateObject(QStringLiteral("QuenCoreData.QuenCoreData")));
        Automation::CallByName(m_commonData.get(),
                               "Initialize",
                               {Automation::GetProperty(m_context, "CommonDataProcess"),
                                Automation::GetProperty(m_context, "CommonDataHandle")});
        if (m_window)
            m_window->MachineStart(true);
    } catch (const ShellError &e) {
        modReport::ReportError(e);
    }
}

void ContextManager::StopContext()
{
    // A teacher left by a context that ended by itself is closed as well.
    try {
        emit contextStopping();
    } catch (...) {
    }
    if (!m_context)
        return;
    m_commonData.reset();
    try {
        if (m_context)
            Automation::CallByName(m_context, "Terminate");
    } catch (...) {
    }
    m_context.clear();
    modUtilities::PumpEvents(g_stopPauseMs);
    m_currentMachine.clear();
    m_lastMachine.clear();
    m_monitorKeys.clear();
    try {
        if (m_window)
            m_window->MachineStart(false);
    } catch (...) {
    }
}

void ContextManager::SaveCurrentMachine()
{
    RegEntry reg;
    reg.OpenKey(m_currentUser);
    reg.SetString(QStringLiteral("LastMachine"), m_currentMachine);
    m_lastMachine = m_currentMachine;
}

void ContextManager::StartAgent(const QString &sProgID)
{
    if (m_context)
        Automation::CallByName(m_context, "AgentStart", {sProgID});
}

void ContextManager::AgentInterrupt(const QString &sProgID)
{
    if (m_context)
        Automation::CallByName(m_context, "AgentInterrupt", {sProgID});
}

qint32 ContextManager::AgentCount()
{
    return m_context ? Automation::GetProperty(m_context, "AgentCount").toInt() : 0;
}

void ContextManager::PostMonitorMessage(const QString &sMonitorKey,
                                        qint16 iId,
                                        const QVariant &vData)
{
    if (m_context)
        Automation::CallByName(m_context, "MonitorMessagePost", {sMonitorKey, iId, vData});
}

void ContextManager::MachineUpdateProperties(const QString &sMachineKey)
{
    if (m_server)
        Automation::CallByName(m_server.get(), "MachinePropertiesUpdated", {sMachineKey});
}
