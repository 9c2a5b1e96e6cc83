#pragma once

#include <QChar>
#include <QLocale>
#include <QString>

// The keyboard rule of a numeric text box without the box: whether a typed character may go
// in. The box's FilterNumericKey asks it and beeps when it says no.
namespace NumericKeyFilter {

constexpr char16_t Backspace = 8;

// The separator the filter lets through: the locale's decimal point.
QString decimalSeparator(const QLocale &locale = QLocale());

// Digits pass; backspace passes; a minus sign only when bSign, at position 0 and not beside a
// minus sign the selection keeps; the separator only when bDecimal and not beside one the
// selection keeps. Nothing may be typed in front of a minus sign the selection keeps. Every
// other character, control characters (paste, copy) included, is refused.
bool accepts(const QString &sText,
             int iSelStart,
             int iSelLength,
             QChar key,
             bool bSign,
             bool bDecimal,
             const QLocale &locale = QLocale());

} // namespace NumericKeyFilter
