#pragma once

#include "numericbox.h"

// The minimum points field: a numeric box for whole numbers of at most five digits whose keypad
// (a whole number, on a touch screen) leaves the text as it was when cancelled.
class MinPointsBox : public NumericBox
{
    Q_OBJECT

public:
    static constexpr int MaxChars = 5;

    explicit MinPointsBox(QWidget *parent = nullptr);

protected:
    void openKeypad() override;
};
