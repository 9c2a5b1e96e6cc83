#pragma once

// What the keypad and keyboard form tests share: a screen of known size and the strings the
// forms use.

#include "screenres.h"
#include "testfiles.h"
#include "testscreen.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace TouchFormTest {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// Twips to pixels at 15 twips per pixel, as the forms convert (halves away from zero).
inline int px(double twips)
{
    return int(std::lround(twips / 15.0));
}

// A rectangle in twips as the forms place it: from its edges.
inline QRect pixelRect(const QRectF &twips)
{
    const int left = px(twips.left());
    const int top = px(twips.top());
    return QRect(left, top, px(twips.right()) - left, px(twips.bottom()) - top);
}

// The English texts of the ids the forms use, in a folder of their own.
inline bool openStrings(const QTemporaryDir &dir)
{
    if (!writeStringFile(dir.path(),
                         QStringLiteral("ENU40000.str"),
                         "40000\tString %0% is missing\n"
                         "40005\tCancel\n"
                         "40077\tNumeric Keypad\n"
                         "40078\tEnter\n"
                         "40079\tClear\n"
                         "40080\tDelete\n"
                         "40090\tOn-Screen Keyboard\n"
                         "40091\tShift\n"
                         "40092\tEnter\n"
                         "40093\tCancel\n"
                         "40094\tDelete\n"
                         "40129\tSpace\n"
                         "40130\tLeft\n"
                         "40131\tRight\n"
                         "40132\tChange sign\n"
                         "40133\tDecimal separator\n"))
        return false;
    useEnglishStrings(dir.path());
    // Wide screens ask whether a machine context is open: none is.
    ScreenRes::SetContextQuery([] { return false; });
    return true;
}

// The offscreen platform with one screen of the given size at 96 dots per inch, and a store in
// a temporary file, so that the tests never touch a real installation.
template<typename Test>
int run(int argc, char *argv[])
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    useOffscreenScreen(kScreenWidth, kScreenHeight);
    qputenv("HALDORN_REGISTRY", dir.filePath(QStringLiteral("registry.db")).toLocal8Bit());

    QApplication app(argc, argv);
    if (!openStrings(dir))
        return 1;
    Test test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace TouchFormTest
