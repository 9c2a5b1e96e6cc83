#include "windowframes.h"

#include "windowframe.h"
#include "windowmanager.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

const char InstalledProperty[] = "zelkWindowFramesInstalled";
const QLatin1String FrameName("WindowFrame");

bool isFrame(const QObject *o)
{
    return o->objectName() == FrameName;
}

// Windows that a window manager would decorate: not frameless, not bypassing it, not pop-ups,
// tool tips or splash screens, not covering the whole screen.
bool wantsFrame(const QWidget *w)
{
    if (!w || !w->isWindow() || isFrame(w) || w->testAttribute(Qt::WA_DontShowOnScreen))
        return false;
    if (w->windowFlags() & (Qt::FramelessWindowHint | Qt::BypassWindowManagerHint))
        return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        break;
    default:
        return false;
    }
    return !(w->windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
}

// A window the operator works in (the main window, a dialog), framed or not; not a pop-up.
bool isPlainWindow(const QWidget *w)
{
    const Qt::WindowType type = w->windowType();
    return (type == Qt::Window || type == Qt::Dialog) && !isFrame(w);
}

// Moves w, never resizing it, so that it and its frame lie on its screen's free area. A frame
// taller than the screen keeps the window itself whole; only then does the strip go past the edge.
void keepOnScreen(QWidget *w)
{
    const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins m = WindowFrame::margins(screen);
    QRect outer = w->geometry().marginsAdded(m);
    if (area.contains(outer))
        return;
    if (outer.right() > area.right())
        outer.moveRight(area.right());
    if (outer.left() < area.left())
        outer.moveLeft(area.left());
    if (outer.bottom() > area.bottom())
        outer.moveBottom(area.bottom());
    if (outer.top() < area.top())
        outer.moveTop(area.top());
    QRect client = outer.marginsRemoved(m);
    if (client.bottom() > area.bottom())
        client.moveBottom(area.bottom());
    if (client.top() < area.top())
        client.moveTop(area.top());
    w->move(client.topLeft());
}

// The frame just below its window, both on top. Platforms without a stacking order (the tests'
// offscreen one) are not asked.
void raisePair(QWidget *frame, QWidget *w)
{
    if (!WindowFrame::platformStacks())
        return;
    frame->raise();
    w->raise();
}

class FrameKeeper : public QObject
{
public:
    explicit FrameKeeper(QObject *parent)
        : QObject(parent)
    {}

    bool eventFilter(QObject *o, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowTitleChange:
        case QEvent::WindowActivate:
        case QEvent::WindowStateChange:
            break;
        default:
            return false;
        }
        if (!o->isWidgetType() || isFrame(o))
            return false;
        auto *w = static_cast<QWidget *>(o);
        if (!w->isWindow())
            return false;
        switch (e->type()) {
        case QEvent::Show:
            shown(w);
            break;
        case QEvent::Hide:
            hidden(w);
            break;
        case QEvent::WindowActivate:
            activated(w);
            break;
        case QEvent::Resize:
            if (WindowFrame *frame = visibleFrame(w)) {
                keepOnScreen(w);
                frame->follow();
            }
            break;
        case QEvent::WindowStateChange:
            // Full screen or maximised has no frame; back to normal has it again.
            if (WindowFrame *frame = frameOf(w); frame && m_below.contains(w)) {
                if (!wantsFrame(w)) {
                    frame->hide();
                } else if (w->isVisible() && !frame->isVisible()) {
                    keepOnScreen(w);
                    frame->follow();
                    frame->show();
                    scheduleRestack();
                }
            }
            break;
        default: // moved, retitled
            if (WindowFrame *frame = visibleFrame(w))
                frame->follow();
            break;
        }
        return false;
    }

private:
    static WindowFrame *frameOf(const QWidget *w)
    {
        return w->findChild<WindowFrame *>(FrameName, Qt::FindDirectChildrenOnly);
    }
    static WindowFrame *visibleFrame(const QWidget *w)
    {
        WindowFrame *frame = frameOf(w);
        return frame && frame->isVisible() ? frame : nullptr;
    }

    void shown(QWidget *w)
    {
        if (!wantsFrame(w)) {
            // The main window needs the keyboard as much, and coming back (the shell to the
            // front) it must not bury the dialogs.
            if (isPlainWindow(w) && !WindowManager::running()) {
                giveKeyboard(w);
                scheduleRestack();
            }
            return;
        }
        WindowFrame *frame = frameOf(w);
        if (WindowManager::running()) {
            if (frame)
                frame->deleteLater();
            return;
        }
        if (!frame) {
            frame = new WindowFrame(w);
            connect(w, &QObject::destroyed, this, [this, w] { m_below.remove(w); });
        }
        // Shown before the window is mapped and raised before it: just below it, above the rest.
        keepOnScreen(w);
        frame->follow();
        // The platform may still place the window as it is mapped, without a move event.
        if (QWindow *handle = w->windowHandle()) {
            connect(handle, &QWindow::xChanged, frame, &WindowFrame::follow, Qt::UniqueConnection);
            connect(handle, &QWindow::yChanged, frame, &WindowFrame::follow, Qt::UniqueConnection);
        }
        frame->show();
        raisePair(frame, w);
        m_order.removeAll(w);
        m_order.append(w);
        QWidget *active = QApplication::activeWindow();
        m_below.insert(w, active != w ? active : nullptr);
        giveKeyboard(w);
        scheduleRestack();
    }

    // Nobody else gives a new window the keyboard on a bare X server. Given once the window
    // is mapped, after the restack, so that a modal window still open keeps it.
    void giveKeyboard(QWidget *w)
    {
        if (w->testAttribute(Qt::WA_ShowWithoutActivating)
            || (w->windowFlags() & Qt::WindowDoesNotAcceptFocus)) {
            return;
        }
        m_wantsKeyboard = w;
        scheduleRestack();
    }

    void hidden(QWidget *w)
    {
        if (!m_below.contains(w))
            return;
        if (WindowFrame *frame = frameOf(w))
            frame->hide();
        m_order.removeAll(w);
        const QPointer<QWidget> below = m_below.take(w);
        // On a bare X server the keyboard went with the window: give it to the one below,
        // unless another window has taken it meanwhile.
        QWidget *active = QApplication::activeWindow();
        if (active && active != w && active->isVisible())
            return;
        if (QWidget *next = nextActive(below, w))
            next->activateWindow();
    }

    QWidget *nextActive(QWidget *below, const QWidget *closed) const
    {
        // A modal window still open blocks all others, whoever had the keyboard before.
        if (QWidget *modal = QApplication::activeModalWidget();
            modal && modal != closed && modal->isVisible()) {
            return modal;
        }
        if (below && below->isVisible() && !isFrame(below))
            return below;
        if (closed->parentWidget() && closed->parentWidget()->window()->isVisible())
            return closed->parentWidget()->window();
        for (auto it = m_order.crbegin(); it != m_order.crend(); ++it) {
            if (*it && (*it)->isVisible())
                return *it;
        }
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows) {
            if (w != closed && w->isVisible() && isPlainWindow(w))
                return w;
        }
        return nullptr;
    }

    void activated(QWidget *w)
    {
        if (visibleFrame(w)) {
            m_order.removeAll(w);
            m_order.append(w);
            scheduleRestack();
        } else if (isPlainWindow(w) && !m_order.isEmpty()) {
            scheduleRestack();
        }
    }

    void scheduleRestack()
    {
        if (m_restackPending)
            return;
        m_restackPending = true;
        QTimer::singleShot(0, this, [this] {
            m_restackPending = false;
            restack();
        });
    }

    // Framed windows above the plain ones, in the order they were last shown or worked; modal
    // ones above those, and the ones that ask to stay on top above all. A modal window keeps
    // the keyboard: should a window it blocks have taken it, it takes it back.
    void restack()
    {
        QList<QWidget *> plain;
        QList<QWidget *> modal;
        QList<QWidget *> onTop;
        m_order.removeIf([](const QPointer<QWidget> &w) { return !w || !w->isVisible(); });
        for (const QPointer<QWidget> &w : std::as_const(m_order)) {
            if (!visibleFrame(w))
                continue;
            if (w->windowFlags() & Qt::WindowStaysOnTopHint)
                onTop.append(w);
            else if (w->isModal())
                modal.append(w);
            else
                plain.append(w);
        }
        QWidget *keeper = nullptr;
        for (const QList<QWidget *> &layer : {plain, modal, onTop}) {
            for (QWidget *w : layer) {
                raisePair(frameOf(w), w);
                if (w->isModal())
                    keeper = w;
            }
        }
        // Asked again even when Qt counts it active: a window it blocks may hold the X keyboard.
        QWidget *target = keeper ? keeper : m_wantsKeyboard.data();
        m_wantsKeyboard = nullptr;
        if (target && target->isVisible())
            target->activateWindow();
    }

    QList<QPointer<QWidget>> m_order; // framed windows, lowest first
    QHash<const QWidget *, QPointer<QWidget>> m_below;
    QPointer<QWidget> m_wantsKeyboard;
    bool m_restackPending = false;
};

} // namespace

void WindowFrames::install()
{
    if (!qApp || installed())
        return;
    qApp->setProperty(InstalledProperty, true);
    qApp->installEventFilter(new FrameKeeper(qApp));
}

bool WindowFrames::installed()
{
    return qApp && qApp->property(InstalledProperty).toBool();
}

bool WindowFrames::framesWindow(const QWidget *window)
{
    return installed() && wantsFrame(window) && !WindowManager::running();
}

QMargins WindowFrames::frameMargins(QWidget *window)
{
    if (!window)
        return {};
    if (framesWindow(window))
        return WindowFrame::margins(window->screen());
    const QWindow *handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

void WindowFrames::moveFrameTo(QWidget *window, QPoint topLeft)
{
    if (!window)
        return;
    if (framesWindow(window)) {
        const QMargins m = WindowFrame::margins(window->screen());
        window->move(topLeft + QPoint(m.left(), m.top()));
    } else {
        window->move(topLeft);
    }
}

QWidget *WindowFrames::frameOf(const QWidget *window)
{
    return window ? window->findChild<QWidget *>(FrameName, Qt::FindDirectChildrenOnly) : nullptr;
}
