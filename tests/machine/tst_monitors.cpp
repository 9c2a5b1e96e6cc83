/*
 * Exercises MonitorMonitor's event handling, the FormShowMonitor monitor list, FormSelectMachine
 * and the ModDLLCache object cache against a ContextManager from MachineFixture. Events go in
 * through ProcessEvent with an event number and a variant, and results are read from the manager's
 * MachineActive and from the RecordingWindow's call log. Dialog tests queue a zero-delay timer
 * before the modal call, so the timer's lambda runs inside the dialog's event loop and clicks or
 * types as an operator would.
 */
#include "automation.h"
#include "contextmanager.h"
#include "formselectmachine.h"
#include "formshowmonitor.h"
#include "machinefixture.h"
#include "moddllcache.h"
#include "monitormonitor.h"
#include "shellerror.h"
#include "testscreen.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <memory>

// The monitor object's events, the monitor list, the machine choice and the object cache.
class tst_Monitors : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void machineStates_data();
    void machineStates();
    void requests_data();
    void requests();
    void monitorListCaptions();
    void monitorListOkWithoutChoicePostsNothing();
    void selectMachine_data();
    void selectMachine();
    void escapeOpensHelp();
    void objectCache();

private:
    std::unique_ptr<MachineFixture> m_fixture;
    ContextManager *m_manager = nullptr;
};

void tst_Monitors::init()
{
    m_fixture = std::make_unique<MachineFixture>();
    m_manager = m_fixture->manager.get();
    // The manager is initialized but no context is started; tests that need monitors start one
    // themselves.
    QVERIFY(m_manager->Initialize());
}

void tst_Monitors::cleanup()
{
    m_manager = nullptr;
    m_fixture.reset();
}

void tst_Monitors::machineStates_data()
{
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<bool>("active");
    // States are sent in order and only the final outcome counts: 7 makes the machine active, a
    // later 100 is ignored and keeps it active, while a later 5 or an unlisted 42 clears it.
    QTest::newRow("ready") << QList<int>{1, 7} << true;
    QTest::newRow("ready, then ignored state") << QList<int>{7, 100} << true;
    QTest::newRow("ready, then busy") << QList<int>{7, 5} << false;
    QTest::newRow("unknown state") << QList<int>{7, 42} << false;
}

void tst_Monitors::machineStates()
{
    QFETCH(QList<int>, states);
    QFETCH(bool, active);
    MonitorMonitor monitor(*m_manager);
    // Initialize must return a variant that converts to true before any event is sent.
    QCOMPARE(monitor.Initialize().toBool(), true);
    // Each state is delivered by name as event 1, with the state wrapped in a one-element list.
    for (int state : states)
        Automation::CallByName(&monitor, "ProcessEvent", {1, QVariantList{state}});
    QCOMPARE(m_manager->MachineActive(), active);
    // The window hears every state but the ignored one.
    QStringList shown;
    // Builds the expected log: for {7, 5} it is "state 7 active" then "state 5", since only 7
    // carries the active flag.
    for (int state : states) {
        if (state != 100)
            shown << QStringLiteral("state %1%2").arg(state).arg(state == 7 ? " active" : "");
    }
    QCOMPARE(m_fixture->window.calls, shown);
}

void tst_Monitors::requests_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<QVariant>("data");
    QTest::addColumn<QStringList>("heard");
    // Event 8 with code 4 asks the window to show; other codes, missing data or text yield
    // nothing. Event 2 maps 0 to "agent" and 1 to "no agent" and ignores 3, and event 5 is ignored
    // whatever its data.
    QTest::newRow("request 4") << 8 << QVariant(QVariantList{4}) << QStringList{"show"};
    QTest::newRow("request 3") << 8 << QVariant(QVariantList{3}) << QStringList{};
    QTest::newRow("request without data") << 8 << QVariant() << QStringList{};
    QTest::newRow("text instead of a code")
            << 8 << QVariant(QVariantList{QStringLiteral("x")}) << QStringList{};
    QTest::newRow("agent running") << 2 << QVariant(QVariantList{0}) << QStringList{"agent"};
    QTest::newRow("agent ended") << 2 << QVariant(QVariantList{1}) << QStringList{"no agent"};
    QTest::newRow("agent code out of range") << 2 << QVariant(QVariantList{3}) << QStringList{};
    QTest::newRow("other event") << 5 << QVariant(QVariantList{4}) << QStringList{};
}

void tst_Monitors::requests()
{
    QFETCH(int, event);
    QFETCH(QVariant, data);
    QFETCH(QStringList, heard);
    // A fresh monitor with no Initialize call; ProcessEvent is called directly rather than by
    // name.
    MonitorMonitor monitor(*m_manager);
    monitor.ProcessEvent(qint16(event), data);
    QCOMPARE(m_fixture->window.calls, heard);
}

void tst_Monitors::monitorListCaptions()
{
    RegEntry reg;
    reg.OpenKey(QStringLiteral("Ortavo\\Offline\\Monitors\\StatusMonitor"));
    // StatusMonitor is renamed before the start, so the third row shows that name in brackets.
    reg.SetString(QStringLiteral("Name"), QStringLiteral("Graphics"));
    m_manager->StartContext(QStringLiteral("Ortavo\\Offline"));
    FormShowMonitor form(*m_manager);
    auto *list = form.findChild<QListWidget *>(QStringLiteral("lstMonitors"));
    QVERIFY(list);
    QCOMPARE(list->count(), 3);
    // Row 0's caption is a resource string, not a bracketed registry name like row 2.
    QCOMPARE(list->item(0)->text(), ShellFixture::text(42501));
    QCOMPARE(list->item(2)->text(), QStringLiteral("[Graphics]"));
    QCOMPARE(form.windowTitle(), ShellFixture::text(42287));
}

void tst_Monitors::monitorListOkWithoutChoicePostsNothing()
{
    // Without a machine the list does not even open.
    modShowMonitor::ShowMonitor(*m_manager, nullptr);
    // Had the call above opened the list, it would have blocked with nothing queued to close it;
    // only now is the machine started.
    m_manager->StartContext(QStringLiteral("Ortavo\\Offline"));

    // Worked as the operator does: the list shown and active, OK clicked without a choice, then
    // a row clicked and OK.
    const auto answer = [](FormShowMonitor &form, int iRow) {
        // Queued before ShowMonitor so it runs inside the dialog's loop: it waits for activation,
        // checks that no row is current, clicks row iRow when it is not negative, then clicks OK.
        QTimer::singleShot(0, &form, [&form, iRow] {
            QVERIFY(QTest::qWaitForWindowActive(&form));
            auto *list = form.findChild<QListWidget *>(QStringLiteral("lstMonitors"));
            // Nothing looks chosen before the operator chooses.
            QCOMPARE(list->currentRow(), -1);
            if (iRow >= 0) {
                const QRect row = list->visualItemRect(list->item(iRow));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
            }
            auto *ok = form.findChild<QPushButton *>(QStringLiteral("cmdOK"));
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        form.ShowMonitor();
        // Whatever OK left showing is rejected once ShowMonitor returns.
        if (form.isVisible())
            form.reject();
    };
    FormShowMonitor form(*m_manager);
    answer(form, -1);
    QCOMPARE(form.ChosenKey(), QString());

    FormShowMonitor second(*m_manager);
    answer(second, 1);
    // Clicking row 1 makes the chosen key the PromptMonitor key, and neither pass raised a box.
    QCOMPARE(second.ChosenKey(), QStringLiteral("Ortavo\\Offline\\Monitors\\PromptMonitor"));
    QVERIFY(m_fixture->boxes.isEmpty());
}

void tst_Monitors::selectMachine_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("key");
    // Each row names the button clicked and the machine key SelectMachine must return; Cancel
    // returns an empty string.
    QTest::newRow("on-line") << "cmdOnline"
                             << "Ortavo\\Online";
    QTest::newRow("off-line") << "cmdOffline"
                              << "Ortavo\\Offline";
    QTest::newRow("cancel") << "cmdCancel"
                            << "";
}

void tst_Monitors::selectMachine()
{
    QFETCH(QString, button);
    QFETCH(QString, key);
    FormSelectMachine form;
    // Clicks the named button from inside the loop SelectMachine runs; SelectMachine's return
    // value is then compared.
    QTimer::singleShot(
            0, &form, [&form, button] { form.findChild<QPushButton *>(button)->click(); });
    QCOMPARE(form.SelectMachine(ShellFixture::text(42172)), key);
    QCOMPARE(form.windowTitle(), ShellFixture::text(42210));
}

void tst_Monitors::escapeOpensHelp()
{
    QList<qint32> helped;
    // The handler records every help id asked for; it is reset to empty at the end so later tests
    // see no handler.
    DialogBase::SetHelpHandler([&helped](QWidget *, qint32 id) { helped << id; });
    FormSelectMachine form;
    bool stillOpen = false;
    QTimer::singleShot(0, &form, [&] {
        // Escape must ask for help 30014 instead of closing: the form is still visible afterwards,
        // and Cancel then ends it.
        QTest::keyClick(&form, Qt::Key_Escape);
        stillOpen = form.isVisible();
        form.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
    });
    form.SelectMachine(QStringLiteral("Which machine?"));
    QCOMPARE(helped, QList<qint32>{30014});
    QVERIFY(stillOpen);
    DialogBase::SetHelpHandler({});
}

void tst_Monitors::objectCache()
{
    // The cache starts without this ProgID; GetCachedObject makes one, and later lookups in other
    // letter case return the same object, so names match regardless of case.
    QCOMPARE(ModDLLCache::FindCachedObject(QStringLiteral("ZelkDemo.PartProjectManager")), nullptr);
    QObject *first = ModDLLCache::GetCachedObject(QStringLiteral("ZelkDemo.PartProjectManager"));
    QVERIFY(first);
    QCOMPARE(ModDLLCache::GetCachedObject(QStringLiteral("zelkdemo.partprojectmanager")), first);
    QCOMPARE(ModDLLCache::FindCachedObject(QStringLiteral("ZELKDEMO.PARTPROJECTMANAGER")), first);
    // A ProgID that cannot be made throws ShellError 429 and leaves no cache entry behind.
    try {
        ModDLLCache::GetCachedObject(QStringLiteral("No.Such.Page"));
        QFAIL("no error for a ProgID that cannot be made");
    } catch (const ShellError &e) {
        QCOMPARE(e.number(), 429);
    }
    QCOMPARE(ModDLLCache::FindCachedObject(QStringLiteral("No.Such.Page")), nullptr);
}

// Runs on a 1024 by 768 screen.
ZELK_TEST_MAIN_ON_SCREEN(tst_Monitors, 1024, 768)
#include "tst_monitors.moc"
