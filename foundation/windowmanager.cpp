#include "windowmanager.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QVariant>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

const char AnswerProperty[] = "zelkWindowManagerForTests";

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template<typename T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t atom(xcb_connection_t *c, const QByteArray &name, bool onlyIfExists)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            c,
            xcb_intern_atom(c, onlyIfExists ? 1 : 0, uint16_t(name.size()), name.constData()),
            nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t windowProperty(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property)
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32
        || xcb_get_property_value_length(reply.get()) < 4) {
        return XCB_WINDOW_NONE;
    }
    return *static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
}

// EWMH: the root names a window that names itself the same way. A manager that ended leaves
// the root's property behind, naming a window that no longer exists or no longer answers.
bool announcesItself(xcb_connection_t *c, xcb_window_t root)
{
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK", true);
    if (check == XCB_ATOM_NONE)
        return false;
    const xcb_window_t child = windowProperty(c, root, check);
    return child != XCB_WINDOW_NONE && windowProperty(c, child, check) == child;
}

// ICCCM 2.0: a manager owns the selection WM_S<screen>.
bool ownsSelection(xcb_connection_t *c, int screen)
{
    const xcb_atom_t selection = atom(c, "WM_S" + QByteArray::number(screen), false);
    if (selection == XCB_ATOM_NONE)
        return false;
    const Reply<xcb_get_selection_owner_reply_t> reply(
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    return reply && reply->owner != XCB_WINDOW_NONE;
}

// Every manager, old ones such as twm included, holds the redirect of the root's substructure,
// and only one client can. Asking for it answers the question; the server is grabbed
// meanwhile, so no other client's window can be redirected to us in the moment we hold it.
bool holdsRedirect(xcb_connection_t *c, xcb_window_t root)
{
    xcb_grab_server(c);
    const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr));
    bool held = false;
    if (attributes) {
        const uint32_t ours = attributes->your_event_mask;
        const uint32_t probe = ours | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        xcb_generic_error_t *error = xcb_request_check(
                c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &probe));
        held = error != nullptr;
        std::free(error);
        if (!held)
            xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &ours);
    }
    xcb_ungrab_server(c);
    xcb_flush(c);
    return held;
}

bool x11ManagerRunning()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return true; // nothing to ask: leave the windows as the platform draws them
    int screen = 0;
    const QByteArray display = qgetenv("DISPLAY");
    char *host = nullptr;
    int number = 0;
    if (xcb_parse_display(
                display.isEmpty() ? nullptr : display.constData(), &host, &number, &screen)
        == 0) {
        screen = 0;
    }
    std::free(host);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen && it.rem > 0; ++i)
        xcb_screen_next(&it);
    if (it.rem <= 0)
        return true;
    const xcb_window_t root = it.data->root;
    return announcesItself(c, root) || ownsSelection(c, screen) || holdsRedirect(c, root);
}

} // namespace

bool WindowManager::running()
{
    if (!qGuiApp)
        return false;
    if (const QVariant answer = qGuiApp->property(AnswerProperty); answer.isValid())
        return answer.toBool();
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        return x11ManagerRunning();
    // Platforms that draw straight to a screen, and the tests' offscreen one, have no manager.
    for (const char *bare : {"offscreen", "minimal", "eglfs", "linuxfb", "vnc", "vkkhrdisplay"}) {
        if (platform == QLatin1String(bare))
            return false;
    }
    return true;
}

void WindowManager::setAnswerForTests(bool present)
{
    if (qGuiApp)
        qGuiApp->setProperty(AnswerProperty, present);
}

void WindowManager::clearAnswerForTests()
{
    if (qGuiApp)
        qGuiApp->setProperty(AnswerProperty, QVariant());
}
