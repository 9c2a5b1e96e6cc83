#pragma once

#include "drawnbutton.h"

#include <QObject>
#include <QPointer>

class ImageList;

// One sidebar button: it draws itself into its picture box, follows a press, and on release
// inside the box hands its command word to its form's PostCommand. The form passes the box's
// events on by member name; the form receives HelpTips and PostCommand by member name.
class CustomCommand : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint16 nImage MEMBER nImage)
    Q_PROPERTY(QString sCommand MEMBER sCommand)
    Q_PROPERTY(QString sCaption MEMBER sCaption)
    Q_PROPERTY(qint16 iButtonType MEMBER iButtonType)
    Q_PROPERTY(bool bButtonState MEMBER bButtonState)
    Q_PROPERTY(qint16 nLeft MEMBER nLeft)
    Q_PROPERTY(qint16 nTop MEMBER nTop)
    Q_PROPERTY(qint16 nIndex MEMBER nIndex)
    Q_PROPERTY(QString sHelpTip MEMBER sHelpTip)

public:
    static constexpr qint16 PushButton = 1;
    static constexpr qint16 ToggleButton = 2;

    explicit CustomCommand(QObject *parent = nullptr);

    Q_INVOKABLE void Paint();
    // Button and Shift as the mouse reports them; x and y in twips within the box.
    Q_INVOKABLE void MouseDown(qint16 Button, qint16 Shift, float x, float y);
    Q_INVOKABLE void MouseMove(qint16 Button, qint16 Shift, float x, float y);
    Q_INVOKABLE void MouseUp(qint16 Button, qint16 Shift, float x, float y);
    Q_INVOKABLE void SetButtonState(bool bState);

    // Twips per pixel of the box, to tell whether the pointer is inside it.
    void setTwipsPerPixel(double twipsX, double twipsY);
    bool tracking() const { return m_tracking; }

    QPointer<QObject> frm;
    QPointer<DrawnButton> pic;
    const ImageList *il = nullptr;
    qint16 nImage = 0;
    QString sCommand;
    QString sCaption;
    qint16 iButtonType = PushButton;
    bool bButtonState = false;
    qint16 nLeft = 0;
    qint16 nTop = 0;
    qint16 nIndex = 0;
    QString sHelpTip;

private:
    bool shownPressed() const;

    bool m_tracking = false;
    bool m_shownState = false;
    bool m_stateAtPress = false;
    double m_twipsX = 15;
    double m_twipsY = 15;
};
