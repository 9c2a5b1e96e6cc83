#pragma once

#include <QColor>
#include <QLabel>

// A one-line label of the status rows: it elides what does not fit, so that text() keeps the
// whole value, and a heading draws a rule under its text. It lets the pointer through to its
// host, which shows the rows' help tip.
class RowLabel : public QLabel
{
public:
    RowLabel(QWidget *parent, const QColor &rule = QColor());

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_rule;
};
