#include "automation.h"
#include "componentfakes.h"
#include "componentfixture.h"
#include "mainlayout.h"
#include "modaltest.h"
#include "testscreen.h"
#include "windowframes.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>

#include <cmath>
#include <functional>
#include <memory>

// The stand-ins' windows on the screen this test is built for (640 x 480 up to 1920 x 1080), as
// the shell opens them: each one fits the screen, keeps clear of the shell's toolbar, machine
// picture and status bar, grows with the screen, has rows a finger can hit, ends long texts
// visibly and tells accessibility tools what it is.
class tst_StandInWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void teacherFitsTheScreen_data();
    void teacherFitsTheScreen();
    void controlsGrowWithTheScreen();
    void propertyPageFits();
    void monitorsKeepClearOfTheShell_data();
    void monitorsKeepClearOfTheShell();
    void agentWindowFits();
    void listRowsAreFingerSized();
    void longTextsEndVisibly();
    void windowsTellTheirRoleAndName();

private:
    // What the shell occupies on this screen, from its own layout arithmetic.
    struct ShellBars
    {
        QRect toolbar;
        QRect machineState;
        QRect statusBar;
    };
    static ShellBars shellBars();
    static int screenWidth() { return QGuiApplication::primaryScreen()->geometry().width(); }
    // The shell's touch sizes on this screen: a command button's height and its font.
    static int buttonHeight() { return int(std::lround(36.0 * screenWidth() / 640)); }
    static int buttonFontSize()
    {
        return screenWidth() <= 640 ? 8 : screenWidth() <= 800 ? 12 : 14;
    }
    static void verifyClearOfShell(QWidget *window);
    static void verifyRows(QAbstractItemView *view);
    static QWidget *window(const QString &sName);

    QObject *startTeacher();
    void createMonitors();
    void editProperties(const std::function<void(QDialog *)> &operate);

    std::unique_ptr<ComponentFixture> m_fixture;
    std::unique_ptr<QObject> m_server;
    std::unique_ptr<FakeMonitor> m_monitor;
    std::unique_ptr<FakeCallback> m_callback;
    std::unique_ptr<QObject> m_teacher;
    QObject *m_context = nullptr;
};

const QString Monitors = QStringLiteral("Ortavo\\Offline\\Monitors\\");
const QString Layout = QStringLiteral("Ortavo\\User\\Layout\\");

void tst_StandInWindows::init()
{
    m_fixture = std::make_unique<ComponentFixture>();
    WindowFrames::install(); // as in the shell, which has no window manager here
    ComponentFixture::set(QStringLiteral("Ortavo\\Offline"),
                          QStringLiteral("StartupSeconds"),
                          QStringLiteral("0"));
    ComponentFixture::set(QStringLiteral("Ortavo\\Offline"),
                          QStringLiteral("MaxSpeed"),
                          QStringLiteral("100000"));
    m_server.reset(Automation::CreateObject(QStringLiteral("ZelkDemo.ContextServer")));
    Automation::CallByName(m_server.get(), "Startup", {QStringLiteral("Ortavo")});
    Automation::SetProperty(m_server.get(), "Language", 1033);
    m_monitor = std::make_unique<FakeMonitor>();
    m_callback = std::make_unique<FakeCallback>();
    m_context = Automation::CallByName(
                        m_server.get(),
                        "CreateContext",
                        {QStringLiteral("Ortavo\\Offline"), QStringLiteral("Ortavo\\User")})
                        .value<QObject *>();
    QVERIFY(m_context);
    // As the shell starts a context: large-format monitors, sized for a touch screen.
    Automation::SetIndexed(m_context, "SessionProperty", QStringLiteral("LARGEFORMAT"), true);
    Automation::SetIndexed(m_context, "SessionProperty", QStringLiteral("TOUCHSCREEN"), true);
    Automation::CallByName(
            m_context,
            "MonitorAttach",
            {QVariant::fromValue<QObject *>(m_monitor.get()), QVariantList{8, 1, 2}});
    QTRY_COMPARE(m_monitor->lastCode(1), 7);
}

void tst_StandInWindows::cleanup()
{
    if (m_teacher)
        Automation::CallByName(m_teacher.get(), "Terminate");
    m_teacher.reset();
    Automation::CallByName(m_server.get(), "Shutdown");
    m_server.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_callback.reset();
    m_monitor.reset();
    m_fixture.reset();
}

tst_StandInWindows::ShellBars tst_StandInWindows::shellBars()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const double factor = screen.width() / 640.0;
    MainLayout::Input in;
    in.innerWidth = screen.width() * 15;
    in.innerHeight = screen.height() * 15;
    // The main window's command buttons: aspects 1.18 and 1.3.
    in.buttonWidth = int(std::nearbyint(std::nearbyint(825 * factor) * 1.18));
    in.buttonHeight = int(std::nearbyint(std::nearbyint(540 * factor) * 1.3));
    QFont title = QApplication::font();
    title.setPointSize(18);
    in.titleHeight = QFontMetrics(title).height() * 15;
    // The status bar is at least one line of the label font and half a line of padding.
    QFont label = QApplication::font();
    label.setPointSize(screen.width() > 800 ? 12 : 10);
    const int statusBar = QFontMetrics(label).height() * 3 / 2;
    in.statusBarHeight = statusBar * 15;
    const MainLayout layout(in);
    ShellBars bars;
    bars.toolbar = MainLayout::pixels(
            layout.toolbarButton(0).united(layout.toolbarButton(MainLayout::ToolbarButtons - 1)),
            15,
            15);
    bars.machineState = MainLayout::pixels(layout.statusHost(), 15, 15);
    bars.statusBar = QRect(0, screen.height() - statusBar, screen.width(), statusBar);
    return bars;
}

void tst_StandInWindows::verifyClearOfShell(QWidget *window)
{
    // With the frame drawn around it when no window manager does.
    const QRect frame = window->geometry().marginsAdded(WindowFrames::frameMargins(window));
    const QString what = QStringLiteral("%1 at %2,%3 %4x%5")
                                 .arg(window->objectName())
                                 .arg(frame.x())
                                 .arg(frame.y())
                                 .arg(frame.width())
                                 .arg(frame.height());
    const ShellBars bars = shellBars();
    QVERIFY2(QGuiApplication::primaryScreen()->geometry().contains(frame), qPrintable(what));
    QVERIFY2(!frame.intersects(bars.toolbar),
             qPrintable(what + QLatin1String(": over the toolbar")));
    QVERIFY2(!frame.intersects(bars.statusBar),
             qPrintable(what + QLatin1String(": over the status bar")));
    QVERIFY2(!frame.intersects(bars.machineState),
             qPrintable(what + QLatin1String(": over the machine state")));
}

void tst_StandInWindows::verifyRows(QAbstractItemView *view)
{
    QVERIFY2(view->model()->rowCount() > 0, qPrintable(view->objectName()));
    // At least 8 mm for a finger, and growing with the screen like the buttons.
    const int finger = int(std::lround(8 / 25.4 * view->logicalDpiY()));
    const int wanted = std::max(finger, buttonHeight() * 3 / 4);
    // A table's row reaches to the next row's grid line.
    auto *table = qobject_cast<QTableView *>(view);
    const int row
            = table ? table->rowHeight(0) : view->visualRect(view->model()->index(0, 0)).height();
    QVERIFY2(row >= wanted,
             qPrintable(QStringLiteral("%1: rows of %2 pixels, %3 wanted")
                                .arg(view->objectName())
                                .arg(row)
                                .arg(wanted)));
}

QWidget *tst_StandInWindows::window(const QString &sName)
{
    QWidget *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == sName && (!found || w->isVisible()))
            found = w;
    }
    return found;
}

QObject *tst_StandInWindows::startTeacher()
{
    m_teacher.reset(Automation::CreateObject(QStringLiteral("ZelkDemo.Teacher")));
    if (!Automation::CallByName(m_teacher.get(),
                                "Initialize",
                                {QVariant::fromValue<QObject *>(m_context),
                                 QVariant::fromValue<QObject *>(m_callback.get())})
                 .toBool()) {
        return nullptr;
    }
    return m_teacher.get();
}

void tst_StandInWindows::createMonitors()
{
    for (const char *name : {"GraphicsMonitor", "PromptMonitor", "StatusMonitor"}) {
        ComponentFixture::set(Layout + QLatin1String(name), QStringLiteral("Visible"), "1");
        Automation::CallByName(m_context, "MonitorCreate", {Monitors + QLatin1String(name)});
    }
}

void tst_StandInWindows::editProperties(const std::function<void(QDialog *)> &operate)
{
    const QScopedPointer<QObject> page(
            Automation::CreateObject(QStringLiteral("ZelkDemo.MachineProperties")));
    ModalTest::operate([] { return qobject_cast<QDialog *>(QApplication::activeModalWidget()); },
                       operate,
                       [&] {
                           Automation::CallByName(page.get(),
                                                  "EditProperties",
                                                  {QStringLiteral("Ortavo\\Offline"),
                                                   QStringLiteral("Ortavo\\User"),
                                                   1033});
                       },
                       ModalTest::LeftOpen::Closes);
}

void tst_StandInWindows::teacherFitsTheScreen_data()
{
    QTest::addColumn<QString>("member");
    QTest::newRow("measure") << "Measure";
    QTest::newRow("run") << "RunMode";
    QTest::newRow("program") << "EditPart";
}

void tst_StandInWindows::teacherFitsTheScreen()
{
    QFETCH(QString, member);
    QVERIFY(startTeacher());
    const QVariantList args
            = member == QLatin1String("EditPart") ? QVariantList{m_fixture->path(
                      QStringLiteral("Parts/Customers/Alder Pumps/PH200 Housing/partinfo.ini"))}
                                                  : QVariantList{};
    Automation::CallByName(m_teacher.get(), member.toLatin1().constData(), args);
    QWidget *teacher = window(QStringLiteral("TeacherWindow"));
    QVERIFY(teacher);
    QVERIFY(QTest::qWaitForWindowActive(teacher));
    verifyClearOfShell(teacher);
    // Every button lies wholly on the window, the ones at its bottom edge too.
    for (QPushButton *button : teacher->findChildren<QPushButton *>()) {
        if (!button->isVisible())
            continue;
        const QRect onWindow(button->mapTo(teacher, QPoint()), button->size());
        QVERIFY2(teacher->rect().contains(onWindow), qPrintable(button->objectName()));
    }
}

void tst_StandInWindows::controlsGrowWithTheScreen()
{
    QVERIFY(startTeacher());
    Automation::CallByName(m_teacher.get(), "Measure");
    QWidget *teacher = window(QStringLiteral("TeacherWindow"));
    QVERIFY(QTest::qWaitForWindowActive(teacher));
    for (const char *name : {"cmdExit", "cmdClose", "cmdMeasureMode", "cmdCircle"}) {
        auto *button = teacher->findChild<QPushButton *>(QLatin1String(name));
        QVERIFY2(button->height() >= buttonHeight(), name);
        QCOMPARE(QFontInfo(button->font()).pointSize(), buttonFontSize());
    }
    // The chosen mode's caption is bold and still fits its button.
    auto *mode = teacher->findChild<QPushButton *>(QStringLiteral("cmdMeasureMode"));
    QVERIFY(mode->isChecked());
    QFont bold = mode->font();
    bold.setBold(true);
    QVERIFY(QFontMetrics(bold).horizontalAdvance(mode->text()) < mode->width() - 8);
    // Labels grow too, the ones with a style sheet of their own included.
    const int labelSize = screenWidth() <= 800 ? 10 : 12;
    for (const char *name : {"lblMachine", "lblMessage"}) {
        auto *label = teacher->findChild<QLabel *>(QLatin1String(name));
        QVERIFY2(QFontInfo(label->font()).pointSize() >= labelSize, name);
    }
    // The window takes the room a 1024 x 768 screen gives it, scaled, as far as there is room.
    const ShellBars bars = shellBars();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int roomWidth = screen.width() - bars.machineState.right() - 1;
    const int roomHeight = bars.statusBar.top() - bars.toolbar.bottom() - 1;
    const double stretch = screen.width() / 1024.0;
    QVERIFY2(teacher->width() >= std::min(int(860 * stretch), roomWidth * 9 / 10),
             qPrintable(QString::number(teacher->width())));
    QVERIFY2(teacher->height() >= std::min(int(640 * stretch), roomHeight * 9 / 10),
             qPrintable(QString::number(teacher->height())));
}

void tst_StandInWindows::propertyPageFits()
{
    editProperties([](QDialog *page) {
        verifyClearOfShell(page);
        for (const char *name : {"cmdSave", "cmdCancel"}) {
            auto *button = page->findChild<QPushButton *>(QLatin1String(name));
            const QRect onPage(button->mapTo(page, QPoint()), button->size());
            QVERIFY2(page->rect().contains(onPage), name);
            QVERIFY2(button->height() >= buttonHeight(), name);
        }
    });
}

void tst_StandInWindows::monitorsKeepClearOfTheShell_data()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int w = screen.width() * 15;
    const int h = screen.height() * 15;
    // What the shell writes for the prompt monitor at each machine start.
    const int sidebar = 3 * int(std::nearbyint(825 * screen.width() / 640.0)) + 240;
    const QString shellsPrompt
            = QStringLiteral("60|%1|%2|%3").arg(h / 2).arg(w - 120 - sidebar).arg(h / 2 - 375);
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("graphics");
    QTest::newRow("as the demo and the shell store them") << shellsPrompt << QString();
    QTest::newRow("off the screen") << QStringLiteral("%1|%2|6000|4000").arg(w + 300).arg(h + 300)
                                    << QStringLiteral("-9000|-9000|6000|4000");
    QTest::newRow("over the toolbar, the status bar")
            << QStringLiteral("%1|%2|6000|3000").arg(w / 2).arg(h - 1500)
            << QStringLiteral("%1|0|%2|4500").arg(w / 2).arg(w / 2);
    QTest::newRow("larger than the screen") << QStringLiteral("0|0|%1|%2").arg(w * 2).arg(h * 2)
                                            << QStringLiteral("0|0|%1|%2").arg(w).arg(h);
}

void tst_StandInWindows::monitorsKeepClearOfTheShell()
{
    QFETCH(QString, prompt);
    QFETCH(QString, graphics);
    ComponentFixture::set(
            Layout + QLatin1String("PromptMonitor"), QStringLiteral("Position"), prompt);
    if (!graphics.isEmpty()) {
        ComponentFixture::set(
                Layout + QLatin1String("GraphicsMonitor"), QStringLiteral("Position"), graphics);
    }
    createMonitors();
    for (const char *name : {"GraphicsMonitor", "PromptMonitor", "StatusMonitor"}) {
        QWidget *monitor = window(QLatin1String(name));
        QVERIFY2(monitor && monitor->isVisible(), name);
        QVERIFY(QTest::qWaitForWindowExposed(monitor));
        verifyClearOfShell(monitor);
    }
}

void tst_StandInWindows::agentWindowFits()
{
    Automation::CallByName(m_context, "AgentStart", {QStringLiteral("ZelkDemo.FcsAgent")});
    QWidget *agent = window(QStringLiteral("AgentWindow"));
    QVERIFY(agent);
    QVERIFY(QTest::qWaitForWindowActive(agent));
    verifyClearOfShell(agent);
    for (QPushButton *button : agent->findChildren<QPushButton *>()) {
        const QRect onWindow(button->mapTo(agent, QPoint()), button->size());
        QVERIFY2(agent->rect().contains(onWindow), qPrintable(button->objectName()));
        QVERIFY2(button->height() >= buttonHeight(), qPrintable(button->objectName()));
    }
}

void tst_StandInWindows::listRowsAreFingerSized()
{
    createMonitors();
    auto *history = window(QStringLiteral("PromptMonitor"))->findChild<QListWidget *>();
    QTRY_VERIFY(history->count() > 0);
    verifyRows(history);

    Automation::CallByName(m_context, "AgentStart", {QStringLiteral("ZelkDemo.FcsAgent")});
    QWidget *agent = window(QStringLiteral("AgentWindow"));
    verifyRows(agent->findChild<QListWidget *>());
    agent->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
    QTRY_COMPARE(Automation::GetProperty(m_context, "AgentCount").toInt(), 0);

    QVERIFY(startTeacher());
    Automation::CallByName(m_teacher.get(), "Measure");
    QWidget *teacher = window(QStringLiteral("TeacherWindow"));
    QVERIFY(QTest::qWaitForWindowActive(teacher));
    teacher->findChild<QPushButton *>(QStringLiteral("cmdCircle"))->click();
    verifyRows(teacher->findChild<QTableWidget *>(QStringLiteral("tblFeatures")));
    QTRY_COMPARE(m_monitor->lastCode(1), 7); // the machine has probed the circle
    teacher->findChild<QPushButton *>(QStringLiteral("cmdClearFeatures"))->click();

    Automation::CallByName(m_teacher.get(), "RunMode");
    auto *parts = teacher->findChild<QComboBox *>(QStringLiteral("cboPart"));
    verifyRows(parts->view());
    parts->setCurrentIndex(parts->findData(m_fixture->path(
            QStringLiteral("Parts/Customers/Alder Pumps/PH200 Housing/partinfo.ini"))));
    QVERIFY(parts->height() >= buttonHeight() * 3 / 4);
    teacher->findChild<QPushButton *>(QStringLiteral("cmdStart"))->click();
    verifyRows(teacher->findChild<QListWidget *>(QStringLiteral("lstSteps")));
    QTRY_VERIFY_WITH_TIMEOUT(
            teacher->findChild<QTableWidget *>(QStringLiteral("tblResults"))->rowCount() > 0,
            20000);
    verifyRows(teacher->findChild<QTableWidget *>(QStringLiteral("tblResults")));
    teacher->findChild<QPushButton *>(QStringLiteral("cmdStop"))->click();
}

void tst_StandInWindows::longTextsEndVisibly()
{
    const QString longName = QStringLiteral("Bridge machine in the north hall beside the loading "
                                            "bay, the one with the new granite table");
    ComponentFixture::set(QStringLiteral("Ortavo\\Offline"), QStringLiteral("Name"), longName);
    ComponentFixture::set(QStringLiteral("Ortavo\\Offline"), QStringLiteral("Model"), longName);
    Automation::CallByName(m_server.get(), "MachinePropertiesUpdated", {"Ortavo\\Offline"});
    createMonitors();
    QVERIFY(startTeacher());
    Automation::CallByName(m_teacher.get(),
                           "EditPart",
                           {m_fixture->path(QStringLiteral(
                                   "Parts/Customers/Alder Pumps/PH200 Housing/partinfo.ini"))});
    QWidget *teacher = window(QStringLiteral("TeacherWindow"));
    QVERIFY(QTest::qWaitForWindowActive(teacher));
    verifyClearOfShell(teacher);

    // A label too narrow for its text ends it in "…" and keeps the whole text for the pointer
    // and for screen readers.
    const auto verifyElided = [](QLabel *label, const QString &whole) {
        QVERIFY(label);
        QVERIFY2(label->text().endsWith(QChar(0x2026)) || label->text().contains(QChar(0x2026)),
                 qPrintable(label->objectName() + QLatin1String(": ") + label->text()));
        QVERIFY(label->toolTip().contains(whole));
        QVERIFY(label->accessibleName().contains(whole));
        QVERIFY(label->width() <= label->window()->width());
    };
    verifyElided(teacher->findChild<QLabel *>(QStringLiteral("lblMachine")), longName);
    QWidget *prompt = window(QStringLiteral("PromptMonitor"));
    verifyClearOfShell(prompt);
    verifyElided(prompt->findChild<QLabel *>(QStringLiteral("lblMachine")), longName);

    // A prompt longer than its list's row ends inside the row, with no sideways scrolling.
    auto *history = prompt->findChild<QListWidget *>();
    QTRY_VERIFY(history->count() > 0);
    history->item(0)->setText(longName + longName);
    QVERIFY(history->visualItemRect(history->item(0)).right() < history->viewport()->width());

    editProperties([&](QDialog *page) {
        verifyClearOfShell(page);
        verifyElided(page->findChild<QLabel *>(QStringLiteral("lblHeading")), longName);
    });
}

void tst_StandInWindows::windowsTellTheirRoleAndName()
{
    createMonitors();
    QVERIFY(startTeacher());
    Automation::CallByName(m_teacher.get(), "RunMode");
    Automation::CallByName(m_context, "AgentStart", {QStringLiteral("ZelkDemo.FcsAgent")});

    const auto verifyWindow = [](QWidget *window, QAccessible::Role role) {
        QVERIFY(window && window->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(window);
        QVERIFY(iface);
        QCOMPARE(iface->role(), role);
        QVERIFY(!window->windowTitle().isEmpty());
        QCOMPARE(iface->text(QAccessible::Name), window->windowTitle());
        // Every control a reader can land on says what it is.
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(window))
                continue;
            auto *label = qobject_cast<QLabel *>(w);
            const bool control
                    = qobject_cast<QAbstractButton *>(w)
                      || (qobject_cast<QAbstractItemView *>(w) && !w->inherits("QComboBoxListView"))
                      || qobject_cast<QLineEdit *>(w) || qobject_cast<QSpinBox *>(w)
                      || qobject_cast<QComboBox *>(w) || qobject_cast<QPlainTextEdit *>(w)
                      || qobject_cast<QProgressBar *>(w) || (label && !label->text().isEmpty());
            // The parts of a box or a table are read with it.
            if (!control || qobject_cast<QHeaderView *>(w)
                || qobject_cast<QAbstractSpinBox *>(w->parentWidget())) {
                continue;
            }
            QAccessibleInterface *child = QAccessible::queryAccessibleInterface(w);
            QVERIFY(child);
            QVERIFY2(!child->text(QAccessible::Name).isEmpty(),
                     qPrintable(QStringLiteral("%1 in %2 (%3)")
                                        .arg(w->objectName(),
                                             window->objectName(),
                                             QLatin1String(w->metaObject()->className()))));
        }
    };
    verifyWindow(window(QStringLiteral("TeacherWindow")), QAccessible::Window);
    for (const char *name : {"GraphicsMonitor", "PromptMonitor", "StatusMonitor"})
        verifyWindow(window(QLatin1String(name)), QAccessible::Window);
    verifyWindow(window(QStringLiteral("AgentWindow")), QAccessible::Dialog);
    editProperties([&](QDialog *page) { verifyWindow(page, QAccessible::Dialog); });
}

ZELK_TEST_MAIN_ON_SCREEN(tst_StandInWindows, SCREEN_WIDTH, SCREEN_HEIGHT)
#include "tst_standinwindows.moc"
