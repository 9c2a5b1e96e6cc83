#include "machinecommands.h"

#include "automation.h"
#include "commandtable.h"
#include "contextmanager.h"
#include "formselectmachine.h"
#include "moddllcache.h"
#include "modmessagebox.h"
#include "modreport.h"
#include "modstringres.h"
#include "regentry.h"
#include "shellerror.h"
#include "shellwindow.h"
#include "storekeys.h"

#include <QCoreApplication>
#include <QPointer>

using modStringRes::GetResourceString;

namespace modMachineCommands {

namespace {

// With an agent running, the operator is asked first; false when the answer is No.
bool machineMayChange(ContextManager &contexts)
{
    if (contexts.CurrentContext() && contexts.AgentCount() > 0) {
        return modMessageBox::ShowMessage(GetResourceString(42179),
                                          modMessageBox::YesNoQuestion,
                                          GetResourceString(42178))
               != modMessageBox::No;
    }
    return true;
}

void notice(const QString &sText)
{
    modMessageBox::ShowMessage(sText, modMessageBox::OkOnly, GetResourceString(42050));
}

} // namespace

void StartMachine(ContextManager &contexts, const QString &sMachineKey)
{
    if (!machineMayChange(contexts))
        return;
    contexts.StopContext();
    QCoreApplication::processEvents();
    contexts.StartContext(sMachineKey);
    contexts.SaveCurrentMachine();
}

void StopMachine(ContextManager &contexts)
{
    if (!machineMayChange(contexts))
        return;
    contexts.StopContext();
    contexts.SaveCurrentMachine();
}

void ShowAgentOnTop(ContextManager &contexts)
{
    try {
        if (QObject *context = contexts.CurrentContext())
            Automation::CallByName(context, "AgentShowTop");
    } catch (const ShellError &) {
    }
}

void InterruptAgent(ContextManager &contexts, const QString &sName)
{
    if (sName.isEmpty())
        return;
    try {
        RegEntry reg;
        reg.OpenKey(StoreKeys::settings);
        const QString sProgID = reg.GetString(sName);
        if (sProgID.isEmpty()) {
            notice(modStringRes::FormatResourceString(42174, {sName}));
        } else if (!contexts.CurrentContext()) {
            notice(GetResourceString(42175));
        } else if (contexts.MachineActive()) {
            contexts.AgentInterrupt(sProgID);
        } else {
            notice(GetResourceString(42176));
        }
    } catch (const ShellError &e) {
        modReport::ReportError(e);
    }
}

void EditMachineProperties(ContextManager &contexts)
{
    ShellWindow *window = contexts.shellWindow();
    try {
        QString sKey;
        {
            FormSelectMachine select(window ? window->dialogParent() : nullptr);
            sKey = select.SelectMachine(GetResourceString(42172));
        }
        if (sKey.isEmpty())
            return;
        RegEntry reg;
        reg.OpenKey(sKey);
        const QString sProgID = reg.GetString(QStringLiteral("PropPageProgID"));
        if (sProgID.isEmpty()) {
            notice(GetResourceString(42173));
            return;
        }
        QObject *page = ModDLLCache::GetCachedObject(sProgID);
        const bool saved
                = Automation::CallByName(page,
                                         "EditProperties",
                                         {sKey, contexts.CurrentUser(), contexts.language()})
                          .toBool();
        if (saved) {
            contexts.MachineUpdateProperties(sKey);
            if (sKey == contexts.CurrentMachine() && contexts.shellWindow())
                contexts.shellWindow()->UpdateMachineSettings();
        }
    } catch (const ShellError &e) {
        modReport::ReportError(e);
    }
}

void RegisterCommands(CommandTable &table, ContextManager &contexts)
{
    const QPointer<ContextManager> manager(&contexts);
    // Shutdown releases the manager; a click posted just before may still arrive.
    const auto withManager = [manager](void (*work)(ContextManager &)) {
        return CommandTable::always([manager, work] {
            if (manager)
                work(*manager);
        });
    };
    table.SetCommand(QStringLiteral("STARTONLINEMACHINE"), CommandTable::always([manager] {
                         if (manager)
                             StartMachine(*manager, StoreKeys::onlineMachine);
                     }));
    table.SetCommand(QStringLiteral("STARTOFFLINEMACHINE"), CommandTable::always([manager] {
                         if (manager)
                             StartMachine(*manager, StoreKeys::offlineMachine);
                     }));
    table.SetCommand(QStringLiteral("STOPMACHINE"), withManager(StopMachine));
    table.SetCommand(QStringLiteral("SHOWTOP"), withManager(ShowAgentOnTop));
    table.SetCommand(QStringLiteral("MACHINEPROP"), withManager(EditMachineProperties));
    table.SetCommand(QStringLiteral("AGENTINTERRUPT"), [manager](const QString &sTail) {
        if (manager)
            InterruptAgent(*manager, sTail);
        return true;
    });
}

} // namespace modMachineCommands
