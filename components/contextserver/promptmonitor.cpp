#include "promptmonitor.h"

#include "elidinglabel.h"
#include "screenscale.h"
#include "simulatedcontroller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

namespace {

constexpr int HistoryLength = 50;

QString stateColour(int iState)
{
    switch (iState) {
    case SimulatedController::Ready:
        return QStringLiteral("#2e7d32");
    case SimulatedController::Stopped:
    case SimulatedController::Fault:
    case SimulatedController::NotAvailable:
        return QStringLiteral("#c62828");
    case SimulatedController::Off:
        return QStringLiteral("#616161");
    default:
        return QStringLiteral("#ef6c00");
    }
}

} // namespace

PromptMonitor::PromptMonitor(const MonitorSettings &settings,
                             const QString &sCaption,
                             SimulatedController *controller,
                             QWidget *parent)
    : MonitorWindow(settings, sCaption, controller, parent)
    , lblMachine(new ElidingLabel(this))
    , lblState(new QLabel(this))
    , lblPrompt(new QLabel(this))
    , lstHistory(new QListWidget(this))
    , cmdStop(new QPushButton(QStringLiteral("Stop"), this))
    , cmdReset(new QPushButton(QStringLiteral("Reset"), this))
{
    lblMachine->setObjectName(QStringLiteral("lblMachine"));
    lblState->setObjectName(QStringLiteral("lblState"));
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lstHistory->setObjectName(QStringLiteral("lstHistory"));
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    cmdReset->setObjectName(QStringLiteral("cmdReset"));

    QFont bold = lblMachine->font();
    bold.setBold(true);
    lblMachine->setFont(bold);
    const ScreenScale scale;
    lblState->setAlignment(Qt::AlignCenter);
    lblState->setMinimumWidth(scale.pixels(80));
    lblPrompt->setWordWrap(true);
    lblPrompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblPrompt->setMinimumHeight(scale.pixels(40));
    lblPrompt->setFrameShape(QFrame::StyledPanel);
    lblPrompt->setMargin(8);
    lstHistory->setSelectionMode(QAbstractItemView::NoSelection);
    lstHistory->setFocusPolicy(Qt::NoFocus);
    lstHistory->setAccessibleName(QStringLiteral("Recent prompts"));
    cmdStop->setStyleSheet(QStringLiteral("QPushButton { background: #c62828; color: white; "
                                          "font-weight: bold; padding: 6px 18px; }"
                                          "QPushButton:disabled { background: #e0a0a0; }"));
    cmdStop->setToolTip(QStringLiteral("Emergency stop: halts every axis at once"));
    cmdReset->setToolTip(QStringLiteral("Homes the machine again after a stop or a fault"));
    for (QPushButton *button : {cmdStop, cmdReset})
        button->setAccessibleName(button->text());

    auto *top = new QHBoxLayout;
    top->addWidget(lblMachine, 1);
    top->addWidget(lblState);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdReset);
    buttons->addWidget(cmdStop);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lblPrompt);
    layout->addWidget(lstHistory, 1);
    layout->addLayout(buttons);

    if (controller) {
        lblMachine->setText(controller->config().name);
        connect(controller, &SimulatedController::configChanged, this, [this] {
            if (const SimulatedController *machine = this->controller())
                lblMachine->setText(machine->config().name);
        });
        connect(controller, &SimulatedController::stateChanged, this, &PromptMonitor::showState);
        connect(controller, &SimulatedController::promptChanged, this, &PromptMonitor::showPrompt);
        connect(cmdStop, &QPushButton::clicked, controller, &SimulatedController::emergencyStop);
        connect(cmdReset, &QPushButton::clicked, controller, &SimulatedController::reset);
        showState(controller->state());
        if (!controller->prompt().isEmpty())
            showPrompt(controller->prompt());
    }
    finishSetup();
}

void PromptMonitor::setLargeFormat(bool bLarge)
{
    MonitorWindow::setLargeFormat(bLarge);
    const int label = ScreenScale().labelFontSize();
    QFont f = lblPrompt->font();
    f.setPointSize(bLarge ? label * 3 / 2 : label + 1);
    lblPrompt->setFont(f);
}

void PromptMonitor::showState(int iState)
{
    lblState->setText(SimulatedController::stateName(iState));
    lblState->setStyleSheet(
            QStringLiteral("QLabel { background: %1; color: white; "
                           "font-weight: bold; border-radius: 4px; padding: 4px 10px; }")
                    .arg(stateColour(iState)));
    cmdStop->setEnabled(iState != SimulatedController::Stopped
                        && iState != SimulatedController::NotAvailable
                        && iState != SimulatedController::Off);
    cmdReset->setEnabled(iState == SimulatedController::Stopped
                         || iState == SimulatedController::Fault);
}

void PromptMonitor::showPrompt(const QString &sPrompt)
{
    lblPrompt->setText(sPrompt);
    auto *item = new QListWidgetItem(QStringLiteral("%1  %2").arg(
            QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), sPrompt));
    item->setToolTip(sPrompt);
    lstHistory->insertItem(0, item);
    while (lstHistory->count() > HistoryLength)
        delete lstHistory->takeItem(lstHistory->count() - 1);
}
