#pragma once

#include <QMargins>
#include <QPoint>

class QWidget;

// Dialogs that look like dialogs without a window manager (a kiosk's bare X server, the tests'
// offscreen platform). Installed once on the application, it gives every top-level window that
// asks for decorations (not frameless, not full screen, no pop-up) a border and its title
// (`WindowFrame`), keeps such windows above the plain ones below them (the main window), modal
// ones on top, gives a window the keyboard when it opens and gives it back to the window below
// when it closes. Whether a manager runs is asked again at each window's show; with one,
// nothing is added.
namespace WindowFrames {

// On the running QApplication; calling it again, from any copy of this code, does nothing.
void install();
bool installed();

// Whether window gets a frame of ours now (no window manager, and a window that wants one).
bool framesWindow(const QWidget *window);
// The frame's width on each side: ours, the window manager's as far as it is known, or none.
QMargins frameMargins(QWidget *window);
// Puts window so that the top-left corner of its frame, whoever draws it, lies at topLeft.
void moveFrameTo(QWidget *window, QPoint topLeft);
// The frame drawn around window, or null.
QWidget *frameOf(const QWidget *window);

} // namespace WindowFrames
