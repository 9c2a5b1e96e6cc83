/*
 * Paints colour numbers as framed squares: ColorSwatch is a checkable button that marks the chosen
 * colour with a blue ring and a tick, and ColorSample is a plain widget that fills its whole area
 * with one colour. Both go through the static toColor and paintSquare, so a sample and its swatch
 * frame a colour alike.
 */
#include "colorswatch.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

ColorSwatch::ColorSwatch(qint32 lColor, QWidget *parent)
    : QAbstractButton(parent)
    , m_value(lColor)
{
    setCheckable(true);
    setAutoExclusive(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

QColor ColorSwatch::toColor(qint32 lColor)
{
    // Red is the lowest byte, green the next, blue the third; the top byte is ignored. For example
    // 0x0080FF gives red 255, green 128, blue 0.
    return QColor(lColor & 0xFF, (lColor >> 8) & 0xFF, (lColor >> 16) & 0xFF);
}

QColor ColorSwatch::contrastFor(const QColor &color)
{
    // Perceived brightness: green weighs most, blue least.
    const int brightness = (299 * color.red() + 587 * color.green() + 114 * color.blue()) / 1000;
    // Pure blue gives (114 × 255) / 1000 = 29, so white ink; white gives 255, above 140, so navy.
    return brightness > 140 ? QColor(0x1c, 0x35, 0x50) : QColor(Qt::white);
}

void ColorSwatch::paintSquare(QPainter &painter, const QRect &rect, const QColor &color)
{
    // Navy outside, white inside: one of the two always stands out from the ground, and white
    // or dark colours keep their edge.
    const int line = std::max(1, rect.height() / 24);
    painter.fillRect(rect, QColor(0x1c, 0x35, 0x50));
    painter.fillRect(rect.adjusted(line, line, -line, -line), Qt::white);
    painter.fillRect(rect.adjusted(2 * line, 2 * line, -2 * line, -2 * line), color);
}

void ColorSwatch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int edge = std::min(width(), height());
    // A 36-pixel edge gives a 3-pixel ring: a checked square shrinks by 3 on each side inside the
    // blue fill, an unchecked one by 1, as ring / 2 rounds down.
    const int ring = std::max(2, edge / 12);
    // The chosen colour is drawn a ring smaller, inside a blue ring: marked without the mark
    // depending on the colour alone.
    QRect square((width() - edge) / 2, (height() - edge) / 2, edge, edge);
    if (isChecked()) {
        painter.fillRect(square, QColor(0x1d, 0x5a, 0x99));
        square.adjust(ring, ring, -ring, -ring);
    } else {
        square.adjust(ring / 2, ring / 2, -ring / 2, -ring / 2);
    }
    const QColor color = toColor(m_value);
    paintSquare(painter, square, color);
    if (isChecked()) {
        const QRectF box = QRectF(square).adjusted(square.width() * 0.22,
                                                   square.height() * 0.22,
                                                   -square.width() * 0.22,
                                                   -square.height() * 0.22);
        QPainterPath tick;
        tick.moveTo(box.left(), box.center().y());
        tick.lineTo(box.left() + box.width() * 0.38, box.bottom());
        tick.lineTo(box.right(), box.top());
        const QColor ink = contrastFor(color);
        // The halo, the other of navy and white, is drawn 2 pixels wider under the ink, so the
        // tick keeps an edge on any colour.
        const QColor halo = ink == Qt::white ? QColor(0x1c, 0x35, 0x50) : QColor(Qt::white);
        const double width = std::max(2.0, square.width() * 0.12);
        painter.setPen(QPen(halo, width + 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(tick);
        painter.setPen(QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(tick);
    }
    if (hasFocus()) {
        QPen dashes(QColor(0x1c, 0x35, 0x50), 1, Qt::DashLine);
        painter.setPen(dashes);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

ColorSample::ColorSample(QWidget *parent)
    : QWidget(parent)
{}

void ColorSample::setColorValue(qint32 lColor)
{
    if (lColor == m_value)
        return;
    m_value = lColor;
    update();
}

void ColorSample::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The sample fills its whole rectangle, not a centred square.
    ColorSwatch::paintSquare(painter, rect(), ColorSwatch::toColor(m_value));
}
