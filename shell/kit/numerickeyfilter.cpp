/*
 * Decides whether a typed key keeps a line edit's text a number, given where the key would land.
 * That is the selection it replaces, or the caret when the length is 0.
 */
#include "numerickeyfilter.h"

namespace NumericKeyFilter {

namespace {

// Whether the text holds the character outside the selection, which typing replaces.
bool keptOutsideSelection(const QString &sText, int iSelStart, int iSelLength, QChar c)
{
    for (qsizetype i = 0; i < sText.size(); ++i) {
        if (sText.at(i) == c && (i < iSelStart || i >= iSelStart + iSelLength))
            return true;
    }
    return false;
}

} // namespace

QString decimalSeparator(const QLocale &locale)
{
    return locale.decimalPoint();
}

bool accepts(const QString &sText,
             int iSelStart,
             int iSelLength,
             QChar key,
             bool bSign,
             bool bDecimal,
             const QLocale &locale)
{
    if (key == QChar(Backspace))
        return true;
    // Positions out of range are clamped to the text, so a length never runs past its end.
    iSelStart = qBound(0, iSelStart, int(sText.size()));
    iSelLength = qBound(0, iSelLength, int(sText.size()) - iSelStart);

    // "3-5" is no number: the sign stays at the front.
    const bool signKept = sText.startsWith(u'-') && iSelStart == 0 && iSelLength == 0;
    if (key >= u'0' && key <= u'9')
        return !signKept;
    if (key == u'-') {
        // A minus is allowed only at the start, and only while no other minus would remain. Typed
        // over a selected leading "-", it is accepted.
        return bSign && iSelStart == 0 && !keptOutsideSelection(sText, iSelStart, iSelLength, u'-');
    }
    const QString separator = decimalSeparator(locale);
    // A locale whose separator is more than one character accepts no separator key.
    if (separator.size() == 1 && key == separator.at(0)) {
        return bDecimal && !signKept && !keptOutsideSelection(sText, iSelStart, iSelLength, key);
    }
    return false;
}

} // namespace NumericKeyFilter
