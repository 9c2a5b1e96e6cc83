/*
 * Drives the built haldorn-reg executable as a child process and checks its exit status, standard
 * output and standard error for each command. run() points the program at a store through the
 * HALDORN_REGISTRY environment variable. By default that is registry.db inside a temporary folder
 * that init() creates and cleanup() removes, so each test starts with no store file. Input .reg
 * files are written into the same folder with writeFile(), mostly built by makeFile(). After the
 * commands run, storeTree() opens that store file directly through RegStore and flattens it into
 * lines, so tests compare what was stored and not only what the program printed.
 */
#include "regfiletest.h"
#include "regstore.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace RegFileTest;

// The haldorn-reg program as a user runs it: output, messages and exit status of each command,
// always on a store in a temporary folder.
class tst_HaldornReg : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function; a failed QVERIFY here fails that test, since every helper
    // below builds its paths from m_dir.
    void init();
    // Resetting the pointer destroys the QTemporaryDir, which removes the folder with the store
    // and all input and output files, so no state reaches the next test.
    void cleanup();

    void help();
    void usageErrors_data();
    void usageErrors();
    void addAndQuery();
    void addTypes_data();
    void addTypes();
    void queryMissing();
    void deleteValueAndKey();
    void importReportsSkippedLines();
    void importStrictRefuses();
    void importStrictCleanFile();
    void importRefusedHeader();
    void importFailureWritesNothing();
    void importKeepExisting();
    void exportThenImport();
    void unusableStoreFile();
    void specialFilesRefused_data();
    void specialFilesRefused();
    void latin1NamesListAndOpen();
    void runawayContinuationReportedOnce();

private:
    // Outcome of one program run. exitCode stays -1 and both texts stay empty when the process
    // times out or does not exit normally, so any comparison with 0, 1 or 2 fails.
    struct Run
    {
        int exitCode = -1;
        QString out;
        QString err;
    };
    // An empty storePath means registry.db in the temporary folder; tests pass another path only
    // to aim the program at a broken or special store file.
    Run run(const QStringList &args, const QString &storePath = QString());
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Returns the written file's full path, or an empty string if the file cannot be opened or
    // fully written.
    QString writeFile(const QString &name, const QByteArray &bytes);
    QStringList storeTree();

    // Recreated in init() for every test function, so path() can only be used between init() and
    // cleanup().
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_HaldornReg::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_HaldornReg::cleanup()
{
    m_dir.reset();
}

tst_HaldornReg::Run tst_HaldornReg::run(const QStringList &args, const QString &storePath)
{
    QProcess p;
    // Copies the caller's environment and overrides only the store location, so the child keeps
    // PATH, locale and the rest.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HALDORN_REGISTRY"),
               storePath.isEmpty() ? path(QStringLiteral("registry.db")) : storePath);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(HALDORN_REG_PATH), args);
    Run r;
    // Waits up to 30 seconds; a hang or a crash returns the default Run with exitCode -1.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    // Both streams are decoded as UTF-8, which addAndQuery relies on when it compares output
    // holding non-ASCII text.
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString tst_HaldornReg::writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(path(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return f.fileName();
}

// The store's LOCAL_MACHINE tree as "path|name|type|hex" lines (opened read-only per call).
QStringList tst_HaldornReg::storeTree()
{
    // Always reads registry.db, even when a test ran the program against another store path, so in
    // those tests it shows only the default store.
    RegStore store(path(QStringLiteral("registry.db")));
    QStringList out;
    // Depth-first walk: the key's path, then one line per value, then each subkey in the order
    // subkeys() returns. The type is printed in decimal and the data as lowercase hex, so a REG_SZ
    // value "true" becomes ...|Touchscreen|1|7472756500, the four letters plus a 00.
    std::function<void(RegStore::Handle)> walk = [&](RegStore::Handle key) {
        out.append(store.keyPath(key));
        for (const RegValue &v : store.values(key)) {
            out.append(QStringLiteral("%1|%2|%3|%4")
                               .arg(store.keyPath(key), v.name)
                               .arg(v.type)
                               .arg(QString::fromLatin1(v.data.toHex())));
        }
        for (const QString &name : store.subkeys(key))
            walk(store.openKey(key, name));
    };
    // Only the LocalMachine root is walked; with nothing stored the result is the single line
    // HKEY_LOCAL_MACHINE, which the failure cases expect.
    walk(RegStore::LocalMachine);
    return out;
}

// --help exits 0, names the commands, --strict and HKLM, and must not create the store file.
void tst_HaldornReg::help()
{
    const Run r = run({QStringLiteral("--help")});
    QCOMPARE(r.exitCode, 0);
    for (const char *word : {"query", "add", "delete", "import", "export", "--strict", "HKLM"})
        QVERIFY2(r.out.contains(QLatin1String(word)), word);
    QVERIFY(!QFile::exists(path(QStringLiteral("registry.db"))));
}

// Each row is a command line the program must refuse: missing arguments, an unknown command or
// option, or an option that belongs to another command.
void tst_HaldornReg::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("nothing") << QStringList();
    QTest::newRow("unknown command") << QStringList{"frobnicate", "HKLM\\X"};
    QTest::newRow("query without key") << QStringList{"query"};
    QTest::newRow("export without file") << QStringList{"export", "HKLM\\X"};
    QTest::newRow("unknown option") << QStringList{"query", "HKLM", "--bogus"};
    QTest::newRow("value without name") << QStringList{"query", "HKLM", "--value"};
    QTest::newRow("strict outside import") << QStringList{"query", "HKLM", "--strict"};
    QTest::newRow("keep-existing outside import")
            << QStringList{"add", "HKLM\\X", "--keep-existing"};
}

// Usage errors are told apart by exit status 2, while other failures use 1. They go to standard
// error with the program-name prefix and leave standard output empty.
void tst_HaldornReg::usageErrors()
{
    QFETCH(QStringList, args);
    const Run r = run(args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.err.startsWith(QLatin1String("haldorn-reg: ")));
    QVERIFY(r.out.isEmpty());
}

// Keys and value names match without regard to case. HKLM and the full hive name both work, a
// lower-case path reaches the key first created as SOFTWARE, and query prints the stored spelling.
void tst_HaldornReg::addAndQuery()
{
    const QString key = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Haldorn\\Ortavo\\Settings");
    QCOMPARE(run({"add", key}).exitCode, 0);
    // Without --type the data is stored as REG_SZ, type 1, as the storeTree check at the end
    // shows.
    QCOMPARE(run({"add", key, "--value", "Touchscreen", "--data", "true"}).exitCode, 0);
    // 42 is given in decimal and shown in hex as 0x2a.
    QCOMPARE(run({"add", key, "--value", "Count", "--type", "REG_DWORD", "--data", "42"}).exitCode,
             0);
    // --default addresses the unnamed value, which query lists as (Default).
    QCOMPARE(run({"add", key, "--default", "--data", "d\u00E9faut"}).exitCode, 0);
    QCOMPARE(run({"add", "HKLM\\SOFTWARE\\Haldorn\\Ortavo\\Settings\\b"}).exitCode, 0);
    // The lower-case parent path finds the existing Settings key; the new subkey keeps its own
    // spelling, A.
    QCOMPARE(run({"add", "hklm\\software\\haldorn\\ortavo\\settings\\A"}).exitCode, 0);

    Run r = run({"query", "HKLM\\Software\\Haldorn\\Ortavo\\Settings"});
    QCOMPARE(r.exitCode, 0);
    // Values appear in the order they were added, followed by the subkeys, where A comes before b
    // although b was created first.
    QCOMPARE(r.out,
             QStringLiteral("\n"
                            "HKEY_LOCAL_MACHINE\\SOFTWARE\\Haldorn\\Ortavo\\Settings\n"
                            "    Touchscreen    REG_SZ    true\n"
                            "    Count    REG_DWORD    0x2a\n"
                            "    (Default)    REG_SZ    d\u00E9faut\n"
                            "\n"
                            "HKEY_LOCAL_MACHINE\\SOFTWARE\\Haldorn\\Ortavo\\Settings\\A\n"
                            "HKEY_LOCAL_MACHINE\\SOFTWARE\\Haldorn\\Ortavo\\Settings\\b\n"
                            "\n"));
    // count finds Count, and --value limits the listing to that one value.
    r = run({"query", key, "--value", "count"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out,
             QStringLiteral("\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Haldorn\\Ortavo\\Settings\n"
                            "    Count    REG_DWORD    0x2a\n\n"));
    // An empty --value name selects the default value, the same one --default addresses.
    r = run({"query", key, "--value", ""});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains(QStringLiteral("(Default)    REG_SZ    d\u00E9faut")));
    QVERIFY(storeTree().contains(QStringLiteral(
            "HKEY_LOCAL_MACHINE\\SOFTWARE\\Haldorn\\Ortavo\\Settings|Touchscreen|1|7472756500")));
}

// stored is "decimal type|lowercase hex of the bytes" and shown is the query text after the name.
// 0xDEADbeef is stored little-endian as efbeadde and shown as 0xdeadbeef. REG_QWORD 1 becomes
// eight bytes of type 11. The literal backslash-zero in the multi row separates strings, giving 61
// 00 62 63 00 00. Type names match in any case.
void tst_HaldornReg::addTypes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stored"); // type|hex
    QTest::addColumn<QString>("shown");
    QTest::newRow("sz") << "REG_SZ"
                        << "abc" << 0 << "1|61626300"
                        << "REG_SZ    abc";
    QTest::newRow("expand") << "reg_expand_sz"
                            << "%PATH%" << 0 << "2|25504154482500"
                            << "REG_EXPAND_SZ    %PATH%";
    QTest::newRow("multi") << "REG_MULTI_SZ"
                           << "a\\0bc" << 0 << "7|610062630000"
                           << "REG_MULTI_SZ    a\\0bc";
    QTest::newRow("dword hex") << "REG_DWORD"
                               << "0xDEADbeef" << 0 << "4|efbeadde"
                               << "REG_DWORD    0xdeadbeef";
    // 4294967296 is 2^32, one more than a DWORD can hold.
    QTest::newRow("dword too big") << "REG_DWORD"
                                   << "4294967296" << 1 << ""
                                   << "";
    QTest::newRow("dword not a number") << "REG_DWORD"
                                        << "ten" << 1 << ""
                                        << "";
    QTest::newRow("qword") << "REG_QWORD"
                           << "1" << 0 << "11|0100000000000000"
                           << "REG_QWORD    0x1";
    QTest::newRow("binary") << "REG_BINARY"
                            << "0aFF" << 0 << "3|0aff"
                            << "REG_BINARY    0AFF";
    // Three hex digits cannot form whole bytes.
    QTest::newRow("binary odd digits") << "REG_BINARY"
                                       << "abc" << 1 << ""
                                       << "";
    QTest::newRow("none") << "REG_NONE"
                          << "" << 0 << "0|"
                          << "REG_NONE    ";
    QTest::newRow("unknown type") << "REG_FOO"
                                  << "x" << 1 << ""
                                  << "";
}

// A refused add exits 1 with a message and leaves the store with only its root, so neither the
// value nor the key HKLM\T was written.
void tst_HaldornReg::addTypes()
{
    QFETCH(QString, type);
    QFETCH(QString, data);
    QFETCH(int, exitCode);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    const Run r = run({"add", "HKLM\\T", "--value", "V", "--type", type, "--data", data});
    QCOMPARE(r.exitCode, exitCode);
    const QStringList tree = storeTree();
    if (exitCode != 0) {
        QVERIFY(!r.err.isEmpty());
        QCOMPARE(tree, QStringList{"HKEY_LOCAL_MACHINE"});
        return;
    }
    QVERIFY(tree.contains(QStringLiteral("HKEY_LOCAL_MACHINE\\T|V|") + stored));
    const Run q = run({"query", "HKLM\\T", "--value", "V"});
    // query prints four spaces, the name, four spaces, then the type and data; binary data is
    // shown as uppercase hex.
    QVERIFY2(q.out.contains(QStringLiteral("    V    ") + shown + '\n'), qPrintable(q.out));
}

// A missing key and a missing value both exit 1. A key in another hive also exits 1, with a
// message that names HKEY_LOCAL_MACHINE.
void tst_HaldornReg::queryMissing()
{
    QCOMPARE(run({"add", "HKLM\\T"}).exitCode, 0);
    Run r = run({"query", "HKLM\\Nope"});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains(QLatin1String("does not exist")));
    r = run({"query", "HKLM\\T", "--value", "nope"});
    QCOMPARE(r.exitCode, 1);
    r = run({"query", "HKEY_CURRENT_USER\\Software"});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains(QLatin1String("HKEY_LOCAL_MACHINE")));
}

// Deletion matches names without regard to case and exits 1 when the target is already gone.
// Deleting SUB removes Sub together with its subkey Deep, and deleting the hive root is refused.
// Afterwards T remains with none of its three values.
void tst_HaldornReg::deleteValueAndKey()
{
    QCOMPARE(run({"add", "HKLM\\T\\Sub\\Deep", "--value", "x", "--data", "1"}).exitCode, 0);
    QCOMPARE(run({"add", "HKLM\\T", "--value", "y", "--data", "2"}).exitCode, 0);
    QCOMPARE(run({"add", "HKLM\\T", "--default", "--data", "3"}).exitCode, 0);
    QCOMPARE(run({"delete", "HKLM\\T", "--value", "Y"}).exitCode, 0);
    QCOMPARE(run({"delete", "HKLM\\T", "--value", "y"}).exitCode, 1);
    QCOMPARE(run({"delete", "HKLM\\T", "--default"}).exitCode, 0);
    QCOMPARE(run({"delete", "HKLM\\T\\SUB"}).exitCode, 0);
    QCOMPARE(run({"delete", "HKLM\\T\\Sub"}).exitCode, 1);
    QCOMPARE(run({"delete", "HKLM"}).exitCode, 1);
    QCOMPARE(storeTree(), QStringList({"HKEY_LOCAL_MACHINE", "HKEY_LOCAL_MACHINE\\T"}));
}

void tst_HaldornReg::importReportsSkippedLines()
{
    const QString file = writeFile(QStringLiteral("in.reg"),
                                   makeFile(Utf16Le5,
                                            "\"Good\"=\"1\"\n"
                                            "#bad\n"
                                            "\"Also\"=dword:123456789\n"
                                            "[HKEY_CURRENT_USER\\Software]\n"
                                            "\"Gone\"=\"2\"\n"));
    const Run r = run({"import", file});
    QCOMPARE(r.exitCode, 0);
    // Splitting on line ends without empty parts gives exactly one entry per report.
    const QStringList lines = r.err.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines.at(0).startsWith(file + QStringLiteral(":4: ")), qPrintable(lines.at(0)));
    QVERIFY(lines.at(1).startsWith(file + QStringLiteral(":5: ")));
    QVERIFY(lines.at(2).startsWith(file + QStringLiteral(":6: ")));
    QVERIFY(lines.at(2).contains(QLatin1String("HKEY_CURRENT_USER")));
    QVERIFY(lines.at(3).startsWith(file + QStringLiteral(":7: ")));
    QCOMPARE(storeTree(),
             QStringList({"HKEY_LOCAL_MACHINE",
                          "HKEY_LOCAL_MACHINE\\Test",
                          "HKEY_LOCAL_MACHINE\\Test|Good|1|3100"}));
}

void tst_HaldornReg::importStrictRefuses()
{
    QCOMPARE(run({"add", "HKLM\\Test", "--value", "Old", "--data", "old"}).exitCode, 0);
    const QStringList before = storeTree();
    const QString file
            = writeFile(QStringLiteral("in.reg"),
                        makeFile(Ansi4, "\"Old\"=\"new\"\n\"New\"=\"x\"\n\"x\"=DWORD:1\n"));
    const Run r = run({"import", file, "--strict"});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains(file + QStringLiteral(":5: ")));
    QVERIFY(r.err.contains(QLatin1String("--strict")));
    QCOMPARE(storeTree(), before);
}

// Comment and blank lines are not skipped lines, so --strict accepts the file, prints nothing and
// writes V = "x" (78 00). This also shows that --strict may come before the file name.
void tst_HaldornReg::importStrictCleanFile()
{
    const QString file = writeFile(QStringLiteral("in.reg"),
                                   makeFile(Utf8Bom5, "; a comment\n\n\"V\"=\"x\"\n"));
    const Run r = run({"import", "--strict", file});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.err.isEmpty());
    QVERIFY(storeTree().contains(QStringLiteral("HKEY_LOCAL_MACHINE\\Test|V|1|7800")));
}

// The header is compared with its case, so regedit4 makes the file "not a registration file" and
// nothing is written. A path that does not exist fails with "cannot read".
void tst_HaldornReg::importRefusedHeader()
{
    const QString file = writeFile(QStringLiteral("in.reg"),
                                   "regedit4\r\n[HKEY_LOCAL_MACHINE\\Test]\r\n\"V\"=\"x\"\r\n");
    Run r = run({"import", file});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains(QLatin1String("not a registration file")));
    QCOMPARE(storeTree(), QStringList{"HKEY_LOCAL_MACHINE"});
    r = run({"import", path(QStringLiteral("missing.reg"))});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains(QLatin1String("cannot read")));
}

void tst_HaldornReg::importFailureWritesNothing()
{
    QCOMPARE(run({"add", "HKLM\\Test", "--value", "Old", "--data", "old"}).exitCode, 0);
    const QStringList before = storeTree();
    const QString file = writeFile(QStringLiteral("in.reg"),
                                   makeFile(Ansi4,
                                            "\"Old\"=\"new\"\n"
                                            "[HKEY_LOCAL_MACHINE\\Test\\Made]\n"
                                            "[HKEY_LOCAL_MACHINE\\Test\\"
                                                    + QByteArray(300, 'x') + "]\n"));
    const Run r = run({"import", file});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QLatin1String("line 5")), qPrintable(r.err));
    QVERIFY(r.err.contains(QLatin1String("nothing imported")));
    QCOMPARE(storeTree(), before);
}

// An upgrade's factory file: what the store holds stays as it is (value, type and place), what
// is missing arrives, and nothing of the file deletes.
void tst_HaldornReg::importKeepExisting()
{
    QCOMPARE(run({"add", "HKLM\\Test", "--value", "Old", "--data", "changed"}).exitCode, 0);
    QCOMPARE(run({"add", "HKLM\\Test", "--value", "Num", "--type", "REG_DWORD", "--data", "7"})
                     .exitCode,
             0);
    QCOMPARE(run({"add", "HKLM\\Test\\Gone", "--value", "G", "--data", "g"}).exitCode, 0);
    // After the header and key: Old and Num collide with stored values, New is absent from the
    // store, then come a value deletion, a key deletion, and a new key Made with M.
    const QString file = writeFile(QStringLiteral("in.reg"),
                                   makeFile(Ansi5,
                                            "\"Old\"=\"factory\"\n"
                                            "\"Num\"=\"text\"\n"
                                            "\"New\"=\"x\"\n"
                                            "\"Gone\"=-\n"
                                            "[-HKEY_LOCAL_MACHINE\\Test\\Gone]\n"
                                            "[HKEY_LOCAL_MACHINE\\Test\\Made]\n"
                                            "\"M\"=\"m\"\n"));
    // --strict passes, so kept values and ignored deletions are not reported as skipped lines. Old
    // keeps "changed", and Num keeps its REG_DWORD 7 although the file gives a string. New and the
    // key Made with M arrive, while the key deletion of Test\Gone removes nothing.
    const Run r = run({"import", "--strict", "--keep-existing", file});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(storeTree(),
             QStringList({"HKEY_LOCAL_MACHINE",
                          "HKEY_LOCAL_MACHINE\\Test",
                          "HKEY_LOCAL_MACHINE\\Test|Old|1|6368616e67656400",
                          "HKEY_LOCAL_MACHINE\\Test|Num|4|07000000",
                          "HKEY_LOCAL_MACHINE\\Test|New|1|7800",
                          "HKEY_LOCAL_MACHINE\\Test\\Gone",
                          "HKEY_LOCAL_MACHINE\\Test\\Gone|G|1|6700",
                          "HKEY_LOCAL_MACHINE\\Test\\Made",
                          "HKEY_LOCAL_MACHINE\\Test\\Made|M|1|6d00"}));

    // Without the option the same file overwrites and deletes, as the registry editor does.
    QCOMPARE(run({"import", file}).exitCode, 0);
    // Old now holds factory plus its NUL, and the key deletion removed Test\Gone with its value.
    const QStringList after = storeTree();
    QVERIFY(after.contains(QStringLiteral("HKEY_LOCAL_MACHINE\\Test|Old|1|666163746f727900")));
    QVERIFY(!after.contains(QStringLiteral("HKEY_LOCAL_MACHINE\\Test\\Gone")));
}

void tst_HaldornReg::exportThenImport()
{
    QCOMPARE(run({"add", "HKLM\\SOFTWARE\\Haldorn\\A", "--value", "s", "--data", "x\"y\\z"})
                     .exitCode,
             0);
    QCOMPARE(run({"add",
                  "HKLM\\SOFTWARE\\Haldorn\\B",
                  "--value",
                  "b",
                  "--type",
                  "REG_BINARY",
                  "--data",
                  QString(200, u'a')})
                     .exitCode,
             0);
    const QString file = path(QStringLiteral("out.reg"));
    Run r = run({"export", "HKLM\\SOFTWARE\\Haldorn", file});
    QCOMPARE(r.exitCode, 0);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("\xFF\xFE"
                             "W\0i\0n\0"));
    QVERIFY(bytes.contains(utf16le(QStringLiteral("\"s\"=\"x\\\"y\\\\z\"\r\n"))));
    QVERIFY(bytes.contains(utf16le(QStringLiteral(",\\\r\n  aa,"))));

    const QStringList before = storeTree();
    // Deleting SOFTWARE removes both Haldorn subkeys, so the import has to create everything
    // again.
    QCOMPARE(run({"delete", "HKLM\\SOFTWARE"}).exitCode, 0);
    r = run({"import", file, "--strict"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(storeTree(), before);

    // Exporting a missing key exits 1 and creates no output file; a path whose folders do not
    // exist also exits 1.
    r = run({"export", "HKLM\\SOFTWARE\\Nope", path(QStringLiteral("nope.reg"))});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(!QFile::exists(path(QStringLiteral("nope.reg"))));
    r = run({"export", "HKLM\\SOFTWARE", path(QStringLiteral("no/such/folder/x.reg"))});
    QCOMPARE(r.exitCode, 1);
}

// A store path naming a text file makes query, add and import exit 1 with "not a settings store".
// The file's bytes are compared afterwards to show that no command changed it.
void tst_HaldornReg::unusableStoreFile()
{
    const QByteArray garbage = "This is no database, just some text that must stay as it is.\n";
    const QString bad = writeFile(QStringLiteral("bad.db"), garbage);
    for (const QStringList &args :
         {QStringList{"query", "HKLM"},
          QStringList{"add", "HKLM\\X", "--value", "v", "--data", "1"},
          QStringList{"import", writeFile(QStringLiteral("in.reg"), makeFile(Ansi4, ""))}}) {
        const Run r = run(args, bad);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QLatin1String("not a settings store")), qPrintable(r.err));
    }
    QFile f(bad);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), garbage);
}

// Six rows: a FIFO or a device node standing in for the import file, the export file or the store.
void tst_HaldornReg::specialFilesRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("role");
    for (const char *kind : {"fifo", "device"}) {
        for (const char *role : {"import", "export", "store"})
            QTest::addRow("%s as %s", kind, role) << kind << role;
    }
}

// A FIFO or a link to a device in place of a file: a clear message, at once, and the special
// file is left as it was (neither blocked on, read without end, nor replaced).
void tst_HaldornReg::specialFilesRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, role);
    const QString special = path(QStringLiteral("special"));
    bool viaLink = false;
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(special).constData(), 0600), 0);
    } else if (::mknod(QFile::encodeName(special).constData(), S_IFCHR | 0600, makedev(1, 5))
               != 0) {
        // Without the right to make a device node, link to the system's: harmless to read from,
        // but an export that wrongly followed the link would replace /dev/zero itself.
        if (role == QLatin1String("export"))
            QSKIP("making a device node needs root");
        // The link points at the system device, and the isSymLink check at the end confirms the
        // link was not replaced.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), special));
        viaLink = true;
    }
    // The default store is filled first, so import and export can fail only because of the special
    // file.
    QCOMPARE(run({"add", "HKLM\\Test", "--value", "v", "--data", "1"}).exitCode, 0);

    Run r;
    if (role == QLatin1String("import"))
        r = run({"import", special});
    else if (role == QLatin1String("export"))
        r = run({"export", "HKLM\\Test", special});
    else
        r = run({"query", "HKLM"}, special);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QLatin1String("not a regular file")), qPrintable(r.err));
    const QFileInfo after(special);
    // The special file still exists and is still not a regular file, and a link is still a link.
    QVERIFY(after.exists() && !after.isFile());
    QCOMPARE(after.isSymLink(), viaLink);
}

// A REGEDIT4 file written in Windows-1252: every key query lists opens, and the export holds it.
void tst_HaldornReg::latin1NamesListAndOpen()
{
    const QString file = writeFile(QStringLiteral("in.reg"),
                                   "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Test\\Gr\xF6\xDF"
                                   "e]\r\n\"Gr\xF6\xDF"
                                   "e\"=\"a\"\r\n\"Gr\xF6"
                                   "e\"=\"b\"\r\n");
    QCOMPARE(run({"import", file}).exitCode, 0);
    const QString key = QStringLiteral("HKEY_LOCAL_MACHINE\\Test\\Gr\u00F6\u00DFe");
    QVERIFY(run({"query", "HKLM\\Test"}).out.contains(key));
    const Run r = run({"query", key});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains(QStringLiteral("Gr\u00F6\u00DFe    REG_SZ    a")));
    QVERIFY(r.out.contains(QStringLiteral("Gr\u00F6e    REG_SZ    b")));
    QCOMPARE(run({"export", "HKLM\\Test", path(QStringLiteral("out.reg"))}).exitCode, 0);
    QFile out(path(QStringLiteral("out.reg")));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QVERIFY(out.readAll().contains(utf16le(QLatin1Char('[') + key + QLatin1Char(']'))));
}

void tst_HaldornReg::runawayContinuationReportedOnce()
{
    const QString file = writeFile(
            QStringLiteral("in.reg"),
            makeFile(Ansi4, "\"B\"=hex:01,\\\n" + QByteArray(100000, '\n') + "x\n\"C\"=\"1\"\n"));
    const Run r = run({"import", file});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err.count(u'\n'), 1);
    QVERIFY2(r.err.startsWith(file + QStringLiteral(":3-100004: line 100004: ")),
             qPrintable(r.err));
    QCOMPARE(run({"import", file, "--strict"}).err.count(QLatin1String("100002 line(s)")), 1);
}

QTEST_GUILESS_MAIN(tst_HaldornReg)
#include "tst_haldornreg.moc"
