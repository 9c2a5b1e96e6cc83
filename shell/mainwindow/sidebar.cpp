/*
 * Owns the sidebar frame and a pool of DrawnButton boxes, and pairs each added CustomCommand with
 * the next free box in order. ClearSidebar only hides the boxes in use and deletes the commands,
 * so later buttons reuse the same boxes. A new box is loaded only when all are taken. Mouse events
 * on box k are passed by name to the k-th command, with positions in twips. setMetrics supplies
 * the sizes that ArrangeSidebar uses to place each box from its grid cell.
 */
#include "sidebar.h"

#include "automation.h"
#include "customcommand.h"
#include "drawnbutton.h"
#include "mainlayout.h"
#include "mainpictures.h"
#include "shellerror.h"
#include "sidebarframe.h"

Sidebar::Sidebar(QWidget *parentWidget, QObject *form)
    : QObject(parentWidget)
    , m_form(form)
    , imgSideBar(sidebarPictures())
{
    fraSideBar = new SidebarFrame(parentWidget);
    fraSideBar->setObjectName(QStringLiteral("fraSideBar"));
    fraSideBar->hide();
    loadBox(); // the first box exists from the start
}

void Sidebar::loadBox()
{
    // k is the box's index and selects m_buttons[k] in passOn. The two indices match because
    // buttons take boxes in order, with nIndex = m_inUse - 1.
    const int k = int(picSidebar.size());
    auto *box = new DrawnButton(fraSideBar);
    box->setObjectName(QStringLiteral("picSidebar%1").arg(k));
    box->setFont(m_font);
    box->hide();
    connect(box, &DrawnButton::mouseDown, this, [this, k](qint16 b, qint16 s, QPointF pos) {
        // boxPressed is emitted before the press is passed on, even for a box with no button.
        emit boxPressed();
        passOn(k, "MouseDown", b, s, pos);
    });
    connect(box, &DrawnButton::mouseMove, this, [this, k](qint16 b, qint16 s, QPointF pos) {
        passOn(k, "MouseMove", b, s, pos);
    });
    connect(box, &DrawnButton::mouseUp, this, [this, k](qint16 b, qint16 s, QPointF pos) {
        passOn(k, "MouseUp", b, s, pos);
    });
    picSidebar.append(box);
}

void Sidebar::passOn(int k, const char *member, qint16 iButton, qint16 iShift, QPointF pos)
{
    if (k >= m_buttons.size())
        return; // a box whose button is gone does nothing
    try {
        // Pixels become twips: 10 pixels at 15 twips per pixel gives 150. A ShellError from the
        // call is swallowed, so it does not leave the signal handler.
        Automation::CallByName(
                m_buttons[k],
                member,
                {iButton, iShift, float(pos.x() * m_twipsX), float(pos.y() * m_twipsY)});
    } catch (const ShellError &) {
    }
}

void Sidebar::ClearSidebar()
{
    // Only boxes in use are hidden, and the loop is also bounded by the pool's size.
    for (int k = 0; k < m_inUse && k < picSidebar.size(); ++k)
        picSidebar[k]->hide();
    while (!m_buttons.isEmpty())
        m_buttons.takeFirst()->deleteLater();
    m_inUse = 0;
    fraSideBar->setCaption(QString());
}

void Sidebar::AddSidebarButton(qint16 nImage,
                               const QString &sCaption,
                               const QString &sCommand,
                               qint16 nTop,
                               qint16 nLeft,
                               const QString &sHelpTip)
{
    // The pool grows by one box only when every box is in use; otherwise the next hidden box is
    // reused.
    if (m_inUse >= picSidebar.size())
        loadBox();
    ++m_inUse;
    auto *button = new CustomCommand(this);
    button->frm = m_form;
    button->pic = picSidebar[m_inUse - 1];
    button->il = &imgSideBar;
    button->nImage = nImage;
    button->sCommand = sCommand;
    button->sCaption = sCaption;
    button->nTop = nTop;
    button->nLeft = nLeft;
    button->sHelpTip = sHelpTip;
    button->bButtonState = true;
    button->iButtonType = CustomCommand::PushButton;
    button->nIndex = qint16(m_inUse - 1);
    button->setTwipsPerPixel(m_twipsX, m_twipsY);
    m_buttons.append(button);
    button->Paint();
}

void Sidebar::ArrangeSidebar()
{
    for (CustomCommand *button : std::as_const(m_buttons)) {
        if (!button->pic)
            continue;
        // The place is computed in twips from the stored button size, then rounded to pixels with
        // the stored scale.
        const QRect place = MainLayout::sidebarButton(button->nLeft, button->nTop, m_w, m_h);
        button->pic->setGeometry(MainLayout::pixels(place, m_twipsX, m_twipsY));
        button->pic->show();
    }
}

void Sidebar::setMetrics(
        int w, int h, double twipsX, double twipsY, const QFont &font, int iImageSize)
{
    m_w = w;
    m_h = h;
    m_twipsX = twipsX;
    m_twipsY = twipsY;
    m_font = font;
    imgSideBar.setImageSize(iImageSize);
    // The frame's caption band is 240 twips in pixels, the same offset MainLayout puts above the
    // buttons: at 15 twips per pixel that is 16 pixels.
    fraSideBar->setCaptionBand(int(240 / twipsY));
    // Boxes not yet in use get the font too, and boxes loaded later take m_font in loadBox.
    for (DrawnButton *box : std::as_const(picSidebar))
        box->setFont(font);
    for (CustomCommand *button : std::as_const(m_buttons)) {
        button->setTwipsPerPixel(twipsX, twipsY);
        button->Paint();
    }
}
