#pragma once

// The application entries as the store holds them, for the application tests.

#include "regentry.h"
#include "storekeys.h"

#include <QList>
#include <QString>
#include <QTest>

struct Stored
{
    QString key; // the subkey's name
    QString name;
    QString command;
    bool operator==(const Stored &) const = default;
};
using StoredList = QList<Stored>;

namespace QTest {
template<>
inline char *toString(const Stored &s)
{
    return qstrdup(qPrintable(QStringLiteral("{%1, %2, %3}").arg(s.key, s.name, s.command)));
}
} // namespace QTest

// Writes one entry below Ortavo\Applications, making its key.
inline void writeApplication(const Stored &e)
{
    RegEntry reg;
    reg.CreateKey(StoreKeys::applications + u'\\' + e.key);
    reg.SetString(QStringLiteral("AppName"), e.name);
    reg.SetString(QStringLiteral("RunCommand"), e.command);
}

// Every subkey of Ortavo\Applications with its name and command, in the store's order; empty
// when the key is missing.
inline StoredList storedApplications()
{
    RegEntry reg;
    StoredList out;
    if (!reg.TestKey(StoreKeys::applications))
        return out;
    reg.OpenKey(StoreKeys::applications);
    QStringList keys;
    reg.Query(keys);
    for (const QString &key : std::as_const(keys)) {
        RegEntry entry;
        entry.OpenKey(StoreKeys::applications + u'\\' + key);
        out.append({key,
                    entry.GetString(QStringLiteral("AppName")),
                    entry.GetString(QStringLiteral("RunCommand"))});
    }
    return out;
}
