/*
 * Tests the drawing of DrawnButton and modDrawTransparent on images rendered offscreen.
 * DrawTransparent is checked pixel by pixel on small surfaces, imagePosition against rows worked
 * out from its formula, and grabs of sized buttons are compared with the palette colours of the 3D
 * border, with the picture and with the caption's ink. The last test sends touch events to a shown
 * button and counts its mouseDown, mouseMove and mouseUp signals.
 */
#include "drawnbutton.h"
#include "moddrawtransparent.h"
#include "shellerror.h"

#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTouchEvent>

// How toolbar and sidebar buttons are drawn: the 3D border raised and pressed, the picture with
// magenta as its transparent colour, and the caption at the bottom.
class tst_ButtonDrawing : public QObject
{
    Q_OBJECT

private slots:
    void drawTransparent();
    void drawTransparentFails();
    void imagePosition_data();
    void imagePosition();
    void border_data();
    void border();
    void pictureAndCaption();
    void longCaptionStaysInside_data();
    void longCaptionStaysInside();
    void touchCancelReleasesOutside();
};

namespace {

// A colour no sample pixel has, so any change to it shows where something was drawn.
const QRgb Surface = qRgb(0, 128, 0);
const QRgb Blue = qRgb(0, 0, 255);

// 4 x 1: magenta, blue, red at half alpha, magenta at half alpha.
QImage sample()
{
    // Format_ARGB32 is not premultiplied, so setPixel keeps the alpha of 128 exactly as given.
    QImage image(4, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 255, 255));
    image.setPixel(1, 0, qRgba(0, 0, 255, 255));
    image.setPixel(2, 0, qRgba(255, 0, 0, 128));
    image.setPixel(3, 0, qRgba(255, 0, 255, 128));
    return image;
}

} // namespace

void tst_ButtonDrawing::drawTransparent()
{
    // The 4 x 1 sample drawn at (1, 1) covers x 1 to 4 of row 1 only; row 0 and columns 0 and 5
    // must stay green.
    QImage surface(6, 2, QImage::Format_RGB32);
    surface.fill(Surface);
    const QImage bitmap = sample();
    // A deep copy, so that the comparison at the end shows DrawTransparent left its source
    // unchanged.
    const QImage copy = bitmap.copy();
    {
        QPainter p(&surface);
        modDrawTransparent::DrawTransparent(p, bitmap, 1, 1);
    }
    QCOMPARE(surface.pixel(1, 1), Surface); // magenta leaves the surface as it was
    QCOMPARE(surface.pixel(2, 1), Blue);
    const QColor blended = surface.pixelColor(3, 1); // half red over green
    // Red at alpha 128 over (0, 128, 0): red is about 255 x 0.5 = 128 and green about 128 x 0.5 =
    // 64, with 2 allowed for rounding.
    QVERIFY(qAbs(blended.red() - 128) <= 2 && qAbs(blended.green() - 64) <= 2);
    // Only opaque magenta is the transparent colour; half-transparent magenta is blended.
    QVERIFY(surface.pixel(4, 1) != Surface);
    QCOMPARE(surface.pixel(1, 0), Surface); // nothing drawn outside the bitmap
    QCOMPARE(bitmap, copy);
}

void tst_ButtonDrawing::drawTransparentFails()
{
    // A painter that was never begun on a device must make DrawTransparent throw ShellError.
    QPainter idle;
    QVERIFY_THROWS_EXCEPTION(ShellError, modDrawTransparent::DrawTransparent(idle, sample(), 0, 0));
    QImage surface(4, 4, QImage::Format_RGB32);
    surface.fill(Surface);
    {
        QPainter p(&surface);
        QVERIFY_THROWS_EXCEPTION(ShellError,
                                 modDrawTransparent::DrawTransparent(p, QImage(), 0, 0));
    }
    // The failed call with a null image left the surface untouched.
    QCOMPARE(surface.pixel(0, 0), Surface);
}

void tst_ButtonDrawing::imagePosition_data()
{
    QTest::addColumn<double>("boxWidth");
    QTest::addColumn<double>("boxHeight");
    QTest::addColumn<double>("twips");
    QTest::addColumn<int>("picture");
    QTest::addColumn<QPoint>("at");

    // In twips per pixel t: x = (t + (box width - t * picture) / 2) / t and
    // y = (t + (box height - t * picture) / 6) / t, rounded half to even.
    QTest::newRow("sidebar at 640") << 973.0 << 702.0 << 15.0 << 12 << QPoint(27, 7);
    // Worked: x = (15 + (1920 - 450) / 2) / 15 = 750 / 15 = 50 and y = (15 + (1123 - 450) / 6) /
    // 15 = 127.17 / 15 = 8.48, which rounds to 8.
    QTest::newRow("toolbar at 1024") << 1920.0 << 1123.0 << 15.0 << 30 << QPoint(50, 8);
    QTest::newRow("12 twips per pixel") << 1200.0 << 720.0 << 12.0 << 32 << QPoint(35, 6);
    // x = (15 + (630 - 165) / 2) / 15 = 247.5 / 15 = 16.5, which rounds to the even 16; y = 92.5 /
    // 15 = 6.17 gives 6.
    QTest::newRow("half rounds to even") << 630.0 << 630.0 << 15.0 << 11 << QPoint(16, 6);
    // The formula gives x = (15 + (300 - 480) / 2) / 15 = -5, and the row expects 0 instead; y =
    // 52 / 15 = 3.47 gives 3.
    QTest::newRow("wider than the box") << 300.0 << 702.0 << 15.0 << 32 << QPoint(0, 3);
}

void tst_ButtonDrawing::imagePosition()
{
    QFETCH(double, boxWidth);
    QFETCH(double, boxHeight);
    QFETCH(double, twips);
    QFETCH(int, picture);
    QFETCH(QPoint, at);
    // The same twips value is passed for both axes.
    QCOMPARE(DrawnButton::imagePosition(
                     QSizeF(boxWidth, boxHeight), twips, twips, QSize(picture, picture)),
             at);
}

void tst_ButtonDrawing::border_data()
{
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<QList<QPoint>>("points");
    QTest::addColumn<QList<int>>("roles"); // QPalette roles; -1 the face

    // The face has no palette role of its own here; its colour is read from the grab at the
    // button's centre.
    const int face = -1;
    // On the 60 x 40 button, x 0 and y 0 are the outer top and left lines and x 1 and y 1 the
    // inner ones; x 59 and y 39 are the outer bottom and right lines and x 58 and y 38 the inner
    // ones; (2, 2) lies just inside the border.
    const QList<QPoint> points{{0, 0},
                               {0, 20},
                               {1, 1},
                               {5, 1},
                               {1, 20},
                               {59, 20},
                               {30, 39},
                               {58, 20},
                               {30, 38},
                               {2, 2}};
    QTest::newRow("raised") << false << points
                            << QList<int>{QPalette::Light,
                                          QPalette::Light,
                                          QPalette::Midlight,
                                          QPalette::Midlight,
                                          QPalette::Midlight,
                                          QPalette::Shadow,
                                          QPalette::Shadow,
                                          QPalette::Dark,
                                          QPalette::Dark,
                                          face};
    // Pressed turns the border round: Shadow and Dark on the top and left, Light outside on the
    // bottom and right, and the face where the raised button has its inner Dark line.
    QTest::newRow("pressed") << true << points
                             << QList<int>{QPalette::Shadow,
                                           QPalette::Shadow,
                                           QPalette::Dark,
                                           QPalette::Dark,
                                           QPalette::Dark,
                                           QPalette::Light,
                                           QPalette::Light,
                                           face,
                                           face,
                                           face};
}

void tst_ButtonDrawing::border()
{
    QFETCH(bool, pressed);
    QFETCH(QList<QPoint>, points);
    QFETCH(QList<int>, roles);

    DrawnButton button;
    QPalette pal;
    pal.setColor(QPalette::Button, QColor(200, 200, 200));
    pal.setColor(QPalette::Light, QColor(255, 255, 255));
    pal.setColor(QPalette::Midlight, QColor(230, 230, 230));
    pal.setColor(QPalette::Dark, QColor(120, 120, 120));
    pal.setColor(QPalette::Shadow, QColor(20, 20, 20));
    button.setPalette(pal);
    button.resize(60, 40);
    // No caption and a null picture, so only the border and the face are drawn.
    button.setFace(QString(), QImage(), pressed);
    const QImage image = button.grab().toImage();
    const QRgb faceColor = image.pixel(30, 20);
    for (int n = 0; n < points.size(); ++n) {
        const QRgb expected
                = roles[n] < 0 ? faceColor : pal.color(QPalette::ColorRole(roles[n])).rgb();
        QVERIFY2(image.pixel(points[n]) == expected,
                 qPrintable(QStringLiteral("pixel %1,%2").arg(points[n].x()).arg(points[n].y())));
    }
}

void tst_ButtonDrawing::pictureAndCaption()
{
    DrawnButton button;
    button.resize(120, 90);
    QImage picture(20, 20, QImage::Format_ARGB32);
    picture.fill(qRgb(255, 0, 255));
    picture.setPixel(10, 10, Blue);
    QPalette pal = button.palette();
    pal.setColor(QPalette::ButtonText, Qt::black);
    button.setPalette(pal);
    // Leading and trailing blanks, a line break and text after a NUL character; the accessible
    // name keeps only "Exit Now", with the break read as a blank.
    button.setFace(
            QStringLiteral("  Exit\nNow  ") + QChar(0) + QStringLiteral("hidden"), picture, false);
    QCOMPARE(button.accessibleName(), QStringLiteral("Exit Now"));
    const QImage image = button.grab().toImage();

    const QPoint at = DrawnButton::imagePosition(QSizeF(120, 90), 1, 1, QSize(20, 20));
    // With one twip per pixel: x = 1 + (120 - 20) / 2 = 51 and y = 1 + (90 - 20) / 6 = 12.67,
    // which rounds to 13.
    QCOMPARE(at, QPoint(51, 13));
    QCOMPARE(image.pixel(at + QPoint(10, 10)), Blue);
    const QRgb face = image.pixel(at); // magenta left the face as it was
    // The picture's corner pixel is magenta, so it must match a plain face pixel well left of the
    // picture.
    QCOMPARE(face, image.pixel(5, 50));

    // The caption's two lines end 4 pixels above the bottom, centred.
    int lowest = -1, left = 120, right = -1, inkRows = 0;
    // Starting one row below the picture's last row at at.y() + 19 and stopping above the bottom
    // border, between the border columns; a pixel with qGray below 80 counts as the black
    // caption's ink.
    for (int y = at.y() + 21; y < 88; ++y) {
        bool ink = false;
        for (int x = 3; x < 117; ++x) {
            if (qGray(image.pixel(x, y)) < 80) {
                ink = true;
                lowest = y;
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
        inkRows += ink ? 1 : 0;
    }
    QVERIFY(lowest >= 0);
    // The lowest ink row is at most 85, leaving 4 pixels clear above the 90-pixel bottom.
    QVERIFY2(lowest <= 90 - 4 - 1, qPrintable(QString::number(lowest)));
    // The lowest ink must also lie within one line spacing of that limit, so the caption sits at
    // the bottom.
    QVERIFY(lowest >= 90 - 4 - button.fontMetrics().lineSpacing());
    // The left margin (left) and the right margin (119 - right) differ by at most 2 pixels, so the
    // text is centred.
    QVERIFY(qAbs(left - (119 - right)) <= 2);
    QVERIFY(inkRows > button.fontMetrics().ascent()); // two lines, the text after NUL not drawn
    QVERIFY(!DrawnButton::captionText(button.caption()).contains(QStringLiteral("hidden")));
}

void tst_ButtonDrawing::longCaptionStaysInside_data()
{
    QTest::addColumn<QString>("caption");
    QTest::newRow("a word wider than the button") << QStringLiteral("Measuringsettingsofallusers");
    QTest::newRow("more than two lines")
            << QStringLiteral("Tolerance schemes and feature default settings");
    QTest::newRow("two lines fit") << QStringLiteral("Off-line\nMachine");
}

void tst_ButtonDrawing::longCaptionStaysInside()
{
    // A button as narrow as the toolbar's on a 640-pixel screen.
    QFETCH(QString, caption);
    DrawnButton button;
    button.resize(80, 70);
    QFont font = button.font();
    // A small font, as on the toolbar's narrow buttons.
    font.setPointSize(8);
    button.setFont(font);
    QPalette pal = button.palette();
    pal.setColor(QPalette::ButtonText, Qt::black);
    pal.setColor(QPalette::Shadow, Qt::gray);
    // Gray has qGray above 80, so the border never counts as ink and only the black caption does.
    pal.setColor(QPalette::Dark, Qt::gray);
    button.setPalette(pal);
    QImage picture(16, 16, QImage::Format_ARGB32);
    // An all-magenta picture draws nothing, leaving the caption as the only dark pixels.
    picture.fill(qRgb(255, 0, 255));
    button.setFace(caption, picture, false);
    const QImage image = button.grab().toImage();

    // No ink on the left border or beside the right one, none above the two caption lines.
    const int lineSpacing = button.fontMetrics().lineSpacing();
    int top = image.height();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) >= 80)
                continue;
            top = qMin(top, y);
            // Ink is allowed only from x 3 to width - 4, three columns clear of each side.
            QVERIFY2(x > 2 && x < image.width() - 3,
                     qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
        }
    }
    QVERIFY(top < image.height());
    // At most two lines of text above the 4-pixel bottom margin, so longer captions are cut to two
    // lines.
    QVERIFY2(top >= image.height() - 4 - 2 * lineSpacing, qPrintable(QString::number(top)));
    QCOMPARE(button.accessibleName(), QString(caption).replace(u'\n', u' ')); // read out whole
}

void tst_ButtonDrawing::touchCancelReleasesOutside()
{
    DrawnButton button;
    button.resize(80, 60);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // A touch device of this test's own; the button takes touches directly, without a window.
    QPointingDevice *device = QTest::createTouchDevice();
    QSignalSpy downs(&button, &DrawnButton::mouseDown);
    QSignalSpy moves(&button, &DrawnButton::mouseMove);
    QSignalSpy ups(&button, &DrawnButton::mouseUp);
    QTest::touchEvent(&button, device).press(0, QPoint(40, 30));
    QCOMPARE(downs.size(), 1);
    // The third signal argument carries the position of the press.
    QCOMPARE(downs[0][2].toPointF(), QPointF(40, 30));
    QTest::touchEvent(&button, device).move(0, QPoint(42, 31));
    QCOMPARE(moves.size(), 1);
    // A second finger presses in the same event as the first one's move.
    QTest::touchEvent(&button, device).move(0, QPoint(44, 32)).press(1, QPoint(10, 10));
    QCOMPARE(downs.size(), 1); // a second finger does not press again
    QTouchEvent cancel(QEvent::TouchCancel, device);
    QApplication::sendEvent(&button, &cancel);
    // The cancel, which carries no points, still ends the press with exactly one mouseUp.
    QCOMPARE(ups.size(), 1);
    // The cancelled press ends off the button, so that nothing is started.
    const QPointF last = moves.last()[2].toPointF();
    // The move to (44, 32) lies inside the button, so this outside position must come from a move
    // the cancel sent before its mouseUp.
    QVERIFY(!QRectF(button.rect()).contains(last));
}

QTEST_MAIN(tst_ButtonDrawing)
#include "tst_buttondrawing.moc"
