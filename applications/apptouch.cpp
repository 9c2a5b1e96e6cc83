#include "apptouch.h"

#include "regentry.h"
#include "shellerror.h"
#include "storekeys.h"

#include <QAbstractScrollArea>
#include <QScroller>

namespace AppTouch {

bool touchScreen()
{
    try {
        RegEntry reg;
        reg.OpenKey(StoreKeys::settings);
        return reg.GetBoolean(QStringLiteral("Touchscreen"));
    } catch (const ShellError &) {
        return false;
    }
}

void scrollByTouch(QAbstractScrollArea *view)
{
    QScroller::grabGesture(view->viewport(), QScroller::TouchGesture);
}

} // namespace AppTouch
