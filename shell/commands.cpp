#include "commands.h"

#include "formabout.h"
#include "formmain.h"
#include "helpids.h"
#include "modglobals.h"
#include "modhelp.h"
#include "modmessagebox.h"
#include "modstartup.h"
#include "modstringres.h"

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

} // namespace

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
}

} // namespace modCommands
