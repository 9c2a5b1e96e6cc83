/*
 * Binds the two application command words to modal dialogs. Each handler builds the add or remove
 * form on the stack, parented to the shell window's dialog parent, and runs it until it closes.
 */
#include "applicationcommands.h"

#include "commandtable.h"
#include "contextmanager.h"
#include "formappadd.h"
#include "formappremove.h"
#include "shellwindow.h"

#include <QPointer>

namespace modApplicationCommands {

namespace {

// Gives nullptr when there is no shell window, so the form then opens without a parent.
QWidget *parentOf(const ContextManager &contexts)
{
    ShellWindow *window = contexts.shellWindow();
    return window ? window->dialogParent() : nullptr;
}

} // namespace

void RegisterCommands(CommandTable &table, ContextManager &contexts)
{
    const QPointer<ContextManager> manager(&contexts);
    table.SetCommand(QStringLiteral("APPLICATIONADD"), CommandTable::always([manager] {
                         if (!manager)
                             return;
                         FormAppAdd form(parentOf(*manager));
                         form.exec();
                     }));
    table.SetCommand(QStringLiteral("APPLICATIONREMOVE"), CommandTable::always([manager] {
                         if (!manager)
                             return;
                         FormAppRemove form(parentOf(*manager));
                         form.exec();
                     }));
}

} // namespace modApplicationCommands
