#pragma once

#include <QAbstractButton>
#include <QColor>

// One colour of the graphics monitor's palette: a square of the colour with a frame that shows
// on light and dark ground, and a check mark when it is the colour chosen. A checkable button,
// exclusive among the swatches of its frame, so the arrow keys and the space bar choose too.
class ColorSwatch : public QAbstractButton
{
    Q_OBJECT

public:
    ColorSwatch(qint32 lColor, QWidget *parent = nullptr);

    // The colour number: red in the lowest byte.
    qint32 colorValue() const { return m_value; }

    // The colour of a colour number.
    static QColor toColor(qint32 lColor);
    // Black or white, whichever reads better on the colour.
    static QColor contrastFor(const QColor &color);
    // Paints a colour square framed dark outside and light inside.
    static void paintSquare(QPainter &painter, const QRect &rect, const QColor &color);

    QSize sizeHint() const override { return QSize(32, 32); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint32 m_value;
};

// The colour chosen for one kind of mark, as a broad bar in the colour.
class ColorSample : public QWidget
{
    Q_OBJECT

public:
    explicit ColorSample(QWidget *parent = nullptr);

    qint32 colorValue() const { return m_value; }
    void setColorValue(qint32 lColor);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint32 m_value = 0;
};
