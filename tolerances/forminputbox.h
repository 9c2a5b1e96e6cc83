#pragma once

#include "dialogbase.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the name of a new tolerance scheme.
class FormInputBox : public DialogBase
{
    Q_OBJECT

public:
    explicit FormInputBox(QWidget *parent = nullptr);

    // Shows the box modally; true and the name (without surrounding blanks) after OK.
    bool Invoke(QString &sName);

protected:
    void layoutControls() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openKeyboard();

    QLabel *lblSchemeName = nullptr;
    QLineEdit *txtSchemeName = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    QString sSchemeName;
    bool bExitStatus = false;
};
