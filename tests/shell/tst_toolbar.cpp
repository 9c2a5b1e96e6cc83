// Mouse events go through the window system, as a real pointer's do: hover moves reach the
// widget under the pointer and a press keeps the pointer until it is released.
#define QTEST_QPA_MOUSE_HANDLING

#include "contextmanager.h"
#include "customcommand.h"
#include "drawnbutton.h"
#include "formmain.h"
#include "mainlayout.h"
#include "maintoolbar.h"
#include "modglobals.h"
#include "modstartup.h"
#include "screenres.h"
#include "shellfixture.h"
#include "sidebar.h"
#include "sidebarframe.h"
#include "statusbar.h"
#include "testscreen.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QPointingDevice>
#include <QPushButton>
#include <QTimer>

#include <memory>

// The toolbar and the sidebar of the real main window: menus, pressing and dragging with the
// mouse and by touch, the help line, the hidden monitor-list gesture and accessibility.
class tst_Toolbar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void menus_data();
    void menus();
    void toolbarPress_data();
    void toolbarPress();
    void sidebarPress_data();
    void sidebarPress();
    void teacherButtonPostsShowTeacher();
    void menusReuseBoxes();
    void helpTips_data();
    void helpTips();
    void helpTipTimer();
    void monitorGesture_data();
    void monitorGesture();
    void accessibility();
    void showShellOpensExitMenu();
    void nothingRunsAfterUnload();

private:
    // Registers word as a shell command whose handler appends the word, plus any tail, to m_ran,
    // so a test can see which commands ran and in what order.
    void record(const QString &word);
    // The three phases act can send; Moves between a Press and a Release are how the tests drag
    // the pointer or finger off a button and back.
    enum Step { Press, Move, Release };
    // A step of a press with the mouse or a finger, at a place within the button.
    void act(Step step, DrawnButton *button, bool touch, QPoint at);
    // Returns only once every command posted before the call has been handled; tests use it to
    // tell whether a release queued anything.
    void waitForQueue();
    // Lookups by object name in the main window; findChild gives null when no child of that name
    // and type exists.
    static DrawnButton *toolbarButton(int i);
    static DrawnButton *box(int k);
    static SidebarFrame *frame();

    // Rebuilt in init and released in cleanup after the shell has ended, so each test function
    // runs on a fixture of its own.
    std::unique_ptr<ShellFixture> m_fixture;
    // Created on the first init and reused by every later test function; act sends its touch
    // sequences through it.
    QPointingDevice *m_touch = nullptr;
    // Commands run by the recorded handlers, in order, each as the bare word or as word, space and
    // tail; cleared in init.
    QStringList m_ran;
};

DrawnButton *tst_Toolbar::toolbarButton(int i)
{
    // Toolbar button i is named picButtons followed by i, e.g. picButtons2 for the button of the
    // settings menu in menus_data.
    return gFormMain->findChild<DrawnButton *>(QStringLiteral("picButtons%1").arg(i));
}

DrawnButton *tst_Toolbar::box(int k)
{
    // Sidebar box k is named picSidebar followed by k; boxes loaded for an earlier, larger menu
    // can exist while hidden.
    return gFormMain->findChild<DrawnButton *>(QStringLiteral("picSidebar%1").arg(k));
}

SidebarFrame *tst_Toolbar::frame()
{
    return gFormMain->findChild<SidebarFrame *>(QStringLiteral("fraSideBar"));
}

void tst_Toolbar::record(const QString &word)
{
    // The handler gets the rest of the command line after the word; an empty tail records the bare
    // word, so a plain STOPMACHINE is recorded as STOPMACHINE.
    gFormMain->SetCommand(word, [this, word](const QString &tail) {
        m_ran << (tail.isEmpty() ? word : word + u' ' + tail);
        return true;
    });
}

void tst_Toolbar::waitForQueue()
{
    // A marker posted last has run once everything posted before it has.
    record(QStringLiteral("MARKER"));
    gFormMain->PostCommand(QStringLiteral("MARKER"));
    // QTRY_VERIFY keeps processing events until the marker has run, and fails after its timeout if
    // it never does.
    QTRY_VERIFY(m_ran.contains(QStringLiteral("MARKER")));
    // Dropping the marker lets callers compare m_ran with only the commands they recorded
    // themselves.
    m_ran.removeAll(QStringLiteral("MARKER"));
}

void tst_Toolbar::act(Step step, DrawnButton *button, bool touch, QPoint at)
{
    // A touch step is touch point 0 every time, so a press, moves and a release sent by separate
    // calls belong to one finger.
    if (touch) {
        // The sequence is bound to the main window and the touch device; each point is given
        // relative to the button and placed in the window from there.
        QTest::QTouchEventWidgetSequence sequence = QTest::touchEvent(gFormMain, m_touch);
        if (step == Press)
            sequence.press(0, at, button);
        else if (step == Move)
            sequence.move(0, at, button);
        else
            sequence.release(0, at, button);
        return; // the sequence is sent as it goes out of scope
    }
    // Positions are in the button's own coordinates, so a point outside its rect stands for a
    // pointer dragged off the button while held.
    if (step == Press)
        QTest::mousePress(button, Qt::LeftButton, {}, at);
    else if (step == Move)
        QTest::mouseMove(button, at);
    else
        QTest::mouseRelease(button, Qt::LeftButton, {}, at);
}

void tst_Toolbar::init()
{
    // A new fixture for every test function, made before StartShell runs.
    m_fixture = std::make_unique<ShellFixture>();
    m_ran.clear();
    // The touch device is made only once, on the first init, and kept for all later test
    // functions.
    if (!m_touch)
        m_touch = QTest::createTouchDevice();
    // A failed QVERIFY in init fails the current test function, which is then not run.
    QVERIFY(modStartup::StartShell());
    // Waiting for exposure lets hover and press events reach widgets that are shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(gFormMain));
}

void tst_Toolbar::cleanup()
{
    // The shell ends before the fixture is released, the reverse of the order in init.
    modStartup::EndShell();
    m_fixture.reset();
}

// One expected sidebar entry: its image index, the text ids of caption and help tip that
// ShellFixture::text resolves, the command line it posts, and the top and left handed to
// MainLayout::sidebarButton.
struct MenuButton
{
    qint16 nImage;
    qint32 lCaption;
    qint32 lHelpTip;
    QString sCommand;
    qint16 nTop;
    qint16 nLeft;
};
using MenuButtons = QList<MenuButton>;
// Registering the list type lets QTest keep it in a data column and QFETCH read it back.
Q_DECLARE_METATYPE(MenuButtons)

void tst_Toolbar::menus_data()
{
    // menu is the index passed to SelectMenu, caption the text id of the frame's title, buttons
    // the entries expected in box order.
    QTest::addColumn<int>("menu");
    QTest::addColumn<qint32>("caption");
    QTest::addColumn<MenuButtons>("buttons");

    QTest::newRow("exit") << 0 << 42063 << MenuButtons{{4, 42071, 42072, "TERMINATE", 8, 4}};
    QTest::newRow("machine") << 1 << 42064
                             << MenuButtons{{20, 42073, 42074, "STARTONLINEMACHINE", 0, 4},
                                            {21, 42075, 42076, "STARTOFFLINEMACHINE", 5, 4},
                                            {19, 42077, 42078, "STOPMACHINE", 10, 4},
                                            {14, 42079, 42080, "MACHINEPROP", 15, 4}};
    QTest::newRow("settings") << 2 << 42065
                              << MenuButtons{{9, 42081, 42082, "SETTINGS", 2, 1},
                                             {30, 42400, 42401, "GRAPHICPROPERTIES", 2, 7},
                                             {23, 42083, 42084, "INSPECTION", 8, 4},
                                             {15, 42085, 42086, "MEASUREWIZARD", 14, 1},
                                             {12, 42132, 42133, "TOUCHSCREEN", 14, 7}};
    QTest::newRow("part programs") << 3 << 42066
                                   << MenuButtons{{24, 42087, 42088, "PARTPROGMAINTENANCE", 0, 4},
                                                  {25, 42089, 42090, "PARTPROGIMPORT", 5, 4},
                                                  {25, 42166, 42167, "PARTPROGEXPORT", 10, 4},
                                                  {26, 42091, 42092, "TOLERANCEGUESS", 15, 4}};
    // Entries may carry a tail after the command word; sCommand holds the whole line, e.g.
    // AGENTINTERRUPT with ProgID_FCS.
    QTest::newRow("CMM commands")
            << 4 << 42067
            << MenuButtons{{17, 42101, 42102, "AGENTINTERRUPT ProgID_FCS", 4, 4},
                           {27, 42103, 42104, "AGENTINTERRUPT ProgID_UserAlign", 12, 4}};
    QTest::newRow("applications") << 5 << 42068
                                  << MenuButtons{{7, 42093, 42094, "APPLICATIONADD", 2, 4},
                                                 {10, 42095, 42096, "APPLICATIONREMOVE", 8, 4},
                                                 {0, 42285, 42286, "SHOWTOP", 14, 1},
                                                 {1, 42099, 42100, "CMD_SENDBACK", 14, 7}};
    // No row has index 6: that toolbar button posts SHOWTEACHER rather than opening a menu, as
    // teacherButtonPostsShowTeacher checks.
    QTest::newRow("help") << 7 << 40008
                          << MenuButtons{{3, 42105, 42106, "CMDHELPCONTENTS", 0, 4},
                                         {5, 42107, 42108, "CMDHELPSEARCH", 5, 4},
                                         {22, 42109, 42110, "CMDHELPHOWTO", 10, 4},
                                         {6, 42111, 42112, "ABOUT", 15, 4}};
}

void tst_Toolbar::menus()
{
    QFETCH(int, menu);
    QFETCH(qint32, caption);
    QFETCH(MenuButtons, buttons);

    // The machine menu is open after start-up.
    QCOMPARE(gFormMain->currentMenu(), qint16(1));
    // SelectMenu takes effect synchronously: every check below follows it with no wait.
    gFormMain->SelectMenu(qint16(menu));
    QCOMPARE(gFormMain->currentMenu(), qint16(menu));
    // Only the selected menu's toolbar button is pressed, both in the toolbar's state and in how
    // the button is drawn.
    for (int i = 0; i < MainToolbar::Buttons; ++i) {
        QCOMPARE(gFormMain->toolbar()->pressed(i), i == menu);
        QCOMPARE(toolbarButton(i)->shownPressed(), i == menu);
    }
    QVERIFY(frame()->isVisible());
    QCOMPARE(frame()->caption(), ShellFixture::text(caption));

    const Sidebar *sidebar = gFormMain->sideBar();
    // buttonsInUse counts this menu's entries; boxesLoaded can be higher, and the boxes past the
    // entries are checked to be hidden at the end.
    QCOMPARE(sidebar->buttonsInUse(), buttons.size());
    // Start-up's scaling object, as Main makes it.
    ScreenRes res;
    res.InitializeForScreen();
    // Aspect factors other than the ones start-up uses would give expected geometry that differs
    // from where the shell placed the boxes.
    res.SetXAspect(1.18f);
    res.SetYAspect(1.3f);
    for (int k = 0; k < buttons.size(); ++k) {
        const MenuButton &expected = buttons[k];
        // Entry k and box k share an index: the entry's pic pointer must be that very box.
        const CustomCommand *button = sidebar->Buttons().at(k);
        DrawnButton *pic = box(k);
        QVERIFY(pic && pic->isVisible());
        QCOMPARE(button->pic.data(), pic);
        QCOMPARE(button->sCommand, expected.sCommand);
        QCOMPARE(button->sCaption, ShellFixture::text(expected.lCaption));
        QCOMPARE(button->sHelpTip, ShellFixture::text(expected.lHelpTip));
        QCOMPARE(button->nImage, expected.nImage);
        QCOMPARE(button->iButtonType, CustomCommand::PushButton);
        QVERIFY(button->bButtonState);
        QCOMPARE(pic->caption(), ShellFixture::text(expected.lCaption));
        QVERIFY(!pic->shownPressed());
        QVERIFY(!pic->picture().isNull());
        // Images are looked up one past nImage: SHOWTOP, with nImage 0, must show image(1) of the
        // sidebar's list.
        QCOMPARE(pic->picture(), sidebar->images().image(expected.nImage + 1));
        // nLeft and nTop are laid out with the scaled command-button size, then turned into pixels
        // with the screen's twips per pixel on both axes; e.g. the exit entry sits at top 8, left
        // 4.
        const QRect place = MainLayout::sidebarButton(
                expected.nLeft, expected.nTop, res.CmdButtonWidth(), res.CmdButtonHeight());
        QCOMPARE(pic->geometry(), MainLayout::pixels(place, res.ScreenTwips(), res.ScreenTwips()));
        // Every box must lie wholly inside the sidebar frame.
        QVERIFY(frame()->rect().contains(pic->geometry()));
    }
    // Boxes loaded for a larger menu but not used by this one must be hidden.
    for (int k = buttons.size(); k < sidebar->boxesLoaded(); ++k)
        QVERIFY(!box(k)->isVisible());
}

void tst_Toolbar::toolbarPress_data()
{
    QTest::addColumn<bool>("touch");
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<int>("openMenu"); // -1: the sidebar is closed

    // Each case is run once with the mouse and once by touch, its name prefixed by the input used.
    for (bool touch : {false, true}) {
        const char *how = touch ? "touch" : "mouse";
        // Button 2 is not the open menu after start-up, menu 1 is: released on it, menu 2 opens;
        // dragged off, menu 1 stays open.
        QTest::addRow("%s: released on the button", how) << touch << 2 << QStringList{} << 2;
        QTest::addRow("%s: dragged off", how) << touch << 2 << QStringList{"out"} << 1;
        QTest::addRow("%s: dragged off and back", how)
                << touch << 2 << QStringList{"out", "in"} << 2;
        // Released on the open menu's own button, the sidebar closes; dragged off first, nothing
        // changes.
        QTest::addRow("%s: the open menu's button", how) << touch << 1 << QStringList{} << -1;
        QTest::addRow("%s: the open menu's button, dragged off", how)
                << touch << 1 << QStringList{"out"} << 1;
    }
}

void tst_Toolbar::toolbarPress()
{
    QFETCH(bool, touch);
    QFETCH(int, button);
    QFETCH(QStringList, path);
    QFETCH(int, openMenu);

    DrawnButton *pic = toolbarButton(button);
    // Whether this button's menu was open before the press; during the press the drawn look is the
    // inverse of this while the pointer is on it.
    const bool wasPressed = gFormMain->toolbar()->pressed(button);
    // The pressed look follows the pointer at once: flipped while on the button, as it was
    // while off it.
    const QPoint in = pic->rect().center();
    act(Press, pic, touch, in);
    QCOMPARE(pic->shownPressed(), !wasPressed);
    QPoint at = in;
    for (const QString &step : path) {
        const bool inside = step == QLatin1String("in");
        // Off the button is 30 pixels right of its right edge at mid height; back in is its centre
        // again.
        at = inside ? in : QPoint(pic->width() + 30, pic->height() / 2);
        act(Move, pic, touch, at);
        QCOMPARE(pic->shownPressed(), inside ? !wasPressed : wasPressed);
    }
    // The release is sent where the pointer last was, so only a release on the button acts.
    act(Release, pic, touch, at);

    for (int i = 0; i < MainToolbar::Buttons; ++i)
        QCOMPARE(toolbarButton(i)->shownPressed(), i == openMenu);
    // With the menu closed the frame is hidden and no entries are in use.
    QCOMPARE(frame()->isVisible(), openMenu >= 0);
    QCOMPARE(gFormMain->sideBar()->buttonsInUse() > 0, openMenu >= 0);
    // Closing keeps the current menu.
    QCOMPARE(gFormMain->currentMenu(), qint16(openMenu >= 0 ? openMenu : 1));
}

void tst_Toolbar::sidebarPress_data()
{
    QTest::addColumn<bool>("touch");
    QTest::addColumn<QStringList>("path");
    // posts tells whether the release should queue the entry's command.
    QTest::addColumn<bool>("posts");

    for (bool touch : {false, true}) {
        const char *how = touch ? "touch" : "mouse";
        QTest::addRow("%s: released inside", how) << touch << QStringList{} << true;
        QTest::addRow("%s: released outside", how) << touch << QStringList{"out"} << false;
        QTest::addRow("%s: dragged off and back", how) << touch << QStringList{"out", "in"} << true;
    }
}

void tst_Toolbar::sidebarPress()
{
    QFETCH(bool, touch);
    QFETCH(QStringList, path);
    QFETCH(bool, posts);

    // Box 1 of the machine menu, open after start-up, posts STARTOFFLINEMACHINE; recording it lets
    // m_ran show whether it ran.
    record(QStringLiteral("STARTOFFLINEMACHINE"));
    DrawnButton *pic = box(1); // the off-line machine
    // Connected after the button's own handler: sees the queue as the release leaves it.
    qsizetype queuedAtRelease = -1;
    bool ranInRelease = false;
    connect(pic, &DrawnButton::mouseUp, this, [&] {
        // pending counts commands still queued: 1 means the release posted the command, 0 that it
        // posted nothing.
        queuedAtRelease = gFormMain->queue().pending();
        // A non-empty m_ran here would mean the command ran inside the release handler rather than
        // later from the queue.
        ranInRelease = !m_ran.isEmpty();
    });
    const QPoint in = pic->rect().center();
    act(Press, pic, touch, in);
    QVERIFY(pic->shownPressed());
    QPoint at = in;
    for (const QString &step : path) {
        const bool inside = step == QLatin1String("in");
        // Off the box is 20 pixels below its bottom edge, at mid width.
        at = inside ? in : QPoint(pic->width() / 2, pic->height() + 20);
        act(Move, pic, touch, at);
        // The box is drawn pressed only while the pointer is over it.
        QCOMPARE(pic->shownPressed(), inside);
    }
    act(Release, pic, touch, at);
    QVERIFY(!pic->shownPressed());
    QCOMPARE(queuedAtRelease, posts ? 1 : 0);
    QVERIFY(!ranInRelease);
    // Draining the queue shows whether the posted command ran, and that it ran just once.
    waitForQueue();
    QCOMPARE(m_ran, posts ? QStringList{"STARTOFFLINEMACHINE"} : QStringList{});
}

void tst_Toolbar::teacherButtonPostsShowTeacher()
{
    record(QStringLiteral("SHOWTEACHER"));
    // Toolbar button 6 posts SHOWTEACHER through the queue instead of opening a menu.
    DrawnButton *pic = toolbarButton(6);
    QTest::mousePress(pic, Qt::LeftButton, {}, pic->rect().center());
    QVERIFY(pic->shownPressed());
    QTest::mouseRelease(pic, Qt::LeftButton, {}, pic->rect().center());
    // The wait is needed because the command runs from the queue after the release.
    QTRY_COMPARE(m_ran, QStringList{"SHOWTEACHER"});
    // No toolbar button stays pressed, not even button 1, though its menu stays current.
    for (int i = 0; i < MainToolbar::Buttons; ++i) {
        QVERIFY(!gFormMain->toolbar()->pressed(i));
        QVERIFY(!toolbarButton(i)->shownPressed());
    }
    // The machine menu stays in the sidebar and stays the current menu.
    QVERIFY(frame()->isVisible());
    QCOMPARE(frame()->caption(), ShellFixture::text(42064));
    // 4 is the entry count of the machine menu in menus_data.
    QCOMPARE(gFormMain->sideBar()->buttonsInUse(), 4);
    QCOMPARE(gFormMain->currentMenu(), qint16(1));
}

void tst_Toolbar::menusReuseBoxes()
{
    Sidebar *sidebar = gFormMain->sideBar();
    // Start-up loads only the machine menu's four boxes; the five-entry settings menu adds one.
    QCOMPARE(sidebar->boxesLoaded(), 4);
    gFormMain->SelectMenu(2);
    QCOMPARE(sidebar->boxesLoaded(), 5);
    gFormMain->SelectMenu(1);
    gFormMain->SelectMenu(2);
    QCOMPARE(sidebar->boxesLoaded(), 5); // loaded once
    // The exit menu's single entry reuses box 0 while boxes 1 to 4 stay loaded but hidden.
    gFormMain->SelectMenu(0);
    QCOMPARE(sidebar->boxesLoaded(), 5);
    QVERIFY(box(0)->isVisible());
    QCOMPARE(box(0)->caption(), ShellFixture::text(42071));
    for (int k = 1; k < 5; ++k)
        QVERIFY(!box(k)->isVisible());

    // Closing the menu hides the sidebar for good, also through a new layout of the window.
    gFormMain->SelectMenu(-1);
    QVERIFY(!frame()->isVisible());
    QCOMPARE(frame()->caption(), QString());
    QCOMPARE(sidebar->buttonsInUse(), 0);
    // Closing with -1 leaves currentMenu at the last menu selected, here 0.
    QCOMPARE(gFormMain->currentMenu(), qint16(0));
    const int before = toolbarButton(0)->width();
    // Leaving the current window state and resizing to 800 by 600 makes the window lay out again,
    // seen when button 0 becomes 100 wide.
    gFormMain->showNormal();
    gFormMain->setGeometry(0, 0, 800, 600);
    QTRY_COMPARE(toolbarButton(0)->width(), 100);
    // Had the width not changed, the layout might not have run, and the hidden frame would prove
    // nothing.
    QVERIFY(before != 100);
    QVERIFY(!frame()->isVisible());
    // A box whose button is gone does nothing.
    record(QStringLiteral("TERMINATE"));
    // The press goes through the box's accessibility path; waitForQueue then shows that no
    // TERMINATE was posted.
    box(0)->accessiblePress();
    waitForQueue();
    QVERIFY(m_ran.isEmpty());
}

void tst_Toolbar::helpTips_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QPoint>("offset"); // from the widget's top-left corner
    QTest::addColumn<qint32>("tipId");  // 0: the text of the tip column
    QTest::addColumn<QString>("tip");

    // picSidebar2 is the STOPMACHINE entry of the machine menu, and 42078 is its help-tip id in
    // menus_data.
    QTest::newRow("toolbar button 3") << "picButtons3" << QPoint(20, 20) << 42300 << QString();
    QTest::newRow("toolbar button 7") << "picButtons7" << QPoint(20, 20) << 42304 << QString();
    QTest::newRow("sidebar button") << "picSidebar2" << QPoint(20, 20) << 42078 << QString();
    // The sidebar background gives a single space and the window background an empty string, both
    // taken literally.
    QTest::newRow("sidebar background") << "fraSideBar" << QPoint(5, 60) << 0 << " ";
    QTest::newRow("window background") << "FormMain" << QPoint(3, 0) << 0 << "";
    QTest::newRow("status rows") << "picInfoHost" << QPoint(3, 3) << 42114 << QString();
    QTest::newRow("machine picture") << "picCMMStatus" << QPoint(20, 20) << 42113 << QString();
}

void tst_Toolbar::helpTips()
{
    QFETCH(QString, widget);
    QFETCH(QPoint, offset);
    QFETCH(qint32, tipId);
    QFETCH(QString, tip);
    // tipId 0 keeps the literal text of the tip column; any other id is looked up.
    if (tipId)
        tip = ShellFixture::text(tipId);

    auto *bar = gFormMain->findChild<StatusBar *>(QStringLiteral("pnl3dStatusBar"));
    // A known line first, so the checks below can tell whether the tip replaced it.
    gFormMain->HelpTips(QStringLiteral("before"));
    QTRY_COMPARE(bar->helpLine(), QStringLiteral("before"));

    QWidget *target = widget == QLatin1String("FormMain") ? gFormMain
                                                          : gFormMain->findChild<QWidget *>(widget);
    QVERIFY(target && target->isVisible());
    if (target == gFormMain) // just under the toolbar, left of the title
        offset.ry() += toolbarButton(0)->height() + 2;
    QTest::mouseMove(target, offset);
    // Shown only after the delay.
    QCOMPARE(bar->helpLine(), QStringLiteral("before"));
    // QTRY_COMPARE then waits out the delay.
    QTRY_COMPARE(bar->helpLine(), tip);
}

void tst_Toolbar::helpTipTimer()
{
    auto *bar = gFormMain->findChild<StatusBar *>(QStringLiteral("pnl3dStatusBar"));
    auto *timer = gFormMain->findChild<QTimer *>(QStringLiteral("tmrHelpTipTimer"));
    QVERIFY(timer);

    // A quick pass over several buttons shows only the last one's tip.
    QStringList shown;
    // watch samples the help line every 5 ms and keeps each change, so a tip shown even briefly
    // would be caught.
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (shown.isEmpty() || shown.last() != bar->helpLine())
            shown << bar->helpLine();
    });
    watch.start(5);
    // Buttons 0 to 3 are hovered in turn with no wait between, each move coming well inside the
    // delay.
    for (int i = 0; i < 4; ++i)
        QTest::mouseMove(toolbarButton(i), QPoint(10, 10));
    // The delay is 125 ms and is still counting right after the last move.
    QCOMPARE(timer->interval(), 125);
    QVERIFY(timer->isActive());
    // Only button 3's tip, id 42300 as in helpTips_data, appears, and the timer has stopped once
    // it is shown.
    QTRY_COMPARE(bar->helpLine(), ShellFixture::text(42300));
    QVERIFY(!timer->isActive());
    watch.stop();
    // Tips of earlier buttons never reached the line.
    QVERIFY(!shown.contains(ShellFixture::text(42297)));
    QVERIFY(!shown.contains(ShellFixture::text(42299)));

    // The same text again does not start the delay over; a new one does.
    gFormMain->HelpTips(QStringLiteral("one"));
    // 70 ms into the 125 ms delay, about 55 ms remain.
    QTest::qWait(70);
    const int remaining = timer->remainingTime();
    gFormMain->HelpTips(QStringLiteral("one"));
    // Repeating the pending text leaves the countdown running, so the remaining time can only have
    // shrunk.
    QVERIFY(timer->remainingTime() <= remaining);
    gFormMain->HelpTips(QStringLiteral("two"));
    // A different text starts the countdown over, near 125 ms again.
    QVERIFY(timer->remainingTime() > remaining);
    QTRY_COMPARE(bar->helpLine(), QStringLiteral("two"));
    // The tip already shown does not come again when the timer has stopped.
    gFormMain->HelpTips(QStringLiteral("two"));
    QVERIFY(!timer->isActive());
}

void tst_Toolbar::monitorGesture_data()
{
    // presses lists clicks in order: picture for the machine picture, sidebar for box 0, or else a
    // toolbar button index.
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<bool>("opens");

    // The rows show the gesture: picture, help button 7, picture; a repeated first picture press
    // still counts, any other press between breaks it, and starting with button 7 does not begin
    // it.
    QTest::newRow("picture, help button, picture")
            << QStringList{"picture", "7", "picture"} << true;
    QTest::newRow("picture twice, help button, picture")
            << QStringList{"picture", "picture", "7", "picture"} << true;
    QTest::newRow("picture, other button, picture")
            << QStringList{"picture", "3", "picture"} << false;
    QTest::newRow("picture, sidebar, help button, picture")
            << QStringList{"picture", "sidebar", "7", "picture"} << false;
    QTest::newRow("help button, picture") << QStringList{"7", "picture"} << false;
}

void tst_Toolbar::monitorGesture()
{
    QFETCH(QStringList, presses);
    QFETCH(bool, opens);

    // Box 0 of the machine menu posts STARTONLINEMACHINE; recording it gives the sidebar press a
    // command the test handles.
    record(QStringLiteral("STARTONLINEMACHINE"));
    gContextManager->StartContext(QStringLiteral("Ortavo\\Offline"));
    QVERIFY(gContextManager->CurrentContext());
    int opened = 0;
    QTimer watch;
    // Polls every 10 ms for a visible top-level named FormShowMonitor, counts each sighting and
    // cancels it, so the list cannot stay open and hold up the test.
    connect(&watch, &QTimer::timeout, this, [&opened] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("FormShowMonitor") && w->isVisible()) {
                ++opened;
                w->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
            }
        }
    });
    watch.start(10);

    auto *picture = gFormMain->findChild<QWidget *>(QStringLiteral("picCMMStatus"));
    QVERIFY(picture && picture->isVisible());
    const qint16 menu = gFormMain->currentMenu();
    for (const QString &press : presses) {
        if (press == QLatin1String("picture")) {
            QTest::mouseClick(picture, Qt::LeftButton);
        } else if (press == QLatin1String("sidebar")) {
            QTest::mouseClick(box(0), Qt::LeftButton);
        } else {
            const int i = press.toInt();
            // Read before the click: a press of button 7 while the gesture is at state 1 belongs
            // to the gesture.
            const bool partOfGesture = gFormMain->gesture().State() == 1 && i == 7;
            QTest::mouseClick(toolbarButton(i), Qt::LeftButton);
            // The gesture's press does nothing else; any other press works as always.
            QCOMPARE(gFormMain->currentMenu(), partOfGesture ? menu : qint16(i));
        }
    }
    if (opens) {
        QTRY_COMPARE(opened, 1);
        // Once the list has opened, the gesture is back at state 0.
        QCOMPARE(gFormMain->gesture().State(), qint16(0));
    } else {
        // 150 ms gives the 10 ms watch many chances to see a list that should not open.
        QTest::qWait(150);
        QCOMPARE(opened, 0);
    }
}

void tst_Toolbar::accessibility()
{
    record(QStringLiteral("STOPMACHINE"));
    // Every toolbar button is a pressable accessible button named after its caption, with the
    // whitespace collapsed by simplified.
    for (int i = 0; i < MainToolbar::Buttons; ++i) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(toolbarButton(i));
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name), gFormMain->toolbar()->caption(i).simplified());
        QVERIFY(iface->actionInterface());
        QVERIFY(iface->actionInterface()->actionNames().contains(
                QAccessibleActionInterface::pressAction()));
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(toolbarButton(6))->text(QAccessible::Name),
             QStringLiteral("Measure, Run or Program"));

    // Pressing a toolbar button opens its menu; pressing a sidebar button posts its command.
    QAccessibleInterface *settings = QAccessible::queryAccessibleInterface(toolbarButton(2));
    // The press action selects menu 2 at once, and the button then reports the pressed state.
    settings->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(gFormMain->currentMenu(), qint16(2));
    QVERIFY(settings->state().pressed);
    // Back to the machine menu, whose box 2 is the entry posting STOPMACHINE.
    gFormMain->SelectMenu(1);
    QAccessibleInterface *stop = QAccessible::queryAccessibleInterface(box(2));
    QCOMPARE(stop->role(), QAccessible::Button);
    QCOMPARE(stop->text(QAccessible::Name), QStringLiteral("Stop Machine"));
    stop->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The command runs from the queue, hence the wait.
    QTRY_COMPARE(m_ran, QStringList{"STOPMACHINE"});
}

void tst_Toolbar::showShellOpensExitMenu()
{
    // ShowShell selects the exit menu, index 0, and presses its toolbar button.
    gFormMain->ShowShell();
    QCOMPARE(gFormMain->currentMenu(), qint16(0));
    QVERIFY(gFormMain->toolbar()->pressed(0));
    QCOMPARE(frame()->caption(), ShellFixture::text(42063));
    // The window may become visible only later, and it must not be kept above other windows.
    QTRY_VERIFY(gFormMain->isVisible());
    QVERIFY(!(gFormMain->windowFlags() & Qt::WindowStaysOnTopHint));
}

void tst_Toolbar::nothingRunsAfterUnload()
{
    // A command still queued when the shell ends finds its managers gone: it must not run.
    record(QStringLiteral("LATE"));
    // Posted commands run later from the queue, as sidebarPress shows, so LATE is still pending
    // when EndShell starts.
    gFormMain->PostCommand(QStringLiteral("LATE"));
    modStartup::EndShell(); // pumps events for a second after the window is unloaded
    QVERIFY(m_ran.isEmpty());
}

ZELK_TEST_MAIN_ON_SCREEN(tst_Toolbar, 1024, 768)
#include "tst_toolbar.moc"
