/*
 * Plugin factory for two class ids: one yields a new PartProjectManager, the other a new
 * ProgramFolder, and any other id yields null. The caller takes ownership of the returned object.
 */
#include "automation.h"
#include "partprojectmanager.h"
#include "programfolder.h"

class PartProjectsPlugin : public QObject, public Automation::ComponentFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ComponentFactory_iid)
    Q_INTERFACES(Automation::ComponentFactory)

public:
    QObject *createObject(const QString &sClassId) override
    {
        if (Automation::IsClassId(sClassId, "{5E1A7C02-3B44-4C1D-9A70-2D0C6B1F8E10}"))
            return new PartProjectManager;
        if (Automation::IsClassId(sClassId, "{5E1A7C02-3B44-4C1D-9A70-2D0C6B1F8E11}"))
            return new ProgramFolder;
        return nullptr;
    }
};

#include "partprojectsplugin.moc"
