#pragma once

#include <QDBusContext>
#include <QObject>

#include <functional>
#include <optional>

class QDBusConnection;

// Base of the shell's objects on the session bus: every call is admitted only from the user who
// runs the shell, and a refused or malformed call is answered with a D-Bus error.
class BusObject : public QObject, protected QDBusContext
{
    Q_OBJECT

public:
    // How the user id of a bus name is found; tests put in a foreign one.
    using UidLookup
            = std::function<std::optional<uint>(const QDBusConnection &, const QString &service)>;
    static void setUidLookup(UidLookup lookup);

    // The error names this side of the bus answers with besides the standard ones.
    static QString notReadyError();

protected:
    explicit BusObject(QObject *parent = nullptr);

    // True for an in-process call and for a bus call from this process's user; otherwise the
    // caller has been answered with AccessDenied.
    bool admit();
    // Answers the current bus call with an error; returns false for the caller's convenience.
    bool refuse(const QString &name, const QString &text);
};
