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
    // 0 until a size is set.
    int imageSize() const { return m_size; }

    bool hasImage(int iIndex) const { return m_files.contains(iIndex); }
    QString FileName(int iIndex) const { return m_files.value(iIndex); }
    // The picture at the 1-based index; a null image when there is none, it cannot be read or
    // no size is set yet.
    QImage image(int iIndex) const;

private:
    QHash<int, QString> m_files;
    mutable QHash<int, QImage> m_cache;
    // The buttons learn their picture size only after their captions are set: drawing at a
    // guessed size first would only be thrown away.
    int m_size = 0;
};
