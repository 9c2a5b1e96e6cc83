#pragma once

#include "monitorwindow.h"

class ElidingLabel;
class QLabel;
class QListWidget;
class QPushButton;

// The prompt monitor: the machine's state and what it asks of the operator, the recent
// prompts, and the controller's Stop and Reset buttons.
class PromptMonitor : public MonitorWindow
{
    Q_OBJECT

public:
    PromptMonitor(const MonitorSettings &settings,
                  const QString &sCaption,
                  SimulatedController *controller,
                  QWidget *parent = nullptr);

    void setLargeFormat(bool bLarge) override;

private:
    void showState(int iState);
    void showPrompt(const QString &sPrompt);

    ElidingLabel *lblMachine = nullptr;
    QLabel *lblState = nullptr;
    QLabel *lblPrompt = nullptr;
    QListWidget *lstHistory = nullptr;
    QPushButton *cmdStop = nullptr;
    QPushButton *cmdReset = nullptr;
};
