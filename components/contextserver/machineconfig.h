#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector3D>

// What a machine key says about its machine: identity, options and the simulated
// controller's behaviour (Simulated, StartupSeconds, TravelX/Y/Z, MaxSpeed).
struct MachineConfig
{
    static constexpr int DefaultStartupSeconds = 3;
    static constexpr int LongestStartupSeconds = 60;
    static constexpr double DefaultMaxSpeed = 200.0;

    QString machineKey;
    QString name;
    QString model;
    bool simulated = true;
    int startupSeconds = DefaultStartupSeconds;
    QVector3D travel;               // mm; an axis of 0 has no usable travel
    double maxSpeed = 0;            // mm/s
    QHash<QString, QString> values; // every value of the key, by upper-cased name

    // Reads the key; a key that does not exist gives an empty configuration.
    static MachineConfig read(const QString &sMachineKey);

    // Why the controller cannot home, in the operator's words; "" when it can.
    QString problem() const;
    // A property as the machine reports it: "...Available" names as booleans, others as text.
    QVariant property(const QString &sName) const;
    bool option(const QString &sName) const;
};
