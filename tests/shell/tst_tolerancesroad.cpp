/*
 * Drives the tolerance scheme dialog through the running shell the way an operator would, once
 * with mouse and typed text and once in touch mode with the on-screen keyboard and keypad. Each
 * row starts a fresh fixture and shell, opens the dialog from the sidebar, creates and names a
 * scheme, edits one value and one option, saves, closes, and then reads the saved values back from
 * the store.
 */
#include "drawnbutton.h"
#include "formkeyboard.h"
#include "formkeypad.h"
#include "formmain.h"
#include "modaltest.h"
#include "modglobals.h"
#include "modstartup.h"
#include "regentry.h"
#include "roadtest.h"
#include "shellfixture.h"
#include "storekeys.h"
#include "testscreen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointingDevice>

#include <functional>
#include <memory>

// The tolerance schemes as the operator reaches them on the running shell: the part programs
// menu, its fourth entry, a new scheme named, edited and saved.
class tst_TolerancesRoad : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newSchemeFromSidebar_data();
    void newSchemeFromSidebar();

private:
    std::unique_ptr<ShellFixture> m_fixture;
};

namespace {

// Reads one saved value of a scheme; a missing subkey yields a marker string, so a failed
// comparison shows that the key was never written.
QString stored(const QString &subkey, const QString &name)
{
    RegEntry reg;
    if (!reg.TestKey(StoreKeys::tolSchemes + u'\\' + subkey))
        return QStringLiteral("<no key>");
    reg.OpenKey(StoreKeys::tolSchemes + u'\\' + subkey);
    return reg.GetString(name);
}

} // namespace

void tst_TolerancesRoad::init()
{
    m_fixture = std::make_unique<ShellFixture>();
    QVERIFY(Road::startShell());
}

void tst_TolerancesRoad::cleanup()
{
    // The shell is ended while the fixture it ran in still exists, and only then is the fixture
    // destroyed.
    modStartup::EndShell();
    m_fixture.reset();
}

void tst_TolerancesRoad::newSchemeFromSidebar_data()
{
    QTest::addColumn<bool>("touch");
    QTest::newRow("mouse, typed name") << false;
    QTest::newRow("touch screen, on-screen keyboard") << true;
}

void tst_TolerancesRoad::newSchemeFromSidebar()
{
    QFETCH(bool, touch);
    // Touch mode is switched on in the settings before the dialog opens, so the dialog and its
    // fields come up in their touch behaviour.
    if (touch) {
        RegEntry reg;
        reg.OpenKey(StoreKeys::settings);
        reg.SetBoolean(QStringLiteral("Touchscreen"), true);
    }
    Road::openFromSidebar(3, 3, touch, [&](QDialog *dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("FormTolScheme"));
        auto *list = dialog->findChild<QComboBox *>(QStringLiteral("cboSchemeList"));
        QCOMPARE(list->currentText(), QStringLiteral("Current"));
        // The list holds five entries before the new scheme is added.
        QCOMPARE(list->count(), 5);
        ModalTest::operate(
                [dialog] {
                    QWidget *w = QApplication::activeModalWidget();
                    // Yields null while the scheme dialog itself is the active modal, so only the
                    // name box opened on top of it is picked up.
                    return w != dialog ? qobject_cast<QDialog *>(w) : nullptr;
                },
                [&](QDialog *box) {
                    auto *name = box->findChild<QLineEdit *>(QStringLiteral("txtSchemeName"));
                    // In touch mode, tapping the name field brings up the on-screen keyboard; the
                    // typed text reaches the field only once the keyboard returns, hence the
                    // polling comparison.
                    if (touch) {
                        ModalTest::operate(
                                [] {
                                    return qobject_cast<FormKeyboard *>(
                                            QApplication::activeModalWidget());
                                },
                                [](FormKeyboard *keyboard) {
                                    auto *text = keyboard->findChild<QLineEdit *>();
                                    QTest::keyClicks(text, QStringLiteral("Gear housing"));
                                    QTest::keyClick(text, Qt::Key_Return);
                                },
                                [&] {
                                    Road::tap(name, true);
                                    QTRY_COMPARE(name->text(), QStringLiteral("Gear housing"));
                                });
                    } else {
                        Road::tap(name, false);
                        QTest::keyClicks(name, QStringLiteral("Gear housing"));
                    }
                    Road::tap(box->findChild<QAbstractButton *>(QStringLiteral("cmdOK")), touch);
                },
                [&] {
                    // The third lambda is the step that brings the name box up: tapping New on the
                    // scheme dialog.
                    Road::tap(dialog->findChild<QAbstractButton *>(QStringLiteral("cmdNew")),
                              touch);
                });
        QCOMPARE(list->currentText(), QStringLiteral("Gear housing"));
        // A window manager gives the activation back to the dialog when the name box closes;
        // the offscreen platform gives it to no window.
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        auto *x = dialog->findChild<QLineEdit *>(QStringLiteral("txt_x"));
        if (touch) {
            ModalTest::operate(
                    [] { return qobject_cast<FormKeypad *>(QApplication::activeModalWidget()); },
                    [](FormKeypad *keypad) {
                        // The backspaces erase what the keypad shows before the new value is
                        // typed.
                        QTest::keyClicks(keypad, QStringLiteral("\b\b\b\b\b0.15"));
                        QTest::keyClick(keypad, Qt::Key_Return);
                    },
                    [&] {
                        Road::tap(x, true);
                        QTRY_COMPARE(x->text(), QStringLiteral("0.15"));
                    });
        } else {
            Road::tap(x, false);
            QTest::keyClicks(x, QStringLiteral("0.15"));
        }
        // Picks the option whose saved value is checked below as Circle = 3.
        Road::tap(dialog->findChild<QAbstractButton *>(QStringLiteral("optCircle(3)")), touch);
        Road::tap(dialog->findChild<QAbstractButton *>(QStringLiteral("cmdSave")), touch);
        Road::tap(dialog->findChild<QAbstractButton *>(QStringLiteral("cmdClose")), touch);
        QTRY_VERIFY(!dialog->isVisible());
    });
    // The new scheme is expected under the Tol5 subkey.
    QCOMPARE(stored("Tol5", "Name"), QStringLiteral("Gear housing"));
    QCOMPARE(stored("Tol5", ".x"), QStringLiteral("0.15"));
    QCOMPARE(stored("Tol5", "Circle"), QStringLiteral("3"));
    // The field left untouched is expected to be saved as 0.00.
    QCOMPARE(stored("Tol5", ".xx"), QStringLiteral("0.00"));
    // The fixture's boxes list must be empty once the road has finished.
    QVERIFY(m_fixture->boxes.isEmpty());
}

ZELK_TEST_MAIN_ON_SCREEN(tst_TolerancesRoad, 1024, 768)
#include "tst_tolerancesroad.moc"
