/*
 * Renders the SVG file of an index into a square image of the set size on first request, and
 * caches the result until the size changes.
 */
#include "imagelist.h"

#include <QPainter>
#include <QSvgRenderer>

ImageList::ImageList(QHash<int, QString> files)
    : m_files(std::move(files))
{}

void ImageList::setImageSize(int iPixels)
{
    // Sizes below 1 become 1; setting the same size keeps the cache.
    iPixels = qMax(1, iPixels);
    if (iPixels == m_size)
        return;
    m_size = iPixels;
    m_cache.clear();
}

QImage ImageList::image(int iIndex) const
{
    // Before any size is set nothing is drawn or cached.
    if (m_size <= 0)
        return QImage();
    const auto cached = m_cache.constFind(iIndex);
    if (cached != m_cache.cend())
        return cached.value();
    QImage image;
    const auto file = m_files.constFind(iIndex);
    if (file != m_files.cend()) {
        QSvgRenderer renderer(file.value());
        if (renderer.isValid()) {
            image = QImage(m_size, m_size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter);
        }
    }
    // A missing file or unreadable SVG is cached as a null image too, so it is not tried again at
    // this size.
    m_cache.insert(iIndex, image);
    return image;
}
