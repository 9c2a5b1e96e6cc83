/*
 * Tests TolSchemeModel directly, without widgets, on a store file in a new temporary directory for
 * each test. Helpers write scheme subkeys and read values back through RegEntry, and a missing key
 * reads as "<no key>". The static rules PrecisionChoice and lowestFreeNumber are checked on their
 * own. The other tests call load and then use names, read, save, create and remove, checking both
 * what the model answers and what reached the store.
 */
#include "regentry.h"
#include "regstore.h"
#include "shellerror.h"
#include "storefault.h"
#include "storekeys.h"
#include "storescope.h"
#include "tolschememodel.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Scheme = QList<std::pair<QString, QString>>; // value name, text

// The tolerance schemes' store rules on a store of their own, without a display.
class tst_TolSchemeModel : public QObject
{
    Q_OBJECT

private slots:
    // Makes the directory, opens registry.db in it, then creates the schemes key and the user key,
    // since load fails without the schemes key.
    void init();
    // The store is reset before its directory, so the file is let go before the directory is
    // removed. Write failures are lifted first, so none outlives a test.
    void cleanup();
    void precisionChoice_data();
    void precisionChoice();
    void lowestFreeNumber_data();
    void lowestFreeNumber();
    void firstUseCreatesCurrent_data();
    void firstUseCreatesCurrent();
    void missingSchemesKeyIsError5001();
    void sameNamesAreReportedOnce_data();
    void sameNamesAreReportedOnce();
    void emptyToleranceDeletesItsValue();
    void createTakesLowestFreeNumber();
    void createRefusesTakenName_data();
    void createRefusesTakenName();
    void allThousandTakenRefusesNew();
    void failedSaveChangesNothing_data();
    void failedSaveChangesNothing();
    void currentIsNeverDeleted();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StoreScope> m_store;
};

namespace {

// Passed to load and save; ToleranceGuess is kept under it.
const QString kUser = QStringLiteral("Ortavo\\User");

void writeScheme(const QString &key, const Scheme &values)
{
    RegEntry reg;
    reg.CreateKey(StoreKeys::tolSchemes + u'\\' + key);
    for (const auto &[name, text] : values)
        reg.SetString(name, text);
}

// A missing key reads as "<no key>", which keeps it apart from an empty value.
QString value(const QString &key, const QString &name)
{
    RegEntry reg;
    if (!reg.TestKey(key))
        return QStringLiteral("<no key>");
    reg.OpenKey(key);
    return reg.GetString(name);
}

QString schemeValue(const QString &subkey, const QString &name)
{
    return value(StoreKeys::tolSchemes + u'\\' + subkey, name);
}

// Sorted without regard to case, so comparisons do not depend on the order Query returns.
QStringList subkeys()
{
    RegEntry reg;
    reg.OpenKey(StoreKeys::tolSchemes);
    QStringList keys;
    reg.Query(keys);
    keys.sort(Qt::CaseInsensitive);
    return keys;
}

} // namespace

void tst_TolSchemeModel::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_store = std::make_unique<StoreScope>(m_dir->filePath(QStringLiteral("registry.db")));
    RegEntry reg;
    reg.CreateKey(StoreKeys::tolSchemes);
    reg.CreateKey(kUser);
}

void tst_TolSchemeModel::cleanup()
{
    allowWrites();
    m_store.reset();
    m_dir.reset();
}

void tst_TolSchemeModel::precisionChoice_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("choice");
    // Text is trimmed and rounded half to even (2.5 gives 2), then held to 1 to 3. Empty,
    // non-numeric, zero and negative text give 1, and 70000 gives 3.
    QTest::newRow("zero") << "0" << 1;
    QTest::newRow("empty") << "" << 1;
    QTest::newRow("not a number") << "abc" << 1;
    QTest::newRow("negative") << "-2" << 1;
    QTest::newRow("one") << "1" << 1;
    QTest::newRow("two") << "2" << 2;
    QTest::newRow("three") << "3" << 3;
    QTest::newRow("seven") << "7" << 3;
    QTest::newRow("beyond 16 bits") << "70000" << 3;
    QTest::newRow("blanks around") << " 2 " << 2;
    QTest::newRow("half rounds to even") << "2.5" << 2;
}

void tst_TolSchemeModel::precisionChoice()
{
    QFETCH(QString, text);
    QFETCH(int, choice);
    QCOMPARE(TolSchemeModel::PrecisionChoice(text), choice);
}

void tst_TolSchemeModel::lowestFreeNumber_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("number");
    // Key names count without regard to case (TOL1 and tol2 leave 3) and Current is not counted. 0
    // means Tol1 to Tol1000 are all taken, and 1000 means only the last one is free.
    QStringList all{QStringLiteral("Current")};
    for (int n = 1; n <= 1000; ++n)
        all.append(QStringLiteral("Tol%1").arg(n));
    QTest::newRow("none") << QStringList() << 1;
    QTest::newRow("only current") << QStringList{"Current"} << 1;
    QTest::newRow("gap at 2") << QStringList{"Tol1", "Tol3", "Current"} << 2;
    QTest::newRow("case of the key") << QStringList{"TOL1", "tol2"} << 3;
    QTest::newRow("all taken") << all << 0;
    all.removeAll(QStringLiteral("Tol1000"));
    QTest::newRow("last free") << all << 1000;
}

void tst_TolSchemeModel::lowestFreeNumber()
{
    QFETCH(QStringList, keys);
    QFETCH(int, number);
    QCOMPARE(TolSchemeModel::lowestFreeNumber(keys), number);
}

void tst_TolSchemeModel::firstUseCreatesCurrent_data()
{
    QTest::addColumn<Scheme>("stored");
    QTest::addColumn<QString>("x");
    QTest::newRow("no current scheme") << Scheme{} << "0.00";
    // A current scheme without a name keeps its values and is named.
    QTest::newRow("current without name") << Scheme{{"Current", ".x=0.3"}} << "0.3";
}

void tst_TolSchemeModel::firstUseCreatesCurrent()
{
    QFETCH(Scheme, stored);
    QFETCH(QString, x);
    // Each entry is key and "value=text", split at the equals sign.
    for (const auto &[key, assignment] : stored) {
        const QStringList parts = assignment.split(u'=');
        writeScheme(key, {{parts[0], parts[1]}});
    }
    TolSchemeModel model;
    model.load(kUser);
    QCOMPARE(model.names(), QStringList{"Current"});
    QCOMPARE(model.currentName(), QStringLiteral("Current"));
    QCOMPARE(schemeValue("Current", "Name"), QStringLiteral("Current"));
    QCOMPARE(schemeValue("Current", ".x"), x);
    // Read by the lowercase name, because names are matched without regard to case.
    const TolSchemeModel::Scheme scheme = model.read(QStringLiteral("current"));
    QCOMPARE(scheme.tolerances[TolSchemeModel::X], x);
    if (stored.isEmpty()) {
        QCOMPARE(schemeValue("Current", ".xx"), QStringLiteral("0.00"));
        QCOMPARE(schemeValue("Current", ".xxx"), QStringLiteral("0.00"));
        QCOMPARE(schemeValue("Current", "Angle"), QStringLiteral("0.0"));
        // Each feature's class is stored as 1 when Current is made fresh.
        for (const TolSchemeModel::Feature &f : TolSchemeModel::features())
            QCOMPARE(schemeValue("Current", QLatin1String(f.value)), QStringLiteral("1"));
    }
}

// load throws ShellError 5001 and does not recreate the schemes key.
void tst_TolSchemeModel::missingSchemesKeyIsError5001()
{
    RegEntry reg;
    reg.OpenKey(QStringLiteral("Ortavo"));
    reg.DeleteKey(QStringLiteral("TolSchemes"));
    TolSchemeModel model;
    try {
        model.load(kUser);
        QFAIL("no error");
    } catch (const ShellError &e) {
        QCOMPARE(e.number(), 5001);
    }
    QCOMPARE(value(StoreKeys::tolSchemes, "Name"), QStringLiteral("<no key>"));
}

void tst_TolSchemeModel::sameNamesAreReportedOnce_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("secondKey");
    QTest::newRow("case differs") << "Fine"
                                  << "FINE"
                                  << "Tol2";
    QTest::newRow("equal") << "Fine"
                           << "Fine"
                           << "Tol2";
    // The current scheme is always the one listed, so that it can be shown.
    QTest::newRow("clash with current") << "Current"
                                        << "current"
                                        << "Current";
}

void tst_TolSchemeModel::sameNamesAreReportedOnce()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, secondKey);
    writeScheme("Current", {{"Name", "Current"}});
    writeScheme("Tol1", {{"Name", first}});
    if (secondKey != QLatin1String("Current"))
        writeScheme(secondKey, {{"Name", second}});
    writeScheme("Tol3", {{"Name", "Coarse"}});
    TolSchemeModel model;
    model.load(kUser);
    // Each clash is reported once. The clashing scheme is left off the names, so 3 remain, or 2
    // when the clash is with Current.
    QCOMPARE(model.duplicates().size(), 1);
    const TolSchemeModel::Duplicate d = model.duplicates().constFirst();
    if (secondKey == QLatin1String("Current")) {
        QCOMPARE(d.keptKey, QStringLiteral("Current"));
        QCOMPARE(d.droppedKey, QStringLiteral("Tol1"));
    } else {
        QCOMPARE(d.keptKey, QStringLiteral("Tol1"));
        QCOMPARE(d.droppedKey, secondKey);
        QCOMPARE(d.droppedName, second);
    }
    QCOMPARE(model.names().size(), secondKey == QLatin1String("Current") ? 2 : 3);
    QVERIFY(model.contains(QStringLiteral("coarse")));
    QCOMPARE(model.subkeyOf(QStringLiteral("CURRENT")), QStringLiteral("Current"));
}

// Cone's stored 7 reads as class 3 and Point's abc as class 1. Saving under "fine" finds Fine and
// renames it fine. The cleared .xx loses its value, and Line is written from classes[1]. Cone is
// written back as 3, the value it was read as.
void tst_TolSchemeModel::emptyToleranceDeletesItsValue()
{
    writeScheme("Current", {{"Name", "Current"}});
    writeScheme("Tol1", {{"Name", "Fine"}, {".xx", "0.05"}, {"Cone", "7"}, {"Point", "abc"}});
    TolSchemeModel model;
    model.load(kUser);
    TolSchemeModel::Scheme scheme = model.read(QStringLiteral("Fine"));
    QCOMPARE(scheme.tolerances[TolSchemeModel::XX], QStringLiteral("0.05"));
    QCOMPARE(scheme.classes[8], qint16(3)); // Cone
    QCOMPARE(scheme.classes[0], qint16(1)); // Point
    scheme.tolerances[TolSchemeModel::XX].clear();
    scheme.tolerances[TolSchemeModel::Angle] = QStringLiteral("0.5");
    scheme.classes[1] = 2;
    // true stores ToleranceGuess as "true" under the user key, and a new load reports guessing.
    model.save(QStringLiteral("fine"), scheme, true);
    QCOMPARE(schemeValue("Tol1", ".xx"), QString());
    QCOMPARE(schemeValue("Tol1", "Angle"), QStringLiteral("0.5"));
    QCOMPARE(schemeValue("Tol1", "Line"), QStringLiteral("2"));
    QCOMPARE(schemeValue("Tol1", "Cone"), QStringLiteral("3"));
    QCOMPARE(schemeValue("Tol1", "Name"), QStringLiteral("fine"));
    QCOMPARE(value(kUser, "ToleranceGuess"), QStringLiteral("true"));
    TolSchemeModel again;
    again.load(kUser);
    QVERIFY(again.guessing());
    QCOMPARE(again.read(QStringLiteral("Fine")).tolerances[TolSchemeModel::XX], QString());
}

// A, B and C take Tol1 to Tol3. Removing B deletes Tol2, so D takes Tol2 and gets default values.
void tst_TolSchemeModel::createTakesLowestFreeNumber()
{
    TolSchemeModel model;
    model.load(kUser);
    for (const char *name : {"A", "B", "C"})
        QCOMPARE(model.create(QLatin1String(name)), TolSchemeModel::Created::Done);
    QCOMPARE(model.subkeyOf(QStringLiteral("B")), QStringLiteral("Tol2"));
    model.remove(QStringLiteral("B"));
    QCOMPARE(subkeys(), (QStringList{"Current", "Tol1", "Tol3"}));
    QCOMPARE(model.create(QStringLiteral("D")), TolSchemeModel::Created::Done);
    QCOMPARE(model.subkeyOf(QStringLiteral("D")), QStringLiteral("Tol2"));
    QCOMPARE(schemeValue("Tol2", "Name"), QStringLiteral("D"));
    QCOMPARE(schemeValue("Tol2", ".xxx"), QStringLiteral("0.00"));
    QCOMPARE(model.names(), (QStringList{"Current", "A", "C", "D"}));
}

void tst_TolSchemeModel::createRefusesTakenName_data()
{
    QTest::addColumn<QString>("stored");  // a scheme stored before
    QTest::addColumn<QString>("deleted"); // then deleted in the dialog
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("created");
    QTest::newRow("other case") << "A"
                                << ""
                                << "a" << false;
    QTest::newRow("same") << "A"
                          << ""
                          << "A" << false;
    QTest::newRow("current") << ""
                             << ""
                             << "CURRENT" << false;
    // The removal frees the name, so the same name in another case is accepted.
    QTest::newRow("after deleting A") << "A"
                                      << "A"
                                      << "a" << true;
    // Stored by another program after the dialog read the list.
    QTest::newRow("stored meanwhile") << ""
                                      << ""
                                      << "Late" << false;
}

void tst_TolSchemeModel::createRefusesTakenName()
{
    QFETCH(QString, stored);
    QFETCH(QString, deleted);
    QFETCH(QString, name);
    QFETCH(bool, created);
    if (!stored.isEmpty())
        writeScheme("Tol1", {{"Name", stored}});
    TolSchemeModel model;
    model.load(kUser);
    if (!deleted.isEmpty())
        model.remove(deleted);
    // Written after load, so the refusal shows that create checks the store and not only the list
    // that was read.
    if (name == QLatin1String("Late"))
        writeScheme("Tol7", {{"Name", "late"}});
    const QStringList before = subkeys();
    // A refused create leaves the subkeys as they were.
    QCOMPARE(model.create(name) == TolSchemeModel::Created::Done, created);
    if (!created)
        QCOMPARE(subkeys(), before);
    else
        QCOMPARE(schemeValue(model.subkeyOf(name), "Name"), name);
}

void tst_TolSchemeModel::allThousandTakenRefusesNew()
{
    {
        RegStore::Transaction transaction(RegStore::instance());
        for (int n = 1; n <= 1000; ++n)
            writeScheme(QStringLiteral("Tol%1").arg(n), {{"Name", QStringLiteral("S%1").arg(n)}});
        QVERIFY(transaction.commit());
    }
    TolSchemeModel model;
    model.load(kUser);
    // The 1000 Tol keys plus Current.
    QCOMPARE(model.names().size(), 1001);
    QCOMPARE(model.create(QStringLiteral("One more")), TolSchemeModel::Created::Full);
    QCOMPARE(subkeys().size(), 1001);
    QVERIFY(!model.contains(QStringLiteral("One more")));
    // Removing S500 frees Tol500, the lowest free number, which One more then takes.
    model.remove(QStringLiteral("S500"));
    QCOMPARE(model.create(QStringLiteral("One more")), TolSchemeModel::Created::Done);
    QCOMPARE(model.subkeyOf(QStringLiteral("One more")), QStringLiteral("Tol500"));
}

void tst_TolSchemeModel::failedSaveChangesNothing_data()
{
    QTest::addColumn<QString>("failing");
    QTest::newRow("a tolerance") << ".xx";
    QTest::newRow("a class") << "StepCylinder";
    QTest::newRow("the name") << "Name";
    QTest::newRow("the guessing") << "ToleranceGuess";
}

// When any single value fails to write, save throws ShellError and nothing changes: neither the
// tolerances, the classes, ToleranceGuess nor the model's guessing flag. The same save succeeds
// once writes are allowed again.
void tst_TolSchemeModel::failedSaveChangesNothing()
{
    QFETCH(QString, failing);
    writeScheme("Current", {{"Name", "Current"}, {".x", "0.1"}, {".xx", "0.05"}});
    TolSchemeModel model;
    model.load(kUser);
    TolSchemeModel::Scheme scheme = model.read(QStringLiteral("Current"));
    scheme.tolerances[TolSchemeModel::X] = QStringLiteral("0.2");
    scheme.tolerances[TolSchemeModel::XX] = QStringLiteral("0.02");
    // Every class is set to 2, so each class value would have to be written.
    scheme.classes.fill(2);
    QVERIFY(failWritesOf(failing));
    QVERIFY_THROWS_EXCEPTION(ShellError, model.save(QStringLiteral("Current"), scheme, true));
    allowWrites();
    QCOMPARE(schemeValue("Current", ".x"), QStringLiteral("0.1"));
    QCOMPARE(schemeValue("Current", ".xx"), QStringLiteral("0.05"));
    QCOMPARE(schemeValue("Current", "StepCylinder"), QString());
    QCOMPARE(value(kUser, "ToleranceGuess"), QString());
    QVERIFY(!model.guessing());
    // Tried again once the store takes writes.
    model.save(QStringLiteral("Current"), scheme, true);
    QCOMPARE(schemeValue("Current", ".xx"), QStringLiteral("0.02"));
}

// Removing current in any case is ignored: the key and its list entry stay.
void tst_TolSchemeModel::currentIsNeverDeleted()
{
    TolSchemeModel model;
    model.load(kUser);
    model.remove(QStringLiteral("current"));
    QCOMPARE(subkeys(), QStringList{"Current"});
    QVERIFY(model.contains(QStringLiteral("Current")));
}

QTEST_GUILESS_MAIN(tst_TolSchemeModel)
#include "tst_tolschememodel.moc"
