#pragma once

#include "dialogbase.h"

class ContextManager;
class QListWidget;
class QPushButton;

// Lets the operator bring one monitor of the running machine to the front.
class FormShowMonitor : public DialogBase
{
    Q_OBJECT

public:
    explicit FormShowMonitor(ContextManager &manager, QWidget *parent = nullptr);

    // Shows the dialog when a machine runs and asks the context to show the chosen monitor.
    void ShowMonitor();
    QString ChosenKey() const { return m_chosenKey; }

protected:
    void loadTexts() override;
    void layoutControls() override;

private:
    void chooseMonitor();

    QListWidget *lstMonitors = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    ContextManager &m_manager;
    QString m_chosenKey;
};

namespace modShowMonitor {
// The monitor list of the main window's hidden gesture; nothing without a running machine.
void ShowMonitor(ContextManager &manager, QWidget *parent);
} // namespace modShowMonitor
