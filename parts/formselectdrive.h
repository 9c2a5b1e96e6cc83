#pragma once

#include "dialogbase.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

// Chooses what the part tree shows: the repository ("*") or one mounted drive (its mount
// point). "" when cancelled; the window's close box keeps the choice, as OK does.
class FormSelectDrive : public DialogBase
{
    Q_OBJECT

public:
    explicit FormSelectDrive(QWidget *parent = nullptr);

    QString SelectDrive();

protected:
    void layoutControls() override;
    void loadTexts() override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void optionChanged();
    void driveChanged();

    QGroupBox *fraDrive = nullptr;
    QRadioButton *optDrive0 = nullptr;
    QRadioButton *optDrive1 = nullptr;
    QLabel *lblSelectDrive = nullptr;
    QListWidget *drvSelect = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QString m_result;
};
