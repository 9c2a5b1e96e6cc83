#include "mainlayout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Margin = 60;        // left edge of the title and the status host
constexpr double HostGap = 120;      // between the status hosts, and before the frame
constexpr double FrameInset = 120;   // sidebar buttons from the frame's left edge
constexpr double FrameCaption = 240; // sidebar buttons below the frame's top edge

double roundEven(double value)
{
    return std::nearbyint(value);
}

} // namespace

MainLayout::MainLayout(const Input &in)
{
    const double w = in.buttonWidth;
    const double h = in.buttonHeight;
    const double g = roundEven(h / 6.0);
    m_buttonHeight = h;

    m_toolbarWidth = std::floor(in.innerWidth / ToolbarButtons / in.twipsX) * in.twipsX;

    const double frameWidth = 3 * w + 240;
    const double frameHeight = 5 * g + 5 * h + 300;
    m_frame = QRectF(in.innerWidth - frameWidth, roundEven(h + g * 2 / 3), frameWidth, frameHeight);

    m_title = QRectF(Margin, h + 90, in.innerWidth - frameWidth - 120, in.titleHeight);

    // The hosts share the room left of the frame: a third for the machine picture, the rest,
    // centred in its space, for the rows.
    const double top = m_title.bottom() + 240;
    const double height = std::max(0.0, in.innerHeight - in.statusBarHeight - HostGap - top);
    const double room = std::max(0.0, m_frame.left() - Margin - 2 * HostGap);
    const double statusWidth = std::floor(room / 3 / in.twipsX) * in.twipsX;
    m_statusHost = QRectF(Margin, top, statusWidth, height);
    const double infoWidth = std::max(0.0, room - statusWidth - HostGap);
    const double infoLeft
            = m_statusHost.right() + (m_frame.left() - m_statusHost.right() - infoWidth) / 2;
    m_infoHost = QRectF(infoLeft, top, infoWidth, height);
}

QRectF MainLayout::toolbarButton(int i) const
{
    return QRectF(i * m_toolbarWidth, 0, m_toolbarWidth, m_buttonHeight);
}

int MainLayout::gridUnitX(int w)
{
    return int(roundEven(w / 4.0));
}

int MainLayout::gridUnitY(int h)
{
    return int(roundEven((h + h / 6.0) / 4.0));
}

QRect MainLayout::sidebarButton(int nLeft, int nTop, int w, int h)
{
    return QRect(
            int(nLeft * gridUnitX(w) + FrameInset), int(nTop * gridUnitY(h) + FrameCaption), w, h);
}

int MainLayout::buttonFontPointSize(int iButtonHeightPx, int iCmdButtonFontSize)
{
    const int bySize = int(std::lround(iButtonHeightPx / 8.5));
    return std::clamp(bySize, 8, std::max(8, iCmdButtonFontSize));
}

int MainLayout::imageSize(int iButtonHeightPx, int iLineSpacingPx)
{
    // The picture sits a sixth of the free height below the top; keep 2 pixels above the
    // caption block, whose lower edge is 4 pixels above the bottom.
    const int captionTop = iButtonHeightPx - 4 - 2 * iLineSpacingPx;
    const int fit = (6 * (captionTop - 2) - iButtonHeightPx) / 5;
    return std::max(12, fit - fit % 2);
}

QRect MainLayout::pixels(const QRectF &twips, double twipsX, double twipsY)
{
    const int left = int(std::lround(twips.left() / twipsX));
    const int top = int(std::lround(twips.top() / twipsY));
    const int right = int(std::lround(twips.right() / twipsX));
    const int bottom = int(std::lround(twips.bottom() / twipsY));
    return QRect(left, top, right - left, bottom - top);
}
