#include "monitorwindow.h"

#include "regentry.h"
#include "screenscale.h"
#include "shellerror.h"
#include "simulatedcontroller.h"
#include "windowrole.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

MonitorWindow::MonitorWindow(const MonitorSettings &settings,
                             const QString &sCaption,
                             SimulatedController *controller,
                             QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_settings(settings)
    , m_controller(controller)
{
    WindowRole::set(this);
    setObjectName(settings.keyName());
    setWindowTitle(sCaption);
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void MonitorWindow::finishSetup()
{
    ScreenScale().apply(this);
    place();
}

void MonitorWindow::applySettings(const MonitorSettings &settings)
{
    m_settings = settings;
    settingsChanged();
    update();
}

void MonitorWindow::showMonitor()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
    recordVisible(true);
}

void MonitorWindow::closeQuietly()
{
    m_closingQuietly = true;
    close();
}

void MonitorWindow::setLargeFormat(bool bLarge)
{
    m_largeFormat = bLarge;
}

QRect MonitorWindow::twipsToPixels(const QRectF &twips, double dpi)
{
    const double perPixel = 1440.0 / (dpi > 0 ? dpi : 96.0);
    return QRect(qRound(twips.left() / perPixel),
                 qRound(twips.top() / perPixel),
                 qRound(twips.width() / perPixel),
                 qRound(twips.height() / perPixel));
}

void MonitorWindow::closeEvent(QCloseEvent *event)
{
    // The operator closing a monitor only hides it; the context shows it again on request.
    if (!m_closingQuietly)
        recordVisible(false);
    event->accept();
}

void MonitorWindow::place()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    const ScreenScale scale(screen);
    const QRect area = scale.workArea();
    QRect rect;
    if (m_settings.position) {
        rect = twipsToPixels(*m_settings.position, screen ? screen->logicalDotsPerInch() : 96.0);
    } else {
        // Beside each other in the room the shell leaves: graphics at the top right, status at
        // the bottom right, prompts at the bottom left.
        const int w = area.width();
        const int h = area.height();
        switch (m_settings.kind) {
        case MonitorSettings::Graphics:
            rect = QRect(area.right() + 1 - w * 3 / 5, area.top(), w * 3 / 5, h * 11 / 20);
            break;
        case MonitorSettings::Status:
            rect = QRect(area.right() + 1 - w * 2 / 5,
                         area.bottom() + 1 - h * 2 / 5,
                         w * 2 / 5,
                         h * 2 / 5);
            break;
        case MonitorSettings::Prompt:
            rect = QRect(area.left(), area.bottom() + 1 - h * 9 / 20, w * 3 / 5, h * 9 / 20);
            break;
        }
    }
    // A place stored for another screen, or over the shell's own controls, is moved into the
    // free room; a window no smaller than its controls need is kept there too.
    if (QLayout *controls = layout())
        controls->activate();
    rect.setSize(
            rect.size().expandedTo(minimumSizeHint().grownBy(ScreenScale::frameMargins(this))));
    scale.setFrameGeometry(this, rect);
}

void MonitorWindow::recordVisible(bool bVisible)
{
    try {
        RegEntry reg;
        reg.OpenKey(m_settings.visibleKey());
        reg.SetString(QStringLiteral("Visible"),
                      bVisible ? QStringLiteral("1") : QStringLiteral("0"));
    } catch (const ShellError &e) {
        qWarning("monitor %s: its visibility was not recorded: %s",
                 qPrintable(m_settings.monitorKey),
                 e.what());
    }
}
