/*
 * Checks the .reg file reader and writer (parse, apply, exportKey, formatValue) against a real
 * RegStore backed by a database file in a temporary directory. init gives each test function a
 * fresh, empty store, and cleanup destroys it before the directory. The helpers build keys from
 * backslash paths, decode an export from UTF-16LE, flatten a subtree into comparable strings, and
 * import a file by parsing and then applying it. Round-trip tests export from the main store,
 * import into a second store ("b.db") in the same directory, and then compare the flattened trees
 * or the raw bytes.
 */
#include "regfile.h"
#include "regfiletest.h"
#include "regstore.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace RegFileTest;

// RegFile with a real store: applying a file as one transaction, exporting byte for byte as
// Windows' registry editor does, and round trips store -> file -> store.
class tst_RegFileStore : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function, so no test sees keys or values left by another.
    void init();
    void cleanup();

    void applyCreatesKeysAndValues();
    void applyDeletesKeysAndValues();
    void otherHivesWriteNothing();
    void failureRollsBackEverything();
    void failingFileLeavesStoreUntouched();
    void exportEmptyKey();
    void exportAsRegistryEditor();
    void exportRealWindowsFile();
    void exportEmptyData();
    // QtTest runs exportValueForms once for each row this data function adds; the same pairing
    // holds for exportWrapping and treeLimitsAtImport.
    void exportValueForms_data();
    void exportValueForms();
    void exportWrapping_data();
    void exportWrapping();
    void roundTrip();
    void reexportIsIdentical();
    void exactNamesRoundTrip();
    void treeLimitsAtImport_data();
    void treeLimitsAtImport();

private:
    // Only valid between init and cleanup, because it dereferences m_store without a check.
    RegStore &store() { return *m_store; }
    // Hive abbreviations such as HKLM and HKCR are accepted here, unlike inside a parsed file,
    // because splitKeyPath resolves the first component.
    static RegStore::Handle makeKey(RegStore &store, const QString &path);
    static QString exportedText(const QByteArray &bytes);
    static QStringList tree(RegStore &store, RegStore::Handle key);
    static void fillEverything(RegStore &store, RegStore::Handle key);
    bool importInto(RegStore &store, const QByteArray &file, QString *error = nullptr);

    // Owns the directory that holds the store's database file; the store is opened inside it by
    // path.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RegStore> m_store;
};

void tst_RegFileStore::init()
{
    // A new directory per test keeps database files from different tests apart.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_store = std::make_unique<RegStore>(m_dir->filePath(QStringLiteral("a.db")));
}

void tst_RegFileStore::cleanup()
{
    // The store goes first so that its database file is closed before the directory holding it is
    // deleted.
    m_store.reset();
    m_dir.reset();
}

RegStore::Handle tst_RegFileStore::makeKey(RegStore &store, const QString &path)
{
    QString rest;
    // splitKeyPath returns the hive handle and leaves the remainder in rest; for "HKLM\Test\Sub"
    // that is the local-machine handle and "Test\Sub".
    RegStore::Handle key = RegFile::splitKeyPath(path, &rest);
    // Creates one level at a time and returns the handle of the last one; empty parts from doubled
    // or trailing backslashes are skipped.
    for (const QString &name : rest.split(u'\\', Qt::SkipEmptyParts))
        key = store.createKey(key, name);
    return key;
}

QString tst_RegFileStore::exportedText(const QByteArray &bytes)
{
    // Any other input yields a readable marker instead of garbage, so a failing QCOMPARE shows
    // what went wrong.
    if (!bytes.startsWith("\xFF\xFE") || bytes.size() % 2 != 0)
        return QStringLiteral("<not UTF-16LE with byte-order mark>");
    QString text;
    // Starts at 2 to skip the byte-order mark; each pair is low byte first, so bytes 57 00 become
    // 'W'.
    for (qsizetype i = 2; i + 1 < bytes.size(); i += 2)
        text.append(QChar(char16_t(uchar(bytes.at(i)) | (uchar(bytes.at(i + 1)) << 8))));
    return text;
}

// Every key and value below key, in enumeration order: "path", "path|name|type|hex".
QStringList tst_RegFileStore::tree(RegStore &store, RegStore::Handle key)
{
    // The key's own path comes first, then its values, then each subkey recursively, so a parent
    // always precedes its children.
    QStringList out{store.keyPath(key)};
    for (const RegValue &v : store.values(key)) {
        // The type is printed in hex without padding and the data as lowercase hex; a REG_SZ "1"
        // with its NUL under HKLM\Test named A gives "HKEY_LOCAL_MACHINE\Test|A|1|3100".
        out.append(QStringLiteral("%1|%2|%3|%4")
                           .arg(store.keyPath(key), v.name)
                           .arg(v.type, 0, 16)
                           .arg(QString::fromLatin1(v.data.toHex())));
    }
    for (const QString &name : store.subkeys(key))
        out += tree(store, store.openKey(key, name));
    return out;
}

bool tst_RegFileStore::importInto(RegStore &target, const QByteArray &file, QString *error)
{
    // The file name only serves the parser's messages.
    const RegFile::ParseResult parsed = RegFile::parse(file, QStringLiteral("t.reg"));
    // A skipped line counts as a failure here, so tests that import through this helper notice
    // lines the parser silently dropped.
    if (!parsed.ok || !parsed.skipped.isEmpty()) {
        if (error)
            *error = parsed.ok ? parsed.skipped.first().reason : parsed.error;
        return false;
    }
    // Operations reach the store only once the whole file has parsed cleanly.
    return RegFile::apply(target, parsed.operations, error);
}

void tst_RegFileStore::applyCreatesKeysAndValues()
{
    // One UTF-16 file with two hives covers quoted strings, dwords, hex(2) and default values.
    const QByteArray file = makeFile(Utf16Le5,
                                     "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Haldorn\\Ortavo\\Settings]\n"
                                     "\"Touchscreen\"=\"true\"\n"
                                     "\"Count\"=dword:0000002a\n"
                                     "@=hex(2):25,00,41,00,00,00\n"
                                     "[HKEY_CLASSES_ROOT\\Foo.Bar\\Clsid]\n"
                                     "@=\"{1234}\"\n",
                                     false);
    QString error;
    QVERIFY2(importInto(store(), file, &error), qPrintable(error));

    const RegStore::Handle settings = store().openKey(
            RegStore::LocalMachine, QStringLiteral("SOFTWARE\\Haldorn\\Ortavo\\Settings"));
    QVERIFY(settings);
    // The lookup with "software" succeeds although the key was written as "SOFTWARE", and the
    // stored name keeps the file's spelling.
    QCOMPARE(store().keyName(store().openKey(RegStore::LocalMachine, QStringLiteral("software"))),
             QStringLiteral("SOFTWARE"));
    // Values come back in the order the file listed them.
    const QList<RegValue> values = store().values(settings);
    QCOMPARE(values.size(), 3);
    QCOMPARE(values.at(0).name, QStringLiteral("Touchscreen"));
    QCOMPARE(values.at(0).type, quint32(RegType::Sz));
    // A quoted string is stored with a terminating NUL, so "true" becomes 5 bytes.
    QCOMPARE(values.at(0).data, QByteArray("true", 5));
    // dword:0000002a is stored little-endian as 2a 00 00 00.
    QCOMPARE(values.at(1).data, QByteArray("\x2a\0\0\0", 4));
    QCOMPARE(values.at(2).name, QString());
    QCOMPARE(values.at(2).type, quint32(RegType::ExpandSz));
    // The file's hex(2) bytes are UTF-16LE for "%A" plus NUL, yet the store holds 3 bytes: expand
    // strings are kept as UTF-8 with one NUL.
    QCOMPARE(values.at(2).data, QByteArray("%A\0", 3));
    const auto clsid = store().queryValue(
            store().openKey(RegStore::ClassesRoot, QStringLiteral("Foo.Bar\\Clsid")), QString());
    QVERIFY(clsid);
    QCOMPARE(clsid->data, QByteArray("{1234}", 7));
}

void tst_RegFileStore::applyDeletesKeysAndValues()
{
    // Builds Test with a three-level child chain and three values, including the default (empty
    // name), for the file to delete.
    const RegStore::Handle test = makeKey(store(), QStringLiteral("HKLM\\Test"));
    const RegStore::Handle deep = makeKey(store(), QStringLiteral("HKLM\\Test\\Sub\\Deep"));
    QVERIFY(store().setValue(deep, QStringLiteral("x"), RegType::Sz, "1"));
    QVERIFY(store().setValue(test, QStringLiteral("Keep"), RegType::Sz, "1"));
    QVERIFY(store().setValue(test, QStringLiteral("Drop"), RegType::Sz, "1"));
    QVERIFY(store().setValue(test, QString(), RegType::Sz, "1"));

    // Deletions use a different case from the stored names ("SUB", "drop") and also target a
    // missing key and a missing value; none of these may make the import fail.
    const QByteArray file = makeFile(Ansi4,
                                     "[-HKEY_LOCAL_MACHINE\\Test\\SUB]\n"
                                     "[-HKEY_LOCAL_MACHINE\\Test\\Missing\\Key]\n"
                                     "[HKEY_LOCAL_MACHINE\\Test]\n"
                                     "\"drop\"=-\n"
                                     "\"NotThere\"=-\n"
                                     "@=-\n",
                                     false);
    QString error;
    QVERIFY2(importInto(store(), file, &error), qPrintable(error));
    // Removing Sub also removed Deep below it, leaving Test without children.
    QVERIFY(!store().openKey(test, QStringLiteral("Sub")));
    QCOMPARE(store().subkeys(test), QStringList());
    QCOMPARE(store().values(test).size(), 1);
    // Only Keep survives: "drop" matched Drop, and "@=-" removed the default value.
    QCOMPARE(store().values(test).first().name, QStringLiteral("Keep"));
}

void tst_RegFileStore::otherHivesWriteNothing()
{
    // Anything that does not belong to HKEY_LOCAL_MACHINE or HKEY_CLASSES_ROOT is skipped rather
    // than written, and so is a value with no key above it.
    const QByteArray file = makeFile(Utf16Le5,
                                     "\"Before\"=\"x\"\n"
                                     "[HKEY_LOCAL_MACHINE\\Test]\n"
                                     "\"A\"=\"1\"\n"
                                     "[HKEY_CURRENT_USER\\Software\\Test]\n"
                                     "\"B\"=\"2\"\n"
                                     "[HKEY_USERS\\.DEFAULT]\n"
                                     "@=\"3\"\n"
                                     "[HKLM\\Test]\n"
                                     "\"C\"=\"4\"\n",
                                     false);
    const RegFile::ParseResult parsed = RegFile::parse(file, QStringLiteral("t.reg"));
    QVERIFY(parsed.ok);
    QCOMPARE(skippedLines(parsed), QList<int>({2, 5, 6, 7, 8, 9, 10}));
    QString error;
    // apply is called directly because importInto would refuse a file with skipped lines.
    QVERIFY2(RegFile::apply(store(), parsed.operations, &error), qPrintable(error));
    QCOMPARE(tree(store(), RegStore::LocalMachine),
             QStringList({"HKEY_LOCAL_MACHINE",
                          "HKEY_LOCAL_MACHINE\\Test",
                          "HKEY_LOCAL_MACHINE\\Test|A|1|3100"}));
    // The HKEY_CLASSES_ROOT hive exists but stays empty.
    QCOMPARE(tree(store(), RegStore::ClassesRoot), QStringList({"HKEY_CLASSES_ROOT"}));
}

void tst_RegFileStore::failureRollsBackEverything()
{
    const RegStore::Handle test = makeKey(store(), QStringLiteral("HKLM\\Test"));
    QVERIFY(store().setValue(test, QStringLiteral("Old"), RegType::Sz, "old"));
    // Snapshot taken before any operation, used to prove the rollback is complete.
    const QStringList before = tree(store(), RegStore::LocalMachine);

    QList<RegFile::Operation> ops;
    // Builds operations by hand so the test controls the order and each line number; every
    // operation carries string data "new".
    auto add = [&](RegFile::Operation::Kind kind, const QString &key, const QString &name = {}) {
        RegFile::Operation op;
        op.kind = kind;
        op.line = int(ops.size()) + 3;
        op.key = key;
        op.name = name;
        op.type = RegType::Sz;
        op.data = "new";
        ops.append(op);
    };
    add(RegFile::Operation::CreateKey, QStringLiteral("HKEY_LOCAL_MACHINE\\Test\\New\\Deeper"));
    add(RegFile::Operation::SetValue, QStringLiteral("HKEY_LOCAL_MACHINE\\Test\\New\\Deeper"), "v");
    // Recreating an existing key, overwriting Old and then deleting it all happen before the
    // failure, so rollback must undo changes to existing data, not just remove new keys.
    add(RegFile::Operation::CreateKey, QStringLiteral("HKEY_LOCAL_MACHINE\\Test"));
    add(RegFile::Operation::SetValue, QStringLiteral("HKEY_LOCAL_MACHINE\\Test"), "Old");
    add(RegFile::Operation::DeleteValue, QStringLiteral("HKEY_LOCAL_MACHINE\\Test"), "Old");
    add(RegFile::Operation::CreateKey, QStringLiteral("HKEY_CLASSES_ROOT\\Made"));
    // A 300-character key name exceeds the 255-character limit the error message must mention, so
    // this operation fails.
    add(RegFile::Operation::CreateKey,
        QStringLiteral("HKEY_LOCAL_MACHINE\\Test\\") + QString(300, u'x'));
    // Comes after the failure and must not be applied either.
    add(RegFile::Operation::CreateKey, QStringLiteral("HKEY_LOCAL_MACHINE\\After"));

    QString error;
    QVERIFY(!RegFile::apply(store(), ops, &error));
    QVERIFY2(error.startsWith(QLatin1String("line 9: ")), qPrintable(error));
    QVERIFY2(error.contains(QLatin1String("255")), qPrintable(error));
    // Everything before the failing operation is undone, including New\Deeper, the change to Old
    // and HKEY_CLASSES_ROOT\Made.
    QCOMPARE(tree(store(), RegStore::LocalMachine), before);
    QCOMPARE(tree(store(), RegStore::ClassesRoot), QStringList({"HKEY_CLASSES_ROOT"}));

    // A value of a key that is not there fails too (the parser never makes one).
    QList<RegFile::Operation> orphan = ops.mid(0, 2);
    // Keeps the CreateKey of New\Deeper but points the SetValue at a key no operation creates;
    // apply must fail, name that key and undo the CreateKey.
    orphan[1].key = QStringLiteral("HKEY_LOCAL_MACHINE\\Nowhere");
    QVERIFY(!RegFile::apply(store(), orphan, &error));
    QVERIFY2(error.contains(QLatin1String("Nowhere")), qPrintable(error));
    QCOMPARE(tree(store(), RegStore::LocalMachine), before);
}

void tst_RegFileStore::failingFileLeavesStoreUntouched()
{
    const QByteArray file = makeFile(Ansi4,
                                     "[HKEY_LOCAL_MACHINE\\A]\n"
                                     "\"v\"=\"1\"\n"
                                     "[HKEY_LOCAL_MACHINE\\A\\"
                                             + QByteArray(256, 'k')
                                             + "]\n"
                                               "\"w\"=\"2\"\n",
                                     false);
    QString error;
    QVERIFY(!importInto(store(), file, &error));
    QVERIFY2(error.startsWith(QLatin1String("line 4: ")), qPrintable(error));
    // Only the bare hive remains, whether the file was rejected at parse or at apply.
    QCOMPARE(tree(store(), RegStore::LocalMachine), QStringList({"HKEY_LOCAL_MACHINE"}));
}

void tst_RegFileStore::exportEmptyKey()
{
    const RegStore::Handle key
            = makeKey(store(), QStringLiteral("HKLM\\Software\\Haldorn\\regfile_test"));
    // A key with no values still gets its header line, followed by a blank line.
    const QByteArray bytes = RegFile::exportKey(store(), key);
    // The export is a byte-order mark plus UTF-16LE text with CRLF line endings, with a blank line
    // after the version line and after each key block.
    const QByteArray expected
            = QByteArray("\xFF\xFE")
              + utf16le(QStringLiteral(
                      "Windows Registry Editor Version 5.00\r\n\r\n"
                      "[HKEY_LOCAL_MACHINE\\Software\\Haldorn\\regfile_test]\r\n\r\n"));
    QCOMPARE(bytes.toHex(), expected.toHex());
    // A handle that names no key yields an empty array rather than a file.
    QCOMPARE(RegFile::exportKey(store(), 999999), QByteArray());
}

// Wine's regedit export test: the output Windows' registry editor gives for this tree.
void tst_RegFileStore::exportAsRegistryEditor()
{
    const QString base = QStringLiteral("HKLM\\Software\\Haldorn\\regfile_test");
    const RegStore::Handle key = makeKey(store(), base);
    // Little-endian bytes 00 01 00 00 are the number 0x100, which is why the expected line reads
    // dword:00000100.
    store().setValue(key, QStringLiteral("DWORD"), RegType::Dword, QByteArray("\0\1\0\0", 4));
    store().setValue(
            key, QStringLiteral("String"), RegType::Sz, QByteArray("Your text here...", 18));
    RegStore::Handle sub = makeKey(store(), base + QStringLiteral("\\Subkey1"));
    store().setValue(sub, QStringLiteral("Binary"), RegType::Binary, "\x11\x22\x33\x44");
    // An unknown type number is written as hex with the type in hex, here hex(100), keeping the
    // data's NUL.
    store().setValue(sub, QStringLiteral("Undefined hex"), 0x100, QByteArray("%PATH%", 7));
    sub = makeKey(store(), base + QStringLiteral("\\Subkey2a"));
    store().setValue(
            sub, QStringLiteral("double\"quote"), RegType::Sz, QByteArray("\"Hello, World!\"", 16));
    store().setValue(
            sub, QStringLiteral("single'quote"), RegType::Dword, QByteArray("\x08\0\0\0", 4));
    // Subkey2a and Subkey2b both get their own blocks; makeKey does not add values to intermediate
    // keys.
    sub = makeKey(store(), base + QStringLiteral("\\Subkey2a\\Subkey2b"));
    store().setValue(sub, QString(), RegType::Sz, QByteArray("Default value name", 19));
    store().setValue(sub,
                     QStringLiteral("Multiple strings"),
                     RegType::MultiSz,
                     QByteArray("Line1\0Line2\0Line3\0", 19));
    sub = makeKey(store(), base + QStringLiteral("\\Subkey3a"));
    store().setValue(sub,
                     QStringLiteral("Backslash"),
                     RegType::Sz,
                     QByteArray("Use \\\\ to escape a backslash", 29));
    // Subkey3b is created only as a step on the way, so it is exported as a header followed by a
    // blank line.
    sub = makeKey(store(), base + QStringLiteral("\\Subkey3a\\Subkey3b\\Subkey3c"));
    store().setValue(sub,
                     QStringLiteral("String expansion"),
                     RegType::ExpandSz,
                     QByteArray("%HOME%\\%PATH%", 14));
    // Type 0 is not shown as a string; it goes out as hex(0) with its raw bytes.
    store().setValue(sub, QStringLiteral("Zero data type"), RegType::None, QByteArray("Value", 6));
    sub = makeKey(store(), base + QStringLiteral("\\Subkey4"));
    store().setValue(sub, QString(), RegType::Dword, QByteArray("\x78\x56\x34\x12", 4));
    // A value whose name consists of digits is still quoted, and type 0xabcd appears as hex(abcd).
    store().setValue(sub, QStringLiteral("43981"), 0xabcd, QByteArray("Value", 6));

    const QString k = QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\Haldorn\\regfile_test");
    const QString expected
            = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n") + k
              + QStringLiteral("]\r\n"
                               "\"DWORD\"=dword:00000100\r\n"
                               "\"String\"=\"Your text here...\"\r\n\r\n")
              + k
              + QStringLiteral("\\Subkey1]\r\n"
                               "\"Binary\"=hex:11,22,33,44\r\n"
                               "\"Undefined hex\"=hex(100):25,50,41,54,48,25,00\r\n\r\n")
              + k
              + QStringLiteral("\\Subkey2a]\r\n"
                               "\"double\\\"quote\"=\"\\\"Hello, World!\\\"\"\r\n"
                               "\"single'quote\"=dword:00000008\r\n\r\n")
              + k
              + QStringLiteral(
                      "\\Subkey2a\\Subkey2b]\r\n"
                      "@=\"Default value name\"\r\n"
                      "\"Multiple "
                      "strings\"=hex(7):4c,00,69,00,6e,00,65,00,31,00,00,00,4c,00,69,00,6e,\\\r\n"
                      "  00,65,00,32,00,00,00,4c,00,69,00,6e,00,65,00,33,00,00,00,00,00\r\n\r\n")
              + k
              + QStringLiteral("\\Subkey3a]\r\n"
                               "\"Backslash\"=\"Use \\\\\\\\ to escape a backslash\"\r\n\r\n")
              + k + QStringLiteral("\\Subkey3a\\Subkey3b]\r\n\r\n") + k
              + QStringLiteral(
                      "\\Subkey3a\\Subkey3b\\Subkey3c]\r\n"
                      "\"String "
                      "expansion\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,5c,00,25,00,50,\\\r\n"
                      "  00,41,00,54,00,48,00,25,00,00,00\r\n"
                      "\"Zero data type\"=hex(0):56,61,6c,75,65,00\r\n\r\n")
              + k
              + QStringLiteral("\\Subkey4]\r\n"
                               "@=dword:12345678\r\n"
                               "\"43981\"=hex(abcd):56,61,6c,75,65,00\r\n\r\n");
    // Values of a key come before its subkeys, and each subkey block follows its parent in
    // depth-first order.
    QCOMPARE(exportedText(RegFile::exportKey(store(), key)), expected);
}

// A file as Windows' registry editor exported it (quoted in a public issue thread): importing
// and exporting it again gives the same text, its line wraps included.
void tst_RegFileStore::exportRealWindowsFile()
{
    const QString windows = QStringLiteral(
            "Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_CLASSES_ROOT\\PhotoViewer.FileAssoc.Png\\shell\\open\\command]\r\n"
            "@=hex(2):25,00,53,00,79,00,73,00,74,00,65,00,6d,00,52,00,6f,00,6f,00,74,00,25,\\\r\n"
            "  00,5c,00,53,00,79,00,73,00,74,00,65,00,6d,00,33,00,32,00,5c,00,72,00,75,00,\\\r\n"
            "  6e,00,64,00,6c,00,6c,00,33,00,32,00,2e,00,65,00,78,00,65,00,20,00,22,00,25,\\\r\n"
            "  00,50,00,72,00,6f,00,67,00,72,00,61,00,6d,00,46,00,69,00,6c,00,65,00,73,00,\\\r\n"
            "  25,00,5c,00,57,00,69,00,6e,00,64,00,6f,00,77,00,73,00,20,00,50,00,68,00,6f,\\\r\n"
            "  00,74,00,6f,00,20,00,56,00,69,00,65,00,77,00,65,00,72,00,5c,00,50,00,68,00,\\\r\n"
            "  6f,00,74,00,6f,00,56,00,69,00,65,00,77,00,65,00,72,00,2e,00,64,00,6c,00,6c,\\\r\n"
            "  00,22,00,2c,00,20,00,49,00,6d,00,61,00,67,00,65,00,56,00,69,00,65,00,77,00,\\\r\n"
            "  5f,00,46,00,75,00,6c,00,6c,00,73,00,63,00,72,00,65,00,65,00,6e,00,20,00,25,\\\r\n"
            "  00,31,00,00,00\r\n\r\n");
    QString error;
    // Strict import: any skipped line in this file would fail the test.
    QVERIFY2(importInto(store(), QByteArray("\xFF\xFE") + utf16le(windows), &error),
             qPrintable(error));
    const RegStore::Handle key
            = store().openKey(RegStore::ClassesRoot,
                              QStringLiteral("PhotoViewer.FileAssoc.Png\\shell\\open\\command"));
    QVERIFY(key);
    // The hex(2) UTF-16 text is stored as UTF-8 with one terminating NUL.
    QCOMPARE(store().queryValue(key, QString())->data,
             QByteArray("%SystemRoot%\\System32\\rundll32.exe \"%ProgramFiles%\\Windows Photo "
                        "Viewer\\PhotoViewer.dll\", ImageView_Fullscreen %1")
                     + '\0');
    // Re-exporting reproduces the exact wrap points, 25 bytes per continuation line after the two
    // leading blanks.
    QCOMPARE(exportedText(RegFile::exportKey(store(), key)), windows);
}

void tst_RegFileStore::exportEmptyData()
{
    const RegStore::Handle key = makeKey(store(), QStringLiteral("HKLM\\T"));
    // Covers the named types plus two unknown ones, each with zero bytes of data.
    const quint32 types[] = {RegType::None,
                             RegType::Sz,
                             RegType::ExpandSz,
                             RegType::Binary,
                             RegType::Dword,
                             RegType::MultiSz,
                             0x100,
                             0xabcd};
    for (quint32 t : types)
        QVERIFY(store().setValue(key, QStringLiteral("T%1").arg(t, 0, 16), t, QByteArray("")));
    // Windows writes an empty REG_SZ as "", which imports as one NUL; hex(1): keeps it empty.
    QCOMPARE(exportedText(RegFile::exportKey(store(), key)),
             QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                            "[HKEY_LOCAL_MACHINE\\T]\r\n"
                            "\"T0\"=hex(0):\r\n"
                            "\"T1\"=hex(1):\r\n"
                            "\"T2\"=hex(2):\r\n"
                            "\"T3\"=hex:\r\n"
                            "\"T4\"=hex(4):\r\n"
                            "\"T7\"=hex(7):\r\n"
                            "\"T100\"=hex(100):\r\n"
                            "\"Tabcd\"=hex(abcd):\r\n\r\n"));
}

// Each row gives a value and the exact line formatValue must produce for it.
void tst_RegFileStore::exportValueForms_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<uint>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("line");

    QTest::newRow("string") << "S" << 1u << QByteArray("abc", 4) << R"("S"="abc")";
    // A string that is just one NUL comes out as a quoted empty string.
    QTest::newRow("string NUL only") << "S" << 1u << QByteArray("", 1) << R"("S"="")";
    QTest::newRow("string escapes") << "S" << 1u << QByteArray("q\"\\", 4) << R"("S"="q\"\\")";
    QTest::newRow("string UTF-8") << "S" << 1u << QByteArray("h\xC3\xA4\xE2\x82\xAC", 7)
                                  << "\"S\"=\"h\u00E4\u20AC\"";
    // The shell's strings carry no NUL; they go out readable and come back with one.
    QTest::newRow("string without NUL") << "S" << 1u << QByteArray("abc") << R"("S"="abc")";
    // Data that a quoted string cannot represent exactly falls back to hex(1) with the text in
    // UTF-16LE, here with an embedded NUL.
    QTest::newRow("string embedded NUL")
            << "S" << 1u << QByteArray("a\0b", 4) << R"("S"=hex(1):61,00,00,00,62,00,00,00)";
    QTest::newRow("string two NULs")
            << "S" << 1u << QByteArray("\0", 2) << R"("S"=hex(1):00,00,00,00)";
    QTest::newRow("string line break")
            << "S" << 1u << QByteArray("a\r\n", 4) << R"("S"=hex(1):61,00,0d,00,0a,00,00,00)";
    QTest::newRow("string not UTF-8")
            << "S" << 1u << QByteArray("\xE9", 2) << R"("S"=hex(1):e9,dc,00,00)";
    QTest::newRow("default string") << "" << 1u << QByteArray("x", 2) << R"(@="x")";
    QTest::newRow("escaped name") << "a\"b\\c" << 3u << QByteArray("\x01") << R"("a\"b\\c"=hex:01)";
    QTest::newRow("dword") << "D" << 4u << QByteArray("\xEF\xBE\xAD\xDE", 4)
                           << R"("D"=dword:deadbeef)";
    // A dword that is not exactly 4 bytes cannot use the dword: form and goes out as hex(4).
    QTest::newRow("dword of 3 bytes")
            << "D" << 4u << QByteArray("\1\2\3") << R"("D"=hex(4):01,02,03)";
    // Type 11 has no special form; its hex type is written in lowercase as hex(b).
    QTest::newRow("qword") << "Q" << 11u << QByteArray("\1\2\3\4\5\6\7\x08")
                           << R"("Q"=hex(b):01,02,03,04,05,06,07,08)";
    QTest::newRow("expand UTF-16")
            << "E" << 2u << QByteArray("\xC3\xA4", 3) << R"("E"=hex(2):e4,00,00,00)";
    QTest::newRow("multi UTF-16") << "M" << 7u << QByteArray("a\0b\0", 5)
                                  << R"("M"=hex(7):61,00,00,00,62,00,00,00,00,00)";
    // Type 5 is written as hex with the bytes in their stored order.
    QTest::newRow("big-endian dword")
            << "B" << 5u << QByteArray("\0\0\0\1", 4) << R"("B"=hex(5):00,00,00,01)";
    QTest::newRow("type ffffffff")
            << "X" << 0xffffffffu << QByteArray("\xFF") << R"("X"=hex(ffffffff):ff)";
}

void tst_RegFileStore::exportValueForms()
{
    QFETCH(QString, name);
    QFETCH(uint, type);
    QFETCH(QByteArray, data);
    QFETCH(QString, line);
    // The expected line from the data row must match formatValue exactly.
    QCOMPARE(RegFile::formatValue(RegValue{name, type, data}), line);

    // And the line reads back as the same value.
    const RegStore::Handle key = makeKey(store(), QStringLiteral("HKLM\\T"));
    QVERIFY(store().setValue(key, name, type, data));
    auto other = std::make_unique<RegStore>(m_dir->filePath(QStringLiteral("b.db")));
    QString error;
    QVERIFY2(importInto(*other, RegFile::exportKey(store(), key), &error), qPrintable(error));
    const auto back
            = other->queryValue(other->openKey(RegStore::LocalMachine, QStringLiteral("T")), name);
    QVERIFY(back);
    QCOMPARE(back->type, type);
    // A quoted string always imports with a NUL, so data that lacked one gains it; for "abc" (3
    // bytes) the value read back is "abc\0".
    const bool gainsNul = type == RegType::Sz && line.endsWith(u'"') && !data.endsWith('\0');
    QCOMPARE(back->data.toHex(), (gainsNul ? data + '\0' : data).toHex());
}

void tst_RegFileStore::exportWrapping_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    // Neighbouring name lengths and data sizes move the wrap point around, and names of 70 and 90
    // make the head alone 77 or 97 characters long.
    for (int nameLength : {0, 1, 10, 59, 60, 61, 70, 90}) {
        for (int size : {1, 2, 17, 18, 19, 42, 43, 44, 300}) {
            QTest::addRow("name %d, %d bytes", nameLength, size)
                    << QString(nameLength, u'n') << size;
        }
    }
}

// The registry editor writes bytes until a line holds 77 characters or more after a comma,
// then ",\" and goes on after two blanks; the last byte has no comma.
void tst_RegFileStore::exportWrapping()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QByteArray data;
    // Byte i has value i, so the reassembled list can be checked position by position.
    for (int i = 0; i < size; ++i)
        data.append(char(i));
    const QString text = RegFile::formatValue(RegValue{name, RegType::Binary, data});
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // The head is "@=hex:" for the default value, otherwise the quoted name followed by "=hex:".
    const QString head
            = name.isEmpty() ? QStringLiteral("@=hex:") : '"' + name + QStringLiteral("\"=hex:");
    QVERIFY(lines.first().startsWith(head));

    QStringList bytes;
    for (int l = 0; l < lines.size(); ++l) {
        // Removes the head from the first line so that only byte text remains.
        QString body = l == 0 ? lines.at(l).mid(head.size()) : lines.at(l);
        if (l > 0) {
            // Continuation lines start with two blanks.
            QVERIFY(body.startsWith(QLatin1String("  ")));
            body = body.mid(2);
        }
        const bool last = l == lines.size() - 1;
        // Every line except the last ends with ",\", and the last has no trailing comma.
        QCOMPARE(body.endsWith(QLatin1String(",\\")), !last);
        if (!last) {
            // Counts up to and including the comma that triggered the wrap.
            const int length = int(lines.at(l).size()) - 1; // without the backslash
            QVERIFY2(length >= 77, qPrintable(lines.at(l)));
            // The line was under 77 before its final byte, so it wraps at the first comma that
            // reaches 77. The exception is a first line whose head is already long: with a name of
            // 90 the head is 97 characters and the line still carries one byte ("xx,\", 4
            // characters).
            QVERIFY2(length - 3 < 77 || (l == 0 && body.size() == 4), qPrintable(lines.at(l)));
            body.chop(2);
        }
        bytes += body.split(u',');
    }
    // No byte is lost or duplicated across the wraps.
    QCOMPARE(bytes.size(), size);
    for (int i = 0; i < size; ++i)
        QCOMPARE(bytes.at(i), QString::fromLatin1(QByteArray(1, char(i)).toHex()));
}

void tst_RegFileStore::fillEverything(RegStore &s, RegStore::Handle key)
{
    // all holds every byte value from 0 to 255.
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    // One shared set of awkward values for roundTrip and reexportIsIdentical: strings with and
    // without a NUL, empty data, embedded NULs, line breaks, bytes that are not UTF-8, names
    // needing escapes, a name with a newline, short dwords, unknown types and binary data of 256
    // and 1280 bytes.
    const struct
    {
        const char *name;
        quint32 type;
        QByteArray data;
    } values[] = {
            {"", RegType::Sz, QByteArray("default", 8)},
            {"plain", RegType::Sz, QByteArray("text", 5)},
            {"shell string without NUL", RegType::Sz, "true"},
            {"empty", RegType::Sz, ""},
            {"just NUL", RegType::Sz, QByteArray("", 1)},
            {"embedded NUL", RegType::Sz, QByteArray("a\0b", 3)},
            {"line breaks", RegType::Sz, QByteArray("line1\r\nline2\n", 14)},
            {"not UTF-8", RegType::Sz, "\xE9t\xE9\xFF"},
            {"quote\"back\\slash", RegType::Sz, QByteArray("\"\\", 3)},
            {"\xC3\xBCn\xC3\xAF c\xC3\xB6"
             "d\xC3\xA9",
             RegType::Sz,
             QByteArray("\xE2\x82\xAC \xF0\x9F\x98\x80", 9)},
            {"new\nline name", RegType::Dword, QByteArray("\1\0\0\0", 4)},
            {"expand", RegType::ExpandSz, QByteArray("%PATH%", 7)},
            {"expand without NUL", RegType::ExpandSz, "%PATH%"},
            {"multi", RegType::MultiSz, QByteArray("a\0bb\0\xC3\xA4\0", 8)},
            {"dword", RegType::Dword, QByteArray("\x78\x56\x34\x12", 4)},
            {"short dword", RegType::Dword, "\1\2"},
            {"empty dword", RegType::Dword, ""},
            {"qword", RegType::Qword, QByteArray("\1\2\3\4\5\6\7\x08", 8)},
            {"all bytes", RegType::Binary, all},
            {"big", RegType::Binary, all.repeated(5)},
            {"none", RegType::None, ""},
            {"type 100", 0x100, QByteArray("%PATH%", 7)},
            {"type ffffffff", 0xffffffff, "x"},
    };
    for (const auto &v : values)
        QVERIFY(s.setValue(key, QString::fromUtf8(v.name), v.type, v.data));
    // A 200-character name makes the first line of an exported value longer than the wrap width.
    QVERIFY(s.setValue(key, QString(200, u'L'), RegType::Binary, all.left(40)));
}

void tst_RegFileStore::roundTrip()
{
    const RegStore::Handle root = makeKey(store(), QStringLiteral("HKLM\\SOFTWARE\\Haldorn"));
    fillEverything(store(), root);
    // Names that differ only in case, a non-ASCII name and a nested path check that subkeys of
    // every kind survive export and import.
    for (const char *path : {"b Sub", "A Sub", "a sub 2\\deep\\deeper", "\u00DCber", "Z"}) {
        const RegStore::Handle k = makeKey(
                store(), QStringLiteral("HKLM\\SOFTWARE\\Haldorn\\") + QString::fromUtf8(path));
        QVERIFY(k);
        QVERIFY(store().setValue(k, QStringLiteral("v"), RegType::Sz, QByteArray(path)));
    }
    // An empty key must be recreated too, even though it carries no values.
    QVERIFY(makeKey(store(), QStringLiteral("HKLM\\SOFTWARE\\Haldorn\\empty key")));

    auto other = std::make_unique<RegStore>(m_dir->filePath(QStringLiteral("b.db")));
    QString error;
    QVERIFY2(importInto(*other, RegFile::exportKey(store(), root), &error), qPrintable(error));
    // A string's terminating NUL is the one difference allowed: no reader of the store sees it.
    const auto withoutTerminator = [](QStringList lines) {
        for (QString &line : lines) {
            if (line.section(u'|', -2, -2) == QLatin1String("1")
                && line.endsWith(QLatin1String("00")))
                line.chop(2);
        }
        return lines;
    };
    QCOMPARE(withoutTerminator(tree(*other, RegStore::LocalMachine)),
             withoutTerminator(tree(store(), RegStore::LocalMachine)));
}

void tst_RegFileStore::reexportIsIdentical()
{
    const RegStore::Handle root = makeKey(store(), QStringLiteral("HKCR\\CLSID\\{abc}"));
    fillEverything(store(), root);
    QVERIFY(makeKey(store(), QStringLiteral("HKCR\\CLSID\\{abc}\\InprocServer32")));
    // The first export is the reference; after one import the formatting must be stable.
    const QByteArray first = RegFile::exportKey(store(), root);

    auto other = std::make_unique<RegStore>(m_dir->filePath(QStringLiteral("b.db")));
    QString error;
    QVERIFY2(importInto(*other, first, &error), qPrintable(error));
    const RegStore::Handle again
            = other->openKey(RegStore::ClassesRoot, QStringLiteral("CLSID\\{abc}"));
    // Byte comparison via hex makes any difference in encoding, order or wrapping visible.
    QCOMPARE(RegFile::exportKey(*other, again).toHex(), first.toHex());
}

// Names that differ from others only by a byte-order mark or by characters outside ASCII
// come back from an export as they went in, each listed key opens and no key is its own child.
void tst_RegFileStore::exactNamesRoundTrip()
{
    const QString bom(QChar(0xFEFF));
    // An ANSI file whose key name uses Latin-1 bytes F6 and DF; it also holds two values whose
    // names differ only by the DF byte.
    const QByteArray file = "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Test\\Gr\xF6\xDF"
                            "e]\r\n\"Gr\xF6\xDF"
                            "e\"=\"1\"\r\n\"Gr\xF6"
                            "e\"=\"2\"\r\n";
    QString error;
    QVERIFY2(importInto(store(), file, &error), qPrintable(error));
    const RegStore::Handle test = store().openKey(RegStore::LocalMachine, QStringLiteral("Test"));
    // A key named only by a byte-order mark, placed next to the non-ASCII key.
    const RegStore::Handle key = makeKey(store(), QStringLiteral("HKLM\\Test\\") + bom);
    // The name with a leading byte-order mark must stay distinct from plain "Name".
    QVERIFY(store().setValue(key, bom + "Name", RegType::Sz, (bom + "x").toUtf8() + '\0'));
    QVERIFY(store().setValue(key, QStringLiteral("Name"), RegType::Sz, QByteArray("y", 2)));

    const QStringList names = store().subkeys(test);
    // Subkeys are listed with their exact characters; no byte-order mark is dropped and no
    // character is folded.
    QCOMPARE(names, QStringList({QStringLiteral("Gr\u00F6\u00DFe"), bom}));
    for (const QString &name : names) {
        const RegStore::Handle sub = store().openKey(test, name);
        // Each listed name opens its own key and never resolves back to Test itself.
        QVERIFY(sub && sub != test);
        QCOMPARE(store().values(sub).size(), 2);
    }

    const QByteArray exported = RegFile::exportKey(store(), test);
    const QString text = exportedText(exported);
    // Only the plain name matches, so the byte-order-mark name was written with its mark intact.
    QCOMPARE(text.count(QLatin1String("\"Name\"=")), 1);
    RegStore other(m_dir->filePath(QStringLiteral("b.db")));
    QVERIFY2(importInto(other, exported, &error), qPrintable(error));
    QCOMPARE(tree(other, other.openKey(RegStore::LocalMachine, QStringLiteral("Test"))),
             tree(store(), test));
}

void tst_RegFileStore::treeLimitsAtImport_data()
{
    QTest::addColumn<QByteArray>("keyLine");
    QTest::addColumn<QString>("reason");
    // One level more than MaxDepth below the hive.
    QStringList deep(RegStore::MaxDepth + 1, QStringLiteral("L"));
    QTest::newRow("too deep") << ("[HKEY_LOCAL_MACHINE\\" + deep.join(u'\\').toLatin1() + "]")
                              << QStringLiteral("512 levels");
    // 130 names of 255 characters, each within the per-name limit, add up to 130*256-1 = 33279
    // characters before the hive prefix, which exceeds 32767.
    QStringList longPath(130, QString(255, u'p'));
    QTest::newRow("path too long")
            << ("[HKEY_LOCAL_MACHINE\\" + longPath.join(u'\\').toLatin1() + "]")
            << QStringLiteral("32767 characters");
}

void tst_RegFileStore::treeLimitsAtImport()
{
    QFETCH(QByteArray, keyLine);
    QFETCH(QString, reason);
    // A valid value comes before the over-limit key, so the test also shows that it is not
    // written.
    const QByteArray file = makeFile(Ansi4, "\"v\"=\"1\"\n" + keyLine + "\n\"w\"=\"2\"\n");
    QString error;
    QVERIFY(!importInto(store(), file, &error));
    // Only the first 300 characters are printed, because the error may quote the huge path.
    QVERIFY2(error.startsWith(QLatin1String("line 4: ")) && error.contains(reason),
             qPrintable(error.left(300)));
    QCOMPARE(tree(store(), RegStore::LocalMachine), QStringList({"HKEY_LOCAL_MACHINE"}));

    // Up to the limit, the tree goes in and comes out again.
    const RegStore::Handle deepest = makeKey(
            store(), QStringLiteral("HKLM\\") + QStringList(RegStore::MaxDepth, "L").join(u'\\'));
    QVERIFY(deepest);
    QVERIFY(store().setValue(deepest, QStringLiteral("v"), RegType::Sz, QByteArray("deep", 5)));
    // Exports the whole hive so the deepest key's full path goes through the writer and the
    // reader.
    const QByteArray exported = RegFile::exportKey(store(), RegStore::LocalMachine);
    RegStore other(m_dir->filePath(QStringLiteral("b.db")));
    QVERIFY2(importInto(other, exported, &error), qPrintable(error));
    QCOMPARE(tree(other, RegStore::LocalMachine), tree(store(), RegStore::LocalMachine));
}

// Runs the tests with a core application only; no GUI is needed.
QTEST_GUILESS_MAIN(tst_RegFileStore)
#include "tst_regfilestore.moc"
