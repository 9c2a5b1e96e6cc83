#pragma once

class QAbstractScrollArea;

// What the application dialogs share.
namespace AppTouch {

// A finger dragged over the view scrolls it.
void scrollByTouch(QAbstractScrollArea *view);

} // namespace AppTouch
