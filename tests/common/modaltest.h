#pragma once

#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <type_traits>

namespace ModalTest {

// What becomes of a window that act leaves open: a failure, or just closed (a look at it).
enum class LeftOpen { Fails, Closes };

// Calls show(), which shows a modal window and waits for it, and works the window through act as
// an operator would once it is shown and active. window is the window itself or a function that
// gives it (null until it exists); act takes the window or nothing. A window that act leaves open
// is closed, so a failed check cannot hang. Gives show()'s result; fails if no window was shown.
template<typename Window, typename Act, typename Show>
auto operate(Window window, Act act, Show show, LeftOpen leftOpen = LeftOpen::Fails)
{
    const auto find = [&] {
        if constexpr (std::is_invocable_v<Window>)
            return window();
        else
            return window;
    };
    bool acted = false;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
        const auto shown = find();
        if (acted || !shown || !shown->isVisible())
            return;
        acted = true;
        timer.stop();
        const QPointer<QWidget> open(shown);
        if (!QTest::qWaitForWindowActive(shown))
            QTest::qFail("the window never became active", __FILE__, __LINE__);
        else if constexpr (std::is_invocable_v<Act, decltype(shown)>)
            act(shown);
        else
            act();
        if (open && open->isVisible()) {
            if (auto *dialog = qobject_cast<QDialog *>(open.data()))
                dialog->reject();
            else
                open->close();
            if (leftOpen == LeftOpen::Fails && !QTest::currentTestFailed())
                QTest::qFail("the window was left open", __FILE__, __LINE__);
        }
    });
    timer.start();
    const auto checkShown = [&] {
        if (!acted)
            QTest::qFail("the window was never shown", __FILE__, __LINE__);
    };
    if constexpr (std::is_void_v<decltype(show())>) {
        show();
        checkShown();
    } else {
        const auto result = show();
        checkShown();
        return result;
    }
}

} // namespace ModalTest
