#include "moddllcache.h"

#include "automation.h"

#include <QHash>
#include <QObject>

namespace ModDLLCache {

namespace {

QHash<QString, QObject *> &cache()
{
    static QHash<QString, QObject *> objects;
    return objects;
}

} // namespace

QObject *FindCachedObject(const QString &sProgID)
{
    return cache().value(sProgID.toUpper());
}

QObject *GetCachedObject(const QString &sProgID)
{
    if (QObject *object = FindCachedObject(sProgID))
        return object;
    QObject *object = Automation::CreateObject(sProgID);
    cache().insert(sProgID.toUpper(), object);
    return object;
}

} // namespace ModDLLCache
