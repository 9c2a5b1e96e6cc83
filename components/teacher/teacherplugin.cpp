#include "automation.h"
#include "hoststore.h"
#include "teacher.h"

class TeacherPlugin : public QObject, public Automation::ComponentFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ComponentFactory_iid)
    Q_INTERFACES(Automation::ComponentFactory)

public:
    QObject *createObject(const QString &sClassId) override
    {
        HostStore::follow();
        if (Automation::IsClassId(sClassId, "{5E1A7C02-3B44-4C1D-9A70-2D0C6B1F8E20}"))
            return new Teacher;
        return nullptr;
    }
};

#include "teacherplugin.moc"
