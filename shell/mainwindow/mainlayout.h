#pragma once

#include <QList>
#include <QRect>

// The main window's layout arithmetic, in twips: toolbar across the top, the sidebar frame on
// the right under it, the title line, and the two status hosts between them. No widgets, so
// the numbers are checked directly.
class MainLayout
{
public:
    struct Input
    {
        double innerWidth = 0; // the window's inner width (scale width)
        double innerHeight = 0;
        double twipsX = 15; // twips per pixel horizontally (a) and vertically (b)
        double twipsY = 15;
        int buttonWidth = 0;    // gScreenRes.CmdButtonWidth
        int buttonHeight = 0;   // gScreenRes.CmdButtonHeight
        double titleHeight = 0; // lblTitle's own height
        double statusBarHeight = 0;
    };

    explicit MainLayout(const Input &in);

    static constexpr int ToolbarButtons = 8;

    // Toolbar button i; every one as wide as an eighth of the window, cut to whole pixels.
    QRectF ToolbarButton(int i) const;
    double ToolbarButtonWidth() const { return m_toolbarWidth; }
    QRectF SideBarFrame() const { return m_frame; }
    QRectF Title() const { return m_title; }
    QRectF StatusHost() const { return m_statusHost; }
    QRectF InfoHost() const { return m_infoHost; }

    // A sidebar button's place within the frame, from its grid place.
    static QRect SidebarButton(int nLeft, int nTop, int w, int h);
    // The grid units of the sidebar: a quarter of a button's width, and a quarter of its height
    // with the gap of a sixth below it.
    static int GridUnitX(int w);
    static int GridUnitY(int h);

    // Point size of the captions of toolbar and sidebar buttons: the command-button size, made
    // smaller where the buttons are low so that two caption lines leave room for a picture.
    static int ButtonFontPointSize(int iButtonHeightPx, int iCmdButtonFontSize);
    // Edge of the pictures in pixels: the largest even size that stays clear of a two-line
    // caption, at least 12.
    static int ImageSize(int iButtonHeightPx, int iLineSpacingPx);

    // Twips to pixels.
    static QRect Pixels(const QRectF &twips, double twipsX, double twipsY);

private:
    double m_toolbarWidth = 0;
    double m_buttonHeight = 0;
    QRectF m_frame;
    QRectF m_title;
    QRectF m_statusHost;
    QRectF m_infoHost;
};
