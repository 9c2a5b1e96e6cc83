#include "keypadentry.h"

#include <cmath>
#include <limits>

namespace {

// An entry of the keypad's own making, rewritten for the C locale: "-,5" -> "-0.5". Nothing
// when the text is not of that shape or holds no digit.
std::optional<QString> entryInCLocale(const QString &sText, const QString &sSeparator)
{
    QString integral;
    QString fraction;
    bool negative = false;
    bool inFraction = false;
    qsizetype i = 0;
    if (sText.startsWith(u'-')) {
        negative = true;
        i = 1;
    }
    while (i < sText.size()) {
        const QChar c = sText.at(i);
        if (c >= u'0' && c <= u'9') {
            (inFraction ? fraction : integral).append(c);
            ++i;
        } else if (!inFraction && !sSeparator.isEmpty()
                   && QStringView(sText).sliced(i).startsWith(sSeparator)) {
            inFraction = true;
            i += sSeparator.size();
        } else {
            return std::nullopt;
        }
    }
    if (integral.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    return QString(negative ? QStringLiteral("-") : QString())
           + (integral.isEmpty() ? QStringLiteral("0") : integral) + u'.'
           + (fraction.isEmpty() ? QStringLiteral("0") : fraction);
}

} // namespace

KeypadEntry::KeypadEntry(const QLocale &locale)
    : m_locale(locale)
    // The locale's own decimal point. Taking a character out of a formatted number picks the
    // wrong one where the minus sign is more than one character (Arabic, Persian).
    , m_separator(locale.decimalPoint())
{}

void KeypadEntry::start(Kind kind, const QVariant &vInit)
{
    m_kind = kind;
    m_initial = InitialText(vInit, m_locale);
    m_entry.clear();
}

QString KeypadEntry::display() const
{
    return m_secure ? QString(m_entry.size(), u'*') : m_entry;
}

void KeypadEntry::pressDigit(int iDigit)
{
    if (iDigit < 0 || iDigit > 9)
        return;
    m_entry.append(QChar(u'0' + iDigit));
    if (m_entry == QLatin1String("00"))
        m_entry = QStringLiteral("0");
}

bool KeypadEntry::pressDecimal()
{
    if (wholeNumbersOnly() || m_entry.contains(m_separator))
        return false;
    m_entry.append(m_separator);
    return true;
}

bool KeypadEntry::pressSign()
{
    if (noSign())
        return false;
    if (m_entry.contains(u'-'))
        m_entry.remove(0, 1); // the minus always stands first
    else
        m_entry.prepend(u'-');
    return true;
}

void KeypadEntry::pressDel()
{
    if (!m_entry.isEmpty())
        m_entry.chop(1);
}

void KeypadEntry::pressClear()
{
    m_entry.clear();
}

void KeypadEntry::pressEnter()
{
    if (m_entry.isEmpty())
        m_entry = QStringLiteral("0");
}

void KeypadEntry::pressCancel()
{
    m_entry = m_initial.isEmpty() ? QStringLiteral("0") : m_initial;
}

std::optional<double> KeypadEntry::Parse(const QString &sText, const QLocale &locale)
{
    const QString text = sText.trimmed();
    bool ok = false;
    double value = 0;
    if (const std::optional<QString> c = entryInCLocale(text, locale.decimalPoint()))
        value = QLocale::c().toDouble(*c, &ok);
    else
        value = locale.toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value + 0.0; // "-0" is 0, not a negative zero that prints as "-0"
}

double KeypadEntry::ToDouble(const QString &sText, const QLocale &locale)
{
    return Parse(sText, locale).value_or(0.0);
}

qint32 KeypadEntry::ToLong(const QString &sText, const QLocale &locale)
{
    const std::optional<double> value = Parse(sText, locale);
    if (!value)
        return 0;
    const double rounded = std::nearbyint(*value); // the default rounding mode: halves to even
    if (rounded < double(std::numeric_limits<qint32>::min())
        || rounded > double(std::numeric_limits<qint32>::max()))
        return 0;
    return qint32(rounded);
}

QString KeypadEntry::InitialText(const QVariant &vInit, const QLocale &locale)
{
    if (!vInit.isValid())
        return QStringLiteral("0");
    switch (vInit.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // Written as the keypad types it, so that the number comes back the same in every
        // locale: a plain "2.5" would read as 25 or nothing where the point groups thousands.
        QString text = QLocale::c().toString(vInit.toDouble(), 'f', QLocale::FloatingPointShortest);
        return text.replace(u'.', locale.decimalPoint());
    }
    default:
        return vInit.toString();
    }
}
