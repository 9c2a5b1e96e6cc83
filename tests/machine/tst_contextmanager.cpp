/*
 * Drives a ContextManager built by MachineFixture on a RecordingWindow, starting and stopping
 * machine contexts and checking what reaches the registry, the fixture's message boxes and the
 * window's call log. Each test gets a fresh fixture from init, and Initialize must succeed before
 * any StartContext. cleanup drops the raw manager pointer before the fixture that owns it. One
 * test swaps in a server that yields no context, using TestableContextManager to reach m_server
 * from a subclass. The screen is fixed at 1024 by 768, so the computed monitor layout has known
 * numbers.
 */
#include "automation.h"
#include "contextmanager.h"
#include "machinefixture.h"
#include "testscreen.h"

#include <QSignalSpy>

#include <QApplication>

#include <memory>

// A context server that makes no context, as a server that refuses a start does.
class RefusingServer : public QObject
{
    Q_OBJECT

public:
    // Returns null for every request, so the manager meets a server that answers but never yields
    // a context; both members are invokable so the meta-object system can call them by name.
    Q_INVOKABLE QObject *CreateContext(const QString &, const QString &) { return nullptr; }
    Q_INVOKABLE void Shutdown() {}
};

class TestableContextManager : public ContextManager
{
public:
    // Called after Initialize in the test, so it replaces whatever server Initialize left in
    // m_server with the given one.
    void useServer(QObject *server) { m_server.reset(server); }
};

class tst_ContextManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startPreparesMonitorsAndLayout();
    void startFailsBeforeContext_data();
    void startFailsBeforeContext();
    void refusedContextStartsNothing();
    void stopAndLastMachine();
    void machineStateEventsSetActive();

private:
    std::unique_ptr<MachineFixture> m_fixture;
    // Borrowed from m_fixture, which owns the manager; cleanup clears it before the fixture is
    // destroyed.
    ContextManager *m_manager = nullptr;
};

void tst_ContextManager::init()
{
    m_fixture = std::make_unique<MachineFixture>();
    ShellFixture::fastMachines();
    m_manager = m_fixture->manager.get();
    // Every test below assumes an initialized manager; a failure here stops the test before its
    // body runs.
    QVERIFY(m_manager->Initialize());
}

void tst_ContextManager::cleanup()
{
    m_manager = nullptr;
    m_fixture.reset();
}

void tst_ContextManager::startPreparesMonitorsAndLayout()
{
    RegEntry reg;
    reg.OpenKey(QStringLiteral("Ortavo\\Offline\\Monitors\\StatusMonitor"));
    // An empty Visible value is expected to stay empty after the start, unlike the "1" values
    // below, which the start rewrites to "0".
    reg.SetString(QStringLiteral("Visible"), QString()); // none: stays none
    reg.OpenKey(QStringLiteral("Ortavo\\Offline\\Monitors\\GraphicsMonitor"));
    reg.SetString(QStringLiteral("Visible"), QStringLiteral("1"));
    reg.OpenKey(QStringLiteral("Ortavo\\User\\Layout\\GraphicsMonitor"));
    reg.SetString(QStringLiteral("Visible"), QStringLiteral("1"));

    // Before any context is started there are no monitors to look up, so index 1 yields an empty
    // key.
    QCOMPARE(m_manager->MonitorKey(1), QString());
    m_manager->StartContext(QStringLiteral("Ortavo\\Offline"));
    // On failure the first box's text is printed, so an unexpected error names itself.
    QVERIFY2(m_fixture->boxes.isEmpty(), qPrintable(m_fixture->boxes.value(0).text));
    QVERIFY(m_manager->CurrentContext());
    QCOMPARE(m_manager->CurrentMachine(), QStringLiteral("Ortavo\\Offline"));
    QCOMPARE(m_fixture->window.calls, QStringList{"started"});

    // 1024 x 768 at 15 twips per pixel; three buttons of 1320 twips.
    reg.OpenKey(QStringLiteral("Ortavo\\User\\Layout\\PromptMonitor"));
    // The screen is 1024 x 15 = 15360 by 768 x 15 = 11520 twips; the expected top of 5760 is half
    // of 11520, and the three buttons take 3 x 1320 = 3960 twips.
    QCOMPARE(reg.GetString(QStringLiteral("Position")), QStringLiteral("60|5760|11040|5385"));

    reg.OpenKey(QStringLiteral("Ortavo\\Offline\\Monitors\\GraphicsMonitor"));
    // Starting the context turns both GraphicsMonitor values from "1" to "0", in the machine's
    // Monitors key and in the user's Layout key.
    QCOMPARE(reg.GetString(QStringLiteral("Visible")), QStringLiteral("0"));
    reg.OpenKey(QStringLiteral("Ortavo\\Offline\\Monitors\\StatusMonitor"));
    QCOMPARE(reg.GetString(QStringLiteral("Visible")), QString());
    reg.OpenKey(QStringLiteral("Ortavo\\User\\Layout\\GraphicsMonitor"));
    QCOMPARE(reg.GetString(QStringLiteral("Visible")), QStringLiteral("0"));

    // Three monitors are found under the machine's Monitors key; MonitorKey takes a 1-based number
    // or its text, so 0 and 4 fall outside and give an empty string.
    QCOMPARE(m_manager->MonitorCount(), 3);
    QCOMPARE(m_manager->MonitorKey(1),
             QStringLiteral("Ortavo\\Offline\\Monitors\\GraphicsMonitor"));
    QCOMPARE(m_manager->MonitorKey(QStringLiteral("3")),
             QStringLiteral("Ortavo\\Offline\\Monitors\\StatusMonitor"));
    QCOMPARE(m_manager->MonitorKey(0), QString());
    QCOMPARE(m_manager->MonitorKey(4), QString());

    QObject *context = m_manager->CurrentContext();
    // Session properties are read by name through Automation on the context object; on this
    // fixture the large-format flag must be set and the touchscreen flag clear.
    QCOMPARE(Automation::GetIndexed(context, "SessionProperty", QStringLiteral("LARGEFORMAT"))
                     .toBool(),
             true);
    QCOMPARE(Automation::GetIndexed(context, "SessionProperty", QStringLiteral("TOUCHSCREEN"))
                     .toBool(),
             false);
    QVERIFY(m_manager->CommonData());
}

void tst_ContextManager::startFailsBeforeContext_data()
{
    QTest::addColumn<QString>("deleteKey");
    QTest::addColumn<QString>("description");
    // Each row names a key deleted before the start and the exact error text the start must show.
    QTest::newRow("machine without Monitors")
            << "Ortavo\\Offline\\Monitors"
            << "Unable to open key: SOFTWARE\\Haldorn\\Ortavo\\Offline\\Monitors";
    // The fixed prompt monitor key is made for Ortavo\\User, so another user shows the fault.
    QTest::newRow("user without Layout")
            << "Ortavo\\Second\\Layout"
            << "Unable to open key: SOFTWARE\\Haldorn\\Ortavo\\Second\\Layout";
}

void tst_ContextManager::startFailsBeforeContext()
{
    QFETCH(QString, deleteKey);
    QFETCH(QString, description);
    RegEntry reg;
    // For the second row the User key is copied to Second and made the last user, then the manager
    // is terminated and initialized again before the start.
    if (deleteKey.startsWith(QLatin1String("Ortavo\\Second"))) {
        reg.OpenKey(QStringLiteral("Ortavo\\User"));
        reg.Copy(QStringLiteral("Ortavo\\Second"));
        reg.OpenKey(QStringLiteral("Ortavo\\Settings"));
        reg.SetString(QStringLiteral("LastUser"), QStringLiteral("Ortavo\\Second"));
        m_manager->Terminate();
        QVERIFY(m_manager->Initialize());
    }
    // Splits the path at its last backslash: the parent key is opened and the final part, such as
    // "Monitors" or "Layout", is deleted under it.
    const qsizetype cut = deleteKey.lastIndexOf(u'\\');
    reg.OpenKey(deleteKey.left(cut));
    reg.DeleteKey(deleteKey.mid(cut + 1));
    m_manager->StartContext(QStringLiteral("Ortavo\\Offline"));
    QCOMPARE(m_fixture->boxes.size(), 1);
    QCOMPARE(m_fixture->boxes[0].text, description);
    // Exactly one box appears, titled by the registry open that failed, and no context exists
    // either in the manager or through the server's GetContext.
    QCOMPARE(m_fixture->boxes[0].title, QStringLiteral("Error at: RegEntry.OpenInternal"));
    QVERIFY(!m_manager->CurrentContext());
    QVERIFY(!Automation::CallByName(
                     m_manager->ContextServer(), "GetContext", {QStringLiteral("Ortavo\\Offline")})
                     .value<QObject *>());
}

void tst_ContextManager::refusedContextStartsNothing()
{
    // A manager of its own, so swapping its server leaves the fixture's manager untouched; no
    // shell window is set on it.
    TestableContextManager manager;
    RegEntry reg;
    reg.OpenKey(QStringLiteral("Ortavo\\Settings"));
    QVERIFY(manager.Initialize());
    manager.useServer(new RefusingServer);
    manager.StartContext(QStringLiteral("Ortavo\\Online"));
    // A refused context is silent: no box, no context and no current machine.
    QVERIFY(m_fixture->boxes.isEmpty());
    QVERIFY(!manager.CurrentContext());
    QCOMPARE(manager.CurrentMachine(), QString());
}

void tst_ContextManager::stopAndLastMachine()
{
    m_manager->StartContext(QStringLiteral("Ortavo\\Online"));
    // SaveCurrentMachine writes the running machine as LastMachine under the user's key, which
    // LastMachine then reports.
    m_manager->SaveCurrentMachine();
    RegEntry reg;
    reg.OpenKey(QStringLiteral("Ortavo\\User"));
    QCOMPARE(reg.GetString(QStringLiteral("LastMachine")), QStringLiteral("Ortavo\\Online"));
    QCOMPARE(m_manager->LastMachine(), QStringLiteral("Ortavo\\Online"));

    // The spy counts contextStopping emissions; the call log is cleared so only what StopContext
    // reports is compared.
    QSignalSpy stopping(m_manager, &ContextManager::contextStopping);
    m_fixture->window.calls.clear();
    m_manager->StopContext();
    QCOMPARE(stopping.size(), 1);
    QCOMPARE(m_fixture->window.calls, QStringList{"stopped"});
    QVERIFY(!m_manager->CurrentContext());
    QCOMPARE(m_manager->CurrentMachine(), QString());
    // Stopping also clears LastMachine and the monitor list, so the save that follows removes the
    // LastMachine value from the store rather than writing an empty one.
    QCOMPARE(m_manager->LastMachine(), QString());
    QCOMPARE(m_manager->MonitorKey(1), QString());
    m_manager->SaveCurrentMachine();
    QVERIFY(!RegStore::instance().queryValue(reg.hKey(), QStringLiteral("LastMachine")));
    // Nothing runs: only what a context left behind (a teacher) is asked to close.
    m_manager->StopContext();
    // A second stop still emits contextStopping but adds nothing to the window's calls.
    QCOMPARE(stopping.size(), 2);
    QCOMPARE(m_fixture->window.calls, QStringList{"stopped"});
}

void tst_ContextManager::machineStateEventsSetActive()
{
    m_manager->StartContext(QStringLiteral("Ortavo\\Offline"));
    // The machine state arrives later as an event, so the check polls for up to ten seconds; on
    // failure the window's log is printed.
    QTRY_VERIFY_WITH_TIMEOUT(m_manager->MachineActive(), 10000);
    QVERIFY2(m_fixture->window.calls.contains(QStringLiteral("state 7 active")),
             qPrintable(m_fixture->window.calls.join(u',')));
}

// Runs the tests on a 1024 by 768 screen, the size the layout numbers above assume.
ZELK_TEST_MAIN_ON_SCREEN(tst_ContextManager, 1024, 768)
#include "tst_contextmanager.moc"
