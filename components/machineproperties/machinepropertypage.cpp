#include "machinepropertypage.h"

#include "formmachineproperties.h"
#include "hoststore.h"
#include "regentry.h"
#include "shellerror.h"

#include <QApplication>

MachinePropertyPage::MachinePropertyPage(QObject *parent)
    : QObject(parent)
{}

bool MachinePropertyPage::EditProperties(const QString &sMachineKey,
                                         const QString &sUserKey,
                                         const QVariant &vLanguage)
{
    // The page is English whatever the language; it has no string tables of its own.
    Q_UNUSED(sUserKey)
    Q_UNUSED(vLanguage)
    HostStore::follow();
    RegEntry reg;
    if (sMachineKey.isEmpty() || !reg.TestKey(sMachineKey)) {
        throw ShellError(5001,
                         QStringLiteral("MachinePropertyPage.EditProperties"),
                         QStringLiteral("The machine key \"%1\" does not exist.").arg(sMachineKey));
    }
    FormMachineProperties form(sMachineKey, QApplication::activeWindow());
    return form.exec() == QDialog::Accepted;
}
