#pragma once

#include <QAccessible>

class QWidget;

namespace AccessibleWindow {

// Gives a top-level window of the shell the role that assistive tools announce for it (a plain
// widget window would be a "filler") and, where it has none, the title as its accessible name.
void SetRole(QWidget *window, QAccessible::Role role);

} // namespace AccessibleWindow
