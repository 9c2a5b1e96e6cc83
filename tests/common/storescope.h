#pragma once

#include "regstore.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// Makes a file the settings store of this process and of the programs it starts, for the
// object's lifetime; the store before it comes back afterwards, never the machine-wide one.
class StoreScope
{
public:
    explicit StoreScope(const QString &path)
        : m_wasSet(qEnvironmentVariableIsSet("HALDORN_REGISTRY"))
        , m_previous(qgetenv("HALDORN_REGISTRY"))
    {
        qputenv("HALDORN_REGISTRY", QFile::encodeName(path));
        RegStore::resetInstance(path);
    }

    ~StoreScope()
    {
        RegStore::resetInstance();
        if (m_wasSet)
            qputenv("HALDORN_REGISTRY", m_previous);
        else
            qunsetenv("HALDORN_REGISTRY");
    }

    StoreScope(const StoreScope &) = delete;
    StoreScope &operator=(const StoreScope &) = delete;

private:
    bool m_wasSet;
    QByteArray m_previous;
};
