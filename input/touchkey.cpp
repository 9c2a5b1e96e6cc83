#include "touchkey.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTouchEvent>

#include <algorithm>

namespace {

constexpr int kFlashMs = 120;
constexpr qreal kMinPointSize = 6.0;

struct Face
{
    QColor top;
    QColor bottom;
    QColor border;
    QColor text;
};

// The shell's dark blue (title bar of the main window) marks a pressed key.
const Face kPressed{
        QColor(0x1f, 0x3b, 0x57), QColor(0x1f, 0x3b, 0x57), QColor(0x14, 0x2a, 0x40), Qt::white};

Face faceOf(TouchKey::Look look, bool bLatched, bool bEnabled)
{
    if (!bEnabled) {
        if (look == TouchKey::Look::Accent)
            return {QColor(0xa9, 0xbd, 0xd1),
                    QColor(0xa9, 0xbd, 0xd1),
                    QColor(0x93, 0xa8, 0xbd),
                    QColor(0xe9, 0xef, 0xf5)};
        return {QColor(0xf1, 0xf3, 0xf5),
                QColor(0xf1, 0xf3, 0xf5),
                QColor(0xcc, 0xd3, 0xda),
                QColor(0xa9, 0xb2, 0xbb)};
    }
    if (bLatched)
        return {QColor(0xd4, 0xe4, 0xf4),
                QColor(0xb8, 0xcf, 0xe8),
                QColor(0x2d, 0x6f, 0xb0),
                QColor(0x12, 0x2c, 0x47)};
    switch (look) {
    case TouchKey::Look::Accent:
        return {QColor(0x33, 0x7a, 0xbf),
                QColor(0x25, 0x5f, 0x97),
                QColor(0x1d, 0x4a, 0x78),
                Qt::white};
    case TouchKey::Look::Command:
        return {QColor(0xe6, 0xeb, 0xf0),
                QColor(0xd2, 0xda, 0xe2),
                QColor(0x8c, 0x99, 0xa6),
                QColor(0x1b, 0x27, 0x33)};
    case TouchKey::Look::Character:
        break;
    }
    return {QColor(0xff, 0xff, 0xff),
            QColor(0xec, 0xf0, 0xf4),
            QColor(0x9a, 0xa7, 0xb4),
            QColor(0x1b, 0x27, 0x33)};
}

} // namespace

TouchKey::TouchKey(QWidget *parent)
    : QPushButton(parent)
{
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAutoDefault(false);
    // A tap must not move the focus: the keyboard's caret stays in its text box, and the
    // keypad shows no focus ring until the arrow keys are used.
    setFocusPolicy(Qt::NoFocus);
    m_flashTimer.setSingleShot(true);
    m_flashTimer.setInterval(kFlashMs);
    connect(&m_flashTimer, &QTimer::timeout, this, [this] { setDown(!m_touchPoints.isEmpty()); });
}

void TouchKey::setLook(Look look)
{
    m_look = look;
    update();
}

void TouchKey::setLatched(bool bLatched)
{
    m_latched = bLatched;
    QFont f = font();
    f.setBold(bLatched);
    setFont(f);
    update();
}

void TouchKey::flash()
{
    if (!isEnabled())
        return;
    setDown(true);
    repaint();
    m_flashTimer.start();
}

bool TouchKey::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return handleTouch(static_cast<QTouchEvent *>(event));
    case QEvent::TouchCancel:
        m_touchPoints.clear();
        setDown(false);
        return true;
    default:
        return QPushButton::event(event);
    }
}

// Each finger that lands on the key is followed until it lifts: lifted on the key, it clicks;
// slid off first, it clicks nothing. Accepting the touch keeps the toolkit from making mouse
// events of it, which would serve only one finger at a time.
bool TouchKey::handleTouch(QTouchEvent *event)
{
    event->accept();
    if (!isEnabled()) {
        m_touchPoints.clear();
        return true;
    }
    int clicks = 0;
    bool anyInside = false;
    for (const QEventPoint &point : event->points()) {
        const bool inside = rect().contains(point.position().toPoint());
        switch (point.state()) {
        case QEventPoint::State::Pressed:
            m_touchPoints.insert(point.id());
            anyInside = anyInside || inside;
            break;
        case QEventPoint::State::Released:
            if (m_touchPoints.remove(point.id()) && inside)
                ++clicks;
            break;
        default:
            if (m_touchPoints.contains(point.id()))
                anyInside = anyInside || inside;
            break;
        }
    }
    if (anyInside && !isDown()) {
        setDown(true);
        repaint(); // the pressed look now, not at the next turn of the event loop
    }
    for (int i = 0; i < clicks && isEnabled(); ++i)
        click();
    setDown(anyInside || m_flashTimer.isActive());
    return true;
}

void TouchKey::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Select)
        QPushButton::keyPressEvent(event);
    else
        event->ignore();
}

void TouchKey::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Select)
        QPushButton::keyReleaseEvent(event);
    else
        event->ignore();
}

void TouchKey::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const Face face = isDown() && isEnabled() ? kPressed : faceOf(m_look, m_latched, isEnabled());
    const QRectF body = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const qreal radius = std::clamp(std::min(body.width(), body.height()) / 9.0, 2.0, 7.0);

    QLinearGradient gradient(body.topLeft(), body.bottomLeft());
    gradient.setColorAt(0, face.top);
    gradient.setColorAt(1, face.bottom);
    painter.setPen(QPen(face.border, 1.0));
    painter.setBrush(gradient);
    painter.drawRoundedRect(body, radius, radius);

    if (hasFocus()) {
        painter.setPen(QPen(QColor(0x2d, 0x6f, 0xb0), 2.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(body.adjusted(2.5, 2.5, -2.5, -2.5), radius - 1, radius - 1);
    }

    // A caption that does not fit (a long translation, two lines on a small key) is drawn
    // smaller rather than cut.
    const QRectF textArea = body.adjusted(3, 1, -3, -1);
    const int flags = Qt::AlignCenter | Qt::TextHideMnemonic;
    QFont f = font();
    while (f.pointSizeF() > kMinPointSize) {
        const QRectF needed = QFontMetricsF(f, this).boundingRect(textArea, flags, text());
        if (needed.width() <= textArea.width() && needed.height() <= textArea.height())
            break;
        f.setPointSizeF(std::max(kMinPointSize, f.pointSizeF() - 0.5));
    }
    painter.setFont(f);
    painter.setPen(face.text);
    painter.drawText(textArea, flags, text());
}
