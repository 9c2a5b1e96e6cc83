/*
 * Exercises the settings dialog the way an operator would, with clicks, typed keys and tab
 * changes, then checks what ended up in the store and which message boxes the fixture recorded.
 * Each test gets a fresh MachineFixture in init, and its manager must initialize. operate builds a
 * FormSettings on that manager and runs it modally through ModalTest, so checks on the store after
 * operate see only what the dialog wrote. The helpers in the anonymous namespace read and write
 * store values, look up controls by object name, and reach a field by first clicking its tab. The
 * data-driven cases pair each _data function with a test of the same name.
 */
#include "formkeypad.h"
#include "formsettings.h"
#include "machinefixture.h"
#include "modaltest.h"
#include "regstore.h"
#include "storefault.h"
#include "storekeys.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <sqlite3.h>

#include <functional>
#include <memory>

using Values = QList<std::pair<QString, QString>>;

namespace {

// Key under which the per-user settings live; tests seed values here before opening the dialog and
// compare it afterwards.
const QString kUser = QStringLiteral("Ortavo\\User");

// Every value of a key as RegEntry reads it, in the store's order.
Values readKey(const QString &key)
{
    RegEntry reg;
    reg.OpenKey(key);
    Values values;
    // Values are enumerated for the handle RegEntry opened, so a value the dialog added or dropped
    // changes the list length and the comparison fails.
    for (const RegValue &v : RegStore::instance().values(reg.hKey()))
        values.append({v.name, reg.GetString(v.name)});
    return values;
}

// One value of the key as RegEntry returns it as a string; used to check exactly what the dialog
// wrote, such as "12.5000000000".
QString stored(const QString &key, const QString &name)
{
    RegEntry reg;
    reg.OpenKey(key);
    return reg.GetString(name);
}

void store(const QString &key, const QString &name, const QString &data)
{
    RegEntry reg;
    // CreateKey comes before SetString so that seeding works even when the key does not exist yet.
    reg.CreateKey(key);
    reg.SetString(name, data);
}

// Defaults to QLineEdit because most lookups are the numeric boxes; another widget type must be
// given explicitly, as in control<QPushButton>.
template<typename T = QLineEdit>
T *control(QWidget *form, const char *name)
{
    T *w = form->findChild<T *>(QLatin1String(name));
    // A wrong object name only logs a warning and returns null, so the warning is the clue when a
    // later call fails on that control.
    if (!w)
        qWarning("no control %s", name);
    return w;
}

// Clicks the tab as the operator does, on the strip.
void clickTab(QWidget *form, int index)
{
    auto *tabs = control<QTabWidget>(form, "tabSettings");
    QTabBar *bar = tabs->tabBar();
    // The click lands on the centre of the tab's rectangle on the bar instead of calling
    // setCurrentIndex, so the change arrives as mouse input.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    // Polls with events processed until the tab is current; if it never changes, the test fails
    // and this helper returns early.
    QTRY_COMPARE(tabs->currentIndex(), index);
}

// Clicks into the box (on its tab) and types the text over what entering selected.
void typeInto(QWidget *form, const char *box, const QString &text)
{
    auto *edit = control(form, box);
    const auto *tabs = control<QTabWidget>(form, "tabSettings");
    // Finds the page that contains the box and clicks its tab only when that page is not already
    // current.
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->widget(i)->isAncestorOf(edit) && tabs->currentIndex() != i)
            clickTab(form, i);
    }
    // The tab may have put the focus there already, the whole text selected.
    if (!edit->hasFocus())
        QTest::mouseClick(edit, Qt::LeftButton);
    QTRY_VERIFY(edit->hasFocus());
    // Entering a box must select its whole text, so the keys typed next replace the value; with an
    // empty text this call only enters the box.
    QCOMPARE(edit->selectedText(), edit->text());
    QTest::keyClicks(edit, text);
}

} // namespace

// Each private slot is a Qt Test case; a slot ending in _data supplies the rows for the slot of
// the same name.
class tst_FormSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void untouchedWrittenBack_data();
    void untouchedWrittenBack();
    void unitSwitchRoundTrip();
    void speedLimits_data();
    void speedLimits();
    void notANumberRefused_data();
    void notANumberRefused();
    void keyFilter_data();
    void keyFilter();
    void pasteShortcutRefused();
    void touchScreenKeypad();
    void noKeypadWithoutTouchScreen();
    void languageList();
    void enterClosesWithoutSaving();
    void failedSaveReported();
    void selectPart();
    void noCurrentUser();

private:
    // Opens the dialog on the fixture's context manager and works it through act.
    void operate(const std::function<void(QWidget *)> &act);

    // Recreated for every test in init and destroyed in cleanup; its boxes list records each
    // message box shown, with text and title, which the tests count and compare.
    std::unique_ptr<MachineFixture> m_fixture;
};

void tst_FormSettings::init()
{
    m_fixture = std::make_unique<MachineFixture>();
    // Every test stops here if the manager cannot initialize, so none runs on a half-built
    // context.
    QVERIFY(m_fixture->manager->Initialize());
}

void tst_FormSettings::cleanup()
{
    // keyFilter sets the German locale for some rows, so the default locale is restored before the
    // next test.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_fixture.reset();
}

void tst_FormSettings::operate(const std::function<void(QWidget *)> &act)
{
    // The form lives only for this call; Invoke shows it modally while act drives it, and the
    // store is read after the call returns.
    FormSettings form(*m_fixture->manager);
    ModalTest::operate(
            &form, [&] { act(&form); }, [&] { return form.Invoke(); });
}

// OK without touching anything writes every value back as it was read: more digits than shown,
// a text longer than the box lets one type, a missing value.
void tst_FormSettings::untouchedWrittenBack_data()
{
    // values are seeded under the user key; missing names are seeded with an empty string instead.
    QTest::addColumn<Values>("values");
    QTest::addColumn<QStringList>("missing");
    // Nothing is seeded, so the dialog shows and writes back whatever the store already holds.
    QTest::newRow("demo") << Values{} << QStringList{};
    QTest::newRow("long digits") << Values{{"Backoff", "12.0004"},
                                           {"Clearance", "12345678.123456789"},
                                           {"Altitude", "-125.55555"},
                                           {"Units", "Inch"},
                                           {"TipCalibrationPointsRequired", "120"}}
                                 << QStringList{};
    // Clearance and TipCalibrationPointsRequired are stored empty; OK must write them back empty,
    // not as zero.
    QTest::newRow("missing") << Values{}
                             << QStringList{"Clearance", "TipCalibrationPointsRequired"};
}

void tst_FormSettings::untouchedWrittenBack()
{
    QFETCH(Values, values);
    QFETCH(QStringList, missing);
    for (const auto &[name, data] : values)
        store(kUser, name, data);
    for (const QString &name : missing)
        store(kUser, name, QString());
    // Both the user key and the settings key are snapshotted, because OK writes to both.
    const Values before = readKey(kUser);
    const Values settingsBefore = readKey(StoreKeys::settings);

    operate([](QWidget *form) {
        // Switches to tab 1 before OK, so the test also covers confirming from a tab other than
        // the first.
        clickTab(form, 1);
        QTest::mouseClick(control<QPushButton>(form, "cmdOK"), Qt::LeftButton);
        QTRY_VERIFY(!form->isVisible());
    });
    // Equality covers every name, every string and their order; "12345678.123456789" must come
    // back although the box shows fewer digits.
    QCOMPARE(readKey(kUser), before);
    QCOMPARE(readKey(StoreKeys::settings), settingsBefore);
    // Saving an untouched dialog shows no message box at all.
    QVERIFY(m_fixture->boxes.isEmpty());
}

// An edited length is stored in long form; switching to inch and back changes no other field.
void tst_FormSettings::unitSwitchRoundTrip()
{
    // Five decimals are seeded while the box shows three: "10.00049" displays as "10.000".
    store(kUser, QStringLiteral("Clearance"), QStringLiteral("10.00049"));
    operate([](QWidget *form) {
        // Only Backoff is edited, so only Backoff may change in the store.
        typeInto(form, "txtBackoff", QStringLiteral("12.5"));
        const QString clearance = control(form, "txtClearance")->text();
        QCOMPARE(clearance, QStringLiteral("10.000"));

        clickTab(form, 0);
        QTest::mouseClick(control<QRadioButton>(form, "optInch"), Qt::LeftButton);
        QVERIFY(control<QRadioButton>(form, "optInch")->isChecked());
        // Converted from millimetres to inches with four decimals: 12.5 / 25.4 = 0.49212... shows
        // as "0.4921", and the sphere diameter 25.400 mm shows as 1.0000 in.
        QCOMPARE(control(form, "txtBackoff")->text(), QStringLiteral("0.4921"));
        QCOMPARE(control(form, "txtCalSphereDiameter")->text(), QStringLiteral("1.0000"));
        // Table speed keeps "10.000" across the switch.
        QCOMPARE(control(form, "txtTableSpeed")->text(),
                 QStringLiteral("10.000")); // never converted
        clickTab(form, 1);
        // Unit labels on tab 1 follow the switch as well.
        QCOMPARE(control<QLabel>(form, "lblMetric(4)")->text(), QStringLiteral("in"));

        clickTab(form, 0);
        QTest::mouseClick(control<QRadioButton>(form, "optMetric"), Qt::LeftButton);
        // Back in millimetres Backoff reads 12.500 again, because the edited value is kept rather
        // than re-derived from "0.4921".
        QCOMPARE(control(form, "txtBackoff")->text(), QStringLiteral("12.500"));
        // Clearance, never edited, returns to exactly "10.000", not a value rounded on the way
        // through inches.
        QCOMPARE(control(form, "txtClearance")->text(), clearance);
        QCOMPARE(control(form, "txtCalSphereDiameter")->text(), QStringLiteral("25.400"));
        QTest::mouseClick(control<QPushButton>(form, "cmdOK"), Qt::LeftButton);
        QTRY_VERIFY(!form->isVisible());
    });
    // The edited value is written with ten decimals; the untouched Clearance keeps its five seeded
    // decimals.
    QCOMPARE(stored(kUser, "Backoff"), QStringLiteral("12.5000000000"));
    QCOMPARE(stored(kUser, "Clearance"), QStringLiteral("10.00049"));
    QCOMPARE(stored(kUser, "Units"), QStringLiteral("Metric"));
}

// The probe and touch speed limits in both units: a refusal names the limit, keeps the dialog
// open on the DCC tab with the focus in the field.
void tst_FormSettings::speedLimits_data()
{
    QTest::addColumn<QString>("units");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    // The message id is passed to ShellFixture::text to get the expected box text; 0 means OK must
    // be accepted.
    QTest::addColumn<int>("message"); // 0: accepted
    QTest::addColumn<QString>("value");
    // The rows put the limits at 100 in or 2540 mm for probe speed and 2 in or 50.8 mm for touch
    // speed: 100 in is accepted, 100.01 in and 2540.1 mm are refused.
    QTest::newRow("probe 100.01 in") << "Inch"
                                     << "txtProbeSpeed"
                                     << "100.01" << 42257 << "";
    QTest::newRow("probe 100 in") << "Inch"
                                  << "txtProbeSpeed"
                                  << "100" << 0 << "2540.0000000000";
    QTest::newRow("probe 2540.1 mm") << "Metric"
                                     << "txtProbeSpeed"
                                     << "2540.1" << 42257 << "";
    QTest::newRow("touch 50.8 mm") << "Metric"
                                   << "txtTouchSpeed"
                                   << "50.8" << 0 << "50.8000000000";
    QTest::newRow("touch 50.81 mm") << "Metric"
                                    << "txtTouchSpeed"
                                    << "50.81" << 42256 << "";
    QTest::newRow("touch 2.01 in") << "Inch"
                                   << "txtTouchSpeed"
                                   << "2.01" << 42256 << "";
}

void tst_FormSettings::speedLimits()
{
    QFETCH(QString, units);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(int, message);
    QFETCH(QString, value);
    store(kUser, QStringLiteral("Units"), units);
    // The box name is mapped to the name of the stored value the box is saved to.
    const QString valueName = box == QLatin1String("txtProbeSpeed") ? QStringLiteral("ProbeSpeed")
                                                                    : QStringLiteral("TouchSpeed");
    // Read before the dialog opens, so a refused OK can be checked to leave the old value in
    // place.
    const QString before = stored(kUser, valueName);
    operate([&](QWidget *form) {
        typeInto(form, qPrintable(box), typed);
        // OK is pressed from tab 3, so a refusal must also bring the tab with the field back into
        // view.
        clickTab(form, 3); // OK from another tab
        QTest::mouseClick(control<QPushButton>(form, "cmdOK"), Qt::LeftButton);
        if (message == 0) {
            QTRY_VERIFY(!form->isVisible());
            return;
        }
        // A refusal keeps the dialog open and shows exactly one box, titled with the dialog's own
        // window title.
        QVERIFY(form->isVisible());
        QCOMPARE(m_fixture->boxes.size(), 1);
        QCOMPARE(m_fixture->boxes[0].text, ShellFixture::text(message));
        QCOMPARE(m_fixture->boxes[0].title, form->windowTitle());
        // The refusal switches to tab 1 and sets the help context to 30016 before focus returns to
        // the offending box.
        QCOMPARE(control<QTabWidget>(form, "tabSettings")->currentIndex(), 1);
        QCOMPARE(static_cast<FormSettings *>(form)->HelpContextId(), 30016);
        QTRY_COMPARE(QApplication::focusWidget(), control(form, qPrintable(box)));
        // Cancel ends the dialog without saving, which the store check after operate relies on.
        QTest::mouseClick(control<QPushButton>(form, "cmdCancel"), Qt::LeftButton);
    });
    QCOMPARE(stored(kUser, valueName), message == 0 ? value : before);
}

// Pasted text that is not a number is refused by OK and by the unit switch, naming the field.
void tst_FormSettings::notANumberRefused_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("unitSwitch");
    QTest::addColumn<int>("tab");
    // Each row names the field by the caption used in the message and gives the tab that must be
    // current after the refusal.
    QTest::newRow("lone minus") << "txtBackoff"
                                << "-"
                                << "Back-off" << false << 1;
    QTest::newRow("lone separator") << "txtAltitude"
                                    << "."
                                    << "Altitude" << false << 1;
    QTest::newRow("empty diameter") << "txtCalSphereDiameter"
                                    << ""
                                    << "Calibration sphere diameter" << false << 0;
    // "1,5" is not a number in the en_US default, so the unit switch must refuse it before
    // converting anything.
    QTest::newRow("move Y on switch") << "txtMoveY"
                                      << "1,5"
                                      << "Move Tolerance Y" << true << 1;
}

void tst_FormSettings::notANumberRefused()
{
    QFETCH(QString, box);
    QFETCH(QString, pasted);
    QFETCH(QString, caption);
    QFETCH(bool, unitSwitch);
    QFETCH(int, tab);
    const Values before = readKey(kUser);
    operate([&](QWidget *form) {
        // setText goes around the key filter, just as pasted text does, so only the checks on OK
        // and on the unit switch can catch it.
        control(form, qPrintable(box))->setText(pasted);
        if (unitSwitch) {
            clickTab(form, 0);
            QTest::mouseClick(control<QRadioButton>(form, "optInch"), Qt::LeftButton);
            // The refused switch leaves Metric checked, and Backoff keeps its unconverted "2.000".
            QVERIFY(control<QRadioButton>(form, "optMetric")->isChecked());
            QCOMPARE(control(form, "txtBackoff")->text(), QStringLiteral("2.000"));
        } else {
            QTest::mouseClick(control<QPushButton>(form, "cmdOK"), Qt::LeftButton);
        }
        QVERIFY(form->isVisible());
        QCOMPARE(m_fixture->boxes.size(), 1);
        // The expected text is resource 42620 formatted with the field caption.
        QCOMPARE(m_fixture->boxes[0].text, modStringRes::FormatResourceString(42620, {caption}));
        QCOMPARE(control<QTabWidget>(form, "tabSettings")->currentIndex(), tab);
        QTRY_COMPARE(QApplication::focusWidget(), control(form, qPrintable(box)));
        QTest::mouseClick(control<QPushButton>(form, "cmdCancel"), Qt::LeftButton);
    });
    QCOMPARE(readKey(kUser), before);
}

// The key filter on the real boxes: what a typed key does at the caret or over the selection.
void tst_FormSettings::keyFilter_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("box");
    // A caret of -1 keeps the selection that entering the box made, so the keys replace the whole
    // text.
    QTest::addColumn<int>("caret"); // -1: the whole text selected
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    QTest::newRow("letter") << "en_US"
                            << "txtProbeSpeed" << -1 << "a"
                            << "200.000";
    QTest::newRow("space") << "en_US"
                           << "txtProbeSpeed" << 0 << " "
                           << "200.000";
    QTest::newRow("digits replace") << "en_US"
                                    << "txtProbeSpeed" << -1 << "12.5"
                                    << "12.5";
    // Caret 7 is the end of "200.000"; a second separator is dropped and the text stays the same.
    QTest::newRow("second separator") << "en_US"
                                      << "txtProbeSpeed" << 7 << "."
                                      << "200.000";
    // A minus is accepted only in Altitude and only at position 0: "25.000" becomes "-25.000",
    // while at caret 6, the end, it is refused.
    QTest::newRow("minus altitude caret 0") << "en_US"
                                            << "txtAltitude" << 0 << "-"
                                            << "-25.000";
    QTest::newRow("minus altitude selected") << "en_US"
                                             << "txtAltitude" << -1 << "-5"
                                             << "-5";
    QTest::newRow("minus altitude end") << "en_US"
                                        << "txtAltitude" << 6 << "-"
                                        << "25.000";
    QTest::newRow("minus elsewhere") << "en_US"
                                     << "txtBackoff" << 0 << "-"
                                     << "2.000";
    // The points box takes at most two digits and no separator: "123" over a selection gives "12".
    QTest::newRow("two digits at most") << "en_US"
                                        << "txtTipCalibPointsReq" << -1 << "123"
                                        << "12";
    QTest::newRow("points no separator") << "en_US"
                                         << "txtTipCalibPointsReq" << -1 << "1."
                                         << "1";
    // Backspace at caret 5, the end of "2.000", removes the last digit and gives "2.00".
    QTest::newRow("backspace") << "en_US"
                               << "txtBackoff" << 5 << "\b"
                               << "2.00";
    QTest::newRow("comma locale comma") << "de_DE"
                                        << "txtBackoff" << -1 << "1,5"
                                        << "1,5";
    // In de_DE a point is not the separator and is dropped, so "1.5" gives "15".
    QTest::newRow("comma locale point") << "de_DE"
                                        << "txtBackoff" << -1 << "1.5"
                                        << "15";
}

void tst_FormSettings::keyFilter()
{
    QFETCH(QString, locale);
    QFETCH(QString, box);
    QFETCH(int, caret);
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    QLocale::setDefault(QLocale(locale));
    operate([&](QWidget *form) {
        auto *edit = control(form, qPrintable(box));
        // Typing nothing only enters the box and checks that all of it is selected.
        typeInto(form, qPrintable(box), QString());
        // Setting the cursor clears the selection, so the keys go in at that position instead of
        // replacing the text.
        if (caret >= 0)
            edit->setCursorPosition(caret);
        QTest::keyClicks(edit, keys);
        QCOMPARE(edit->text(), expected);
        QTest::mouseClick(control<QPushButton>(form, "cmdCancel"), Qt::LeftButton);
    });
}

// Ctrl+V reaches the filter as a typed key and is refused; pasted text would be checked on OK.
void tst_FormSettings::pasteShortcutRefused()
{
    // Clipboard text that the filter would refuse; the box must keep its value after Ctrl+V.
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    operate([](QWidget *form) {
        typeInto(form, "txtBackoff", QString());
        auto *edit = control(form, "txtBackoff");
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), QStringLiteral("2.000"));
        QTest::mouseClick(control<QPushButton>(form, "cmdCancel"), Qt::LeftButton);
    });
}

// On a touch screen a click opens the keypad with the label as prompt; its answer, even a
// cancelled one, becomes the plain number, and the same number stored stays untouched.
void tst_FormSettings::touchScreenKeypad()
{
    // Turning the Touchscreen setting on makes a click on a box open the keypad instead of placing
    // the caret.
    store(StoreKeys::settings, QStringLiteral("Touchscreen"), QStringLiteral("true"));
    store(kUser, QStringLiteral("Backoff"), QStringLiteral("12.0004"));
    operate([](QWidget *form) {
        clickTab(form, 1);
        auto *edit = control(form, "txtBackoff");
        // The seeded 12.0004 is shown with three decimals, as "12.000".
        QCOMPARE(edit->text(), QStringLiteral("12.000"));
        // The keypad is found as the active modal widget while the form's own modal loop is still
        // running.
        const auto keypad = [] {
            return qobject_cast<FormKeypad *>(QApplication::activeModalWidget());
        };
        ModalTest::operate(
                keypad,
                [](FormKeypad *shown) {
                    QCOMPARE(control<QLabel>(shown, "lblPrompt")->text(),
                             QStringLiteral("Back-off:"));
                    // Escape cancels the keypad, yet the box still turns into the plain number
                    // "12".
                    QTest::keyClick(shown, Qt::Key_Escape);
                },
                [&] {
                    QTest::mouseClick(edit, Qt::LeftButton);
                    QTRY_COMPARE(edit->text(), QStringLiteral("12"));
                });

        auto *points = control(form, "txtTipCalibPointsReq");
        clickTab(form, 0);
        ModalTest::operate(
                keypad,
                [](FormKeypad *shown) {
                    // Backspace clears the single digit the keypad opened with, and 7 replaces it;
                    // Return confirms.
                    QTest::keyClicks(shown, QStringLiteral("\b7"));
                    QTest::keyClick(shown, Qt::Key_Return);
                },
                [&] {
                    QTest::mouseClick(points, Qt::LeftButton);
                    QTRY_COMPARE(points->text(), QStringLiteral("7"));
                });
        QTest::mouseClick(control<QPushButton>(form, "cmdOK"), Qt::LeftButton);
        QTRY_VERIFY(!form->isVisible());
    });
    // The box now reads "12", yet the stored 12.0004 is left as it was, while the changed points
    // value is written as "7".
    QCOMPARE(stored(kUser, "Backoff"), QStringLiteral("12.0004"));
    QCOMPARE(stored(kUser, "TipCalibrationPointsRequired"), QStringLiteral("7"));
}

// Without a touch screen a click only enters the box, selecting all of it.
void tst_FormSettings::noKeypadWithoutTouchScreen()
{
    operate([](QWidget *form) {
        clickTab(form, 1);
        auto *edit = control(form, "txtOverdrive");
        QTest::mouseClick(edit, Qt::LeftButton);
        bool ran = false;
        QWidget *modal = nullptr;
        // The zero timer runs from the event loop after the click has been handled, so if the
        // click had opened a keypad it would be the active modal widget by then.
        QTimer::singleShot(0, form, [&] {
            modal = QApplication::activeModalWidget();
            ran = true;
        });
        QTRY_VERIFY(ran);
        // The form is still the active modal widget, so the click opened nothing on top of it.
        QCOMPARE(modal, form);
        QVERIFY(edit->hasFocus());
        // No machine context: nothing says there is no rotary table.
        QVERIFY(control(form, "txtTableSpeed")->isEnabled());
        QCOMPARE(edit->selectedText(), QStringLiteral("2.000"));
        QTest::mouseClick(control<QPushButton>(form, "cmdCancel"), Qt::LeftButton);
    });
}

// The installed languages with the default marked; choosing German and OK writes its id and
// says once that it takes effect at the next start.
void tst_FormSettings::languageList()
{
    // The installed languages are a "|"-separated list, and each entry becomes one item in the
    // combo box.
    store(StoreKeys::settings, QStringLiteral("InstalledLanguages"), QStringLiteral("ENU|DEU"));
    operate([this](QWidget *form) {
        auto *combo = control<QComboBox>(form, "cmbLanguage");
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(0), QStringLiteral("English (U.S.) (Default)"));
        QCOMPARE(combo->itemText(1), QStringLiteral("German"));
        QCOMPARE(combo->currentIndex(), 0);
        combo->setFocus();
        // Down moves from the default entry to German without opening the list.
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentIndex(), 1);
        QTest::mouseClick(control<QPushButton>(form, "cmdOK"), Qt::LeftButton);
        QTRY_VERIFY(!form->isVisible());
        // OK closes the dialog and shows exactly one box, the one with text 42387.
        QCOMPARE(m_fixture->boxes.size(), 1);
        QCOMPARE(m_fixture->boxes[0].text, ShellFixture::text(42387));
    });
    // The German choice is written to the settings key as the id "1031".
    QCOMPARE(stored(StoreKeys::settings, "DefaultLanguage"), QStringLiteral("1031"));
}

// Cancel is the default button: Enter in a field closes without saving.
void tst_FormSettings::enterClosesWithoutSaving()
{
    const Values before = readKey(kUser);
    operate([](QWidget *form) {
        typeInto(form, "txtBackoff", QStringLiteral("99"));
        QTest::keyClick(control(form, "txtBackoff"), Qt::Key_Return);
        QTRY_VERIFY(!form->isVisible());
    });
    QCOMPARE(readKey(kUser), before);
}

// A save the store refuses is reported; the dialog stays open and the store as it was.
void tst_FormSettings::failedSaveReported()
{
    const Values before = readKey(kUser);
    const Values settingsBefore = readKey(StoreKeys::settings);
    // Arms a write fault on the store for the value named Remeasure; the test needs that write to
    // happen, hence the cmdAlignDefault click below.
    QVERIFY(failWritesOf(QStringLiteral("Remeasure")));
    operate([this](QWidget *form) {
        typeInto(form, "txtBackoff", QStringLiteral("99"));
        clickTab(form, 3);
        QTest::mouseClick(control<QPushButton>(form, "cmdAlignDefault"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(form, "cmdOK"), Qt::LeftButton);
        // The refused save keeps the dialog open, shows one box whose title starts with "Error at:
        // ", and leaves the typed "99" in place.
        QVERIFY(form->isVisible());
        QCOMPARE(m_fixture->boxes.size(), 1);
        QVERIFY2(m_fixture->boxes[0].title.startsWith(QStringLiteral("Error at: ")),
                 qPrintable(m_fixture->boxes[0].title));
        QCOMPARE(control(form, "txtBackoff")->text(), QStringLiteral("99"));
        QTest::mouseClick(control<QPushButton>(form, "cmdCancel"), Qt::LeftButton);
    });
    // Neither key changed, though Backoff and the alignment defaults were set to be written in the
    // same save.
    QCOMPARE(readKey(kUser), before);
    QCOMPARE(readKey(StoreKeys::settings), settingsBefore);
    // Writes are allowed again so that later tests can save.
    allowWrites();
}

// Select Part offers the parts with a compiled program and fills the box with the part's
// partinfo.ini between two "@"; Cancel leaves the box as it was.
void tst_FormSettings::selectPart()
{
    QTemporaryDir repository;
    const QString root = repository.filePath(QStringLiteral("Parts"));
    // Each part folder gets a partinfo.ini with its name; only when bExe is true does it also get
    // an empty "<name>.exe".
    const auto makePart = [](const QString &folder, const QString &name, bool bExe) {
        QDir().mkpath(folder);
        QFile ini(folder + QLatin1String("/partinfo.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Part]\nName=" + name.toUtf8() + "\n");
        if (bExe) {
            QFile exe(folder + u'/' + name + QLatin1String(".exe"));
            QVERIFY(exe.open(QIODevice::WriteOnly));
        }
    };
    makePart(root + "/Training/Gear", "Gear", true);
    makePart(root + "/Training/Draft", "Draft", false);
    // The root is stored with a trailing "/", while the expected path below joins the root and
    // "/Training" itself.
    store(StoreKeys::settings, "RepositoryRoot", root + u'/');
    const QString before = stored(StoreKeys::settings, "ProgID_UserAlign");
    // Clicks the node, then the part, then the button of the part selection once it is up.
    const auto choose = [](const QString &sPart, const char *button) {
        // Scheduled before cmdSelectPart is clicked, because that click returns only once the part
        // selection has closed, as the check right after the click assumes.
        QTimer::singleShot(0, [sPart, button] {
            QWidget *w = nullptr;
            QTRY_VERIFY((w = QApplication::activeModalWidget())
                        && w->objectName() == QLatin1String("FormSelectPart"));
            QVERIFY(QTest::qWaitForWindowActive(w));
            auto *tree = w->findChild<QTreeWidget *>(QStringLiteral("tvMain"));
            // One top-level node with the single Training child, and the drive button enabled,
            // mean the part selection has finished loading.
            QTRY_VERIFY(tree->topLevelItemCount() == 1 && tree->topLevelItem(0)->childCount() == 1);
            QTRY_VERIFY(w->findChild<QPushButton *>(QStringLiteral("cmdSelectDrive"))->isEnabled());
            QTreeWidgetItem *training = tree->topLevelItem(0)->child(0);
            QTest::mouseClick(
                    tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(training).center());
            auto *list = w->findChild<QListWidget *>(QStringLiteral("lvParts"));
            // Only Gear is listed, since Draft was made without an .exe.
            QTRY_COMPARE(list->count(), 1); // Draft has no compiled program
            QCOMPARE(list->item(0)->text(), QStringLiteral("Gear"));
            // With an empty part name no item is clicked before the button.
            if (!sPart.isEmpty())
                QTest::mouseClick(list->viewport(),
                                  Qt::LeftButton,
                                  {},
                                  list->visualItemRect(list->item(0)).center());
            QTest::mouseClick(w->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
        });
    };
    operate([&, this](QWidget *form) {
        clickTab(form, 3);
        choose(QString(), "cmdCancel");
        QTest::mouseClick(control<QPushButton>(form, "cmdSelectPart"), Qt::LeftButton);
        // Cancel in the part selection leaves the box holding the value read from the store.
        QCOMPARE(control(form, "txtUserAlign")->text(), before);
        choose(QStringLiteral("Gear"), "cmdOK");
        QTest::mouseClick(control<QPushButton>(form, "cmdSelectPart"), Qt::LeftButton);
        QCOMPARE(control(form, "txtUserAlign")->text(),
                 u'@' + root + QLatin1String("/Training/Gear/partinfo.ini@"));
        QVERIFY(m_fixture->boxes.isEmpty());
        QTest::mouseClick(control<QPushButton>(form, "cmdOK"), Qt::LeftButton);
        QTRY_VERIFY(!form->isVisible());
    });
    QCOMPARE(stored(StoreKeys::settings, "ProgID_UserAlign"),
             u'@' + root + QLatin1String("/Training/Gear/partinfo.ini@"));
}

// Without a current user the dialog opens on what it can read and OK says why it cannot save.
void tst_FormSettings::noCurrentUser()
{
    const Values before = readKey(kUser);
    // A context manager built here without initialization, so there is no current user, unlike the
    // fixture's.
    ContextManager noUser(1033);
    FormSettings form(noUser);
    ModalTest::operate(
            &form,
            [&] {
                // With no user values readable, Backoff shows "0.000".
                QCOMPARE(control(&form, "txtBackoff")->text(), QStringLiteral("0.000"));
                QTest::mouseClick(control<QPushButton>(&form, "cmdOK"), Qt::LeftButton);
                QVERIFY(form.isVisible());
                QCOMPARE(m_fixture->boxes.size(), 1);
                // OK is refused with box 42623; the dialog stays open and Cancel closes it without
                // any write.
                QCOMPARE(m_fixture->boxes[0].text, ShellFixture::text(42623));
                QTest::mouseClick(control<QPushButton>(&form, "cmdCancel"), Qt::LeftButton);
            },
            [&] { return form.Invoke(); });
    QCOMPARE(readKey(kUser), before);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Sets the same default locale that cleanup restores, so every test starts in en_US.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    tst_FormSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_formsettings.moc"
