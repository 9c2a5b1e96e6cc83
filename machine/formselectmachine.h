#pragma once

#include "dialogbase.h"

class QLabel;
class QPushButton;

// Asks which machine, on-line or off-line, is meant; gives its key or "" when cancelled.
class FormSelectMachine : public DialogBase
{
    Q_OBJECT

public:
    explicit FormSelectMachine(QWidget *parent = nullptr);

    QString SelectMachine(const QString &sPrompt);

protected:
    void layoutControls() override;
    // Help is the form's cancel button: Esc presses it.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void choose(const QString &sKey);

    QLabel *lblPrompt = nullptr;
    QPushButton *cmdOnline = nullptr;
    QPushButton *cmdOffline = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdHelp = nullptr;
    QString m_chosenKey;
};
