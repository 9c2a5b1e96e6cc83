#include "commands.h"

#include "automation.h"
#include "contextmanager.h"
#include "formabout.h"
#include "formselectmachine.h"
#include "formmain.h"
#include "helpids.h"
#include "modglobals.h"
#include "modhelp.h"
#include "modmessagebox.h"
#include "modstartup.h"
#include "moddllcache.h"
#include "modstringres.h"
#include "regentry.h"
#include "shellerror.h"
#include "teachermanager.h"

#include <QCoreApplication>

using modStringRes::GetResourceString;

namespace modCommands {

namespace {

// Wraps work that never ends the shell.
FormMain::CommandWork always(std::function<void()> work)
{
    return [work = std::move(work)](const QString &) {
        work();
        return true;
    };
}

// Commands that reach the managers do nothing once shutdown has released them: a click posted
// just before the end may still arrive while the last events are pumped.
bool managersAlive()
{
    return gContextManager && gTeacherManager;
}

// With an agent running, the operator is asked first; false when the answer is No.
bool machineMayChange()
{
    if (gContextManager && gContextManager->CurrentContext() && gContextManager->AgentCount() > 0) {
        return modMessageBox::ShowMessage(GetResourceString(42179), 36, GetResourceString(42178))
               != 7;
    }
    return true;
}

void notice(const QString &sText)
{
    modMessageBox::ShowMessage(sText, 0, GetResourceString(42050));
}

} // namespace

void StartMachine(const QString &sMachineKey)
{
    if (!managersAlive() || !machineMayChange())
        return;
    gContextManager->StopContext();
    QCoreApplication::processEvents();
    gContextManager->StartContext(sMachineKey);
    gContextManager->SaveCurrentMachine();
}

void StopMachine()
{
    if (!managersAlive() || !machineMayChange())
        return;
    gTeacherManager->CloseTeacher();
    gContextManager->StopContext();
    gContextManager->SaveCurrentMachine();
}

void ShowAgentOnTop()
{
    try {
        if (QObject *context = gContextManager ? gContextManager->CurrentContext() : nullptr)
            Automation::CallByName(context, "AgentShowTop");
    } catch (const ShellError &) {
    }
}

void ReturnToTeacher(FormMain &form)
{
    if (managersAlive() && !gTeacherManager->ShowTeacher())
        form.SelectMenu(form.CurrentMenu());
}

void InterruptAgent(const QString &sName)
{
    if (sName.isEmpty() || !managersAlive())
        return;
    try {
        RegEntry reg;
        reg.OpenKey(QStringLiteral("Ortavo\\Settings"));
        const QString sProgID = reg.GetString(sName);
        if (sProgID.isEmpty()) {
            notice(modStringRes::FormatResourceString(42174, {sName}));
        } else if (!gContextManager->CurrentContext()) {
            notice(GetResourceString(42175));
        } else if (gContextManager->MachineActive()) {
            gContextManager->AgentInterrupt(sProgID);
        } else {
            notice(GetResourceString(42176));
        }
    } catch (const ShellError &e) {
        modStartup::ReportError(e);
    }
}

void EditMachineProperties(FormMain &form)
{
    if (!managersAlive())
        return;
    try {
        QString sKey;
        {
            FormSelectMachine select(&form);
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
        const bool saved = Automation::CallByName(page,
                                                  "EditProperties",
                                                  {sKey, gContextManager->CurrentUser(), gLanguage})
                                   .toBool();
        if (saved) {
            gContextManager->MachineUpdateProperties(sKey);
            if (sKey == gContextManager->CurrentMachine())
                form.UpdateMachineSettings();
        }
    } catch (const ShellError &e) {
        modStartup::ReportError(e);
    }
}

bool ExitShell(bool bAsk)
{
    if (bAsk
        && modMessageBox::ShowMessage(GetResourceString(42177), 36, GetResourceString(42178)) == 7) {
        return false;
    }
    modStartup::EndShell();
    return true;
}

void RegisterCommands(FormMain &form)
{
    FormMain *f = &form;
    form.SetCommand(QStringLiteral("TERMINATE"), [](const QString &) { return !ExitShell(true); });
    form.SetCommand(QStringLiteral("HARDTERMINATE"), [](const QString &) { return !ExitShell(false); });
    form.SetCommand(QStringLiteral("SHOW"), always([f] { f->ShowShell(); }));
    form.SetCommand(QStringLiteral("CMD_SENDBACK"), always([f] { f->SendToBack(); }));
    form.SetCommand(QStringLiteral("ABOUT"), always([f] {
                        FormAbout about(f);
                        about.ShowAbout();
                    }));
    form.SetCommand(QStringLiteral("CMDHELPCONTENTS"), always([f] {
                        modHelp::ShowHelpContext(f, IDH_HELP_WELCOME);
                        modHelp::ShowHelpContents(f);
                    }));
    form.SetCommand(QStringLiteral("CMDHELPSEARCH"), always([f] { modHelp::ShowHelpSearch(f); }));
    form.SetCommand(QStringLiteral("CMDHELPHOWTO"), always([f] { modHelp::ShowHelpOnHelp(f); }));
    form.SetCommand(QStringLiteral("SHOWTOP"), always(ShowAgentOnTop));
    form.SetCommand(QStringLiteral("STARTONLINEMACHINE"),
                    always([] { StartMachine(QStringLiteral("Ortavo\\Online")); }));
    form.SetCommand(QStringLiteral("STARTOFFLINEMACHINE"),
                    always([] { StartMachine(QStringLiteral("Ortavo\\Offline")); }));
    form.SetCommand(QStringLiteral("STOPMACHINE"), always(StopMachine));
    form.SetCommand(QStringLiteral("STARTTEACHER"), always([] {
                        if (managersAlive())
                            gTeacherManager->AutoTeach();
                    }));
    form.SetCommand(QStringLiteral("SHOWTEACHER"), always([f] { ReturnToTeacher(*f); }));
    form.SetCommand(QStringLiteral("MACHINEPROP"), always([f] { EditMachineProperties(*f); }));
    form.SetCommand(QStringLiteral("AGENTINTERRUPT"), [](const QString &sTail) {
        InterruptAgent(sTail);
        return true;
    });
}

} // namespace modCommands
