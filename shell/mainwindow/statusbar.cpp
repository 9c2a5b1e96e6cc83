/*
 * Lays out two sunken label panels in a row and keeps them current: a stretching help line and a
 * fixed-width clock. setHelpLine stores the full text and shows an elided copy. A 20-second timer
 * rewrites the time, and a font change or a resize of the help panel redoes the sizing or the
 * eliding. Accessible names are rebuilt after every text change. Pointer moves over the bar pick a
 * help tip by x position and send it out through helpTip.
 */
#include "statusbar.h"

#include "modglobals.h"
#include "modstringres.h"
#include "screenres.h"
#include "shellerror.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QTime>
#include <QTimer>

#include <algorithm>

namespace {

// Milliseconds between clock refreshes, so the shown time can lag the real time by up to 20
// seconds.
constexpr int TimeInterval = 20000;
constexpr qint32 TipHelpLine = 42115;
constexpr qint32 TipTime = 42119;
constexpr qint32 TipBeyond = 42120;

// Events must not raise, so a failed lookup shows nothing.
QString tipText(qint32 lId)
{
    try {
        return modStringRes::GetResourceString(lId);
    } catch (const ShellError &) {
        return QString();
    }
}

QLabel *makePanel(QWidget *parent, const char *name)
{
    auto *panel = new QLabel(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    panel->setTextFormat(Qt::PlainText);
    // The bar takes the pointer's moves over its panels for the help tips.
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    return panel;
}

// The widest time of day in the locale's short format, so that the panel never cuts it off.
int timeWidth(const QFontMetrics &fm)
{
    const QLocale locale;
    int width = 0;
    // The samples cover one- and two-digit hours, morning and afternoon on a 12-hour clock, and
    // several minute digits; the panel takes the widest result.
    for (const QTime &t : {QTime(0, 0), QTime(10, 58), QTime(12, 58), QTime(22, 58), QTime(23, 59)})
        width = std::max(width, fm.horizontalAdvance(locale.toString(t, QLocale::ShortFormat)));
    return width;
}

} // namespace

StatusBar::StatusBar(QWidget *parent)
    : QWidget(parent)
    , pnlHelpLine(makePanel(this, "pnlHelpLine"))
    , pnlTime(makePanel(this, "pnlTime"))
    , tmrTimeDate(new QTimer(this))
{
    setObjectName(QStringLiteral("pnl3dStatusBar"));
    setMouseTracking(true);
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    QFont f = font();
    f.setPointSize(gScreenRes ? gScreenRes->LabelFontSize() : 10);
    setFont(f);

    pnlHelpLine->setAccessibleDescription(tipText(TipHelpLine));
    pnlTime->setAccessibleDescription(tipText(TipTime));
    pnlTime->setAlignment(Qt::AlignCenter);
    setAccessibleDescription(tipText(TipBeyond));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    // The help line takes the room the time leaves and elides what does not fit; a long tip
    // must not push the time off the bar.
    pnlHelpLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The filter lets showHelpLine elide again whenever the layout gives the panel a new width.
    pnlHelpLine->installEventFilter(this);
    layout->addWidget(pnlHelpLine, 1);
    layout->addWidget(pnlTime);

    tmrTimeDate->setObjectName(QStringLiteral("tmrTimeDate"));
    tmrTimeDate->setInterval(TimeInterval);
    connect(tmrTimeDate, &QTimer::timeout, this, &StatusBar::refreshTime);
    tmrTimeDate->start();

    // Sizes the panels first, then fills the clock at once instead of waiting for the first timer
    // tick.
    fitToFont();
    refreshTime();
}

void StatusBar::setHelpLine(const QString &sText)
{
    m_helpLine = sText;
    showHelpLine();
    updateAccessibleNames();
}

QString StatusBar::helpLine() const
{
    return m_helpLine;
}

void StatusBar::showHelpLine()
{
    // Usable width is the contents rectangle less the indent on one side and the margin on both; a
    // negative indent counts as none.
    const int room = pnlHelpLine->contentsRect().width() - std::max(0, pnlHelpLine->indent())
                     - 2 * pnlHelpLine->margin();
    const QString shown = pnlHelpLine->fontMetrics().elidedText(m_helpLine, Qt::ElideRight, room);
    pnlHelpLine->setText(shown);
    // The full text becomes a tooltip only when eliding cut it, so a line that fits carries no
    // tooltip.
    pnlHelpLine->setToolTip(shown == m_helpLine ? QString() : m_helpLine);
}

void StatusBar::refreshTime()
{
    pnlTime->setText(QLocale().toString(QTime::currentTime(), QLocale::ShortFormat));
    updateAccessibleNames();
}

void StatusBar::updateAccessibleNames()
{
    pnlHelpLine->setAccessibleName(m_helpLine);
    pnlTime->setAccessibleName(pnlTime->text());
    // Read as help line, dash, time; with no help line the bar's name is just the time.
    setAccessibleName(m_helpLine.isEmpty() ? pnlTime->text()
                                           : m_helpLine + QLatin1String(" - ") + pnlTime->text());
}

void StatusBar::fitToFont()
{
    const QFontMetrics fm(font());
    // Half a line height serves as indent and padding: with a 16-pixel line height and frame width
    // 1, the clock panel is the widest time plus 18 pixels wide, and both panels are 26 pixels
    // high.
    const int padding = fm.height() / 2;
    pnlHelpLine->setIndent(padding);
    pnlTime->setFixedWidth(timeWidth(fm) + 2 * padding + 2 * pnlTime->frameWidth());
    const int panelHeight = fm.height() + padding + 2 * pnlTime->frameWidth();
    pnlHelpLine->setFixedHeight(panelHeight);
    pnlTime->setFixedHeight(panelHeight);
}

void StatusBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        fitToFont();
        // The same text measures differently in the new font, so it is elided again.
        showHelpLine();
    }
    QWidget::changeEvent(event);
}

bool StatusBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pnlHelpLine && event->type() == QEvent::Resize)
        showHelpLine();
    return QWidget::eventFilter(watched, event);
}

void StatusBar::mouseMoveEvent(QMouseEvent *event)
{
    const qreal x = event->position().x();
    const QRect help = pnlHelpLine->geometry();
    const QRect time = pnlTime->geometry();
    // Regions are tested left to right by right edge only: anything left of the help panel's right
    // edge, the bar's left margin included, counts as the help line, and anything past the time
    // panel's right edge gets the third tip.
    if (x < help.x() + help.width())
        emit helpTip(tipText(TipHelpLine));
    else if (x < time.x() + time.width())
        emit helpTip(tipText(TipTime));
    else
        emit helpTip(tipText(TipBeyond));
    // Taken here: passed on, the window's background would clear the tip before it shows.
    event->accept();
}
