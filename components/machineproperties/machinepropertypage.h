#pragma once

#include <QObject>
#include <QVariant>

// The machine property page component: edits a machine key's name, options and start-up time
// in a modal dialog.
class MachinePropertyPage : public QObject
{
    Q_OBJECT

public:
    explicit MachinePropertyPage(QObject *parent = nullptr);

    // True when the operator saved; false when he cancelled (nothing is written then).
    Q_INVOKABLE bool
    EditProperties(const QString &sMachineKey, const QString &sUserKey, const QVariant &vLanguage);
};
