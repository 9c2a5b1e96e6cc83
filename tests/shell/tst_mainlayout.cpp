#include "mainlayout.h"

#include <QTest>

// The main window's layout arithmetic: toolbar widths cut to whole pixels, the sidebar frame,
// the title and the status hosts, and the sidebar's grid.
class tst_MainLayout : public QObject
{
    Q_OBJECT

private slots:
    void window_data();
    void window();
    void sidebarGrid_data();
    void sidebarGrid();
    void buttonContents_data();
    void buttonContents();
};

namespace {

MainLayout::Input input(int widthPx, int heightPx, int w, int h)
{
    MainLayout::Input in;
    in.innerWidth = widthPx * 15.0;
    in.innerHeight = heightPx * 15.0;
    in.buttonWidth = w;
    in.buttonHeight = h;
    in.titleHeight = 450;
    in.statusBarHeight = 330;
    return in;
}

} // namespace

void tst_MainLayout::window_data()
{
    // Button sizes are the main window's (aspects 1.18 and 1.3) at 15 twips per pixel.
    QTest::addColumn<int>("widthPx");
    QTest::addColumn<int>("heightPx");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<double>("toolbarWidth");
    QTest::addColumn<QRectF>("frame");
    QTest::addColumn<double>("titleWidth");

    QTest::newRow("640x480") << 640 << 480 << 973 << 702 << 1200.0
                             << QRectF(9600 - 3159, 780, 3159, 4395) << 6321.0;
    QTest::newRow("1000 pixels") << 1000 << 750 << 1521 << 1097 << 1875.0
                                 << QRectF(15000 - 4803, 1219, 4803, 6700) << 10077.0;
    QTest::newRow("1001 pixels") << 1001 << 750 << 1521 << 1097 << 1875.0
                                 << QRectF(15015 - 4803, 1219, 4803, 6700) << 10092.0;
    QTest::newRow("1024x768") << 1024 << 768 << 1558 << 1123 << 1920.0
                              << QRectF(15360 - 4914, 1248, 4914, 6850) << 10326.0;
    QTest::newRow("1920x1080") << 1920 << 1080 << 2920 << 2106 << 3600.0
                               << QRectF(28800 - 9000, 2340, 9000, 12585) << 19680.0;
}

void tst_MainLayout::window()
{
    QFETCH(int, widthPx);
    QFETCH(int, heightPx);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(double, toolbarWidth);
    QFETCH(QRectF, frame);
    QFETCH(double, titleWidth);

    const MainLayout::Input in = input(widthPx, heightPx, w, h);
    const MainLayout layout(in);

    QCOMPARE(layout.toolbarButtonWidth(), toolbarWidth);
    for (int i = 0; i < MainLayout::ToolbarButtons; ++i)
        QCOMPARE(layout.toolbarButton(i), QRectF(i * toolbarWidth, 0, toolbarWidth, h));
    // Whatever is left over stays free at the right, less than a pixel per button.
    const double freeRight = in.innerWidth - layout.toolbarButton(7).right();
    QVERIFY(freeRight >= 0 && freeRight < 8 * 15);
    if (widthPx == 1001)
        QCOMPARE(freeRight, 15.0);

    QCOMPARE(layout.sideBarFrame(), frame);
    QCOMPARE(layout.sideBarFrame().right(), in.innerWidth);
    QCOMPARE(layout.title(), QRectF(60, h + 90, titleWidth, 450));

    // The hosts sit under the title, side by side left of the frame, the rows' host centred in
    // the room between the machine picture's host and the frame, above the status bar.
    const QRectF status = layout.statusHost();
    const QRectF info = layout.infoHost();
    QCOMPARE(status.left(), 60.0);
    QCOMPARE(status.top(), layout.title().bottom() + 240);
    QCOMPARE(info.top(), status.top());
    QVERIFY(status.width() > 0 && info.width() > status.width());
    QCOMPARE(info.left() - status.right(), frame.left() - info.right());
    QVERIFY(info.right() < frame.left());
    QCOMPARE(status.bottom(), in.innerHeight - in.statusBarHeight - 120);
    QCOMPARE(info.height(), status.height());

    // Every sidebar button of the tallest menu fits the frame.
    const QRect lowest = MainLayout::sidebarButton(4, 15, w, h);
    QVERIFY(lowest.bottom() < frame.height());
    QVERIFY(MainLayout::sidebarButton(7, 14, w, h).right() < frame.width());
}

void tst_MainLayout::sidebarGrid_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("nLeft");
    QTest::addColumn<int>("nTop");
    QTest::addColumn<QRect>("place");

    // ux = w / 4 and uy = (h + h / 6) / 4, each rounded; halves go to the even number.
    QTest::newRow("640, centred, top")
            << 973 << 702 << 4 << 0 << QRect(4 * 243 + 120, 240, 973, 702);
    QTest::newRow("640, left, row 14")
            << 973 << 702 << 1 << 14 << QRect(363, 14 * 205 + 240, 973, 702);
    QTest::newRow("1024, right, row 2")
            << 1558 << 1123 << 7 << 2 << QRect(7 * 390 + 120, 2 * 328 + 240, 1558, 1123);
    QTest::newRow("uy rounds half to even")
            << 1000 << 804 << 0 << 1 << QRect(120, 234 + 240, 1000, 804);
    QTest::newRow("ux rounds half to even")
            << 1002 << 702 << 1 << 0 << QRect(250 + 120, 240, 1002, 702);
}

void tst_MainLayout::sidebarGrid()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, nLeft);
    QFETCH(int, nTop);
    QFETCH(QRect, place);
    QCOMPARE(MainLayout::sidebarButton(nLeft, nTop, w, h), place);

    // Columns 1 and 7 stand symmetrically in the frame, column 4 in its middle (within the
    // rounding of the grid unit).
    const int frameWidth = 3 * w + 240;
    const QRect left = MainLayout::sidebarButton(1, 0, w, h);
    const QRect right = MainLayout::sidebarButton(7, 0, w, h);
    const QRect middle = MainLayout::sidebarButton(4, 0, w, h);
    QVERIFY(qAbs(left.left() - (frameWidth - (right.x() + right.width()))) <= 4);
    QVERIFY(qAbs(2 * middle.x() + middle.width() - frameWidth) <= 4);
}

void tst_MainLayout::buttonContents_data()
{
    QTest::addColumn<int>("heightPx");
    QTest::addColumn<int>("cmdFont");
    QTest::addColumn<int>("lineSpacing");
    QTest::addColumn<int>("font");

    QTest::newRow("640") << 47 << 8 << 13 << 8;
    QTest::newRow("800") << 58 << 12 << 13 << 8;
    QTest::newRow("1024") << 75 << 14 << 15 << 9;
    QTest::newRow("1920") << 140 << 14 << 22 << 14;
}

void tst_MainLayout::buttonContents()
{
    QFETCH(int, heightPx);
    QFETCH(int, cmdFont);
    QFETCH(int, lineSpacing);
    QFETCH(int, font);
    QCOMPARE(MainLayout::buttonFontPointSize(heightPx, cmdFont), font);

    // The picture, placed a sixth of the free height below the top, ends above a two-line
    // caption whose lower edge is 4 pixels above the bottom; on the smallest screens it keeps a
    // legible 12 pixels.
    const int size = MainLayout::imageSize(heightPx, lineSpacing);
    QCOMPARE(size % 2, 0);
    const int top = qRound((heightPx - size) / 6.0);
    const int captionTop = heightPx - 4 - 2 * lineSpacing;
    if (size > 12) {
        QVERIFY2(top + size <= captionTop, qPrintable(QString::number(size)));
        QVERIFY(top + size + 2 + 2 > captionTop); // and no smaller than it must be
    } else {
        QCOMPARE(size, 12);
    }
}

QTEST_APPLESS_MAIN(tst_MainLayout)
#include "tst_mainlayout.moc"
