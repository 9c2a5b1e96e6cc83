/*
 * Small window helpers: centring a window together with its frame, posting a button click to the
 * event loop, selecting a line edit's text, and filtering a typed key through NumericKeyFilter.
 */
#include "modutilitiesui.h"

#include "numerickeyfilter.h"
#include "windowframes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

namespace modUtilities {

void CenterForm(QWidget *form)
{
    if (!form)
        return;
    QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // The frame margins are added so the whole frame is centred. On a 1920-wide screen, an
    // 800-wide window with 8 pixels of frame each side goes to x (1920 - 816) / 2 = 552.
    const QSize size = form->size().grownBy(WindowFrames::frameMargins(form));
    WindowFrames::moveFrameTo(form,
                              QPoint(area.x() + (area.width() - size.width()) / 2,
                                     area.y() + (area.height() - size.height()) / 2));
}

void PostClick(QAbstractButton *button)
{
    if (button)
        QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

void SelectAllText(QLineEdit *box, bool bSelect)
{
    if (!box)
        return;
    if (bSelect) {
        box->setSelection(0, int(box->text().size()));
    } else {
        box->deselect();
        box->setCursorPosition(0);
    }
}

void FilterNumericKey(char16_t &KeyAscii, QLineEdit *box, bool bSign, bool bDecimal)
{
    if (!box || KeyAscii == 0)
        return;
    const bool selected = box->hasSelectedText();
    // With a selection, the key replaces it. Without one, the key goes in at the caret as a
    // selection of length 0.
    const int start = selected ? box->selectionStart() : box->cursorPosition();
    const int length = selected ? int(box->selectedText().size()) : 0;
    if (NumericKeyFilter::accepts(
                box->text(), start, length, QChar(KeyAscii), bSign, bDecimal, box->locale()))
        return;
    // On a refused key, the caller sees KeyAscii 0 and drops the key.
    QApplication::beep();
    KeyAscii = 0;
}

} // namespace modUtilities
