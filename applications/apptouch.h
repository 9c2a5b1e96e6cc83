#pragma once

class QAbstractScrollArea;

// What the application dialogs share.
namespace AppTouch {

// "Touchscreen" of Ortavo\Settings, read at each use; false when it cannot be read.
bool touchScreen();

// A finger dragged over the view scrolls it.
void scrollByTouch(QAbstractScrollArea *view);

} // namespace AppTouch
