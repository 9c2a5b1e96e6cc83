#pragma once

// Whether a window manager decorates and orders the application's windows.
namespace WindowManager {

// Asked of the display each time, so a manager that starts or ends later is seen. On X11: a
// manager that announces itself (_NET_SUPPORTING_WM_CHECK, the WM_Sn selection) or one that does
// not, found by the redirect of the root window's substructure that only one client can hold.
// Wayland always has a compositor that decorates; the offscreen platform of the tests and the
// bare frame-buffer platforms have none.
bool running();

// For tests: take `present` as the answer instead of asking the display, until cleared.
// Kept on the application, so every copy of this code in the process (plugins link the
// foundation statically) gives the same answer.
void setAnswerForTests(bool present);
void clearAnswerForTests();

} // namespace WindowManager
