#pragma once

#include <QString>

#include <array>
#include <optional>

// What the graphics monitor keeps in its monitor key: the feature colour and the temporary
// point colour ("Colors", two colour numbers joined by "|") and the export unit
// ("UnitExport", 0 metric, 1 inch). Colour numbers hold red in the lowest byte.
struct GraphicsMonitorValues
{
    static constexpr qint32 DefaultFeatureColor = 65280; // green
    static constexpr qint32 DefaultTempPointColor = 255; // red

    // The colours the page offers, left to right, with the string id of each one's name.
    struct NamedColor
    {
        qint32 lValue;
        qint32 lNameId;
    };
    static const std::array<NamedColor, 7> &Palette();

    qint32 lFeatureColor = DefaultFeatureColor;
    qint32 lTempPointColor = DefaultTempPointColor;
    qint16 iUnitExport = 0;

    // Field n (from 0) of a "|"-separated text as a number (decimal point, as stored); nullopt
    // when the field does not exist, is empty or is not a finite number. Blanks are allowed.
    static std::optional<double> NumberField(const QString &sText, int n);
    // A colour field; the default also when the number is no colour (not whole, negative, or
    // above the three colour bytes), since the monitor could not draw it.
    static qint32 ColorField(const QString &sText, int n, qint32 lDefault);
    // "UnitExport": 1 for any number but 0, else 0.
    static qint16 UnitField(const QString &sText);

    // The values of the key; the defaults for a key or value that is missing.
    static GraphicsMonitorValues Read(const QString &sMonKey);
    // Writes both values in one transaction, creating the key when missing. Raises ShellError
    // 5002 when the store does not take them; nothing is changed then.
    void Write(const QString &sMonKey) const;

    QString ColorsText() const;
};
