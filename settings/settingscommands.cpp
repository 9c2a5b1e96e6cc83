#include "settingscommands.h"

#include "commandtable.h"
#include "contextmanager.h"
#include "formgraphicspropertypage.h"
#include "formsettings.h"
#include "formtouchscreen.h"
#include "formwizardselect.h"
#include "shellwindow.h"
#include "storekeys.h"
#include "teachermanager.h"

#include <QPointer>

namespace modSettingsCommands {

namespace {

QWidget *parentOf(const ContextManager &contexts)
{
    ShellWindow *window = contexts.shellWindow();
    return window ? window->dialogParent() : nullptr;
}

void refreshUserSettings(const ContextManager &contexts)
{
    if (ShellWindow *window = contexts.shellWindow())
        window->UpdateUserSettings();
}

} // namespace

void RegisterCommands(CommandTable &table, ContextManager &contexts, TeacherManager &teacher)
{
    const QPointer<ContextManager> manager(&contexts);
    const QPointer<TeacherManager> teachers(&teacher);
    table.SetCommand(QStringLiteral("SETTINGS"), CommandTable::always([manager] {
                         if (!manager)
                             return;
                         FormSettings form(*manager, parentOf(*manager));
                         form.Invoke();
                         refreshUserSettings(*manager);
                     }));
    table.SetCommand(QStringLiteral("GRAPHICPROPERTIES"), CommandTable::always([manager, teachers] {
                         if (!manager || !teachers)
                             return;
                         FormGraphicsPropertyPage page(*teachers, parentOf(*manager));
                         page.SetMonitor(StoreKeys::graphicsMonitorLayout, StoreKeys::user);
                         page.exec();
                         refreshUserSettings(*manager);
                     }));
    table.SetCommand(QStringLiteral("TOUCHSCREEN"), CommandTable::always([manager] {
                         if (!manager)
                             return;
                         FormTouchScreen form(*manager, parentOf(*manager));
                         form.exec();
                     }));
    table.SetCommand(QStringLiteral("MEASUREWIZARD"), CommandTable::always([manager] {
                         if (!manager)
                             return;
                         FormWizardSelect form(parentOf(*manager));
                         form.exec();
                         refreshUserSettings(*manager);
                     }));
}

} // namespace modSettingsCommands
