#include "agentwindow.h"

#include "elidinglabel.h"
#include "screenscale.h"
#include "windowrole.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QIcon stateIcon(AgentWindow::FeatureState state)
{
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (state) {
    case AgentWindow::Waiting:
        p.setPen(QPen(QColor(140, 140, 140), 2));
        p.drawEllipse(QRectF(3, 3, 12, 12));
        break;
    case AgentWindow::Measuring:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(239, 108, 0));
        p.drawPolygon(QPolygonF({QPointF(4, 3), QPointF(15, 9), QPointF(4, 15)}));
        break;
    case AgentWindow::Measured:
        p.setPen(QPen(QColor(46, 125, 50), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3, 9), QPointF(7.5, 14), QPointF(15, 4)}));
        break;
    }
    return QIcon(pixmap);
}

} // namespace

AgentWindow::AgentWindow(const QString &sTitle, const QString &sInstructions, QWidget *parent)
    : QDialog(parent, Qt::Window)
    , lblInstructions(new QLabel(sInstructions, this))
    , lstFeatures(new QListWidget(this))
    , prgTouches(new QProgressBar(this))
    , lblMessage(new QLabel(this))
    , lblResult(new QLabel(this))
    , cmdMeasure(new QPushButton(QStringLiteral("Measure"), this))
    , cmdDone(new QPushButton(QStringLiteral("Done"), this))
    , cmdCancel(new QPushButton(QStringLiteral("Cancel"), this))
    , cmdBack(new QPushButton(QStringLiteral("Back to Zelk Set Up"), this))
{
    WindowRole::set(this, QAccessible::Dialog);
    setObjectName(QStringLiteral("AgentWindow"));
    setWindowTitle(sTitle);
    setModal(false);
    lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    lstFeatures->setObjectName(QStringLiteral("lstFeatures"));
    prgTouches->setObjectName(QStringLiteral("prgTouches"));
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblResult->setObjectName(QStringLiteral("lblResult"));
    cmdMeasure->setObjectName(QStringLiteral("cmdMeasure"));
    cmdDone->setObjectName(QStringLiteral("cmdDone"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdBack->setObjectName(QStringLiteral("cmdBack"));

    const ScreenScale scale;
    auto *heading = new ElidingLabel(this);
    heading->setObjectName(QStringLiteral("lblHeading"));
    heading->setText(sTitle);
    QFont big = heading->font();
    big.setPointSize(scale.headingFontSize());
    big.setBold(true);
    heading->setFont(big);
    lblInstructions->setWordWrap(true);
    lstFeatures->setSelectionMode(QAbstractItemView::NoSelection);
    lstFeatures->setFocusPolicy(Qt::NoFocus);
    lstFeatures->setIconSize(QSize(18, 18));
    lstFeatures->setAccessibleName(QStringLiteral("Features"));
    prgTouches->setFormat(QStringLiteral("%v of %m points"));
    prgTouches->setAccessibleName(QStringLiteral("Points touched"));
    lblMessage->setWordWrap(true);
    lblResult->setWordWrap(true);
    lblResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblResult->setStyleSheet(QStringLiteral("QLabel { color: #1b5e20; font-weight: bold; }"));
    cmdMeasure->setDefault(true);
    cmdDone->setEnabled(false);
    for (QPushButton *button : {cmdMeasure, cmdDone, cmdCancel, cmdBack})
        button->setAccessibleName(button->text());

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdBack);
    buttons->addStretch(1);
    buttons->addWidget(cmdMeasure);
    buttons->addWidget(cmdDone);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(lblInstructions);
    layout->addWidget(lstFeatures, 1);
    layout->addWidget(prgTouches);
    layout->addWidget(lblMessage);
    layout->addWidget(lblResult);
    layout->addLayout(buttons);
    scale.apply(this);
    scale.place(this, scale.windowSize(QSize(520, 420)));

    connect(cmdMeasure, &QPushButton::clicked, this, &AgentWindow::measureRequested);
    connect(cmdDone, &QPushButton::clicked, this, &AgentWindow::doneRequested);
    connect(cmdCancel, &QPushButton::clicked, this, &AgentWindow::cancelRequested);
    connect(cmdBack, &QPushButton::clicked, this, &AgentWindow::shellRequested);
}

void AgentWindow::addFeature(const QString &sText)
{
    auto *item = new QListWidgetItem(stateIcon(Waiting), sText, lstFeatures);
    item->setFlags(Qt::ItemIsEnabled);
}

void AgentWindow::setFeatureState(int iFeature, FeatureState state)
{
    if (QListWidgetItem *item = lstFeatures->item(iFeature)) {
        item->setIcon(stateIcon(state));
        if (state == Measuring)
            lstFeatures->scrollToItem(item);
    }
}

void AgentWindow::setProgress(int iDone, int iTotal)
{
    prgTouches->setRange(0, qMax(iTotal, 1));
    prgTouches->setValue(qBound(0, iDone, iTotal));
}

void AgentWindow::setMessage(const QString &sText, bool bProblem)
{
    lblMessage->setText(sText);
    lblMessage->setStyleSheet(bProblem ? QStringLiteral("QLabel { color: #b71c1c; }") : QString());
}

void AgentWindow::setResult(const QString &sText)
{
    lblResult->setText(sText);
}

void AgentWindow::setMeasureEnabled(bool bEnabled)
{
    cmdMeasure->setEnabled(bEnabled);
}

void AgentWindow::setDoneEnabled(bool bEnabled)
{
    cmdDone->setEnabled(bEnabled);
    if (bEnabled)
        cmdDone->setDefault(true);
}

void AgentWindow::setTouchSized(bool bTouch)
{
    // The buttons are sized for a finger anyway; a touch screen stretches them as the shell
    // stretches its own toolbar.
    const ScreenScale scale;
    for (QPushButton *button : {cmdMeasure, cmdDone, cmdCancel, cmdBack})
        button->setMinimumHeight(bTouch ? qRound(scale.buttonHeight() * 1.3)
                                        : scale.buttonHeight());
}

void AgentWindow::closeByAgent()
{
    m_closingByCode = true;
    close();
}

void AgentWindow::closeEvent(QCloseEvent *event)
{
    // Closing the window is the operator's cancel; the agent decides and closes it.
    if (!m_closingByCode) {
        event->ignore();
        emit cancelRequested();
        return;
    }
    event->accept();
}

void AgentWindow::reject()
{
    emit cancelRequested();
}
