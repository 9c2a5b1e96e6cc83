// haldorn-reg: the reg/regedit of this platform, working on the settings store.

#include "boundedfile.h"
#include "regfile.h"
#include "regstore.h"
#include "shellerror.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>

#include <limits>
#include <optional>

namespace {

// The exit statuses the Usage text promises; failure() and usageError() return them so every
// command can end with `return failure(...)`.
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

// Printed whole by --help, -h or a first argument "help"; the options it names must agree with
// parseOptions and the command table in main.
const char Usage[] = R"(Usage: haldorn-reg COMMAND ...

  query  KEY [--value NAME | --default]
  add    KEY [--value NAME | --default] [--data TEXT] [--type TYPE] [--separator SEP]
  delete KEY [--value NAME | --default]
  import FILE.reg [--strict] [--keep-existing]
  export KEY FILE.reg
  --help

KEY is a full key path such as HKEY_LOCAL_MACHINE\SOFTWARE\Haldorn\Ortavo\Settings
(HKLM and HKCR abbreviations accepted). --default (or --value "") names the key's
default value. TYPE is REG_SZ (the default), REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD,
REG_QWORD, REG_BINARY or REG_NONE; REG_DWORD and REG_QWORD data is decimal or 0x-hex,
REG_BINARY and REG_NONE data hex digits, REG_MULTI_SZ strings are separated by SEP
(default \0).

import reads files of Windows' registry editor (REGEDIT4 or 5.00, ANSI/UTF-8 or UTF-16LE
with byte-order mark). Lines the registry editor would skip are named on standard error
as FILE:LINE: reason and skipped; with --strict such a file is refused and nothing is
written. One file is one transaction. With --keep-existing, values the store already
holds are kept, only missing keys and values are added, and the file deletes nothing
(how an upgrade adds new factory settings). export writes what the registry editor writes
(5.00, UTF-16LE). The store is $HALDORN_REGISTRY, else /var/lib/haldorn/registry.db.
Exit status: 0 success, 1 failure, 2 wrong usage.
)";

// One stream for all standard output, created on first use; as a static it is destroyed, and so
// flushed, when the program exits.
QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

// A separate stream with its own buffer for messages; skipped-line reports and failures go here,
// results go to out().
QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

// Wrong command lines end here: the message, a pointer to --help, and status 2.
int usageError(const QString &message)
{
    err() << "haldorn-reg: " << message << "\n"
          << "Try 'haldorn-reg --help'.\n";
    return ExitUsage;
}

// Every runtime failure ends here, including a ShellError caught in main, with status 1.
int failure(const QString &message)
{
    err() << "haldorn-reg: " << message << "\n";
    return ExitFailure;
}

// Only add, delete, import and export report success this way; query prints its listing instead.
int success()
{
    out() << "The operation completed successfully.\n";
    return 0;
}

// The result of one pass over all arguments: options may stand anywhere between the positional
// words.
struct Options
{
    QStringList positional;
    // Unset means no --value or --default was given, so query lists the whole key and delete
    // removes the whole key.
    std::optional<QString> value; // "" is the default value
    // Unset and empty differ: add refuses --data when no value is named, but an empty --data is
    // accepted.
    std::optional<QString> data;
    // Kept upper-case so that typeFromName, which compares case-sensitively, also accepts
    // "reg_dword".
    QString type = QStringLiteral("REG_SZ");
    // The two characters backslash and zero, not a NUL; valueData splits the --data text on this
    // literal text.
    QString separator = QStringLiteral("\\0");
    bool strict = false;
    bool keepExisting = false;
};

// Returns nullopt with *error set only for an option lacking its argument or an unknown "--"
// option; any other word, including a single-dash word not listed, becomes positional. A later
// option overrides an earlier one: "--value a --default" names the default value. Example: query
// HKLM\X -v Name gives positional [query, HKLM\X] and value "Name".
std::optional<Options> parseOptions(const QStringList &args, QString *error)
{
    Options o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // Advances i past the option's argument so the loop never takes it for an option; an
        // argument such as "--x" after --data is consumed here as data.
        const auto next = [&]() -> std::optional<QString> {
            if (i + 1 >= args.size()) {
                *error = QStringLiteral("%1 needs an argument").arg(a);
                return std::nullopt;
            }
            return args.at(++i);
        };
        if (a == QLatin1String("--value") || a == QLatin1String("-v")) {
            // The optional is assigned first, so on a missing argument value becomes unset and the
            // whole parse fails.
            if (!(o.value = next()))
                return std::nullopt;
        } else if (a == QLatin1String("--default") || a == QLatin1String("--ve")) {
            // An empty string, not unset: the key's default value.
            o.value = QString();
        } else if (a == QLatin1String("--data") || a == QLatin1String("-d")) {
            if (!(o.data = next()))
                return std::nullopt;
        } else if (a == QLatin1String("--type") || a == QLatin1String("-t")) {
            const auto t = next();
            if (!t)
                return std::nullopt;
            o.type = t->toUpper();
        } else if (a == QLatin1String("--separator")) {
            const auto s = next();
            if (!s)
                return std::nullopt;
            o.separator = *s;
        } else if (a == QLatin1String("--strict")) {
            o.strict = true;
        } else if (a == QLatin1String("--keep-existing")) {
            o.keepExisting = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            *error = QStringLiteral("unknown option %1").arg(a);
            return std::nullopt;
        } else {
            o.positional.append(a);
        }
    }
    return o;
}

// The table index is the type number; any number at or beyond the table's size gives nullptr,
// which printValue shows as a 0x number.
const char *typeName(quint32 type)
{
    static const char *const names[] = {"REG_NONE",
                                        "REG_SZ",
                                        "REG_EXPAND_SZ",
                                        "REG_BINARY",
                                        "REG_DWORD",
                                        "REG_DWORD_BIG_ENDIAN",
                                        "REG_LINK",
                                        "REG_MULTI_SZ",
                                        "REG_RESOURCE_LIST",
                                        "REG_FULL_RESOURCE_DESCRIPTOR",
                                        "REG_RESOURCE_REQUIREMENTS_LIST",
                                        "REG_QWORD"};
    return type < std::size(names) ? names[type] : nullptr;
}

// Accepts every name from REG_NONE through RegType::Qword, not only those Usage lists; the
// comparison is exact.
std::optional<quint32> typeFromName(const QString &name)
{
    for (quint32 t = 0; t <= RegType::Qword; ++t) {
        if (name == QLatin1String(typeName(t)))
            return t;
    }
    return std::nullopt;
}

// Builds the number from the last byte down, so bytes 01 02 00 00 give 0x201; more than 8 bytes
// would shift the high ones out, but callers pass only 4 or 8.
quint64 littleEndian(const QByteArray &data)
{
    quint64 v = 0;
    for (qsizetype i = data.size() - 1; i >= 0; --i)
        v = (v << 8) | uchar(data.at(i));
    return v;
}

// The data column of `reg query`.
QString shownData(const RegValue &v)
{
    // Chooses the text shown per type; anything not handled falls through to the hex dump at the
    // end.
    switch (v.type) {
    case RegType::Sz:
    case RegType::ExpandSz: {
        // Stored strings end with a NUL; only the text before the first NUL is shown, hiding the
        // terminator and anything after it.
        const qsizetype nul = v.data.indexOf('\0');
        return RegStore::textFromUtf8(nul < 0 ? v.data : v.data.left(nul));
    }
    case RegType::MultiSz: {
        // Example: a NUL b NUL NUL splits into a, b, "", ""; the trailing empty parts from the
        // terminators are dropped, giving a\0b.
        QList<QByteArray> parts = v.data.split('\0');
        while (!parts.isEmpty() && parts.last().isEmpty())
            parts.removeLast();
        QStringList texts;
        for (const QByteArray &p : parts)
            texts.append(RegStore::textFromUtf8(p));
        // Joined with the literal backslash-zero that add uses as its default separator, so the
        // shown text can be given back to add.
        return texts.join(QLatin1String("\\0"));
    }
    case RegType::Dword:
    case RegType::Qword:
        // Only data of exactly 4 or 8 bytes is shown as a number, without padding, e.g. 0x2a; any
        // other size falls through to the hex dump.
        if (v.data.size() == (v.type == RegType::Dword ? 4 : 8))
            return QStringLiteral("0x%1").arg(littleEndian(v.data), 0, 16);
        break;
    default:
        break;
    }
    // Upper-case hex bytes with no separators, e.g. 01AB for bytes 01 ab.
    return QString::fromLatin1(v.data.toHex().toUpper());
}

// One line of four-space-separated columns: name, type, data; the empty name shows as (Default).
void printValue(const RegValue &v)
{
    const char *name = typeName(v.type);
    out() << "    " << (v.name.isEmpty() ? QStringLiteral("(Default)") : v.name) << "    "
          << (name ? QString::fromLatin1(name) : QStringLiteral("0x%1").arg(v.type, 0, 16))
          << "    " << shownData(v) << "\n";
}

// Opens KEY of the command line; 0 with *error set when it does not exist.
RegStore::Handle openKey(RegStore &store, const QString &path, QString *error)
{
    QString rest;
    // The hive prefix is checked apart from the rest so the message can tell a wrong root from a
    // missing key.
    const RegStore::Handle hive = RegFile::splitKeyPath(path, &rest);
    if (!hive) {
        *error = QStringLiteral("%1: the key must begin with HKEY_LOCAL_MACHINE (HKLM) or "
                                "HKEY_CLASSES_ROOT (HKCR)")
                         .arg(path);
        return 0;
    }
    const RegStore::Handle key = store.openKey(hive, rest);
    if (!key)
        *error = QStringLiteral("the key %1 does not exist").arg(path);
    return key;
}

// With a value named prints just that value; otherwise all values of the key and then the full
// path of each direct subkey, framed by blank lines.
int query(RegStore &store, const Options &o)
{
    QString error;
    const RegStore::Handle key = openKey(store, o.positional.at(1), &error);
    if (!key)
        return failure(error);
    // The path as the store names the key, used in every line printed below.
    const QString path = store.keyPath(key);
    if (o.value) {
        const auto v = store.queryValue(key, *o.value);
        if (!v)
            return failure(QStringLiteral("the value \"%1\" of %2 does not exist")
                                   .arg(o.value->isEmpty() ? QStringLiteral("(Default)") : *o.value,
                                        path));
        out() << "\n" << path << "\n";
        printValue(*v);
        out() << "\n";
        return 0;
    }
    out() << "\n" << path << "\n";
    for (const RegValue &v : store.values(key))
        printValue(v);
    out() << "\n";
    const QStringList subkeys = store.subkeys(key);
    // Only direct subkeys are listed; their own subkeys are not visited.
    for (const QString &name : subkeys)
        out() << path << '\\' << name << "\n";
    // The closing blank line after subkeys appears only when there were any.
    if (!subkeys.isEmpty())
        out() << "\n";
    return 0;
}

// Converts the --data text into stored bytes for the chosen type; a missing --data counts as empty
// text.
std::optional<QByteArray> valueData(quint32 type, const Options &o, QString *error)
{
    const QString text = o.data.value_or(QString());
    switch (type) {
    case RegType::Sz:
    case RegType::ExpandSz:
        // UTF-8 plus one NUL; empty text gives a single NUL byte.
        return text.toUtf8() + '\0';
    case RegType::MultiSz: {
        QByteArray data;
        // With SkipEmptyParts, "a\0b" gives a NUL b NUL NUL, doubled separators add nothing, and
        // empty text gives only the final NUL.
        for (const QString &part : text.split(o.separator, Qt::SkipEmptyParts))
            data += part.toUtf8() + '\0';
        return data + '\0';
    }
    case RegType::Dword:
    case RegType::Qword: {
        bool ok = false;
        // A 0x or 0X prefix selects hex, else decimal; toULongLong fails on text beyond 64 bits or
        // with stray characters.
        const quint64 v = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                                  ? text.mid(2).toULongLong(&ok, 16)
                                  : text.toULongLong(&ok, 10);
        const int size = type == RegType::Dword ? 4 : 8;
        // REG_DWORD refuses values above 32 bits, e.g. 4294967296; REG_QWORD takes the whole
        // 64-bit range.
        if (!ok || (size == 4 && v > 0xFFFFFFFFull)) {
            *error = QStringLiteral("\"%1\" is not a %2 number").arg(text, typeName(type));
            return std::nullopt;
        }
        QByteArray data(size, '\0');
        // Little-endian: 0x12345678 is stored as 78 56 34 12.
        for (int i = 0; i < size; ++i)
            data[i] = char((v >> (8 * i)) & 0xFF);
        return data;
    }
    // REG_BINARY, REG_NONE and every other type name typeFromName accepts take plain hex digits.
    default: {
        const QByteArray hex = text.toLatin1();
        const QByteArray data = QByteArray::fromHex(hex);
        // fromHex passes over characters that are not hex digits, so any such character makes the
        // re-encoded text differ; toLower lets upper-case input pass, and empty text gives empty
        // data.
        if (hex.size() % 2 != 0 || data.toHex() != hex.toLower()) {
            *error = QStringLiteral("\"%1\" is not hex data (two digits a byte)").arg(text);
            return std::nullopt;
        }
        return data;
    }
    }
}

// Creates each missing component of KEY below its hive and, when a value is named, writes it, all
// in one transaction; without a value only the key is created.
int add(RegStore &store, const Options &o)
{
    const QString path = o.positional.at(1);
    QString rest;
    RegStore::Handle key = RegFile::splitKeyPath(path, &rest);
    if (!key)
        return failure(QStringLiteral("%1: the key must begin with HKEY_LOCAL_MACHINE (HKLM) "
                                      "or HKEY_CLASSES_ROOT (HKCR)")
                               .arg(path));
    QByteArray data;
    quint32 type = RegType::Sz;
    // The type and data are checked before the transaction opens, so a wrong --type or --data
    // writes nothing; --type without a value is ignored.
    if (o.value) {
        const auto t = typeFromName(o.type);
        if (!t)
            return failure(QStringLiteral("unknown type %1").arg(o.type));
        type = *t;
        QString error;
        const auto d = valueData(type, o, &error);
        if (!d)
            return failure(error);
        data = *d;
    } else if (o.data) {
        return failure(QStringLiteral("--data needs --value NAME or --default"));
    }
    // Every return after this point but the last leaves without calling commit.
    RegStore::Transaction tx(store);
    if (!tx.ok())
        return failure(QStringLiteral("the settings store cannot be written now (locked?)"));
    for (const QString &name : rest.split(u'\\', Qt::SkipEmptyParts)) {
        QString why;
        const RegStore::Handle sub = store.createKey(key, name, &why);
        if (!sub)
            return failure(QStringLiteral("cannot create the key \"%1\" below %2: %3")
                                   .arg(name.left(80), store.keyPath(key).left(200), why));
        key = sub;
    }
    // Checked after the keys were created but inside the transaction, so a bad value name still
    // reaches no commit.
    if (o.value && !RegStore::valueNameProblem(*o.value).isEmpty())
        return failure(QStringLiteral("cannot write the value \"%1\": %2")
                               .arg(o.value->left(80), RegStore::valueNameProblem(*o.value)));
    if (o.value && !store.setValue(key, *o.value, type, data))
        return failure(QStringLiteral("cannot write the value \"%1\"").arg(*o.value));
    if (!tx.commit())
        return failure(QStringLiteral("the settings store did not take the change"));
    return success();
}

// The delete command: one value when --value or --default is given, otherwise the key with
// everything below it.
int remove(RegStore &store, const Options &o)
{
    QString error;
    const RegStore::Handle key = openKey(store, o.positional.at(1), &error);
    if (!key)
        return failure(error);
    if (o.value) {
        // A false result is reported as a missing value, whatever its cause.
        if (!store.deleteValue(key, *o.value))
            return failure(QStringLiteral("the value \"%1\" of %2 does not exist")
                                   .arg(o.value->isEmpty() ? QStringLiteral("(Default)") : *o.value,
                                        store.keyPath(key)));
        return success();
    }
    // openKey returns the hive handle itself for a bare root path, which must not be deleted.
    if (key == RegStore::LocalMachine || key == RegStore::ClassesRoot)
        return failure(QStringLiteral("a root key cannot be deleted"));
    if (!store.deleteKeyTree(key))
        return failure(QStringLiteral("cannot delete %1").arg(store.keyPath(key)));
    return success();
}

// Reads the whole file, parses it without touching the store, reports every skipped line, and only
// then applies all operations at once.
int import(RegStore &store, const Options &o)
{
    const QString fileName = o.positional.at(1);
    // Only a regular file, and no larger than a .reg file can sensibly be: a FIFO would block
    // and /dev/zero would never end.
    const BoundedFile::Result file = BoundedFile::read(fileName, BoundedFile::kLargeText);
    if (!file.ok())
        return failure(QStringLiteral("cannot read %1: %2").arg(fileName, file.error));
    const RegFile::ParseResult parsed = RegFile::parse(file.data, fileName);
    if (!parsed.ok)
        return failure(parsed.error);
    // Each entry covers lines line..lastLine; a lastLine not above line counts as one line, so
    // 7..0 counts 1 and 7..9 counts 3.
    qint64 listedLines = 0;
    for (const RegFile::SkippedLine &s : parsed.skipped) {
        err() << fileName << ':' << s.line;
        if (s.lastLine > s.line)
            err() << '-' << s.lastLine;
        err() << ": " << s.reason << "\n";
        listedLines += qMax(s.line, s.lastLine) - s.line + 1;
    }
    // The parser counts every skipped line but lists only a limited number; the remainder is
    // announced as one figure.
    if (parsed.skippedLineCount > listedLines) {
        err() << fileName << ": " << parsed.skippedLineCount - listedLines
              << " more skipped line(s) not listed\n";
    }
    // Checked after the listing so the user sees which lines caused the refusal.
    if (o.strict && parsed.skippedLineCount > 0) {
        return failure(QStringLiteral("%1: %2 line(s) would be skipped; nothing imported "
                                      "(--strict)")
                               .arg(fileName)
                               .arg(parsed.skippedLineCount));
    }
    QString error;
    // KeepExisting adds only missing keys and values and deletes nothing, as Usage describes.
    const auto merge = o.keepExisting ? RegFile::Merge::KeepExisting : RegFile::Merge::Overwrite;
    if (!RegFile::apply(store, parsed.operations, &error, merge))
        return failure(QStringLiteral("%1: %2; nothing imported").arg(fileName, error));
    return success();
}

// Writes KEY with everything below it as a .reg file, replacing the target only when the whole
// file was written.
int exportKey(RegStore &store, const Options &o)
{
    QString error;
    const RegStore::Handle key = openKey(store, o.positional.at(1), &error);
    if (!key)
        return failure(error);
    const QString target = o.positional.at(2);
    // A FIFO, device or folder is no file to export to: replacing it would break whatever
    // uses it. The export goes to a temporary file beside the target and replaces it whole.
    const BoundedFile::Result existing
            = BoundedFile::check(target, std::numeric_limits<qint64>::max());
    if (existing.status == BoundedFile::Status::NotRegular)
        return failure(QStringLiteral("cannot write %1: it is not a regular file").arg(target));
    // The bytes are built before the target is opened, so a failing export leaves the old file in
    // place.
    const QByteArray bytes = RegFile::exportKey(store, key);
    // QSaveFile writes to a temporary file and renames it over the target on commit; any failure
    // discards the temporary file.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return failure(
                QStringLiteral("cannot write %1: %2").arg(o.positional.at(2), file.errorString()));
    return success();
}

} // namespace

// Order of checks: no arguments, then help anywhere on the line, then option parsing, command,
// argument count and import-only options; the store is reached only after all of them pass.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usageError(QStringLiteral("a command is missing"));
    // Help wins even over unknown options or commands elsewhere on the line.
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))
        || args.first() == QLatin1String("help")) {
        out() << Usage;
        return 0;
    }

    QString error;
    const auto options = parseOptions(args, &error);
    if (!options)
        return usageError(error);
    const Options &o = *options;
    // Commands are matched case-insensitively; value(0) gives "" when only options were given,
    // reported as unknown command "".
    const QString command = o.positional.value(0).toLower();
    struct Command
    {
        const char *name;
        // So export needs three positional words in all: export, KEY and FILE.
        int arguments; // positional ones after the command
        int (*run)(RegStore &, const Options &);
    };
    static const Command commands[] = {{"query", 1, query},
                                       {"add", 1, add},
                                       {"delete", 1, remove},
                                       {"import", 1, import},
                                       {"export", 2, exportKey}};
    const Command *chosen = nullptr;
    for (const Command &c : commands) {
        if (command == QLatin1String(c.name))
            chosen = &c;
    }
    if (!chosen)
        return usageError(QStringLiteral("unknown command \"%1\"").arg(o.positional.value(0)));
    // An exact count: an extra word is an error rather than ignored.
    if (o.positional.size() != chosen->arguments + 1)
        return usageError(QStringLiteral("%1 takes %2 argument(s)")
                                  .arg(QLatin1String(chosen->name))
                                  .arg(chosen->arguments));
    // These flags are refused rather than ignored on other commands.
    if (o.strict && command != QLatin1String("import"))
        return usageError(QStringLiteral("--strict belongs to import"));
    if (o.keepExisting && command != QLatin1String("import"))
        return usageError(QStringLiteral("--keep-existing belongs to import"));

    // A ShellError from the store or a command becomes status 1; other exceptions are not caught
    // here.
    try {
        return chosen->run(RegStore::instance(), o);
    } catch (const ShellError &e) {
        return failure(e.description());
    }
}
