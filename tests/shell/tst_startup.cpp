/*
 * Tests the shell's start and end sequence against a ShellFixture, which records each message box
 * in `boxes`. Before `modStartup::StartShell` runs, each test writes registry values with
 * RegEntry. It then checks the globals that a good start fills in: the language, the context
 * manager, the teacher manager, the part project manager and the main form. A refused start must
 * leave exactly one message box and null globals. `EndShell` must clear the globals and wait a
 * pause. Two smaller tests cover the title of a reported `ShellError` and the automation
 * properties of the Application object.
 */
#include "application.h"
#include "automation.h"
#include "contextmanager.h"
#include "formmain.h"
#include "modglobals.h"
#include "modreport.h"
#include "modstartup.h"
#include "shellerror.h"
#include "shellfixture.h"
#include "teachermanager.h"

#include <QElapsedTimer>
#include <QPointer>

#include <memory>

class tst_Startup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startsAndEnds_data();
    void startsAndEnds();
    void inspectionDefaultsRebuilt();
    void partProjectManagerReleasedOnRestart();
    void refusedStarts_data();
    void refusedStarts();
    void reportErrorTitle();
    void applicationObject();

private:
    // A new fixture is made for every test. `cleanup` ends the shell before resetting it, so the
    // shell is torn down while the fixture is still in place.
    std::unique_ptr<ShellFixture> m_fixture;
};

void tst_Startup::init()
{
    m_fixture = std::make_unique<ShellFixture>();
}

void tst_Startup::cleanup()
{
    // This runs even when the test already ended the shell, or never started it. `startsAndEnds`
    // shows that a repeated `EndShell` only waits the pause.
    modStartup::EndShell();
    m_fixture.reset();
}

void tst_Startup::startsAndEnds_data()
{
    // This is the raw text stored as DefaultLanguage, and the `gLanguage` expected from it.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("language");
    // Blanks are trimmed and a leading number is taken: "  1031  " gives 1031, and "2057 (UK)"
    // gives 2057. An empty value, "0" and "English" all fall back to 1033.
    QTest::newRow("none") << "" << 1033;
    QTest::newRow("zero") << "0" << 1033;
    QTest::newRow("German with blanks") << "  1031  " << 1031;
    QTest::newRow("not a number") << "English" << 1033;
    QTest::newRow("number then text") << "2057 (UK)" << 2057;
}

void tst_Startup::startsAndEnds()
{
    QFETCH(QString, stored);
    QFETCH(int, language);
    RegEntry reg;
    reg.OpenKey(QStringLiteral("Ortavo\\Settings"));
    reg.SetString(QStringLiteral("DefaultLanguage"), stored);

    QVERIFY(modStartup::StartShell());
    QCOMPARE(gLanguage, language);
    QCOMPARE(modStringRes::ResourceLanguage(), modStringRes::LanguageCode(language));
    QVERIFY(gContextManager && gContextManager->ContextServer());
    QCOMPARE(gContextManager->CurrentUser(), QStringLiteral("Ortavo\\User"));
    // The chosen language also reaches the context server through its "Language" automation
    // property, not only the `gLanguage` global.
    QCOMPARE(Automation::GetProperty(gContextManager->ContextServer(), "Language").toInt(),
             language);
    QVERIFY(gTeacherManager && gTeacherManager->Callback());
    QVERIFY(gPartProjectManager);
    QVERIFY(gFormMain);
    QTRY_VERIFY(gFormMain->isVisible());
    QCOMPARE(gFormMain->windowTitle(), QStringLiteral("Zelk Set Up"));
    QVERIFY(gFormMain->windowFlags() & Qt::FramelessWindowHint);
    // A good start raises no message box.
    QVERIFY(m_fixture->boxes.isEmpty());

    QElapsedTimer timer;
    timer.start();
    modStartup::EndShell();
    // `endPause` must be positive, or the elapsed-time check below would pass without any pause.
    QVERIFY(modStartup::endPause() > 0);
    QVERIFY(timer.elapsed() >= modStartup::endPause()); // between the teacher and the context
    QVERIFY(!gFormMain && !gTeacherManager && !gContextManager);
    timer.restart();
    modStartup::EndShell(); // a second time: only the pause
    QVERIFY(timer.elapsed() >= modStartup::endPause());
    QVERIFY(m_fixture->boxes.isEmpty());
}

void tst_Startup::partProjectManagerReleasedOnRestart()
{
    QVERIFY(modStartup::StartShell());
    // QPointer turns null when its QObject is deleted. After `EndShell` and a second `StartShell`,
    // this proves the first manager was destroyed and a new one was made.
    const QPointer<QObject> first(gPartProjectManager);
    QVERIFY(first);
    modStartup::EndShell();
    QVERIFY(modStartup::StartShell());
    QVERIFY(first.isNull());
    QVERIFY(gPartProjectManager);
}

void tst_Startup::inspectionDefaultsRebuilt()
{
    RegEntry reg;
    // This key exists only in the InspectionDefaults copy. After start it must be gone, and
    // Circle's "Rows" value from FeatureDefaultSettings must appear under InspectionDefaults. So
    // the copy is rebuilt from FeatureDefaultSettings rather than merged.
    reg.CreateKey(QStringLiteral("Ortavo\\User\\InspectionDefaults\\OnlyInOldCopy"));
    reg.CreateKey(QStringLiteral("Ortavo\\User\\FeatureDefaultSettings\\Circle"));
    reg.SetString(QStringLiteral("Rows"), QStringLiteral("1, 2, R"));
    QVERIFY(modStartup::StartShell());
    QVERIFY(!reg.TestKey(QStringLiteral("Ortavo\\User\\InspectionDefaults\\OnlyInOldCopy")));
    reg.OpenKey(QStringLiteral("Ortavo\\User\\InspectionDefaults\\Circle"));
    QCOMPARE(reg.GetString(QStringLiteral("Rows")), QStringLiteral("1, 2, R"));

    // Without an old copy the copy is simply made.
    modStartup::EndShell();
    reg.OpenKey(QStringLiteral("Ortavo\\User"));
    reg.DeleteKey(QStringLiteral("InspectionDefaults"));
    QVERIFY(modStartup::StartShell());
    // With InspectionDefaults deleted, start recreates it, including the Columns key that comes
    // from the fixture's store.
    QVERIFY(reg.TestKey(QStringLiteral("Ortavo\\User\\InspectionDefaults\\Columns")));
}

void tst_Startup::refusedStarts_data()
{
    // A message or title given as a number is that string id's text.
    QTest::addColumn<QString>("key");
    // `value` is the name written under `key` with the text `data`. An empty `value` deletes the
    // whole Settings key instead.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    // A reported error's title is this prefix plus the error's source, as `reportErrorTitle`
    // checks directly.
    const QString error = QStringLiteral("Error at: ");
    QTest::newRow("no LastUser") << "Ortavo\\Settings"
                                 << "LastUser"
                                 << ""
                                 << "42264"
                                 << "42263";
    QTest::newRow("user without Name") << "Ortavo\\User"
                                       << "Name"
                                       << ""
                                       << "42262"
                                       << "42263";
    QTest::newRow("LastUser names a missing key")
            << "Ortavo\\Settings"
            << "LastUser"
            << "Ortavo\\Nobody"
            << "Unable to open key: SOFTWARE\\Haldorn\\Ortavo\\Nobody"
            << error + "RegEntry.OpenInternal";
    QTest::newRow("context server not registered")
            << "Ortavo\\Settings"
            << "ContextServerProgID"
            << "Missing.Server"
            << "Cannot create the component \"Missing.Server\": it is not registered"
            << error + "Automation.CreateObject";
    QTest::newRow("no part project language") << "Ortavo\\Settings"
                                              << "PartProjectLanguage"
                                              << ""
                                              << "42269"
                                              << "42050";
    QTest::newRow("no teacher ProgID") << "Ortavo\\Settings"
                                       << "TeacherProgID"
                                       << ""
                                       << "42270"
                                       << "42050";
    QTest::newRow("no quick-teach folder") << "Ortavo\\Settings"
                                           << "QuickTeach"
                                           << ""
                                           << "42271"
                                           << "42050";
    // An empty ProgID still goes through `Automation::CreateObject`, and its error names the empty
    // component as "".
    QTest::newRow("part project manager missing")
            << "Ortavo\\Settings"
            << "PartProjectManagerProgID"
            << ""
            << "Cannot create the component \"\": no ProgID is configured"
            << error + "Automation.CreateObject";
    // With both `value` and `data` empty, the test deletes Settings. The error then comes from
    // opening that key.
    QTest::newRow("no Settings key") << "Ortavo\\Settings"
                                     << ""
                                     << ""
                                     << "Unable to open key: SOFTWARE\\Haldorn\\Ortavo\\Settings"
                                     << error + "RegEntry.OpenInternal";
}

void tst_Startup::refusedStarts()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, data);
    QFETCH(QString, message);
    QFETCH(QString, title);
    // For example, "Error at: RegEntry.OpenInternal" is not a number and is returned unchanged,
    // while "42263" becomes the fixture's text for that id. Id 42262 is formatted with the user
    // key path as its argument.
    const auto resolve = [](const QString &s) {
        bool isId = false;
        const int id = s.toInt(&isId);
        if (!isId)
            return s;
        return id == 42262
                       ? modStringRes::FormatResourceString(id, {QStringLiteral("Ortavo\\User")})
                       : ShellFixture::text(id);
    };
    RegEntry reg;
    // `value` is empty only for the "no Settings key" row, so that row deletes the key and the
    // others overwrite a single value.
    if (value.isEmpty()) {
        reg.OpenKey(QStringLiteral("Ortavo"));
        reg.DeleteKey(QStringLiteral("Settings"));
    } else {
        reg.OpenKey(key);
        reg.SetString(value, data);
    }
    // `EndShell` follows a refused start, so the test can check that nothing stays allocated.
    QVERIFY(!modStartup::StartShell());
    modStartup::EndShell();
    // Exactly one box is allowed: a refused start reports once and does not stack errors from
    // later steps.
    QCOMPARE(m_fixture->boxes.size(), 1);
    QCOMPARE(m_fixture->boxes[0].text, resolve(message));
    QCOMPARE(m_fixture->boxes[0].title, resolve(title));
    // This guards against a row whose id resolves to an empty string, which would make the text
    // comparison meaningless.
    QVERIFY(!resolve(message).isEmpty());
    QVERIFY(!gFormMain && !gContextManager && !gTeacherManager);
    // Nothing the operator keeps was touched.
    QVERIFY(reg.TestKey(QStringLiteral("Ortavo\\User\\FeatureDefaultSettings\\Circle")));
}

void tst_Startup::reportErrorTitle()
{
    // The arguments are number, source and description. The box shows the description as its text
    // and "Error at: " plus the source as its title. The number 5002 appears in neither.
    modReport::ReportError(ShellError(
            5002, QStringLiteral("RegEntry.SetValue"), QStringLiteral("Unable to set: X")));
    QCOMPARE(m_fixture->boxes.size(), 1);
    QCOMPARE(m_fixture->boxes[0].text, QStringLiteral("Unable to set: X"));
    QCOMPARE(m_fixture->boxes[0].title, QStringLiteral("Error at: RegEntry.SetValue"));
}

void tst_Startup::applicationObject()
{
    // Name and RejectedStart are reached through `Automation` by property name. RejectedStart
    // starts false and is writable.
    Application app;
    QCOMPARE(Automation::GetProperty(&app, "Name").toString(), QStringLiteral("VozurorEredad"));
    QVERIFY(!app.rejectedStart());
    Automation::SetProperty(&app, "RejectedStart", true);
    QVERIFY(app.rejectedStart());
    QCOMPARE(app.GetCurrentContext(), nullptr);
    QVERIFY(modStartup::StartShell());
    // Even after a good shell start, `GetCurrentContext` stays null until a machine context
    // exists.
    QCOMPARE(app.GetCurrentContext(), nullptr); // no machine started yet
}

QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
