/*
 * Reads and writes the graphics monitor's two colours and its export unit under a given monitor
 * key. Read parses the stored texts field by field through NumberField, ColorField and UnitField,
 * and falls back to the defaults for anything it cannot read. Write stores ColorsText and the unit
 * inside one store transaction and raises ShellError 5002 when the transaction cannot start or
 * commit.
 */
#include "graphicsmonitorvalues.h"

#include "regentry.h"
#include "regstore.h"
#include "shellerror.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

const std::array<GraphicsMonitorValues::NamedColor, 7> &GraphicsMonitorValues::Palette()
{
    static const std::array<NamedColor, 7> colors{{
            {255, 42630},      // red
            {65280, 42631},    // green
            {16711680, 42632}, // blue
            {16711935, 42633}, // magenta
            {16776960, 42634}, // cyan
            {16777215, 42635}, // white
            {33023, 42636},    // orange
    }};
    return colors;
}

std::optional<double> GraphicsMonitorValues::NumberField(const QString &sText, int n)
{
    const QStringList fields = sText.split(u'|');
    // An empty text splits into one empty field, which then fails to read as a number, so it also
    // ends as nullopt.
    if (n < 0 || n >= fields.size())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(fields.at(n).trimmed(), &ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

qint32 GraphicsMonitorValues::ColorField(const QString &sText, int n, qint32 lDefault)
{
    const std::optional<double> value = NumberField(sText, n);
    // For example 1.5, -1 and 16777216 all give the default, while 65280 passes.
    if (!value || *value < 0 || *value > 0xFFFFFF || *value != std::floor(*value))
        return lDefault;
    return qint32(*value);
}

qint16 GraphicsMonitorValues::UnitField(const QString &sText)
{
    const std::optional<double> value = NumberField(sText, 0);
    // For example "2" gives 1, and both "0" and "abc" give 0.
    return value && *value != 0 ? 1 : 0;
}

GraphicsMonitorValues GraphicsMonitorValues::Read(const QString &sMonKey)
{
    GraphicsMonitorValues values;
    RegEntry reg;
    // A user who never changed the monitor has no key yet: that is the defaults.
    if (!reg.TestKey(sMonKey))
        return values;
    reg.OpenKey(sMonKey);
    const QString colors = reg.GetString(QStringLiteral("Colors"));
    values.lFeatureColor = ColorField(colors, 0, DefaultFeatureColor);
    values.lTempPointColor = ColorField(colors, 1, DefaultTempPointColor);
    // The unit has no default of its own: an unreadable text reads as 0, metric.
    values.iUnitExport = UnitField(reg.GetString(QStringLiteral("UnitExport")));
    return values;
}

void GraphicsMonitorValues::Write(const QString &sMonKey) const
{
    const QString source = QStringLiteral("GraphicsMonitorValues.Write");
    // The monitor must never see new colours with the old unit or half a pair.
    RegStore::Transaction transaction(RegStore::instance());
    // A store that cannot begin a transaction raises before anything is written.
    if (!transaction.ok()) {
        throw ShellError(
                5002, source, QStringLiteral("The settings store is busy; nothing was saved."));
    }
    RegEntry reg;
    reg.CreateKey(sMonKey);
    reg.SetString(QStringLiteral("Colors"), ColorsText());
    reg.SetString(QStringLiteral("UnitExport"), QString::number(iUnitExport));
    if (!transaction.commit()) {
        throw ShellError(5002,
                         source,
                         QStringLiteral("The graphics monitor properties could not be saved; "
                                        "nothing was changed."));
    }
}

QString GraphicsMonitorValues::ColorsText() const
{
    // The defaults give "65280|255", the form that ColorField reads back at fields 0 and 1.
    return QString::number(lFeatureColor) + u'|' + QString::number(lTempPointColor);
}
