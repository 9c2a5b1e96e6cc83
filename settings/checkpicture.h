#pragma once

#include <QAbstractButton>

class ImageList;

// A borderless picture box that shows one image of an image list, drawn at its top-left
// corner with magenta as the transparent colour. It is a checkable button so that a finger,
// the mouse, the arrow keys and the space bar choose it and assistive tools read its state.
class CheckPicture : public QAbstractButton
{
    Q_OBJECT

public:
    CheckPicture(const ImageList &images, QWidget *parent = nullptr);

    // The 1-based index of the image shown; a change redraws the picture.
    void setImageIndex(int iIndex);
    int imageIndex() const { return m_imageIndex; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ImageList &m_images;
    int m_imageIndex = 0;
};
