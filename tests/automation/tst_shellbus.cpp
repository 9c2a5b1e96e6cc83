#include "automationbus.h"
#include "importfile.h"
#include "privatebus.h"
#include "regentry.h"
#include "storescope.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// A shell process that a failed check cannot leave running.
class ShellProcess : public QProcess
{
public:
    ~ShellProcess() override
    {
        if (state() == QProcess::NotRunning)
            return;
        kill();
        waitForFinished(10000);
    }
};

} // namespace

// The real shell as a process of its own on a bus of the test's own, driven from outside.
class tst_ShellBus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void drivenFromOutside();
    void secondShellShowsTheFirstAndEnds();
    void simultaneousStartsLeaveOne();
    void startsWithoutBus();

private:
    std::unique_ptr<QProcess> startShell(const QString &busAddress);
    // Waits until the running shell's managers answer (after its splash); false on timeout.
    bool waitUntilRunning();
    // Waits until the running shell names the off-line context as its current one.
    bool waitForContext();
    QDBusMessage call(const QString &path,
                      const QString &interface,
                      const QString &member,
                      const QVariantList &arguments = {});
    QString runExample(const QStringList &arguments);
    uint ownerPid();

    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StoreScope> m_store;
};

void tst_ShellBus::initTestCase()
{
    m_bus = std::make_unique<PrivateBus>();
    if (!m_bus->available())
        QSKIP("dbus-run-session is not installed (scripts/setup.sh installs it)");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_store = std::make_unique<StoreScope>(m_dir->filePath(QStringLiteral("registry.db")));
    importDemo(QStringLiteral(SOURCE_DIR "/demo"), m_dir->path(), COMPONENTS_DIR);
    // The shell finds its texts in the installation's Bin folder.
    const QString bin = m_dir->filePath(QStringLiteral("Haldorn/Bin"));
    QVERIFY(QDir().mkpath(bin));
    const QDir strings(QStringLiteral(SOURCE_DIR "/resources/strings"));
    for (const QString &name : strings.entryList({QStringLiteral("*.str")}, QDir::Files))
        QVERIFY(QFile::copy(strings.filePath(name), bin + u'/' + name));
    // Each shell starts the off-line machine the user had last time; it is ready in a second.
    RegEntry reg;
    reg.OpenKey(QStringLiteral("Ortavo\\Offline"));
    reg.SetString(QStringLiteral("StartupSeconds"), QStringLiteral("1"));
    reg.OpenKey(QStringLiteral("Ortavo\\User"));
    reg.SetString(QStringLiteral("LastMachine"), QStringLiteral("Ortavo\\Offline"));
}

void tst_ShellBus::cleanupTestCase()
{
    m_store.reset();
    m_dir.reset();
    m_bus.reset();
}

std::unique_ptr<QProcess> tst_ShellBus::startShell(const QString &busAddress)
{
    std::unique_ptr<QProcess> process = std::make_unique<ShellProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process->setProcessEnvironment(environment);
    process->start(QStringLiteral(ZELKSETUP_PROGRAM), {});
    return process;
}

QDBusMessage tst_ShellBus::call(const QString &path,
                                const QString &interface,
                                const QString &member,
                                const QVariantList &arguments)
{
    QDBusMessage message
            = QDBusMessage::createMethodCall(AutomationBus::serviceName(), path, interface, member);
    message.setArguments(arguments);
    return m_bus->connect(QStringLiteral("test")).call(message, QDBus::Block, 20000);
}

bool tst_ShellBus::waitUntilRunning()
{
    // EditStop changes nothing a test looks at; it is refused as not ready until start-up has
    // made the managers.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000) {
        const QDBusMessage reply = call(AutomationBus::teacherCallbackPath(),
                                        AutomationBus::teacherCallbackInterface(),
                                        QStringLiteral("EditStop"));
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
        QTest::qWait(100);
    }
    return false;
}

bool tst_ShellBus::waitForContext()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000) {
        const QDBusMessage reply = call(AutomationBus::applicationPath(),
                                        AutomationBus::applicationInterface(),
                                        QStringLiteral("GetCurrentContext"));
        if (reply.arguments().value(0).toString() == QLatin1String("Ortavo\\Offline"))
            return true;
        QTest::qWait(100);
    }
    return false;
}

uint tst_ShellBus::ownerPid()
{
    const QDBusReply<uint> pid = m_bus->connect(QStringLiteral("test"))
                                         .interface()
                                         ->servicePid(AutomationBus::serviceName());
    return pid.isValid() ? pid.value() : 0;
}

QString tst_ShellBus::runExample(const QStringList &arguments)
{
    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus->address());
    script.setProcessEnvironment(environment);
    script.start(QStringLiteral("sh"), QStringList{QStringLiteral(EXAMPLES_SCRIPT)} + arguments);
    if (!script.waitForFinished(30000) || script.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromUtf8(script.readAllStandardError());
    return QString::fromUtf8(script.readAllStandardOutput());
}

void tst_ShellBus::drivenFromOutside()
{
    std::unique_ptr<QProcess> shell = startShell(m_bus->address());
    QVERIFY(shell->waitForStarted());
    QVERIFY2(waitUntilRunning(), shell->readAllStandardError().constData());
    QVERIFY(waitForContext());

    // The examples of docs/automation.md, each tool once.
    QCOMPARE(runExample({QStringLiteral("name")}), QStringLiteral("('VozurorEredad',)\n"));
    QCOMPARE(runExample({QStringLiteral("context")}), QStringLiteral("('Ortavo\\\\Offline',)\n"));
    QCOMPARE(runExample({QStringLiteral("state"), QStringLiteral("3")}), QStringLiteral("()\n"));
    QCOMPARE(runExample({QStringLiteral("python")}),
             QStringLiteral("VozurorEredad\nOrtavo\\Offline\nTrue\n"));
    QCOMPARE(runExample({QStringLiteral("show")}), QStringLiteral("()\n"));

    // The teacher's exit request ends the shell with status 0.
    QCOMPARE(runExample({QStringLiteral("exit")}), QStringLiteral("()\n"));
    QVERIFY(shell->waitForFinished(30000));
    QCOMPARE(shell->exitStatus(), QProcess::NormalExit);
    QCOMPARE(shell->exitCode(), 0);
    QTRY_VERIFY(!m_bus->connect(QStringLiteral("test"))
                         .interface()
                         ->isServiceRegistered(AutomationBus::serviceName()));
}

void tst_ShellBus::secondShellShowsTheFirstAndEnds()
{
    std::unique_ptr<QProcess> first = startShell(m_bus->address());
    QVERIFY(waitUntilRunning());
    QVERIFY(waitForContext());
    const uint owner = ownerPid();
    QCOMPARE(owner, uint(first->processId()));

    std::unique_ptr<QProcess> second = startShell(m_bus->address());
    QVERIFY(second->waitForFinished(30000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    // It never owned the name.
    QCOMPARE(ownerPid(), owner);
    QCOMPARE(first->state(), QProcess::Running);

    call(AutomationBus::teacherCallbackPath(),
         AutomationBus::teacherCallbackInterface(),
         QStringLiteral("TeacherExitRequest"));
    QVERIFY(first->waitForFinished(30000));
    QCOMPARE(first->exitCode(), 0);
}

void tst_ShellBus::simultaneousStartsLeaveOne()
{
    std::unique_ptr<QProcess> a = startShell(m_bus->address());
    std::unique_ptr<QProcess> b = startShell(m_bus->address());
    QVERIFY(a->waitForStarted() && b->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(
            a->state() == QProcess::NotRunning || b->state() == QProcess::NotRunning, 30000);
    QProcess *ended = a->state() == QProcess::NotRunning ? a.get() : b.get();
    QProcess *running = ended == a.get() ? b.get() : a.get();
    QCOMPARE(ended->exitStatus(), QProcess::NormalExit);
    QCOMPARE(ended->exitCode(), 0);
    QVERIFY(waitUntilRunning());
    QCOMPARE(running->state(), QProcess::Running);
    QCOMPARE(ownerPid(), uint(running->processId()));

    call(AutomationBus::teacherCallbackPath(),
         AutomationBus::teacherCallbackInterface(),
         QStringLiteral("TeacherExitRequest"));
    QVERIFY(running->waitForFinished(30000));
    QCOMPARE(running->exitCode(), 0);
}

// Without a session bus the shell runs all the same and says so in one line, no message box.
void tst_ShellBus::startsWithoutBus()
{
    // Start-up rebuilds the user's inspection defaults after its splash: a sign that it ran.
    RegEntry user;
    user.OpenKey(QStringLiteral("Ortavo\\User"));
    user.DeleteKey(QStringLiteral("InspectionDefaults"));
    QVERIFY(!RegEntry().TestKey(QStringLiteral("Ortavo\\User\\InspectionDefaults")));

    const QString nowhere = QStringLiteral("unix:path=") + m_dir->filePath(QStringLiteral("nobus"));
    std::unique_ptr<QProcess> shell = startShell(nowhere);
    QVERIFY(shell->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(RegEntry().TestKey(QStringLiteral("Ortavo\\User\\InspectionDefaults")),
                             60000);
    QCOMPARE(shell->state(), QProcess::Running);
    shell->terminate();
    if (!shell->waitForFinished(10000))
        shell->kill();
    shell->waitForFinished();
    const QList<QByteArray> lines = shell->readAllStandardError().split('\n');
    qsizetype aboutBus = 0;
    for (const QByteArray &line : lines) {
        if (line.contains("bus") || line.contains("D-Bus") || line.contains("dbus"))
            ++aboutBus;
    }
    QCOMPARE(aboutBus, 1);
    QVERIFY(std::any_of(lines.cbegin(), lines.cend(), [](const QByteArray &line) {
        return line.startsWith("zelksetup: automation not published on the session bus");
    }));
}

QTEST_GUILESS_MAIN(tst_ShellBus)
#include "tst_shellbus.moc"
