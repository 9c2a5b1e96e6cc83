/*
 * Shows one image of a shared image list as a checkable button and frames it when it has focus.
 * The list is held by reference, so it must outlive the picture, and a new image size set on it
 * shows at the next paint.
 */
#include "checkpicture.h"

#include "imagelist.h"
#include "moddrawtransparent.h"
#include "shellerror.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

CheckPicture::CheckPicture(const ImageList &images, QWidget *parent)
    : QAbstractButton(parent)
    , m_images(images)
{
    setCheckable(true);
    // Among sibling buttons of one parent, checking this one unchecks the others; showChoice in
    // the choice dialog relies on that.
    setAutoExclusive(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void CheckPicture::setImageIndex(int iIndex)
{
    if (iIndex == m_imageIndex)
        return;
    m_imageIndex = iIndex;
    update();
}

QSize CheckPicture::sizeHint() const
{
    // 33 pixels until the list has been given an image size.
    const int edge = m_images.imageSize() > 0 ? m_images.imageSize() : 33;
    return QSize(edge, edge);
}

void CheckPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage image = m_images.image(m_imageIndex);
    if (!image.isNull()) {
        try {
            modDrawTransparent::DrawTransparent(painter, image, 0, 0);
        } catch (const ShellError &e) {
            // A message box from a repaint would only cause the next repaint.
            qWarning("%s: %s", qPrintable(e.source()), qPrintable(e.description()));
        }
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}
