/*
 * Registers the INSPECTION command, which builds the feature default settings dialog on the stack
 * each time it runs and shows it modally.
 */
#include "inspectioncommands.h"

#include "commandtable.h"
#include "contextmanager.h"
#include "forminspectionsettings.h"
#include "shellwindow.h"

#include <QPointer>

namespace modInspectionCommands {

void RegisterCommands(CommandTable &table, ContextManager &contexts)
{
    // A guarded pointer is captured instead of the reference, so a run after the manager is
    // destroyed finds it null.
    const QPointer<ContextManager> manager(&contexts);
    table.SetCommand(QStringLiteral("INSPECTION"), CommandTable::always([manager] {
                         if (!manager)
                             return;
                         ShellWindow *window = manager->shellWindow();
                         FormInspectionSettings form(*manager,
                                                     window ? window->dialogParent() : nullptr);
                         form.Invoke();
                     }));
}

} // namespace modInspectionCommands
