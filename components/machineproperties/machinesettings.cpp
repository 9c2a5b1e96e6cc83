#include "machinesettings.h"

#include "regentry.h"
#include "regstore.h"
#include "shellerror.h"

namespace {

struct OptionName
{
    const char *value;
    const char *caption;
};

constexpr OptionName OptionNames[] = {
        {"DCCAvailable", "DCC: motorised axes (off: a manual machine)"},
        {"MEAAvailable", "MEA accuracy class (off: standard)"},
        {"PH10Available", "PH10 motorised probe head"},
        {"ProbeRackAvailable", "Probe rack"},
        {"StylusChanger0Available", "First stylus changer"},
        {"StylusChanger1Available", "Second stylus changer"},
        {"RotaryTableAvailable", "Rotary table"},
};

constexpr int DefaultStartupSeconds = 3;

} // namespace

MachineSettings MachineSettings::read(const QString &sMachineKey)
{
    RegEntry reg;
    reg.OpenKey(sMachineKey);
    MachineSettings s;
    s.name = reg.GetString(QStringLiteral("Name"));
    for (const OptionName &o : OptionNames) {
        const QString value = QLatin1String(o.value);
        s.options.append({value, QLatin1String(o.caption), reg.GetBoolean(value)});
    }
    bool ok = false;
    const int seconds = reg.GetString(QStringLiteral("StartupSeconds")).trimmed().toInt(&ok);
    s.startupSeconds
            = ok && seconds >= 0 ? qMin(seconds, LongestStartupSeconds) : DefaultStartupSeconds;
    s.model = reg.GetString(QStringLiteral("Model"));
    s.serialNumber = reg.GetString(QStringLiteral("SerialNumber"));
    s.version = reg.GetString(QStringLiteral("Version"));
    return s;
}

QString MachineSettings::problem() const
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("Enter a name for the machine.");
    if (name.trimmed().size() > LongestName)
        return QStringLiteral("The name is too long: at most %1 characters.").arg(LongestName);
    if (startupSeconds < 0 || startupSeconds > LongestStartupSeconds)
        return QStringLiteral("The start-up time lies between 0 and %1 seconds.")
                .arg(LongestStartupSeconds);
    return QString();
}

void MachineSettings::save(const QString &sMachineKey, const MachineSettings &stored) const
{
    // All or nothing: a failure half-way leaves the machine as it was.
    RegStore::Transaction tx(RegStore::instance());
    if (!tx.ok()) {
        throw ShellError(
                5002,
                QStringLiteral("MachineSettings.save"),
                QStringLiteral("The settings store is busy; the properties were not saved."));
    }
    RegEntry reg;
    reg.OpenKey(sMachineKey);
    if (name.trimmed() != stored.name)
        reg.SetString(QStringLiteral("Name"), name.trimmed());
    for (qsizetype i = 0; i < options.size() && i < stored.options.size(); ++i) {
        if (options[i].on != stored.options[i].on)
            reg.SetBoolean(options[i].valueName, options[i].on);
    }
    if (startupSeconds != stored.startupSeconds)
        reg.SetString(QStringLiteral("StartupSeconds"), QString::number(startupSeconds));
    if (!tx.commit()) {
        throw ShellError(
                5002,
                QStringLiteral("MachineSettings.save"),
                QStringLiteral("The properties could not be written to the settings store."));
    }
}
