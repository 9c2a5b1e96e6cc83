/*
 * Checks the button sizes and font sizes that ScreenRes derives from a screen width in twips and a
 * twips-per-pixel value. init gives every test its own temporary store, which holds the
 * startup-app setting, and a context query that reads the test's m_contextOpen; cleanup clears
 * both so nothing carries over to the next test. The rows give worked values for touch screens,
 * desktop sizes, the aspect factors, and the half-to-even rounding that these sizes rely on.
 */
#include "regentry.h"
#include "regstore.h"
#include "screenres.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class tst_ScreenRes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void workedValues_data();
    void workedValues();
    void fontRows_data();
    void fontRows();
    void aspectsRefuseZero();
    void desktopSizes();
    void roundingHalvesToEven_data();
    void roundingHalvesToEven();
    void setCommandSizesButton();

private:
    // Created in init and deleted in cleanup, after the store has been reset to its default.
    QTemporaryDir *m_dir = nullptr;
    bool m_contextOpen = false;
};

void tst_ScreenRes::init()
{
    m_dir = new QTemporaryDir;
    RegStore::resetInstance(m_dir->filePath(QStringLiteral("store.db")));
    m_contextOpen = false;
    // The query reads m_contextOpen on every call, so fontRows can set it for each row before
    // Initialize runs.
    ScreenRes::SetContextQuery([this] { return m_contextOpen; });
}

void tst_ScreenRes::cleanup()
{
    ScreenRes::SetContextQuery({});
    RegStore::resetInstance();
    delete m_dir;
}

void tst_ScreenRes::workedValues_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("twips");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("picHeight");
    QTest::addColumn<int>("picWidth");
    QTest::addColumn<int>("mainWidth");
    QTest::addColumn<int>("mainHeight");
    // The scale is the screen width in twips divided by 9600: 640 × 15 = 9600 gives 1.0, and 1024
    // × 12 = 12288 gives 1.28. Each size is its 640-pixel value times the scale, so 540 × 1.28 =
    // 691.2 gives 691.
    QTest::newRow("640") << 640 << 15 << 1.0 << 540 << 825 << 840 << 2400 << 973 << 702;
    QTest::newRow("800") << 800 << 15 << 1.25 << 675 << 1031 << 1050 << 3000 << 1217 << 877;
    QTest::newRow("1024") << 1024 << 15 << 1.6 << 864 << 1320 << 1344 << 3840 << 1558 << 1123;
    QTest::newRow("1280") << 1280 << 15 << 2.0 << 1080 << 1650 << 1680 << 4800 << 1947 << 1404;
    QTest::newRow("1024 at 12 twips")
            << 1024 << 12 << 1.28 << 691 << 1056 << 1075 << 3072 << 1246 << 898;
}

void tst_ScreenRes::workedValues()
{
    QFETCH(int, pixels);
    QFETCH(int, twips);
    QFETCH(double, scale);
    QFETCH(int, height);
    QFETCH(int, width);
    QFETCH(int, picHeight);
    QFETCH(int, picWidth);
    QFETCH(int, mainWidth);
    QFETCH(int, mainHeight);
    ScreenRes res;
    res.Initialize(qint16(pixels * twips), qint16(twips));
    QCOMPARE(res.ScreenWidthPix(), qint16(pixels));
    QVERIFY(qFuzzyCompare(res.SCALEFACTOR(), float(scale)));
    QCOMPARE(res.CmdButtonHeight(), qint16(height));
    QCOMPARE(res.CmdButtonWidth(), qint16(width));
    QCOMPARE(res.PicButtonHeight(), qint16(picHeight));
    QCOMPARE(res.PicButtonWidth(), qint16(picWidth));
    // The main values are the button sizes times the aspects, rounded; for example 675 × 1.3 =
    // 877.5 becomes the even 878.
    res.SetXAspect(1.18f);
    res.SetYAspect(1.3f);
    QCOMPARE(res.CmdButtonWidth(), qint16(mainWidth));
    QCOMPARE(res.CmdButtonHeight(), qint16(mainHeight));
}

void tst_ScreenRes::fontRows_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("contextOpen");
    QTest::addColumn<QString>("startupApp");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("title");
    QTest::addColumn<int>("label");
    // The command font is 8 up to 640 pixels, 12 up to 800 and 14 above that. Above 800, the title
    // and label fonts drop from 28 and 12 to 22 and 10 when a context is open or the startup app
    // name matches with its case; the lower-case row shows that a different case does not match.
    QTest::newRow("640") << 640 << false << "" << 8 << 18 << 10;
    QTest::newRow("641") << 641 << false << "" << 12 << 22 << 10;
    QTest::newRow("800") << 800 << true << "Plenix" << 12 << 22 << 10;
    QTest::newRow("801 nothing open") << 801 << false << "ZelkSetUp" << 14 << 28 << 12;
    QTest::newRow("801 context open") << 801 << true << "ZelkSetUp" << 14 << 22 << 10;
    QTest::newRow("801 Plenix") << 801 << false << "Plenix" << 14 << 22 << 10;
    QTest::newRow("801 plenix lower case") << 801 << false << "plenix" << 14 << 28 << 12;
}

void tst_ScreenRes::fontRows()
{
    QFETCH(int, pixels);
    QFETCH(bool, contextOpen);
    QFETCH(QString, startupApp);
    QFETCH(int, command);
    QFETCH(int, title);
    QFETCH(int, label);
    m_contextOpen = contextOpen;
    RegEntry reg;
    reg.CreateKey(QStringLiteral("Common"));
    reg.SetString(QStringLiteral("StartupApp"), startupApp);
    ScreenRes res;
    res.Initialize(qint16(pixels * 15), 15);
    QCOMPARE(res.CmdButtonFontSize(), qint16(command));
    QCOMPARE(res.TitleFontSize(), qint16(title));
    QCOMPARE(res.LabelFontSize(), qint16(label));
}

void tst_ScreenRes::aspectsRefuseZero()
{
    ScreenRes res;
    res.Initialize(9600, 15);
    // A zero or negative aspect is refused, and 1.0 stays in place.
    res.SetXAspect(0);
    res.SetYAspect(-1);
    QCOMPARE(res.XAspect(), 1.0f);
    QCOMPARE(res.YAspect(), 1.0f);
    res.SetXAspect(2);
    res.Initialize(9600, 15);
    QCOMPARE(res.XAspect(), 1.0f); // Initialize starts from 1 again
}

void tst_ScreenRes::desktopSizes()
{
    ScreenRes res;
    // 19200 twips is a 1280-pixel screen. With touch off, the command buttons get smaller sizes
    // than the touch 1650 × 1080 of the same screen, while the picture buttons keep 2400 × 2.0.
    res.Initialize(19200, 15);
    res.SetTouchScreen(false);
    QCOMPARE(res.CmdButtonWidth(), qint16(1200));
    QCOMPARE(res.CmdButtonHeight(), qint16(360));
    QCOMPARE(res.CmdButtonFontSize(), qint16(8));
    QCOMPARE(res.LabelFontSize(), qint16(8));
    QCOMPARE(res.TitleFontSize(), qint16(10));
    QCOMPARE(res.PicButtonWidth(), qint16(4800));
}

void tst_ScreenRes::roundingHalvesToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");
    QTest::newRow("1031.25") << 1031.25 << 1031;
    // Exact halves go to the even neighbour: 2062.5 goes to 2062 and 877.5 to 878; other fractions
    // round to the nearest whole number.
    QTest::newRow("2062.5") << 2062.5 << 2062;
    QTest::newRow("877.5") << 877.5 << 878;
    QTest::newRow("876.5") << 876.5 << 876;
}

void tst_ScreenRes::roundingHalvesToEven()
{
    QFETCH(double, value);
    QFETCH(int, rounded);
    QCOMPARE(ScreenRes::RoundEven(value), qint16(rounded));
    ScreenRes res;
    // 1600 pixels gives a scale of 2.5, so the width is 825 × 2.5 = 2062.5, which rounds down to
    // the even 2062.
    res.Initialize(qint16(1600 * 15), 15);
    QCOMPARE(res.CmdButtonWidth(), qint16(2062));
}

void tst_ScreenRes::setCommandSizesButton()
{
    ScreenRes res;
    res.Initialize(qint16(1024 * 15), 15);
    QPushButton button;
    res.SetCommand(&button);
    // The button gets pixels at 15 twips each: 1320 / 15 = 88, and 864 / 15 = 57.6, which gives
    // 58.
    QCOMPARE(button.width(), 88);  // 1320 twips
    QCOMPARE(button.height(), 58); // 864 twips
    QCOMPARE(button.font().pointSize(), 14);
}

QTEST_MAIN(tst_ScreenRes)
#include "tst_screenres.moc"
