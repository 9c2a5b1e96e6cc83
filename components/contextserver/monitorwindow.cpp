#include "monitorwindow.h"

#include "regentry.h"
#include "shellerror.h"
#include "simulatedcontroller.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

MonitorWindow::MonitorWindow(const MonitorSettings &settings,
                             const QString &sCaption,
                             SimulatedController *controller,
                             QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_settings(settings)
    , m_controller(controller)
{
    setObjectName(settings.keyName());
    setWindowTitle(sCaption);
    setAttribute(Qt::WA_DeleteOnClose, false);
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
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    QRect rect;
    if (m_settings.position) {
        rect = twipsToPixels(*m_settings.position, screen ? screen->logicalDotsPerInch() : 96.0);
    } else {
        // Beside the shell's own panels: graphics at the top right, status at the bottom
        // right, prompts at the bottom left.
        const int w = avail.width();
        const int h = avail.height();
        switch (m_settings.kind) {
        case MonitorSettings::Graphics:
            rect = QRect(avail.right() - w / 2 - 8, avail.top() + 40, w / 2, h * 9 / 20);
            break;
        case MonitorSettings::Status:
            rect = QRect(
                    avail.right() - w * 3 / 10 - 8, avail.top() + h / 2 + 40, w * 3 / 10, h / 3);
            break;
        case MonitorSettings::Prompt:
            rect = QRect(avail.left() + 8, avail.top() + h / 2, w / 2, h / 2 - 40);
            break;
        }
    }
    // A layout saved on a larger screen still puts the window where it can be seen.
    rect.setWidth(qMin(rect.width(), avail.width()));
    rect.setHeight(qMin(rect.height(), avail.height()));
    if (!avail.intersects(rect))
        rect.moveTopLeft(avail.topLeft());
    resize(rect.size());
    move(rect.topLeft());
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
