// .reg files: each input is parsed and imported into a fresh store, which must then be
// consistent: every listed key opens to itself, every listed value reads, no key is its own
// child, a failed import leaves nothing, and an export of each hive imports again to the same.

#include "regfile.h"
#include "regstore.h"
#include "shellerror.h"

#include <QList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Prints at most 300 characters of detail and aborts, so the fuzzer records the input as a crash.
[[noreturn]] void broken(const char *what, const QString &detail = QString())
{
    std::fprintf(stderr, "regfile: %s %s\n", what, qPrintable(detail.left(300)));
    std::abort();
}

// An in-memory store: fresh for every input and fast.
std::unique_ptr<RegStore> freshStore()
{
    // Opening can throw ShellError; that aborts too, since every input needs a store.
    try {
        return std::make_unique<RegStore>(QStringLiteral(":memory:"));
    } catch (const ShellError &e) {
        broken("cannot open a store", e.description());
    }
}

// Walks both hives without recursion and checks what every listing promises.
void checkConsistent(RegStore &store)
{
    // Starts from the two hive roots; takeLast makes the walk depth first, and the list replaces
    // recursion so a deep key tree cannot exhaust the stack.
    QList<RegStore::Handle> pending{RegStore::LocalMachine, RegStore::ClassesRoot};
    while (!pending.isEmpty()) {
        const RegStore::Handle key = pending.takeLast();
        for (const auto &[name, sub] : store.subkeyHandles(key)) {
            // A child equal to its parent and a child with an empty name both abort here.
            if (sub == key || name.isEmpty())
                broken("a key is its own child", name);
            // Opening the listed name under the parent must give the very handle the listing gave.
            if (store.openKey(key, name) != sub)
                broken("a listed key does not open to itself", store.keyPath(sub));
            if (store.keyName(sub) != name)
                broken("a key's name reads back otherwise", name);
            pending.append(sub);
        }
        for (const RegValue &value : store.values(key)) {
            // Each listed value must query back with the same type and the same bytes.
            const auto read = store.queryValue(key, value.name);
            if (!read || read->type != value.type || read->data != value.data)
                broken("a listed value does not read back", value.name);
        }
    }
}

// True only when neither hive root has any subkey or value.
bool isEmpty(RegStore &store)
{
    for (const RegStore::Handle hive : {RegStore::LocalMachine, RegStore::ClassesRoot}) {
        if (!store.subkeys(hive).isEmpty() || !store.values(hive).isEmpty())
            return false;
    }
    return true;
}

// A string value without NUL exports as "text", which the editor reads back with its NUL.
bool sameData(const RegValue &a, const RegValue &b)
{
    if (a.type != b.type)
        return false;
    if (a.data == b.data)
        return true;
    // Example: a string stored as abc without a NUL exports and comes back as abc plus NUL, and
    // that pair counts as equal; the reverse does not.
    return a.type == RegType::Sz && !a.data.endsWith('\0') && a.data + '\0' == b.data;
}

// Walks two trees in step, pairing values and subkeys by position, so both stores must list them
// in the same order.
void compareTrees(RegStore &a, RegStore::Handle keyA, RegStore &b, RegStore::Handle keyB)
{
    QList<std::pair<RegStore::Handle, RegStore::Handle>> pending{{keyA, keyB}};
    while (!pending.isEmpty()) {
        const auto [ka, kb] = pending.takeLast();
        const QList<RegValue> va = a.values(ka);
        const QList<RegValue> vb = b.values(kb);
        if (va.size() != vb.size())
            broken("the re-import has other values in", a.keyPath(ka));
        for (qsizetype i = 0; i < va.size(); ++i) {
            if (va.at(i).name != vb.at(i).name || !sameData(va.at(i), vb.at(i)))
                broken("the re-import changed the value", va.at(i).name);
        }
        const auto sa = a.subkeyHandles(ka);
        const auto sb = b.subkeyHandles(kb);
        if (sa.size() != sb.size())
            broken("the re-import has other subkeys in", a.keyPath(ka));
        for (qsizetype i = 0; i < sa.size(); ++i) {
            if (sa.at(i).first != sb.at(i).first)
                broken("the re-import renamed a key", sa.at(i).first);
            pending.append({sa.at(i).second, sb.at(i).second});
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const RegFile::ParseResult parsed = RegFile::parse(bytes, QStringLiteral("fuzz.reg"));
    // Input that the parser rejects leaves nothing to check.
    if (!parsed.ok)
        return 0;
    for (const RegFile::SkippedLine &s : parsed.skipped) {
        if (s.line < 2 || (s.lastLine != 0 && s.lastLine <= s.line) || s.reason.isEmpty())
            broken("a skipped line is reported oddly", s.reason);
    }

    const std::unique_ptr<RegStore> store = freshStore();
    QString error;
    const bool applied = RegFile::apply(*store, parsed.operations, &error);
    // A failed apply must leave both hives empty.
    if (!applied && !isEmpty(*store))
        broken("a failed import left something behind", error);
    checkConsistent(*store);

    // Round trip: each hive is exported, parsed again with no skipped lines, applied to a fresh
    // store and compared with the original.
    for (const RegStore::Handle hive : {RegStore::LocalMachine, RegStore::ClassesRoot}) {
        const QByteArray exported = RegFile::exportKey(*store, hive);
        const RegFile::ParseResult again = RegFile::parse(exported, QStringLiteral("export.reg"));
        if (!again.ok || !again.skipped.isEmpty())
            broken("an export does not read back cleanly",
                   again.ok ? again.skipped.first().reason : again.error);
        const std::unique_ptr<RegStore> copy = freshStore();
        if (!RegFile::apply(*copy, again.operations, &error))
            broken("an export does not import", error);
        compareTrees(*store, hive, *copy, hive);
    }
    return 0;
}
