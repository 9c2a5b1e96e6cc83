#pragma once

#include <QLabel>

// A one-line label whose text ends in "…" when the label is too narrow for it, so that a long
// name neither widens its window past the screen nor is cut off unseen. The whole text stays
// in the tool tip and the accessible name.
class ElidingLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidingLabel(QWidget *parent = nullptr, Qt::TextElideMode mode = Qt::ElideRight);

    void setText(const QString &sText);
    QString fullText() const { return m_text; }
    bool isElided() const { return QLabel::text() != m_text; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();

    QString m_text;
    Qt::TextElideMode m_mode;
};
