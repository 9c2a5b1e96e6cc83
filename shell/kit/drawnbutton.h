#pragma once

#include <QImage>
#include <QPointF>
#include <QSize>
#include <QStringList>
#include <QWidget>

class QTouchEvent;

// A picture box without border that draws a large touch button: a 3D border, a picture near
// the top and the caption at the bottom. It only draws and reports the pointer; its owner
// decides what a press means. Touch is reported like the left mouse button, and the
// accessibility press action like a press and release in the middle of the box.
class DrawnButton : public QWidget
{
    Q_OBJECT

public:
    explicit DrawnButton(QWidget *parent = nullptr);

    // What the box shows; redraws when anything changed.
    void setFace(const QString &sCaption, const QImage &image, bool bPressed);
    QString caption() const { return m_caption; }
    QImage picture() const { return m_image; }
    bool shownPressed() const { return m_pressed; }

    // Presses and releases the button in its middle, as the accessibility press action does.
    void accessiblePress();

    // Where the picture's top-left corner goes, in pixels: the box in twips, the twips per pixel
    // across and down, the picture in pixels. Centred across, a sixth of the spare room down.
    static QPoint imagePosition(QSizeF boxTwips, double twipsX, double twipsY, QSize picture);
    // The caption as it is drawn: cut at its first NUL character and trimmed of blanks.
    static QString captionText(const QString &sCaption);
    // Whether the caption fits a box iWidth pixels wide in at most iLines lines.
    static bool captionFits(const QFont &font, const QString &sCaption, int iWidth, int iLines);
    // The caption's lines as a box iWidth pixels wide draws them: wrapped at words, at most
    // iLines lines, and a line or word too long for the box elided.
    static QStringList
    captionLines(const QFont &font, const QString &sCaption, int iWidth, int iLines = 2);

signals:
    // Button and Shift as the mouse reports them (1 left, 2 right, 4 middle; 1 Shift, 2 Ctrl,
    // 4 Alt); the position in pixels within the box.
    void mouseDown(qint16 iButton, qint16 iShift, QPointF pos);
    void mouseMove(qint16 iButton, qint16 iShift, QPointF pos);
    void mouseUp(qint16 iButton, qint16 iShift, QPointF pos);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool touchEvent(QTouchEvent *event);

    QString m_caption;
    QImage m_image;
    bool m_pressed = false;
    int m_touchId = -1;
};
