#pragma once

// What the keypad and keyboard form tests share: a screen of known size, the strings the forms
// use, and a way to work a modal form while its public function waits for it.

#include "modstringres.h"
#include "screenres.h"
#include "testscreen.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>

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
    QFile strings(dir.filePath(QStringLiteral("ENU40000.str")));
    if (!strings.open(QIODevice::WriteOnly))
        return false;
    strings.write("40000\tString %0% is missing\n"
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
                  "40133\tDecimal separator\n");
    strings.close();
    modStringRes::SetProgramFolder(dir.path());
    modStringRes::InitResourceStrings();
    qint32 language = 1033;
    modStringRes::SetResourceLanguage(language);
    // Wide screens ask whether a machine context is open: none is.
    ScreenRes::SetContextQuery([] { return false; });
    return true;
}

// Calls call(), which shows the dialog modally, and works the dialog through act once it is
// shown and active. A dialog that act leaves open is closed, so a failed check cannot hang.
template<typename Result>
Result
operate(QDialog *dialog, const std::function<void()> &act, const std::function<Result()> &call)
{
    bool acted = false;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, dialog, [&] {
        if (acted || !dialog->isVisible())
            return;
        acted = true;
        timer.stop();
        if (QTest::qWaitForWindowActive(dialog))
            act();
        else
            QTest::qFail("the dialog never became active", __FILE__, __LINE__);
        if (dialog->isVisible()) {
            dialog->reject();
            if (!QTest::currentTestFailed())
                QTest::qFail("the dialog was left open", __FILE__, __LINE__);
        }
    });
    timer.start();
    const Result result = call();
    if (!acted)
        QTest::qFail("the dialog was never shown", __FILE__, __LINE__);
    return result;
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
