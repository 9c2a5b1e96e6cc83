#include "machineconfig.h"

#include "regentry.h"

#include <QLocale>

#include <optional>

namespace {

// A stored number read leniently ("800", " 800.5"); nullopt when it is not one.
std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

MachineConfig MachineConfig::read(const QString &sMachineKey)
{
    MachineConfig config;
    config.machineKey = sMachineKey;
    RegEntry reg;
    if (sMachineKey.isEmpty() || !reg.TestKey(sMachineKey))
        return config;
    reg.OpenKey(sMachineKey);
    QVariant pairs;
    reg.QueryValues(pairs);
    for (const QStringList &pair : pairs.value<QList<QStringList>>())
        config.values.insert(pair.value(0).toUpper(), pair.value(1));

    config.name = config.values.value(QStringLiteral("NAME"));
    config.model = config.values.value(QStringLiteral("MODEL"));
    const QString simulated = config.values.value(QStringLiteral("SIMULATED"));
    // A key that does not say is a simulated machine: this platform has no machine drivers.
    config.simulated = simulated.isEmpty() || RegEntry::TextToBoolean(simulated);
    const std::optional<double> seconds
            = number(config.values.value(QStringLiteral("STARTUPSECONDS")));
    config.startupSeconds = seconds && *seconds >= 0
                                    ? int(qMin<double>(*seconds, LongestStartupSeconds))
                                    : DefaultStartupSeconds;
    const auto axis = [&config](const char *name) {
        return float(number(config.values.value(QLatin1String(name))).value_or(0));
    };
    config.travel = QVector3D(axis("TRAVELX"), axis("TRAVELY"), axis("TRAVELZ"));
    const std::optional<double> speed = number(config.values.value(QStringLiteral("MAXSPEED")));
    config.maxSpeed = speed && *speed > 0 ? *speed : DefaultMaxSpeed;
    return config;
}

QString MachineConfig::problem() const
{
    const char *names[] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        if (!(travel[i] > 0)) {
            return QStringLiteral("The travel of axis %1 is not set up (Travel%1 of the machine "
                                  "key must be a length in mm). The machine cannot home.")
                    .arg(QLatin1String(names[i]));
        }
    }
    return QString();
}

QVariant MachineConfig::property(const QString &sName) const
{
    if (sName.endsWith(QLatin1String("Available"), Qt::CaseInsensitive))
        return option(sName);
    return values.value(sName.toUpper());
}

bool MachineConfig::option(const QString &sName) const
{
    return RegEntry::TextToBoolean(values.value(sName.toUpper()));
}
