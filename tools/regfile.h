#pragma once

#include "regstore.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Reads and writes registration files (.reg) with the rules of Windows' registry editor:
// parse() gives the file's operations in file order and the lines the editor would skip,
// apply() writes the operations to the store in one transaction, exportKey() writes a key and
// everything below it as the editor exports it. The rules and their sources: docs/regfile.md.
class RegFile
{
public:
    enum class Version { Regedit4, Regedit5 };

    struct Operation
    {
        enum Kind { CreateKey, DeleteKey, SetValue, DeleteValue };
        Kind kind = CreateKey;
        int line = 0;     // first line of the operation in the file (1-based)
        QString key;      // full key path, canonical hive name, no empty components
        QString name;     // value name; "" is the default value
        quint32 type = 0; // value type (SetValue)
        QByteArray data;  // value bytes as the store holds them (SetValue)
    };

    // One skipped line, or the lines line..lastLine of one value that ran over several.
    struct SkippedLine
    {
        int line = 0;
        QString reason;
        int lastLine = 0; // 0: the one line
    };

    struct ParseResult
    {
        bool ok = false;
        QString error; // why the whole file was refused (ok false)
        Version version = Version::Regedit5;
        QList<Operation> operations;
        // The skipped lines, the first MaxListedSkips of them; skippedLineCount counts all.
        QList<SkippedLine> skipped;
        qint64 skippedLineCount = 0;
    };
    static constexpr int MaxListedSkips = 1000;

    // Parses the bytes of a .reg file. fileName only names the file in the refusal message.
    static ParseResult parse(const QByteArray &bytes, const QString &fileName);

    // What an import does to what the store already holds.
    enum class Merge {
        Overwrite,   // the registry editor's way: the file's values win, its deletions delete
        KeepExisting // the store's values win: only missing keys and values are added and
                     // nothing is deleted (an upgrade's factory settings)
    };

    // Writes the operations in one transaction: on any failure nothing is written, false is
    // returned and *error says which line failed and why.
    static bool apply(RegStore &store,
                      const QList<Operation> &operations,
                      QString *error,
                      Merge merge = Merge::Overwrite);

    // The bytes of a 5.00 file (UTF-16LE with byte-order mark, CRLF) holding the key and
    // everything below it. Empty when the key does not exist.
    static QByteArray exportKey(RegStore &store, RegStore::Handle key);

    // The lines of one value as the editor exports it, joined by CRLF, without the final CRLF.
    static QString formatValue(const RegValue &value);

    // Splits "HIVE\path" for the command line: the hive handle (HKLM and HKCR abbreviations
    // accepted) and the rest; 0 when the hive is not one of this store's.
    static RegStore::Handle splitKeyPath(const QString &path, QString *rest);
};
