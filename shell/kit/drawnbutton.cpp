/*
 * Draws a large touch button by hand and turns mouse, touch and accessibility actions into three
 * signals with mouse-style button and Shift codes. setFace stores the caption, picture and pressed
 * state and asks for a repaint; paintEvent draws the face, 3D border, picture and wrapped caption
 * from them. Mouse events are reported only while no finger holds the button. A touch is followed
 * by the id of its first finger until that finger is released or the touch is cancelled. An
 * accessibility factory, installed by the first button built, gives screen readers a button role,
 * a name from the caption and a press action.
 */
#include "drawnbutton.h"

#include "moddrawtransparent.h"
#include "modutilities.h"
#include "shellerror.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTouchEvent>

#include <cmath>

namespace {

// Pixels kept free between the caption's last line and the bottom edge; they are also taken off
// the height when counting how many caption lines fit.
constexpr int CaptionBottomMargin = 4;

qint16 vbButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

// Held buttons add up: left and right together give 3.
qint16 vbButtons(Qt::MouseButtons buttons)
{
    qint16 result = 0;
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        if (buttons & b)
            result = qint16(result | vbButton(b));
    }
    return result;
}

// The bits combine: Shift with Alt gives 1 | 4 = 5.
qint16 vbShift(Qt::KeyboardModifiers modifiers)
{
    return qint16(((modifiers & Qt::ShiftModifier) ? 1 : 0)
                  | ((modifiers & Qt::ControlModifier) ? 2 : 0)
                  | ((modifiers & Qt::AltModifier) ? 4 : 0));
}

// A run of pixels from one end to the other, the far end excluded, as a 3D line is drawn.
void hline(QPainter &p, int y, int xFrom, int xTo, const QColor &c)
{
    // Zero length draws nothing. Going left, the far end is excluded by starting one past it: from
    // 10 to 3 fills x 4 to 10.
    if (xFrom == xTo)
        return;
    const int left = xFrom < xTo ? xFrom : xTo + 1;
    p.fillRect(QRect(left, y, std::abs(xTo - xFrom), 1), c);
}

void vline(QPainter &p, int x, int yFrom, int yTo, const QColor &c)
{
    if (yFrom == yTo)
        return;
    const int top = yFrom < yTo ? yFrom : yTo + 1;
    p.fillRect(QRect(x, top, 1, std::abs(yTo - yFrom)), c);
}

class DrawnButtonAccessible : public QAccessibleWidget
{
public:
    explicit DrawnButtonAccessible(DrawnButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            if (!name.isEmpty())
                return name;
            // Without a name set on the widget, the caption as drawn, with line breaks and runs of
            // blanks made single spaces.
            return DrawnButton::captionText(button()->caption()).simplified();
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = button()->shownPressed();
        return s;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &actionName) override
    {
        // A disabled button ignores the press action.
        if (actionName == pressAction() && widget()->isEnabled())
            button()->accessiblePress();
    }

private:
    DrawnButton *button() const { return static_cast<DrawnButton *>(widget()); }
};

QAccessibleInterface *accessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("DrawnButton") && object && object->isWidgetType())
        return new DrawnButtonAccessible(static_cast<DrawnButton *>(object));
    return nullptr;
}

} // namespace

DrawnButton::DrawnButton(QWidget *parent)
    : QWidget(parent)
{
    // The static makes the factory install run in the first constructor only; later buttons skip
    // it.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled)
    setAttribute(Qt::WA_AcceptTouchEvents);
    // The face is painted over the whole box, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true); // help tips follow the pointer without a press
    setFocusPolicy(Qt::NoFocus);
}

void DrawnButton::setFace(const QString &sCaption, const QImage &image, bool bPressed)
{
    // Only a changed caption resets the accessible name, so redrawing with the same caption leaves
    // a name set by the owner in place.
    if (sCaption != m_caption) {
        m_caption = sCaption;
        setAccessibleName(captionText(sCaption).simplified());
    }
    m_image = image;
    if (bPressed != m_pressed) {
        m_pressed = bPressed;
        // The state event carries the set of states that changed, so pressed is marked true
        // whichever way it went.
        QAccessible::State s;
        s.pressed = true;
        QAccessibleStateChangeEvent ev(this, s);
        QAccessible::updateAccessibility(&ev);
    }
    update();
}

void DrawnButton::accessiblePress()
{
    const QPointF middle(width() / 2.0, height() / 2.0);
    emit mouseDown(1, 0, middle);
    emit mouseUp(1, 0, middle);
}

// Worked in pixels (both factors 1), with a 100×80 box and a 32×32 picture: left = 1 + 68/2 = 35
// and top = 1 + 48/6 = 9. A picture wider than the box gives a negative left, which is placed at x
// 0.
QPoint DrawnButton::imagePosition(QSizeF boxTwips, double twipsX, double twipsY, QSize picture)
{
    const double left = twipsX + (boxTwips.width() - twipsX * picture.width()) / 2.0;
    const int x = left < 0 ? 0 : int(std::nearbyint(left / twipsX));
    const double top = twipsY + (boxTwips.height() - twipsY * picture.height()) / 6.0;
    const int y = int(std::nearbyint(top / twipsY));
    return {x, y};
}

QString DrawnButton::captionText(const QString &sCaption)
{
    return modUtilities::CutAtNul(sCaption).trimmed();
}

bool DrawnButton::captionFits(const QFont &font, const QString &sCaption, int iWidth, int iLines)
{
    const QFontMetrics fm(font);
    // The caption fits when the wrapped block is no wider than the room and no taller than iLines
    // lines, with one pixel of slack.
    const int room = iWidth - 4; // inside the 3D border
    const QRect block = fm.boundingRect(
            QRect(0, 0, room, 1000), Qt::AlignHCenter | Qt::TextWordWrap, captionText(sCaption));
    return block.width() <= room && block.height() <= iLines * fm.lineSpacing() + 1;
}

QStringList
DrawnButton::captionLines(const QFont &font, const QString &sCaption, int iWidth, int iLines)
{
    const QFontMetrics fm(font);
    const int room = std::max(1, iWidth - 4); // inside the 3D border
    QString text = captionText(sCaption);
    // Line breaks typed into the caption become line separators, where QTextLayout breaks while
    // wrapping.
    text.replace(u'\n', QChar::LineSeparator);

    QStringList wrapped;
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room);
        wrapped << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();

    const QChar ellipsis(0x2026);
    const bool cut = wrapped.size() > iLines;
    if (cut)
        wrapped = wrapped.mid(0, iLines - 1) << wrapped.mid(iLines - 1).join(QString());
    QStringList lines;
    for (qsizetype i = 0; i < wrapped.size(); ++i) {
        QString line = wrapped[i];
        // Separators go back to blanks before measuring, so the elided width is that of the text
        // as drawn.
        line.replace(QChar::LineSeparator, u' ');
        line = line.trimmed();
        if (cut && i == wrapped.size() - 1 && !line.endsWith(ellipsis))
            line = fm.elidedText(line + ellipsis, Qt::ElideRight, room);
        else
            line = fm.elidedText(line, Qt::ElideRight, room);
        lines << line;
    }
    return lines;
}

void DrawnButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = palette();
    const int w = width();
    const int h = height();

    // An open menu's button keeps a tint of the selection colour, so that it reads as held
    // down from across the room and not only by its border.
    QColor face = pal.color(QPalette::Button);
    if (m_pressed) {
        const QColor tint = pal.color(QPalette::Highlight);
        // The face is three quarters button colour and one quarter selection colour.
        face = QColor::fromRgbF(face.redF() * 0.75f + tint.redF() * 0.25f,
                                face.greenF() * 0.75f + tint.greenF() * 0.25f,
                                face.blueF() * 0.75f + tint.blueF() * 0.25f);
    }
    p.fillRect(rect(), face);

    const QColor highlight = pal.color(QPalette::Light);
    const QColor light = pal.color(QPalette::Midlight);
    const QColor shadow = pal.color(QPalette::Dark);
    const QColor darkShadow = pal.color(QPalette::Shadow);
    const bool up = !m_pressed;
    // Raised: highlight then midlight along top and left, dark shadow then shadow along right and
    // bottom. Pressed: dark shadow then shadow along top and left, and highlight alone along right
    // and bottom.
    hline(p, 0, 0, w, up ? highlight : darkShadow);
    vline(p, 0, h, 0, up ? highlight : darkShadow);
    hline(p, 1, 1, w - 1, up ? light : shadow);
    vline(p, 1, h - 1, -1, up ? light : shadow);
    vline(p, w - 1, 0, h - 1, up ? darkShadow : highlight);
    hline(p, h - 1, w - 1, 0, up ? darkShadow : highlight);
    if (up) {
        vline(p, w - 2, 1, h - 2, shadow);
        hline(p, h - 2, w - 2, 1, shadow);
    }

    if (!m_image.isNull()) {
        // The box measures in pixels here, so a and b are 1.
        const QPoint at = imagePosition(QSizeF(w, h), 1, 1, m_image.size());
        try {
            modDrawTransparent::DrawTransparent(p, m_image, at.x(), at.y());
        } catch (const ShellError &) {
            // A picture that cannot be drawn leaves the caption to name the button.
        }
    }

    // Two lines under a picture, as many as the box holds without one; what does not fit ends
    // in an ellipsis instead of running into the border.
    const int lineSpacing = std::max(1, p.fontMetrics().lineSpacing());
    // A box 80 pixels high with 16-pixel lines and no picture holds (80 - 4) / 16 = 4 lines.
    const int lines = m_image.isNull() ? std::max(1, (h - CaptionBottomMargin) / lineSpacing) : 2;
    const QString caption = captionLines(p.font(), m_caption, w, lines).join(u'\n');
    if (!caption.isEmpty()) {
        const int flags = Qt::AlignHCenter | Qt::TextWordWrap;
        // The text is measured in a rectangle four times the box height so the measured block is
        // not limited by it. The block is then centred across and rests on the bottom margin.
        const QRect block = p.fontMetrics().boundingRect(QRect(0, 0, w, 4 * h), flags, caption);
        const QRect place((w - block.width()) / 2,
                          h - CaptionBottomMargin - block.height(),
                          block.width(),
                          block.height());
        p.setPen(pal.color(QPalette::ButtonText));
        p.drawText(place, flags, caption);
    }
}

void DrawnButton::mousePressEvent(QMouseEvent *event)
{
    // A mouse event synthesized from a touch, or any mouse event while a finger holds the button,
    // would report the same press a second time.
    if (m_touchId >= 0 || event->source() != Qt::MouseEventNotSynthesized)
        return; // the touch itself is reported
    emit mouseDown(vbButton(event->button()), vbShift(event->modifiers()), event->position());
}

void DrawnButton::mouseMoveEvent(QMouseEvent *event)
{
    if (m_touchId >= 0 || event->source() != Qt::MouseEventNotSynthesized)
        return;
    // A move reports all held buttons as a mask, whereas a press or release reports only the one
    // button that changed.
    emit mouseMove(vbButtons(event->buttons()), vbShift(event->modifiers()), event->position());
}

void DrawnButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_touchId >= 0 || event->source() != Qt::MouseEventNotSynthesized)
        return;
    emit mouseUp(vbButton(event->button()), vbShift(event->modifiers()), event->position());
}

bool DrawnButton::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return touchEvent(static_cast<QTouchEvent *>(event));
    default:
        return QWidget::event(event);
    }
}

bool DrawnButton::touchEvent(QTouchEvent *event)
{
    // Accepting TouchBegin tells Qt this widget takes the rest of the touch sequence.
    event->accept();
    const qint16 shift = vbShift(event->modifiers());
    if (event->type() == QEvent::TouchCancel) {
        // The system took the touch away: end the press outside the box so nothing runs.
        if (m_touchId >= 0) {
            m_touchId = -1;
            // The move to (-1, -1) puts the pointer outside the box before the release.
            emit mouseMove(1, shift, QPointF(-1, -1));
            emit mouseUp(1, shift, QPointF(-1, -1));
        }
        return true;
    }
    // The first finger works the button; further fingers are ignored.
    for (const QEventPoint &point : event->points()) {
        // A finger pressing while no touch is held takes the button, and its id is then followed.
        // A second finger's press is skipped because m_touchId is already set.
        if (m_touchId < 0 && point.state() == QEventPoint::Pressed) {
            m_touchId = point.id();
            emit mouseDown(1, shift, point.position());
        } else if (point.id() == m_touchId) {
            if (point.state() == QEventPoint::Released) {
                // The id is freed before mouseUp is emitted, so real mouse events are reported
                // again from then on.
                m_touchId = -1;
                emit mouseUp(1, shift, point.position());
            } else if (point.state() == QEventPoint::Updated) {
                emit mouseMove(1, shift, point.position());
            }
        }
    }
    return true;
}
