#pragma once

#include "machinesettings.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The property page's dialog: the machine's name, its options and its start-up time, sized for
// a finger. Save writes and closes; Cancel closes without writing.
class FormMachineProperties : public QDialog
{
    Q_OBJECT

public:
    FormMachineProperties(const QString &sMachineKey, QWidget *parent = nullptr);

    MachineSettings edited() const;

private:
    void save();

    QString m_machineKey;
    MachineSettings m_stored;
    QLineEdit *txtName = nullptr;
    QSpinBox *spnStartupSeconds = nullptr;
    QList<QCheckBox *> chkOptions;
    QLabel *lblProblem = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCancel = nullptr;
};
