#include "screenscale.h"

#include "touchrows.h"
#include "windowframes.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

constexpr int SmallestWidth = 640;
constexpr double WidestTwips = 32767;  // the shell sizes wider screens as this wide
constexpr double ToolbarYAspect = 1.3; // the shell's main window stretches its buttons so
constexpr double ToolbarXAspect = 1.18;
constexpr double FingerMm = 8;
constexpr int Gap = 4;

double roundEven(double value)
{
    return std::nearbyint(value);
}

void setPointSize(QWidget *w, int size)
{
    QFont f = w->font();
    f.setPointSize(size);
    w->setFont(f);
}

} // namespace

ScreenScale::ScreenScale(const QScreen *screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    *this = screen ? ScreenScale(screen->geometry(), screen->logicalDotsPerInch())
                   : ScreenScale(QRect(0, 0, 1024, 768), 96);
}

ScreenScale::ScreenScale(const QRect &screen, double dpi)
    : m_screen(screen)
    , m_dpi(dpi > 0 ? dpi : 96)
{
    m_twips = std::round(1440.0 / m_dpi);
    if (m_twips < 1)
        m_twips = 1;
    m_widthPix = int(std::min<double>(screen.width(), std::floor(WidestTwips / m_twips)));
    m_factor = double(m_widthPix) / SmallestWidth * m_twips / 15.0;
}

int ScreenScale::buttonHeight() const
{
    return int(std::lround(roundEven(540 * m_factor) / m_twips));
}

int ScreenScale::buttonWidth() const
{
    return int(std::lround(roundEven(825 * m_factor) / m_twips));
}

int ScreenScale::rowHeight() const
{
    const int finger = int(std::lround(FingerMm / 25.4 * m_dpi));
    return std::max(finger, int(std::lround(buttonHeight() * 0.8)));
}

int ScreenScale::buttonFontSize() const
{
    return m_widthPix <= 640 ? 8 : m_widthPix <= 800 ? 12 : 14;
}

int ScreenScale::labelFontSize() const
{
    return m_widthPix <= 800 ? 10 : 12;
}

int ScreenScale::headingFontSize() const
{
    return labelFontSize() + (m_widthPix <= 640 ? 2 : 4);
}

int ScreenScale::pixels(double atSmallest) const
{
    return int(std::lround(atSmallest * m_factor * 15.0 / m_twips));
}

QRect ScreenScale::toolbarBand() const
{
    const double height = roundEven(roundEven(540 * m_factor) * ToolbarYAspect);
    return QRect(
            m_screen.left(), m_screen.top(), m_screen.width(), int(std::lround(height / m_twips)));
}

QRect ScreenScale::machineStateColumn() const
{
    // The shell's status hosts share the room left of its sidebar frame; the machine's picture
    // and its state take the first third of it.
    const double button = roundEven(roundEven(825 * m_factor) * ToolbarXAspect);
    const double frameLeft = m_screen.width() * m_twips - (3 * button + 240);
    const double room = std::max(0.0, frameLeft - 60 - 240);
    const double right = 60 + std::floor(room / 3 / m_twips) * m_twips + 120;
    const QRect toolbar = toolbarBand();
    return QRect(m_screen.left(),
                 toolbar.bottom() + 1,
                 int(std::lround(right / m_twips)),
                 statusBand().top() - toolbar.bottom() - 1);
}

QRect ScreenScale::statusBand() const
{
    // The status bar is one line of the label font with half a line of padding and a frame.
    QFont font = QGuiApplication::font();
    font.setPointSize(labelFontSize());
    const QFontMetrics fm(font);
    const int height = fm.height() + fm.height() / 2 + 4;
    return QRect(m_screen.left(), m_screen.bottom() + 1 - height, m_screen.width(), height);
}

QRect ScreenScale::workArea() const
{
    const QRect toolbar = toolbarBand();
    const QRect column = machineStateColumn();
    const QRect status = statusBand();
    return QRect(QPoint(column.right() + 1 + Gap, toolbar.bottom() + 1 + Gap),
                 QPoint(m_screen.right() - Gap, status.top() - 1 - Gap));
}

QRect ScreenScale::fit(const QRect &wanted) const
{
    const QRect area = workArea();
    QRect rect(wanted.topLeft(), wanted.size().boundedTo(area.size()));
    rect.moveLeft(std::clamp(rect.left(), area.left(), area.right() + 1 - rect.width()));
    rect.moveTop(std::clamp(rect.top(), area.top(), area.bottom() + 1 - rect.height()));
    return rect;
}

QSize ScreenScale::windowSize(const QSize &at1024) const
{
    const double stretch = m_factor / 1.6;
    return QSize(int(std::lround(at1024.width() * stretch)),
                 int(std::lround(at1024.height() * stretch)))
            .boundedTo(workArea().size());
}

void ScreenScale::apply(QWidget *window) const
{
    setPointSize(window, labelFontSize());
    const QList<QWidget *> children = window->findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (qobject_cast<QLabel *>(w)) {
            // A label with a style sheet of its own no longer takes the window's font; one
            // without a size of its own is given it here.
            if (!(w->font().resolveMask() & QFont::SizeResolved))
                setPointSize(w, labelFontSize());
        } else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
            w->setMinimumHeight(rowHeight());
        } else if (auto *button = qobject_cast<QPushButton *>(w)) {
            setPointSize(button, buttonFontSize());
            button->setMinimumHeight(buttonHeight());
            button->setMinimumWidth(buttonWidth());
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            combo->setMinimumHeight(rowHeight());
            // A long entry is cut with "…" rather than widen the window past the screen.
            combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            combo->setMinimumContentsLength(12);
            TouchRows::apply(combo->view(), rowHeight());
        } else if (qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w)) {
            // The box around an entry field sizes it; the field inside is left alone.
            if (!qobject_cast<QComboBox *>(w->parentWidget())
                && !qobject_cast<QAbstractSpinBox *>(w->parentWidget())) {
                w->setMinimumHeight(rowHeight());
            }
        } else if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            if (!qobject_cast<QComboBox *>(view->parentWidget())
                && !view->inherits("QComboBoxListView")) {
                TouchRows::apply(view, rowHeight());
            }
        }
    }
    // Layouts of a window not shown yet keep the sizes they had before; let them ask again.
    for (QLayout *layout : window->findChildren<QLayout *>())
        layout->invalidate();
}

void ScreenScale::place(QWidget *window, const QSize &size) const
{
    if (QLayout *layout = window->layout())
        layout->activate();
    const QMargins frame = frameMargins(window);
    const QSize outer = size.expandedTo(window->minimumSizeHint()).grownBy(frame);
    QRect rect(QPoint(), outer.boundedTo(workArea().size()));
    rect.moveCenter(workArea().center());
    setFrameGeometry(window, rect);
}

void ScreenScale::placeModal(QWidget *window, const QSize &at1024) const
{
    if (QLayout *layout = window->layout())
        layout->activate();
    const double stretch = m_factor / 1.6;
    const QSize wanted(int(std::lround(at1024.width() * stretch)),
                       int(std::lround(at1024.height() * stretch)));
    const QMargins frame = frameMargins(window);
    const QSize outer = wanted.expandedTo(window->minimumSizeHint())
                                .grownBy(frame)
                                .boundedTo(m_screen.size());
    QRect rect(QPoint(), outer);
    rect.moveCenter(m_screen.center());
    window->resize(outer.shrunkBy(frame));
    WindowFrames::moveFrameTo(window, rect.topLeft());
}

void ScreenScale::setFrameGeometry(QWidget *window, const QRect &frame) const
{
    const QMargins margins = frameMargins(window);
    const QRect outer = fit(frame);
    window->resize(outer.size().shrunkBy(margins));
    WindowFrames::moveFrameTo(window, outer.topLeft());
}

QMargins ScreenScale::frameMargins(QWidget *window)
{
    // A window manager's frame is known once the window has its native window; without one
    // the frame is ours.
    window->winId();
    return WindowFrames::frameMargins(window);
}
