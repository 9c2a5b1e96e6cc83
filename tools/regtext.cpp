/*
 * Converts text between UTF-8, UTF-16LE and Windows-1252 byte forms. decodeUtf8 maps each byte
 * that does not begin a well-formed UTF-8 sequence to one lone code unit in U+DC80..U+DCFF, and
 * encodeUtf8 turns those code units back into the same bytes, so invalid bytes survive a trip
 * through QString. sequenceLength is the one validator shared by decoding and isValidUtf8.
 */
#include "regtext.h"

namespace RegText {

namespace {

// Added to a raw byte it gives a lone low surrogate, which no valid UTF-8 decodes to; byte 0xFF
// becomes U+DCFF.
constexpr char16_t EscapeBase = 0xDC00;

// Length of the well-formed UTF-8 sequence at i, 0 when there is none.
int sequenceLength(const QByteArray &b, qsizetype i, char32_t *cp)
{
    const auto at = [&](qsizetype k) {
        return uchar(b.at(k));
    };
    const uchar c = at(i);
    if (c < 0x80) {
        *cp = c;
        return 1;
    }
    int len = 0;
    char32_t value = 0;
    char32_t min = 0;
    // Lead bytes 0xC0 and 0xC1 are refused because they could only start overlong two-byte forms,
    // and bytes from 0xF5 up because they would exceed U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        value = c & 0x1F;
        min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        value = c & 0x0F;
        min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        value = c & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the data counts as invalid, so each of its bytes is escaped
    // on its own.
    if (i + len > b.size())
        return 0;
    for (int k = 1; k < len; ++k) {
        const uchar t = at(i + k);
        if ((t & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (t & 0x3F);
    }
    // Rejects overlong forms, such as E0 80 80 decoding to 0, which is below 0x800, as well as
    // values above U+10FFFF and the surrogate range.
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *cp = value;
    return len;
}

void appendUtf8(QByteArray &out, char32_t cp)
{
    if (cp < 0x80) {
        out.append(char(cp));
    } else if (cp < 0x800) {
        out.append(char(0xC0 | (cp >> 6)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.append(char(0xE0 | (cp >> 12)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else {
        out.append(char(0xF0 | (cp >> 18)));
        out.append(char(0x80 | ((cp >> 12) & 0x3F)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    }
}

} // namespace

QString decodeUtf8(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t cp = 0;
        const int len = sequenceLength(bytes, i, &cp);
        if (len == 0) {
            out.append(QChar(char16_t(EscapeBase + uchar(bytes.at(i)))));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            out.append(QChar::highSurrogate(cp));
            out.append(QChar::lowSurrogate(cp));
        } else {
            out.append(QChar(char16_t(cp)));
        }
        i += len;
    }
    return out;
}

QByteArray encodeUtf8(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        // The pair test comes before the escape test, so a real surrogate pair is never mistaken
        // for escaped bytes.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size()
            && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            appendUtf8(out, QChar::surrogateToUcs4(u, text.at(i + 1).unicode()));
            ++i;
        } else if (u >= EscapeBase + 0x80 && u <= EscapeBase + 0xFF) {
            out.append(char(u - EscapeBase));
        } else if (QChar::isSurrogate(u)) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

bool isValidUtf8(const QByteArray &bytes)
{
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t cp = 0;
        const int len = sequenceLength(bytes, i, &cp);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

QString fromWindows1252(const QByteArray &bytes)
{
    static const char16_t high[32] = {
            0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
            0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const uchar b = uchar(c);
        // Only bytes 0x80..0x9F go through the table; every other byte keeps its own value as the
        // code point.
        out.append(QChar(b >= 0x80 && b < 0xA0 ? high[b - 0x80] : char16_t(b)));
    }
    return out;
}

QByteArray toUtf16Le(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        // Each UTF-16 code unit is written low byte first, so characters above U+FFFF come out as
        // their two surrogate units.
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

QString fromUtf16Le(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size() / 2);
    // A trailing odd byte has no partner and is dropped.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        out.append(QChar(char16_t(uchar(bytes.at(i)) | (uchar(bytes.at(i + 1)) << 8))));
    return out;
}

QByteArray utf8ToUtf16Le(const QByteArray &utf8)
{
    return toUtf16Le(decodeUtf8(utf8));
}

QByteArray utf16LeToUtf8(const QByteArray &utf16le)
{
    return encodeUtf8(fromUtf16Le(utf16le));
}

} // namespace RegText
