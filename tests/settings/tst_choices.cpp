/*
 * Checks the measure wizard and touch-screen choice dialogs by driving them as an operator would,
 * then reading back the stored settings. Each test runs on a MachineFixture that init creates
 * fresh and cleanup destroys; its boxes record the message boxes shown, and its manager supplies
 * contexts. ModalTest::operate takes a dialog, a lambda of actions and the call that runs the
 * dialog, and returns that call's result. The string actions go through act, and each dialog's
 * state is read through the helpers checked and greenPixels. Settings are read and written under
 * StoreKeys::settings by the helpers setting and setSetting.
 */
#include "automation.h"
#include "formtouchscreen.h"
#include "formwizardselect.h"
#include "machinefixture.h"
#include "modaltest.h"
#include "regstore.h"
#include "storefault.h"
#include "storekeys.h"
#include "testscreen.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <sqlite3.h>

#include <functional>
#include <memory>

// The measure wizard and touch-screen choices, worked as an operator works them: touches on
// the pictures and labels, the keys, OK and Cancel.
class tst_Choices : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void wizardShowsStoredChoice_data();
    void wizardShowsStoredChoice();
    void wizardOperator_data();
    void wizardOperator();
    void wizardNotInstalledIsRefused();
    void touchScreen_data();
    void touchScreen();
    void missingSettingsKeyIsReported_data();
    void missingSettingsKeyIsReported();
    void failedWriteKeepsDialogOpen_data();
    void failedWriteKeepsDialogOpen();

private:
    // The fixture is rebuilt for every test function and data row, so stored settings and the
    // boxes list never carry over between rows.
    std::unique_ptr<MachineFixture> m_fixture;
};

namespace {

// These identifiers are stored as setting values and compared exactly, case included.
const QString kSimple = QStringLiteral("ZelkDemo.SimpleMeasureWizard");
const QString kFull = QStringLiteral("ZelkDemo.FullMeasureWizard");

// Each call opens its own RegEntry on StoreKeys::settings and reads the named value.
QString setting(const QString &name)
{
    RegEntry reg;
    reg.OpenKey(StoreKeys::settings);
    return reg.GetString(name);
}

// Writes the value through its own RegEntry, so tests can seed a setting before a dialog reads it.
void setSetting(const QString &name, const QString &value)
{
    RegEntry reg;
    reg.OpenKey(StoreKeys::settings);
    reg.SetString(name, value);
}

// Looks up a child by object name and type. When none matches, it logs the missing name and
// returns null.
template<typename T>
T *child(QWidget *form, const QString &name)
{
    T *w = form->findChild<T *>(name);
    if (!w)
        qWarning("no control %s", qPrintable(name));
    return w;
}

// Pixels of the check mark's green in the picture as drawn on the screen.
int greenPixels(QWidget *form, const QString &name)
{
    const QImage image
            = child<QWidget>(form, name)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts when green exceeds 120 and is more than twice both red and blue. For
            // example, (40,180,60) counts, but (100,180,60) does not, since 180 is not above 200.
            n += c.green() > 120 && c.green() > 2 * c.red() && c.green() > 2 * c.blue();
        }
    }
    return n;
}

bool checked(QWidget *form, const QString &name)
{
    // A mismatch between the accessible state and isChecked is only a warning. The result still
    // comes from isChecked.
    auto *pic = child<QAbstractButton>(form, name);
    // What assistive tools read must agree with what is drawn.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(pic);
    if (iface->state().checked != pic->isChecked())
        qWarning("%s: the accessible state differs", qPrintable(name));
    return pic->isChecked();
}

// An operator's action on a choice dialog, named in the test tables.
void act(QWidget *form, const QString &action)
{
    // The action strings are "Esc", "Enter", "key <object> <word>", or else an object name, which
    // gets a left click.
    if (action == QLatin1String("Esc")) {
        QTest::keyClick(form, Qt::Key_Escape);
    } else if (action == QLatin1String("Enter")) {
        QTest::keyClick(form, Qt::Key_Return);
    } else if (action.startsWith(QLatin1String("key "))) {
        // "key picSimple Right": the arrow key on that picture.
        const QStringList parts = action.split(u' ');
        // The picture is given focus before the key is pressed, as an operator's arrow key acts on
        // the focused control.
        auto *pic = child<QWidget>(form, parts[1]);
        pic->setFocus();
        // Any word other than Down or Up sends Space, so the "Space" in the tables works through
        // the default.
        const Qt::Key key = parts[2] == QLatin1String("Down") ? Qt::Key_Down
                            : parts[2] == QLatin1String("Up") ? Qt::Key_Up
                                                              : Qt::Key_Space;
        QTest::keyClick(pic, key);
    } else {
        QTest::mouseClick(child<QWidget>(form, action), Qt::LeftButton);
    }
}

} // namespace

void tst_Choices::init()
{
    m_fixture = std::make_unique<MachineFixture>();
}

void tst_Choices::cleanup()
{
    m_fixture.reset();
}

// The rows give the simple and full identifiers, the value stored as the current choice, and
// whether the full picture should be checked. An empty current value, an unmatched one or one
// whose case differs all show the simple picture. When both identifiers are equal, the full
// picture wins.
void tst_Choices::wizardShowsStoredChoice_data()
{
    QTest::addColumn<QString>("simple");
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("fullChecked");
    QTest::newRow("simple stored") << kSimple << kFull << kSimple << false;
    QTest::newRow("full stored") << kSimple << kFull << kFull << true;
    QTest::newRow("empty") << kSimple << kFull << QString() << false;
    QTest::newRow("matches neither") << kSimple << kFull << "Other.Wizard" << false;
    QTest::newRow("case differs") << kSimple << kFull << kFull.toLower() << false;
    QTest::newRow("both the same") << kFull << kFull << kFull << true;
}

// The stored choice is shown, and OK without a change writes the identifier shown.
void tst_Choices::wizardShowsStoredChoice()
{
    QFETCH(QString, simple);
    QFETCH(QString, full);
    QFETCH(QString, current);
    QFETCH(bool, fullChecked);
    setSetting(QStringLiteral("SimpleMeasureWizard"), simple);
    setSetting(QStringLiteral("FullMeasureWizard"), full);
    setSetting(QStringLiteral("MeasureWizard"), current);

    FormWizardSelect form;
    // The lambda checks what is shown while the dialog is open. It then presses Enter, and operate
    // returns what exec gave.
    const int result = ModalTest::operate(
            &form,
            [&] {
                QCOMPARE(checked(&form, QStringLiteral("picFull")), fullChecked);
                QCOMPARE(checked(&form, QStringLiteral("picSimple")), !fullChecked);
                // The check mark is drawn in the chosen picture only.
                const QString chosen
                        = fullChecked ? QStringLiteral("picFull") : QStringLiteral("picSimple");
                const QString other
                        = fullChecked ? QStringLiteral("picSimple") : QStringLiteral("picFull");
                // The width stands for both sides. With a width of 100, more than 500 green pixels
                // are needed.
                const int side = child<QWidget>(&form, chosen)->width();
                QVERIFY2(greenPixels(&form, chosen) > side * side / 20,
                         qPrintable(QString::number(greenPixels(&form, chosen))));
                QCOMPARE(greenPixels(&form, other), 0);
                // Read out as a choice named by its label.
                for (const QString &pic : {chosen, other}) {
                    QAccessibleInterface *iface
                            = QAccessible::queryAccessibleInterface(child<QWidget>(&form, pic));
                    QCOMPARE(iface->role(), QAccessible::RadioButton);
                    // Replacing the first three characters turns picFull into lblFull. The
                    // accessible name must equal that label's text.
                    QCOMPARE(iface->text(QAccessible::Name),
                             child<QLabel>(&form, QString(pic).replace(0, 3, "lbl"))->text());
                }
                act(&form, QStringLiteral("Enter"));
            },
            [&] { return form.exec(); });
    QCOMPARE(result, int(QDialog::Accepted));
    // OK with no change writes the identifier shown. In the "empty" and "matches neither" rows
    // that is the simple identifier, even though it was not the stored value.
    QCOMPARE(setting(QStringLiteral("MeasureWizard")), fullChecked ? full : simple);
    // No message box may appear on the normal path.
    QVERIFY(m_fixture->boxes.isEmpty());
}

// Each row gives the stored starting choice, the operator's actions and the value expected
// afterwards. Down on picSimple moves the choice to full, and Space on picSimple picks simple.
// Cancel and Escape leave the start value even after the choice was changed.
void tst_Choices::wizardOperator_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("written");
    const QString ok = QStringLiteral("cmdOK");
    QTest::newRow("picture") << kSimple << QStringList{"picFull", ok} << kFull;
    QTest::newRow("label") << kSimple << QStringList{"lblFull", ok} << kFull;
    QTest::newRow("back by label") << kFull << QStringList{"lblSimple", ok} << kSimple;
    QTest::newRow("there and back")
            << kSimple << QStringList{"picFull", "picSimple", ok} << kSimple;
    QTest::newRow("arrow key") << kSimple << QStringList{"key picSimple Down", "Enter"} << kFull;
    QTest::newRow("space bar") << kFull << QStringList{"key picSimple Space", "Enter"} << kSimple;
    QTest::newRow("cancel") << kSimple << QStringList{"picFull", "cmdCancel"} << kSimple;
    QTest::newRow("escape") << kFull << QStringList{"lblSimple", "Esc"} << kFull;
}

void tst_Choices::wizardOperator()
{
    QFETCH(QString, start);
    QFETCH(QStringList, actions);
    QFETCH(QString, written);
    setSetting(QStringLiteral("MeasureWizard"), start);

    FormWizardSelect form;
    // The dialog's result is not checked here; only the stored value decides the row.
    ModalTest::operate(
            &form,
            [&] {
                for (const QString &action : std::as_const(actions))
                    act(&form, action);
            },
            [&] { return form.exec(); });
    QCOMPARE(setting(QStringLiteral("MeasureWizard")), written);
}

// A wizard whose identifier is empty is not installed: OK tells so and writes nothing, since
// writing "" would delete the choice.
void tst_Choices::wizardNotInstalledIsRefused()
{
    // With the full identifier empty, choosing full and pressing OK must be refused.
    setSetting(QStringLiteral("FullMeasureWizard"), QString());
    FormWizardSelect form;
    ModalTest::operate(
            &form,
            [&] {
                act(&form, QStringLiteral("picFull"));
                act(&form, QStringLiteral("cmdOK"));
                // After the refused OK, the dialog must still be open, and exactly one box must
                // name the empty setting.
                QVERIFY(form.isVisible());
                QCOMPARE(m_fixture->boxes.size(), 1);
                QVERIFY(m_fixture->boxes[0].text.contains(QLatin1String("FullMeasureWizard")));
                // This test never sets MeasureWizard, so kSimple is the value the fixture leaves,
                // and the refused OK must not change it.
                QCOMPARE(setting(QStringLiteral("MeasureWizard")), kSimple);
                act(&form, QStringLiteral("lblSimple"));
                // Going back to simple and pressing OK closes the dialog. The box count stays at
                // one, so this OK shows no second box.
                act(&form, QStringLiteral("cmdOK"));
            },
            [&] { return form.exec(); });
    QCOMPARE(setting(QStringLiteral("MeasureWizard")), kSimple);
    QCOMPARE(m_fixture->boxes.size(), 1);
}

// Each row gives the stored text, whether a context is running, the actions, the expected initial
// state of picYes and the value expected afterwards.
void tst_Choices::touchScreen_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<bool>("yesShown");
    QTest::addColumn<QString>("written");
    const QString ok = QStringLiteral("cmdOK");
    QTest::newRow("yes by picture, no context")
            << "false" << false << QStringList{"picYes", ok} << false << "true";
    QTest::newRow("yes by label, context")
            << "false" << true << QStringList{"lblYes", ok} << false << "true";
    QTest::newRow("no by label, context")
            << "true" << true << QStringList{"lblNo", "Enter"} << true << "false";
    // A missing value shows No. Up on picNo then moves the choice to Yes, so "true" is written.
    QTest::newRow("missing reads as no")
            << QString() << true << QStringList{"key picNo Up", ok} << false << "true";
    QTest::newRow("cancel, context")
            << "false" << true << QStringList{"picYes", "cmdCancel"} << false << "false";
    QTest::newRow("escape, no context")
            << "true" << false << QStringList{"picNo", "Esc"} << true << "true";
}

// OK stores the choice and hands it to a running context at once; without one, the next
// context gets it when it starts.
void tst_Choices::touchScreen()
{
    QFETCH(QString, stored);
    QFETCH(bool, running);
    QFETCH(QStringList, actions);
    QFETCH(bool, yesShown);
    QFETCH(QString, written);
    setSetting(QStringLiteral("Touchscreen"), stored);
    ShellFixture::fastMachines();
    ContextManager &contexts = *m_fixture->manager;
    QVERIFY(contexts.Initialize());
    // With a running context, the dialog is opened while it exists, so OK must update that context
    // directly.
    if (running) {
        contexts.StartContext(StoreKeys::offlineMachine);
        QVERIFY(contexts.CurrentContext());
    }

    FormTouchScreen form(contexts);
    ModalTest::operate(
            &form,
            [&] {
                QCOMPARE(checked(&form, QStringLiteral("picYes")), yesShown);
                QCOMPARE(checked(&form, QStringLiteral("picNo")), !yesShown);
                for (const QString &action : std::as_const(actions))
                    act(&form, action);
            },
            [&] { return form.exec(); });
    if (written == stored)
        QCOMPARE(setting(QStringLiteral("Touchscreen")), stored); // not even rewritten
    else
        QCOMPARE(setting(QStringLiteral("Touchscreen")), written);

    // Without a running context, one is started only after the dialog has closed, so its session
    // property must come from the stored setting.
    if (!running)
        contexts.StartContext(StoreKeys::offlineMachine);
    QObject *context = contexts.CurrentContext();
    QVERIFY(context);
    // The session property must hold true exactly when "true" was written.
    QCOMPARE(Automation::GetIndexed(context, "SessionProperty", QStringLiteral("TOUCHSCREEN"))
                     .toBool(),
             written == QLatin1String("true"));
    QVERIFY(m_fixture->boxes.isEmpty());
    // The context is stopped before the next row builds a new fixture.
    contexts.StopContext();
}

void tst_Choices::missingSettingsKeyIsReported_data()
{
    QTest::addColumn<bool>("wizard");
    QTest::newRow("wizard") << true;
    QTest::newRow("touch screen") << false;
}

// Without the product's settings key the dialogs say so and do not open.
void tst_Choices::missingSettingsKeyIsReported()
{
    QFETCH(bool, wizard);
    // Deleting Settings under its parent removes StoreKeys::settings. The final TestKey confirms
    // that neither dialog recreates it.
    RegEntry reg;
    reg.OpenKey(QStringLiteral("Ortavo"));
    reg.DeleteKey(QStringLiteral("Settings"));
    std::unique_ptr<QDialog> form;
    if (wizard)
        form = std::make_unique<FormWizardSelect>();
    else
        form = std::make_unique<FormTouchScreen>(*m_fixture->manager);
    // The box is already shown while the dialog is being built, before exec.
    QCOMPARE(m_fixture->boxes.size(), 1);
    QVERIFY2(m_fixture->boxes[0].text.contains(StoreKeys::settings),
             qPrintable(m_fixture->boxes[0].text));
    // exec runs with no operator actions, so the dialog has to end on its own with Rejected.
    QCOMPARE(form->exec(), int(QDialog::Rejected));
    QVERIFY(!reg.TestKey(StoreKeys::settings));
}

// A write the store refuses is reported and the dialog stays open; Cancel then leaves it.
void tst_Choices::failedWriteKeepsDialogOpen_data()
{
    QTest::addColumn<bool>("wizard");
    QTest::newRow("wizard") << true;
    QTest::newRow("touch screen") << false;
}

void tst_Choices::failedWriteKeepsDialogOpen()
{
    QFETCH(bool, wizard);
    // This is the setting each dialog writes on OK, and the one whose writes are made to fail.
    const QString value = wizard ? QStringLiteral("MeasureWizard") : QStringLiteral("Touchscreen");
    // The value is read before writes are made to fail, to prove later that the refused write
    // changed nothing.
    const QString before = setting(value);
    QVERIFY(failWritesOf(value));
    std::unique_ptr<QDialog> form;
    if (wizard)
        form = std::make_unique<FormWizardSelect>();
    else
        form = std::make_unique<FormTouchScreen>(*m_fixture->manager);
    const int result = ModalTest::operate(
            form.get(),
            [&] {
                act(form.get(), wizard ? QStringLiteral("picFull") : QStringLiteral("picYes"));
                act(form.get(), QStringLiteral("cmdOK"));
                QVERIFY(form->isVisible());
                QCOMPARE(m_fixture->boxes.size(), 1);
                // The box title must name RegEntry, the class that performs the store's writes.
                QVERIFY2(m_fixture->boxes[0].title.contains(QLatin1String("RegEntry")),
                         qPrintable(m_fixture->boxes[0].title));
                act(form.get(), QStringLiteral("cmdCancel"));
            },
            [&] { return form->exec(); });
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(setting(value), before);
    // allowWrites lets writes succeed again once the checks are done.
    allowWrites();
}

// The moc include below is needed because tst_Choices declares Q_OBJECT in this .cpp file.
ZELK_TEST_MAIN_ON_SCREEN(tst_Choices, 1024, 768)
#include "tst_choices.moc"
