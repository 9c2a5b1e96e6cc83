/*
 * Exercises ApplicationList against a real store kept in a temporary registry.db file, with a
 * fresh store for each test through the Store helper. Each test fills the store first, then builds
 * a list and calls load before asking it anything, because entries, sorted names and duplicates
 * come from that read. The cases cover how subkeys and names are read, lookup without regard to
 * case, how add picks the first free AppN key and refuses a taken name or a full range, removal of
 * whole subtrees, and a failed write leaving both store and list unchanged. The static helpers
 * commandForPath and startFolder are checked on paths alone.
 */
#include "applicationlist.h"
#include "regentry.h"
#include "regstore.h"
#include "shellerror.h"
#include "storedapplications.h"
#include "storefault.h"
#include "storekeys.h"
#include "storescope.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using Entries = QList<std::pair<QString, QString>>; // subkey, AppName
using Duplicate = ApplicationList::Duplicate;

namespace {

// A store of its own for each test; with bList false there is no Ortavo\Applications at all.
class Store
{
public:
    // The settings key is made in every case and the applications key only when bList is true.
    // Each given entry then goes through writeApplication, in the order given.
    explicit Store(const StoredList &entries = {}, bool bList = true)
        : m_scope(m_dir.filePath(QStringLiteral("registry.db")))
    {
        // m_scope is already built at this point, so the keys land in the file it was given.
        RegEntry reg;
        reg.CreateKey(StoreKeys::settings);
        if (bList)
            reg.CreateKey(StoreKeys::applications);
        for (const Stored &e : entries)
            writeApplication(e);
    }

private:
    // Declared before m_scope so the folder exists when m_scope is built from a path inside it.
    // Members are destroyed in reverse order, so m_scope goes before the folder is removed.
    QTemporaryDir m_dir;
    StoreScope m_scope;
};

// Reduces the list to subkey and AppName pairs in the list's own order, so rows can be compared
// against plain Entries.
Entries entriesOf(const ApplicationList &list)
{
    Entries out;
    for (const ApplicationList::Entry &e : list.entries())
        out.append({e.key, e.name});
    return out;
}

} // namespace

// The application list's rules on a real store, without a display.
class tst_ApplicationList : public QObject
{
    Q_OBJECT

private slots:
    void load_data();
    void load();
    void namesMatchWithoutCase();
    void addTakesFirstFreeNumber_data();
    void addTakesFirstFreeNumber();
    void addStoresTextsAsTyped_data();
    void addStoresTextsAsTyped();
    void addRefusesTakenName();
    void addWhenAllNumbersTaken();
    void removeThenAddReusesNumber();
    void failedWriteChangesNothing_data();
    void failedWriteChangesNothing();
    void commandForPath_data();
    void commandForPath();
    void startFolder_data();
    void startFolder();
};

void tst_ApplicationList::load_data()
{
    QTest::addColumn<StoredList>("stored");
    QTest::addColumn<bool>("keyThere");
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QStringList>("sorted");
    // Each Duplicate holds the later entry's name, then the key of the first entry with that name,
    // then the later entry's key, as the case duplicates row shows.
    QTest::addColumn<QList<Duplicate>>("duplicates");

    // With no applications key at all, load gives an empty list and no duplicates instead of
    // failing.
    QTest::newRow("no key") << StoredList{} << false << Entries{} << QStringList{}
                            << QList<Duplicate>{};
    QTest::newRow("empty key") << StoredList{} << true << Entries{} << QStringList{}
                               << QList<Duplicate>{};
    // Gaps in the numbering change nothing on load. The sorted names follow the names, so
    // Calculator comes before Editor.
    QTest::newRow("App1 and App3")
            << StoredList{{"App1", "Editor", "gedit"}, {"App3", "Calculator", "gnome-calculator"}}
            << true << Entries{{"App1", "Editor"}, {"App3", "Calculator"}}
            << QStringList{"Calculator", "Editor"} << QList<Duplicate>{};
    // The store's order is the keys' alphabetical one (App10 before App2); the add list's is the
    // names', without regard to case.
    QTest::newRow("orders") << StoredList{{"App2", "zeta", "z"},
                                          {"App10", "beta", "b"},
                                          {"App1", "Alpha", "a"}}
                            << true
                            << Entries{{"App1", "Alpha"}, {"App10", "beta"}, {"App2", "zeta"}}
                            << QStringList{"Alpha", "beta", "zeta"} << QList<Duplicate>{};
    // A subkey outside the AppN pattern is still listed when it has a name, while one whose
    // AppName is empty is left out. The entries keep the keys' alphabetical order, App1 before
    // Viewer.
    QTest::newRow("other subkey names")
            << StoredList{{"Viewer", "PDF Viewer", "evince"},
                          {"NoName", "", "xterm"},
                          {"App1", "Editor", "gedit"}}
            << true << Entries{{"App1", "Editor"}, {"Viewer", "PDF Viewer"}}
            << QStringList{"Editor", "PDF Viewer"} << QList<Duplicate>{};
    // The first of each name is listed, each later one named with both keys; reading goes on.
    QTest::newRow("case duplicates")
            << StoredList{{"App1", "Editor", "gedit"},
                          {"App2", "EDITOR", "mousepad"},
                          {"App3", "Calculator", "gnome-calculator"},
                          {"App4", "editor", "kate"}}
            << true << Entries{{"App1", "Editor"}, {"App3", "Calculator"}}
            << QStringList{"Calculator", "Editor"}
            << QList<Duplicate>{{"EDITOR", "App1", "App2"}, {"editor", "App1", "App4"}};
}

void tst_ApplicationList::load()
{
    QFETCH(StoredList, stored);
    QFETCH(bool, keyThere);
    QFETCH(Entries, entries);
    QFETCH(QStringList, sorted);
    QFETCH(QList<Duplicate>, duplicates);
    // keyThere false leaves out the applications key, which the no key row needs.
    Store store(stored, keyThere);
    ApplicationList list;
    list.load();
    QCOMPARE(entriesOf(list), entries);
    QCOMPARE(list.sortedNames(), sorted);
    QCOMPARE(list.duplicates(), duplicates);
    // Holds in every row, so load must create the applications key when the store lacks it.
    QVERIFY(RegEntry().TestKey(StoreKeys::applications));
}

void tst_ApplicationList::namesMatchWithoutCase()
{
    // Ärger checks that case folding reaches letters outside ASCII, not only A to Z.
    Store store({{"App1", "Editor", "gedit --new-window"}, {"App2", "Ärger", "x"}});
    ApplicationList list;
    list.load();
    // pathOf gives the full key path, the applications key plus the subkey, for any casing of the
    // name.
    QCOMPARE(list.pathOf(QStringLiteral("eDITOR")), QStringLiteral("Ortavo\\Applications\\App1"));
    QCOMPARE(list.pathOf(QStringLiteral("äRGER")), QStringLiteral("Ortavo\\Applications\\App2"));
    QCOMPARE(list.runCommand(QStringLiteral("EDITOR")), QStringLiteral("gedit --new-window"));
    // A prefix of a stored name matches nothing. Lookup is by the whole name, and both calls give
    // empty strings.
    QCOMPARE(list.pathOf(QStringLiteral("Edit")), QString());
    QCOMPARE(list.runCommand(QStringLiteral("Edit")), QString());
}

void tst_ApplicationList::addTakesFirstFreeNumber_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("written");
    QTest::newRow("none") << QStringList{} << "App1";
    QTest::newRow("App1 and App3") << QStringList{"App1", "App3"} << "App2";
    // App01 does not take number 1 and Viewer takes none, so App1 stays free.
    QTest::newRow("other names only") << QStringList{"Viewer", "App01"} << "App1";
    // Key names compare without regard to case; a key without a name still takes its number.
    QTest::newRow("app1 in lower case") << QStringList{"app1"} << "App2";
}

void tst_ApplicationList::addTakesFirstFreeNumber()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, written);
    Store store;
    // The keys go in directly through RegEntry, so the list sees them only through load.
    for (const QString &key : std::as_const(keys)) {
        RegEntry reg;
        reg.CreateKey(StoreKeys::applications + u'\\' + key);
        if (key != u"app1")
            reg.SetString(QStringLiteral("AppName"), key + QStringLiteral(" program"));
    }
    ApplicationList list;
    list.load();
    QString key;
    // Row App1 and App3: App1 is taken and App2 is the lowest number with no key. key therefore
    // receives App2, and the entry is stored there.
    QCOMPARE(list.add(QStringLiteral("Calculator"), QStringLiteral("gnome-calculator"), &key),
             ApplicationList::AddResult::Added);
    QCOMPARE(key, written);
    QVERIFY(storedApplications().contains(Stored{written, "Calculator", "gnome-calculator"}));
    // add also puts the new name into the list itself, and it is found here in lower case.
    QVERIFY(list.contains(QStringLiteral("calculator")));
}

void tst_ApplicationList::addStoresTextsAsTyped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("command");
    // Leading and trailing spaces stay in both texts, so add must not trim them.
    QTest::newRow("spaces kept") << "  Report viewer "
                                 << " evince  /srv/reports/today.pdf ";
    QTest::newRow("shell characters")
            << "Clean up; rm"
            << "sh -c 'rm -rf \"$HOME\"/tmp/*' && echo `id` | tee $(date)";
    QTest::newRow("part information file") << "Part info"
                                           << "@/srv/parts/Flange/partinfo.ini@";
    QTest::newRow("umlauts") << "Prüfplan öffnen"
                             << "/opt/prüf/plan --größe=Ä";
    // %0% and %1% stay literal in both the name and the command.
    QTest::newRow("placeholders") << "%0% and %1%"
                                  << "%1% %0%";
}

void tst_ApplicationList::addStoresTextsAsTyped()
{
    QFETCH(QString, name);
    QFETCH(QString, command);
    Store store;
    ApplicationList list;
    list.load();
    QCOMPARE(list.add(name, command), ApplicationList::AddResult::Added);
    // Nothing is trimmed, quoted or substituted: the stored row and runCommand give back the exact
    // texts passed to add.
    QCOMPARE(storedApplications(), StoredList({{"App1", name, command}}));
    QCOMPARE(list.runCommand(name), command);
}

void tst_ApplicationList::addRefusesTakenName()
{
    const StoredList before{{"App1", "Editor", "gedit"}};
    Store store(before);
    ApplicationList list;
    list.load();
    // The name matches Editor without regard to case, so add refuses it and writes nothing.
    QCOMPARE(list.add(QStringLiteral("EDITOR"), QStringLiteral("kate")),
             ApplicationList::AddResult::NameTaken);
    // Another process added the name after this list was read: still refused.
    ApplicationList stale;
    // stale reads the store before App2 is written, so its own copy lacks Calculator.
    stale.load();
    writeApplication({"App2", "Calculator", "gnome-calculator"});
    // add checks the store itself, not only the list it loaded, and refuses the name.
    QCOMPARE(stale.add(QStringLiteral("calculator"), QStringLiteral("kcalc")),
             ApplicationList::AddResult::NameTaken);
    QCOMPARE(storedApplications(),
             StoredList({{"App1", "Editor", "gedit"}, {"App2", "Calculator", "gnome-calculator"}}));
    // After the refusal the stale list knows Calculator, so add brings the list up to date with
    // the store.
    QVERIFY(stale.contains(QStringLiteral("Calculator")));
}

void tst_ApplicationList::addWhenAllNumbersTaken()
{
    Store store;
    {
        // All entries are written in one transaction and committed together before the list reads
        // them. The commit must succeed or the test stops.
        RegStore::Transaction tx(RegStore::instance());
        for (int n = 1; n <= ApplicationList::MaxEntries; ++n)
            writeApplication({QStringLiteral("App%1").arg(n), QStringLiteral("P%1").arg(n), "x"});
        QVERIFY(tx.commit());
    }
    ApplicationList list;
    list.load();
    QCOMPARE(list.entries().size(), ApplicationList::MaxEntries);
    // firstFreeKey is static and reads the store. It gives an empty string once every number has a
    // key.
    QCOMPARE(ApplicationList::firstFreeKey(), QString());
    // With no number free, add returns Full and writes nothing, so the stored count and the list
    // stay as they were.
    QCOMPARE(list.add(QStringLiteral("One more"), QStringLiteral("true")),
             ApplicationList::AddResult::Full);
    QCOMPARE(storedApplications().size(), ApplicationList::MaxEntries);
    QVERIFY(!list.contains(QStringLiteral("One more")));
    // A freed number is taken again, even the last.
    RegEntry reg;
    reg.OpenKey(StoreKeys::applications);
    // The last number is freed directly in the store, without telling the list, so add must look
    // in the store to find it.
    reg.DeleteKey(QStringLiteral("App1000"));
    QString key;
    QCOMPARE(list.add(QStringLiteral("One more"), QStringLiteral("true"), &key),
             ApplicationList::AddResult::Added);
    QCOMPARE(key, QStringLiteral("App1000"));
}

void tst_ApplicationList::removeThenAddReusesNumber()
{
    Store store({{"App1", "Editor", "gedit"},
                 {"App2", "Viewer", "evince"},
                 {"App3", "Calculator", "gnome-calculator"}});
    // A subkey with its own value sits below App2, so remove must delete the whole subtree and not
    // only an empty key.
    RegEntry below;
    below.CreateKey(QStringLiteral("Ortavo\\Applications\\App2\\Window"));
    below.SetString(QStringLiteral("Width"), QStringLiteral("800"));
    ApplicationList list;
    list.load();
    // The name matches Viewer without regard to case, and remove returns true once the key is
    // gone.
    QVERIFY(list.remove(QStringLiteral("VIEWER")));
    QVERIFY(!RegEntry().TestKey(QStringLiteral("Ortavo\\Applications\\App2")));
    QCOMPARE(entriesOf(list), Entries({{"App1", "Editor"}, {"App3", "Calculator"}}));
    // A second removal finds no such name and returns false.
    QVERIFY(!list.remove(QStringLiteral("Viewer")));
    QString key;
    QCOMPARE(list.add(QStringLiteral("Text editor"), QStringLiteral("mousepad"), &key),
             ApplicationList::AddResult::Added);
    // After the removal App2 is again the lowest free number, so the new entry takes it.
    QCOMPARE(key, QStringLiteral("App2"));
}

void tst_ApplicationList::failedWriteChangesNothing_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("name") << "AppName";
    QTest::newRow("command") << "RunCommand";
    QTest::newRow("removal") << "";
}

void tst_ApplicationList::failedWriteChangesNothing()
{
    QFETCH(QString, what);
    const StoredList before{{"App1", "Editor", "gedit"}, {"App3", "Viewer", "evince"}};
    Store store(before);
    ApplicationList list;
    list.load();
    // An empty what selects the removal row. Otherwise what names the value whose writes must fail
    // during add.
    if (what.isEmpty()) {
        // A disk that refuses the deletion of keys.
        QCOMPARE(sqlite3_exec(RegStore::instance().db(),
                              "CREATE TEMP TRIGGER fail BEFORE DELETE ON main.keys "
                              "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                              nullptr,
                              nullptr,
                              nullptr),
                 SQLITE_OK);
        QVERIFY_THROWS_EXCEPTION(ShellError, list.remove(QStringLiteral("Viewer")));
    } else {
        // failWritesOf makes writes of the named value fail, so add throws while writing the new
        // entry.
        QVERIFY(failWritesOf(what));
        QVERIFY_THROWS_EXCEPTION(
                ShellError,
                list.add(QStringLiteral("Calculator"), QStringLiteral("gnome-calculator")));
    }
    allowWrites();
    // Store and list must both equal their state before the call, with no half-written new entry
    // and no half-removed App3.
    QCOMPARE(storedApplications(), before);
    QCOMPARE(entriesOf(list), Entries({{"App1", "Editor"}, {"App3", "Viewer"}}));
    // The store takes the next write as usual.
    QCOMPARE(list.add(QStringLiteral("Calculator"), QStringLiteral("gnome-calculator")),
             ApplicationList::AddResult::Added);
}

void tst_ApplicationList::commandForPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("command");
    QTest::newRow("program") << "/usr/bin/gedit"
                             << "/usr/bin/gedit";
    // partinfo.ini in any case, anywhere in the path and even in a folder name, wraps the path in
    // @ signs. partinfo.txt does not.
    QTest::newRow("PartInfo.INI") << "/srv/parts/Flange/PartInfo.INI"
                                  << "@/srv/parts/Flange/PartInfo.INI@";
    QTest::newRow("in a folder name") << "/srv/partinfo.ini.d/run"
                                      << "@/srv/partinfo.ini.d/run@";
    QTest::newRow("partinfo.txt") << "/srv/parts/partinfo.txt"
                                  << "/srv/parts/partinfo.txt";
}

void tst_ApplicationList::commandForPath()
{
    QFETCH(QString, path);
    QFETCH(QString, command);
    QCOMPARE(ApplicationList::commandForPath(path), command);
}

void tst_ApplicationList::startFolder_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("folder"); // "~" stands for the test's folder

    // Empty and path-free commands give the fallback, because there is no folder to take.
    QTest::newRow("empty") << ""
                           << "fallback";
    QTest::newRow("no path") << "gedit --new-window"
                             << "fallback";
    QTest::newRow("program with arguments") << "~/bin/tool --fast"
                                            << "~/bin";
    // The quotes hold a path with spaces together. Only its folder exists here, not the program
    // inside it.
    QTest::newRow("quoted with spaces") << "\"~/my tools/run me\" -x"
                                        << "~/my tools";
    QTest::newRow("a folder") << "~/bin"
                              << "~/bin";
    // The @ signs around a part information file are dropped, and the file's folder is returned.
    QTest::newRow("part information file") << "@~/parts/Flange/partinfo.ini@"
                                           << "~/parts/Flange";
    // ~/gone does not exist, so a folder that is absent on disk also gives the fallback.
    QTest::newRow("missing folder") << "~/gone/tool"
                                    << "fallback";
}

void tst_ApplicationList::startFolder()
{
    QFETCH(QString, command);
    QFETCH(QString, folder);
    QTemporaryDir dir;
    // Builds the folders the rows refer to. gone is not made.
    for (const char *sub : {"bin", "my tools", "parts/Flange"})
        QVERIFY(QDir(dir.path()).mkpath(QLatin1String(sub)));
    // Creates bin/tool as an empty file, so the program row points at something that exists.
    QFile tool(dir.filePath(QStringLiteral("bin/tool")));
    QVERIFY(tool.open(QIODevice::WriteOnly));
    // Every ~ is replaced in both texts, so the command and the expected folder name the same
    // temporary folder.
    command.replace(u'~', dir.path());
    folder.replace(u'~', dir.path());
    QCOMPARE(ApplicationList::startFolder(command, QStringLiteral("fallback")), folder);
}

QTEST_GUILESS_MAIN(tst_ApplicationList)
#include "tst_applicationlist.moc"
