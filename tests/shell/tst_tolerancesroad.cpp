#include "drawnbutton.h"
#include "formkeyboard.h"
#include "formkeypad.h"
#include "formmain.h"
#include "modaltest.h"
#include "modglobals.h"
#include "modstartup.h"
#include "regentry.h"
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
    void tap(QWidget *target, bool touch);

    std::unique_ptr<ShellFixture> m_fixture;
    QPointingDevice *m_touch = nullptr;
};

namespace {

QString stored(const QString &subkey, const QString &name)
{
    RegEntry reg;
    if (!reg.TestKey(StoreKeys::tolSchemes + u'\\' + subkey))
        return QStringLiteral("<no key>");
    reg.OpenKey(StoreKeys::tolSchemes + u'\\' + subkey);
    return reg.GetString(name);
}

QDialog *activeDialog()
{
    return qobject_cast<QDialog *>(QApplication::activeModalWidget());
}

} // namespace

void tst_TolerancesRoad::init()
{
    m_fixture = std::make_unique<ShellFixture>();
    if (!m_touch)
        m_touch = QTest::createTouchDevice();
    QVERIFY(modStartup::StartShell());
    QVERIFY(QTest::qWaitForWindowActive(gFormMain));
    gFormMain->SetCommand(QStringLiteral("STARTTEACHER"), [](const QString &) { return true; });
}

void tst_TolerancesRoad::cleanup()
{
    modStartup::EndShell();
    m_fixture.reset();
}

void tst_TolerancesRoad::tap(QWidget *target, bool touch)
{
    if (!touch) {
        QTest::mouseClick(target, Qt::LeftButton);
        return;
    }
    QWidget *window = target->window();
    const QPoint at = target->mapTo(window, target->rect().center());
    QTest::touchEvent(window, m_touch).press(0, at, window);
    QTest::touchEvent(window, m_touch).release(0, at, window);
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
    if (touch) {
        RegEntry reg;
        reg.OpenKey(StoreKeys::settings);
        reg.SetBoolean(QStringLiteral("Touchscreen"), true);
    }
    auto *menuButton = gFormMain->findChild<DrawnButton *>(QStringLiteral("picButtons3"));
    QVERIFY(menuButton);
    tap(menuButton, touch);
    auto *entry = gFormMain->findChild<DrawnButton *>(QStringLiteral("picSidebar3"));
    QTRY_VERIFY(entry && entry->isVisible());

    const auto work = [&](QDialog *dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("FormTolScheme"));
        auto *list = dialog->findChild<QComboBox *>(QStringLiteral("cboSchemeList"));
        QCOMPARE(list->currentText(), QStringLiteral("Current"));
        QCOMPARE(list->count(), 5);
        ModalTest::operate(
                [dialog] {
                    QWidget *w = QApplication::activeModalWidget();
                    return w != dialog ? qobject_cast<QDialog *>(w) : nullptr;
                },
                [&](QDialog *box) {
                    auto *name = box->findChild<QLineEdit *>(QStringLiteral("txtSchemeName"));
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
                                    tap(name, true);
                                    QTRY_COMPARE(name->text(), QStringLiteral("Gear housing"));
                                });
                    } else {
                        tap(name, false);
                        QTest::keyClicks(name, QStringLiteral("Gear housing"));
                    }
                    tap(box->findChild<QAbstractButton *>(QStringLiteral("cmdOK")), touch);
                },
                [&] {
                    tap(dialog->findChild<QAbstractButton *>(QStringLiteral("cmdNew")), touch);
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
                        QTest::keyClicks(keypad, QStringLiteral("\b\b\b\b\b0.15"));
                        QTest::keyClick(keypad, Qt::Key_Return);
                    },
                    [&] {
                        tap(x, true);
                        QTRY_COMPARE(x->text(), QStringLiteral("0.15"));
                    });
        } else {
            tap(x, false);
            QTest::keyClicks(x, QStringLiteral("0.15"));
        }
        tap(dialog->findChild<QAbstractButton *>(QStringLiteral("optCircle(3)")), touch);
        tap(dialog->findChild<QAbstractButton *>(QStringLiteral("cmdSave")), touch);
        tap(dialog->findChild<QAbstractButton *>(QStringLiteral("cmdClose")), touch);
        QTRY_VERIFY(!dialog->isVisible());
    };
    ModalTest::operate([] { return activeDialog(); },
                       work,
                       [&] {
                           tap(entry, touch);
                           QTRY_VERIFY(gFormMain->queue().pending() == 0
                                       && !gFormMain->queue().busy());
                       });
    QCOMPARE(stored("Tol5", "Name"), QStringLiteral("Gear housing"));
    QCOMPARE(stored("Tol5", ".x"), QStringLiteral("0.15"));
    QCOMPARE(stored("Tol5", "Circle"), QStringLiteral("3"));
    QCOMPARE(stored("Tol5", ".xx"), QStringLiteral("0.00"));
    QVERIFY(m_fixture->boxes.isEmpty());
}

ZELK_TEST_MAIN_ON_SCREEN(tst_TolerancesRoad, 1024, 768)
#include "tst_tolerancesroad.moc"
