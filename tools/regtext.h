#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Text conversions between the store's bytes (UTF-8, this platform's ANSI code page) and the
// UTF-16 of .reg files. Bytes that are not valid UTF-8 travel as the lone surrogates
// U+DC80..U+DCFF ("surrogate escape"), so any byte string survives a trip through UTF-16.
namespace RegText {

// UTF-8 bytes -> UTF-16; each byte of an invalid sequence becomes U+DC00 + byte.
QString decodeUtf8(const QByteArray &bytes);
// UTF-16 -> UTF-8; U+DC80..U+DCFF alone become their byte again, other lone surrogates U+FFFD.
QByteArray encodeUtf8(QStringView text);
// True when the bytes are well-formed UTF-8 (shortest forms, no surrogates, up to U+10FFFF).
bool isValidUtf8(const QByteArray &bytes);

// Store bytes (UTF-8) -> UTF-16LE bytes, and back. An odd trailing byte of UTF-16LE input is
// dropped, as the registry's ANSI functions drop it.
QByteArray utf8ToUtf16Le(const QByteArray &utf8);
QByteArray utf16LeToUtf8(const QByteArray &utf16le);

// Windows-1252 bytes -> text; the five bytes it leaves undefined map to U+0081 etc., as
// Windows' own conversion maps them.
QString fromWindows1252(const QByteArray &bytes);

// UTF-16LE bytes (no byte-order mark) of a text, and a text from such bytes.
QByteArray toUtf16Le(QStringView text);
QString fromUtf16Le(const QByteArray &bytes);

} // namespace RegText
