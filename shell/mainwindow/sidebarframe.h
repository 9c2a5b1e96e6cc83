#pragma once

#include <QFrame>

// The sidebar's frame: an etched border with the open menu's name at its top edge, in the band
// above the buttons.
class SidebarFrame : public QFrame
{
    Q_OBJECT

public:
    explicit SidebarFrame(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &sCaption);
    // Height of the band above the buttons, in pixels; the caption is sized to fit it.
    void setCaptionBand(int iPixels);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    int m_band = 16;
};
