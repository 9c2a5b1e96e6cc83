/*
 * Converts between the stored millimetre texts, the operator's locale texts and doubles. fixedText
 * rounds in decimal on Qt's shortest round-trip digits and backs both DecimalFormat and longForm.
 * plainForm writes up to fifteen significant digits without an exponent. storedNumber and
 * displayNumber parse the stored and the typed forms, and both end in readPlain; the inch and
 * metric text conversions chain displayNumber, the 25.4 factor and DecimalFormat.
 */
#include "numberforms.h"

#include <algorithm>
#include <cmath>

namespace NumberForms {

namespace {

constexpr double MillimetresPerInch = 25.4;

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Rounds in decimal on the shortest text that reads back as x, so that 12.0005 becomes 12.001
// with three decimals as its written form promises, not 12.000 as its binary value would.
QString fixedText(double x, int n, const QString &separator)
{
    // Infinities and NaN format as zero, and a negative count gives zero decimals.
    if (!std::isfinite(x))
        x = 0;
    n = qMax(0, n);
    const QString shortest = QString::number(std::fabs(x), 'f', QLocale::FloatingPointShortest);
    const qsizetype dot = shortest.indexOf(u'.');
    QString whole = dot < 0 ? shortest : shortest.left(dot);
    QString fraction = dot < 0 ? QString() : shortest.mid(dot + 1);
    // The digit just past n decides, so this rounds half away from zero on the written digits, and
    // the sign is added only at the end.
    if (fraction.size() > n) {
        const bool up = fraction.at(n) >= u'5';
        fraction.truncate(n);
        if (up) {
            QString digits = whole + fraction;
            qsizetype i = digits.size() - 1;
            for (; i >= 0; --i) {
                if (digits.at(i) == u'9') {
                    digits[i] = u'0';
                } else {
                    digits[i] = QChar(digits.at(i).unicode() + 1);
                    break;
                }
            }
            // The carry walks left through whole and fraction together: 9.995 with two decimals
            // gives "999", which carries out to "000", gets a leading 1 and becomes "10.00".
            if (i < 0) {
                digits.prepend(u'1');
                whole.append(u'0');
            }
            whole = digits.left(whole.size());
            fraction = digits.mid(whole.size());
        }
    } else {
        // Short fractions are padded, so 12.5 with three decimals gives "12.500". With n at 0 the
        // fraction is empty and the text ends in the separator.
        fraction = fraction.leftJustified(n, u'0');
    }
    const bool zero = !std::any_of(whole.cbegin(), whole.cend(), [](QChar c) {
        return c != u'0';
    }) && !std::any_of(fraction.cbegin(), fraction.cend(), [](QChar c) { return c != u'0'; });
    // No "-0.000": a value that rounds to nothing has no sign.
    const QString sign = (x < 0 && !zero) ? QStringLiteral("-") : QString();
    return sign + whole + separator + fraction;
}

// Digits with at most one point and at least one digit, read in the C locale; nothing when
// the number is too large for a double.
std::optional<double> readPlain(QString digits)
{
    if (digits.startsWith(u'.'))
        digits.prepend(u'0');
    if (digits.endsWith(u'.'))
        digits.append(u'0');
    bool ok = false;
    const double value = QLocale::c().toDouble(digits, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

QString DecimalFormat(double x, int n, const QLocale &locale)
{
    return fixedText(x, n, locale.decimalPoint());
}

QString longForm(double x)
{
    return fixedText(x, 10, QStringLiteral("."));
}

QString plainForm(double x)
{
    if (!std::isfinite(x) || x == 0)
        return QStringLiteral(" 0");
    // Fifteen significant digits, written out without an exponent so that the lenient reading
    // gets all of it back.
    const QString scientific = QString::number(std::fabs(x), 'e', 14);
    const qsizetype e = scientific.indexOf(u'e');
    // For 12.5 the exponent form is "1.25000000000000e+01": fifteen digits and exponent 1, so the
    // point goes after two digits.
    const QString digits = scientific.left(e).remove(u'.');
    const int exponent = scientific.mid(e + 1).toInt();
    const int point = exponent + 1;
    QString text;
    // For 0.001 the exponent is -3 and the point -2, giving "0." plus two zeros plus the digits.
    // Large values such as 1e20 instead get zeros appended and have no point.
    if (point <= 0)
        text = QStringLiteral("0.") + QString(-point, u'0') + digits;
    else if (point >= digits.size())
        text = digits + QString(point - digits.size(), u'0');
    else
        text = digits.left(point) + u'.' + digits.mid(point);
    // Only trailing zeros after a point go: "12.5000000000000" becomes "12.5" and
    // "3.00000000000000" becomes "3".
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return (x < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + text;
}

QString keypadText(double x, const QLocale &locale)
{
    // Only a point is replaced, and plainForm writes at most one.
    return plainForm(x).trimmed().replace(u'.', locale.decimalPoint());
}

double storedNumber(const QString &sText)
{
    qsizetype i = 0;
    const qsizetype size = sText.size();
    while (i < size && sText.at(i) == u' ')
        ++i;
    bool negative = false;
    if (i < size && (sText.at(i) == u'-' || sText.at(i) == u'+')) {
        negative = sText.at(i) == u'-';
        ++i;
    }
    QString digits;
    bool point = false;
    bool anyDigit = false;
    for (; i < size; ++i) {
        const QChar c = sText.at(i);
        if (isAsciiDigit(c)) {
            anyDigit = true;
            digits.append(c);
        } else if (c == u'.' && !point) {
            point = true;
            digits.append(c);
        } else {
            break;
        }
    }
    // A text such as "." or "-x" has no digit and reads as 0, while "  -12.5mm" reads as -12.5.
    if (!anyDigit)
        return 0;
    // A digit run too large for a double also gives 0.
    const double value = readPlain(digits).value_or(0);
    return negative ? -value : value;
}

std::optional<double> displayNumber(const QString &sText, const QLocale &locale)
{
    const QString text = sText.trimmed();
    const QString separator = locale.decimalPoint();
    qsizetype i = 0;
    bool negative = false;
    // An ASCII hyphen is always accepted as a minus sign, besides the locale's own negative sign;
    // a plus sign is not.
    if (text.startsWith(u'-')) {
        negative = true;
        i = 1;
    } else if (const QString minus = locale.negativeSign();
               !minus.isEmpty() && text.startsWith(minus)) {
        negative = true;
        i = minus.size();
    }
    QString digits;
    bool point = false;
    bool anyDigit = false;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (isAsciiDigit(c)) {
            anyDigit = true;
            digits.append(c);
            ++i;
        } else if (!point && !separator.isEmpty()
                   && QStringView(text).mid(i).startsWith(separator)) {
            point = true;
            digits.append(u'.');
            i += separator.size();
        } else {
            // Any other character anywhere rejects the whole text, unlike storedNumber: "1,234" in
            // a locale whose separator is the point fails here.
            return std::nullopt;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    const std::optional<double> value = readPlain(digits);
    if (!value)
        return std::nullopt;
    return negative ? -*value : *value;
}

double InchToMillimetre(double x)
{
    return x * MillimetresPerInch;
}

double MillimetreToInch(double x)
{
    return x / MillimetresPerInch;
}

std::optional<QString> InchTextToMetric(const QString &sText, int n, const QLocale &locale)
{
    const std::optional<double> value = displayNumber(sText, locale);
    if (!value)
        return std::nullopt;
    return DecimalFormat(InchToMillimetre(*value), n, locale);
}

std::optional<QString> MetricTextToInch(const QString &sText, int n, const QLocale &locale)
{
    const std::optional<double> value = displayNumber(sText, locale);
    if (!value)
        return std::nullopt;
    return DecimalFormat(MillimetreToInch(*value), n, locale);
}

} // namespace NumberForms
