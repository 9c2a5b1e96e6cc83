#include "automation.h"
#include "contextmanager.h"
#include "modglobals.h"
#include "modstartup.h"
#include "shellfixture.h"
#include "testscreen.h"

#include <QApplication>

#include <memory>

// A context server that makes no context, as a server that refuses a start does.
class RefusingServer : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE QObject *CreateContext(const QString &, const QString &) { return nullptr; }
    Q_INVOKABLE void Shutdown() {}
};

class TestableContextManager : public ContextManager
{
public:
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
    std::unique_ptr<ShellFixture> m_fixture;
};

void tst_ContextManager::init()
{
    m_fixture = std::make_unique<ShellFixture>();
    ShellFixture::fastMachines();
    QVERIFY(modStartup::StartShell());
}

void tst_ContextManager::cleanup()
{
    modStartup::EndShell();
    m_fixture.reset();
}

void tst_ContextManager::startPreparesMonitorsAndLayout()
{
    RegEntry reg;
    reg.OpenKey(QStringLiteral("Ortavo\\Offline\\Monitors\\StatusMonitor"));
    reg.SetString(QStringLiteral("Visible"), QString()); // none: stays none
    reg.OpenKey(QStringLiteral("Ortavo\\Offline\\Monitors\\GraphicsMonitor"));
    reg.SetString(QStringLiteral("Visible"), QStringLiteral("1"));
    reg.OpenKey(QStringLiteral("Ortavo\\User\\Layout\\GraphicsMonitor"));
    reg.SetString(QStringLiteral("Visible"), QStringLiteral("1"));

    QCOMPARE(gContextManager->MonitorKey(1), QString());
    gContextManager->StartContext(QStringLiteral("Ortavo\\Offline"));
    QVERIFY2(m_fixture->boxes.isEmpty(), qPrintable(m_fixture->boxes.value(0).text));
    QVERIFY(gContextManager->CurrentContext());
    QCOMPARE(gContextManager->CurrentMachine(), QStringLiteral("Ortavo\\Offline"));

    // 1024 x 768 at 15 twips per pixel; three buttons of 1320 twips.
    reg.OpenKey(QStringLiteral("Ortavo\\User\\Layout\\PromptMonitor"));
    QCOMPARE(reg.GetString(QStringLiteral("Position")), QStringLiteral("60|5760|11040|5385"));

    reg.OpenKey(QStringLiteral("Ortavo\\Offline\\Monitors\\GraphicsMonitor"));
    QCOMPARE(reg.GetString(QStringLiteral("Visible")), QStringLiteral("0"));
    reg.OpenKey(QStringLiteral("Ortavo\\Offline\\Monitors\\StatusMonitor"));
    QCOMPARE(reg.GetString(QStringLiteral("Visible")), QString());
    reg.OpenKey(QStringLiteral("Ortavo\\User\\Layout\\GraphicsMonitor"));
    QCOMPARE(reg.GetString(QStringLiteral("Visible")), QStringLiteral("0"));

    QCOMPARE(gContextManager->MonitorCount(), 3);
    QCOMPARE(gContextManager->MonitorKey(1), QStringLiteral("Ortavo\\Offline\\Monitors\\GraphicsMonitor"));
    QCOMPARE(gContextManager->MonitorKey(QStringLiteral("3")),
             QStringLiteral("Ortavo\\Offline\\Monitors\\StatusMonitor"));
    QCOMPARE(gContextManager->MonitorKey(0), QString());
    QCOMPARE(gContextManager->MonitorKey(4), QString());

    QObject *context = gContextManager->CurrentContext();
    QCOMPARE(Automation::GetIndexed(context, "SessionProperty", QStringLiteral("LARGEFORMAT")).toBool(), true);
    QCOMPARE(Automation::GetIndexed(context, "SessionProperty", QStringLiteral("TOUCHSCREEN")).toBool(), false);
    QVERIFY(gContextManager->CommonData());
}

void tst_ContextManager::startFailsBeforeContext_data()
{
    QTest::addColumn<QString>("deleteKey");
    QTest::addColumn<QString>("description");
    QTest::newRow("machine without Monitors")
            << "Ortavo\\Offline\\Monitors" << "Unable to open key: SOFTWARE\\Haldorn\\Ortavo\\Offline\\Monitors";
    // The fixed prompt monitor key is made for Ortavo\\User, so another user shows the fault.
    QTest::newRow("user without Layout")
            << "Ortavo\\Second\\Layout" << "Unable to open key: SOFTWARE\\Haldorn\\Ortavo\\Second\\Layout";
}

void tst_ContextManager::startFailsBeforeContext()
{
    QFETCH(QString, deleteKey);
    QFETCH(QString, description);
    RegEntry reg;
    if (deleteKey.startsWith(QLatin1String("Ortavo\\Second"))) {
        reg.OpenKey(QStringLiteral("Ortavo\\User"));
        reg.Copy(QStringLiteral("Ortavo\\Second"));
        reg.OpenKey(QStringLiteral("Ortavo\\Settings"));
        reg.SetString(QStringLiteral("LastUser"), QStringLiteral("Ortavo\\Second"));
        modStartup::EndShell();
        QVERIFY(modStartup::StartShell());
    }
    const qsizetype cut = deleteKey.lastIndexOf(u'\\');
    reg.OpenKey(deleteKey.left(cut));
    reg.DeleteKey(deleteKey.mid(cut + 1));
    gContextManager->StartContext(QStringLiteral("Ortavo\\Offline"));
    QCOMPARE(m_fixture->boxes.size(), 1);
    QCOMPARE(m_fixture->boxes[0].text, description);
    QCOMPARE(m_fixture->boxes[0].title, QStringLiteral("Error at: RegEntry.OpenInternal"));
    QVERIFY(!gContextManager->CurrentContext());
    QVERIFY(!Automation::CallByName(gContextManager->ContextServer(), "GetContext",
                                    {QStringLiteral("Ortavo\\Offline")})
                     .value<QObject *>());
}

void tst_ContextManager::refusedContextStartsNothing()
{
    TestableContextManager manager;
    RegEntry reg;
    reg.OpenKey(QStringLiteral("Ortavo\\Settings"));
    QVERIFY(manager.Initialize());
    manager.useServer(new RefusingServer);
    manager.StartContext(QStringLiteral("Ortavo\\Online"));
    QVERIFY(m_fixture->boxes.isEmpty());
    QVERIFY(!manager.CurrentContext());
    QCOMPARE(manager.CurrentMachine(), QString());
}

void tst_ContextManager::stopAndLastMachine()
{
    gContextManager->StartContext(QStringLiteral("Ortavo\\Online"));
    gContextManager->SaveCurrentMachine();
    RegEntry reg;
    reg.OpenKey(QStringLiteral("Ortavo\\User"));
    QCOMPARE(reg.GetString(QStringLiteral("LastMachine")), QStringLiteral("Ortavo\\Online"));
    QCOMPARE(gContextManager->LastMachine(), QStringLiteral("Ortavo\\Online"));

    gContextManager->StopContext();
    QVERIFY(!gContextManager->CurrentContext());
    QCOMPARE(gContextManager->CurrentMachine(), QString());
    QCOMPARE(gContextManager->LastMachine(), QString());
    QCOMPARE(gContextManager->MonitorKey(1), QString());
    gContextManager->SaveCurrentMachine();
    QVERIFY(!RegStore::instance().queryValue(reg.hKey(), QStringLiteral("LastMachine")));
    gContextManager->StopContext(); // nothing runs: nothing happens
}

void tst_ContextManager::machineStateEventsSetActive()
{
    gContextManager->StartContext(QStringLiteral("Ortavo\\Offline"));
    QTRY_VERIFY_WITH_TIMEOUT(gContextManager->MachineActive(), 10000);
}

ZELK_TEST_MAIN_ON_SCREEN(tst_ContextManager, 1024, 768)
#include "tst_contextmanager.moc"
