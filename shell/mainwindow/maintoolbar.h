#pragma once

#include "imagelist.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QStringList>

class DrawnButton;
class MonitorGesture;
class QFont;
class QWidget;

// The eight toolbar buttons across the top of the main window (picButtons0 to picButtons7).
// A press is followed until release: released on the button, a button that was up opens its
// menu and the open menu's button closes it; dragged off, nothing changes.
class MainToolbar : public QObject
{
    Q_OBJECT

public:
    static constexpr int Buttons = 8;

    MainToolbar(QWidget *parentWidget, MonitorGesture &gesture);

    DrawnButton *button(int i) const { return picButtons.value(i); }
    void setCaption(int i, const QString &sCaption);
    QString caption(int i) const { return m_captions.value(i); }
    bool pressed(int i) const { return i >= 0 && i < Buttons && m_pressed[i]; }
    bool tracking() const { return m_tracking; }

    // Button n pressed and every other one released (none for n outside 0 to 7).
    void pressOnly(int n);
    // Releases button i.
    void release(int i);

    // The captions' font and the pictures' edge in pixels.
    void setMetrics(const QFont &font, int iImageSize);
    const ImageList &images() const { return imgToolBar; }

signals:
    // Open menu n, or close the open one when n is -1.
    void selectMenu(qint16 n);
    void helpTip(qint32 lStringId);

private:
    void paintButton(int i);
    void mouseDown(int i);
    void mouseMove(int i, QPointF pos);
    void mouseUp(int i);

    MonitorGesture &m_gesture;
    QList<DrawnButton *> picButtons;
    QStringList m_captions;
    bool m_pressed[Buttons] = {};
    bool m_tracking = false;
    int m_trackedButton = -1;
    bool m_trackingState = false;
    bool m_pointerInside = false;
    ImageList imgToolBar;
};
