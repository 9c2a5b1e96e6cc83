/*
 * Tests how Automation::CreateObject, given a ProgID whose class has a LocalServer32 command line,
 * starts that program and returns a RemoteObject whose calls and properties travel to it over
 * D-Bus. initTestCase points the session bus at a private bus once for the whole run. init gives
 * each test a fresh temporary store, registers the test host under the class and resets the start
 * timeout. The tests then compare results and error numbers across the process boundary, check how
 * creation fails, and check that the server ends with its object and answers only the connection
 * that started it.
 */
#include "automation.h"
#include "errorof.h"
#include "privatebus.h"
#include "regstore.h"
#include "remoteobject.h"
#include "storescope.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

// Components registered with LocalServer32: started as a program of their own and called over
// the session bus (a private one here) with the numbered errors of in-process calls.
class tst_RemoteObject : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void callsCross_data();
    void callsCross();
    void errorsKeepTheirNumbers_data();
    void errorsKeepTheirNumbers();
    void propertiesCross();
    void cannotCreate_data();
    void cannotCreate();
    void serverThatEndsMidCall();
    void releaseEndsTheServer();
    void onlyTheStarterMayCall();

private:
    void registerLocal(const QString &commandLine);
    std::unique_ptr<QObject> create();

    // Lives for the whole run, so the bus address is exported once and reused by every test.
    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Created per test over a store file in m_dir, and released before m_dir in cleanup.
    std::unique_ptr<StoreScope> m_store;
};

namespace {

const QString progId = QStringLiteral("Test.Remote");
const QString classId = QStringLiteral("{5E1A7C02-3B44-4C1D-9A70-2D0C6B1F8E99}");

// Signal 0 only checks that the process exists and can be signalled. The pid > 0 test keeps 0 and
// negative values, which kill treats as process groups, from counting as running.
bool running(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

} // namespace

void tst_RemoteObject::initTestCase()
{
    m_bus = std::make_unique<PrivateBus>();
    if (!m_bus->available())
        QSKIP("dbus-run-session is not installed (scripts/setup.sh installs it)");
    // The process's session bus, and so the servers' too.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus->address().toUtf8());
    // The first sessionBus call reads the variable set just above, so it must come after qputenv.
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

void tst_RemoteObject::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_store = std::make_unique<StoreScope>(m_dir->filePath(QStringLiteral("store.db")));
    registerLocal(QStringLiteral(REMOTE_HOST));
    // Reset in every test because cannotCreate shortens the timeout.
    RemoteObject::setStartTimeout(20000);
}

void tst_RemoteObject::cleanup()
{
    // The store is released before its folder is deleted.
    m_store.reset();
    m_dir.reset();
}

void tst_RemoteObject::registerLocal(const QString &commandLine)
{
    RegStore &s = RegStore::instance();
    // Walks a backslash-separated path from ClassesRoot, creating each missing level, and returns
    // the handle of the last one.
    const auto key = [&s](const QString &path) {
        RegStore::Handle h = RegStore::ClassesRoot;
        for (const QString &part : path.split(u'\\'))
            h = s.createKey(h, part);
        return h;
    };
    // String values are stored as UTF-8 with a closing NUL byte.
    const auto text = [](const QString &value) {
        return value.toUtf8() + '\0';
    };
    // ProgID\Clsid maps the name to the class; the empty value name sets the key's default value.
    QVERIFY(s.setValue(key(progId + QLatin1String("\\Clsid")), {}, RegType::Sz, text(classId)));
    // The default value of the class's LocalServer32 key holds the command line to start.
    QVERIFY(s.setValue(key(QLatin1String("CLSID\\") + classId + QLatin1String("\\LocalServer32")),
                       {},
                       RegType::Sz,
                       text(commandLine)));
}

std::unique_ptr<QObject> tst_RemoteObject::create()
{
    std::unique_ptr<QObject> object(Automation::CreateObject(progId));
    // Anything other than a RemoteObject comes back empty, so QVERIFY(object) fails for it.
    if (!qobject_cast<RemoteObject *>(object.get()))
        return {};
    return object;
}

void tst_RemoteObject::callsCross_data()
{
    QTest::addColumn<QByteArray>("member");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("whole numbers") << QByteArray("Add") << QVariantList{2, 3} << QVariant(5);
    QTest::newRow("texts converted")
            << QByteArray("Add") << QVariantList{"40", 2.0} << QVariant(42);
    QTest::newRow("any text") << QByteArray("Echo") << QVariantList{QStringLiteral("Ä €\t\"x\"")}
                              << QVariant(QStringLiteral("Ä €\t\"x\""));
    QTest::newRow("empty text") << QByteArray("Echo") << QVariantList{QString()}
                                << QVariant(QString());
    QTest::newRow("list") << QByteArray("Split") << QVariantList{QStringLiteral("a,b")}
                          << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")});
    QTest::newRow("variant") << QByteArray("Same") << QVariantList{7.5} << QVariant(7.5);
    // A member with no result yields an invalid QVariant.
    QTest::newRow("no result") << QByteArray("Reset") << QVariantList{} << QVariant();
}

void tst_RemoteObject::callsCross()
{
    QFETCH(QByteArray, member);
    QFETCH(QVariantList, args);
    QFETCH(QVariant, expected);
    const auto object = create();
    QVERIFY(object);
    const QVariant result = Automation::CallByName(object.get(), member.constData(), args);
    QCOMPARE(result, expected);
    // The object lives in the server: state is kept between calls.
    QCOMPARE(Automation::CallByName(object.get(), "Count").toString(), QStringLiteral("1"));
    QCOMPARE(Automation::CallByName(object.get(), "Count").toString(), QStringLiteral("2"));
    // The server reports its own process id, which must match the process RemoteObject started.
    QVERIFY(Automation::CallByName(object.get(), "Pid").toLongLong()
            == static_cast<RemoteObject *>(object.get())->serverProcessId());
}

void tst_RemoteObject::errorsKeepTheirNumbers_data()
{
    QTest::addColumn<QByteArray>("member");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<int>("number");
    QTest::newRow("no such member") << QByteArray("Nothing") << QVariantList{} << 438;
    QTest::newRow("too many arguments") << QByteArray("Add") << QVariantList{1, 2, 3} << 438;
    QTest::newRow("not a number") << QByteArray("Add") << QVariantList{"x", 1} << 13;
    // A member that returns an object fails with the same number as a missing member.
    QTest::newRow("an object cannot cross") << QByteArray("Child") << QVariantList{} << 438;
    // Fail raises whatever number it is given, and that number must come back unchanged.
    QTest::newRow("cancelled") << QByteArray("Fail") << QVariantList{32755} << 32755;
    QTest::newRow("component's own") << QByteArray("Fail") << QVariantList{1001} << 1001;
}

void tst_RemoteObject::errorsKeepTheirNumbers()
{
    QFETCH(QByteArray, member);
    QFETCH(QVariantList, args);
    QFETCH(int, number);
    const auto object = create();
    QVERIFY(object);
    QCOMPARE(errorOf([&] { Automation::CallByName(object.get(), member.constData(), args); }),
             number);
    // The server lives on after an error.
    QCOMPARE(Automation::CallByName(object.get(), "Add", {1, 1}), QVariant(2));
}

void tst_RemoteObject::propertiesCross()
{
    const auto object = create();
    QVERIFY(object);
    QCOMPARE(Automation::GetProperty(object.get(), "Label"), QVariant(QStringLiteral("probe")));
    Automation::SetProperty(object.get(), "Label", QStringLiteral("changed"));
    QCOMPARE(Automation::GetProperty(object.get(), "Label"), QVariant(QStringLiteral("changed")));
    // An invokable getter answers as a property, as in-process.
    QCOMPARE(Automation::GetProperty(object.get(), "Count"), QVariant(QStringLiteral("1")));
    // A missing property fails with the same number as a missing member in a call.
    QCOMPARE(errorOf([&] { Automation::GetProperty(object.get(), "Missing"); }), 438);
    QVERIFY(Automation::HasMember(object.get(), "Label"));
    QVERIFY(Automation::HasMember(object.get(), "Add"));
    QVERIFY(!Automation::HasMember(object.get(), "Missing"));
}

void tst_RemoteObject::cannotCreate_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<QString>("reason");
    const QString host = QStringLiteral(REMOTE_HOST);
    const QString missing = QStringLiteral("missing or not executable");
    // Each row registers its own command line, and every row expects error 429 with a message that
    // names the ProgID and the row's reason.
    QTest::newRow("missing program")
            << QStringLiteral("/nonexistent/zelk-server") << 20000 << missing;
    QTest::newRow("relative path") << QStringLiteral("remotehost") << 20000 << missing;
    // The test's own source file exists but is not executable.
    QTest::newRow("not executable") << QString::fromUtf8(__FILE__) << 20000 << missing;
    // A blank command line is treated as no registration at all.
    QTest::newRow("empty") << QStringLiteral(" ") << 20000 << QStringLiteral("not registered");
    QTest::newRow("ends at once") << host + QLatin1String(" --exit-at-once") << 20000
                                  << QStringLiteral("ended before it appeared");
    QTest::newRow("never appears")
            << host + QLatin1String(" --never-appear") << 1500 << QStringLiteral("did not appear");
    // The bus name is taken by a process other than the one that was started, and creation must
    // refuse it.
    QTest::newRow("another process answers") << host + QLatin1String(" --via-child") << 20000
                                             << QStringLiteral("another program took");
}

void tst_RemoteObject::cannotCreate()
{
    QFETCH(QString, commandLine);
    QFETCH(int, timeout);
    QFETCH(QString, reason);
    registerLocal(commandLine);
    RemoteObject::setStartTimeout(timeout);
    QString text;
    // The object is deleted at once in case creation succeeds, so a wrongly created server does
    // not outlive the row.
    QCOMPARE(errorOf([] { delete Automation::CreateObject(progId); }, &text), 429);
    QVERIFY2(text.contains(progId) && text.contains(reason), qPrintable(text));
}

void tst_RemoteObject::serverThatEndsMidCall()
{
    const auto object = create();
    QVERIFY(object);
    // Crash ends the server during the call, and the next call fails with the same number, so the
    // object does not start a new server.
    QCOMPARE(errorOf([&] { Automation::CallByName(object.get(), "Crash"); }), 462);
    QCOMPARE(errorOf([&] { Automation::CallByName(object.get(), "Add", {1, 2}); }), 462);
}

void tst_RemoteObject::releaseEndsTheServer()
{
    auto object = create();
    QVERIFY(object);
    const qint64 pid = static_cast<RemoteObject *>(object.get())->serverProcessId();
    QVERIFY(running(pid));
    // The server must run in a separate process, not in this one.
    QVERIFY(pid != QCoreApplication::applicationPid());
    // Destroying the object must end the server, and the check follows at once with no wait in
    // between.
    object.reset();
    QVERIFY(!running(pid));
}

void tst_RemoteObject::onlyTheStarterMayCall()
{
    const auto object = create();
    QVERIFY(object);
    const QString name = static_cast<RemoteObject *>(object.get())->busName();
    // A second, named connection on the same private bus plays the part of another client.
    QDBusConnection intruder = m_bus->connect(QStringLiteral("intruder"));
    QVERIFY(intruder.isConnected());
    QDBusMessage call = QDBusMessage::createMethodCall(name,
                                                       QLatin1String(RemoteProtocol::objectPath),
                                                       QLatin1String(RemoteProtocol::interfaceName),
                                                       QStringLiteral("setLabel"));
    call.setArguments({QStringLiteral("taken")});
    // A direct method call to the server is refused.
    QDBusMessage reply = intruder.call(call);
    QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    call = QDBusMessage::createMethodCall(name,
                                          QLatin1String(RemoteProtocol::objectPath),
                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                          QStringLiteral("Set"));
    call.setArguments({QLatin1String(RemoteProtocol::interfaceName),
                       QStringLiteral("Label"),
                       QVariant::fromValue(QDBusVariant(QStringLiteral("taken")))});
    // Setting the property through the standard Properties interface is refused as well.
    reply = intruder.call(call);
    QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    // The label is unchanged, so neither refused call had any effect.
    QCOMPARE(Automation::GetProperty(object.get(), "Label"), QVariant(QStringLiteral("probe")));
    // A named connection stays registered until it is removed by name.
    QDBusConnection::disconnectFromBus(QStringLiteral("intruder"));
}

QTEST_GUILESS_MAIN(tst_RemoteObject)
#include "tst_remoteobject.moc"
