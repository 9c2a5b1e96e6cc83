#include "accessiblewindow.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace AccessibleWindow {

namespace {

const char *const RoleProperty = "zelkShellWindowRole";

QAccessibleInterface *factory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || !widget->isWindow())
        return nullptr;
    const QVariant role = widget->property(RoleProperty);
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Role(role.toInt()));
}

} // namespace

void SetRole(QWidget *window, QAccessible::Role role)
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
    window->setProperty(RoleProperty, int(role));
}

} // namespace AccessibleWindow
