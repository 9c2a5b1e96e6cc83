#pragma once

#include <QLocale>
#include <QString>

#include <optional>

// The number forms of the measuring settings. Lengths and speeds are stored in millimetres as
// text with a point; the operator sees them in the locale's form, in millimetres or inches.
namespace NumberForms {

// Formats with the mask "0." and n zeros: rounded half away from zero, the locale's decimal
// separator, no group separators, a trailing separator when n is 0 ("12.").
QString DecimalFormat(double x, int n, const QLocale &locale = QLocale());

// The length fields' stored form: ten decimals and always a point ("12.5000000000").
QString longForm(double x);

// Table speed and sphere diameter: the shortest text of at most 15 significant digits with a
// point, one space in front when not negative (" 12.5", "-3").
QString plainForm(double x);

// The keypad's answer as a text box shows it: the plain form's digits without the leading
// space, with the locale's separator ("12", "-0,25").
QString keypadText(double x, const QLocale &locale = QLocale());

// A stored number read leniently: leading spaces skipped, an optional sign, a point as the
// only separator, reading stops at the first other character; no digits give 0.
double storedNumber(const QString &sText);

// Text the operator typed, read in the locale: an optional minus sign, ASCII digits and at
// most one separator of the locale, at least one digit. Nothing for anything else ("", "-",
// a lone separator, a group separator, letters).
std::optional<double> displayNumber(const QString &sText, const QLocale &locale = QLocale());

double InchToMillimetre(double x);
double MillimetreToInch(double x);
// The text read as a locale number, converted and formatted with n decimals; nothing when the
// text is not a number.
std::optional<QString>
InchTextToMetric(const QString &sText, int n = 10, const QLocale &locale = QLocale());
std::optional<QString>
MetricTextToInch(const QString &sText, int n = 10, const QLocale &locale = QLocale());

} // namespace NumberForms
