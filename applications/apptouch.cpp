/*
 * Turns touch drags on a scroll view's viewport into kinetic scrolling through QScroller.
 */
#include "apptouch.h"

#include "regentry.h"
#include "shellerror.h"
#include "storekeys.h"

#include <QAbstractScrollArea>
#include <QScroller>

namespace AppTouch {

void scrollByTouch(QAbstractScrollArea *view)
{
    QScroller::grabGesture(view->viewport(), QScroller::TouchGesture);
}

} // namespace AppTouch
