#include "agent.h"
#include "automation.h"
#include "contextserver.h"
#include "hoststore.h"

// Makes the context server and the alignment agents for the class ids their registrations name.
class ContextServerPlugin : public QObject, public Automation::ComponentFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ComponentFactory_iid)
    Q_INTERFACES(Automation::ComponentFactory)

public:
    QObject *createObject(const QString &sClassId) override
    {
        HostStore::follow();
        if (Automation::IsClassId(sClassId, "{5E1A7C02-3B44-4C1D-9A70-2D0C6B1F8E01}"))
            return new ContextServer;
        if (Automation::IsClassId(sClassId, "{5E1A7C02-3B44-4C1D-9A70-2D0C6B1F8E50}"))
            return new Agent(Agent::FixtureAlignment);
        if (Automation::IsClassId(sClassId, "{5E1A7C02-3B44-4C1D-9A70-2D0C6B1F8E51}"))
            return new Agent(Agent::UserAlignment);
        return nullptr;
    }
};

#include "contextserverplugin.moc"
