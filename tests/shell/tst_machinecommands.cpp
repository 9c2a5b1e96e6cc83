/*
 * Runs the machine commands through the running shell's queue and checks the context manager, the
 * LastMachine value under Ortavo\User, and the boxes the fixture records. The run helper posts one
 * command and waits until the queue is idle, so each check sees the whole effect of the command.
 * init starts the shell on a fresh fixture with fast machines and replaces STARTTEACHER with a
 * handler that does nothing. Data-driven tests cover the question asked while an agent runs, the
 * AGENTINTERRUPT messages for each case, and MACHINEPROP when cancelled or without a property
 * page.
 */
#include "automation.h"
#include "contextmanager.h"
#include "formmain.h"
#include "modglobals.h"
#include "modstartup.h"
#include "shellfixture.h"
#include "teachermanager.h"
#include "testscreen.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <memory>

// The machine commands as the operator runs them from the sidebar: start, stop, the question
// while an agent runs, the last machine, agents and the machine properties.
class tst_MachineCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startStopAndLastMachine();
    void lastMachineStartsAtStart();
    void agentRunningAsksFirst_data();
    void agentRunningAsksFirst();
    void agentInterrupt_data();
    void agentInterrupt();
    void machinePropertiesCancelledOrMissing_data();
    void machinePropertiesCancelledOrMissing();

private:
    void run(const QString &command);
    QString storedLastMachine();
    std::unique_ptr<ShellFixture> m_fixture;
};

void tst_MachineCommands::init()
{
    m_fixture = std::make_unique<ShellFixture>();
    ShellFixture::fastMachines();
    QVERIFY(modStartup::StartShell());
    // The teacher's automatic start is not what these tests look at.
    gFormMain->SetCommand(QStringLiteral("STARTTEACHER"), [](const QString &) { return true; });
}

void tst_MachineCommands::cleanup()
{
    modStartup::EndShell();
    m_fixture.reset();
}

void tst_MachineCommands::run(const QString &command)
{
    gFormMain->PostCommand(command);
    // Both conditions are needed: nothing pending is already true while the last command still
    // runs, and not busy can hold before the command has started.
    QTRY_VERIFY(gFormMain->queue().pending() == 0 && !gFormMain->queue().busy());
}

QString tst_MachineCommands::storedLastMachine()
{
    RegEntry reg;
    reg.OpenKey(QStringLiteral("Ortavo\\User"));
    // Empty once STOPMACHINE has run, so a cleared value compares equal to QString().
    return reg.GetString(QStringLiteral("LastMachine"));
}

void tst_MachineCommands::startStopAndLastMachine()
{
    run(QStringLiteral("STARTOFFLINEMACHINE"));
    QCOMPARE(gContextManager->CurrentMachine(), QStringLiteral("Ortavo\\Offline"));
    QCOMPARE(storedLastMachine(), QStringLiteral("Ortavo\\Offline"));
    // A lower-case word switches straight from the offline machine to the online one, and the
    // stored value follows.
    run(QStringLiteral("startonlinemachine"));
    QCOMPARE(gContextManager->CurrentMachine(), QStringLiteral("Ortavo\\Online"));
    QCOMPARE(storedLastMachine(), QStringLiteral("Ortavo\\Online"));
    run(QStringLiteral("STOPMACHINE"));
    QVERIFY(!gContextManager->CurrentContext());
    QCOMPARE(storedLastMachine(), QString());
    QVERIFY(m_fixture->boxes.isEmpty());
}

void tst_MachineCommands::lastMachineStartsAtStart()
{
    run(QStringLiteral("STARTOFFLINEMACHINE"));
    modStartup::EndShell();
    QVERIFY(modStartup::StartShell());
    QCOMPARE(gContextManager->CurrentMachine(), QStringLiteral("Ortavo\\Offline"));
    // Starts against the LastMachine value that the earlier STARTOFFLINEMACHINE stored.
    QVERIFY(gFormMain->isVisible()); // the machine starts after the window shows
}

void tst_MachineCommands::agentRunningAsksFirst_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("machineAfter");
    // Answer 7 ("No") keeps the offline machine; answer 6 ("Yes") carries out the command, and for
    // stop leaves no machine and an empty stored value.
    QTest::newRow("start on-line, No") << "STARTONLINEMACHINE" << 7 << "Ortavo\\Offline";
    QTest::newRow("start on-line, Yes") << "STARTONLINEMACHINE" << 6 << "Ortavo\\Online";
    QTest::newRow("stop, No") << "STOPMACHINE" << 7 << "Ortavo\\Offline";
    QTest::newRow("stop, Yes") << "STOPMACHINE" << 6 << "";
}

void tst_MachineCommands::agentRunningAsksFirst()
{
    QFETCH(QString, command);
    QFETCH(int, answer);
    QFETCH(QString, machineAfter);
    run(QStringLiteral("STARTOFFLINEMACHINE"));
    // The agent can start only once the machine is active, which may take up to 10 s; the agent
    // count then confirms that it is running.
    QTRY_VERIFY_WITH_TIMEOUT(gContextManager->MachineActive(), 10000);
    run(QStringLiteral("AGENTINTERRUPT ProgID_FCS"));
    QTRY_VERIFY(gContextManager->AgentCount() > 0);
    // Set only now, because the setup commands before it raise no box.
    m_fixture->answer = qint16(answer);
    run(command);
    // Exactly one box, the question, whether the answer was yes or no.
    QCOMPARE(m_fixture->boxes.size(), 1);
    QCOMPARE(m_fixture->boxes[0].text, ShellFixture::text(42179));
    QCOMPARE(m_fixture->boxes[0].title, ShellFixture::text(42178));
    QCOMPARE(gContextManager->CurrentMachine(), machineAfter);
    QCOMPARE(storedLastMachine(), machineAfter);
}

void tst_MachineCommands::agentInterrupt_data()
{
    QTest::addColumn<QString>("machine");
    QTest::addColumn<bool>("waitReady");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    // message holds a resource id as text, and an empty message means no box is expected; this row
    // sends the word with no tail.
    QTest::newRow("no name") << "" << false << "AGENTINTERRUPT"
                             << "";
    QTest::newRow("not configured") << "" << false << "AGENTINTERRUPT ProgID_Nothing"
                                    << "42174";
    QTest::newRow("no machine") << "" << false << "AGENTINTERRUPT ProgID_FCS"
                                << "42175";
    QTest::newRow("machine not ready")
            << "STARTOFFLINEMACHINE" << false << "AGENTINTERRUPT ProgID_FCS"
            << "42176";
    // The spaces around the name are accepted, and the agent starts.
    QTest::newRow("ready") << "STARTOFFLINEMACHINE" << true << "AGENTINTERRUPT   ProgID_UserAlign  "
                           << "";
}

void tst_MachineCommands::agentInterrupt()
{
    QFETCH(QString, machine);
    QFETCH(bool, waitReady);
    QFETCH(QString, command);
    QFETCH(QString, message);
    if (!machine.isEmpty())
        run(machine);
    if (waitReady)
        QTRY_VERIFY_WITH_TIMEOUT(gContextManager->MachineActive(), 10000);
    else if (gContextManager->CurrentContext())
        QVERIFY(!gContextManager->MachineActive());
    run(command);
    if (message.isEmpty()) {
        QVERIFY(m_fixture->boxes.isEmpty());
        if (waitReady)
            QTRY_VERIFY(gContextManager->AgentCount() > 0);
        return;
    }
    QCOMPARE(m_fixture->boxes.size(), 1);
    // The 42174 text is formatted with the name that was asked for, ProgID_Nothing; the other ids
    // are compared as plain resource text.
    const QString expected = message == QLatin1String("42174")
                                     ? modStringRes::FormatResourceString(
                                             42174, {QStringLiteral("ProgID_Nothing")})
                                     : ShellFixture::text(message.toInt());
    QCOMPARE(m_fixture->boxes[0].text, expected);
    // Every row that raises a box uses the same title.
    QCOMPARE(m_fixture->boxes[0].title, ShellFixture::text(42050));
}

void tst_MachineCommands::machinePropertiesCancelledOrMissing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("removePage");
    QTest::addColumn<int>("boxes");
    QTest::newRow("cancelled") << "cmdCancel" << false << 0;
    QTest::newRow("no property page") << "cmdOnline" << true << 1;
}

void tst_MachineCommands::machinePropertiesCancelledOrMissing()
{
    QFETCH(QString, button);
    QFETCH(bool, removePage);
    QFETCH(int, boxes);
    if (removePage) {
        RegEntry reg;
        reg.OpenKey(QStringLiteral("Ortavo\\Online"));
        // Emptying PropPageProgID on the online machine leaves it with no property page to open.
        reg.SetString(QStringLiteral("PropPageProgID"), QString());
    }
    // Armed before run, because run waits in the event loop while MACHINEPROP shows
    // FormSelectMachine, and the timer fires during that wait to click the row's button; the
    // button name is captured by value.
    QTimer::singleShot(300, this, [button] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("FormSelectMachine") && w->isVisible())
                w->findChild<QPushButton *>(button)->click();
        }
    });
    run(QStringLiteral("MACHINEPROP"));
    // Cancel raises no box, while choosing the online machine without a property page raises one
    // box with the 42173 text.
    QCOMPARE(m_fixture->boxes.size(), boxes);
    if (boxes)
        QCOMPARE(m_fixture->boxes[0].text, ShellFixture::text(42173));
}

ZELK_TEST_MAIN_ON_SCREEN(tst_MachineCommands, 1024, 768)
#include "tst_machinecommands.moc"
