#include "formkeypad.h"
#include "modaltest.h"
#include "touchformtest.h"
#include "touchkey.h"

#include <QLabel>
#include <QPointingDevice>

using ModalTest::operate;
using TouchFormTest::pixelRect;
using TouchFormTest::px;

namespace {

enum class Function { GetDouble, GetUnsignedDouble, GetLong, GetUnsignedLong };

using Rects = QMap<QString, QRectF>;

const QLocale kPoint(QLocale::English, QLocale::UnitedStates);
const QLocale kComma(QLocale::German, QLocale::Germany);

TouchKey *key(const FormKeypad &keypad, const QString &sName)
{
    return keypad.findChild<TouchKey *>(sName);
}

QString display(const FormKeypad &keypad)
{
    return keypad.findChild<QLabel *>(QStringLiteral("lblNumber"))->text();
}

// Calls the function, working the keypad through act while it is shown; the result as double.
double
call(FormKeypad &keypad, Function function, const QVariant &init, const std::function<void()> &act)
{
    const QString prompt = QStringLiteral("Approach distance");
    return operate(&keypad, act, [&]() -> double {
        switch (function) {
        case Function::GetDouble:
            return keypad.GetDouble(prompt, init);
        case Function::GetUnsignedDouble:
            return keypad.GetUnsignedDouble(prompt, init);
        case Function::GetLong:
            return keypad.GetLong(prompt, init);
        case Function::GetUnsignedLong:
            return keypad.GetUnsignedLong(prompt, init);
        }
        return -1;
    });
}

} // namespace

class tst_KeypadForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void layout_data();
    void layout();
    void formOnScreen();
    void captionsAndNames_data();
    void captionsAndNames();

    void clicks_data();
    void clicks();
    void keysOfTheKind_data();
    void keysOfTheKind();
    void touch();
    void touchSlidOff();
    void twoFingers();
    void physicalKeyboard_data();
    void physicalKeyboard();
    void arrowKeys();
    void longPrompt();

private:
    QPointingDevice *m_touchDevice = nullptr;
};

void tst_KeypadForm::initTestCase()
{
    QCOMPARE(QGuiApplication::primaryScreen()->size(),
             QSize(TouchFormTest::kScreenWidth, TouchFormTest::kScreenHeight));
    QCOMPARE(ScreenRes::TwipsPerPixel(), qint16(15));
    m_touchDevice = QTest::createTouchDevice();
}

void tst_KeypadForm::layout_data()
{
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<Rects>("controls");
    QTest::addColumn<QSizeF>("inner");

    // Columns start at 120 + k(w + 120), rows at 1380 + r(h + 120); Enter is 2h + 135 high;
    // Cancel, 3w wide, stands 120 below the fourth row and centred.
    QTest::newRow("640") << 640 << 825 << 540
                         << Rects{
                                    {"cmdSeven", {120, 1380, 825, 540}},
                                    {"cmdClear", {2955, 1380, 825, 540}},
                                    {"cmdFive", {1065, 2040, 825, 540}},
                                    {"cmdEnter", {2955, 2700, 825, 1215}},
                                    {"cmdZero", {120, 3360, 825, 540}},
                                    {"cmdSign", {2010, 3360, 825, 540}},
                                    {"cmdCancel", {712.5, 4140, 2475, 540}},
                                    {"picNumber", {120, 600, 3660, 660}},
                                    {"lblNumber", {60, 0, 3460, 660}},
                            }
                         << QSizeF(3900, 4800);
    QTest::newRow("1024") << 1024 << 1320 << 864
                          << Rects{
                                     {"cmdSeven", {120, 1380, 1320, 864}},
                                     {"cmdClear", {4440, 1380, 1320, 864}},
                                     {"cmdFive", {1560, 2364, 1320, 864}},
                                     {"cmdEnter", {4440, 3348, 1320, 1863}},
                                     {"cmdZero", {120, 4332, 1320, 864}},
                                     {"cmdSign", {3000, 4332, 1320, 864}},
                                     {"cmdCancel", {960, 5436, 3960, 864}},
                                     {"picNumber", {120, 600, 5640, 660}},
                                     {"lblNumber", {60, 0, 5440, 660}},
                             }
                          << QSizeF(5880, 6420);
    QTest::newRow("1920") << 1920 << 2475 << 1620
                          << Rects{
                                     {"cmdSeven", {120, 1380, 2475, 1620}},
                                     {"cmdClear", {7905, 1380, 2475, 1620}},
                                     {"cmdFive", {2715, 3120, 2475, 1620}},
                                     {"cmdEnter", {7905, 4860, 2475, 3375}},
                                     {"cmdZero", {120, 6600, 2475, 1620}},
                                     {"cmdSign", {5310, 6600, 2475, 1620}},
                                     {"cmdCancel", {1537.5, 8460, 7425, 1620}},
                                     {"picNumber", {120, 600, 10260, 660}},
                                     {"lblNumber", {60, 0, 10060, 660}},
                             }
                          << QSizeF(10500, 10200);
}

// The layout in twips from the scaled button size of each screen width.
void tst_KeypadForm::layout()
{
    QFETCH(int, screenWidth);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(Rects, controls);
    QFETCH(QSizeF, inner);

    ScreenRes res;
    res.Initialize(qint16(screenWidth * 15), 15);
    QCOMPARE(res.CmdButtonWidth(), qint16(w));
    QCOMPARE(res.CmdButtonHeight(), qint16(h));

    const FormKeypad::Layout layout
            = FormKeypad::ComputeLayout(res.CmdButtonWidth(), res.CmdButtonHeight());
    for (auto it = controls.cbegin(); it != controls.cend(); ++it)
        QCOMPARE(layout.controls.value(it.key()), it.value());
    QCOMPARE(layout.inner, inner);

    // The keys of a row are w + 120 apart and none overlaps another.
    const QStringList keys = {"cmdSeven",
                              "cmdEight",
                              "cmdNine",
                              "cmdClear",
                              "cmdFour",
                              "cmdFive",
                              "cmdSix",
                              "cmdDel",
                              "cmdOne",
                              "cmdTwo",
                              "cmdThree",
                              "cmdEnter",
                              "cmdZero",
                              "cmdPeriod",
                              "cmdSign",
                              "cmdCancel"};
    for (int i = 0; i < keys.size(); ++i) {
        QVERIFY2(layout.controls.contains(keys[i]), qPrintable(keys[i]));
        for (int j = i + 1; j < keys.size(); ++j)
            QVERIFY2(!layout.controls[keys[i]].intersects(layout.controls[keys[j]]),
                     qPrintable(keys[i] + u' ' + keys[j]));
    }
    QCOMPARE(layout.controls["cmdEight"].left() - layout.controls["cmdSeven"].left(), w + 120.0);
}

// On the 1024-pixel test screen the widgets stand where the layout puts them, at touch sizes,
// and the keypad is centred.
void tst_KeypadForm::formOnScreen()
{
    FormKeypad keypad(nullptr, kPoint);
    const FormKeypad::Layout layout = FormKeypad::ComputeLayout(1320, 864);
    for (auto it = layout.controls.cbegin(); it != layout.controls.cend(); ++it) {
        QWidget *widget = keypad.findChild<QWidget *>(it.key());
        QVERIFY2(widget, qPrintable(it.key()));
        QCOMPARE(widget->geometry(), pixelRect(it.value()));
    }
    QCOMPARE(key(keypad, "cmdSeven")->size(), QSize(88, 58));
    QCOMPARE(key(keypad, "cmdCancel")->size(), QSize(264, 58));
    QCOMPARE(keypad.size(), QSize(px(5880), px(6420)));
    QCOMPARE(key(keypad, "cmdSeven")->font().pointSize(), 14);
    QCOMPARE(keypad.findChild<QLabel *>("lblNumber")->font().pointSize(), 12);
    QCOMPARE(keypad.findChild<QLabel *>("lblPrompt")->font().pointSize(), 12);

    keypad.show();
    QVERIFY(QTest::qWaitForWindowExposed(&keypad));
    const QRect frame = keypad.frameGeometry();
    QCOMPARE(frame.center(), QRect(0, 0, 1024, 768).center());
    keypad.hide();
}

void tst_KeypadForm::captionsAndNames_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("separator");
    QTest::newRow("point") << kPoint << ".";
    QTest::newRow("comma") << kComma << ",";
}

void tst_KeypadForm::captionsAndNames()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, separator);

    FormKeypad keypad(nullptr, locale);
    QCOMPARE(keypad.windowTitle(), QStringLiteral("Numeric Keypad"));
    const QList<QPair<QString, QString>> captions = {{"cmdZero", "0"},
                                                     {"cmdNine", "9"},
                                                     {"cmdSign", "+/-"},
                                                     {"cmdDel", "Delete"},
                                                     {"cmdClear", "Clear"},
                                                     {"cmdEnter", "Enter"},
                                                     {"cmdCancel", "Cancel"},
                                                     {"cmdPeriod", separator}};
    for (const auto &[name, caption] : captions) {
        TouchKey *k = key(keypad, name);
        QVERIFY2(k, qPrintable(name));
        QCOMPARE(k->text(), caption);
        // Symbols are spoken as what they do.
        if (name == QLatin1String("cmdSign"))
            QCOMPARE(k->accessibleName(), QStringLiteral("Change sign"));
        else if (name == QLatin1String("cmdPeriod"))
            QCOMPARE(k->accessibleName(), QStringLiteral("Decimal separator"));
        else
            QCOMPARE(k->accessibleName(), caption);
        QVERIFY(k->testAttribute(Qt::WA_AcceptTouchEvents));
        QVERIFY(!k->isDefault());
    }
    for (const char *name : {"lblPrompt", "picNumber", "lblNumber"})
        QVERIFY2(keypad.findChild<QWidget *>(name), name);
}

void tst_KeypadForm::clicks_data()
{
    QTest::addColumn<Function>("function");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QVariant>("init");
    QTest::addColumn<bool>("secure");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("result");

    const QVariant none;
    QTest::newRow("1 2 sign") << Function::GetDouble << kPoint << none << false
                              << QStringList{"cmdOne", "cmdTwo", "cmdSign", "cmdEnter"} << "-12"
                              << -12.0;
    QTest::newRow("1 2 sign sign")
            << Function::GetDouble << kPoint << none << false
            << QStringList{"cmdOne", "cmdTwo", "cmdSign", "cmdSign", "cmdEnter"} << "12" << 12.0;
    QTest::newRow("0 0") << Function::GetDouble << kPoint << none << false
                         << QStringList{"cmdZero", "cmdZero", "cmdEnter"} << "0" << 0.0;
    QTest::newRow("0 5") << Function::GetDouble << kPoint << none << false
                         << QStringList{"cmdZero", "cmdFive", "cmdEnter"} << "05" << 5.0;
    QTest::newRow("decimal 5, point")
            << Function::GetDouble << kPoint << none << false
            << QStringList{"cmdPeriod", "cmdFive", "cmdEnter"} << ".5" << 0.5;
    QTest::newRow("decimal twice, comma")
            << Function::GetDouble << kComma << none << false
            << QStringList{"cmdOne", "cmdPeriod", "cmdPeriod", "cmdFive", "cmdEnter"} << "1,5"
            << 1.5;
    QTest::newRow("lone minus") << Function::GetDouble << kPoint << QVariant(8) << false
                                << QStringList{"cmdSign", "cmdEnter"} << "-" << 0.0;
    QTest::newRow("del and clear")
            << Function::GetUnsignedDouble << kPoint << none << false
            << QStringList{"cmdNine", "cmdClear", "cmdFour", "cmdTwo", "cmdDel", "cmdEnter"} << "4"
            << 4.0;
    QTest::newRow("cancel 12.000")
            << Function::GetDouble << kPoint << QVariant(QStringLiteral("12.000")) << false
            << QStringList{"cmdSeven", "cmdCancel"} << "7" << 12.0;
    QTest::newRow("cancel without initial") << Function::GetDouble << kPoint << none << false
                                            << QStringList{"cmdCancel"} << "" << 0.0;
    QTest::newRow("GetLong cancel 2.5")
            << Function::GetLong << kPoint << QVariant(QStringLiteral("2.5")) << false
            << QStringList{"cmdCancel"} << "" << 2.0;
    QTest::newRow("GetLong cancel 3.5")
            << Function::GetLong << kPoint << QVariant(QStringLiteral("3.5")) << false
            << QStringList{"cmdCancel"} << "" << 4.0;
    QTest::newRow("GetLong cancel 2,5 in a comma locale")
            << Function::GetLong << kComma << QVariant(QStringLiteral("2,5")) << false
            << QStringList{"cmdCancel"} << "" << 2.0;
    QStringList nines(11, QStringLiteral("cmdNine"));
    QTest::newRow("GetLong eleven nines") << Function::GetLong << kPoint << none << false
                                          << (nines << "cmdEnter") << QString(11, u'9') << 0.0;
    QTest::newRow("secure 1 2 3") << Function::GetUnsignedLong << kPoint << none << true
                                  << QStringList{"cmdOne", "cmdTwo", "cmdThree", "cmdEnter"}
                                  << "***" << 123.0;
}

// The keys clicked with the mouse, what the display shows before the last key, and the result.
void tst_KeypadForm::clicks()
{
    QFETCH(Function, function);
    QFETCH(QLocale, locale);
    QFETCH(QVariant, init);
    QFETCH(bool, secure);
    QFETCH(QStringList, keys);
    QFETCH(QString, shown);
    QFETCH(double, result);

    FormKeypad keypad(nullptr, locale);
    keypad.SetSecure(secure);
    QCOMPARE(keypad.Secure(), secure);
    QString displayed;
    const double value = call(keypad, function, init, [&] {
        for (int i = 0; i < keys.size(); ++i) {
            if (i == keys.size() - 1)
                displayed = display(keypad);
            TouchKey *k = key(keypad, keys[i]);
            QVERIFY2(k && k->isVisible(), qPrintable(keys[i]));
            QTest::mouseClick(k, Qt::LeftButton);
        }
    });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(displayed, shown);
    QCOMPARE(value, result);
}

void tst_KeypadForm::keysOfTheKind_data()
{
    QTest::addColumn<Function>("function");
    QTest::addColumn<bool>("decimal");
    QTest::addColumn<bool>("sign");

    QTest::newRow("GetDouble") << Function::GetDouble << true << true;
    QTest::newRow("GetUnsignedDouble") << Function::GetUnsignedDouble << true << false;
    QTest::newRow("GetLong") << Function::GetLong << false << true;
    QTest::newRow("GetUnsignedLong") << Function::GetUnsignedLong << false << false;
}

// The keypad opens empty with Enter off and only the keys of its kind on; the first key that
// puts a character into the entry turns Enter on.
void tst_KeypadForm::keysOfTheKind()
{
    QFETCH(Function, function);
    QFETCH(bool, decimal);
    QFETCH(bool, sign);

    FormKeypad keypad(nullptr, kPoint);
    const double value = call(keypad, function, QVariant(6), [&] {
        QCOMPARE(display(keypad), QString());
        QCOMPARE(keypad.findChild<QLabel *>("lblPrompt")->text(),
                 QStringLiteral("Approach distance"));
        QVERIFY(!key(keypad, "cmdEnter")->isEnabled());
        QCOMPARE(key(keypad, "cmdPeriod")->isEnabled(), decimal);
        QCOMPARE(key(keypad, "cmdSign")->isEnabled(), sign);
        QTest::mouseClick(key(keypad, "cmdPeriod"), Qt::LeftButton);
        QTest::mouseClick(key(keypad, "cmdSign"), Qt::LeftButton);
        QCOMPARE(key(keypad, "cmdEnter")->isEnabled(), decimal || sign);
        QTest::mouseClick(key(keypad, "cmdSeven"), Qt::LeftButton);
        QVERIFY(key(keypad, "cmdEnter")->isEnabled());
        QTest::mouseClick(key(keypad, "cmdEnter"), Qt::LeftButton);
    });
    if (QTest::currentTestFailed())
        return;
    const double expected = (sign ? -1 : 1) * (decimal ? 0.7 : 7);
    QCOMPARE(value, expected);
}

// A finger shows the key pressed the moment it lands; the key works when the finger lifts.
void tst_KeypadForm::touch()
{
    FormKeypad keypad(nullptr, kPoint);
    const double value = call(keypad, Function::GetDouble, QVariant(), [&] {
        TouchKey *seven = key(keypad, "cmdSeven");
        const QPoint centre = seven->mapTo(&keypad, seven->rect().center());
        QTest::touchEvent(&keypad, m_touchDevice).press(0, centre, &keypad);
        QVERIFY(seven->isDown());
        QCOMPARE(display(keypad), QString());
        QTest::touchEvent(&keypad, m_touchDevice).release(0, centre, &keypad);
        QVERIFY(!seven->isDown());
        QCOMPARE(display(keypad), QStringLiteral("7"));

        TouchKey *enter = key(keypad, "cmdEnter");
        const QPoint enterCentre = enter->mapTo(&keypad, enter->rect().center());
        QTest::touchEvent(&keypad, m_touchDevice).press(1, enterCentre, &keypad);
        QTest::touchEvent(&keypad, m_touchDevice).release(1, enterCentre, &keypad);
    });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(value, 7.0);
}

// A finger that slides off the key before it lifts presses nothing.
void tst_KeypadForm::touchSlidOff()
{
    FormKeypad keypad(nullptr, kPoint);
    call(keypad, Function::GetDouble, QVariant(), [&] {
        TouchKey *seven = key(keypad, "cmdSeven");
        const QPoint on = seven->mapTo(&keypad, seven->rect().center());
        const QPoint off = key(keypad, "cmdEight")->mapTo(&keypad, QPoint(10, 10));
        QTest::touchEvent(&keypad, m_touchDevice).press(0, on, &keypad);
        QTest::touchEvent(&keypad, m_touchDevice).move(0, off, &keypad);
        QVERIFY(!seven->isDown());
        QTest::touchEvent(&keypad, m_touchDevice).release(0, off, &keypad);
        QCOMPARE(display(keypad), QString());
        QTest::mouseClick(key(keypad, "cmdCancel"), Qt::LeftButton);
    });
}

// Two fingers on two keys at once: both keys look pressed and both work, in the order the
// fingers lift.
void tst_KeypadForm::twoFingers()
{
    FormKeypad keypad(nullptr, kPoint);
    const double value = call(keypad, Function::GetDouble, QVariant(), [&] {
        TouchKey *one = key(keypad, "cmdOne");
        TouchKey *two = key(keypad, "cmdTwo");
        const QPoint p1 = one->mapTo(&keypad, one->rect().center());
        const QPoint p2 = two->mapTo(&keypad, two->rect().center());
        QTest::touchEvent(&keypad, m_touchDevice).press(0, p1, &keypad);
        QTest::touchEvent(&keypad, m_touchDevice).stationary(0).press(1, p2, &keypad);
        QVERIFY(one->isDown());
        QVERIFY(two->isDown());
        QTest::touchEvent(&keypad, m_touchDevice).release(0, p1, &keypad).stationary(1);
        QTest::touchEvent(&keypad, m_touchDevice).release(1, p2, &keypad);
        QCOMPARE(display(keypad), QStringLiteral("12"));
        QTest::mouseClick(key(keypad, "cmdEnter"), Qt::LeftButton);
    });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(value, 12.0);
}

void tst_KeypadForm::physicalKeyboard_data()
{
    QTest::addColumn<Function>("function");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("closeKey");
    QTest::addColumn<double>("result");

    QTest::newRow("digits and point") << Function::GetDouble << kPoint << "12.5"
                                      << "12.5" << int(Qt::Key_Return) << 12.5;
    QTest::newRow("comma in a comma locale") << Function::GetDouble << kComma << "12,5"
                                             << "12,5" << int(Qt::Key_Enter) << 12.5;
    QTest::newRow("point in a comma locale is no separator")
            << Function::GetDouble << kComma << "12.5"
            << "125" << int(Qt::Key_Return) << 125.0;
    QTest::newRow("minus is the sign key") << Function::GetDouble << kPoint << "4-"
                                           << "-4" << int(Qt::Key_Return) << -4.0;
    QTest::newRow("keys the kind disables do nothing")
            << Function::GetUnsignedLong << kPoint << "-3.5"
            << "35" << int(Qt::Key_Return) << 35.0;
    QTest::newRow("backspace") << Function::GetDouble << kPoint << "123\b"
                               << "12" << int(Qt::Key_Return) << 12.0;
    QTest::newRow("Esc cancels") << Function::GetDouble << kPoint << "99"
                                 << "99" << int(Qt::Key_Escape) << 1.25;
    QTest::newRow("Return on an empty entry does nothing") << Function::GetDouble << kPoint << ""
                                                           << "" << int(Qt::Key_Return) << 1.25;
}

// Typed on a physical keyboard the keys work as on the screen.
void tst_KeypadForm::physicalKeyboard()
{
    QFETCH(Function, function);
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, closeKey);
    QFETCH(double, result);

    FormKeypad keypad(nullptr, locale);
    bool stillOpen = false;
    const double value = call(keypad, function, QVariant(1.25), [&] {
        for (const QChar c : typed) {
            if (c == u'\b')
                QTest::keyClick(&keypad, Qt::Key_Backspace);
            else
                QTest::keyClicks(&keypad, QString(c));
        }
        QCOMPARE(display(keypad), shown);
        QTest::keyClick(&keypad, Qt::Key(closeKey));
        stillOpen = keypad.isVisible();
        if (stillOpen) // Return did nothing: the keypad is closed as the operator would
            QTest::keyClick(&keypad, Qt::Key_Escape);
    });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(stillOpen, shown.isEmpty());
    QCOMPARE(value, result);
}

// The arrow keys walk the keys, skipping disabled ones; Space presses the key with the focus.
void tst_KeypadForm::arrowKeys()
{
    FormKeypad keypad(nullptr, kPoint);
    const double value = call(keypad, Function::GetLong, QVariant(), [&] {
        QVERIFY(!qobject_cast<TouchKey *>(QApplication::focusWidget()));
        QTest::keyClick(&keypad, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), key(keypad, "cmdFive"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), key(keypad, "cmdThree"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(display(keypad), QStringLiteral("3"));
        // The decimal key is off for whole numbers: down from the 2 goes on to Cancel.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), key(keypad, "cmdCancel"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), key(keypad, "cmdTwo"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), key(keypad, "cmdEnter"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(value, 3.0);
}

// A prompt longer than the line above the display ends in an ellipsis; the whole of it stays
// readable in the tool tip and by screen readers.
void tst_KeypadForm::longPrompt()
{
    const QString prompt = QStringLiteral("Distance of the automatic retract move after each "
                                          "probing point, in millimetres");
    FormKeypad keypad(nullptr, kPoint);
    operate(
            &keypad,
            [&] {
                auto *label = keypad.findChild<QLabel *>("lblPrompt");
                QVERIFY(label->text().endsWith(QChar(0x2026)));
                QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
                QCOMPARE(label->toolTip(), prompt);
                QCOMPARE(label->accessibleName(), prompt);
                QTest::mouseClick(key(keypad, "cmdCancel"), Qt::LeftButton);
            },
            [&] { return keypad.GetDouble(prompt); });
}

int main(int argc, char *argv[])
{
    return TouchFormTest::run<tst_KeypadForm>(argc, argv);
}

#include "tst_keypadform.moc"
