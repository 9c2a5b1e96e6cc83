/*
 * Clears one colour in a copy of a picture, then draws that copy onto a painter with ordinary
 * source-over blending. The painter and picture are checked first, and the drawing is skipped on
 * failure.
 */
#include "moddrawtransparent.h"

#include "shellerror.h"

#include <QImage>
#include <QPainter>

namespace modDrawTransparent {

QImage MaskedImage(const QImage &bitmap, const QColor &transparent)
{
    // Compare in straight ARGB so that an opaque magenta pixel is found whatever the format.
    QImage image = bitmap.convertToFormat(QImage::Format_ARGB32);
    // Alpha is left out of the key. Only fully opaque pixels of that colour are cleared, so a
    // half-transparent magenta edge still blends.
    const QRgb key = transparent.rgb() & RGB_MASK;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Zero is transparent black, which source-over leaves invisible.
            if (qAlpha(line[x]) == 255 && (line[x] & RGB_MASK) == key)
                line[x] = 0;
        }
    }
    return image;
}

void DrawTransparent(
        QPainter &surface, const QImage &bitmap, int x, int y, const QColor &transparent)
{
    if (!surface.isActive())
        throw ShellError(5,
                         QStringLiteral("modDrawTransparent.DrawTransparent"),
                         QStringLiteral("The drawing surface is not ready."));
    if (bitmap.isNull())
        throw ShellError(5,
                         QStringLiteral("modDrawTransparent.DrawTransparent"),
                         QStringLiteral("There is no picture to draw."));
    const QImage masked = MaskedImage(bitmap, transparent);
    // save and restore keep the composition mode set here from leaking into the caller's painter.
    surface.save();
    surface.setCompositionMode(QPainter::CompositionMode_SourceOver);
    surface.drawImage(QPoint(x, y), masked);
    surface.restore();
}

} // namespace modDrawTransparent
