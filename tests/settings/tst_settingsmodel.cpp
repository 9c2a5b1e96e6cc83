/*
 * Tests of SettingsModel, which loads a user's settings key from the store and shows lengths and
 * speeds as locale text in millimetres or inches. It also validates edits and writes them back on
 * save. Each test builds a Store, which puts a fresh registry.db in a temporary directory and
 * fills the user key and the settings key. It then creates a model with loaded() and reads results
 * back with stored() or Store::read(). The tests call setDecimals, then load, then setText or
 * switchUnits, then validate, then save. They pin that untouched values go back byte for byte,
 * that edits are stored in a long millimetre form, and that a failing save leaves the store
 * unchanged.
 */
#include "numberforms.h"
#include "regentry.h"
#include "regstore.h"
#include "settingsmodel.h"
#include "shellerror.h"
#include "storefault.h"
#include "storekeys.h"
#include "storescope.h"

#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <memory>

using Refusal = SettingsModel::Refusal;
using Reason = SettingsModel::Refusal::Reason;
using Values = QList<std::pair<QString, QString>>;

namespace {

// The two locales differ only in decimal separator; kUser is the key every model here loads.
const QLocale kPoint(QLocale::English, QLocale::UnitedStates);
const QLocale kComma(QLocale::German, QLocale::Germany);
const QString kUser = QStringLiteral("Ortavo\\User");

// A store of its own for each test, with the given values of the user's key.
class Store
{
public:
    // m_dir is declared before m_scope, so the temporary directory exists when the scope is built
    // from its path.
    explicit Store(const Values &user = {}, const Values &settings = {})
        : m_scope(m_dir.filePath(QStringLiteral("registry.db")))
    {
        // The keys are written in the constructor body, after m_scope has been made.
        write(kUser, user);
        write(StoreKeys::settings, settings);
    }

    static void write(const QString &key, const Values &values)
    {
        // The key is created even when values is empty; each pair then becomes a string value, in
        // list order.
        RegEntry reg;
        reg.CreateKey(key);
        for (const auto &[name, data] : values)
            reg.SetString(name, data);
    }

    // Every value of a key as stored, in order.
    static Values read(const QString &key)
    {
        RegEntry reg;
        reg.OpenKey(key);
        Values values;
        // Reads through RegStore on the opened key's handle, decoding each value's data as UTF-8,
        // so the result shows names and data in stored order.
        for (const RegValue &v : RegStore::instance().values(reg.hKey()))
            values.append({v.name, QString::fromUtf8(v.data)});
        return values;
    }

private:
    QTemporaryDir m_dir;
    StoreScope m_scope;
};

// Builds a model in the given locale with 3 metric and 4 inch decimals by default, which gives
// texts such as "100.000" and "3.9370", then loads kUser; setDecimals is called before load.
std::unique_ptr<SettingsModel>
loaded(const QLocale &locale = kPoint, qint16 metric = 3, qint16 inch = 4)
{
    auto model = std::make_unique<SettingsModel>(locale);
    model->setDecimals(metric, inch);
    model->load(kUser);
    return model;
}

// Reads one string of the user key; a missing value reads back as an empty QString, which the
// tests use to check that nothing was written.
QString stored(const QString &name)
{
    RegEntry reg;
    reg.OpenKey(kUser);
    return reg.GetString(name);
}

// Lengths with more digits than the display shows, a missing one and one that is no number.
const Values kLengths = {
        {"ProbeSpeed", "100.0000000001"},
        {"OverDrive", "2"},
        {"TouchSpeed", " 3.3333333333333"},
        {"Backoff", "12.0004"},
        {"Clearance", "abc"},
        {"Altitude", "-125.55555"},
        {"MoveToleranceX", "0.0001"},
        {"MoveToleranceY", "1.5"},
        {"MoveToleranceZ", "1.50"},
        {"TouchToleranceX", "+7"},
        {"TouchToleranceY", "1e3"},
};

} // namespace

class tst_SettingsModel : public QObject
{
    Q_OBJECT

private slots:
    void decimals_data();
    void decimals();
    void loadShows_data();
    void loadShows();
    void untouchedWrittenBackExactly_data();
    void untouchedWrittenBackExactly();
    void editedValueStoredInLongForm_data();
    void editedValueStoredInLongForm();
    void sameNumberIsNoEdit_data();
    void sameNumberIsNoEdit();
    void unitSwitchRoundTrip_data();
    void unitSwitchRoundTrip();
    void unitSwitchRefusesNonNumbers();
    void speedLimits_data();
    void speedLimits();
    void okRefusesNonNumbers_data();
    void okRefusesNonNumbers();
    void diameterInInches_data();
    void diameterInInches();
    void choicesReadExactly();
    void missingUserKey();
    void failedSaveLeavesStore();
};

void tst_SettingsModel::decimals_data()
{
    // n is the decimal count for the unit named by inches, and the other unit is one apart. So 3
    // metric and 4 inch both give 3 and 4, and 5 metric gives 5 and 6; 0 gives the default 3 and
    // 4.
    QTest::addColumn<qint16>("n");
    QTest::addColumn<bool>("inches");
    QTest::addColumn<qint16>("metric");
    QTest::addColumn<qint16>("inch");
    QTest::newRow("none from the context") << qint16(0) << true << qint16(3) << qint16(4);
    QTest::newRow("3, metric") << qint16(3) << false << qint16(3) << qint16(4);
    QTest::newRow("4, inches") << qint16(4) << true << qint16(3) << qint16(4);
    QTest::newRow("5, metric") << qint16(5) << false << qint16(5) << qint16(6);
}

void tst_SettingsModel::decimals()
{
    QFETCH(qint16, n);
    QFETCH(bool, inches);
    QFETCH(qint16, metric);
    QFETCH(qint16, inch);
    QCOMPARE(SettingsModel::decimalsFor(n, inches), std::make_pair(metric, inch));
}

void tst_SettingsModel::loadShows_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("units");
    QTest::addColumn<QStringList>("texts"); // probe, table, backoff, altitude, diameter
    // Texts follow 3 metric and 4 inch decimals. For example, 12.0004 mm shows as 12.000, or
    // 12.0004 / 25.4 = 0.47246 giving 0.4725 in, and -125.55555 mm becomes -4.9431 in; the leading
    // spaces in the stored table speed and diameter do not stop them being read.
    QTest::newRow("metric") << kPoint << "Metric"
                            << QStringList{"100.000", "12.346", "12.000", "-125.556", "25.400"};
    QTest::newRow("metric, comma")
            << kComma << "Metric"
            << QStringList{"100,000", "12,346", "12,000", "-125,556", "25,400"};
    // The table speed is never converted.
    QTest::newRow("inch") << kPoint << "Inch"
                          << QStringList{"3.9370", "12.346", "0.4725", "-4.9431", "1.0000"};
    QTest::newRow("inch, comma") << kComma << "Inch"
                                 << QStringList{"3,9370", "12,346", "0,4725", "-4,9431", "1,0000"};
}

void tst_SettingsModel::loadShows()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, units);
    QFETCH(QStringList, texts);
    Values values = kLengths;
    values += {{"Units", units},
               {"TableSpeed", " 12.3456"},
               {"TipCalibrationSphereDiameter", " 25.4"}};
    // The Store is declared before the model, so its database outlives the model's load.
    Store store(values);
    const auto model = loaded(locale);
    QCOMPARE(model->inch(), units == "Inch");
    const QStringList shown = {model->text(NumericField::ProbeSpeed),
                               model->text(NumericField::TableSpeed),
                               model->text(NumericField::Backoff),
                               model->text(NumericField::Altitude),
                               model->text(NumericField::TipCalibrationSphereDiameter)};
    QCOMPARE(shown, texts);
    // Missing and unreadable numbers show as 0.
    const QString zero = model->inch() ? QStringLiteral("0.0000") : QStringLiteral("0.000");
    // The expected zero is built with a point and then given the locale's separator; Clearance
    // holds "abc" and must show the same text as the missing TouchToleranceZ.
    QCOMPARE(model->text(NumericField::TouchToleranceZ),
             QString(zero).replace(u'.', locale.decimalPoint()));
    QCOMPARE(model->text(NumericField::Clearance), model->text(NumericField::TouchToleranceZ));
}

void tst_SettingsModel::untouchedWrittenBackExactly_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("units");
    QTest::newRow("metric") << kPoint << "Metric";
    QTest::newRow("inch") << kPoint << "Inch";
    QTest::newRow("metric, comma") << kComma << "Metric";
    QTest::newRow("inch, comma") << kComma << "Inch";
}

void tst_SettingsModel::untouchedWrittenBackExactly()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, units);
    Values values = kLengths;
    values += {{"Units", units},
               {"TableSpeed", "12.0004"},
               {"TipCalibrationSphereDiameter", "25.40004"}};
    Store store(values);
    auto model = loaded(locale);
    // No refusal is expected for loaded values, even unreadable ones such as "abc", because
    // nothing was typed.
    QVERIFY(!model->validate());
    model->save();

    // Each length goes back exactly as read, with its leading space, "+7", "1e3" or "abc" form
    // kept, because none was edited.
    for (const auto &[name, data] : kLengths)
        QCOMPARE(stored(name), data);
    // Missing and untouched: still missing.
    QCOMPARE(stored("TouchToleranceZ"), QString());
    QCOMPARE(stored("TipCalibrationPointsRequired"), QString());
    // The settings key was given no values, and save must not add any.
    QCOMPARE(Store::read(StoreKeys::settings), Values{});
    // These two are rewritten in plain form, rounded to what was shown.
    QCOMPARE(stored("TableSpeed"), " 12");
    // TableSpeed 12.0004, shown with 3 decimals, comes back as " 12", and the diameter 25.40004 as
    // " 25.4": a leading space and no trailing zeros.
    QCOMPARE(stored("TipCalibrationSphereDiameter"), " 25.4");
}

void tst_SettingsModel::editedValueStoredInLongForm_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("units");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Edited lengths are stored in millimetres with a point and ten decimals in every locale; for
    // example, 0.5 in × 25.4 = 12.7000000000.
    QTest::newRow("metric") << kPoint << "Metric"
                            << "12.5"
                            << "12.5000000000";
    QTest::newRow("metric, comma") << kComma << "Metric"
                                   << "12,5"
                                   << "12.5000000000";
    QTest::newRow("inch") << kPoint << "Inch"
                          << "0.5"
                          << "12.7000000000";
    QTest::newRow("inch, comma") << kComma << "Inch"
                                 << "0,5"
                                 << "12.7000000000";
    QTest::newRow("negative") << kPoint << "Metric"
                              << "-3"
                              << "-3.0000000000";
}

void tst_SettingsModel::editedValueStoredInLongForm()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, units);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    // Backoff is loaded but not edited, so it must keep its original string beside the edited
    // Altitude.
    Store store(Values{{"Units", units}, {"Altitude", "12.0004"}, {"Backoff", "12.0004"}});
    auto model = loaded(locale);
    model->setText(NumericField::Altitude, typed);
    QVERIFY(!model->validate());
    model->save();
    // ::stored names the free function, which the local QString named stored hides.
    QCOMPARE(::stored("Altitude"), stored);
    QCOMPARE(::stored("Backoff"), "12.0004");
}

// The keypad, even when cancelled, writes "12" into a field that showed "12.000".
void tst_SettingsModel::sameNumberIsNoEdit_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("units");
    QTest::addColumn<QString>("original");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Typed text is an edit only if it parses to a number other than the one shown. "12" equals
    // the shown 12.000, and "1" inch equals 25.40004 mm shown as 1.0000, so the original string
    // stays; "12.0003" and "12,1" differ and are stored in long form.
    QTest::newRow("keypad text") << kPoint << "Metric"
                                 << "12.0004"
                                 << "12"
                                 << "12.0004";
    QTest::newRow("keypad text, comma") << kComma << "Metric"
                                        << "12.0004"
                                        << "12"
                                        << "12.0004";
    QTest::newRow("keypad text, inch") << kComma << "Inch"
                                       << "25.40004"
                                       << "1"
                                       << "25.40004";
    QTest::newRow("more digits are an edit") << kPoint << "Metric"
                                             << "12.0004"
                                             << "12.0003"
                                             << "12.0003000000";
    QTest::newRow("another number") << kComma << "Metric"
                                    << "12.0004"
                                    << "12,1"
                                    << "12.1000000000";
}

void tst_SettingsModel::sameNumberIsNoEdit()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, units);
    QFETCH(QString, original);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Store store(Values{{"Units", units}, {"Backoff", original}});
    auto model = loaded(locale);
    model->setText(NumericField::Backoff, typed);
    QVERIFY(!model->validate());
    model->save();
    QCOMPARE(::stored("Backoff"), stored);
}

void tst_SettingsModel::unitSwitchRoundTrip_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("point") << kPoint;
    QTest::newRow("comma") << kComma;
}

void tst_SettingsModel::unitSwitchRoundTrip()
{
    QFETCH(QLocale, locale);
    // Every field's text is recorded, then the display switches to inches and back; identical
    // texts and unchanged stored strings show that a round trip is not taken as an edit.
    Values values = kLengths;
    values += {
            {"Units", "Metric"}, {"TableSpeed", "12.5"}, {"TipCalibrationSphereDiameter", "25.4"}};
    Store store(values);
    auto model = loaded(locale);
    QStringList before;
    for (int i = 0; i < NumericField::Count; ++i)
        before << model->text(NumericField::Id(i));

    // switchUnits returns a refusal the same way validate does; none is expected while every field
    // holds a number.
    QVERIFY(!model->switchUnits(true));
    QVERIFY(model->inch());
    QCOMPARE(model->text(NumericField::Backoff),
             QString("0.4725").replace(".", locale.decimalPoint()));
    // The table speed is left out of the conversion.
    QCOMPARE(model->text(NumericField::TableSpeed), before[NumericField::TableSpeed]);
    QCOMPARE(model->text(NumericField::TipCalibrationSphereDiameter),
             QString("1.0000").replace(".", locale.decimalPoint()));
    QVERIFY(!model->switchUnits(false));
    QStringList after;
    for (int i = 0; i < NumericField::Count; ++i)
        after << model->text(NumericField::Id(i));
    QCOMPARE(after, before);

    QVERIFY(!model->validate());
    model->save();
    for (const auto &[name, data] : kLengths)
        QCOMPARE(stored(name), data);

    // An edit survives the switch in millimetres, with the digits typed.
    model->setText(NumericField::Backoff, QString("12.5").replace(".", locale.decimalPoint()));
    QVERIFY(!model->switchUnits(true));
    // The edit is held in its stored long form in millimetres, which stays fixed while the display
    // flips: 12.5 / 25.4 = 0.49212 shows as 0.4921, and switching back shows 12.500.
    QCOMPARE(model->stored(NumericField::Backoff), "12.5000000000");
    QCOMPARE(model->text(NumericField::Backoff),
             QString("0.4921").replace(".", locale.decimalPoint()));
    QVERIFY(!model->switchUnits(false));
    QCOMPARE(model->text(NumericField::Backoff),
             QString("12.500").replace(".", locale.decimalPoint()));
    QCOMPARE(model->stored(NumericField::Backoff), "12.5000000000");
}

void tst_SettingsModel::unitSwitchRefusesNonNumbers()
{
    // Backoff gets a valid "2" and Clearance a lone "."; the switch is refused at Clearance with
    // NotANumber and converts nothing, so Backoff keeps stored "1" while its text stays "2".
    Store store(Values{{"Backoff", "1"}});
    auto model = loaded(kPoint);
    model->setText(NumericField::Backoff, "2");
    model->setText(NumericField::Clearance, ".");
    const auto refusal = model->switchUnits(true);
    QVERIFY(refusal);
    QCOMPARE(refusal->field, NumericField::Clearance);
    QCOMPARE(refusal->reason, Reason::NotANumber);
    QCOMPARE(refusal->messageId, SettingsModel::NotANumberMessage);
    // Nothing converted, the edit before it not taken.
    QVERIFY(!model->inch());
    QCOMPARE(model->text(NumericField::Backoff), "2");
    QCOMPARE(model->stored(NumericField::Backoff), "1");

    // Once Clearance is a number, the empty diameter is the next refusal, so an empty length also
    // blocks the switch.
    model->setText(NumericField::Clearance, "3");
    model->setText(NumericField::TipCalibrationSphereDiameter, "");
    QCOMPARE(model->switchUnits(true)->field, NumericField::TipCalibrationSphereDiameter);
    QVERIFY(!model->inch());
}

void tst_SettingsModel::speedLimits_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("units");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    // Limits are checked at their boundaries in both units: probe speed up to 2540 mm/s or 100
    // in/s, and touch speed up to 50.8 mm/s or 2 in/s. Each metric limit is the inch one × 25.4,
    // so "100,0000" in inches sits on the limit and passes.
    const int probe = NumericField::ProbeSpeed;
    const int touch = NumericField::TouchSpeed;
    QTest::newRow("probe 2540 mm/s") << kPoint << "Metric" << probe << "2540" << false;
    QTest::newRow("probe 2540.001 mm/s") << kPoint << "Metric" << probe << "2540.001" << true;
    QTest::newRow("probe 100 in/s") << kPoint << "Inch" << probe << "100" << false;
    QTest::newRow("probe 100.01 in/s") << kPoint << "Inch" << probe << "100.01" << true;
    QTest::newRow("probe 100,01 in/s, comma") << kComma << "Inch" << probe << "100,01" << true;
    QTest::newRow("probe 100 in/s, comma") << kComma << "Inch" << probe << "100,0000" << false;
    QTest::newRow("touch 50.8 mm/s") << kPoint << "Metric" << touch << "50.8" << false;
    QTest::newRow("touch 50.81 mm/s") << kPoint << "Metric" << touch << "50.81" << true;
    QTest::newRow("touch 50,81 mm/s, comma") << kComma << "Metric" << touch << "50,81" << true;
    QTest::newRow("touch 2 in/s") << kPoint << "Inch" << touch << "2" << false;
    QTest::newRow("touch 2.0001 in/s") << kPoint << "Inch" << touch << "2.0001" << true;
}

void tst_SettingsModel::speedLimits()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, units);
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    Store store(Values{{"Units", units}, {"ProbeSpeed", "100"}, {"TouchSpeed", "10"}});
    auto model = loaded(locale);
    const auto id = NumericField::Id(field);
    model->setText(id, typed);
    const auto refusal = model->validate();
    QCOMPARE(bool(refusal), refused);
    if (refused) {
        QCOMPARE(refusal->field, id);
        QCOMPARE(refusal->reason, Reason::OverLimit);
        // Each speed has its own message id, and both fields are expected to be on the DCC tab.
        QCOMPARE(refusal->messageId, id == NumericField::ProbeSpeed ? 42257 : 42256);
        QCOMPARE(NumericField::field(id).tab, NumericField::Tab::DCC);
    }
}

void tst_SettingsModel::okRefusesNonNumbers_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    // Refused as no number: partial input, text with a unit, and the other locale's separator. An
    // empty field is refused for lengths, speeds and the diameter, but accepted for the table
    // speed and the point count.
    QTest::newRow("lone separator") << kPoint << int(NumericField::Backoff) << "." << true;
    QTest::newRow("lone comma") << kComma << int(NumericField::Backoff) << "," << true;
    QTest::newRow("lone minus") << kPoint << int(NumericField::Altitude) << "-" << true;
    QTest::newRow("pasted text") << kPoint << int(NumericField::MoveToleranceZ) << "1 mm" << true;
    QTest::newRow("point in a comma locale")
            << kComma << int(NumericField::Clearance) << "1.5" << true;
    QTest::newRow("empty length") << kPoint << int(NumericField::OverDrive) << "" << true;
    QTest::newRow("empty probe speed") << kPoint << int(NumericField::ProbeSpeed) << "" << true;
    QTest::newRow("empty diameter")
            << kPoint << int(NumericField::TipCalibrationSphereDiameter) << "" << true;
    QTest::newRow("pasted table speed")
            << kPoint << int(NumericField::TableSpeed) << "fast" << true;
    QTest::newRow("empty table speed is 0")
            << kPoint << int(NumericField::TableSpeed) << "" << false;
    QTest::newRow("empty point count")
            << kPoint << int(NumericField::TipCalibrationPointsRequired) << "" << false;
    QTest::newRow("pasted point count")
            << kPoint << int(NumericField::TipCalibrationPointsRequired) << "5x" << true;
}

void tst_SettingsModel::okRefusesNonNumbers()
{
    QFETCH(QLocale, locale);
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    Store store(Values{{"TableSpeed", "7"}, {"TipCalibrationPointsRequired", "12"}});
    auto model = loaded(locale);
    const auto id = NumericField::Id(field);
    model->setText(id, typed);
    const auto refusal = model->validate();
    QCOMPARE(bool(refusal), refused);
    if (refused) {
        QCOMPARE(refusal->field, id);
        QCOMPARE(refusal->reason, Reason::NotANumber);
        QCOMPARE(refusal->messageId, SettingsModel::NotANumberMessage);
        return;
    }
    // For the two accepted empties, the table speed is written as " 0", and the point count,
    // loaded as "12", must read back empty.
    model->save();
    if (id == NumericField::TableSpeed)
        QCOMPARE(stored("TableSpeed"), " 0");
    else
        QCOMPARE(stored("TipCalibrationPointsRequired"), QString());
}

// The stored diameter has a point in every locale; in inches it goes through millimetres.
void tst_SettingsModel::diameterInInches_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // A stored 12.7 mm shows as 12.7 / 25.4 = 0.5000 in. Typed 0.25 in becomes 6.35 mm, kept in
    // the diameter's plain form with a leading space and a point rather than the ten-decimal form.
    QTest::newRow("point") << kPoint << "0.5000"
                           << "0.25"
                           << " 6.35";
    QTest::newRow("comma") << kComma << "0,5000"
                           << "0,25"
                           << " 6.35";
}

void tst_SettingsModel::diameterInInches()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Store store(Values{{"Units", "Inch"}, {"TipCalibrationSphereDiameter", " 12.7"}});
    auto model = loaded(locale);
    QCOMPARE(model->text(NumericField::TipCalibrationSphereDiameter), shown);
    QVERIFY(!model->validate());
    model->save();
    // A save with no edit keeps " 12.7" exactly.
    QCOMPARE(::stored("TipCalibrationSphereDiameter"), " 12.7");
    model->setText(NumericField::TipCalibrationSphereDiameter, typed);
    QVERIFY(!model->validate());
    model->save();
    QCOMPARE(::stored("TipCalibrationSphereDiameter"), stored);
}

void tst_SettingsModel::choicesReadExactly()
{
    // Choice words are matched exactly, except the booleans, where "TRUE" reads as true. "qualify"
    // is not the qualify choice, "RFS " with its trailing space is not RFS, and lower-case "iso"
    // reads as DIN.
    Store store({{"TouchMode", "qualify"},
                 {"AutoDatum", "TRUE"},
                 {"ToleranceMode", "Limit"},
                 {"TruePosition", "RFS "},
                 {"DisplayMode", "Rectangular"},
                 {"ToleranceMethod", "iso"},
                 {"Remeasure", "0"}},
                {{"ProgID_UserAlign", "Agent.X /a"}});
    auto model = loaded();
    const SettingsModel::Choices &c = model->choices();
    QVERIFY(!c.qualify);
    QVERIFY(c.autoDatum);
    QVERIFY(c.limit);
    QVERIFY(!c.rfs);
    QVERIFY(c.rectangular);
    QCOMPARE(c.toleranceMethod, SettingsModel::ToleranceMethod::DIN);
    QVERIFY(!c.remeasure);
    QCOMPARE(model->userAlign(), "Agent.X /a");

    model->choices().toleranceMethod = SettingsModel::ToleranceMethod::ISO;
    model->setUserAlign(QString());
    QVERIFY(!model->validate());
    model->save();
    // On save every choice is written as its fixed word, so "qualify", "TRUE" and "RFS " are
    // replaced. The cleared alignment command leaves the settings key with no values.
    const Values expected = {{"TouchMode", "Non-Qualify"},
                             {"AutoDatum", "true"},
                             {"ToleranceMode", "Limit"},
                             {"TruePosition", "MMC"},
                             {"DisplayMode", "Rectangular"},
                             {"ToleranceMethod", "ISO"},
                             {"Remeasure", "false"}};
    for (const auto &[name, data] : expected)
        QCOMPARE(stored(name), data);
    QCOMPARE(Store::read(StoreKeys::settings), Values{});
}

void tst_SettingsModel::missingUserKey()
{
    // A scope over an empty database and no Store, so the user key does not exist and lengths show
    // as 0.000.
    QTemporaryDir dir;
    StoreScope scope(dir.filePath("registry.db"));
    auto model = loaded();
    QCOMPARE(model->text(NumericField::ProbeSpeed), "0.000");
    QVERIFY(!model->validate());
    model->save();
    // Only the words and the forms of the two plain numbers: missing lengths stay missing.
    QCOMPARE(stored("ProbeSpeed"), QString());
    QCOMPARE(stored("TableSpeed"), " 0");
    QCOMPARE(stored("Units"), "Metric");

    // A model loaded with an empty key name must throw ShellError from save.
    SettingsModel noUser(kPoint);
    noUser.load(QString());
    QVERIFY_THROWS_EXCEPTION(ShellError, noUser.save());
}

// Every value of OK goes in one transaction: a write that fails half way leaves the store as it
// was before OK, the alignment command and the language written before it included.
void tst_SettingsModel::failedSaveLeavesStore()
{
    Values values = kLengths;
    values += {{"Units", "Metric"}, {"Remeasure", "true"}};
    Store store(values,
                {{"ProgID_UserAlign", "old"},
                 {"DefaultLanguage", "1033"},
                 {"InstalledLanguages", "ENU|DEU"}});
    auto model = loaded();
    model->setText(NumericField::Backoff, "99");
    model->setUserAlign("new");
    model->choices().remeasure = false;
    model->languages().select(1);
    const Values userBefore = Store::read(kUser);
    const Values settingsBefore = Store::read(StoreKeys::settings);

    // Writes of Remeasure, which the edits change from "true" to "false", are set to fail. save
    // must throw ShellError number 5002 and leave both keys exactly as read before.
    QVERIFY(failWritesOf(QStringLiteral("Remeasure")));
    QVERIFY(!model->validate());
    try {
        model->save();
        QFAIL("the failed write was not reported");
    } catch (const ShellError &e) {
        QCOMPARE(e.number(), 5002);
    }
    QCOMPARE(Store::read(kUser), userBefore);
    QCOMPARE(Store::read(StoreKeys::settings), settingsBefore);

    // The model keeps the edits, so OK can be pressed again.
    allowWrites();
    // save returns true once writes succeed again; Backoff gets the long form and Remeasure its
    // word.
    QVERIFY(model->save());
    QCOMPARE(stored("Backoff"), "99.0000000000");
    QCOMPARE(stored("Remeasure"), "false");
}

// QTEST_GUILESS_MAIN creates a QCoreApplication before running the slots.
QTEST_GUILESS_MAIN(tst_SettingsModel)
#include "tst_settingsmodel.moc"
