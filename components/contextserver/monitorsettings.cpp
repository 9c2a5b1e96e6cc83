#include "monitorsettings.h"

#include "regentry.h"

#include <QLocale>
#include <QStringList>

namespace {

std::optional<double> localeNumber(const QString &text)
{
    bool ok = false;
    double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

MonitorSettings MonitorSettings::read(const QString &sMonitorKey, const QString &sUserKey)
{
    MonitorSettings s;
    s.monitorKey = sMonitorKey;
    s.kind = kindOf(s.keyName());
    RegEntry reg;
    reg.OpenKey(sMonitorKey);
    s.nameCode = reg.GetString(QStringLiteral("Name"));
    s.visible = reg.GetBoolean(QStringLiteral("Visible"));

    if (sUserKey.isEmpty() || !reg.TestKey(sUserKey))
        return s;
    reg.OpenKey(sUserKey);
    s.inches = reg.GetString(QStringLiteral("Units")) == QLatin1String("Inch");
    const QString layout = sUserKey + QLatin1String("\\Layout\\") + s.keyName();
    if (!reg.TestKey(layout))
        return s;
    s.layoutKey = layout;
    reg.OpenKey(layout);
    const QString visible = reg.GetString(QStringLiteral("Visible"));
    if (!visible.isEmpty()) {
        s.visible = RegEntry::TextToBoolean(visible);
        s.visibleInLayout = true;
    }
    const QString position = reg.GetString(QStringLiteral("Position"));
    s.position = parsePosition(position);
    if (!position.isEmpty() && !s.position) {
        qWarning("monitor %s: the position \"%s\" is not four numbers in twips; placed by default",
                 qPrintable(sMonitorKey),
                 qPrintable(position));
    }
    const QString colours = reg.GetString(QStringLiteral("Colors"));
    s.featureColour = colourField(colours, 0, s.featureColour);
    s.tempPointColour = colourField(colours, 1, s.tempPointColour);
    return s;
}

QString MonitorSettings::keyName() const
{
    return monitorKey.section(u'\\', -1);
}

QColor MonitorSettings::colourField(const QString &sColors, int n, const QColor &fallback)
{
    const QStringList fields = sColors.split(u'|');
    if (n >= fields.size())
        return fallback;
    bool ok = false;
    const qlonglong value = fields[n].trimmed().toLongLong(&ok);
    if (!ok || value < 0 || value > 0xFFFFFF)
        return fallback;
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

std::optional<QRectF> MonitorSettings::parsePosition(const QString &sText)
{
    const QStringList fields = sText.split(u'|');
    if (fields.size() != 4)
        return std::nullopt;
    double n[4];
    for (int i = 0; i < 4; ++i) {
        const std::optional<double> value = localeNumber(fields[i]);
        if (!value)
            return std::nullopt;
        n[i] = *value;
    }
    if (n[2] <= 0 || n[3] <= 0)
        return std::nullopt;
    return QRectF(n[0], n[1], n[2], n[3]);
}

MonitorSettings::Kind MonitorSettings::kindOf(const QString &sKeyName)
{
    if (sKeyName.contains(QLatin1String("Prompt"), Qt::CaseInsensitive))
        return Prompt;
    if (sKeyName.contains(QLatin1String("Graphic"), Qt::CaseInsensitive))
        return Graphics;
    return Status;
}
