#pragma once

#include <QString>

#include <array>

// One of the settings dialog's fifteen numeric text boxes: what it accepts, where it lives,
// which stored value it shows and the limit checked on OK.
struct NumericField
{
    // In the order of the fields' table; the twelve length fields are ProbeSpeed and OverDrive
    // to TouchToleranceZ.
    enum Id {
        ProbeSpeed,
        TableSpeed,
        OverDrive,
        TouchSpeed,
        Backoff,
        Clearance,
        Altitude,
        MoveToleranceX,
        MoveToleranceY,
        MoveToleranceZ,
        TouchToleranceX,
        TouchToleranceY,
        TouchToleranceZ,
        TipCalibrationSphereDiameter,
        TipCalibrationPointsRequired,
        Count
    };
    // Tab indexes of the dialog, from 1.
    enum class Tab { System = 1, DCC = 2, Tolerance = 3, Align = 4 };
    enum class Keypad { GetDouble, GetLong };

    Id id;
    const char *textBox;
    const char *label;
    QString valueName;
    Tab tab;
    bool bSign;
    bool bDecimal;
    Keypad keypad;
    int maxLength; // 0: no limit
    double limit;  // millimetres (per second) on OK; 0: none
    qint32 limitMessage;
    bool length; // stored in millimetres in long form, shown converted

    static const std::array<NumericField, Count> &table();
    static const NumericField &field(Id id) { return table()[id]; }
    // The length fields in the order of the unit switch.
    static const std::array<Id, 12> &lengthFields();
};
