#include "frmmessagebox.h"
#include "modaltest.h"
#include "modmessagebox.h"
#include "modstringres.h"
#include "screenres.h"
#include "shellerror.h"
#include "testfiles.h"

#include <QApplication>
#include <QLabel>
#include <QPointingDevice>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "testscreen.h"

#include <algorithm>
#include <functional>

namespace {

// The box allows this much above its client area for the window frame (twips 375 at 15 twips
// per pixel); its outer height, frame included, is what it centres.
constexpr int kFramePx = 25;
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

int px(int twips)
{
    return qRound(twips / 15.0);
}

QList<QPushButton *> buttonsOf(const frmMessageBox *box)
{
    QList<QPushButton *> buttons = box->findChildren<QPushButton *>();
    std::sort(buttons.begin(), buttons.end(), [](QPushButton *a, QPushButton *b) {
        return a->x() < b->x();
    });
    return buttons;
}

QPushButton *button(const frmMessageBox *box, int k)
{
    return box->findChild<QPushButton *>(QStringLiteral("cmdButton%1").arg(k));
}

// The rows of the widget, drawn on white, that hold dark pixels (the text's ink).
QList<int> inkRows(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                rows.append(y);
                break;
            }
        }
    }
    return rows;
}

// The lowest ink row when the label may draw on a canvas three times its height: text the label
// itself cuts off would show below its own bottom.
int inkBottomUncut(QLabel *label)
{
    const QSize size = label->size();
    label->resize(size.width(), size.height() * 3);
    const QList<int> rows = inkRows(label);
    label->resize(size);
    return rows.isEmpty() ? -1 : rows.last();
}

QString words(int count)
{
    static const QStringList pool = {QStringLiteral("probe"),
                                     QStringLiteral("alignment"),
                                     QStringLiteral("of"),
                                     QStringLiteral("the"),
                                     QStringLiteral("machine"),
                                     QStringLiteral("table"),
                                     QStringLiteral("could"),
                                     QStringLiteral("not"),
                                     QStringLiteral("be"),
                                     QStringLiteral("measured")};
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(pool[i % pool.size()]);
    return list.join(u' ');
}

} // namespace

class tst_MessageBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void buttonSets_data();
    void buttonSets();
    void defaultButton_data();
    void defaultButton();
    void escape_data();
    void escape();
    void closedWithoutButton_data();
    void closedWithoutButton();
    void touchTap();

    void icon_data();
    void icon();
    void touchLayout_data();
    void touchLayout();
    void shortTextWidth_data();
    void shortTextWidth();
    void longTextWraps_data();
    void longTextWraps();
    void textTallerThanScreen();
    void centred_data();
    void centred();

    void title_data();
    void title();
    void pointerAndOpenBox();
    void displayAndYesNo();
    void scalingFailureKeepsBox();

private:
    // Shows a box through ShowMessage and, once it is active on the screen, works it through act
    // as an operator would. A box that act leaves open is closed, so a failed check cannot hang.
    qint16 operate(const QString &text,
                   qint16 options,
                   const std::function<void(frmMessageBox *)> &act,
                   const QString &title = QString());
    // Builds a box through the answerer and hands it to inspect.
    qint16 inspect(const QString &text,
                   qint16 options,
                   const std::function<void(frmMessageBox *)> &check,
                   const QString &title = QString());

    QTemporaryDir m_dir;
    QPointingDevice *m_touchDevice = nullptr;
};

void tst_MessageBox::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(kScreenWidth, kScreenHeight));
    QCOMPARE(ScreenRes::TwipsPerPixel(), qint16(15));

    QVERIFY(writeStringFile(m_dir.path(),
                            QStringLiteral("ENU40000.str"),
                            "40000\tText %0% is missing\n"
                            "40004\tOK\n"
                            "40005\tCancel\n"
                            "40006\t&Yes\n"
                            "40007\t&No\n"
                            "40085\t&Abort\n"
                            "40086\t&Retry\n"
                            "40087\t&Ignore\n"));
    useEnglishStrings(m_dir.path());

    ScreenRes::SetContextQuery([] { return false; });
    m_touchDevice = QTest::createTouchDevice();
}

void tst_MessageBox::init()
{
    modMessageBox::SetMessageBoxTouch(true);
}

void tst_MessageBox::cleanup()
{
    modMessageBox::SetAnswerer({});
    ScreenRes::SetContextQuery([] { return false; });
}

qint16 tst_MessageBox::operate(const QString &text,
                               qint16 options,
                               const std::function<void(frmMessageBox *)> &act,
                               const QString &title)
{
    return ModalTest::operate(&modMessageBox::OpenBox, act, [&] {
        return modMessageBox::ShowMessage(text, options, title);
    });
}

qint16 tst_MessageBox::inspect(const QString &text,
                               qint16 options,
                               const std::function<void(frmMessageBox *)> &check,
                               const QString &title)
{
    bool called = false;
    modMessageBox::SetAnswerer([&](frmMessageBox *box) {
        called = true;
        check(box);
        return qint16(-1);
    });
    const qint16 result = modMessageBox::ShowMessage(text, options, title);
    modMessageBox::SetAnswerer({});
    if (!called)
        QTest::qFail("the answerer was never called", __FILE__, __LINE__);
    return result;
}

void tst_MessageBox::buttonSets_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("codes");

    const QStringList ok = {QStringLiteral("OK")};
    QTest::newRow("0 OK") << 0 << ok << QList<int>{1};
    QTest::newRow("1 OK, Cancel") << 1 << QStringList{"OK", "Cancel"} << QList<int>{1, 2};
    QTest::newRow("2 Abort, Retry, Ignore")
            << 2 << QStringList{"&Abort", "&Retry", "&Ignore"} << QList<int>{3, 4, 5};
    QTest::newRow("3 Yes, No, Cancel")
            << 3 << QStringList{"&Yes", "&No", "Cancel"} << QList<int>{6, 7, 2};
    QTest::newRow("4 Yes, No") << 4 << QStringList{"&Yes", "&No"} << QList<int>{6, 7};
    QTest::newRow("5 Retry, Cancel") << 5 << QStringList{"&Retry", "Cancel"} << QList<int>{4, 2};
    QTest::newRow("36 question") << 36 << QStringList{"&Yes", "&No"} << QList<int>{6, 7};
    QTest::newRow("other bits ignored")
            << (0x4000 | 0x0400 | 0x01) << QStringList{"OK", "Cancel"} << QList<int>{1, 2};
    QTest::newRow("6 unused set shows OK") << 6 << ok << QList<int>{1};
    QTest::newRow("15 unused set shows OK") << 15 << ok << QList<int>{1};
}

// Each button of each set, pressed with the mouse, gives its code; the captions stand left to
// right in the order of the set, with accessible names without the mnemonic marks.
void tst_MessageBox::buttonSets()
{
    QFETCH(int, options);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, codes);

    for (int k = 1; k <= codes.size(); ++k) {
        const qint16 result = operate(
                QStringLiteral("Save the changes?"), qint16(options), [&](frmMessageBox *box) {
                    const QList<QPushButton *> buttons = buttonsOf(box);
                    QCOMPARE(buttons.size(), captions.size());
                    for (int i = 0; i < buttons.size(); ++i) {
                        QCOMPARE(buttons[i], button(box, i + 1));
                        QCOMPARE(buttons[i]->text(), captions[i]);
                        QCOMPARE(buttons[i]->accessibleName(), QString(captions[i]).remove(u'&'));
                        QVERIFY(buttons[i]->isVisible());
                    }
                    QTest::mouseClick(button(box, k), Qt::LeftButton);
                });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(result, qint16(codes[k - 1]));
    }
}

void tst_MessageBox::defaultButton_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<int>("code");

    QTest::newRow("OK") << 0 << 1 << 1;
    QTest::newRow("0x100 with OK only") << 0x100 << 1 << 1;
    QTest::newRow("0x200 with OK only") << 0x200 << 1 << 1;
    QTest::newRow("0x100 OK, Cancel") << 0x101 << 2 << 2;
    QTest::newRow("0x200 with two buttons") << 0x201 << 1 << 1;
    QTest::newRow("0x200 Abort, Retry, Ignore") << 0x202 << 3 << 5;
    QTest::newRow("0x100 Yes, No, Cancel") << 0x103 << 2 << 7;
    QTest::newRow("0x300 is the first") << 0x303 << 1 << 6;
    QTest::newRow("36 Yes") << 36 << 1 << 6;
    QTest::newRow("0x100 Yes, No with icon") << (0x100 | 36) << 2 << 7;
}

// The default button has the focus when the box comes up and Enter presses it.
void tst_MessageBox::defaultButton()
{
    QFETCH(int, options);
    QFETCH(int, defaultButton);
    QFETCH(int, code);

    const qint16 result
            = operate(QStringLiteral("Continue?"), qint16(options), [&](frmMessageBox *box) {
                  QPushButton *expected = button(box, defaultButton);
                  QVERIFY(expected);
                  QTRY_COMPARE(QApplication::focusWidget(), expected);
                  for (QPushButton *b : buttonsOf(box))
                      QCOMPARE(b->isDefault(), b == expected);
                  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
              });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(result, qint16(code));
}

void tst_MessageBox::escape_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("firstCode");

    QTest::newRow("3 Yes, No, Cancel") << 3 << true << 6;
    QTest::newRow("1 OK, Cancel") << 1 << true << 1;
    QTest::newRow("5 Retry, Cancel, Cancel default") << (5 | 0x100) << true << 4;
    QTest::newRow("36 Yes, No") << 36 << false << 6;
    QTest::newRow("0 OK") << 0 << false << 1;
    QTest::newRow("2 Abort, Retry, Ignore") << 2 << false << 3;
}

// Esc is the Cancel button: it gives 2 where there is one and does nothing elsewhere.
void tst_MessageBox::escape()
{
    QFETCH(int, options);
    QFETCH(bool, closes);
    QFETCH(int, firstCode);

    bool openAfterEsc = false;
    const qint16 result = operate(
            QStringLiteral("Stop the machine?"), qint16(options), [&](frmMessageBox *box) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                openAfterEsc = box->isVisible();
                if (openAfterEsc) {
                    QCOMPARE(box->ReturnCode(), qint16(0));
                    QTest::mouseClick(button(box, 1), Qt::LeftButton);
                }
            });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(openAfterEsc, !closes);
    QCOMPARE(result, qint16(closes ? 2 : firstCode));
}

void tst_MessageBox::closedWithoutButton_data()
{
    QTest::addColumn<int>("options");
    QTest::newRow("OK") << 0;
    QTest::newRow("Yes, No, Cancel") << 3;
}

// Closed by the window manager, the box gives 0, even where it has a Cancel button.
void tst_MessageBox::closedWithoutButton()
{
    QFETCH(int, options);
    const qint16 result = operate(QStringLiteral("Closing"),
                                  qint16(options),
                                  [](frmMessageBox *box) { QVERIFY(box->close()); });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(result, qint16(0));
}

// A finger on the touch screen presses a button as the mouse does.
void tst_MessageBox::touchTap()
{
    const qint16 result
            = operate(QStringLiteral("Delete the part program?"), 4, [&](frmMessageBox *box) {
                  QPushButton *no = button(box, 2);
                  const QPoint centre = no->mapTo(box, no->rect().center());
                  QTest::touchEvent(box, m_touchDevice).press(0, centre, box);
                  QTest::touchEvent(box, m_touchDevice).release(0, centre, box);
                  QTRY_VERIFY(!box->isVisible());
              });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(result, qint16(7));
}

void tst_MessageBox::icon_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("bodyPoint");
    QTest::addColumn<int>("bodyHue");
    QTest::addColumn<QPoint>("glyphPoint");
    QTest::addColumn<bool>("lightGlyph");

    QTest::newRow("16 Critical") << 16 << "Critical" << QPoint(6, 12) << 3 << QPoint(16, 16)
                                 << true;
    QTest::newRow("32 Question") << 32 << "Question" << QPoint(6, 12) << 212 << QPoint(12, 12)
                                 << true;
    QTest::newRow("48 Exclamation")
            << 48 << "Exclamation" << QPoint(16, 24) << 44 << QPoint(16, 14) << false;
    QTest::newRow("64 Information")
            << 64 << "Information" << QPoint(6, 12) << 212 << QPoint(16, 9) << true;
    QTest::newRow("36 Yes, No with Question")
            << 36 << "Question" << QPoint(6, 12) << 212 << QPoint(12, 12) << true;
    QTest::newRow("0 none") << 0 << QString() << QPoint() << 0 << QPoint() << false;
    QTest::newRow("80 none") << 80 << QString() << QPoint() << 0 << QPoint() << false;
    QTest::newRow("240 none") << 240 << QString() << QPoint() << 0 << QPoint() << false;
}

// The icon bits choose the picture, drawn on a transparent ground; other values hide the picture
// box and the text moves to the left margin.
void tst_MessageBox::icon()
{
    QFETCH(int, options);
    QFETCH(QString, name);
    QFETCH(QPoint, bodyPoint);
    QFETCH(int, bodyHue);
    QFETCH(QPoint, glyphPoint);
    QFETCH(bool, lightGlyph);

    inspect(QStringLiteral("Short"), qint16(options), [&](frmMessageBox *box) {
        auto *picIcon = box->findChild<QLabel *>(QStringLiteral("picIcon"));
        auto *lblMsg = box->findChild<QLabel *>(QStringLiteral("lblMsg"));
        QVERIFY(picIcon);
        QVERIFY(lblMsg);
        QCOMPARE(picIcon->isVisibleTo(box), !name.isEmpty());
        if (name.isEmpty()) {
            QCOMPARE(lblMsg->x(), px(150));
            return;
        }
        QCOMPARE(picIcon->accessibleName(), name);
        QCOMPARE(picIcon->geometry(), QRect(px(180), px(120), px(510), px(510)));
        QCOMPARE(lblMsg->x(), px(180 + 510 + 150));

        const QImage image = picIcon->pixmap().toImage();
        QCOMPARE(image.size(), QSize(32, 32));
        QVERIFY(image.hasAlphaChannel());
        for (const QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
            QCOMPARE(qAlpha(image.pixel(corner)), 0);
        const QColor body = image.pixelColor(bodyPoint);
        QCOMPARE(body.alpha(), 255);
        QVERIFY2(qAbs(body.hsvHue() - bodyHue) <= 15, qPrintable(body.name()));
        QVERIFY2(body.hsvSaturation() > 150, qPrintable(body.name()));
        const QColor glyph = image.pixelColor(glyphPoint);
        if (lightGlyph)
            QVERIFY2(glyph.lightness() > 230, qPrintable(glyph.name()));
        else
            QVERIFY2(glyph.lightness() < 80, qPrintable(glyph.name()));
    });
}

void tst_MessageBox::touchLayout_data()
{
    QTest::addColumn<bool>("touch");
    QTest::newRow("touch") << true;
    QTest::newRow("desktop") << false;
}

// The touch layout gives the buttons and the text the scaled sizes of the screen; without it the
// buttons keep their design size and the text its design font.
void tst_MessageBox::touchLayout()
{
    QFETCH(bool, touch);
    modMessageBox::SetMessageBoxTouch(touch);
    QCOMPARE(modMessageBox::MessageBoxTouch(), touch);
    // 1024 pixels, no context open: buttons 1320 x 864 twips, fonts 14 and 12.
    const QSize buttonSize = touch ? QSize(px(1320), px(864)) : QSize(px(1275), px(345));
    const int buttonFont = touch ? 14 : 8;
    const int textFont = touch ? 12 : 8;

    inspect(QStringLiteral("Measure the part?"), 3, [&](frmMessageBox *box) {
        for (QPushButton *b : buttonsOf(box)) {
            QCOMPARE(b->size(), buttonSize);
            QCOMPARE(b->font().pointSize(), buttonFont);
        }
        QCOMPARE(box->findChild<QLabel *>(QStringLiteral("lblMsg"))->font().pointSize(), textFont);
    });
}

void tst_MessageBox::shortTextWidth_data()
{
    QTest::addColumn<bool>("touch");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("width");

    // Button row: count x (button width + 150) + 150, at least 3700 twips.
    QTest::newRow("touch, one button") << true << 0 << 3700;
    QTest::newRow("touch, icon") << true << 64 << 3700 + 840 - 150;
    QTest::newRow("touch, three buttons") << true << 3 << 3 * (1320 + 150) + 150;
    QTest::newRow("desktop, one button") << false << 0 << 3700;
    QTest::newRow("desktop, three buttons") << false << 3 << 3 * (1275 + 150) + 150;
    QTest::newRow("desktop, three buttons and icon")
            << false << (3 | 48) << 3 * (1275 + 150) + 150 + 840 - 150;
}

// A one-word text: the box is as wide as the button row needs, the row right-aligned in it with
// the last button of the set rightmost.
void tst_MessageBox::shortTextWidth()
{
    QFETCH(bool, touch);
    QFETCH(int, options);
    QFETCH(int, width);
    modMessageBox::SetMessageBoxTouch(touch);

    inspect(QStringLiteral("Done."), qint16(options), [&](frmMessageBox *box) {
        QVERIFY(qAbs(box->width() - px(width)) <= 1);
        const QList<QPushButton *> buttons = buttonsOf(box);
        QVERIFY(qAbs(box->width() - buttons.last()->geometry().right() - 1 - px(150)) <= 1);
        for (qsizetype i = 1; i < buttons.size(); ++i) {
            QCOMPARE(buttons[i]->y(), buttons[0]->y());
            QVERIFY(qAbs(buttons[i]->x() - buttons[i - 1]->x() - buttons[0]->width() - px(150))
                    <= 1);
        }
        // 600 twips below the row in the outer form, the frame allowance included.
        QVERIFY(qAbs(box->height() - buttons[0]->geometry().bottom() - 1 - px(600 - 375)) <= 1);
        auto *lblMsg = box->findChild<QLabel *>(QStringLiteral("lblMsg"));
        const QList<int> rows = inkRows(lblMsg);
        QVERIFY(!rows.isEmpty());
        QVERIFY(rows.last() - rows.first() < lblMsg->fontMetrics().height());
    });
}

void tst_MessageBox::longTextWraps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("options");

    QTest::newRow("many words") << words(120) << 0;
    QTest::newRow("many words, icon") << words(120) << 48;
    QTest::newRow("many words, three buttons") << words(300) << 3;
    QTest::newRow("lines of their own")
            << QStringLiteral("First line\nSecond line\r\nThird line") << 64;
    QTest::newRow("path longer than the screen")
            << QStringLiteral("Cannot open /") + QString(300, u'x') + QStringLiteral(".ini") << 16;
}

// A long text: the box is as wide as the screen allows (screen width - 3000 twips), the text
// wraps onto as many lines as it needs, and all of it lies in the label above the buttons. A
// word wider than the box is broken rather than cut off.
void tst_MessageBox::longTextWraps()
{
    QFETCH(QString, text);
    QFETCH(int, options);

    int shortHeight = 0;
    inspect(QStringLiteral("Done."), qint16(options), [&](frmMessageBox *box) {
        shortHeight = box->height();
    });
    inspect(text, qint16(options), [&](frmMessageBox *box) {
        auto *lblMsg = box->findChild<QLabel *>(QStringLiteral("lblMsg"));
        QCOMPARE(lblMsg->parentWidget(), static_cast<QWidget *>(box));
        QCOMPARE(lblMsg->text(), text);
        QCOMPARE(lblMsg->accessibleName(), text);
        QVERIFY(lblMsg->geometry().right() < box->width() - px(150) + 1);

        const QFontMetrics metrics(lblMsg->font());
        int oneLine = 0;
        for (const QString &line : text.split(u'\n'))
            oneLine = std::max(oneLine, metrics.horizontalAdvance(line.trimmed()));
        const bool wraps = oneLine > lblMsg->width();
        if (wraps)
            QVERIFY(qAbs(box->width() - px(kScreenWidth * 15 - 3000)) <= 1);
        const int minLines
                = std::max(int(text.count(u'\n')) + 1, wraps ? oneLine / lblMsg->width() + 1 : 1);

        const QList<int> rows = inkRows(lblMsg);
        QVERIFY(!rows.isEmpty());
        QVERIFY2(rows.last() - rows.first() >= (minLines - 1) * metrics.height(),
                 qPrintable(QStringLiteral("%1 rows for %2 lines")
                                    .arg(rows.last() - rows.first())
                                    .arg(minLines)));
        QCOMPARE(inkBottomUncut(lblMsg), rows.last());
        QVERIFY(lblMsg->y() + rows.last() < buttonsOf(box).first()->y());
        QVERIFY(box->height() - shortHeight >= (minLines - 1) * (metrics.height() - 1));
    });
}

// A text taller than the screen: the box ends at the screen's bottom with its buttons on the
// screen, and the whole text scrolls above them.
void tst_MessageBox::textTallerThanScreen()
{
    const QString text = words(4000);
    const qint16 result = operate(text, 36, [&](frmMessageBox *box) {
        QVERIFY(box->y() >= 0);
        QVERIFY(box->y() + box->height() + kFramePx <= kScreenHeight + 1);
        for (QPushButton *b : buttonsOf(box))
            QVERIFY(box->mapToGlobal(b->geometry().bottomLeft()).y() < kScreenHeight);

        auto *area = box->findChild<QScrollArea *>(QStringLiteral("textArea"));
        auto *lblMsg = box->findChild<QLabel *>(QStringLiteral("lblMsg"));
        QVERIFY(area);
        QCOMPARE(area->widget(), lblMsg);
        QVERIFY(area->verticalScrollBar()->isVisible());
        QVERIFY(area->verticalScrollBar()->maximum() > 0);
        QVERIFY(area->geometry().bottom() < buttonsOf(box).first()->y());
        QVERIFY(lblMsg->height() > area->height());
        QVERIFY(lblMsg->width() + area->verticalScrollBar()->width() <= area->width());
        const QList<int> rows = inkRows(lblMsg);
        QCOMPARE(inkBottomUncut(lblMsg), rows.last());
        QVERIFY(rows.last() > area->height());

        QTest::mouseClick(button(box, 2), Qt::LeftButton);
    });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(result, qint16(7));
}

void tst_MessageBox::centred_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("short") << QStringLiteral("Done.");
    QTest::newRow("long") << words(200);
}

// Centred on the screen with its outer size, the allowance for the frame included: pos() is
// where the frame's top left corner goes.
void tst_MessageBox::centred()
{
    QFETCH(QString, text);
    operate(text, 64, [](frmMessageBox *box) {
        const QPoint pos = box->pos();
        QVERIFY2(qAbs(2 * pos.x() + box->width() - kScreenWidth) <= 2,
                 qPrintable(QStringLiteral("x %1, width %2").arg(pos.x()).arg(box->width())));
        QVERIFY2(qAbs(2 * pos.y() + box->height() + kFramePx - kScreenHeight) <= 2,
                 qPrintable(QStringLiteral("y %1, height %2").arg(pos.y()).arg(box->height())));
        QTest::mouseClick(button(box, 1), Qt::LeftButton);
    });
}

void tst_MessageBox::title_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("caption");
    QTest::newRow("missing") << QString() << QStringLiteral("tst_messagebox");
    QTest::newRow("empty") << QStringLiteral("") << QStringLiteral("tst_messagebox");
    QTest::newRow("given") << QStringLiteral("Notice") << QStringLiteral("Notice");
}

// A missing title gives the program's name, without folder or extension.
void tst_MessageBox::title()
{
    QFETCH(QString, title);
    QFETCH(QString, caption);
    inspect(
            QStringLiteral("Text"),
            0,
            [&](frmMessageBox *box) {
                QCOMPARE(box->windowTitle(), caption);
                const Qt::WindowFlags flags = box->windowFlags();
                QVERIFY(flags & Qt::WindowStaysOnTopHint);
                QVERIFY(!(flags
                          & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                             | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
                QCOMPARE(box->minimumSize(), box->maximumSize());
            },
            title);
}

// While a box is up the pointer is the arrow and OpenBox names the box; afterwards both are as
// they were, also for a box shown while another one waits.
void tst_MessageBox::pointerAndOpenBox()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    frmMessageBox *outer = nullptr;
    frmMessageBox *afterInner = nullptr;
    Qt::CursorShape during = Qt::BlankCursor;
    bool nested = false;
    modMessageBox::SetAnswerer([&](frmMessageBox *box) {
        if (nested)
            return qint16(7);
        nested = true;
        outer = box;
        during = QGuiApplication::overrideCursor()->shape();
        const qint16 inner = modMessageBox::ShowMessage(QStringLiteral("Inner"), 4);
        afterInner = modMessageBox::OpenBox();
        return qint16(inner == 7 ? 6 : 0);
    });
    const qint16 result = modMessageBox::ShowMessage(QStringLiteral("Outer"), 4);
    modMessageBox::SetAnswerer({});

    QCOMPARE(result, qint16(6));
    QVERIFY(outer);
    QCOMPARE(during, Qt::ArrowCursor);
    QCOMPARE(afterInner, outer);
    QCOMPARE(modMessageBox::OpenBox(), nullptr);
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QGuiApplication::restoreOverrideCursor();
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// The form's own shortcuts: Display shows OK alone, YesNo Yes and No, both at desktop size.
void tst_MessageBox::displayAndYesNo()
{
    QList<QStringList> captions;
    QList<QSize> sizes;
    QList<bool> icons;
    qint16 answer = 0;
    modMessageBox::SetAnswerer([&](frmMessageBox *box) {
        QStringList texts;
        for (QPushButton *b : buttonsOf(box)) {
            texts.append(b->text());
            sizes.append(b->size());
        }
        captions.append(texts);
        icons.append(box->findChild<QLabel *>(QStringLiteral("picIcon"))->isVisibleTo(box));
        return answer;
    });
    {
        frmMessageBox box;
        box.Display(QStringLiteral("Saved."), QStringLiteral("Notice"));
        QCOMPARE(box.windowTitle(), QStringLiteral("Notice"));
    }
    answer = 6;
    QVERIFY(frmMessageBox().YesNo(QStringLiteral("Delete?"), QStringLiteral("Question")));
    answer = 7;
    QVERIFY(!frmMessageBox().YesNo(QStringLiteral("Delete?"), QStringLiteral("Question")));
    answer = 0;
    QVERIFY(!frmMessageBox().YesNo(QStringLiteral("Delete?"), QStringLiteral("Question")));

    QCOMPARE(captions.size(), 4);
    QCOMPARE(captions[0], QStringList{QStringLiteral("OK")});
    QCOMPARE(captions[1], (QStringList{QStringLiteral("&Yes"), QStringLiteral("&No")}));
    QCOMPARE(icons, QList<bool>(4, false));
    for (const QSize &size : sizes)
        QCOMPARE(size, QSize(px(1275), px(345)));
}

// The box reports the context server's and the store's failures too, so a scaling that cannot ask
// them must not stop it: it comes up with the desktop sizes.
void tst_MessageBox::scalingFailureKeepsBox()
{
    ScreenRes::SetContextQuery([]() -> bool {
        throw ShellError(429,
                         QStringLiteral("Automation.CreateObject"),
                         QStringLiteral("Cannot create the context server"));
    });
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("desktop sizes"));
    const qint16 result = operate(
            QStringLiteral("The context server cannot be started."), 48, [](frmMessageBox *box) {
                QPushButton *ok = button(box, 1);
                QCOMPARE(ok->size(), QSize(px(1200), px(360)));
                QTest::mouseClick(ok, Qt::LeftButton);
            });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(result, qint16(1));
}

// A 1024 x 768 screen, wide enough that the scaling asks whether a machine context is open. The
// store is a temporary one, so the tests never touch a real installation's.
int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    useOffscreenScreen(kScreenWidth, kScreenHeight);
    qputenv("HALDORN_REGISTRY", dir.filePath(QStringLiteral("registry.db")).toLocal8Bit());

    QApplication app(argc, argv);
    tst_MessageBox test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_messagebox.moc"
