/*
 * Plugin factory that returns a new PartExchange for its class id and null for any other id; the
 * caller takes ownership of what it returns.
 */
#include "automation.h"
#include "partexchange.h"

class PartExchangePlugin : public QObject, public Automation::ComponentFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ComponentFactory_iid)
    Q_INTERFACES(Automation::ComponentFactory)

public:
    QObject *createObject(const QString &sClassId) override
    {
        if (Automation::IsClassId(sClassId, PartExchange::ClassId))
            return new PartExchange;
        return nullptr;
    }
};

#include "partexchangeplugin.moc"
