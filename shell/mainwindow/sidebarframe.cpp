#include "sidebarframe.h"

#include <QPainter>

SidebarFrame::SidebarFrame(QWidget *parent)
    : QFrame(parent)
{
    setMouseTracking(true);
}

void SidebarFrame::setCaption(const QString &sCaption)
{
    const QString caption = QString(sCaption).replace(u'\n', u' ');
    if (caption == m_caption)
        return;
    m_caption = caption;
    setAccessibleName(caption);
    update();
}

void SidebarFrame::setCaptionBand(int iPixels)
{
    m_band = qMax(8, iPixels);
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(m_band);
    setFont(f);
    update();
}

void SidebarFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = palette();
    // The border runs through the middle of the caption band, as on a group frame; inside it
    // the panel is a shade darker than the window, so the menu reads as one block.
    const int top = m_band / 2;
    const QRect border(0, top, width() - 1, height() - top - 1);
    p.fillRect(border, pal.color(QPalette::Window).darker(104));
    p.setPen(pal.color(QPalette::Dark));
    p.drawRect(border.adjusted(0, 0, -1, -1));
    p.setPen(pal.color(QPalette::Light));
    p.drawRect(border.adjusted(1, 1, 0, 0));
    if (m_caption.isEmpty())
        return;
    const QFontMetrics fm(font());
    const int indent = qMax(8, m_band / 2);
    const int room = width() - 2 * indent;
    const QString caption = fm.elidedText(m_caption, Qt::ElideRight, room - m_band);
    const QRect text(indent, 0, qMin(fm.horizontalAdvance(caption) + m_band, room), m_band);
    p.fillRect(text, pal.color(QPalette::Window));
    p.setPen(pal.color(QPalette::WindowText));
    p.drawText(text, Qt::AlignCenter, caption);
}
