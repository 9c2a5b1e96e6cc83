#include "automation.h"
#include "componentfakes.h"
#include "componentfixture.h"
#include "shellerror.h"
#include "testscreen.h"

#include <QApplication>

#include <memory>

// The common data component bound to a running context, answering from that context's user.
class tst_CommonData : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void followsTheUsersUnits_data();
    void followsTheUsersUnits();
    void unboundDataKnowsNothing_data();
    void unboundDataKnowsNothing();
    void undefinedEntryRaises();

private:
    std::unique_ptr<ComponentFixture> m_fixture;
    std::unique_ptr<QObject> m_server;
    QObject *m_context = nullptr;
    std::unique_ptr<QObject> m_data;
};

void tst_CommonData::init()
{
    m_fixture = std::make_unique<ComponentFixture>();
    m_server.reset(Automation::CreateObject(QStringLiteral("ZelkDemo.ContextServer")));
    m_context = Automation::CallByName(
                        m_server.get(),
                        "CreateContext",
                        {QStringLiteral("Ortavo\\Offline"), QStringLiteral("Ortavo\\User")})
                        .value<QObject *>();
    QVERIFY(m_context);
    m_data.reset(Automation::CreateObject(QStringLiteral("QuenCoreData.QuenCoreData")));
}

void tst_CommonData::cleanup()
{
    m_data.reset();
    Automation::CallByName(m_server.get(), "Shutdown");
    m_server.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_fixture.reset();
}

void tst_CommonData::followsTheUsersUnits_data()
{
    QTest::addColumn<QString>("units");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("inches");
    QTest::newRow("metric") << "Metric" << 3 << false;
    QTest::newRow("inch") << "Inch" << 4 << true;
    // Stored words compare exactly.
    QTest::newRow("inch in lower case") << "inch" << 3 << false;
    QTest::newRow("no units") << "" << 3 << false;
}

void tst_CommonData::followsTheUsersUnits()
{
    QFETCH(QString, units);
    QFETCH(int, decimals);
    QFETCH(bool, inches);
    const QVariant process = Automation::GetProperty(m_context, "CommonDataProcess");
    const QVariant handle = Automation::GetProperty(m_context, "CommonDataHandle");
    QVERIFY(Automation::CallByName(m_data.get(), "Initialize", {process, handle}).toBool());
    // The values follow the settings as they change, as shared data does.
    ComponentFixture::set(QStringLiteral("Ortavo\\User"), QStringLiteral("Units"), units);
    const QVariant n = Automation::CallByName(m_data.get(), "S6A", {qint16(1)});
    QCOMPARE(n.metaType(), QMetaType::fromType<qint16>());
    QCOMPARE(n.toInt(), decimals);
    QCOMPARE(Automation::GetProperty(m_data.get(), "Inches").toBool(), inches);
}

void tst_CommonData::unboundDataKnowsNothing_data()
{
    QTest::addColumn<bool>("otherProcess");
    QTest::addColumn<QVariant>("handle");
    QTest::newRow("another process") << true << QVariant();
    QTest::newRow("no such handle") << false << QVariant(9999);
    QTest::newRow("handle not a number") << false << QVariant(QStringLiteral("x"));
}

void tst_CommonData::unboundDataKnowsNothing()
{
    QFETCH(bool, otherProcess);
    QFETCH(QVariant, handle);
    ComponentFixture::set(
            QStringLiteral("Ortavo\\User"), QStringLiteral("Units"), QStringLiteral("Inch"));
    qint64 process = Automation::GetProperty(m_context, "CommonDataProcess").toLongLong();
    if (otherProcess)
        ++process;
    if (!handle.isValid())
        handle = Automation::GetProperty(m_context, "CommonDataHandle");
    QVERIFY(!Automation::CallByName(m_data.get(), "Initialize", {process, handle}).toBool());
    // 0 decimals tells the settings dialog to use its own.
    QCOMPARE(Automation::CallByName(m_data.get(), "S6A", {qint16(1)}).toInt(), 0);
    QCOMPARE(Automation::GetProperty(m_data.get(), "Inches").toBool(), false);
}

void tst_CommonData::undefinedEntryRaises()
{
    try {
        Automation::CallByName(m_data.get(), "S6A", {qint16(2)});
        QFAIL("an undefined entry gave a value");
    } catch (const ShellError &e) {
        QCOMPARE(e.number(), 9);
    }
}

ZELK_TEST_MAIN_ON_SCREEN(tst_CommonData, 1024, 768)
#include "tst_commondata.moc"
