#pragma once

#include "imagelist.h"

#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>

class CustomCommand;
class DrawnButton;
class SidebarFrame;

// The sidebar of the main window: the frame fraSideBar with one picture box per button of the
// open menu (picSidebar0, picSidebar1, ...), and the CustomCommand objects that work them.
// Boxes are made as a menu needs them and never removed; a later menu reuses them from the
// first.
class Sidebar : public QObject
{
    Q_OBJECT

public:
    // The frame is made in parentWidget; the buttons send HelpTips and PostCommand to form.
    Sidebar(QWidget *parentWidget, QObject *form);

    SidebarFrame *frame() const { return fraSideBar; }

    void ClearSidebar();
    void AddSidebarButton(qint16 nImage,
                          const QString &sCaption,
                          const QString &sCommand,
                          qint16 nTop,
                          qint16 nLeft,
                          const QString &sHelpTip);
    void ArrangeSidebar();

    // Button size in twips, twips per pixel, the captions' font and the pictures' edge in pixels.
    void setMetrics(int w, int h, double twipsX, double twipsY, const QFont &font, int iImageSize);

    const QList<CustomCommand *> &Buttons() const { return m_buttons; }
    int buttonsInUse() const { return m_inUse; }
    int boxesLoaded() const { return int(picSidebar.size()); }
    DrawnButton *box(int k) const { return picSidebar.value(k); }
    const ImageList &images() const { return imgSideBar; }

signals:
    // A sidebar box was pressed (the monitor-list gesture starts over).
    void boxPressed();

private:
    void loadBox();
    void passOn(int k, const char *member, qint16 iButton, qint16 iShift, QPointF pos);

    QPointer<QObject> m_form;
    SidebarFrame *fraSideBar = nullptr;
    QList<DrawnButton *> picSidebar;
    QList<CustomCommand *> m_buttons;
    int m_inUse = 0;
    ImageList imgSideBar;
    int m_w = 973;
    int m_h = 702;
    double m_twipsX = 15;
    double m_twipsY = 15;
    QFont m_font;
};
