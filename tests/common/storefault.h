#pragma once

#include "regstore.h"

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

// Makes the store refuse every write of the value name (as a full disk would), until
// allowWrites(); true when the fault is in place.
inline bool failWritesOf(const QString &name)
{
    const QByteArray sql = "CREATE TEMP TRIGGER fail BEFORE INSERT ON main.vals WHEN NEW.name = '"
                           + name.toUtf8().replace('\'', "''")
                           + "' BEGIN SELECT RAISE(ABORT, 'disk full'); END";
    return sqlite3_exec(RegStore::instance().db(), sql.constData(), nullptr, nullptr, nullptr)
           == SQLITE_OK;
}

inline void allowWrites()
{
    sqlite3_exec(
            RegStore::instance().db(), "DROP TRIGGER IF EXISTS fail", nullptr, nullptr, nullptr);
}
