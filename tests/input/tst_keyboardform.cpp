#include "formkeyboard.h"
#include "modaltest.h"
#include "touchformtest.h"
#include "touchkey.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointingDevice>

using ModalTest::operate;
using TouchFormTest::pixelRect;
using TouchFormTest::px;

namespace {

// The key with the tag; the second of two with the same tag (SHIFT) when bSecond.
TouchKey *key(const FormKeyboard &keyboard, const QString &sTag, bool bSecond = false)
{
    TouchKey *found = nullptr;
    for (int k = 0;; ++k) {
        auto *candidate = keyboard.findChild<TouchKey *>(QStringLiteral("cmdKey(%1)").arg(k));
        if (!candidate)
            return found;
        if (candidate->property("Tag").toString() == sTag) {
            if (!bSecond)
                return candidate;
            found = candidate;
        }
    }
}

QLineEdit *textBox(const FormKeyboard &keyboard)
{
    return keyboard.findChild<QLineEdit *>(QStringLiteral("txtValue"));
}

QString
input(FormKeyboard &keyboard, const QString &text, int start, const std::function<void()> &act)
{
    return operate(&keyboard, act, [&] {
        return keyboard.InputString(
                QStringLiteral("Name of the part program"), text, qint16(start));
    });
}

struct KeyPlace
{
    QString tag;
    bool second;
    QRectF twips;
};

} // namespace

Q_DECLARE_METATYPE(QList<KeyPlace>)

class tst_KeyboardForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void layout_data();
    void layout();
    void formOnScreen();
    void captions();

    void clicks_data();
    void clicks();
    void caretAndFocusAfterEachKey();
    void selectionIsNotReplaced();
    void physicalKeyboard_data();
    void physicalKeyboard();
    void touch();
    void longPromptWraps();

private:
    QPointingDevice *m_touchDevice = nullptr;
};

void tst_KeyboardForm::initTestCase()
{
    QCOMPARE(QGuiApplication::primaryScreen()->size(),
             QSize(TouchFormTest::kScreenWidth, TouchFormTest::kScreenHeight));
    m_touchDevice = QTest::createTouchDevice();
}

void tst_KeyboardForm::layout_data()
{
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<QList<double>>("sizes");  // KW, KH, RP
    QTest::addColumn<QList<double>>("starts"); // X1 to X5
    QTest::addColumn<QList<KeyPlace>>("keys");
    QTest::addColumn<QSizeF>("inner");

    // The text box ends at 1000 twips, so row 1 stands at T = 1360 and rows are H apart.
    // 640: W 825, H 540. KW = 38.5 pixels rounds to the even 38; R = 1195 splits into
    // LEFT 598 (597.5 to even) and RIGHT from 6992 (6991.5 to even), 598 wide (598.5 to even).
    QTest::newRow("640") << 640 << QList<double>{570, 480, 540}
                         << QList<double>{180, 386, 489, 695, 695}
                         << QList<KeyPlace>{
                                    {"1!", false, {180, 1360, 570, 480}},
                                    {"\\|", false, {7020, 1360, 570, 480}},
                                    {"Q", false, {386, 1900, 570, 480}},
                                    {"A", false, {489, 2440, 570, 480}},
                                    {"ENTER", false, {6759, 2440, 831, 480}},
                                    {"SHIFT", false, {180, 2980, 515, 480}},
                                    {"Z", false, {695, 2980, 570, 480}},
                                    {"SHIFT", true, {6395, 2980, 1195, 480}},
                                    {"CANCEL", false, {695, 3520, 1140, 480}},
                                    {"SPACE", false, {1835, 3520, 3420, 480}},
                                    {"DELETE", false, {5255, 3520, 1140, 480}},
                                    {"LEFT", false, {6395, 3520, 598, 480}},
                                    {"RIGHT", false, {6992, 3520, 598, 480}},
                            }
                         << QSizeF(7770, 4060);
    // 1024: W 1320, H 864; KW 61.6 -> 62 pixels, KH 51.84 -> 52, RP 57.6 -> 58.
    QTest::newRow("1024") << 1024 << QList<double>{930, 780, 870}
                          << QList<double>{180, 510, 675, 1005, 1005}
                          << QList<KeyPlace>{
                                     {"1!", false, {180, 1360, 930, 780}},
                                     {"\\|", false, {11340, 1360, 930, 780}},
                                     {"Q", false, {510, 2224, 930, 780}},
                                     {"A", false, {675, 3088, 930, 780}},
                                     {"ENTER", false, {10905, 3088, 1365, 780}},
                                     {"SHIFT", false, {180, 3952, 825, 780}},
                                     {"Z", false, {1005, 3952, 930, 780}},
                                     {"SHIFT", true, {10305, 3952, 1965, 780}},
                                     {"CANCEL", false, {1005, 4816, 1860, 780}},
                                     {"SPACE", false, {2865, 4816, 5580, 780}},
                                     {"DELETE", false, {8445, 4816, 1860, 780}},
                                     {"LEFT", false, {10305, 4816, 982, 780}},
                                     {"RIGHT", false, {11286, 4816, 984, 780}},
                             }
                          << QSizeF(12450, 5710);
    // 1920: W 2475, H 1620; KW 115.5 -> 116 pixels (to even), KH 97.2 -> 97.
    QTest::newRow("1920") << 1920 << QList<double>{1740, 1455, 1620}
                          << QList<double>{180, 799, 1108, 1727, 1727}
                          << QList<KeyPlace>{
                                     {"1!", false, {180, 1360, 1740, 1455}},
                                     {"\\|", false, {21060, 1360, 1740, 1455}},
                                     {"Q", false, {799, 2980, 1740, 1455}},
                                     {"A", false, {1108, 4600, 1740, 1455}},
                                     {"ENTER", false, {20248, 4600, 2552, 1455}},
                                     {"SHIFT", false, {180, 6220, 1547, 1455}},
                                     {"Z", false, {1727, 6220, 1740, 1455}},
                                     {"SHIFT", true, {19127, 6220, 3673, 1455}},
                                     {"CANCEL", false, {1727, 7840, 3480, 1455}},
                                     {"SPACE", false, {5207, 7840, 10440, 1455}},
                                     {"DELETE", false, {15647, 7840, 3480, 1455}},
                                     {"LEFT", false, {19127, 7840, 1836, 1455}},
                                     {"RIGHT", false, {20962, 7840, 1838, 1455}},
                             }
                          << QSizeF(22980, 9460);
}

// The layout in twips from the scaled button size of each screen width.
void tst_KeyboardForm::layout()
{
    QFETCH(int, screenWidth);
    QFETCH(QList<double>, sizes);
    QFETCH(QList<double>, starts);
    QFETCH(QList<KeyPlace>, keys);
    QFETCH(QSizeF, inner);

    ScreenRes res;
    res.Initialize(qint16(screenWidth * 15), 15);
    const FormKeyboard::Layout l
            = FormKeyboard::ComputeLayout(res.CmdButtonWidth(), res.CmdButtonHeight(), 15, 1000);
    QCOMPARE(l.keyWidth, sizes[0]);
    QCOMPARE(l.keyHeight, sizes[1]);
    QCOMPARE(l.rowPitch, sizes[2]);
    QCOMPARE(l.top, 1360.0);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(l.rowStart[i], starts[i]);
    for (const KeyPlace &place : keys) {
        const qsizetype k
                = place.second ? l.tags.lastIndexOf(place.tag) : l.tags.indexOf(place.tag);
        QVERIFY2(k >= 0, qPrintable(place.tag));
        QCOMPARE(l.keys[k], place.twips);
    }
    QCOMPARE(l.inner, inner);
    QCOMPARE(l.tags.size(), 13 + 12 + 11 + 10 + 1 + 2 + 5);
}

// On the 1024-pixel test screen every key stands where the layout puts it, row 1 ends with the
// text box, and the rows begin 360 twips below the text box.
void tst_KeyboardForm::formOnScreen()
{
    FormKeyboard keyboard;
    QLineEdit *text = textBox(keyboard);
    const double textBottom = (text->y() + text->height()) * 15.0;
    const FormKeyboard::Layout l = FormKeyboard::ComputeLayout(1320, 864, 15, textBottom);
    for (int k = 0; k < l.keys.size(); ++k) {
        auto *widget = keyboard.findChild<TouchKey *>(QStringLiteral("cmdKey(%1)").arg(k));
        QVERIFY(widget);
        QCOMPARE(widget->property("Tag").toString(), l.tags[k]);
        QCOMPARE(widget->geometry(), pixelRect(l.keys[k]));
        QVERIFY(widget->testAttribute(Qt::WA_AcceptTouchEvents));
        QCOMPARE(widget->font().pointSize(), 14);
    }
    QVERIFY(!keyboard.findChild<TouchKey *>(QStringLiteral("cmdKey(%1)").arg(l.keys.size())));

    QCOMPARE(text->x(), px(180));
    QCOMPARE(text->width(), 13 * 62);
    QCOMPARE(key(keyboard, "\\|")->geometry().right(), text->geometry().right());
    QCOMPARE(key(keyboard, "1!")->y(), text->y() + text->height() + 24);
    QCOMPARE(text->font().pointSize(), 12);
    QCOMPARE(keyboard.findChild<QLabel *>("lblPrompt")->font().pointSize(), 12);
    QCOMPARE(keyboard.size(), QSize(830, px(l.inner.height())));
}

void tst_KeyboardForm::captions()
{
    FormKeyboard keyboard;
    QCOMPARE(keyboard.windowTitle(), QStringLiteral("On-Screen Keyboard"));
    const QList<QPair<QString, QString>> captions = {{"SHIFT", "Shift"},
                                                     {"ENTER", "Enter"},
                                                     {"CANCEL", "Cancel"},
                                                     {"DELETE", "Delete"},
                                                     {"SPACE", " "},
                                                     {"LEFT", "<-"},
                                                     {"RIGHT", "->"},
                                                     {"Q", "Q"},
                                                     {"1!", "!\n1"},
                                                     {"7&", "&&\n7"}};
    for (const auto &[tag, caption] : captions)
        QCOMPARE(key(keyboard, tag)->text(), caption);
    QCOMPARE(key(keyboard, "SHIFT", true)->text(), QStringLiteral("Shift"));
    QCOMPARE(key(keyboard, "SHIFT")->accessibleName(), QStringLiteral("Shift"));
    QCOMPARE(key(keyboard, "7&")->accessibleName(), QStringLiteral("7 &"));
    QCOMPARE(key(keyboard, "SPACE")->accessibleName(), QStringLiteral("Space"));
    QCOMPARE(key(keyboard, "LEFT")->accessibleName(), QStringLiteral("Left"));
    QCOMPARE(key(keyboard, "RIGHT")->accessibleName(), QStringLiteral("Right"));
    QVERIFY(key(keyboard, "ENTER")->isDefault());
    QVERIFY(!key(keyboard, "CANCEL")->isDefault());
}

void tst_KeyboardForm::clicks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("result");

    QTest::newRow("shift on: A 1 [")
            << "" << -1 << QStringList{"SHIFT", "A", "1!", "[{", "ENTER"} << "A!{";
    QTest::newRow("shift off: A 1") << "" << -1 << QStringList{"A", "1!", "ENTER"} << "a1";
    QTest::newRow("7& shifted") << "" << -1 << QStringList{"SHIFT", "7&", "ENTER"} << "&";
    QTest::newRow("space at the caret") << "abc" << 1 << QStringList{"SPACE", "ENTER"} << "a bc";
    QTest::newRow("delete after b") << "abc" << 2 << QStringList{"DELETE", "ENTER"} << "ac";
    QTest::newRow("delete at the end") << "abc" << -1 << QStringList{"DELETE", "ENTER"} << "ab";
    QTest::newRow("delete and left at 0")
            << "abc" << 0 << QStringList{"DELETE", "LEFT", "X", "ENTER"} << "xabc";
    QTest::newRow("left, right, type")
            << "ac" << -1 << QStringList{"LEFT", "LEFT", "RIGHT", "B", "ENTER"} << "abc";
    QTest::newRow("right stops at the end")
            << "ab" << 1 << QStringList{"RIGHT", "RIGHT", "C", "ENTER"} << "abc";
    QTest::newRow("start -1 is the end") << "ab" << -1 << QStringList{"C", "ENTER"} << "abc";
    QTest::newRow("cancel after editing")
            << "Bracket" << -1 << QStringList{"DELETE", "X", "CANCEL"} << "Bracket";
    QTest::newRow("enter on an empty box") << "" << -1 << QStringList{"ENTER"} << "";
    QTest::newRow("enter after emptying")
            << "ab" << -1 << QStringList{"DELETE", "DELETE", "ENTER"} << "";
}

// Keys clicked with the mouse, and the result of InputString.
void tst_KeyboardForm::clicks()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(QStringList, keys);
    QFETCH(QString, result);

    FormKeyboard keyboard;
    const QString value = input(keyboard, text, start, [&] {
        QCOMPARE(textBox(keyboard)->text(), text);
        for (const QString &tag : keys) {
            TouchKey *k = key(keyboard, tag);
            QVERIFY2(k && k->isVisible(), qPrintable(tag));
            QTest::mouseClick(k, Qt::LeftButton);
        }
    });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(value, result);
}

// After each key the caret stands where the key put it and the text box has the focus; both
// SHIFT keys show the shift state.
void tst_KeyboardForm::caretAndFocusAfterEachKey()
{
    FormKeyboard keyboard;
    const QString value = input(keyboard, QStringLiteral("abc"), 1, [&] {
        QLineEdit *text = textBox(keyboard);
        QTRY_COMPARE(QApplication::focusWidget(), text);
        QCOMPARE(text->cursorPosition(), 1);
        QVERIFY(!text->hasSelectedText());

        TouchKey *leftShift = key(keyboard, "SHIFT");
        TouchKey *rightShift = key(keyboard, "SHIFT", true);
        QVERIFY(leftShift != rightShift);
        QVERIFY(!leftShift->font().bold() && !rightShift->font().bold());
        QTest::mouseClick(rightShift, Qt::LeftButton);
        QVERIFY(leftShift->font().bold() && rightShift->font().bold());
        QVERIFY(leftShift->latched());

        QTest::mouseClick(key(keyboard, "X"), Qt::LeftButton);
        QCOMPARE(text->text(), QStringLiteral("aXbc"));
        QCOMPARE(text->cursorPosition(), 2);
        QCOMPARE(QApplication::focusWidget(), text);
        QTest::mouseClick(key(keyboard, "RIGHT"), Qt::LeftButton);
        QCOMPARE(text->cursorPosition(), 3);
        QTest::mouseClick(key(keyboard, "DELETE"), Qt::LeftButton);
        QCOMPARE(text->text(), QStringLiteral("aXc"));
        QCOMPARE(text->cursorPosition(), 2);
        QTest::mouseClick(leftShift, Qt::LeftButton);
        QVERIFY(!leftShift->font().bold() && !rightShift->font().bold());
        QCOMPARE(QApplication::focusWidget(), text);
        QTest::mouseClick(key(keyboard, "ENTER"), Qt::LeftButton);
    });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(value, QStringLiteral("aXc"));
}

// A character goes in at the start of a selection and leaves the selected text in place.
void tst_KeyboardForm::selectionIsNotReplaced()
{
    FormKeyboard keyboard;
    const QString value = input(keyboard, QStringLiteral("abcd"), -1, [&] {
        textBox(keyboard)->setSelection(1, 2);
        QTest::mouseClick(key(keyboard, "X"), Qt::LeftButton);
        QCOMPARE(textBox(keyboard)->cursorPosition(), 2);
        QTest::mouseClick(key(keyboard, "ENTER"), Qt::LeftButton);
    });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(value, QStringLiteral("axbcd"));
}

void tst_KeyboardForm::physicalKeyboard_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("closeKey");
    QTest::addColumn<QString>("result");

    QTest::newRow("typed, Return") << "Pump #23" << int(Qt::Key_Return) << "xFlange Pump #2";
    QTest::newRow("typed, Enter of the pad") << "ab" << int(Qt::Key_Enter) << "xFlange a";
    QTest::newRow("typed, Esc") << "Pump" << int(Qt::Key_Escape) << "Flange ";
}

// The text box takes a physical keyboard's typing unfiltered; Return is ENTER, Esc is CANCEL.
void tst_KeyboardForm::physicalKeyboard()
{
    QFETCH(QString, typed);
    QFETCH(int, closeKey);
    QFETCH(QString, result);

    FormKeyboard keyboard;
    const QString value = input(keyboard, QStringLiteral("Flange "), -1, [&] {
        QLineEdit *text = textBox(keyboard);
        QTRY_COMPARE(QApplication::focusWidget(), text);
        QTest::keyClicks(text, typed);
        QTest::keyClick(text, Qt::Key_Backspace);
        // The keys go on from where the physical keyboard left the caret.
        QTest::keyClick(text, Qt::Key_Home);
        QTest::mouseClick(key(keyboard, "X"), Qt::LeftButton);
        QTest::keyClick(text, Qt::Key(closeKey));
    });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(value, result);
}

// A finger shows the key pressed the moment it lands and types when it lifts.
void tst_KeyboardForm::touch()
{
    FormKeyboard keyboard;
    const QString value = input(keyboard, QString(), -1, [&] {
        TouchKey *q = key(keyboard, "Q");
        const QPoint centre = q->mapTo(&keyboard, q->rect().center());
        QTest::touchEvent(&keyboard, m_touchDevice).press(0, centre, &keyboard);
        QVERIFY(q->isDown());
        QCOMPARE(textBox(keyboard)->text(), QString());
        QTest::touchEvent(&keyboard, m_touchDevice).release(0, centre, &keyboard);
        QVERIFY(!q->isDown());
        QCOMPARE(textBox(keyboard)->text(), QStringLiteral("q"));
        QCOMPARE(QApplication::focusWidget(), textBox(keyboard));

        TouchKey *enter = key(keyboard, "ENTER");
        const QPoint enterCentre = enter->mapTo(&keyboard, enter->rect().center());
        QTest::touchEvent(&keyboard, m_touchDevice).press(1, enterCentre, &keyboard);
        QTest::touchEvent(&keyboard, m_touchDevice).release(1, enterCentre, &keyboard);
    });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(value, QStringLiteral("q"));
}

// A prompt wider than the text box wraps, and the text box and the keys move down below it.
void tst_KeyboardForm::longPromptWraps()
{
    FormKeyboard keyboard;
    const QString prompt = QStringLiteral(
            "Name of the new folder in the part repository. The name is also the folder's name on "
            "the disk, so it must not contain a slash.");
    operate(
            &keyboard,
            [&] {
                auto *label = keyboard.findChild<QLabel *>("lblPrompt");
                QCOMPARE(label->text(), prompt);
                QVERIFY(label->height() >= 2 * label->fontMetrics().height());
                QVERIFY(textBox(keyboard)->y() > label->y() + label->height());
                QCOMPARE(key(keyboard, "1!")->y(),
                         textBox(keyboard)->y() + textBox(keyboard)->height() + 24);
                const QRect screen(0, 0, 1024, 768);
                QVERIFY(screen.contains(keyboard.frameGeometry()));
                QTest::mouseClick(key(keyboard, "CANCEL"), Qt::LeftButton);
            },
            [&] { return keyboard.InputString(prompt, QStringLiteral("Fixtures"), -1); });
}

int main(int argc, char *argv[])
{
    return TouchFormTest::run<tst_KeyboardForm>(argc, argv);
}

#include "tst_keyboardform.moc"
