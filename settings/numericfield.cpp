#include "numericfield.h"

namespace {

using F = NumericField;
using Tab = NumericField::Tab;
constexpr auto Double = NumericField::Keypad::GetDouble;

NumericField
lengthField(F::Id id, const char *textBox, const char *label, const char *value, bool bSign = false)
{
    return {id, textBox, label, QLatin1String(value), Tab::DCC, bSign, true, Double, 0, 0, 0, true};
}

} // namespace

const std::array<NumericField, NumericField::Count> &NumericField::table()
{
    static const std::array<NumericField, Count> fields = {{
            {ProbeSpeed,
             "txtProbeSpeed",
             "lblProbeSpeed",
             QStringLiteral("ProbeSpeed"),
             Tab::DCC,
             false,
             true,
             Double,
             10,
             2540,
             42257,
             true},
            {TableSpeed,
             "txtTableSpeed",
             "lblTableSpeed",
             QStringLiteral("TableSpeed"),
             Tab::DCC,
             false,
             true,
             Double,
             0,
             0,
             0,
             false},
            lengthField(OverDrive, "txtOverdrive", "lblOverdrive", "OverDrive"),
            {TouchSpeed,
             "txtTouchSpeed",
             "lblTouchSpeed",
             QStringLiteral("TouchSpeed"),
             Tab::DCC,
             false,
             true,
             Double,
             10,
             50.8,
             42256,
             true},
            lengthField(Backoff, "txtBackoff", "lblBackoff", "Backoff"),
            lengthField(Clearance, "txtClearance", "lblClearance", "Clearance"),
            lengthField(Altitude, "txtAltitude", "lblAltitude", "Altitude", true),
            lengthField(MoveToleranceX, "txtMoveX", "lblMoveX", "MoveToleranceX"),
            lengthField(MoveToleranceY, "txtMoveY", "lblMoveY", "MoveToleranceY"),
            lengthField(MoveToleranceZ, "txtMoveZ", "lblMoveZ", "MoveToleranceZ"),
            lengthField(TouchToleranceX, "txtTouchX", "lblTouchX", "TouchToleranceX"),
            lengthField(TouchToleranceY, "txtTouchY", "lblTouchY", "TouchToleranceY"),
            lengthField(TouchToleranceZ, "txtTouchZ", "lblTouchZ", "TouchToleranceZ"),
            {TipCalibrationSphereDiameter,
             "txtCalSphereDiameter",
             "lblCalSphereDiameter",
             QStringLiteral("TipCalibrationSphereDiameter"),
             Tab::System,
             false,
             true,
             Double,
             10,
             0,
             0,
             false},
            {TipCalibrationPointsRequired,
             "txtTipCalibPointsReq",
             "lblTipCalibrationPointsReq",
             QStringLiteral("TipCalibrationPointsRequired"),
             Tab::System,
             false,
             false,
             Keypad::GetLong,
             2,
             0,
             0,
             false},
    }};
    return fields;
}

const std::array<NumericField::Id, 12> &NumericField::lengthFields()
{
    static const std::array<Id, 12> ids = {ProbeSpeed,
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
                                           TouchToleranceZ};
    return ids;
}
