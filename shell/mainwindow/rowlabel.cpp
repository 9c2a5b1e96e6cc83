/*
 * Paints the label itself: an optional rule along the bottom, then the text elided to the width
 * that is left, drawn through the style so alignment, palette and enabled state still apply.
 */
#include "rowlabel.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

RowLabel::RowLabel(QWidget *parent, const QColor &rule)
    : QLabel(parent)
    , m_rule(rule)
{
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RowLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect r = contentsRect();
    if (m_rule.isValid()) {
        // The rule is a ninth of the line height and at least 1 pixel: a line height of 18 gives 2
        // pixels.
        const int width = std::max(1, fontMetrics().height() / 9);
        painter.fillRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width), m_rule);
        r.setBottom(r.bottom() - width);
    }
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
    style()->drawItemText(
            &painter, r, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}
