#pragma once

// Working the running shell as an operator does: touches or clicks on its toolbar and sidebar,
// and the dialog a sidebar entry opens, shown and active.

#include "drawnbutton.h"
#include "formmain.h"
#include "modaltest.h"
#include "modglobals.h"
#include "modstartup.h"

#include <QApplication>
#include <QDialog>
#include <QPointingDevice>
#include <QTest>

#include <functional>

namespace Road {

// The touch screen all road tests share (a test device lives as long as the application).
inline QPointingDevice *touchDevice()
{
    static QPointingDevice *device = QTest::createTouchDevice();
    return device;
}

// Starts the shell of the current fixture and waits until its window is active. The teacher's
// automatic start is not what the road tests look at.
inline bool startShell()
{
    touchDevice();
    if (!modStartup::StartShell() || !QTest::qWaitForWindowExposed(gFormMain))
        return false;
    // On an X server without a window manager nobody else hands the window the keyboard.
    if (!gFormMain->isActiveWindow())
        gFormMain->activateWindow();
    if (!QTest::qWaitForWindowActive(gFormMain))
        return false;
    gFormMain->SetCommand(QStringLiteral("STARTTEACHER"), [](const QString &) { return true; });
    return true;
}

// Touches the point at of target (its centre by default), or clicks it with the mouse.
inline void tap(QWidget *target, bool touch, QPoint at = {})
{
    if (at.isNull())
        at = target->rect().center();
    if (!touch) {
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        return;
    }
    QWidget *window = target->window();
    const QPoint p = target->mapTo(window, at);
    QTest::touchEvent(window, touchDevice()).press(0, p, window);
    QTest::touchEvent(window, touchDevice()).release(0, p, window);
}

// Opens toolbar menu `menu` unless it is open and gives back its sidebar entry k, shown.
inline DrawnButton *sidebarEntry(int menu, int k, bool touch)
{
    auto *menuButton
            = gFormMain->findChild<DrawnButton *>(QStringLiteral("picButtons%1").arg(menu));
    if (!menuButton)
        return nullptr;
    auto *entry = gFormMain->findChild<DrawnButton *>(QStringLiteral("picSidebar%1").arg(k));
    // The menu stays open after a command; a second touch of its button would close it.
    if (gFormMain->currentMenu() != menu || !entry || !entry->isVisible())
        tap(menuButton, touch);
    if (!QTest::qWaitFor([&] { return gFormMain->currentMenu() == menu; }))
        return nullptr;
    const bool shown = QTest::qWaitFor([&] {
        entry = gFormMain->findChild<DrawnButton *>(QStringLiteral("picSidebar%1").arg(k));
        return entry && entry->isVisible();
    });
    return shown ? entry : nullptr;
}

// Whether the shell's command queue has nothing left to do.
inline bool commandsDone()
{
    return gFormMain->queue().pending() == 0 && !gFormMain->queue().busy();
}

// Opens toolbar menu `menu` unless it is open, taps its sidebar entry k, works the dialog that
// opens while it is shown and active, and waits until the command has ended.
inline void openFromSidebar(int menu, int k, bool touch, const std::function<void(QDialog *)> &work)
{
    DrawnButton *entry = sidebarEntry(menu, k, touch);
    QVERIFY(entry);
    ModalTest::operate([] { return qobject_cast<QDialog *>(QApplication::activeModalWidget()); },
                       work,
                       [&] {
                           tap(entry, touch);
                           QTRY_VERIFY(commandsDone());
                       });
}

} // namespace Road
