#include "statusmonitor.h"

#include "screenscale.h"
#include "simulatedcontroller.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>

namespace {

constexpr double MmPerInch = 25.4;

} // namespace

StatusMonitor::StatusMonitor(const MonitorSettings &settings,
                             const QString &sCaption,
                             SimulatedController *controller,
                             QWidget *parent)
    : MonitorWindow(settings, sCaption, controller, parent)
    , lblUnit(new QLabel(this))
    , lblState(new QLabel(this))
    , lblEquipment(new QLabel(this))
{
    auto *grid = new QGridLayout(this);
    const char *names[] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        auto *name = new QLabel(QLatin1String(names[i]), this);
        QFont f = name->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.6);
        name->setFont(f);
        lblAxis[i] = new QLabel(this);
        lblAxis[i]->setObjectName(QStringLiteral("lblAxis%1").arg(QLatin1String(names[i])));
        lblAxis[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lblAxis[i]->setAccessibleDescription(
                QStringLiteral("%1 position").arg(QLatin1String(names[i])));
        lblAxis[i]->setStyleSheet(QStringLiteral("QLabel { background: #101418; color: #7CFC8A; "
                                                 "border-radius: 3px; padding: 2px 8px; }"));
        grid->addWidget(name, i, 0);
        grid->addWidget(lblAxis[i], i, 1);
    }
    lblUnit->setObjectName(QStringLiteral("lblUnit"));
    lblState->setObjectName(QStringLiteral("lblState"));
    lblEquipment->setObjectName(QStringLiteral("lblEquipment"));
    lblEquipment->setWordWrap(true);
    grid->addWidget(lblUnit, 0, 2);
    grid->addWidget(lblState, 3, 0, 1, 3);
    grid->addWidget(lblEquipment, 4, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);
    setLargeFormat(false);

    if (controller) {
        showEquipment();
        connect(controller,
                &SimulatedController::configChanged,
                this,
                &StatusMonitor::showEquipment);
        connect(controller,
                &SimulatedController::positionChanged,
                this,
                &StatusMonitor::showPosition);
        connect(controller, &SimulatedController::stateChanged, this, &StatusMonitor::showState);
        showState(controller->state());
    }
    settingsChanged();
    finishSetup();
}

void StatusMonitor::setLargeFormat(bool bLarge)
{
    MonitorWindow::setLargeFormat(bLarge);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setBold(true);
    mono.setPointSize(ScreenScale().labelFontSize() * (bLarge ? 2 : 3) / (bLarge ? 1 : 2));
    for (QLabel *axis : lblAxis)
        axis->setFont(mono);
}

void StatusMonitor::settingsChanged()
{
    lblUnit->setText(settings().inches ? QStringLiteral("in") : QStringLiteral("mm"));
    showPosition();
}

void StatusMonitor::showEquipment()
{
    const SimulatedController *machine = controller();
    if (!machine)
        return;
    const MachineConfig &config = machine->config();
    QStringList fitted;
    fitted << (config.option(QStringLiteral("PH10Available")) ? QStringLiteral("PH10 head")
                                                              : QStringLiteral("fixed head"));
    if (config.option(QStringLiteral("RotaryTableAvailable")))
        fitted << QStringLiteral("rotary table");
    if (config.option(QStringLiteral("ProbeRackAvailable")))
        fitted << QStringLiteral("probe rack");
    lblEquipment->setText(QStringLiteral("%1, %2\nFitted with: %3. Up to %4 mm/s.")
                                  .arg(config.model.isEmpty() ? config.name : config.model,
                                       config.values.value(QStringLiteral("SERIALNUMBER")),
                                       fitted.join(QStringLiteral(", ")))
                                  .arg(config.maxSpeed));
}

void StatusMonitor::showPosition()
{
    const SimulatedController *machine = controller();
    if (!machine)
        return;
    const QVector3D p = machine->position();
    const bool inches = settings().inches;
    for (int i = 0; i < 3; ++i) {
        const double value = inches ? p[i] / MmPerInch : p[i];
        lblAxis[i]->setText(QString::number(value, 'f', inches ? 4 : 3));
    }
}

void StatusMonitor::showState(int iState)
{
    lblState->setText(QStringLiteral("State: %1").arg(SimulatedController::stateName(iState)));
}
