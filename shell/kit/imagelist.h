#pragma once

#include <QHash>
#include <QImage>
#include <QString>

// A list of button pictures drawn from SVG files at one square size: image i (1-based, as the
// buttons number them) is the file given for it. Indices without a file have no picture.
class ImageList
{
public:
    ImageList() = default;
    // Files by 1-based index.
    explicit ImageList(QHash<int, QString> files);

    // Edge of the square pictures in pixels; a change draws them again at the new size.
    void setImageSize(int iPixels);
    int imageSize() const { return m_size; }

    bool hasImage(int iIndex) const { return m_files.contains(iIndex); }
    QString FileName(int iIndex) const { return m_files.value(iIndex); }
    // The picture at the 1-based index; a null image when there is none or it cannot be read.
    QImage image(int iIndex) const;

private:
    QHash<int, QString> m_files;
    mutable QHash<int, QImage> m_cache;
    int m_size = 32;
};
