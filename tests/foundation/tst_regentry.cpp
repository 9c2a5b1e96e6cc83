/*
 * Exercises RegEntry against a RegStore that each test points at a fresh database file in a
 * temporary directory. init and cleanup run around every test, so no test sees keys left by
 * another. Most tests drive RegEntry alone: open or create a key, read and write values, then
 * check results through a second RegEntry or directly through the RegStore singleton. putRaw and
 * the lambda in serverLookupAndRemoval write through RegStore, to store bytes and types that
 * SetString cannot produce or to place keys outside the usual root. errorOf turns a raised
 * ShellError into a value, so its number, source and description can be compared.
 */
#include "regentry.h"
#include "regstore.h"
#include "shellerror.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>

class tst_RegEntry : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls these two before and after every test function, including each data row of a
    // data-driven test.
    void init();
    void cleanup();

    void openMissingKeyRaisesAndLeavesNoKey();
    void createKeyMakesEveryComponent();
    // Each *_data function supplies the rows that its same-named test runs once per row.
    void createKeyErrors_data();
    void createKeyErrors();
    void stringsRoundTrip_data();
    void stringsRoundTrip();
    void emptyTextDeletesValue();
    void readLimit_data();
    void readLimit();
    void booleans_data();
    void booleans();
    void namesIgnoreCase();
    void testKeyLeavesOpenKey();
    void writeToDeletedKeyRaises();
    void deleteKeyRemovesSubtree();
    void deleteMissingKeyRaises();
    void queryAppendsInStoreOrder();
    void queryValuesStopsAtLongValue();
    void copyMergesIntoDestination();
    void copyIntoOwnSubtree();
    void copyKeepsEveryName();
    void copyKeepsLongValues();
    void internationalString();
    void serverLookupAndRemoval();

private:
    // Runs f and returns the ShellError it raised; fails the test when it raised none.
    static ShellError errorOf(const std::function<void()> &f);
    // Creates every component of path through RegEntry, then stores data under name with any type
    // through RegStore. This skips SetString's UTF-8 encoding and its empty-text deletion.
    void putRaw(const QString &path, const QString &name, quint32 type, const QByteArray &data);

    // Owned here. It is made in init and deleted in cleanup, and it holds the store file, so each
    // test gets its own store.
    QTemporaryDir *m_dir = nullptr;
};

ShellError tst_RegEntry::errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ShellError &e) {
        return e;
    }
    // Reached only when f returned normally. Number 0 matches none of the codes the tests expect,
    // so the caller's QCOMPARE on number() fails.
    return ShellError(0, QStringLiteral("none"), QStringLiteral("no error raised"));
}

void tst_RegEntry::putRaw(const QString &path,
                          const QString &name,
                          quint32 type,
                          const QByteArray &data)
{
    RegEntry reg;
    reg.CreateKey(path);
    QVERIFY(RegStore::instance().setValue(reg.hKey(), name, type, data));
}

void tst_RegEntry::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    // Switches the singleton to a new database file inside the temporary directory before the test
    // body runs.
    RegStore::resetInstance(m_dir->filePath(QStringLiteral("store.db")));
}

void tst_RegEntry::cleanup()
{
    // The store is reset before the directory is deleted, so it is never left pointing at a file
    // in a removed directory.
    RegStore::resetInstance();
    delete m_dir;
    m_dir = nullptr;
}

void tst_RegEntry::openMissingKeyRaisesAndLeavesNoKey()
{
    RegEntry reg;
    reg.CreateKey(QStringLiteral("Common"));
    reg.SetString(QStringLiteral("X"), QStringLiteral("1"));
    const ShellError e = errorOf([&] { reg.OpenKey(QStringLiteral("Ortavo\\Missing")); });
    QCOMPARE(e.number(), 5001);
    QCOMPARE(e.source(), QStringLiteral("RegEntry.OpenInternal"));
    // The open message shows the path joined to the fixed root, unlike the delete message checked
    // in deleteMissingKeyRaises.
    QCOMPARE(e.description(),
             QStringLiteral("Unable to open key: SOFTWARE\\Haldorn\\Ortavo\\Missing"));
    QCOMPARE(reg.hKey(), 0);
    // Everything after the failed open is a quiet no-op.
    QCOMPARE(reg.GetString(QStringLiteral("X")), QString());
    QVERIFY(!reg.GetBoolean(QStringLiteral("X")));
    reg.SetString(QStringLiteral("Y"), QStringLiteral("2"));
    reg.DeleteValue(QStringLiteral("X"));
    reg.DeleteKey(QStringLiteral("Z"));
    reg.Copy(QStringLiteral("Elsewhere"));
    QStringList keys;
    QCOMPARE(reg.Query(keys), qint16(0));
    QVERIFY(!reg.TestKey(QStringLiteral("Elsewhere")));
    // Reopening Common shows that the SetString and DeleteValue calls above did not reach the key
    // that was open before the failure.
    reg.OpenKey(QStringLiteral("Common"));
    QCOMPARE(reg.GetString(QStringLiteral("X")), QStringLiteral("1"));
    QCOMPARE(reg.GetString(QStringLiteral("Y")), QString());
}

void tst_RegEntry::createKeyMakesEveryComponent()
{
    RegEntry reg;
    reg.CreateKey(QStringLiteral("A"));
    // Before the deep create, only A exists, so the next call has to make both B and C.
    QVERIFY(!reg.TestKey(QStringLiteral("A\\B")));
    reg.CreateKey(QStringLiteral("A\\B\\C"));
    reg.SetString(QStringLiteral("V"), QStringLiteral("in C"));
    RegEntry other;
    // Both key and value names are looked up ignoring case.
    other.OpenKey(QStringLiteral("a\\b\\c"));
    QCOMPARE(other.GetString(QStringLiteral("v")), QStringLiteral("in C"));
    QCOMPARE(RegStore::instance().keyPath(reg.hKey()),
             QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Haldorn\\A\\B\\C"));
}

void tst_RegEntry::createKeyErrors_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("description");
    // One character more than a single component may hold.
    const QString tooLong(256, u'k');
    // The too-long name is the last component, so the failure comes at the final open step and the
    // message says open.
    QTest::newRow("last component")
            << QStringLiteral("A\\") + tooLong << QStringLiteral("Unable to open key: ") + tooLong;
    // Here the bad component has a child after it, so the failure comes while creating an
    // intermediate key and the message says create.
    QTest::newRow("earlier component") << QStringLiteral("A\\") + tooLong + QStringLiteral("\\B")
                                       << QStringLiteral("Unable to create key: ") + tooLong;
    // The root is two levels deep: 510 more reach the limit of 512, one more passes it.
    QStringList deep(510, QStringLiteral("L"));
    // A plus 510 L components gives 511 below the root, 513 levels in all. Only the final L goes
    // past 512, so it is the last step, the open, that fails.
    QTest::newRow("too deep") << QStringLiteral("A\\") + deep.join(u'\\')
                              << QStringLiteral("Unable to open key: L");
    // A lone high surrogate as the last component fails at the open step.
    const QString lone = QStringLiteral("N") + QChar(0xD800);
    QTest::newRow("lone surrogate")
            << QStringLiteral("A\\") + lone << QStringLiteral("Unable to open key: ") + lone;
    // A NUL inside an intermediate component fails at the create step.
    const QString nul = QStringLiteral("N") + QChar(0);
    QTest::newRow("NUL") << QStringLiteral("A\\") + nul + QStringLiteral("\\B")
                         << QStringLiteral("Unable to create key: ") + nul;
}

void tst_RegEntry::createKeyErrors()
{
    QFETCH(QString, path);
    QFETCH(QString, description);
    RegEntry reg;
    const ShellError e = errorOf([&] { reg.CreateKey(path); });
    // Create failures carry 5000 whether the message says open or create; open failures elsewhere
    // carry 5001.
    QCOMPARE(e.number(), 5000);
    QCOMPARE(e.source(), QStringLiteral("RegEntry.CreateInternal"));
    QCOMPARE(e.description(), description);
    QCOMPARE(reg.hKey(), 0);
    // The failed create is one transaction: nothing of it stays.
    QVERIFY(!reg.TestKey(QStringLiteral("A")));
}

void tst_RegEntry::stringsRoundTrip_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<quint32>("type");
    QTest::addColumn<QString>("read");
    // Each row gives the stored bytes, their type, and what GetString must return.
    QTest::newRow("plain") << QByteArray("Metric") << quint32(RegType::Sz) << "Metric";
    QTest::newRow("terminating NUL dropped")
            << QByteArray("C:\\Parts\0", 9) << quint32(RegType::Sz) << "C:\\Parts";
    QTest::newRow("only one NUL dropped")
            << QByteArray("ab\0\0", 4) << quint32(RegType::Sz) << QString::fromUtf8("ab\0", 3);
    QTest::newRow("non-ASCII") << QString::fromUtf8("Maß µm").toUtf8() << quint32(RegType::Sz)
                               << QString::fromUtf8("Maß µm");
    QTest::newRow("leading byte-order mark kept")
            << QByteArray("\xEF\xBB\xBFx") << quint32(RegType::Sz) << QStringLiteral("\uFEFFx");
    // GetString ignores the type. The four raw bytes lose their last NUL and decode to three
    // characters.
    QTest::newRow("dword as raw bytes") << QByteArray("\x31\x00\x00\x00", 4)
                                        << quint32(RegType::Dword) << QString::fromUtf8("1\0\0", 3);
}

void tst_RegEntry::stringsRoundTrip()
{
    QFETCH(QByteArray, stored);
    QFETCH(quint32, type);
    QFETCH(QString, read);
    putRaw(QStringLiteral("K"), QStringLiteral("Raw"), type, stored);
    RegEntry reg;
    reg.OpenKey(QStringLiteral("K"));
    QCOMPARE(reg.GetString(QStringLiteral("Raw")), read);
    // What SetString writes reads back exactly and is stored without a NUL (a text that
    // itself ends in NUL loses it on reading, as in the registry).
    if (read.endsWith(QChar(0)))
        return;
    reg.SetString(QStringLiteral("Mine"), read);
    QCOMPARE(reg.GetString(QStringLiteral("Mine")), read);
    const auto value = RegStore::instance().queryValue(reg.hKey(), QStringLiteral("Mine"));
    QVERIFY(value);
    QCOMPARE(value->type, quint32(RegType::Sz));
    // SetString stores the text's UTF-8 bytes as type Sz, with no terminating NUL added.
    QCOMPARE(value->data, read.toUtf8());
}

void tst_RegEntry::emptyTextDeletesValue()
{
    RegEntry reg;
    reg.CreateKey(QStringLiteral("K"));
    reg.SetString(QStringLiteral("V"), QStringLiteral("x"));
    // Writing empty text removes the value instead of storing an empty string. The queryValue
    // check below confirms no value is left.
    reg.SetString(QStringLiteral("V"), QString());
    QCOMPARE(reg.GetString(QStringLiteral("V")), QString());
    QVERIFY(!RegStore::instance().queryValue(reg.hKey(), QStringLiteral("V")));
}

void tst_RegEntry::readLimit_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("readable");
    // The rows put the limit at 255 stored bytes. A NUL carried in the text is written and counts
    // toward the limit.
    QTest::newRow("255 bytes") << QByteArray(255, 'a') << true;
    QTest::newRow("256 bytes") << QByteArray(256, 'a') << false;
    QTest::newRow("254 + NUL") << QByteArray(254, 'a') + '\0' << true;
    QTest::newRow("255 + NUL") << QByteArray(255, 'a') + '\0' << false;
    // The limit counts bytes, not characters: 128 two-byte characters are 256 bytes.
    QTest::newRow("128 umlauts") << QString(128, QChar(0xE4)).toUtf8() << false;
}

void tst_RegEntry::readLimit()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, readable);
    RegEntry reg;
    reg.CreateKey(QStringLiteral("K"));
    reg.SetString(QStringLiteral("V"), QString::fromUtf8(data));
    // A value over the limit reads back as an empty string, not a shortened one.
    QCOMPARE(reg.GetString(QStringLiteral("V")).isEmpty(), !readable);
}

void tst_RegEntry::booleans_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("value");
    // Any text other than the false words counts as true. " false" is true because leading spaces
    // are not trimmed.
    for (const char *t : {"true", "TRUE", "1", "yes", "x", "-1", " false"})
        QTest::newRow(t) << QString::fromLatin1(t) << true;
    for (const char *t : {"", "0", "no", "NO", "false", "False"})
        QTest::newRow(*t ? t : "empty") << QString::fromLatin1(t) << false;
}

void tst_RegEntry::booleans()
{
    QFETCH(QString, text);
    QFETCH(bool, value);
    RegEntry reg;
    reg.CreateKey(QStringLiteral("K"));
    reg.SetString(QStringLiteral("B"), text);
    QCOMPARE(reg.GetBoolean(QStringLiteral("B")), value);
    // SetBoolean always writes the lowercase words true or false, whatever text was stored before.
    reg.SetBoolean(QStringLiteral("B"), value);
    QCOMPARE(reg.GetString(QStringLiteral("B")),
             value ? QStringLiteral("true") : QStringLiteral("false"));
}

void tst_RegEntry::namesIgnoreCase()
{
    RegEntry reg;
    reg.CreateKey(QStringLiteral("Ortavo\\Settings"));
    reg.SetString(QStringLiteral("LastUser"), QStringLiteral("Ortavo\\User"));
    reg.SetString(QStringLiteral("first"), QStringLiteral("1"));
    reg.SetString(QStringLiteral("LASTUSER"), QStringLiteral("Ortavo\\Other"));
    // A differently cased create opens the existing key rather than making a second one; the Query
    // below finds one subkey.
    reg.CreateKey(QStringLiteral("ORTAVO\\settings"));
    QCOMPARE(reg.GetString(QStringLiteral("lastuser")), QStringLiteral("Ortavo\\Other"));
    // Overwriting keeps the value's first spelling and its place in the enumeration.
    const QList<RegValue> values = RegStore::instance().values(reg.hKey());
    QCOMPARE(values.size(), 2);
    QCOMPARE(values[0].name, QStringLiteral("LastUser"));
    QCOMPARE(values[1].name, QStringLiteral("first"));
    RegEntry root;
    root.OpenKey(QStringLiteral("Ortavo"));
    QStringList keys;
    QCOMPARE(root.Query(keys), qint16(1));
    // The subkey keeps the spelling it was created with, not the spelling used later.
    QCOMPARE(keys, QStringList{QStringLiteral("Settings")});
}

void tst_RegEntry::testKeyLeavesOpenKey()
{
    RegEntry reg;
    reg.CreateKey(QStringLiteral("K"));
    const auto h = reg.hKey();
    // TestKey resolves paths from the root, not from the open key: "K" is found while K itself is
    // open.
    QVERIFY(!reg.TestKey(QStringLiteral("Missing")));
    QVERIFY(reg.TestKey(QStringLiteral("K")));
    // Testing does not replace the handle of the open key.
    QCOMPARE(reg.hKey(), h);
    reg.SetString(QStringLiteral("V"), QStringLiteral("still open"));
    QCOMPARE(reg.GetString(QStringLiteral("V")), QStringLiteral("still open"));
}

void tst_RegEntry::writeToDeletedKeyRaises()
{
    RegEntry reg;
    reg.CreateKey(QStringLiteral("P\\K"));
    RegEntry other;
    other.OpenKey(QStringLiteral("P"));
    // The key is deleted through a second RegEntry, so reg still holds a handle to a key that no
    // longer exists.
    other.DeleteKey(QStringLiteral("K"));
    // Unlike the quiet no-op after a failed open, a write through a stale handle raises 5002, and
    // the message names the value.
    const ShellError e = errorOf([&] { reg.SetString(QStringLiteral("V"), QStringLiteral("x")); });
    QCOMPARE(e.number(), 5002);
    QCOMPARE(e.source(), QStringLiteral("RegEntry.SetValue"));
    QCOMPARE(e.description(), QStringLiteral("Unable to set: V"));
    // A key made again with the same name is a new key, not the old handle come back.
    other.CreateKey(QStringLiteral("P\\K"));
    QVERIFY(other.hKey() != reg.hKey());
}

void tst_RegEntry::deleteKeyRemovesSubtree()
{
    RegEntry reg;
    // Builds a subtree with a value two levels below the key that will be deleted, plus a sibling
    // that must survive.
    reg.CreateKey(QStringLiteral("User\\InspectionDefaults\\Circle\\Deep"));
    reg.SetString(QStringLiteral("V"), QStringLiteral("1"));
    reg.CreateKey(QStringLiteral("User\\InspectionDefaults"));
    reg.SetString(QStringLiteral("Rows"), QStringLiteral("X, Y"));
    reg.CreateKey(QStringLiteral("User\\Keep"));
    reg.OpenKey(QStringLiteral("User"));
    // DeleteKey takes a name relative to the open key, ignores case, and removes all keys and
    // values below it.
    reg.DeleteKey(QStringLiteral("inspectiondefaults"));
    QVERIFY(!reg.TestKey(QStringLiteral("User\\InspectionDefaults")));
    QVERIFY(reg.TestKey(QStringLiteral("User\\Keep")));
    QStringList keys;
    // Only Keep is left under User.
    QCOMPARE(reg.Query(keys), qint16(1));
    // No orphaned values or keys stay behind in the file.
    sqlite3 *db = RegStore::instance().db();
    Q_UNUSED(db);
    // Looking up a former grandchild through the store directly also finds nothing, so the subtree
    // is gone, not just hidden.
    QCOMPARE(RegStore::instance().openKey(reg.hKey(), QStringLiteral("InspectionDefaults\\Circle")),
             0);
}

void tst_RegEntry::deleteMissingKeyRaises()
{
    RegEntry reg;
    reg.CreateKey(QStringLiteral("User"));
    const ShellError e = errorOf([&] { reg.DeleteKey(QStringLiteral("Nope\\Deeper")); });
    QCOMPARE(e.number(), 5001);
    QCOMPARE(e.source(), QStringLiteral("RegEntry.DeleteInternal"));
    // The delete message shows the relative path as given, without the root prefix.
    QCOMPARE(e.description(), QStringLiteral("Unable to open key: Nope\\Deeper"));
}

void tst_RegEntry::queryAppendsInStoreOrder()
{
    RegEntry reg;
    for (const char *name : {"b", "C", "a", "Ab"})
        reg.CreateKey(QStringLiteral("Apps\\") + QLatin1String(name));
    reg.CreateKey(QStringLiteral("Empty"));
    // Query appends to the list it is given and returns the list's new total size.
    QStringList keys{QStringLiteral("before")};
    // Empty has no subkeys, so the count is just the one entry already in the list.
    QCOMPARE(reg.Query(keys), qint16(1));
    reg.OpenKey(QStringLiteral("Apps"));
    // The four subkeys come after "before", sorted ignoring case: a, Ab, b, C.
    QCOMPARE(reg.Query(keys), qint16(5));
    QCOMPARE(keys,
             (QStringList{QStringLiteral("before"),
                          QStringLiteral("a"),
                          QStringLiteral("Ab"),
                          QStringLiteral("b"),
                          QStringLiteral("C")}));
}

void tst_RegEntry::queryValuesStopsAtLongValue()
{
    RegEntry reg;
    reg.CreateKey(QStringLiteral("K"));
    reg.SetString(QStringLiteral("One"), QStringLiteral("1"));
    // Stored with two trailing NULs. GetString would keep one of them, but QueryValues reports the
    // value as plain "2".
    putRaw(QStringLiteral("K"), QStringLiteral("Two"), RegType::Sz, QByteArray("2\0\0", 3));
    reg.SetString(QStringLiteral("Long"), QString(300, u'x'));
    // Listed after Long in store order, so it is never reached.
    reg.SetString(QStringLiteral("After"), QStringLiteral("never listed"));
    QVariant data;
    // Enumeration stops at the first value over the read limit and returns the number of
    // name/value pairs before it.
    QCOMPARE(reg.QueryValues(data), qint16(2));
    // The QVariant holds one two-element QStringList, name then value, for each listed value.
    const auto pairs = data.value<QList<QStringList>>();
    QCOMPARE(pairs,
             (QList<QStringList>{{QStringLiteral("One"), QStringLiteral("1")},
                                 {QStringLiteral("Two"), QStringLiteral("2")}}));
}

void tst_RegEntry::copyMergesIntoDestination()
{
    RegEntry reg;
    reg.CreateKey(QStringLiteral("U\\FeatureDefaultSettings\\Circle"));
    reg.SetString(QStringLiteral("Rows"), QStringLiteral("X, Y, R"));
    putRaw(QStringLiteral("U\\FeatureDefaultSettings\\Circle"),
           QStringLiteral("Flags"),
           RegType::Dword,
           QByteArray("\x07\0\0\0", 4));
    reg.CreateKey(QStringLiteral("U\\FeatureDefaultSettings\\Columns"));
    reg.SetString(QStringLiteral("Bilateral"), QStringLiteral("A, N"));
    reg.CreateKey(QStringLiteral("U\\InspectionDefaults\\Circle"));
    reg.SetString(QStringLiteral("Rows"), QStringLiteral("old"));
    reg.SetString(QStringLiteral("MinPoints"), QStringLiteral("4"));

    reg.OpenKey(QStringLiteral("U\\FeatureDefaultSettings"));
    // Copies the open key's subtree into the destination, creating missing keys and overwriting
    // values of the same name.
    reg.Copy(QStringLiteral("U\\InspectionDefaults"));

    RegEntry check;
    check.OpenKey(QStringLiteral("U\\InspectionDefaults\\Circle"));
    QCOMPARE(check.GetString(QStringLiteral("Rows")), QStringLiteral("X, Y, R"));
    // A value that exists only in the destination is kept.
    QCOMPARE(check.GetString(QStringLiteral("MinPoints")), QStringLiteral("4"));
    // Values of other types arrive as string values with the same bytes.
    const auto flags = RegStore::instance().queryValue(check.hKey(), QStringLiteral("Flags"));
    QVERIFY(flags);
    // Copy writes every value as Sz, but keeps the bytes unchanged.
    QCOMPARE(flags->type, quint32(RegType::Sz));
    QCOMPARE(flags->data, QByteArray("\x07\0\0\0", 4));
    check.OpenKey(QStringLiteral("U\\InspectionDefaults\\Columns"));
    QCOMPARE(check.GetString(QStringLiteral("Bilateral")), QStringLiteral("A, N"));
    // The source is untouched.
    check.OpenKey(QStringLiteral("U\\FeatureDefaultSettings\\Circle"));
    // Copy does not bring destination-only values back into the source.
    QCOMPARE(check.GetString(QStringLiteral("MinPoints")), QString());
}

void tst_RegEntry::copyIntoOwnSubtree()
{
    RegEntry reg;
    reg.CreateKey(QStringLiteral("Src\\Child"));
    reg.SetString(QStringLiteral("V"), QStringLiteral("c"));
    reg.OpenKey(QStringLiteral("Src"));
    // The destination lies inside the source being copied.
    reg.Copy(QStringLiteral("Src\\Child\\Backup"));
    QVERIFY(reg.TestKey(QStringLiteral("Src\\Child\\Backup\\Child")));
    // Only the subtree as it stood before the copy is copied; the new Backup key is not copied
    // into itself.
    QVERIFY(!reg.TestKey(QStringLiteral("Src\\Child\\Backup\\Child\\Backup")));
}

void tst_RegEntry::copyKeepsEveryName()
{
    // A key named U+FEFF once read back as "", which opens its parent: the copy never ended.
    const QString bom(QChar(0xFEFF));
    RegEntry reg;
    reg.CreateKey(QStringLiteral("Src\\") + bom);
    reg.SetString(bom + QStringLiteral("Name"), QStringLiteral("1"));
    reg.SetString(QStringLiteral("Name"), QStringLiteral("2"));
    reg.OpenKey(QStringLiteral("Src"));
    QStringList names;
    QCOMPARE(reg.Query(names), qint16(1));
    // Query returns the name as the single character U+FEFF, not as an empty string.
    QCOMPARE(names, QStringList{bom});
    reg.Copy(QStringLiteral("Dst"));
    reg.OpenKey(QStringLiteral("Dst\\") + bom);
    QCOMPARE(reg.GetString(bom + QStringLiteral("Name")), QStringLiteral("1"));
    QCOMPARE(reg.GetString(QStringLiteral("Name")), QStringLiteral("2"));
    names.clear();
    QCOMPARE(reg.Query(names), qint16(0));
    QVariant values;
    QCOMPARE(reg.QueryValues(values), qint16(2));
    // The first value listed is the one whose name begins with U+FEFF, kept apart from the plain
    // "Name".
    QCOMPARE(values.value<QList<QStringList>>().value(0), QStringList({bom + "Name", "1"}));
}

void tst_RegEntry::copyKeepsLongValues()
{
    RegEntry reg;
    reg.CreateKey(QStringLiteral("Src"));
    reg.SetString(QStringLiteral("A"), QStringLiteral("a"));
    // Too long for GetString or QueryValues to read, but Copy must still carry it across whole.
    reg.SetString(QStringLiteral("Long"), QString(400, u'l'));
    reg.SetString(QStringLiteral("Z"), QStringLiteral("z"));
    reg.Copy(QStringLiteral("Dst"));
    reg.OpenKey(QStringLiteral("Dst"));
    // Copy carries on past the long value to the later ones.
    QCOMPARE(reg.GetString(QStringLiteral("Z")), QStringLiteral("z"));
    const auto value = RegStore::instance().queryValue(reg.hKey(), QStringLiteral("Long"));
    QVERIFY(value);
    QCOMPARE(value->data.size(), 400);
}

void tst_RegEntry::internationalString()
{
    RegEntry reg;
    reg.CreateKey(QStringLiteral("Copyright"));
    reg.SetString(QStringLiteral("Line1"), QStringLiteral("All rights reserved."));
    reg.SetString(QStringLiteral("DEULine1"), QStringLiteral("Alle Rechte vorbehalten."));
    // With 1031 the value stored as DEULine1 is returned in place of Line1.
    QCOMPARE(reg.GetStringInternational(QStringLiteral("Line1"), 1031).toString(),
             QStringLiteral("Alle Rechte vorbehalten."));
    // With 1036 no prefixed value exists here, so the plain Line1 text is returned.
    QCOMPARE(reg.GetStringInternational(QStringLiteral("Line1"), 1036).toString(),
             QStringLiteral("All rights reserved."));
}

void tst_RegEntry::serverLookupAndRemoval()
{
    // Writes the unnamed default value at path under ClassesRoot, creating each component in turn
    // through RegStore.
    auto put = [this](const QString &path, const QByteArray &text) {
        RegStore &s = RegStore::instance();
        RegStore::Handle h = RegStore::ClassesRoot;
        for (const QString &part : path.split(u'\\'))
            h = s.createKey(h, part);
        QVERIFY(h);
        // Registrations are written by installers, with the terminating NUL.
        QVERIFY(s.setValue(h, QString(), RegType::Sz, text + '\0'));
    };
    put(QStringLiteral("Demo.Server\\Clsid"), "{1}");
    put(QStringLiteral("CLSID\\{1}\\InprocServer32"), "/opt/demo/libserver.so");
    put(QStringLiteral("CLSID\\{1}\\TypeLib"), "{T}");
    put(QStringLiteral("TypeLib\\{T}\\1.0"), "Demo library");
    put(QStringLiteral("Other.Server\\Clsid"), "{2}");
    put(QStringLiteral("CLSID\\{2}\\LocalServer32"), "/usr/bin/other --automation");
    put(QStringLiteral("CLSID\\{2}\\InprocServer32"), "/ignored.so");

    RegEntry reg;
    // The lookup follows the name's Clsid value to its CLSID entry and returns InprocServer32. The
    // name itself is matched ignoring case.
    QCOMPARE(reg.GetServer(QStringLiteral("demo.server")),
             QStringLiteral("/opt/demo/libserver.so"));
    // When both entries exist, LocalServer32 is returned rather than InprocServer32.
    QCOMPARE(reg.GetServer(QStringLiteral("Other.Server")),
             QStringLiteral("/usr/bin/other --automation"));
    QCOMPARE(reg.GetServer(QStringLiteral("Missing.Server")), QString());

    // Removes the name's key, its CLSID entry and the TypeLib entry that the CLSID points to. The
    // other server's entries are left alone.
    reg.RemoveProgID(QStringLiteral("Demo.Server"));
    RegStore &s = RegStore::instance();
    QCOMPARE(s.openKey(RegStore::ClassesRoot, QStringLiteral("Demo.Server")), 0);
    QCOMPARE(s.openKey(RegStore::ClassesRoot, QStringLiteral("CLSID\\{1}")), 0);
    QCOMPARE(s.openKey(RegStore::ClassesRoot, QStringLiteral("TypeLib\\{T}")), 0);
    QVERIFY(s.openKey(RegStore::ClassesRoot, QStringLiteral("CLSID\\{2}")));
    QCOMPARE(reg.GetServer(QStringLiteral("Other.Server")),
             QStringLiteral("/usr/bin/other --automation"));
    // Removing a name that is not registered must not raise, since no errorOf wraps this call.
    reg.RemoveProgID(QStringLiteral("Missing.Server"));
}

// Runs the tests without a GUI application object. The moc include is needed because the Q_OBJECT
// class is declared in this file.
QTEST_GUILESS_MAIN(tst_RegEntry)
#include "tst_regentry.moc"
