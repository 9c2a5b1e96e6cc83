#pragma once

#include "regfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Helpers shared by the .reg file tests: building files in each encoding and describing
// operations in one short line each.
namespace RegFileTest {

enum Encoding { Ansi4, Utf16Le5, Utf8Bom5, Ansi5, Utf16Le4 };

inline QByteArray utf16le(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

// A file of the given encoding: header, optionally the key [HKEY_LOCAL_MACHINE\Test], then the
// body (UTF-8 source text; "<TAB>" stands for a tab).
inline QByteArray makeFile(Encoding encoding, QByteArray body, bool withKey = true)
{
    body.replace("<TAB>", "\t");
    const QByteArray header = encoding == Ansi4 || encoding == Utf16Le4
                                      ? QByteArray("REGEDIT4")
                                      : QByteArray("Windows Registry Editor Version 5.00");
    const QByteArray text
            = header + "\r\n"
              + (withKey ? QByteArray("[HKEY_LOCAL_MACHINE\\Test]\r\n") : QByteArray()) + body;
    switch (encoding) {
    case Utf16Le5:
    case Utf16Le4:
        return QByteArray("\xFF\xFE") + utf16le(QString::fromUtf8(text));
    case Utf8Bom5:
        return QByteArray("\xEF\xBB\xBF") + text;
    default:
        return text;
    }
}

inline QString encodingName(Encoding encoding)
{
    switch (encoding) {
    case Ansi4:
        return QStringLiteral("REGEDIT4 ANSI");
    case Utf16Le5:
        return QStringLiteral("5.00 UTF-16LE");
    case Utf8Bom5:
        return QStringLiteral("5.00 UTF-8 BOM");
    case Utf16Le4:
        return QStringLiteral("REGEDIT4 UTF-16LE");
    default:
        return QStringLiteral("5.00 ANSI");
    }
}

// "key Test\Sub", "delkey Test\Sub", "set Test:Name:4", "del Test:Name" (hive prefix dropped).
inline QString describe(const RegFile::Operation &op)
{
    QString key = op.key;
    const QString hklm = QStringLiteral("HKEY_LOCAL_MACHINE\\");
    if (key.startsWith(hklm))
        key = key.mid(hklm.size());
    switch (op.kind) {
    case RegFile::Operation::CreateKey:
        return QStringLiteral("key ") + key;
    case RegFile::Operation::DeleteKey:
        return QStringLiteral("delkey ") + key;
    case RegFile::Operation::SetValue:
        return QStringLiteral("set %1:%2:%3").arg(key, op.name).arg(op.type, 0, 16);
    case RegFile::Operation::DeleteValue:
        return QStringLiteral("del %1:%2").arg(key, op.name);
    }
    return QString();
}

inline QStringList describe(const QList<RegFile::Operation> &ops)
{
    QStringList out;
    for (const RegFile::Operation &op : ops)
        out.append(describe(op));
    return out;
}

inline QList<int> skippedLines(const RegFile::ParseResult &result)
{
    QList<int> lines;
    for (const RegFile::SkippedLine &s : result.skipped) {
        for (int line = s.line; line <= qMax(s.line, s.lastLine); ++line)
            lines.append(line);
    }
    return lines;
}

} // namespace RegFileTest
