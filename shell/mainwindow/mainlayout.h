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
    QRectF toolbarButton(int i) const;
    double toolbarButtonWidth() const { return m_toolbarWidth; }
    QRectF sideBarFrame() const { return m_frame; }
    QRectF title() const { return m_title; }
    QRectF statusHost() const { return m_statusHost; }
    QRectF infoHost() const { return m_infoHost; }

    // A sidebar button's place within the frame, from its grid place.
    static QRect sidebarButton(int nLeft, int nTop, int w, int h);
    // The grid units of the sidebar: a quarter of a button's width, and a quarter of its height
    // with the gap of a sixth below it.
    static int gridUnitX(int w);
    static int gridUnitY(int h);

    // Point size of the captions of toolbar and sidebar buttons: the command-button size, made
    // smaller where the buttons are low so that two caption lines leave room for a picture.
    static int buttonFontPointSize(int iButtonHeightPx, int iCmdButtonFontSize);
    // Edge of the pictures in pixels: the largest even size that stays clear of a two-line
    // caption, at least 12.
    static int imageSize(int iButtonHeightPx, int iLineSpacingPx);

    // Twips to pixels.
    static QRect pixels(const QRectF &twips, double twipsX, double twipsY);

private:
    double m_toolbarWidth = 0;
    double m_buttonHeight = 0;
    QRectF m_frame;
    QRectF m_title;
    QRectF m_statusHost;
    QRectF m_infoHost;
};
