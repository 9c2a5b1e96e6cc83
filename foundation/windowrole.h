#pragma once

#include <QAccessible>

class QWidget;

// Screen readers and automation tools on the accessibility bus see a plain top-level QWidget as
// a "filler"; this gives a window the role it has for the operator (a window, dialog or alert)
// with its title as its name.
namespace WindowRole {

void set(QWidget *window, QAccessible::Role role = QAccessible::Window);

} // namespace WindowRole
