#pragma once

#include <QComboBox>

// A drop-down list whose shown entry ends in "…" when the box is too narrow for it, instead of
// being cut off at the arrow.
class ElidingComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ElidingComboBox(QWidget *parent = nullptr);

    // The entry as it is drawn in the box.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
