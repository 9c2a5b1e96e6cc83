/*
 * Registers the part program command words and hands import and export to an automation object.
 * Each command lambda holds QPointers instead of raw pointers, so a word run after the context
 * manager is destroyed returns without doing anything. The maintenance word builds a new modal
 * part dialog on every run. Import and export report every ShellError except the one whose number
 * marks a cancel.
 */
#include "partcommands.h"

#include "automation.h"
#include "commandtable.h"
#include "contextmanager.h"
#include "formselectpart.h"
#include "helpids.h"
#include "modreport.h"
#include "modstringres.h"
#include "regentry.h"
#include "shellerror.h"
#include "shellwindow.h"
#include "storekeys.h"

#include <QPointer>

#include <memory>

namespace modPartCommands {

namespace {

using modStringRes::GetResourceString;

// A ShellError with this number is taken as a cancel and passes without a report.
constexpr int CancelledError = 32755;
// Resource id of the maintenance dialog's title, read through GetResourceString.
constexpr qint32 MaintenanceTitle = 42203;
const QString kExchangeProgID = QStringLiteral("ZarizaRuvuZE.export");

void reportUnlessCancelled(const ShellError &e)
{
    if (e.number() != CancelledError)
        modReport::ReportError(e);
}

} // namespace

void DispatchPartImport(qint32 lLanguage)
{
    try {
        // The repository root is read from the common store on every import, so a changed setting
        // applies to the next import.
        RegEntry reg;
        reg.OpenKey(StoreKeys::common);
        const QString root = reg.GetString(QStringLiteral("RepositoryRoot"));
        // The unique_ptr owns the created object and deletes it when the block ends, including
        // when the call throws.
        std::unique_ptr<QObject> exchange(Automation::CreateObject(kExchangeProgID));
        Automation::CallByName(exchange.get(), "Import", {lLanguage, root});
    } catch (const ShellError &e) {
        reportUnlessCancelled(e);
    }
}

void DispatchPartExport(qint32 lLanguage)
{
    try {
        std::unique_ptr<QObject> exchange(Automation::CreateObject(kExchangeProgID));
        Automation::CallByName(exchange.get(), "Export", {lLanguage});
    } catch (const ShellError &e) {
        reportUnlessCancelled(e);
    }
}

void RegisterCommands(CommandTable &table, ContextManager &contexts, QObject *manager)
{
    // A QPointer turns null when its object is destroyed, and each lambda tests it before any use.
    const QPointer<ContextManager> managerOfContexts(&contexts);
    const QPointer<QObject> projects(manager);
    table.SetCommand(QStringLiteral("PARTPROGMAINTENANCE"),
                     CommandTable::always([managerOfContexts, projects] {
                         if (!managerOfContexts)
                             return;
                         ShellWindow *window = managerOfContexts->shellWindow();
                         // Without a shell window the dialog has no parent.
                         FormSelectPart form(projects, window ? window->dialogParent() : nullptr);
                         form.Title = GetResourceString(MaintenanceTitle);
                         form.HelpId = IDH_PART_MAINTENANCE;
                         form.ExeRequired = false;
                         form.SourceRequired = false;
                         form.MustExist = true;
                         form.RepositoryOnly = false;
                         // Maintenance works on existing parts: names are not checked, no Select
                         // button is shown, and exec() is used because no part name is read back.
                         form.ValidateName = false;
                         form.SelectButton = false;
                         form.ListProgramsButton = true;
                         form.PrintProgramButton = true;
                         form.DeleteProgramButton = true;
                         form.exec();
                     }));
    table.SetCommand(QStringLiteral("PARTPROGIMPORT"), CommandTable::always([managerOfContexts] {
                         if (managerOfContexts)
                             DispatchPartImport(managerOfContexts->language());
                     }));
    table.SetCommand(QStringLiteral("PARTPROGEXPORT"), CommandTable::always([managerOfContexts] {
                         if (managerOfContexts)
                             DispatchPartExport(managerOfContexts->language());
                     }));
}

} // namespace modPartCommands
