/*
 * Works the settings menu of a started shell through the Road helpers. Each test checks what a
 * dialog stores in the store, shows in the main window's setting labels, or passes on to a running
 * machine context. init creates the fixture, calls fastMachines and starts the shell; cleanup ends
 * the shell before releasing the fixture. Each test opens menu 2 and one of its sidebar entries,
 * operates the dialog in a callback, and reads the results after the dialog closes.
 */
#include "automation.h"
#include "contextmanager.h"
#include "drawnbutton.h"
#include "formmain.h"
#include "modaltest.h"
#include "modglobals.h"
#include "modstartup.h"
#include "regentry.h"
#include "roadtest.h"
#include "shellfixture.h"
#include "storekeys.h"
#include "teachermanager.h"
#include "testscreen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointingDevice>
#include <QTimer>

#include <functional>
#include <memory>

// The settings menu as the operator works it on the running shell: a toolbar touch opens the
// menu, a sidebar touch or click opens the dialog, and what the dialog stores shows in the
// main window and reaches a running machine.
class tst_SettingsRoad : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void settingsByTouchShowInMainWindow();
    void wizardChoiceShowsInMainWindow();
    void touchScreenChoiceReachesRunningContext();
    void graphicPropertiesStoredWithTeacherRunning();

private:
    // Reads a string from the current user's key in the store.
    static QString userValue(const QString &name);
    // Gives an empty string when the label is missing, so the comparison fails instead of the test
    // crashing.
    static QString setting(int i);

    std::unique_ptr<ShellFixture> m_fixture;
};

void tst_SettingsRoad::init()
{
    m_fixture = std::make_unique<ShellFixture>();
    ShellFixture::fastMachines();
    QVERIFY(Road::startShell());
}

void tst_SettingsRoad::cleanup()
{
    modStartup::EndShell();
    m_fixture.reset();
}

QString tst_SettingsRoad::userValue(const QString &name)
{
    RegEntry reg;
    reg.OpenKey(gContextManager->CurrentUser());
    return reg.GetString(name);
}

QString tst_SettingsRoad::setting(int i)
{
    auto *label = gFormMain->findChild<QLabel *>(QStringLiteral("lblSetting%1").arg(i));
    return label ? label->text() : QString();
}

void tst_SettingsRoad::settingsByTouchShowInMainWindow()
{
    QCOMPARE(setting(6), QStringLiteral("Metric"));
    // The third argument is true here and in the other test that works the dialog with Road::tap,
    // and false where the dialog is clicked with the mouse.
    Road::openFromSidebar(2, 0, true, [this](QDialog *dialog) {
        Road::tap(dialog->findChild<QAbstractButton *>(QStringLiteral("optInch")), true);
        Road::tap(dialog->findChild<QAbstractButton *>(QStringLiteral("cmdOK")), true);
    });
    QCOMPARE(userValue(QStringLiteral("Units")), QStringLiteral("Inch"));
    QCOMPARE(setting(6), QStringLiteral("Inch"));
    // The other setting label follows the unit too, its value now ending in inches.
    QVERIFY(setting(11).endsWith(QLatin1String(" in")));
    QVERIFY(m_fixture->boxes.isEmpty());
}

void tst_SettingsRoad::wizardChoiceShowsInMainWindow()
{
    QCOMPARE(setting(10), ShellFixture::text(42385));
    Road::openFromSidebar(2, 3, false, [](QDialog *dialog) {
        QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("lblFull")), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QAbstractButton *>(QStringLiteral("cmdOK")),
                          Qt::LeftButton);
    });
    QCOMPARE(setting(10), ShellFixture::text(42386));
}

void tst_SettingsRoad::touchScreenChoiceReachesRunningContext()
{
    // A machine context must be running before the choice can reach it; the test waits until the
    // context manager has one.
    gFormMain->PostCommand(QStringLiteral("STARTOFFLINEMACHINE"));
    QTRY_VERIFY(gContextManager->CurrentContext());
    // Taken before the dialog opens, so the later check reads the same context object.
    QObject *context = gContextManager->CurrentContext();
    QCOMPARE(Automation::GetIndexed(context, "SessionProperty", QStringLiteral("TOUCHSCREEN"))
                     .toBool(),
             false);
    Road::openFromSidebar(2, 4, true, [this](QDialog *dialog) {
        Road::tap(dialog->findChild<QWidget *>(QStringLiteral("picYes")), true);
        Road::tap(dialog->findChild<QAbstractButton *>(QStringLiteral("cmdOK")), true);
    });
    QCOMPARE(Automation::GetIndexed(context, "SessionProperty", QStringLiteral("TOUCHSCREEN"))
                     .toBool(),
             true);
    // The choice is also stored under the settings key as a boolean.
    RegEntry reg;
    reg.OpenKey(StoreKeys::settings);
    QVERIFY(reg.GetBoolean(QStringLiteral("Touchscreen")));
}

void tst_SettingsRoad::graphicPropertiesStoredWithTeacherRunning()
{
    Road::openFromSidebar(2, 1, false, [](QDialog *dialog) {
        QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("Pic1Orange")),
                          Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QAbstractButton *>(QStringLiteral("OptionInch")),
                          Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QAbstractButton *>(QStringLiteral("IDOK")),
                          Qt::LeftButton);
    });
    RegEntry reg;
    reg.OpenKey(StoreKeys::graphicsMonitorLayout);
    // The colour and unit choices end up in the graphics monitor layout key as these texts.
    QCOMPARE(reg.GetString(QStringLiteral("Colors")), QStringLiteral("33023|255"));
    QCOMPARE(reg.GetString(QStringLiteral("UnitExport")), QStringLiteral("1"));
    QVERIFY(m_fixture->boxes.isEmpty());
}

ZELK_TEST_MAIN_ON_SCREEN(tst_SettingsRoad, 1024, 768)
#include "tst_settingsroad.moc"
