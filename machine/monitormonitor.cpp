#include "monitormonitor.h"

#include "contextmanager.h"
#include "shellwindow.h"

#include <exception>

namespace {

constexpr qint16 EventMachineState = 1;
constexpr qint16 EventAgentState = 2;
constexpr qint16 EventRequest = 8;
constexpr qint16 StateIgnored = 100;
constexpr qint16 StateReady = 7;
constexpr qint16 RequestShow = 4;

// Element 0 of the event data, which is an array (a single value counts as one).
qint16 firstElement(const QVariant &vData, bool *ok)
{
    const QVariantList list = vData.toList();
    const QVariant first = list.isEmpty() ? vData : list.first();
    return qint16(first.toInt(ok));
}

} // namespace

MonitorMonitor::MonitorMonitor(ContextManager &manager, QObject *parent)
    : QObject(parent)
    , m_manager(&manager)
{}

namespace {

ShellWindow *windowOf(ContextManager *manager)
{
    return manager ? manager->shellWindow() : nullptr;
}

} // namespace

QVariant MonitorMonitor::Initialize()
{
    return true;
}

void MonitorMonitor::ProcessEvent(qint16 iEvent, const QVariant &vData)
{
    try {
        bool ok = false;
        const qint16 code = firstElement(vData, &ok);
        switch (iEvent) {
        case EventMachineState:
            if (ok)
                OnMachineState(code);
            break;
        case EventAgentState:
            if (ok)
                OnAgentState(code);
            break;
        case EventRequest:
            OnRequest(vData);
            break;
        default:
            break;
        }
    } catch (const std::exception &e) {
        qWarning("machine event %d not handled: %s", iEvent, e.what());
    } catch (...) {
        qWarning("machine event %d not handled", iEvent);
    }
}

void MonitorMonitor::ProcessMessage(qint16, const QVariant &) {}

void MonitorMonitor::Update() {}

void MonitorMonitor::Terminate() {}

void MonitorMonitor::OnMachineState(qint16 iState)
{
    if (iState == StateIgnored)
        return;
    const bool bActive = iState == StateReady;
    if (m_manager)
        m_manager->SetMachineActive(bActive);
    if (ShellWindow *window = windowOf(m_manager))
        window->MachineStatus(iState, bActive);
}

void MonitorMonitor::OnAgentState(qint16 iCode)
{
    if (iCode != 0 && iCode != 1 && iCode != 2)
        return;
    if (ShellWindow *window = windowOf(m_manager))
        window->MachineAgentChange(iCode == 0);
}

void MonitorMonitor::OnRequest(const QVariant &vData)
{
    bool ok = false;
    ShellWindow *window = windowOf(m_manager);
    if (firstElement(vData, &ok) == RequestShow && ok && window)
        window->requestShow();
}
