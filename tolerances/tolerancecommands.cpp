/*
 * Registers the TOLERANCEGUESS command, which opens a scheme dialog on the shell window's dialog
 * parent, or on none. A QPointer guards the captured context manager, so the command returns at
 * once after its destruction.
 */
#include "tolerancecommands.h"

#include "commandtable.h"
#include "contextmanager.h"
#include "formtolscheme.h"
#include "shellwindow.h"

#include <QPointer>

namespace modToleranceCommands {

void RegisterCommands(CommandTable &table, ContextManager &contexts)
{
    const QPointer<ContextManager> manager(&contexts);
    table.SetCommand(QStringLiteral("TOLERANCEGUESS"), CommandTable::always([manager] {
                         if (!manager)
                             return;
                         ShellWindow *window = manager->shellWindow();
                         FormTolScheme form(*manager, window ? window->dialogParent() : nullptr);
                         form.exec();
                     }));
}

} // namespace modToleranceCommands
