#pragma once

#include "monitorwindow.h"

class QLabel;

// The status monitor: the axis positions as a digital read-out in the user's units, the
// machine's state and what it is fitted with.
class StatusMonitor : public MonitorWindow
{
    Q_OBJECT

public:
    StatusMonitor(const MonitorSettings &settings,
                  const QString &sCaption,
                  SimulatedController *controller,
                  QWidget *parent = nullptr);

    void setLargeFormat(bool bLarge) override;

protected:
    void settingsChanged() override;

private:
    void showPosition();
    void showEquipment();
    void showState(int iState);

    QLabel *lblAxis[3] = {};
    QLabel *lblUnit = nullptr;
    QLabel *lblState = nullptr;
    QLabel *lblEquipment = nullptr;
};
