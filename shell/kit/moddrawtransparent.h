#pragma once

#include <QColor>

class QImage;
class QPainter;

// Draws button pictures: pixels of the transparent colour leave the surface as it was, pixels
// with an alpha channel are blended, every other pixel is copied.
namespace modDrawTransparent {

// Magenta, the transparent colour of every button picture.
inline QColor ButtonTransparentColor()
{
    return QColor(255, 0, 255);
}

// The bitmap with the transparent colour made fully transparent; the bitmap is not changed.
QImage MaskedImage(const QImage &bitmap, const QColor &transparent);

// Draws the bitmap with its top-left corner at (x, y) pixels. Raises ShellError 5 when the
// surface is not drawing or the bitmap is empty; nothing is drawn then.
void DrawTransparent(QPainter &surface,
                     const QImage &bitmap,
                     int x,
                     int y,
                     const QColor &transparent = ButtonTransparentColor());

} // namespace modDrawTransparent
