#include "teachercommands.h"

#include "commandtable.h"
#include "teachermanager.h"

#include <QPointer>

namespace modTeacherCommands {

void RegisterCommands(CommandTable &table, TeacherManager &teacher)
{
    const QPointer<TeacherManager> manager(&teacher);
    table.SetCommand(QStringLiteral("STARTTEACHER"), CommandTable::always([manager] {
                         if (manager)
                             manager->AutoTeach();
                     }));
}

} // namespace modTeacherCommands
