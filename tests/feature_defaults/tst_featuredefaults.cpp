/*
 * Tests the FeatureDefaults model against a store holding two copies of the inspection defaults:
 * saved defaults and a working copy. init gives each test its own numbered store file through
 * StoreScope and fills both copies through writeCopies. Tests then change stored values, load them
 * with CreateRowsTab or CreateColumnsTab, edit the records, save, and compare the store using the
 * get, put and dump helpers. failWritesOf makes chosen writes fail, which checks that a failed
 * save leaves both copies as they were, and allowWrites undoes it.
 */
#include "errorof.h"
#include "featuredefaults.h"
#include "modstringres.h"
#include "regentry.h"
#include "regstore.h"
#include "storefault.h"
#include "storescope.h"
#include "testfiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kUser = QStringLiteral("Ortavo\\User");
// The saved defaults; the model calls that take a bool work on this copy when it is true and on
// kWorking when it is false.
const QString kSaved = QStringLiteral("Ortavo\\User\\FeatureDefaultSettings");
const QString kWorking = QStringLiteral("Ortavo\\User\\InspectionDefaults");

// Index of a feature type in the table.
int typeIndex(const char *key)
{
    // A linear search by key name through the table returns the first match, or -1 when no type
    // has that key.
    for (int i = 0; i < FeatureDefaults::FeatureCount; ++i) {
        if (qstrcmp(FeatureDefaults::featureTypes()[i].key, key) == 0)
            return i;
    }
    return -1;
}

void put(const QString &key, const QString &name, const QString &data)
{
    // CreateKey comes first, so a value can be put under a key that does not exist yet.
    RegEntry reg;
    reg.CreateKey(key);
    reg.SetString(name, data);
}

QString get(const QString &key, const QString &name)
{
    RegEntry reg;
    // A missing key reads as the "<no key>" marker, so tests can tell it apart from a key whose
    // value is empty.
    if (!reg.TestKey(key))
        return QStringLiteral("<no key>");
    reg.OpenKey(key);
    return reg.GetString(name);
}

void removeKey(const QString &parent, const QString &key)
{
    RegEntry reg;
    reg.OpenKey(parent);
    // DeleteKey removes the named subkey of the opened parent.
    reg.DeleteKey(key);
}

// Every key and value below a key, one line each, to compare whole copies.
QStringList dump(const QString &key)
{
    QStringList lines;
    RegEntry reg;
    // A missing key dumps as an empty list.
    if (!reg.TestKey(key))
        return lines;
    reg.OpenKey(key);
    RegStore &store = RegStore::instance();
    // Breadth-first walk from the opened key, with every path relative to it, so two copies under
    // different parents give equal dumps when their contents match.
    QList<std::pair<QString, RegStore::Handle>> todo = {{QString(), reg.hKey()}};
    while (!todo.isEmpty()) {
        const auto [path, h] = todo.takeFirst();
        // Each key writes its own line, so empty subkeys show up: a root holding Rows "X" and an
        // empty subkey Cone dumps as "", "=Rows:X" and "\Cone".
        lines.append(path);
        for (const RegValue &v : store.values(h))
            lines.append(path + u'=' + v.name + u':' + QString::fromUtf8(v.data));
        for (const auto &[name, sub] : store.subkeyHandles(h))
            todo.append({path + u'\\' + name, sub});
    }
    return lines;
}

// The slots' codes, "" for an empty slot, without the empty tail.
QStringList slotCodes(const std::array<DefaultEntry, FeatureRowsRecord::Slots> &rows)
{
    QStringList codes;
    for (const DefaultEntry &e : rows)
        codes.append(e.Taken ? e.Code : QString());
    // The empty slots at the end are dropped, so slots X, empty, Y, empty, empty compare as {"X",
    // "", "Y"}.
    while (!codes.isEmpty() && codes.last().isEmpty())
        codes.removeLast();
    return codes;
}

} // namespace

// The model and its store: lists as stored, the two copies, what a save keeps and what a failing
// store leaves.
class tst_FeatureDefaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void parseRegEntry_data();
    void parseRegEntry();
    void rowsLoadAndSave_data();
    void rowsLoadAndSave();
    void removedRowsKeepStoredRows();
    void minPointsSaved();
    void leastMinimum_data();
    void leastMinimum();
    void columnsLoadAndSave_data();
    void columnsLoadAndSave();
    void unloadedColumnsWriteNothing();
    void missingKeysOneError_data();
    void missingKeysOneError();
    void saveMakesMissingKeys();
    void failingWriteChangesNothing_data();
    void failingWriteChangesNothing();
    void resetCopiesSavedDefaults();
    void resetWithoutSavedDefaultsKeepsWorkingCopy();
    void activePlaneSwap();
    void blankColumnAlwaysOffered();

private:
    // Both copies complete, as an installation has them.
    static void writeCopies();
    // This directory lasts for the whole test case, and each test uses a new file inside it.
    QTemporaryDir m_dir;
    // Reset in cleanup, which ends that test's store.
    std::unique_ptr<StoreScope> m_store;
};

void tst_FeatureDefaults::initTestCase()
{
    // English string files are loaded once, so the expected messages built from string resources
    // match what the model raises.
    useEnglishStrings(QStringLiteral(SOURCE_DIR "/resources/strings"));
}

void tst_FeatureDefaults::writeCopies()
{
    // The same content goes into both copies, so a test can change one copy and see that the other
    // was not touched.
    for (const QString &copy : {kSaved, kWorking}) {
        for (const FeatureType &type : FeatureDefaults::featureTypes()) {
            const QString key = copy + u'\\' + QLatin1String(type.key);
            put(key, QStringLiteral("Rows"), QStringLiteral("X, Y, Z"));
            // Only types with a least minimum get MinPoints, set two above it; Cone, whose least
            // minimum is 6 going by leastMinimum_data, therefore starts at 8.
            if (type.leastMinimum > 0)
                put(key, QStringLiteral("MinPoints"), QString::number(type.leastMinimum + 2));
        }
        put(copy + QLatin1String("\\Columns"),
            QStringLiteral("Bilateral"),
            QStringLiteral("A, N, D"));
        put(copy + QLatin1String("\\Columns"), QStringLiteral("Limit"), QStringLiteral("A, P, M"));
        RegEntry reg;
        // Headings is created empty, because only its existence is checked.
        reg.CreateKey(copy + QLatin1String("\\Headings"));
    }
}

void tst_FeatureDefaults::init()
{
    // The counter gives every test a new file, r1.db, r2.db and so on, because the directory is
    // shared by the whole test case.
    static int n = 0;
    m_store = std::make_unique<StoreScope>(m_dir.filePath(QStringLiteral("r%1.db").arg(++n)));
    writeCopies();
}

void tst_FeatureDefaults::cleanup()
{
    // Writes are allowed again before the store goes, so a test that stopped while writes were
    // blocked does not pass that on to the next test.
    allowWrites();
    m_store.reset();
}

void tst_FeatureDefaults::parseRegEntry_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("item");
    // Items are counted from 1 and trimmed of blanks; n past the end, zero or negative gives "",
    // as does an empty item between two commas.
    QTest::newRow("first") << "X,Y , Z" << 1 << "X";
    QTest::newRow("blanks trimmed") << "X,Y , Z" << 2 << "Y";
    QTest::newRow("last") << "X,Y , Z" << 3 << "Z";
    QTest::newRow("past the end") << "X,Y , Z" << 4 << "";
    QTest::newRow("empty item") << "X,,Y" << 2 << "";
    QTest::newRow("after an empty item") << "X,,Y" << 3 << "Y";
    QTest::newRow("trailing comma") << "X," << 2 << "";
    QTest::newRow("empty value") << "" << 1 << "";
    QTest::newRow("zero") << "X" << 0 << "";
    QTest::newRow("negative") << "X" << -1 << "";
    // A trailing prime is part of the code and is kept.
    QTest::newRow("prime kept") << "A', AN'" << 2 << "AN'";
}

void tst_FeatureDefaults::parseRegEntry()
{
    QFETCH(QString, value);
    QFETCH(int, n);
    QFETCH(QString, item);
    QCOMPARE(FeatureDefaults::ParseRegEntry(value, n), item);
}

void tst_FeatureDefaults::rowsLoadAndSave_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("places");
    QTest::addColumn<bool>("activePlane");
    QTest::addColumn<QString>("saved");
    // Each row gives the stored text, the codes expected in the slots ("" for an empty slot),
    // whether the active-plane flag is set, and the text written back.
    QTest::newRow("blanks") << "X,Y , Z" << QStringList{"X", "Y", "Z"} << false << "X, Y, Z";
    // Loading stops at the first empty item, so Y after the double comma is not loaded.
    QTest::newRow("empty item ends") << "X,,Y" << QStringList{"X"} << false << "X";
    // An unknown code still takes a slot, which stays empty, and the save leaves it out.
    QTest::newRow("unknown code keeps its place")
            << "X, Q, Y" << QStringList{"X", "", "Y"} << false << "X, Y";
    // Stored plane-axis codes such as "1" and "2" set ActivePlane on load.
    QTest::newRow("plane axis") << "2" << QStringList{"2"} << true << "2";
    QTest::newRow("plane axes among others")
            << "1, 2, DI" << QStringList{"1", "2", "DI"} << true << "1, 2, DI";
    // Lowercase x is not a known code and is treated like any unknown one.
    QTest::newRow("letter case counts") << "x, Y" << QStringList{"", "Y"} << false << "Y";
    QTest::newRow("one short code") << "A" << QStringList{"A"} << false << "A";
    // A repeated code is taken once, and its second slot stays empty.
    QTest::newRow("repeated code once")
            << "X, X, Y" << QStringList{"X", "", "Y"} << false << "X, Y";
    // Unknown codes push known ones past the 23 places: they close up, none is lost.
    const QString longList
            = QStringList(22, QStringLiteral("Q")).join(u',') + QLatin1String(", X, Y, FM");
    QTest::newRow("longer than its places")
            << longList << QStringList{"X", "Y", "FM"} << false << "X, Y, FM";
    QStringList all;
    // With nothing chosen and the axes not swapped, availableRows offers every row code, so this
    // row round-trips the whole list.
    for (const QString &code : FeatureDefaults::availableRows({}, false))
        all.append(code);
    QTest::newRow("every row") << all.join(QStringLiteral(", ")) << all << false
                               << all.join(QStringLiteral(", "));
}

void tst_FeatureDefaults::rowsLoadAndSave()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, places);
    QFETCH(bool, activePlane);
    QFETCH(QString, saved);
    // Only the working copy's Cone is changed, and the model loads that copy because the argument
    // is false.
    const QString key = kWorking + QLatin1String("\\Cone");
    put(key, QStringLiteral("Rows"), stored);
    FeatureDefaults model(kUser);
    model.CreateRowsTab(false);
    const FeatureRowsRecord &cone = model.rowsRecord(typeIndex("Cone"));
    QCOMPARE(slotCodes(cone.Rows), places);
    QCOMPARE(cone.ActivePlane, activePlane);
    QCOMPARE(cone.KeyName, QStringLiteral("Cone"));
    // 40050 is the same type id the leastMinimum rows give for Cone.
    QCOMPARE(cone.FeatureTypeId, 40050);
    // The list text is compared only when the first slot holds a known code.
    if (!places.isEmpty() && !places.first().isEmpty())
        QCOMPARE(cone.Rows[0].ListText, FeatureDefaults::rowText(places.first()));
    model.SaveRows(false);
    QCOMPARE(get(key, QStringLiteral("Rows")), saved);
    // The other copy is not touched.
    QCOMPARE(get(kSaved + QLatin1String("\\Cone"), QStringLiteral("Rows")),
             QStringLiteral("X, Y, Z"));
}

void tst_FeatureDefaults::removedRowsKeepStoredRows()
{
    FeatureDefaults model(kUser);
    model.CreateRowsTab(false);
    // Clearing Plane's rows and saving must leave its stored rows as they were.
    model.ClearRowsName(typeIndex("Plane"));
    model.SaveRows(false);
    QCOMPARE(get(kWorking + QLatin1String("\\Plane"), QStringLiteral("Rows")),
             QStringLiteral("X, Y, Z"));
}

// An emptied field of a type that has one removes the minimum; a type without the field keeps
// whatever is stored.
void tst_FeatureDefaults::minPointsSaved()
{
    // Point has no minimum field, so this stored value must survive the save.
    put(kWorking + QLatin1String("\\Point"), QStringLiteral("MinPoints"), QStringLiteral("7"));
    FeatureDefaults model(kUser);
    model.CreateRowsTab(false);
    FeatureRowsRecord &cone = model.rowsRecord(typeIndex("Cone"));
    QVERIFY(cone.HasMinPoints);
    // 8 is the value writeCopies stored: Cone's least minimum of 6 plus 2.
    QCOMPARE(cone.MinPoints, QStringLiteral("8"));
    cone.MinPoints.clear();
    cone.HasMinPoints = false;
    FeatureRowsRecord &sphere = model.rowsRecord(typeIndex("Sphere"));
    // The Sphere keeps HasMinPoints, so its new value 12 must be written.
    sphere.MinPoints = QStringLiteral("12");
    model.SaveRows(false);
    QCOMPARE(get(kWorking + QLatin1String("\\Cone"), QStringLiteral("MinPoints")), QString());
    QCOMPARE(get(kWorking + QLatin1String("\\Sphere"), QStringLiteral("MinPoints")),
             QStringLiteral("12"));
    QCOMPARE(get(kWorking + QLatin1String("\\Point"), QStringLiteral("MinPoints")),
             QStringLiteral("7"));
    QCOMPARE(get(kWorking + QLatin1String("\\Angle"), QStringLiteral("MinPoints")), QString());
}

void tst_FeatureDefaults::leastMinimum_data()
{
    QTest::addColumn<qint32>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    // A number below the type's least minimum is refused. Empty or non-numeric text is not, "0005"
    // counts as 5, and a type with no least minimum, such as Point, refuses nothing.
    QTest::newRow("cone 5") << 40050 << "5" << true;
    QTest::newRow("cone 6") << 40050 << "6" << false;
    QTest::newRow("cone empty") << 40050 << "" << false;
    QTest::newRow("cone not a number") << 40050 << "abc" << false;
    QTest::newRow("cone leading zeros") << 40050 << "0005" << true;
    QTest::newRow("line 1") << 40039 << "1" << true;
    QTest::newRow("line 2") << 40039 << "2" << false;
    QTest::newRow("point has none") << 40037 << "1" << false;
    QTest::newRow("circle 3") << 40041 << "3" << false;
    QTest::newRow("sphere 3") << 40044 << "3" << true;
}

void tst_FeatureDefaults::leastMinimum()
{
    QFETCH(qint32, type);
    QFETCH(QString, text);
    QFETCH(bool, refused);
    QCOMPARE(FeatureDefaults::belowLeastMinimum(type, text), refused);
}

void tst_FeatureDefaults::columnsLoadAndSave_data()
{
    QTest::addColumn<QString>("bilateral");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("savedBilateral");
    QTest::addColumn<QString>("savedLimit");
    // Each row gives the stored Bilateral and Limit lists and the text each should save as.
    QTest::newRow("as stored") << "N, A, P, M, D, O"
                               << "A, P, M, O, B"
                               << "N, A, P, M, D, O"
                               << "A, P, M, O, B";
    // The blank column B may repeat, and every repeat is kept in both lists.
    QTest::newRow("repeated blank") << "A, B, B, N"
                                    << "B, B, B, B, B, B"
                                    << "A, B, B, N"
                                    << "B, B, B, B, B, B";
    // D and N are no limit columns; a repeated A is kept once.
    QTest::newRow("codes of the other kind") << "A, A, N"
                                             << "A, D, N, P"
                                             << "A, N"
                                             << "A, P";
    QTest::newRow("single codes") << "B"
                                  << "O"
                                  << "B"
                                  << "O";
    // Unknown Q items take up places, and the known codes after them close up: nine items give "A,
    // N", and seven give "O".
    QTest::newRow("longer than its places") << "Q, Q, Q, Q, Q, Q, Q, A, N"
                                            << "Q, Q, Q, Q, Q, Q, O"
                                            << "A, N"
                                            << "O";
}

void tst_FeatureDefaults::columnsLoadAndSave()
{
    QFETCH(QString, bilateral);
    QFETCH(QString, limit);
    QFETCH(QString, savedBilateral);
    QFETCH(QString, savedLimit);
    const QString key = kSaved + QLatin1String("\\Columns");
    put(key, QStringLiteral("Bilateral"), bilateral);
    put(key, QStringLiteral("Limit"), limit);
    FeatureDefaults model(kUser);
    // true loads the saved copy, whose Columns key was just written; record 0 is the bilateral
    // list and record 1 the limit list.
    model.CreateColumnsTab(true);
    QCOMPARE(model.columnsRecord(0).ColumnTypeId, FeatureDefaults::BilateralId);
    QCOMPARE(model.columnsRecord(1).ColumnTypeId, FeatureDefaults::LimitId);
    // The stored values are overwritten before the save, so the checks show that the save writes
    // the loaded lists and does not just leave the earlier text in place.
    put(key, QStringLiteral("Bilateral"), QStringLiteral("O"));
    put(key, QStringLiteral("Limit"), QStringLiteral("O"));
    model.SaveColumns(true);
    QCOMPARE(get(key, QStringLiteral("Bilateral")), savedBilateral);
    QCOMPARE(get(key, QStringLiteral("Limit")), savedLimit);
}

// The columns page never shown: its records are empty and nothing is written.
void tst_FeatureDefaults::unloadedColumnsWriteNothing()
{
    // A snapshot of the whole Columns subtree, compared after a write in which only the rows tab
    // was loaded.
    const QStringList before = dump(kWorking + QLatin1String("\\Columns"));
    FeatureDefaults model(kUser);
    model.CreateRowsTab(false);
    model.write(false);
    QCOMPARE(dump(kWorking + QLatin1String("\\Columns")), before);
}

void tst_FeatureDefaults::missingKeysOneError_data()
{
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("named");
    // named is the full key path that the single error message must contain.
    QTest::newRow("a feature key") << "Cone" << kWorking + QLatin1String("\\Cone");
    QTest::newRow("the columns") << "Columns" << kWorking + QLatin1String("\\Columns");
    QTest::newRow("the headings") << "Headings" << kWorking + QLatin1String("\\Headings");
    // An empty removed means the whole working copy is deleted from the user key.
    QTest::newRow("the whole copy") << "" << kWorking;
}

// One error names what is missing; everything that is there is still loaded.
void tst_FeatureDefaults::missingKeysOneError()
{
    QFETCH(QString, removed);
    QFETCH(QString, named);
    if (removed.isEmpty())
        removeKey(kUser, QStringLiteral("InspectionDefaults"));
    else
        removeKey(kWorking, removed);
    // The expected text comes from the same string resource, filled with the missing path.
    const QString message = modStringRes::FormatResourceString(42650, {named});
    FeatureDefaults model(kUser);
    QString text;
    // Loading the rows fails with 5001 only when Cone or the whole copy is gone, and returns 0
    // otherwise.
    const bool rowsMissing = removed.isEmpty() || removed == QLatin1String("Cone");
    QCOMPARE(errorOf([&] { model.CreateRowsTab(false); }, &text), rowsMissing ? 5001 : 0);
    if (rowsMissing)
        QCOMPARE(text, message);
    // With only one part missing, Circle still loads X, Y and Z, so the error does not stop the
    // other types from loading.
    if (!removed.isEmpty())
        QCOMPARE(slotCodes(model.rowsRecord(typeIndex("Circle")).Rows),
                 (QStringList{"X", "Y", "Z"}));
    const bool columnsMissing = removed.isEmpty() || removed == QLatin1String("Columns");
    QCOMPARE(errorOf([&] { model.CreateColumnsTab(false); }, &text), columnsMissing ? 5001 : 0);
    if (columnsMissing) {
        QCOMPARE(
                text,
                modStringRes::FormatResourceString(42650, {kWorking + QLatin1String("\\Columns")}));
    }
    const bool headingsMissing = removed.isEmpty() || removed == QLatin1String("Headings");
    // For the headings, only the error code is checked.
    QCOMPARE(errorOf([&] { model.UnloadHeadings(false); }), headingsMissing ? 5001 : 0);
}

// A save puts back the keys the copy lacked, so the next load is whole again.
void tst_FeatureDefaults::saveMakesMissingKeys()
{
    removeKey(kWorking, QStringLiteral("Cone"));
    removeKey(kWorking, QStringLiteral("Headings"));
    FeatureDefaults model(kUser);
    // The missing Cone key is reported while the rest still loads.
    QCOMPARE(errorOf([&] { model.CreateRowsTab(false); }), 5001);
    model.rowsRecord(typeIndex("Cone")).Rows[0] = {QStringLiteral("DI"), QString(), true};
    // write(false) must create the missing Cone and Headings keys in the working copy.
    model.write(false);
    QCOMPARE(get(kWorking + QLatin1String("\\Cone"), QStringLiteral("Rows")), QStringLiteral("DI"));
    FeatureDefaults again(kUser);
    // A new model on the same store loads rows and headings without error, which shows the keys
    // were made.
    QCOMPARE(errorOf([&] { again.CreateRowsTab(false); }), 0);
    QCOMPARE(errorOf([&] { again.UnloadHeadings(false); }), 0);
}

void tst_FeatureDefaults::failingWriteChangesNothing_data()
{
    QTest::addColumn<bool>("useDefaults");
    QTest::addColumn<QString>("failing");
    // failing is the value name whose writes the store refuses.
    QTest::newRow("accept, rows") << false << "Rows";
    QTest::newRow("accept, columns") << false << "Limit";
    QTest::newRow("save, rows") << true << "Rows";
    // Only the copy to the working copy writes this value: the saved defaults are rolled back.
    QTest::newRow("save, the copy") << true << "Extra";
}

void tst_FeatureDefaults::failingWriteChangesNothing()
{
    QFETCH(bool, useDefaults);
    QFETCH(QString, failing);
    // Extra exists only in the saved Headings, so writing it is part of the copy to the working
    // copy and not of the save itself.
    put(kSaved + QLatin1String("\\Headings"), QStringLiteral("Extra"), QStringLiteral("1"));
    // Both copies are snapshotted before the edits, to be compared after the failed write.
    const QStringList saved = dump(kSaved);
    const QStringList working = dump(kWorking);
    FeatureDefaults model(kUser);
    model.CreateRowsTab(useDefaults);
    model.CreateColumnsTab(useDefaults);
    // Circle's rows are cleared and its first slot set to RO, so its list becomes RO alone.
    model.ClearRowsName(typeIndex("Circle"));
    model.rowsRecord(typeIndex("Circle")).Rows[0] = {QStringLiteral("RO"), QString(), true};
    model.rowsRecord(typeIndex("Cone")).MinPoints = QStringLiteral("9");
    // The limit list is cleared the same way and set to the single column O.
    model.ClearLiColumnsName(1);
    model.columnsRecord(1).Limit[0] = {QStringLiteral("O"), QString(), true};
    QVERIFY(failWritesOf(failing));
    QString text;
    // The write must report error 5002 with a non-empty message.
    QCOMPARE(errorOf([&] { model.write(useDefaults); }, &text), 5002);
    QVERIFY(!text.isEmpty());
    // After the failure, neither copy may differ from its snapshot.
    QCOMPARE(dump(kSaved), saved);
    QCOMPARE(dump(kWorking), working);
    // Once the store takes it, the same model writes.
    allowWrites();
    // The same edited model writes once writes are allowed again.
    model.write(useDefaults);
    const QString copy = useDefaults ? kSaved : kWorking;
    QCOMPARE(get(copy + QLatin1String("\\Circle"), QStringLiteral("Rows")), QStringLiteral("RO"));
    QCOMPARE(get(copy + QLatin1String("\\Columns"), QStringLiteral("Limit")), QStringLiteral("O"));
    // A save on the saved defaults must leave the working copy identical to them.
    if (useDefaults)
        QCOMPARE(dump(kWorking), dump(kSaved));
}

void tst_FeatureDefaults::resetCopiesSavedDefaults()
{
    put(kSaved + QLatin1String("\\Circle"), QStringLiteral("Rows"), QStringLiteral("1, 2, RO"));
    // This key exists only in the working copy; equal dumps after the reset show that it was
    // removed.
    put(kWorking + QLatin1String("\\OnlyInOldCopy"), QStringLiteral("X"), QStringLiteral("1"));
    FeatureDefaults::ResetInspectionDefaults(kUser);
    QCOMPARE(dump(kWorking), dump(kSaved));
    QCOMPARE(get(kWorking + QLatin1String("\\Circle"), QStringLiteral("Rows")),
             QStringLiteral("1, 2, RO"));
    // Without a working copy it is simply made.
    removeKey(kUser, QStringLiteral("InspectionDefaults"));
    // The instance form takes no path and uses the model's own user key.
    FeatureDefaults(kUser).ResetInspectionDefaults();
    QCOMPARE(dump(kWorking), dump(kSaved));
}

void tst_FeatureDefaults::resetWithoutSavedDefaultsKeepsWorkingCopy()
{
    removeKey(kUser, QStringLiteral("FeatureDefaultSettings"));
    const QStringList working = dump(kWorking);
    QString text;
    // With no saved defaults, the reset reports error 5001 with the resource text naming the saved
    // copy's path, and leaves the working copy as it was.
    QCOMPARE(errorOf([] { FeatureDefaults::ResetInspectionDefaults(kUser); }, &text), 5001);
    QCOMPARE(text, modStringRes::FormatResourceString(42651, {kSaved}));
    QCOMPARE(dump(kWorking), working);
    QVERIFY(!working.isEmpty());
    // An empty user path also gives error 5001.
    QCOMPARE(errorOf([] { FeatureDefaults::ResetInspectionDefaults(QString()); }), 5001);
}

// Y chosen, X and Z offered: with the option Y becomes 2 in its place and 1 and 3 are offered.
void tst_FeatureDefaults::activePlaneSwap()
{
    const QStringList chosen = {QStringLiteral("DI"), QStringLiteral("Y"), QStringLiteral("RO")};
    // Before the swap the plain X axis is still offered.
    QVERIFY(FeatureDefaults::availableRows(chosen, false).contains(QStringLiteral("X")));
    const QStringList swapped = FeatureDefaults::swapAxes(chosen, true);
    QCOMPARE(swapped, (QStringList{"DI", "2", "RO"}));
    const QStringList offered = FeatureDefaults::availableRows(swapped, true);
    QVERIFY(offered.contains(QStringLiteral("1")) && offered.contains(QStringLiteral("3")));
    for (const char *code : {"X", "Y", "Z", "2", "DI", "RO"})
        QVERIFY2(!offered.contains(QLatin1String(code)), code);
    QCOMPARE(FeatureDefaults::swapAxes(swapped, false), chosen);
    // The assertion expects 23 - 3 - 3 = 17 codes on offer.
    QCOMPARE(offered.size(), 23 - 3 - 3);
}

void tst_FeatureDefaults::blankColumnAlwaysOffered()
{
    const QStringList chosen = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("B")};
    // B stays on offer although it is chosen twice, while A drops out once it is chosen; the limit
    // list never offers N or D.
    QCOMPARE(FeatureDefaults::availableColumns(FeatureDefaults::BilateralId, chosen),
             (QStringList{"N", "P", "M", "D", "O", "B"}));
    QCOMPARE(FeatureDefaults::availableColumns(FeatureDefaults::LimitId, chosen),
             (QStringList{"P", "M", "O", "B"}));
}

QTEST_GUILESS_MAIN(tst_FeatureDefaults)
#include "tst_featuredefaults.moc"
