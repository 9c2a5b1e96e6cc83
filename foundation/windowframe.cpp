#include "windowframe.h"

#include "windowrole.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QScreen>

#include <algorithm>

WindowFrame::Metrics WindowFrame::metrics(const QScreen *screen)
{
    const int width = screen ? screen->geometry().width() : 640;
    Metrics m;
    // The shell's texts grow with the screen's width; the title keeps pace with its labels.
    m.border = width > 1280 ? 2 : 1;
    m.font = QGuiApplication::font();
    m.font.setPointSize(width <= 640 ? 8 : width <= 800 ? 10 : width <= 1280 ? 11 : 13);
    m.font.setBold(true);
    const QFontMetrics fm(m.font);
    m.title = fm.height() + std::max(4, fm.height() / 2);
    return m;
}

bool WindowFrame::platformStacks()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

QMargins WindowFrame::margins(const QScreen *screen)
{
    const Metrics m = metrics(screen);
    return QMargins(m.border, m.border + m.title, m.border, m.border);
}

WindowFrame::WindowFrame(QWidget *window)
    // A tool tip's kind of window: never given the keyboard, by no platform (the offscreen one
    // activates every other window it shows).
    : QWidget(window,
              Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus
                      | Qt::BypassWindowManagerHint)
    , m_window(window)
{
    setObjectName(QStringLiteral("WindowFrame"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    WindowRole::set(this, QAccessible::TitleBar);
}

QString WindowFrame::shownTitle() const
{
    const QFontMetrics fm(m_metrics.font);
    const int room = width() - 2 * m_metrics.border - 2 * std::max(4, fm.averageCharWidth());
    return fm.elidedText(m_title, Qt::ElideRight, std::max(0, room));
}

void WindowFrame::follow()
{
    m_metrics = metrics(m_window->screen());
    m_title = m_window->windowTitle();
    m_title.replace(QLatin1String("[*]"), QString());
    setWindowTitle(m_title);
    setAccessibleName(m_title);
    const QRect client = m_window->geometry();
    const QRect outer = client.marginsAdded(margins(m_window->screen()));
    setGeometry(outer);
    // Only the border and the strip belong to the frame: should it ever lie above its window,
    // the window still shows and takes its touches.
    if (platformStacks())
        setMask(QRegion(rect()) - QRegion(client.translated(-outer.topLeft())));
    update();
}

void WindowFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int b = m_metrics.border;
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    const QRect strip(b, b, width() - 2 * b, m_metrics.title);
    painter.fillRect(strip, palette().color(QPalette::Highlight));
    painter.setFont(m_metrics.font);
    painter.setPen(palette().color(QPalette::HighlightedText));
    const int pad = std::max(4, QFontMetrics(m_metrics.font).averageCharWidth());
    painter.drawText(strip.adjusted(pad, 0, -pad, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     shownTitle());
}
