#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

// Touch sizing and placing for the stand-ins' windows, by the shell's own rule: buttons, fonts
// and list rows grow with the screen's width in pixels (640 pixels is the smallest screen).
// It also knows where the shell keeps its toolbar, its machine state and its status bar, so
// that the stand-ins' windows open in the room left free for them.
class ScreenScale
{
public:
    // The primary screen (or the given one).
    explicit ScreenScale(const QScreen *screen = nullptr);
    // A screen of that geometry and logical dots per inch.
    ScreenScale(const QRect &screen, double dpi);

    // Screen width in pixels / 640 at 96 dots per inch, as the shell's scale factor.
    double factor() const { return m_factor; }
    QRect screen() const { return m_screen; }

    int buttonHeight() const;
    int buttonWidth() const;
    // A list row a finger can hit: never below 8 mm, and growing like the buttons.
    int rowHeight() const;
    int buttonFontSize() const;
    int labelFontSize() const;
    int headingFontSize() const;
    // A length drawn for a 640-pixel screen, on this one.
    int pixels(double atSmallest) const;

    // The shell's bands: its toolbar across the top, the column on the left with the machine's
    // picture and state, and its status bar along the bottom.
    QRect toolbarBand() const;
    QRect machineStateColumn() const;
    QRect statusBand() const;
    // Where the stand-ins' windows go: right of the machine state, between toolbar and status bar.
    QRect workArea() const;
    // The rectangle moved, and cut where it must be, so that it lies in the work area.
    QRect fit(const QRect &wanted) const;
    // A window size designed for a 1024 x 768 screen, on this one, within the work area.
    QSize windowSize(const QSize &at1024) const;

    // Fonts of the window and its buttons, the buttons' and entry fields' heights, and the
    // rows of its lists, tables and drop-down lists.
    void apply(QWidget *window) const;
    // Gives the window the size (no smaller than its layout needs) and centres it in the work area.
    void place(QWidget *window, const QSize &size) const;
    // A modal dialog over the shell (a file or print dialog): the size designed for a
    // 1024 x 768 screen, scaled, no smaller than its layout needs, within the screen and centred
    // on it. Such dialogs need more room than the work area leaves on a small screen.
    void placeModal(QWidget *window, const QSize &at1024) const;
    // Puts the window with its frame at that place, fitted into the work area.
    void setFrameGeometry(QWidget *window, const QRect &frame) const;
    static QMargins frameMargins(QWidget *window);

private:
    QRect m_screen;
    double m_dpi = 96;
    double m_twips = 15; // twips per pixel
    double m_factor = 1;
    int m_widthPix = 640;
};
