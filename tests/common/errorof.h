#pragma once

#include "shellerror.h"

#include <QString>

#include <functional>

// The number of the ShellError that call raises, 0 when it raises none; its text into *text.
inline int errorOf(const std::function<void()> &call, QString *text = nullptr)
{
    try {
        call();
    } catch (const ShellError &e) {
        if (text)
            *text = e.description();
        return e.number();
    }
    return 0;
}
