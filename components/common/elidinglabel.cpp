#include "elidinglabel.h"

#include <QEvent>
#include <QFontMetrics>

ElidingLabel::ElidingLabel(QWidget *parent, Qt::TextElideMode mode)
    : QLabel(parent)
    , m_mode(mode)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidingLabel::setText(const QString &sText)
{
    m_text = sText;
    setAccessibleName(sText);
    updateGeometry();
    elide();
}

QSize ElidingLabel::minimumSizeHint() const
{
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    return QSize(fm.horizontalAdvance(QStringLiteral("…")) + m.left() + m.right() + 2 * margin(),
                 fm.height() + m.top() + m.bottom() + 2 * margin());
}

QSize ElidingLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    return QSize(fm.horizontalAdvance(m_text) + m.left() + m.right() + 2 * margin() + 2,
                 fm.height() + m.top() + m.bottom() + 2 * margin());
}

void ElidingLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidingLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        elide();
}

void ElidingLabel::elide()
{
    // Until a layout has given the label its width, there is nothing to fit.
    if (!testAttribute(Qt::WA_Resized)) {
        QLabel::setText(m_text);
        setToolTip(QString());
        return;
    }
    const int room = contentsRect().width() - 2 * margin();
    const QString shown = QFontMetrics(font()).elidedText(m_text, m_mode, std::max(room, 0));
    if (QLabel::text() != shown)
        QLabel::setText(shown);
    setToolTip(shown == m_text ? QString() : m_text);
}
