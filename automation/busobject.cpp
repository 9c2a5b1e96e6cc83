/*
 * Checks each bus call's sender against the user id of this process and answers refused calls with
 * D-Bus errors. The user lookup is a replaceable function held in a function-local static shared
 * by every BusObject.
 */
#include "busobject.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>

#include <unistd.h>

namespace {

// Asks the bus daemon which user owns the sender's name; no daemon interface, an empty name or an
// error reply gives no value.
std::optional<uint> busUid(const QDBusConnection &connection, const QString &service)
{
    QDBusConnectionInterface *bus = connection.interface();
    if (!bus || service.isEmpty())
        return std::nullopt;
    const QDBusReply<uint> reply = bus->serviceUid(service);
    if (!reply.isValid())
        return std::nullopt;
    return reply.value();
}

BusObject::UidLookup &uidLookup()
{
    static BusObject::UidLookup lookup = busUid;
    return lookup;
}

} // namespace

BusObject::BusObject(QObject *parent)
    : QObject(parent)
{}

void BusObject::setUidLookup(UidLookup lookup)
{
    // An empty function puts the bus lookup back, so the shared static is never left empty.
    uidLookup() = lookup ? std::move(lookup) : UidLookup(busUid);
}

QString BusObject::notReadyError()
{
    return QStringLiteral("org.zelk.ZelkSetUp.Error.NotReady");
}

bool BusObject::admit()
{
    // Direct C++ calls carry no bus message and skip the user check.
    if (!calledFromDBus())
        return true;
    // A caller whose user cannot be found is refused like a stranger.
    const std::optional<uint> uid = uidLookup()(connection(), message().service());
    if (uid && *uid == uint(::getuid()))
        return true;
    return refuse(QDBusError::errorString(QDBusError::AccessDenied),
                  QStringLiteral("Only the user who runs the shell may call it."));
}

bool BusObject::refuse(const QString &name, const QString &text)
{
    // For an in-process call nothing is sent; only false comes back.
    if (calledFromDBus())
        sendErrorReply(name, text);
    return false;
}
