#include "automation.h"
#include "regentry.h"
#include "regstore.h"
#include "shellerror.h"
#include "storescope.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Objects made by ProgID through the class registrations, and members called by name.
class tst_Automation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void createsRegisteredComponent();
    void refusesWhatCannotBeMade_data();
    void refusesWhatCannotBeMade();
    void callsMembersByName();
    void missingMemberRaises438();
    void withoutBusTheLibraryServes();

private:
    void registerClass(const QString &progId, const QString &clsid, const QString &server);
    QTemporaryDir *m_dir = nullptr;
    std::unique_ptr<StoreScope> m_store;
};

void tst_Automation::registerClass(const QString &progId,
                                   const QString &clsid,
                                   const QString &server)
{
    RegStore &s = RegStore::instance();
    auto key = [&s](const QString &path) {
        RegStore::Handle h = RegStore::ClassesRoot;
        for (const QString &part : path.split(u'\\'))
            h = s.createKey(h, part);
        return h;
    };
    if (!clsid.isNull())
        s.setValue(key(progId + QLatin1String("\\Clsid")),
                   QString(),
                   RegType::Sz,
                   clsid.toUtf8() + '\0');
    if (!server.isNull())
        s.setValue(key(QLatin1String("CLSID\\") + clsid + QLatin1String("\\InprocServer32")),
                   QString(),
                   RegType::Sz,
                   server.toUtf8() + '\0');
}

void tst_Automation::init()
{
    m_dir = new QTemporaryDir;
    m_store = std::make_unique<StoreScope>(m_dir->filePath(QStringLiteral("store.db")));
    registerClass(QStringLiteral("Test.Server"),
                  QStringLiteral("{5E1A7C02-3B44-4C1D-9A70-2D0C6B1F8E01}"),
                  QStringLiteral(CONTEXT_SERVER_PLUGIN));
}

void tst_Automation::initTestCase()
{
    // No session bus in this process: programs of their own cannot be reached.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zelk-test-bus");
}

void tst_Automation::cleanup()
{
    m_store.reset();
    delete m_dir;
}

void tst_Automation::createsRegisteredComponent()
{
    std::unique_ptr<QObject> server(Automation::CreateObject(QStringLiteral("test.server")));
    QVERIFY(server);
    QCOMPARE(server->metaObject()->className(), "ContextServer");
}

void tst_Automation::refusesWhatCannotBeMade_data()
{
    QTest::addColumn<QString>("progId");
    QTest::addColumn<QString>("clsid");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("why");
    QTest::newRow("empty ProgID") << "" << QString() << QString() << "no ProgID";
    QTest::newRow("not registered") << "No.Such" << QString() << QString() << "not registered";
    QTest::newRow("no server") << "Half.Registered"
                               << "{1}" << QString() << "not registered";
    QTest::newRow("missing library") << "Gone.Server"
                                     << "{2}"
                                     << "/nonexistent/libgone.so"
                                     << "libgone";
    QTest::newRow("not a plugin") << "Bad.Server"
                                  << "{3}"
                                  << "/etc/hostname"
                                  << "hostname";
    QTest::newRow("unknown class") << "Wrong.Class"
                                   << "{00000000-0000-0000-0000-000000000000}"
                                   << CONTEXT_SERVER_PLUGIN << "does not make the class";
}

void tst_Automation::refusesWhatCannotBeMade()
{
    QFETCH(QString, progId);
    QFETCH(QString, clsid);
    QFETCH(QString, server);
    QFETCH(QString, why);
    if (!progId.isEmpty())
        registerClass(progId, clsid, server);
    try {
        delete Automation::CreateObject(progId);
        QFAIL("an object was made");
    } catch (const ShellError &e) {
        QCOMPARE(e.number(), Automation::ErrCannotCreate);
        QVERIFY2(e.description().contains(why), qPrintable(e.description()));
        if (!progId.isEmpty())
            QVERIFY(e.description().contains(progId));
    }
}

void tst_Automation::callsMembersByName()
{
    std::unique_ptr<QObject> server(Automation::CreateObject(QStringLiteral("Test.Server")));
    Automation::CallByName(server.get(), "Startup", {QStringLiteral("Ortavo")});
    Automation::SetProperty(server.get(), "Language", QStringLiteral("1031")); // converted
    QCOMPARE(Automation::GetProperty(server.get(), "Language").toInt(), 1031);
    const QVariant none = Automation::CallByName(
            server.get(), "GetContext", {QStringLiteral("Ortavo\\Online")});
    QCOMPARE(none.value<QObject *>(), nullptr);
    QVERIFY(Automation::HasMember(server.get(), "CreateContext"));
    QVERIFY(!Automation::HasMember(server.get(), "Explode"));
}

void tst_Automation::missingMemberRaises438()
{
    std::unique_ptr<QObject> server(Automation::CreateObject(QStringLiteral("Test.Server")));
    for (const char *member : {"Explode", "Startup"}) {
        try {
            // Startup with two arguments is not a member either.
            Automation::CallByName(server.get(), member, {1, 2});
            QFAIL("no error for a missing member");
        } catch (const ShellError &e) {
            QCOMPARE(e.number(), Automation::ErrNoMember);
            QVERIFY(e.description().contains(QLatin1String(member)));
        }
    }
    try {
        Automation::CallByName(nullptr, "Startup");
        QFAIL("no error for nothing");
    } catch (const ShellError &e) {
        QCOMPARE(e.number(), Automation::ErrNoMember);
    }
}

void tst_Automation::withoutBusTheLibraryServes()
{
    RegStore &s = RegStore::instance();
    const RegStore::Handle h = s.openKey(
            RegStore::ClassesRoot, QStringLiteral("CLSID\\{5E1A7C02-3B44-4C1D-9A70-2D0C6B1F8E01}"));
    const QByteArray program = QByteArray(CONTEXT_SERVER_PLUGIN) + '\0'; // never started
    QVERIFY(s.setValue(s.createKey(h, QStringLiteral("LocalServer32")), {}, RegType::Sz, program));
    std::unique_ptr<QObject> server(Automation::CreateObject(QStringLiteral("Test.Server")));
    QCOMPARE(server->metaObject()->className(), "ContextServer");

    // Without a library beside it, the registration cannot be served.
    QVERIFY(s.deleteKeyTree(s.openKey(h, QStringLiteral("InprocServer32"))));
    try {
        delete Automation::CreateObject(QStringLiteral("Test.Server"));
        QFAIL("an object was made");
    } catch (const ShellError &e) {
        QCOMPARE(e.number(), Automation::ErrCannotCreate);
        QVERIFY2(e.description().contains(QLatin1String("session bus")),
                 qPrintable(e.description()));
    }
}

QTEST_GUILESS_MAIN(tst_Automation)
#include "tst_automation.moc"
