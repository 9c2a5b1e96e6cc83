#include "commands.h"

#include "formabout.h"
#include "formmain.h"
#include "helpids.h"
#include "modglobals.h"
#include "modhelp.h"
#include "modmessagebox.h"
#include "modstartup.h"
#include "modstringres.h"
#include "teachermanager.h"

using modStringRes::GetResourceString;

namespace modCommands {

void ReturnToTeacher(FormMain &form)
{
    // Button 6 pressed the toolbar; without a teacher to show, the menu shown before comes back.
    if (gTeacherManager && !gTeacherManager->ShowTeacher())
        form.SelectMenu(form.currentMenu());
}

bool ExitShell(bool bAsk)
{
    if (bAsk
        && modMessageBox::ShowMessage(
                   GetResourceString(42177), modMessageBox::YesNoQuestion, GetResourceString(42178))
                   == modMessageBox::No) {
        return false;
    }
    modStartup::EndShell();
    return true;
}

void RegisterCommands(FormMain &form)
{
    const auto run = &CommandTable::always;
    FormMain *f = &form;
    form.SetCommand(QStringLiteral("TERMINATE"), [](const QString &) { return !ExitShell(true); });
    form.SetCommand(QStringLiteral("HARDTERMINATE"),
                    [](const QString &) { return !ExitShell(false); });
    form.SetCommand(QStringLiteral("SHOW"), run([f] { f->ShowShell(); }));
    form.SetCommand(QStringLiteral("CMD_SENDBACK"), run([f] { f->SendToBack(); }));
    form.SetCommand(QStringLiteral("ABOUT"), run([f] {
                        FormAbout about(f);
                        about.ShowAbout();
                    }));
    form.SetCommand(QStringLiteral("CMDHELPCONTENTS"), run([f] {
                        modHelp::ShowHelpContext(f, IDH_HELP_WELCOME);
                        modHelp::ShowHelpContents(f);
                    }));
    form.SetCommand(QStringLiteral("CMDHELPSEARCH"), run([f] { modHelp::ShowHelpSearch(f); }));
    form.SetCommand(QStringLiteral("CMDHELPHOWTO"), run([f] { modHelp::ShowHelpOnHelp(f); }));
    form.SetCommand(QStringLiteral("SHOWTEACHER"), run([f] { ReturnToTeacher(*f); }));
}

} // namespace modCommands
