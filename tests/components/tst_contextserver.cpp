#include "automation.h"
#include "componentfakes.h"
#include "componentfixture.h"
#include "shellerror.h"
#include "testscreen.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include <memory>

// The context server and its contexts as the shell drives them: by ProgID and member name,
// with a monitor object that records what the machine reports.
class tst_ContextServer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void powerUpFollowsMachineKey_data();
    void powerUpFollowsMachineKey();
    void stopAndResetOnPromptMonitor();
    void machineProperties_data();
    void machineProperties();
    void propertiesReadAgainAfterUpdate();
    void onlyTheEventsAskedFor();
    void contextsAreSharedByServers();
    void sessionPropertiesByName();
    void monitorsFromTheirKeys();
    void graphicsMonitorTakesNewColours();
    void unknownMonitorIsRefused();
    void agentRunsToDone();
    void agentCommands_data();
    void agentCommands();
    void agentsInterruptAndCancel();
    void agentRefusals_data();
    void agentRefusals();
    void terminateEndsEverything();

private:
    QObject *startMachine(const QString &sMachineKey);
    static QWidget *window(const QString &sName);
    static void click(QWidget *window, const char *button);

    std::unique_ptr<ComponentFixture> m_fixture;
    std::unique_ptr<QObject> m_server;
    FakeMonitor *m_monitor = nullptr;
};

void tst_ContextServer::init()
{
    m_fixture = std::make_unique<ComponentFixture>();
    for (const char *key : {"Ortavo\\Online", "Ortavo\\Offline"}) {
        ComponentFixture::set(
                QLatin1String(key), QStringLiteral("StartupSeconds"), QStringLiteral("0"));
        // Fast moves keep the agents' measurements short.
        ComponentFixture::set(
                QLatin1String(key), QStringLiteral("MaxSpeed"), QStringLiteral("100000"));
    }
    m_server.reset(Automation::CreateObject(QStringLiteral("ZelkDemo.ContextServer")));
    Automation::CallByName(m_server.get(), "Startup", {QStringLiteral("Ortavo")});
    Automation::SetProperty(m_server.get(), "Language", 1033);
    m_monitor = new FakeMonitor;
}

void tst_ContextServer::cleanup()
{
    Automation::CallByName(m_server.get(), "Shutdown");
    m_server.reset();
    // Windows of ended agents and monitors go one deferred deletion after their owners.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete m_monitor;
    m_fixture.reset();
}

QObject *tst_ContextServer::startMachine(const QString &sMachineKey)
{
    QObject *context = Automation::CallByName(m_server.get(),
                                              "CreateContext",
                                              {sMachineKey, QStringLiteral("Ortavo\\User")})
                               .value<QObject *>();
    if (context) {
        Automation::CallByName(context,
                               "MonitorAttach",
                               {QVariant::fromValue<QObject *>(m_monitor), QVariantList{8, 1, 2}});
    }
    return context;
}

// The window of that name, a visible one first (ended ones may wait to be deleted).
QWidget *tst_ContextServer::window(const QString &sName)
{
    QWidget *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == sName && (!found || w->isVisible()))
            found = w;
    }
    return found;
}

void tst_ContextServer::click(QWidget *window, const char *button)
{
    auto *b = window ? window->findChild<QPushButton *>(QLatin1String(button)) : nullptr;
    QVERIFY2(b, button);
    QVERIFY2(b->isEnabled(), button);
    b->click();
}

void tst_ContextServer::powerUpFollowsMachineKey_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QList<int>>("states");
    QTest::newRow("simulated machine") << "Simulated"
                                       << "true" << QList<int>{1, 3, 4, 7};
    QTest::newRow("no controller") << "Simulated"
                                   << "false" << QList<int>{1, 2};
    QTest::newRow("no travel") << "TravelY"
                               << "" << QList<int>{1, 3, 8};
    QTest::newRow("travel not a number") << "TravelZ"
                                         << "tall" << QList<int>{1, 3, 8};
}

void tst_ContextServer::powerUpFollowsMachineKey()
{
    QFETCH(QString, value);
    QFETCH(QString, data);
    QFETCH(QList<int>, states);
    ComponentFixture::set(QStringLiteral("Ortavo\\Online"), value, data);
    ComponentFixture::set(QStringLiteral("Ortavo\\Online"),
                          QStringLiteral("StartupSeconds"),
                          QStringLiteral("1"));
    QObject *context = startMachine(QStringLiteral("Ortavo\\Online"));
    QVERIFY(context);
    QTRY_COMPARE(m_monitor->codes(1), states);
    QCOMPARE(Automation::GetProperty(context, "MachineState").toInt(), states.last());
}

void tst_ContextServer::stopAndResetOnPromptMonitor()
{
    QObject *context = startMachine(QStringLiteral("Ortavo\\Offline"));
    Automation::CallByName(
            context, "MonitorCreate", {QStringLiteral("Ortavo\\Offline\\Monitors\\PromptMonitor")});
    QTRY_COMPARE(m_monitor->lastCode(1), 7);
    QWidget *prompt = window(QStringLiteral("PromptMonitor"));
    click(prompt, "cmdStop");
    QCOMPARE(m_monitor->lastCode(1), 6);
    QVERIFY(prompt->findChild<QLabel *>(QStringLiteral("lblPrompt"))
                    ->text()
                    .contains(QLatin1String("Emergency stop")));
    m_monitor->events.clear();
    click(prompt, "cmdReset");
    QTRY_COMPARE(m_monitor->codes(1), (QList<int>{3, 4, 7}));
}

void tst_ContextServer::machineProperties_data()
{
    QTest::addColumn<QString>("machine");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("option on") << "Ortavo\\Online"
                               << "DCCAvailable" << QVariant(true);
    QTest::newRow("option off") << "Ortavo\\Online"
                                << "MEAAvailable" << QVariant(false);
    QTest::newRow("option of the other machine") << "Ortavo\\Offline"
                                                 << "RotaryTableAvailable" << QVariant(true);
    QTest::newRow("option not in the key") << "Ortavo\\Online"
                                           << "LaserAvailable" << QVariant(false);
    QTest::newRow("any case") << "Ortavo\\Online"
                              << "ph10available" << QVariant(true);
    QTest::newRow("version") << "Ortavo\\Online"
                             << "Version" << QVariant(QStringLiteral("5.12"));
    QTest::newRow("serial number") << "Ortavo\\Online"
                                   << "SerialNumber" << QVariant(QStringLiteral("HD-0800-2611"));
}

void tst_ContextServer::machineProperties()
{
    QFETCH(QString, machine);
    QFETCH(QString, name);
    QFETCH(QVariant, expected);
    QObject *context = startMachine(machine);
    const QVariant value = Automation::CallByName(context, "MachineProperty", {name});
    QCOMPARE(value.metaType(), expected.metaType());
    QCOMPARE(value, expected);
}

void tst_ContextServer::propertiesReadAgainAfterUpdate()
{
    QObject *context = startMachine(QStringLiteral("Ortavo\\Online"));
    Automation::CallByName(
            context, "MonitorCreate", {QStringLiteral("Ortavo\\Online\\Monitors\\PromptMonitor")});
    ComponentFixture::set(
            QStringLiteral("Ortavo\\Online"), QStringLiteral("Name"), QStringLiteral("Bridge 2"));
    ComponentFixture::set(QStringLiteral("Ortavo\\Online"),
                          QStringLiteral("MEAAvailable"),
                          QStringLiteral("true"));
    QCOMPARE(Automation::CallByName(context, "MachineProperty", {QStringLiteral("MEAAvailable")})
                     .toBool(),
             false);
    Automation::CallByName(
            m_server.get(), "MachinePropertiesUpdated", {QStringLiteral("ortavo\\online")});
    QCOMPARE(Automation::CallByName(context, "MachineProperty", {QStringLiteral("MEAAvailable")})
                     .toBool(),
             true);
    QCOMPARE(window(QStringLiteral("PromptMonitor"))
                     ->findChild<QLabel *>(QStringLiteral("lblMachine"))
                     ->text(),
             QStringLiteral("Bridge 2"));

    // A machine held up by its settings starts again once they are put right.
    QTRY_COMPARE(m_monitor->lastCode(1), 7); // the on-line machine, which reports here too
    m_monitor->events.clear();
    ComponentFixture::set(QStringLiteral("Ortavo\\Offline"), QStringLiteral("TravelX"), QString());
    startMachine(QStringLiteral("Ortavo\\Offline"));
    QTRY_COMPARE(m_monitor->lastCode(1), 8);
    ComponentFixture::set(
            QStringLiteral("Ortavo\\Offline"), QStringLiteral("TravelX"), QStringLiteral("800"));
    Automation::CallByName(
            m_server.get(), "MachinePropertiesUpdated", {QStringLiteral("Ortavo\\Offline")});
    QTRY_COMPARE(m_monitor->lastCode(1), 7);
}

void tst_ContextServer::onlyTheEventsAskedFor()
{
    QObject *context = Automation::CallByName(
                               m_server.get(),
                               "CreateContext",
                               {QStringLiteral("Ortavo\\Offline"), QStringLiteral("Ortavo\\User")})
                               .value<QObject *>();
    Automation::CallByName(
            context, "MonitorAttach", {QVariant::fromValue<QObject *>(m_monitor), QVariantList{1}});
    QTRY_COMPARE(m_monitor->lastCode(1), 7);
    Automation::CallByName(context, "AgentStart", {QStringLiteral("ZelkDemo.FcsAgent")});
    click(window(QStringLiteral("AgentWindow")), "cmdBack");
    QVERIFY(m_monitor->codes(2).isEmpty());
    QVERIFY(m_monitor->codes(8).isEmpty());
    QCOMPARE(Automation::GetProperty(context, "AgentCount").toInt(), 1);
}

void tst_ContextServer::contextsAreSharedByServers()
{
    QObject *context = startMachine(QStringLiteral("Ortavo\\Offline"));
    QVERIFY(context);
    QCOMPARE(Automation::CallByName(
                     m_server.get(),
                     "CreateContext",
                     {QStringLiteral("Ortavo\\Offline"), QStringLiteral("Ortavo\\User")})
                     .value<QObject *>(),
             context);
    // The screen scaling's own server object sees the same running machine.
    std::unique_ptr<QObject> other(
            Automation::CreateObject(QStringLiteral("REVOvodavoDuduva.Application")));
    QCOMPARE(Automation::CallByName(other.get(), "GetContext", {QStringLiteral("Ortavo\\Offline")})
                     .value<QObject *>(),
             context);
    QVERIFY(!Automation::CallByName(other.get(), "GetContext", {QStringLiteral("Ortavo\\Online")})
                     .value<QObject *>());
    QVERIFY(!Automation::CallByName(
                     m_server.get(),
                     "CreateContext",
                     {QStringLiteral("Ortavo\\Nowhere"), QStringLiteral("Ortavo\\User")})
                     .value<QObject *>());
    QVERIFY(!Automation::CallByName(
                     m_server.get(),
                     "CreateContext",
                     {QStringLiteral("Ortavo\\Online"), QStringLiteral("Ortavo\\Nobody")})
                     .value<QObject *>());

    Automation::CallByName(context, "Terminate");
    QVERIFY(!Automation::CallByName(other.get(), "GetContext", {QStringLiteral("Ortavo\\Offline")})
                     .value<QObject *>());
    QObject *again = startMachine(QStringLiteral("Ortavo\\Offline"));
    QVERIFY(again);
    QVERIFY(again != context);
}

void tst_ContextServer::sessionPropertiesByName()
{
    QObject *context = startMachine(QStringLiteral("Ortavo\\Offline"));
    Automation::SetIndexed(context, "SessionProperty", QStringLiteral("LargeFormat"), true);
    Automation::SetIndexed(context, "SessionProperty", QStringLiteral("TOUCHSCREEN"), false);
    QCOMPARE(Automation::GetIndexed(context, "SessionProperty", QStringLiteral("LARGEFORMAT")),
             QVariant(true));
    QCOMPARE(Automation::GetIndexed(context, "SessionProperty", QStringLiteral("touchscreen")),
             QVariant(false));
    QVERIFY(!Automation::GetIndexed(context, "SessionProperty", QStringLiteral("Other")).isValid());
}

void tst_ContextServer::monitorsFromTheirKeys()
{
    const QString layout = QStringLiteral("Ortavo\\User\\Layout\\");
    const QString monitors = QStringLiteral("Ortavo\\Offline\\Monitors\\");
    ComponentFixture::set(layout + QLatin1String("PromptMonitor"),
                          QStringLiteral("Position"),
                          QStringLiteral("6000|3000|7500|4500"));
    ComponentFixture::set(layout + QLatin1String("PromptMonitor"),
                          QStringLiteral("Visible"),
                          QStringLiteral("0"));
    ComponentFixture::set(layout + QLatin1String("GraphicsMonitor"),
                          QStringLiteral("Visible"),
                          QStringLiteral("1"));
    ComponentFixture::set(monitors + QLatin1String("StatusMonitor"),
                          QStringLiteral("Visible"),
                          QStringLiteral("0"));
    QObject *context = startMachine(QStringLiteral("Ortavo\\Offline"));
    for (const char *name : {"GraphicsMonitor", "PromptMonitor", "StatusMonitor"})
        Automation::CallByName(context, "MonitorCreate", {monitors + QLatin1String(name)});

    QWidget *prompt = window(QStringLiteral("PromptMonitor"));
    QWidget *graphics = window(QStringLiteral("GraphicsMonitor"));
    QWidget *status = window(QStringLiteral("StatusMonitor"));
    QVERIFY(prompt && graphics && status);
    QCOMPARE(prompt->windowTitle(), QStringLiteral("Prompt"));
    QCOMPARE(graphics->windowTitle(), QStringLiteral("Graphics"));
    QCOMPARE(status->windowTitle(), QStringLiteral("Status"));
    QVERIFY(graphics->isVisible());
    QVERIFY(!prompt->isVisible());
    QVERIFY(!status->isVisible());
    // 1500 twips are 100 pixels at 96 dots per inch; the place is the window's with its frame.
    QCOMPARE(prompt->frameGeometry(), QRect(400, 200, 500, 300));

    Automation::CallByName(context,
                           "MonitorMessagePost",
                           {monitors + QLatin1String("promptmonitor"), 1, QString()});
    QVERIFY(prompt->isVisible());
    QCOMPARE(ComponentFixture::get(layout + QLatin1String("PromptMonitor"),
                                   QStringLiteral("Visible")),
             QStringLiteral("1"));
    Automation::CallByName(context,
                           "MonitorMessagePost",
                           {monitors + QLatin1String("StatusMonitor"), 1, QString()});
    QVERIFY(status->isVisible());
    QCOMPARE(ComponentFixture::get(monitors + QLatin1String("StatusMonitor"),
                                   QStringLiteral("Visible")),
             QStringLiteral("1"));

    QTRY_COMPARE(m_monitor->lastCode(1), 7);
    QCOMPARE(prompt->findChild<QLabel *>(QStringLiteral("lblPrompt"))->text(),
             QStringLiteral("Machine ready"));
    // Homed: the probe stands at X 0, Y 0 and the top of Z (600 mm).
    QCOMPARE(status->findChild<QLabel *>(QStringLiteral("lblAxisZ"))->text(),
             QStringLiteral("600.000"));

    // The operator closing a monitor hides it; the store remembers.
    prompt->close();
    QCOMPARE(ComponentFixture::get(layout + QLatin1String("PromptMonitor"),
                                   QStringLiteral("Visible")),
             QStringLiteral("0"));
}

// Message 0 makes the graphics monitor read the user's colours again and redraw in them.
void tst_ContextServer::graphicsMonitorTakesNewColours()
{
    const QString monitor = QStringLiteral("Ortavo\\Offline\\Monitors\\GraphicsMonitor");
    const QString layout = QStringLiteral("Ortavo\\User\\Layout\\GraphicsMonitor");
    ComponentFixture::set(layout, QStringLiteral("Visible"), QStringLiteral("1"));
    ComponentFixture::set(layout, QStringLiteral("Colors"), QStringLiteral("65280|255"));
    QObject *context = startMachine(QStringLiteral("Ortavo\\Offline"));
    Automation::CallByName(context, "MonitorCreate", {monitor});
    QWidget *graphics = window(QStringLiteral("GraphicsMonitor"));
    QVERIFY(graphics && graphics->isVisible());
    QTRY_COMPARE(m_monitor->lastCode(1), 7);
    // Marks are drawn smoothly: count the pixels near the colour.
    const auto pixels = [graphics](const QColor &colour) {
        const QImage image = graphics->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += qAbs(c.red() - colour.red()) < 70 && qAbs(c.green() - colour.green()) < 70
                     && qAbs(c.blue() - colour.blue()) < 70;
            }
        }
        return n;
    };
    const QColor red(255, 0, 0);
    const QColor cyan(0, 255, 255);
    const QVariantList points{
            QVariantList{-40, 0, 0}, QVariantList{40, 0, 0}, QVariantList{0, 30, 0}};
    QVERIFY(Automation::CallByName(context, "ProbePoints", QVariantList{QVariant(points)})
                    .toBool());
    QTRY_VERIFY(pixels(red) > 10); // the touched points
    QCOMPARE(pixels(cyan), 0);

    ComponentFixture::set(layout, QStringLiteral("Colors"), QStringLiteral("65280|16776960"));
    QCOMPARE(pixels(cyan), 0); // nothing changes before the message
    Automation::CallByName(context, "MonitorMessagePost", {monitor, 0, QVariant()});
    QTRY_VERIFY(pixels(cyan) > 10);
    QCOMPARE(pixels(red), 0);
}

void tst_ContextServer::unknownMonitorIsRefused()
{
    QObject *context = startMachine(QStringLiteral("Ortavo\\Offline"));
    try {
        Automation::CallByName(
                context,
                "MonitorMessagePost",
                {QStringLiteral("Ortavo\\Offline\\Monitors\\PromptMonitor"), 1, QString()});
        QFAIL("a monitor that was never created was shown");
    } catch (const ShellError &e) {
        QCOMPARE(e.number(), 5);
        QVERIFY(e.description().contains(QLatin1String("PromptMonitor")));
    }
    try {
        Automation::CallByName(
                context, "MonitorCreate", {QStringLiteral("Ortavo\\Offline\\Monitors\\Missing")});
        QFAIL("a monitor without a key was made");
    } catch (const ShellError &e) {
        QCOMPARE(e.number(), 5001);
    }
}

void tst_ContextServer::agentRunsToDone()
{
    QObject *context = startMachine(QStringLiteral("Ortavo\\Offline"));
    QTRY_COMPARE(m_monitor->lastCode(1), 7);
    Automation::CallByName(context, "AgentInterrupt", {QStringLiteral("ZelkDemo.FcsAgent")});
    QCOMPARE(m_monitor->codes(2), QList<int>{0});
    QCOMPARE(Automation::GetProperty(context, "AgentCount").toInt(), 1);
    QWidget *agent = window(QStringLiteral("AgentWindow"));
    QVERIFY(agent && agent->isVisible());

    click(agent, "cmdBack");
    QCOMPARE(m_monitor->codes(8), QList<int>{4});

    m_monitor->events.clear();
    click(agent, "cmdMeasure");
    QTRY_VERIFY_WITH_TIMEOUT(
            agent->findChild<QPushButton *>(QStringLiteral("cmdDone"))->isEnabled(), 20000);
    // The machine is busy while the agent probes, and ready afterwards.
    QCOMPARE(m_monitor->codes(1), (QList<int>{5, 7}));
    QVERIFY(agent->findChild<QLabel *>(QStringLiteral("lblResult"))
                    ->text()
                    .contains(QLatin1String("Fixture coordinate system")));

    click(agent, "cmdDone");
    QCOMPARE(m_monitor->codes(2), QList<int>{1});
    QCOMPARE(Automation::GetProperty(context, "AgentCount").toInt(), 0);
    QVERIFY(!agent->isVisible());
}

void tst_ContextServer::agentCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("features");
    QTest::newRow("fixture alignment") << "ZelkDemo.FcsAgent"
                                       << "Fixture Alignment" << 3;
    QTest::newRow("user alignment") << "zelkdemo.useralignagent"
                                    << "User Alignment" << 3;
    QTest::newRow("settings default")
            << "AgentEstRef.Agent /Measure=\"AgentTrelm.Measure\" /UserAlign"
            << "User Alignment" << 3;
    QTest::newRow("part program") << "@Parts/Customers/Alder Pumps/PH200 Housing/partinfo.ini@"
                                  << "User Alignment: PH200 Housing" << 3; // A, B and H1
}

void tst_ContextServer::agentCommands()
{
    QFETCH(QString, command);
    QFETCH(QString, title);
    QFETCH(int, features);
    command.replace(QLatin1String("@Parts/"),
                    QLatin1Char('@') + m_fixture->path(QStringLiteral("Parts/")));
    QObject *context = startMachine(QStringLiteral("Ortavo\\Offline"));
    Automation::CallByName(context, "AgentStart", {command});
    QWidget *agent = window(QStringLiteral("AgentWindow"));
    QVERIFY(agent);
    QCOMPARE(agent->windowTitle(), title);
    QCOMPARE(agent->findChild<QListWidget *>(QStringLiteral("lstFeatures"))->count(), features);
}

void tst_ContextServer::agentsInterruptAndCancel()
{
    QObject *context = startMachine(QStringLiteral("Ortavo\\Offline"));
    Automation::CallByName(context, "AgentStart", {QStringLiteral("ZelkDemo.UserAlignAgent")});
    // The same agent again comes to the front; its work is kept.
    Automation::CallByName(context, "AgentStart", {QStringLiteral("ZelkDemo.UserAlignAgent")});
    QCOMPARE(Automation::GetProperty(context, "AgentCount").toInt(), 1);
    Automation::CallByName(context, "AgentStart", {QStringLiteral("ZelkDemo.FcsAgent")});
    QCOMPARE(Automation::GetProperty(context, "AgentCount").toInt(), 2);
    Automation::CallByName(context, "AgentShowTop");

    // Interrupting ends every other agent; the named one, running already, stays.
    Automation::CallByName(context, "AgentInterrupt", {QStringLiteral("ZelkDemo.UserAlignAgent")});
    QCOMPARE(m_monitor->codes(2), (QList<int>{0, 0, 2}));
    QCOMPARE(Automation::GetProperty(context, "AgentCount").toInt(), 1);
    QWidget *agent = window(QStringLiteral("AgentWindow"));
    QCOMPARE(agent->windowTitle(), QStringLiteral("User Alignment"));
    click(agent, "cmdCancel");
    QCOMPARE(m_monitor->lastCode(2), 2);
    QCOMPARE(Automation::GetProperty(context, "AgentCount").toInt(), 0);
}

void tst_ContextServer::agentRefusals_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("error");
    QTest::newRow("nothing named") << "  " << 5;
    QTest::newRow("not registered") << "No.Such.Agent" << 429;
    QTest::newRow("not an agent") << "ZelkDemo.ContextServer" << 5;
    QTest::newRow("part without alignment") << "@Parts/QuickTeach/partinfo.ini@" << 5;
    QTest::newRow("part without program")
            << "@Parts/Customers/Alder Pumps/IC45 Cover/partinfo.ini@" << 5;
    QTest::newRow("missing part") << "@Parts/Nowhere/partinfo.ini@" << 5;
}

void tst_ContextServer::agentRefusals()
{
    QFETCH(QString, command);
    QFETCH(int, error);
    command.replace(QLatin1String("@Parts/"),
                    QLatin1Char('@') + m_fixture->path(QStringLiteral("Parts/")));
    QObject *context = startMachine(QStringLiteral("Ortavo\\Offline"));
    try {
        Automation::CallByName(context, "AgentInterrupt", {command});
        QFAIL("the agent ran");
    } catch (const ShellError &e) {
        QCOMPARE(e.number(), error);
        QVERIFY(!e.description().isEmpty());
    }
    QCOMPARE(Automation::GetProperty(context, "AgentCount").toInt(), 0);
    QVERIFY(m_monitor->codes(2).isEmpty());
}

void tst_ContextServer::terminateEndsEverything()
{
    ComponentFixture::set(QStringLiteral("Ortavo\\Offline"),
                          QStringLiteral("StartupSeconds"),
                          QStringLiteral("2"));
    QObject *context = startMachine(QStringLiteral("Ortavo\\Offline"));
    Automation::CallByName(context,
                           "MonitorCreate",
                           {QStringLiteral("Ortavo\\Offline\\Monitors\\GraphicsMonitor")});
    Automation::CallByName(context, "AgentStart", {QStringLiteral("ZelkDemo.FcsAgent")});
    QTRY_COMPARE(m_monitor->codes(1), QList<int>{1});
    QPointer<QObject> guard(context);
    Automation::CallByName(context, "Terminate");
    const qsizetype reported = m_monitor->events.size();
    // The power-up would have gone on within this time.
    QTest::qWait(1500);
    QCOMPARE(m_monitor->events.size(), reported);
    QVERIFY(!guard);
    QVERIFY(!window(QStringLiteral("GraphicsMonitor")));
    QVERIFY(!window(QStringLiteral("AgentWindow"))
            || !window(QStringLiteral("AgentWindow"))->isVisible());
    QVERIFY(!Automation::CallByName(
                     m_server.get(), "GetContext", {QStringLiteral("Ortavo\\Offline")})
                     .value<QObject *>());
}

ZELK_TEST_MAIN_ON_SCREEN(tst_ContextServer, 1024, 768)
#include "tst_contextserver.moc"
