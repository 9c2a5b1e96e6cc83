/*
 * Tests StatusPanel and StatusBar. The panel fills a status host with the machine picture
 * (picCMMStatus) and the state text (lblCMMStatus). It fills an info host with captions lblInfo0
 * to lblInfo22 and value rows lblSetting0 to lblSetting18. FakeContext answers machine properties
 * from a table, and TestContextManager, installed as `gContextManager`, sets the current context,
 * machine key and user key. Registry values written with RegEntry feed the user rows.
 * `MachineStart` and `UpdateMachineSettings` fill rows 0 to 5, `UpdateUserSettings` fills rows 6
 * to 18, and `MachineStatus` drives the picture, the state text and the one-shot STARTTEACHER
 * message. That message is posted through the constructor callback into `m_posted`, and errors
 * thrown by panel calls are read back as numbers with `errorOf`.
 */
#include "automation.h"
#include "contextmanager.h"
#include "errorof.h"
#include "modglobals.h"
#include "regentry.h"
#include "shellerror.h"
#include "shellfixture.h"
#include "statusbar.h"
#include "statuspanel.h"

#include <QApplication>
#include <QLocale>
#include <QSignalSpy>
#include <QTime>
#include <QTimer>

#include <functional>
#include <memory>

// A machine context that answers MachineProperty from a table (a missing name gives nothing).
class FakeContext : public QObject
{
    Q_OBJECT

public:
    // Q_INVOKABLE makes the method callable by name through the meta-object system. A name missing
    // from `properties` returns an invalid QVariant, which `machineOptions` uses for a missing
    // property.
    Q_INVOKABLE QVariant MachineProperty(const QString &sName) const
    {
        return properties.value(sName);
    }

    // Tests edit this table between panel calls. The panel sees the change only on its next read.
    QHash<QString, QVariant> properties;
};

// The context manager's view of the current machine and user, set by the test.
class TestContextManager : public ContextManager
{
public:
    ~TestContextManager() override { m_context.clear(); } // not the test's to terminate

    // This writes the base class's fields directly and sends no notification. Tests call the
    // panel's update methods afterwards.
    void Set(QObject *context, const QString &sMachine, const QString &sUser)
    {
        m_context = context;
        m_currentMachine = sMachine;
        m_currentUser = sUser;
    }
};

class tst_StatusPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startsWithoutMachine();
    void machineStartFillsAndStopClears();
    void machineOptions_data();
    void machineOptions();
    void machineRowErrorsReachTheCaller();
    void states_data();
    void states();
    void autoTeachOncePerStart();
    void userSettingsFromTheStore();
    void sphereDiameter_data();
    void sphereDiameter();
    void onOffRows_data();
    void onOffRows();
    void measureWizard_data();
    void measureWizard();
    void unreadableUserKeepsRows();
    void pictureTipsAndPress();
    void rowsFitTheHost_data();
    void rowsFitTheHost();
    void statusBarTipByPosition();
    void statusBarTime();

private:
    // Valid indexes are 0 to 18. A missing label trips the assertion rather than returning null.
    QLabel *setting(int i) const;
    QString settingText(int i) const { return setting(i)->text(); }
    QLabel *stateLabel() const;
    void setUserValue(const QString &sName, const QString &sText);
    void setSettingsValue(const QString &sName, const QString &sText);

    std::unique_ptr<ShellFixture> m_fixture;
    // `init` installs this as `gContextManager`. `cleanup` clears that global before resetting the
    // manager, so the global never points at a destroyed object.
    std::unique_ptr<TestContextManager> m_manager;
    std::unique_ptr<QWidget> m_window;
    // Both hosts are children of `m_window`, which owns and deletes them. These raw pointers
    // become invalid once `m_window` is reset.
    QWidget *m_statusHost = nullptr;
    QWidget *m_infoHost = nullptr;
    std::unique_ptr<StatusPanel> m_panel;
    // As a member, the fake keeps a stable address for the whole test. `init` refills its table,
    // so edits from one test do not carry over to the next.
    FakeContext m_fake;
    QStringList m_posted;
};

void tst_StatusPanel::init()
{
    m_fixture = std::make_unique<ShellFixture>();
    m_manager = std::make_unique<TestContextManager>();
    gContextManager = m_manager.get();
    // Defaults: DCC and PH10 are available, MEA, the rack and both changers are not, and Version
    // and SerialNumber are set.
    m_fake.properties = {{"DCCAvailable", true},
                         {"MEAAvailable", false},
                         {"PH10Available", true},
                         {"ProbeRackAvailable", false},
                         {"StylusChanger0Available", false},
                         {"StylusChanger1Available", false},
                         {"Version", "4.0"},
                         {"SerialNumber", "SN-1"}};
    m_manager->Set(&m_fake, QStringLiteral("Ortavo\\Online"), QStringLiteral("Ortavo\\User"));

    m_window = std::make_unique<QWidget>();
    // These are design sizes only. `rowsFitTheHost` resizes the hosts and calls `relayout` itself.
    m_window->resize(1024, 640);
    m_statusHost = new QWidget(m_window.get());
    m_statusHost->setObjectName(QStringLiteral("picStatusHost"));
    m_statusHost->setGeometry(4, 60, 240, 260);
    m_infoHost = new QWidget(m_window.get());
    m_infoHost->setObjectName(QStringLiteral("picInfoHost"));
    m_infoHost->setGeometry(260, 60, 480, 560);
    m_posted.clear();
    // The panel is built after `gContextManager` and both hosts exist. Each string it posts is
    // appended to `m_posted`.
    m_panel = std::make_unique<StatusPanel>(
            m_statusHost, m_infoHost, [this](const QString &s) { m_posted << s; });
}

void tst_StatusPanel::cleanup()
{
    // The panel goes first because it refers to the hosts owned by the window. The default locale
    // is reset because `sphereDiameter` and `statusBarTime` change it.
    m_panel.reset();
    m_window.reset();
    gContextManager = nullptr;
    m_manager.reset();
    m_fixture.reset();
    QLocale::setDefault(QLocale::c());
}

QLabel *tst_StatusPanel::setting(int i) const
{
    auto *label = m_infoHost->findChild<QLabel *>(QStringLiteral("lblSetting%1").arg(i));
    Q_ASSERT(label);
    return label;
}

QLabel *tst_StatusPanel::stateLabel() const
{
    return m_statusHost->findChild<QLabel *>(QStringLiteral("lblCMMStatus"));
}

void tst_StatusPanel::setUserValue(const QString &sName, const QString &sText)
{
    RegEntry reg;
    reg.OpenKey(QStringLiteral("Ortavo\\User"));
    reg.SetString(sName, sText);
}

void tst_StatusPanel::setSettingsValue(const QString &sName, const QString &sText)
{
    RegEntry reg;
    reg.OpenKey(QStringLiteral("Ortavo\\Settings"));
    reg.SetString(sName, sText);
}

void tst_StatusPanel::startsWithoutMachine()
{
    // Before any `MachineStart` or `MachineStatus` the picture index is -1, and the automatic
    // start of the teacher is already armed.
    QCOMPARE(m_panel->pictureIndex(), -1);
    QVERIFY(m_panel->autoTeachPending());
    // Group headings and titles in the order of the rows; the first two ids are swapped.
    const QList<QPair<int, qint32>> captions = {{0, 42181},
                                                {1, 42180},
                                                {2, 42182},
                                                {6, 42186},
                                                {7, 42187},
                                                {12, 42192},
                                                {13, 42193},
                                                {16, 42196},
                                                {17, 42197},
                                                {18, 42198},
                                                {22, 42202}};
    // Every caption listed must exist, show its string id's text and be bold.
    for (const auto &[index, id] : captions) {
        auto *label = m_infoHost->findChild<QLabel *>(QStringLiteral("lblInfo%1").arg(index));
        QVERIFY(label);
        QCOMPARE(label->text(), ShellFixture::text(id));
        QVERIFY(label->font().bold());
    }
    // All 19 value rows show the placeholder. The two checks below prove there is no 24th caption
    // and no 20th row.
    for (int i = 0; i < 19; ++i)
        QCOMPARE(settingText(i), QStringLiteral("---"));
    QVERIFY(m_infoHost->findChild<QLabel *>(QStringLiteral("lblInfo23")) == nullptr);
    QVERIFY(m_infoHost->findChild<QLabel *>(QStringLiteral("lblSetting19")) == nullptr);

    // Every child widget except the two hosts needs an object name and an accessible name. The
    // failure message shows the class name or object name of the offender.
    const QList<QWidget *> controls = m_window->findChildren<QWidget *>();
    for (QWidget *w : controls) {
        if (w == m_statusHost || w == m_infoHost)
            continue;
        QVERIFY2(!w->objectName().isEmpty(), w->metaObject()->className());
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }
    // The state text uses a fixed 13.5-point bold font.
    QCOMPARE(stateLabel()->font().pointSizeF(), 13.5);
    QVERIFY(stateLabel()->font().bold());
}

void tst_StatusPanel::machineStartFillsAndStopClears()
{
    // This is a real demo context server created from its ProgID. The unique_ptr owns the server,
    // and the context it returns is not deleted by the test.
    std::unique_ptr<QObject> server(
            Automation::CreateObject(QStringLiteral("ZelkDemo.ContextServer")));
    Automation::CallByName(server.get(), "Startup", {QStringLiteral("Ortavo")});
    QObject *context = Automation::CallByName(
                               server.get(),
                               "CreateContext",
                               {QStringLiteral("Ortavo\\Offline"), QStringLiteral("Ortavo\\User")})
                               .value<QObject *>();
    QVERIFY(context);
    m_manager->Set(context, QStringLiteral("Ortavo\\Offline"), QStringLiteral("Ortavo\\User"));

    m_panel->MachineStatus(7, true); // clears the pending start of the teacher
    // The rows come from the demo context: row 1 is type/head style, row 3 rack/changer, row 4
    // version and row 5 serial. Row 0's accessible name is caption 42180's text, a space, then the
    // value. A start also re-arms the automatic teacher start that the status above had used up.
    m_panel->MachineStart(true);
    QCOMPARE(settingText(0), QStringLiteral("Demo CMM, off-line"));
    QCOMPARE(settingText(1), QStringLiteral("DCC/MEA"));
    QCOMPARE(settingText(2), QStringLiteral("PH10"));
    QCOMPARE(settingText(3), QStringLiteral("Yes/Yes"));
    QCOMPARE(settingText(4), QStringLiteral("5.12"));
    QCOMPARE(settingText(5), QStringLiteral("VIRTUAL-0800"));
    QCOMPARE(setting(0)->accessibleName(),
             ShellFixture::text(42180) + QStringLiteral(" Demo CMM, off-line"));
    QCOMPARE(m_panel->pictureIndex(), 1);
    QCOMPARE(stateLabel()->text(), ShellFixture::text(42305));
    QVERIFY(m_panel->autoTeachPending());

    m_panel->MachineStatus(7, true);
    // A stopped machine shows string 42122 in row 0, empty rows 1 to 5, picture 0 and state text
    // 42306. The start is re-armed again.
    m_panel->MachineStart(false);
    QCOMPARE(settingText(0), ShellFixture::text(42122));
    for (int i = 1; i <= 5; ++i)
        QCOMPARE(settingText(i), QString());
    QCOMPARE(settingText(6), QStringLiteral("---")); // user rows are not the machine's
    QCOMPARE(m_panel->pictureIndex(), 0);
    QCOMPARE(stateLabel()->text(), ShellFixture::text(42306));
    QVERIFY(m_panel->autoTeachPending());

    // The manager's context is dropped before the server shuts down, so no context of a stopped
    // server is left in use.
    m_manager->Set(nullptr, QString(), QStringLiteral("Ortavo\\User"));
    Automation::CallByName(server.get(), "Shutdown");
}

void tst_StatusPanel::machineOptions_data()
{
    QTest::addColumn<QVariantList>("values"); // DCC, MEA, PH10, rack, changer 0, changer 1
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("rack");
    // An invalid QVariant marks a property to remove from the table.
    const QVariant none;
    // Row 1 is "DCC" or "Manual", a slash, then "MEA" or "Standard". Row 2 is "PH10" or "None".
    // Row 3 is the rack's Yes/No, a slash, then Yes if either stylus changer is present.
    QTest::newRow("all") << QVariantList{true, true, true, true, true, true} << "DCC/MEA"
                         << "PH10"
                         << "Yes/Yes";
    QTest::newRow("none") << QVariantList{false, false, false, false, false, false}
                          << "Manual/Standard"
                          << "None"
                          << "No/No";
    QTest::newRow("DCC, no MEA") << QVariantList{true, false, false, true, false, false}
                                 << "DCC/Standard"
                                 << "None"
                                 << "Yes/No";
    QTest::newRow("manual with MEA")
            << QVariantList{false, true, true, false, false, true} << "Manual/MEA"
            << "PH10"
            << "No/Yes";
    QTest::newRow("changer 0 only")
            << QVariantList{true, true, false, false, true, false} << "DCC/MEA"
            << "None"
            << "No/Yes";
    // Properties convert as booleans: "True" and 1 and "-1" read true, while "false", 0 and "0"
    // read false. That gives DCC/Standard, PH10 and No/Yes.
    QTest::newRow("texts and numbers")
            << QVariantList{"True", "false", 1, 0, "0", "-1"} << "DCC/Standard"
            << "PH10"
            << "No/Yes";
    // Missing properties read as false, giving the same rows as all false.
    QTest::newRow("missing properties")
            << QVariantList{none, none, none, none, none, none} << "Manual/Standard"
            << "None"
            << "No/No";
}

void tst_StatusPanel::machineOptions()
{
    QFETCH(QVariantList, values);
    QFETCH(QString, type);
    QFETCH(QString, head);
    QFETCH(QString, rack);
    const char *names[] = {"DCCAvailable",
                           "MEAAvailable",
                           "PH10Available",
                           "ProbeRackAvailable",
                           "StylusChanger0Available",
                           "StylusChanger1Available"};
    for (int i = 0; i < 6; ++i) {
        if (values[i].isValid())
            m_fake.properties[names[i]] = values[i];
        else
            m_fake.properties.remove(names[i]);
    }
    // A double version of 5.2 is shown as "5.2". The serial stays at the default SN-1.
    m_fake.properties["Version"] = 5.2;
    m_panel->UpdateMachineSettings();
    QCOMPARE(settingText(1), type);
    QCOMPARE(settingText(2), head);
    QCOMPARE(settingText(3), rack);
    QCOMPARE(settingText(4), QStringLiteral("5.2"));
    QCOMPARE(settingText(5), QStringLiteral("SN-1"));
}

void tst_StatusPanel::machineRowErrorsReachTheCaller()
{
    // No context, and a context without machine properties.
    m_manager->Set(nullptr, QStringLiteral("Ortavo\\Online"), QStringLiteral("Ortavo\\User"));
    // Both a null context and a plain QObject without MachineProperty make `UpdateMachineSettings`
    // throw 438.
    QCOMPARE(errorOf([this] { m_panel->UpdateMachineSettings(); }), 438);
    QObject bare;
    m_manager->Set(&bare, QStringLiteral("Ortavo\\Online"), QStringLiteral("Ortavo\\User"));
    QCOMPARE(errorOf([this] { m_panel->UpdateMachineSettings(); }), 438);

    // A property that is no boolean; the rows keep what they showed.
    m_manager->Set(&m_fake, QStringLiteral("Ortavo\\Online"), QStringLiteral("Ortavo\\User"));
    // This good read leaves row 1 at "DCC/Standard", since DCC is true and MEA false.
    m_panel->UpdateMachineSettings();
    m_fake.properties["PH10Available"] = QStringLiteral("maybe");
    m_fake.properties["DCCAvailable"] = false;
    // "maybe" converts to no boolean, so the update throws 13. Row 1 still shows the earlier
    // "DCC/Standard" although DCCAvailable is now false, so a failed read leaves the rows as they
    // were.
    QCOMPARE(errorOf([this] { m_panel->UpdateMachineSettings(); }), 13);
    QCOMPARE(settingText(1), QStringLiteral("DCC/Standard"));

    // The state and picture still show when the machine rows cannot be read.
    m_manager->Set(&bare, QStringLiteral("Ortavo\\Online"), QStringLiteral("Ortavo\\User"));
    // `MachineStart(true)` throws 438 here, yet it still sets picture 1 and state text 42305. Row
    // 0 is still filled too, since it does not depend on the context's properties.
    QCOMPARE(errorOf([this] { m_panel->MachineStart(true); }), 438);
    QCOMPARE(m_panel->pictureIndex(), 1);
    QCOMPARE(stateLabel()->text(), ShellFixture::text(42305));
    QCOMPARE(settingText(0), QStringLiteral("Demo CMM, on-line (simulated)"));
    // `MachineStatus` also throws 438, but the picture, the state text and the single STARTTEACHER
    // message are all still applied.
    QCOMPARE(errorOf([this] { m_panel->MachineStatus(7, true); }), 438);
    QCOMPARE(m_panel->pictureIndex(), 2);
    QCOMPARE(stateLabel()->text(), ShellFixture::text(42129));
    QCOMPARE(m_posted, QStringList{"STARTTEACHER"});

    // A machine key that is not in the store.
    m_manager->Set(&m_fake, QStringLiteral("Ortavo\\Gone"), QStringLiteral("Ortavo\\User"));
    // A machine key that is absent from the store throws 5001.
    QCOMPARE(errorOf([this] { m_panel->MachineStart(true); }), 5001);
}

void tst_StatusPanel::states_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("picture");
    QTest::addColumn<int>("textId");      // 0: the unknown state's text
    QTest::addColumn<QString>("unknown"); // string 42131 with the number
    // State 2 always shows picture 0. Any other state shows picture 2 when active and picture 1
    // when not. States outside 1 to 8 show "Machine state N" text.
    QTest::newRow("1 starting") << 1 << false << 1 << 42123 << "";
    QTest::newRow("2 not available") << 2 << false << 0 << 42124 << "";
    QTest::newRow("2 while active") << 2 << true << 0 << 42124 << "";
    QTest::newRow("3") << 3 << false << 1 << 42125 << "";
    QTest::newRow("4") << 4 << false << 1 << 42126 << "";
    QTest::newRow("5") << 5 << false << 1 << 42127 << "";
    QTest::newRow("6") << 6 << false << 1 << 42128 << "";
    QTest::newRow("7 ready") << 7 << true << 2 << 42129 << "";
    QTest::newRow("8 error") << 8 << false << 1 << 42130 << "";
    QTest::newRow("9 unknown") << 9 << false << 1 << 0 << "Machine state 9";
    QTest::newRow("0 unknown") << 0 << false << 1 << 0 << "Machine state 0";
    QTest::newRow("negative") << -3 << false << 1 << 0 << "Machine state -3";
    QTest::newRow("unknown, active") << 300 << true << 2 << 0 << "Machine state 300";
}

void tst_StatusPanel::states()
{
    QFETCH(int, state);
    QFETCH(bool, active);
    QFETCH(int, picture);
    QFETCH(int, textId);
    QFETCH(QString, unknown);
    const QString text = textId ? ShellFixture::text(textId) : unknown;
    // The panel is started first, so each row tests `MachineStatus` from the same started state.
    m_panel->MachineStart(true);
    // `MachineStatus` takes a 16-bit state. The values 300 and -3 fit without change.
    m_panel->MachineStatus(qint16(state), active);
    QCOMPARE(m_panel->pictureIndex(), picture);
    QCOMPARE(stateLabel()->text(), text);
    auto *pic = m_statusHost->findChild<QLabel *>(QStringLiteral("picCMMStatus"));
    QVERIFY(pic);
    // Every state leaves a pixmap on the picture, and the picture's accessible name matches the
    // state text.
    QVERIFY(!pic->pixmap().isNull());
    QCOMPARE(pic->accessibleName(), text);
}

void tst_StatusPanel::autoTeachOncePerStart()
{
    // Pending from the start: the first ready machine starts the teacher even before a start.
    m_panel->MachineStatus(7, true);
    QCOMPARE(m_posted, QStringList{"STARTTEACHER"});
    // A start re-arms the teacher start. The first ready status after the state-1 status posts it
    // once, and a repeated ready status does not.
    m_panel->MachineStart(true);
    QVERIFY(m_panel->autoTeachPending());
    m_panel->MachineStatus(1, false);
    m_panel->MachineStatus(7, true);
    m_panel->MachineStatus(7, true);
    QCOMPARE(m_posted.size(), 2);
    QVERIFY(!m_panel->autoTeachPending());

    // Busy and ready again does not re-arm the teacher start. A restarted controller (state 1), a
    // lost machine (state 2) and a stop followed by a start each re-arm it, so each of those is
    // followed by exactly one post: five in all.
    m_panel->MachineStatus(5, false); // busy and back: no new start of the teacher
    m_panel->MachineStatus(7, true);
    QCOMPARE(m_posted.size(), 2);
    m_panel->MachineStatus(1, false); // restarted controller
    m_panel->MachineStatus(7, true);
    QCOMPARE(m_posted.size(), 3);
    m_panel->MachineStatus(2, false); // machine gone and back
    QVERIFY(m_panel->autoTeachPending());
    m_panel->MachineStatus(7, true);
    m_panel->MachineStatus(7, true);
    QCOMPARE(m_posted.size(), 4);
    m_panel->MachineStart(false);
    m_panel->MachineStart(true);
    m_panel->MachineStatus(7, true);
    QCOMPARE(m_posted.size(), 5);
    QCOMPARE(m_posted.count(QStringLiteral("STARTTEACHER")), 5);
}

void tst_StatusPanel::userSettingsFromTheStore()
{
    // These values come from the fixture's store for the user key. Row 11 is the sphere diameter
    // in mm. Row 10 is the wizard text, and rows 8, 9 and 18 use the on/off texts 42295 and 42296.
    m_panel->UpdateUserSettings();
    const QStringList expected = {QStringLiteral("Metric"),
                                  QStringLiteral("Qualify"),
                                  ShellFixture::text(42295),
                                  ShellFixture::text(42296),
                                  ShellFixture::text(42385),
                                  QStringLiteral("25.4 mm"),
                                  QStringLiteral("5"),
                                  QStringLiteral("Demo_2x20.prb"),
                                  QStringLiteral("Bilateral"),
                                  QStringLiteral("RFS"),
                                  QStringLiteral("Rectangular"),
                                  QStringLiteral("ISO"),
                                  ShellFixture::text(42295)};
    for (int i = 6; i <= 18; ++i)
        QCOMPARE(settingText(i), expected[i - 6]);
    for (int i = 0; i <= 5; ++i)
        QCOMPARE(settingText(i), QStringLiteral("---")); // the machine rows are not touched

    // A value that is gone shows as empty (it reads as ""), not as its old text.
    setUserValue(QStringLiteral("TouchMode"), QString());
    // Any tolerance method text is shown exactly as stored.
    setUserValue(QStringLiteral("ToleranceMethod"), QStringLiteral("ANSI"));
    m_panel->UpdateUserSettings();
    QCOMPARE(settingText(7), QString());
    QCOMPARE(settingText(17), QStringLiteral("ANSI"));
}

void tst_StatusPanel::sphereDiameter_data()
{
    QTest::addColumn<QString>("units");
    QTest::addColumn<QString>("stored"); // "-" for no value at all
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("shown");
    // "Inch", matched with exact case, divides by 25.4 and adds " in": 10 / 25.4 = 0.39370 becomes
    // 0.3937, and 19.05 / 25.4 gives 0.75. Any other units text, including "inch" and an empty
    // one, shows mm.
    QTest::newRow("inch") << "Inch"
                          << "25.4"
                          << "C"
                          << "1 in";
    QTest::newRow("inch, stored with a blank") << "Inch"
                                               << " 25.4"
                                               << "C"
                                               << "1 in";
    QTest::newRow("inch, four decimals") << "Inch"
                                         << "19.05"
                                         << "C"
                                         << "0.75 in";
    QTest::newRow("inch rounded") << "Inch"
                                  << "10"
                                  << "C"
                                  << "0.3937 in";
    QTest::newRow("lower-case inch is mm") << "inch"
                                           << "19.05"
                                           << "C"
                                           << "19.05 mm";
    QTest::newRow("metric") << "Metric"
                            << "19.05"
                            << "C"
                            << "19.05 mm";
    QTest::newRow("rounded to four") << "Metric"
                                     << "12.34567"
                                     << "C"
                                     << "12.3457 mm";
    QTest::newRow("no trailing zeros") << "Metric"
                                       << "20.5000000000"
                                       << "C"
                                       << "20.5 mm";
    QTest::newRow("missing") << "Metric"
                             << "-"
                             << "C"
                             << "0 mm";
    // The number is parsed from the start of the text after blanks. A missing or unreadable value
    // gives 0, a trailing text is ignored, "1.5e1" gives 15, "2e+" stops at 2 and ". 5" gives 0.
    QTest::newRow("not a number") << "Metric"
                                  << "big"
                                  << "C"
                                  << "0 mm";
    QTest::newRow("leading number") << "Metric"
                                    << "  8.5 mm"
                                    << "C"
                                    << "8.5 mm";
    QTest::newRow("exponent") << "Metric"
                              << "1.5e1"
                              << "C"
                              << "15 mm";
    QTest::newRow("an e without digits ends the number") << "Metric"
                                                         << "2e+ mm"
                                                         << "C"
                                                         << "2 mm";
    QTest::newRow("point before the digits") << "Metric"
                                             << "\t-.5"
                                             << "C"
                                             << "-0.5 mm";
    QTest::newRow("a point alone") << "Metric"
                                   << ". 5"
                                   << "C"
                                   << "0 mm";
    // Parsing always uses '.' as the decimal point, so under de_DE "19,05" stops at 19. Output
    // uses the default locale's decimal sign with no group separator: "1234.5" in en_US and
    // "19,05" in de_DE.
    QTest::newRow("comma is no decimal point") << "Metric"
                                               << "19,05"
                                               << "de_DE"
                                               << "19 mm";
    QTest::newRow("no thousands separator") << "Metric"
                                            << "1234.5"
                                            << "en_US"
                                            << "1234.5 mm";
    QTest::newRow("German separator") << "Metric"
                                      << "19.05"
                                      << "de_DE"
                                      << "19,05 mm";
    QTest::newRow("German inch") << "Inch"
                                 << "25.4"
                                 << "de_DE"
                                 << "1 in";
    QTest::newRow("no units") << ""
                              << "30"
                              << "C"
                              << "30 mm";
}

void tst_StatusPanel::sphereDiameter()
{
    QFETCH(QString, units);
    QFETCH(QString, stored);
    QFETCH(QString, locale);
    QFETCH(QString, shown);
    // The default locale is changed for this row only. `cleanup` resets it to C.
    QLocale::setDefault(QLocale(locale));
    setUserValue(QStringLiteral("Units"), units);
    setUserValue(QStringLiteral("TipCalibrationSphereDiameter"),
                 stored == QLatin1String("-") ? QString() : stored);
    m_panel->UpdateUserSettings();
    QCOMPARE(settingText(11), shown);
    QCOMPARE(settingText(6), units);
}

void tst_StatusPanel::onOffRows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("on");
    // These are rows 8, 9 and 18. "true" and "1" mean on; "false", an empty value and "No" mean
    // off.
    for (const auto &[name, row] :
         {std::pair{"AutoDatum", 8}, std::pair{"Remeasure", 9}, std::pair{"ToleranceGuess", 18}}) {
        QTest::addRow("%s true", name) << name << row << "true" << true;
        QTest::addRow("%s false", name) << name << row << "false" << false;
        QTest::addRow("%s missing", name) << name << row << "" << false;
        QTest::addRow("%s 1", name) << name << row << "1" << true;
        QTest::addRow("%s No", name) << name << row << "No" << false;
    }
}

void tst_StatusPanel::onOffRows()
{
    QFETCH(QString, name);
    QFETCH(int, row);
    QFETCH(QString, stored);
    QFETCH(bool, on);
    setUserValue(name, stored);
    m_panel->UpdateUserSettings();
    QCOMPARE(settingText(row), ShellFixture::text(on ? 42295 : 42296));
}

void tst_StatusPanel::measureWizard_data()
{
    QTest::addColumn<QString>("measure");
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("simple");
    QTest::addColumn<QString>("shown"); // "full", "simple" or the text itself
    // Row 10 compares MeasureWizard with FullMeasureWizard first and then with
    // SimpleMeasureWizard, case-sensitively. It shows 42386, 42385 or "*****". For "all empty" the
    // empty text equals the empty full name, so it shows full.
    QTest::newRow("full") << "W.Full"
                          << "W.Full"
                          << "W.Simple"
                          << "full";
    QTest::newRow("simple") << "W.Simple"
                            << "W.Full"
                            << "W.Simple"
                            << "simple";
    QTest::newRow("neither") << "W.Other"
                             << "W.Full"
                             << "W.Simple"
                             << "*****";
    QTest::newRow("all empty") << ""
                               << ""
                               << ""
                               << "full";
    // The empty MeasureWizard differs from "W.Full" but equals the empty simple name, so it shows
    // simple. When both names are equal, full wins because it is compared first.
    QTest::newRow("none chosen") << ""
                                 << "W.Full"
                                 << ""
                                 << "simple";
    QTest::newRow("none chosen, both set") << ""
                                           << "W.Full"
                                           << "W.Simple"
                                           << "*****";
    QTest::newRow("both the same") << "W.One"
                                   << "W.One"
                                   << "W.One"
                                   << "full";
    QTest::newRow("case counts") << "w.simple"
                                 << "W.Full"
                                 << "W.Simple"
                                 << "*****";
}

void tst_StatusPanel::measureWizard()
{
    QFETCH(QString, measure);
    QFETCH(QString, full);
    QFETCH(QString, simple);
    QFETCH(QString, shown);
    setSettingsValue(QStringLiteral("MeasureWizard"), measure);
    setSettingsValue(QStringLiteral("FullMeasureWizard"), full);
    setSettingsValue(QStringLiteral("SimpleMeasureWizard"), simple);
    m_panel->UpdateUserSettings();
    const QString expected = shown == QLatin1String("full")     ? ShellFixture::text(42386)
                             : shown == QLatin1String("simple") ? ShellFixture::text(42385)
                                                                : shown;
    QCOMPARE(settingText(10), expected);
}

void tst_StatusPanel::unreadableUserKeepsRows()
{
    // Before any good read the rows keep their design text; Units shows empty.
    m_manager->Set(&m_fake, QStringLiteral("Ortavo\\Online"), QStringLiteral("Ortavo\\Nobody"));
    m_panel->UpdateUserSettings();
    QCOMPARE(settingText(6), QString());
    QCOMPARE(settingText(7), QStringLiteral("---"));
    QCOMPARE(settingText(11), QStringLiteral("---"));
    QCOMPARE(settingText(18), QStringLiteral("---"));
    QCOMPARE(settingText(10), ShellFixture::text(42385)); // the wizard row is a step of its own

    // One good read fills the rows. The next unreadable read below keeps those values rather than
    // the placeholders.
    m_manager->Set(&m_fake, QStringLiteral("Ortavo\\Online"), QStringLiteral("Ortavo\\User"));
    m_panel->UpdateUserSettings();
    QCOMPARE(settingText(7), QStringLiteral("Qualify"));

    m_manager->Set(&m_fake, QStringLiteral("Ortavo\\Online"), QStringLiteral("Ortavo\\Nobody"));
    // This value matches the store's full wizard name, so row 10 switches to the full text even
    // though the user key is unreadable.
    setSettingsValue(QStringLiteral("MeasureWizard"), QStringLiteral("ZelkDemo.FullMeasureWizard"));
    m_panel->UpdateUserSettings();
    QCOMPARE(settingText(6), QString());
    QCOMPARE(settingText(7), QStringLiteral("Qualify"));
    QCOMPARE(settingText(8), ShellFixture::text(42295));
    QCOMPARE(settingText(11), QStringLiteral("25.4 mm"));
    QCOMPARE(settingText(13), QStringLiteral("Demo_2x20.prb"));
    QCOMPARE(settingText(10), ShellFixture::text(42386));
}

void tst_StatusPanel::pictureTipsAndPress()
{
    // The window must be exposed so that mouse moves produce real hover events on the labels.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_panel->MachineStart(false);
    QSignalSpy tips(m_panel.get(), &StatusPanel::helpTip);
    QSignalSpy presses(m_panel.get(), &StatusPanel::statusPictureClicked);
    auto *pic = m_statusHost->findChild<QLabel *>(QStringLiteral("picCMMStatus"));
    QVERIFY(pic && pic->width() > 20 && pic->height() > 20);

    // QTRY_VERIFY is used because the tip arrives through event processing after the move.
    QTest::mouseMove(m_window.get(), pic->mapTo(m_window.get(), pic->rect().center()));
    QTRY_VERIFY(!tips.isEmpty());
    QCOMPARE(tips.last().at(0).toString(), ShellFixture::text(42113));
    // Over a row: the rows let the pointer through to their host.
    tips.clear();
    QTest::mouseMove(m_window.get(), setting(6)->mapTo(m_window.get(), QPoint(2, 2)));
    QTRY_VERIFY(!tips.isEmpty());
    QCOMPARE(tips.last().at(0).toString(), ShellFixture::text(42114));

    // A press and release on the picture emits `statusPictureClicked` once. The same on the state
    // label must not add a second emission.
    QTest::mousePress(pic, Qt::LeftButton, {}, pic->rect().center());
    QTest::mouseRelease(pic, Qt::LeftButton, {}, pic->rect().center());
    QCOMPARE(presses.size(), 1);
    QTest::mousePress(stateLabel(), Qt::LeftButton);
    QTest::mouseRelease(stateLabel(), Qt::LeftButton);
    QCOMPARE(presses.size(), 1); // the state text is not the picture
}

void tst_StatusPanel::rowsFitTheHost_data()
{
    QTest::addColumn<QSize>("status");
    QTest::addColumn<QSize>("info");
    QTest::addColumn<int>("columns");
    // The hosts as the main window places them on these screens.
    QTest::newRow("640x480") << QSize(136, 348) << QSize(265, 348) << 1;
    QTest::newRow("800x600") << QSize(173, 451) << QSize(340, 451) << 1;
    QTest::newRow("1024x768") << QSize(225, 590) << QSize(443, 590) << 0;
    QTest::newRow("1920x1080") << QSize(433, 837) << QSize(859, 837) << 0;
    QTest::newRow("wide and low") << QSize(200, 200) << QSize(900, 300) << 2;
}

void tst_StatusPanel::rowsFitTheHost()
{
    QFETCH(QSize, status);
    QFETCH(QSize, info);
    QFETCH(int, columns); // 0: either
    m_manager->Set(&m_fake, QStringLiteral("Ortavo\\Online"), QStringLiteral("Ortavo\\User"));
    m_panel->MachineStart(true);
    m_panel->UpdateUserSettings();
    m_statusHost->resize(status);
    m_infoHost->resize(info);
    m_panel->relayout(); // as the main window does after placing the hosts

    const QRect host = m_infoHost->rect();
    QList<QLabel *> labels;
    // Captions 0 to 22 come first in `labels`, followed by value rows 0 to 18 at indexes 23 to 41.
    for (int i = 0; i < 23; ++i)
        labels << m_infoHost->findChild<QLabel *>(QStringLiteral("lblInfo%1").arg(i));
    for (int i = 0; i < 19; ++i)
        labels << setting(i);
    // Each label must lie inside the host, use at least 6.5 points and be one full line high. It
    // must also overlap no other label; all 42 are checked pairwise.
    for (QLabel *label : std::as_const(labels)) {
        QVERIFY2(host.contains(label->geometry()), qPrintable(label->objectName()));
        QVERIFY(label->font().pointSizeF() >= 6.5);
        // Whole lines: a row is as high as its font.
        QVERIFY2(label->height() >= QFontMetrics(label->font()).height(),
                 qPrintable(label->objectName()));
        for (QLabel *other : std::as_const(labels)) {
            if (other != label)
                QVERIFY2(!label->geometry().intersects(other->geometry()),
                         qPrintable(label->objectName() + u' ' + other->objectName()));
        }
    }
    // Titles fit whole; a value stands on its title's line, right of it.
    const int titles[] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 14, 15, 16, 18, 19, 20, 21, 22};
    for (int v = 0; v < 19; ++v) {
        QLabel *title = labels[titles[v]];
        const QFontMetrics fm(title->font());
        QCOMPARE(fm.elidedText(title->text(), Qt::ElideRight, title->width()), title->text());
        QCOMPARE(setting(v)->y(), title->y());
        QVERIFY(setting(v)->x() > title->geometry().right());
    }
    // Two columns put the tip calibration group beside the machine group.
    const bool twoColumns = labels[13]->x() > labels[0]->geometry().right();
    if (columns)
        QCOMPARE(twoColumns ? 2 : 1, columns);
    // Each heading lies below the caption before it, except heading 13 in two columns, where it
    // starts the second column.
    for (int heading : {7, 13, 17}) {
        if (!(twoColumns && heading == 13))
            QVERIFY(labels[heading]->y() > labels[heading - 1]->y());
    }

    // The picture and state text must fit the status host, with the text under the picture. The
    // picture must be at least half the host's width, with its pixmap scaled to exactly the
    // label's size.
    auto *pic = m_statusHost->findChild<QLabel *>(QStringLiteral("picCMMStatus"));
    QVERIFY(m_statusHost->rect().contains(pic->geometry()));
    QVERIFY(m_statusHost->rect().contains(stateLabel()->geometry()));
    QVERIFY(stateLabel()->y() > pic->geometry().bottom());
    QVERIFY(pic->width() >= status.width() / 2);
    QCOMPARE(pic->pixmap().deviceIndependentSize().toSize(), pic->size());
}

void tst_StatusPanel::statusBarTipByPosition()
{
    // The bar is a top-level widget here. The help line must end before the time field, and the
    // time field before the bar's right edge.
    StatusBar bar(nullptr);
    QCOMPARE(bar.objectName(), QStringLiteral("pnl3dStatusBar"));
    bar.resize(600, bar.sizeHint().height());
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    auto *help = bar.findChild<QLabel *>(QStringLiteral("pnlHelpLine"));
    auto *time = bar.findChild<QLabel *>(QStringLiteral("pnlTime"));
    QVERIFY(help && time);
    QVERIFY(help->geometry().right() < time->geometry().left());
    QVERIFY(time->geometry().right() < bar.width() - 1);

    bar.setHelpLine(QStringLiteral("A help text"));
    QCOMPARE(help->text(), QStringLiteral("A help text"));
    QCOMPARE(help->accessibleName(), QStringLiteral("A help text"));

    QSignalSpy tips(&bar, &StatusBar::helpTip);
    const int y = bar.height() / 2;
    // The tip depends only on x. 42115 covers the help line, 42119 runs from just past it through
    // the time field's right edge, gap included, and 42120 lies beyond that. The last move back to
    // x = 10 checks the tip returns to 42115.
    const QList<QPair<int, qint32>> moves = {{help->x() + 1, 42115},
                                             {help->geometry().right(), 42115},
                                             {help->geometry().right() + 1, 42119},
                                             {time->x() + time->width() / 2, 42119},
                                             {time->geometry().right(), 42119},
                                             {time->geometry().right() + 1, 42120},
                                             {10, 42115}};
    for (const auto &[x, id] : moves) {
        QTest::mouseMove(&bar, QPoint(x, y));
        QTRY_VERIFY(!tips.isEmpty());
        // `takeLast` and `clear` leave the spy empty, so the next QTRY waits for a new emission.
        QCOMPARE(tips.takeLast().at(0).toString(), ShellFixture::text(id));
        tips.clear();
    }
    QVERIFY(help->font().pointSize() >= 10);
}

void tst_StatusPanel::statusBarTime()
{
    // The bar reads the default locale when it formats the time, so it is set before the bar is
    // built.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    StatusBar bar(nullptr);
    auto *time = bar.findChild<QLabel *>(QStringLiteral("pnlTime"));
    auto *timer = bar.findChild<QTimer *>(QStringLiteral("tmrTimeDate"));
    QVERIFY(time && timer);
    QCOMPARE(timer->interval(), 20000);
    QVERIFY(timer->isActive());
    auto shortTime = [](const QLocale &locale, const QTime &t) {
        return locale.toString(t, QLocale::ShortFormat);
    };
    const QTime before = QTime::currentTime();
    // The minute-earlier form covers a minute change between the bar's update and this reading of
    // the clock.
    QVERIFY(time->text() == shortTime(QLocale(), before)
            || time->text() == shortTime(QLocale(), before.addSecs(-60)));
    QVERIFY(time->width() >= QFontMetrics(time->font()).horizontalAdvance(time->text()));

    // The timer shows the time again, in the format of the day.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    // Firing the timer's timeout by hand refreshes the text at once, now formatted in en_US, which
    // shows AM or PM.
    QMetaObject::invokeMethod(timer, "timeout");
    const QTime now = QTime::currentTime();
    QVERIFY2(time->text() == shortTime(QLocale(), now)
                     || time->text() == shortTime(QLocale(), now.addSecs(-60)),
             qPrintable(time->text()));
    QVERIFY(time->text().contains(QLatin1String("AM"))
            || time->text().contains(QLatin1String("PM")));
}

QTEST_MAIN(tst_StatusPanel)
#include "tst_statuspanel.moc"
