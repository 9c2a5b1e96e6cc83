#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

#include <optional>

// What the store says about one monitor window: its monitor key below the machine
// ("Name", "Visible") and, when the user has one, its layout key below the user
// ("Visible", "Position" in twips, and the graphics monitor's "Colors").
struct MonitorSettings
{
    enum Kind { Prompt, Graphics, Status };

    QString monitorKey;
    QString layoutKey; // "" when the user has no layout for this monitor
    QString nameCode;  // a caption code, as stored
    Kind kind = Status;
    bool visible = false;
    bool visibleInLayout = false;   // "Visible" came from the layout key
    std::optional<QRectF> position; // twips: left, top, width, height
    QColor featureColour = QColor(0, 255, 0);
    QColor tempPointColour = QColor(255, 0, 0);
    bool inches = false; // the user works in inches ("Units" is "Inch")

    static MonitorSettings read(const QString &sMonitorKey, const QString &sUserKey);

    // Where "Visible" is kept: the layout key when it holds one, else the monitor key.
    QString visibleKey() const { return visibleInLayout ? layoutKey : monitorKey; }
    // The monitor's name within the machine ("PromptMonitor").
    QString keyName() const;

    // Field n of "Colors" ("65280|255"): a colour number with red in the lowest byte; a field
    // that is missing, empty or not a number gives the fallback.
    static QColor colourField(const QString &sColors, int n, const QColor &fallback);
    // "left|top|width|height" in twips, numbers in the locale's or the C form; nullopt unless
    // there are four numbers with a positive width and height.
    static std::optional<QRectF> parsePosition(const QString &sText);
    // The kind of a monitor by its key's name: prompt and graphics monitors by name, any
    // other monitor shows the machine's status.
    static Kind kindOf(const QString &sKeyName);
};
