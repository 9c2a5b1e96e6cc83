#include "imagelist.h"

#include <QPainter>
#include <QSvgRenderer>

namespace {

QString toolbarFile(const char *name)
{
    return QStringLiteral(":/shell/pictures/toolbar/%1.svg").arg(QLatin1String(name));
}

QString sidebarFile(const char *name)
{
    return QStringLiteral(":/shell/pictures/sidebar/%1.svg").arg(QLatin1String(name));
}

} // namespace

ImageList::ImageList(QHash<int, QString> files)
    : m_files(std::move(files))
{}

ImageList ImageList::Toolbar()
{
    return ImageList({{1, toolbarFile("exit")},
                      {2, toolbarFile("machine")},
                      {3, toolbarFile("settings")},
                      {4, toolbarFile("partprograms")},
                      {5, toolbarFile("cmmcommands")},
                      {6, toolbarFile("applications")},
                      {7, toolbarFile("teacher")},
                      {8, toolbarFile("help")}});
}

ImageList ImageList::Sidebar()
{
    // The sidebar's rows name their picture by a 0-based number; the list counts from 1.
    return ImageList({{0 + 1, sidebarFile("showagent")},
                      {1 + 1, sidebarFile("sendtoback")},
                      {3 + 1, sidebarFile("helpcontents")},
                      {4 + 1, sidebarFile("exit")},
                      {5 + 1, sidebarFile("helpsearch")},
                      {6 + 1, sidebarFile("about")},
                      {7 + 1, sidebarFile("appadd")},
                      {9 + 1, sidebarFile("measuringsettings")},
                      {10 + 1, sidebarFile("appremove")},
                      {12 + 1, sidebarFile("touchscreen")},
                      {14 + 1, sidebarFile("machineproperties")},
                      {15 + 1, sidebarFile("measurewizard")},
                      {17 + 1, sidebarFile("fixturealignment")},
                      {19 + 1, sidebarFile("stopmachine")},
                      {20 + 1, sidebarFile("onlinemachine")},
                      {21 + 1, sidebarFile("offlinemachine")},
                      {22 + 1, sidebarFile("helphowto")},
                      {23 + 1, sidebarFile("featuredefaults")},
                      {24 + 1, sidebarFile("partmaintenance")},
                      {25 + 1, sidebarFile("partimportexport")},
                      {26 + 1, sidebarFile("toleranceschemes")},
                      {27 + 1, sidebarFile("useralignment")},
                      {30 + 1, sidebarFile("graphicsmonitor")}});
}

void ImageList::SetImageSize(int iPixels)
{
    iPixels = qMax(1, iPixels);
    if (iPixels == m_size)
        return;
    m_size = iPixels;
    m_cache.clear();
}

QImage ImageList::Image(int iIndex) const
{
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
    m_cache.insert(iIndex, image);
    return image;
}
