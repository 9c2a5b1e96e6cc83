#pragma once

#include <QList>
#include <QString>

// The values of a machine key that its property page edits, and the rule of saving them: only
// what the operator changed is written, so values in another form ("Yes", "TRUE") stay as
// they are when untouched.
struct MachineSettings
{
    struct Option
    {
        QString valueName; // "DCCAvailable"
        QString caption;   // what the page shows
        bool on = false;
    };

    static constexpr int LongestStartupSeconds = 60;
    static constexpr int LongestName = 80;

    QString name;
    QList<Option> options;
    int startupSeconds = 3;
    QString model;
    QString serialNumber;
    QString version;

    // Reads the key; raises the store's error when it cannot be opened.
    static MachineSettings read(const QString &sMachineKey);
    // Why the settings cannot be saved, in the operator's words; "" when they can.
    QString problem() const;
    // Writes what differs from the stored settings; raises the store's error on failure.
    void save(const QString &sMachineKey, const MachineSettings &stored) const;
};
