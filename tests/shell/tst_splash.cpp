#include "formabout.h"
#include "formsplash.h"
#include "modstringres.h"
#include "regentry.h"
#include "regstore.h"
#include "screenres.h"
#include "splashfile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// One label's expected format; -1 or 0 where the file leaves it unset.
struct Expect
{
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    double size = 0;
    // Compared as an int, so 0 is black and -1 means unset.
    int color = -1;
    int alignment = -1;
};

} // namespace

Q_DECLARE_METATYPE(Expect)

class tst_Splash : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void directives_data();
    void directives();
    void badLines_data();
    void badLines();
    void fileEncodingAndMissingFile();
    void shippedDemoFileIsClean();
    void versionPattern_data();
    void versionPattern();
    void legalLines_data();
    void legalLines();

    void splashShowsFileVersionAndLegalLines();
    void splashWithoutFileOrLegalLines();
    void splashCloses_data();
    void splashCloses();

    void aboutTexts();
    void aboutLegalLabels_data();
    void aboutLegalLabels();
    void aboutLayout();
    void aboutCloses_data();
    void aboutCloses();
    void systemFactsFromThisMachine();
    void systemDescription_data();
    void systemDescription();

private:
    void writeFile(const QString &path, const QByteArray &body);
    // NumLines is written exactly as given, so that malformed counts can be tested; the lines are
    // stored as Line1, Line2 and so on, counting from 1.
    void setLegal(const QString &numLines, const QStringList &lines);
    static void compareLabel(const SplashFile::Label &label, const Expect &e);

    QTemporaryDir *m_dir = nullptr;
    QString m_install;
};

void tst_Splash::writeFile(const QString &path, const QByteArray &body)
{
    // Parent folders are created first; a failed open fails the running test but returns only from
    // this helper.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(body);
}

void tst_Splash::setLegal(const QString &numLines, const QStringList &lines)
{
    RegEntry reg;
    reg.CreateKey(QStringLiteral("Copyright"));
    reg.SetString(QStringLiteral("NumLines"), numLines);
    for (qsizetype i = 0; i < lines.size(); ++i)
        reg.SetString(QStringLiteral("Line%1").arg(i + 1), lines.at(i));
}

void tst_Splash::init()
{
    m_dir = new QTemporaryDir;
    RegStore::resetInstance(m_dir->filePath(QStringLiteral("store.db")));
    ScreenRes::SetContextQuery([] { return false; });
    m_install = m_dir->filePath(QStringLiteral("Haldorn"));
    {
        RegEntry reg;
        reg.CreateKey(QStringLiteral("Common"));
        reg.SetString(QStringLiteral("InstallDirectory"), m_install);
    }
    // A string file holding only the texts these tests look up.
    writeFile(m_install + QStringLiteral("/Bin/ENU40000.str"),
              "40000\tMissing text %0%\n"
              "40004\tOK\n"
              "40016\tVersion\n"
              "40017\tSet-up and control centre for coordinate measuring machines\n"
              "40020\tBuild\n"
              "40021\tUnknown\n"
              "40022\tTotal physical memory\n"
              "40023\tAvailable physical memory\n"
              "40081\tAbout %0%\n");
    const QString program = m_dir->filePath(QStringLiteral("program"));
    QDir().mkpath(program);
    modStringRes::SetProgramFolder(program);
    modStringRes::InitResourceStrings();
    qint32 language = 1033;
    modStringRes::SetResourceLanguage(language);
    QCoreApplication::setApplicationVersion(QStringLiteral("6.5.3"));
    // Memory sizes are grouped by the user's locale; the expected texts use English.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_Splash::cleanup()
{
    modStringRes::CloseResourceStrings();
    modStringRes::SetProgramFolder(QString());
    ScreenRes::SetContextQuery({});
    RegStore::resetInstance();
    delete m_dir;
}

// An absent font size compares as 0, and an absent colour or alignment as -1, matching Expect's
// defaults.
void tst_Splash::compareLabel(const SplashFile::Label &label, const Expect &e)
{
    QCOMPARE(label.sText, e.text);
    QCOMPARE(label.bBold, e.bold);
    QCOMPARE(label.bItalic, e.italic);
    QCOMPARE(label.bUnderline, e.underline);
    QCOMPARE(label.fontSize.value_or(0), e.size);
    QCOMPARE(label.color ? int(*label.color) : -1, e.color);
    QCOMPARE(label.alignment ? int(*label.alignment) : -1, e.alignment);
}

void tst_Splash::directives_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("label");
    QTest::addColumn<Expect>("expect");

    // A line is a label digit, one separator character, a keyword and its argument; here FONTSIZE
    // 12 goes to the first label and ALIGNMENT CENTER to the second.
    QTest::newRow("example of three lines")
            << "1 TEXT Meridian Metrology\n1 FONTSIZE 12\n2 ALIGNMENT CENTER" << 0
            << Expect{"Meridian Metrology", false, false, false, 12, -1, -1};
    QTest::newRow("second label of the example")
            << "1 TEXT Meridian Metrology\n1 FONTSIZE 12\n2 ALIGNMENT CENTER" << 1
            << Expect{"", false, false, false, 0, -1, int(Qt::AlignHCenter)};
    // A digit d and d + 5 name the same one of the five labels: 6 is the first, 7 the second, and
    // 8 in the next rows the third.
    QTest::newRow("digit 7 is the second label") << "7 TEXT seven" << 1 << Expect{"seven"};
    QTest::newRow("digit 6 is the first label") << "6 TEXT six" << 0 << Expect{"six"};
    QTest::newRow("digit 5 is the last label") << "5 TEXT five" << 4 << Expect{"five"};
    QTest::newRow("later text replaces") << "3 TEXT old\n8 TEXT new" << 2 << Expect{"new"};
    // Only the single blank after the keyword and the carriage return are dropped; blanks inside
    // the text and at its end stay.
    QTest::newRow("argument kept as written") << "1 TEXT  two  blanks \r\n"
                                              << 0 << Expect{" two  blanks "};
    QTest::newRow("keyword in any case")
            << "1 text lower\n1 FontBold" << 0 << Expect{"lower", true};
    QTest::newRow("second character ignored") << "1xTEXT any" << 0 << Expect{"any"};
    // Bold, italic and underline are set by the keyword alone, so "off" and "0" still turn them
    // on.
    QTest::newRow("switches, argument ignored") << "1 FONTBOLD off\n1 FONTITALIC\n1 FONTUNDERLINE 0"
                                                << 0 << Expect{"", true, true, true};
    QTest::newRow("decimal size") << "1 FONTSIZE 8.25" << 0
                                  << Expect{"", false, false, false, 8.25};
    QTest::newRow("colour name in any case")
            << "1 FONTCOLOR yellow" << 0 << Expect{"", false, false, false, 0, 0xffff00};
    // An unknown colour name takes the colour last named on an earlier line, whichever label that
    // line was for, and black when none came before; alignment follows the same rule, with left as
    // its fallback.
    QTest::newRow("unknown colour before any: black")
            << "1 FONTCOLOR PURPLE" << 0 << Expect{"", false, false, false, 0, 0x000000};
    QTest::newRow("unknown colour repeats the last named")
            << "2 FONTCOLOR CYAN\n1 FONTCOLOR TEAL" << 0
            << Expect{"", false, false, false, 0, 0x00ffff};
    QTest::newRow("unknown alignment before any: left")
            << "1 ALIGNMENT MIDDLE" << 0
            << Expect{"", false, false, false, 0, -1, int(Qt::AlignLeft)};
    QTest::newRow("unknown alignment repeats the last named")
            << "3 ALIGNMENT right\n1 ALIGNMENT JUSTIFY" << 0
            << Expect{"", false, false, false, 0, -1, int(Qt::AlignRight)};
}

void tst_Splash::directives()
{
    QFETCH(QString, file);
    QFETCH(int, label);
    QFETCH(Expect, expect);
    SplashFile splash;
    splash.apply(file.split(u'\n'));
    compareLabel(splash.label(label), expect);
}

void tst_Splash::badLines_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<int>>("problemLines");
    QTest::addColumn<Expect>("first");

    // Empty lines, blank-only lines and lone carriage returns are skipped without a problem.
    QTest::newRow("blank lines are no fault") << "\n1 TEXT a\n   \n\r\n"
                                              << QList<int>{} << Expect{"a"};
    // Problem lines count from 1; the bad line is skipped and the next one still applies.
    QTest::newRow("no label number") << "X TEXT a\n1 TEXT b" << QList<int>{1} << Expect{"b"};
    QTest::newRow("digit 0") << "0 TEXT a" << QList<int>{1} << Expect{};
    // Digit 0 names no label, and a blank before the digit is refused, so the digit has to be the
    // first character.
    QTest::newRow("leading blank") << " 1 TEXT a" << QList<int>{1} << Expect{};
    // A size that is not a number, or is missing, is a problem and keeps 12; zero, negative and
    // infinite sizes are problems as well.
    QTest::newRow("size not a number keeps the last size")
            << "1 FONTSIZE 12\n1 FONTSIZE big\n1 FONTSIZE" << QList<int>{2, 3}
            << Expect{"", false, false, false, 12};
    QTest::newRow("size not positive or finite")
            << "1 FONTSIZE 0\n1 FONTSIZE -4\n1 FONTSIZE inf" << QList<int>{1, 2, 3} << Expect{};
    // A bare label digit with no keyword is reported just like an unknown keyword.
    QTest::newRow("unknown keyword") << "1 BLINK\n1\n1 TEXT c" << QList<int>{1, 2} << Expect{"c"};
    // Colour 0 shows the unknown name applied as black even though it is reported.
    QTest::newRow("unknown names are named but applied")
            << "1 FONTCOLOR TEAL" << QList<int>{1} << Expect{"", false, false, false, 0, 0};
}

void tst_Splash::badLines()
{
    QFETCH(QString, file);
    QFETCH(QList<int>, problemLines);
    QFETCH(Expect, first);
    SplashFile splash;
    splash.apply(file.split(u'\n'));
    QList<int> lines;
    // Each problem must give a reason; only the line numbers are compared with the row.
    for (const SplashFile::Problem &p : splash.problems()) {
        QVERIFY(!p.sReason.isEmpty());
        lines.append(p.iLine);
    }
    QCOMPARE(lines, problemLines);
    compareLabel(splash.label(0), first);
    // Every other label stays at its defaults, so a bad line changes nothing elsewhere.
    for (int i = 1; i < SplashFile::LabelCount; ++i)
        compareLabel(splash.label(i), Expect{});
}

void tst_Splash::fileEncodingAndMissingFile()
{
    const QString path = m_dir->filePath(QStringLiteral("Splash.txt"));
    // UTF-8 with a byte order mark and CRLF line ends; the mark must not end up in the first
    // label's text.
    writeFile(path,
              "\xef\xbb\xbf"
              "1 TEXT M\xc3\xbcller Messtechnik GmbH\r\n2 TEXT \xc2\xa9 2026\r\n");
    SplashFile splash;
    QVERIFY(splash.load(path));
    QCOMPARE(splash.label(0).sText, QStringLiteral("M\u00fcller Messtechnik GmbH"));
    QCOMPARE(splash.label(1).sText, QStringLiteral("\u00a9 2026"));
    QVERIFY(splash.problems().isEmpty());

    SplashFile missing;
    // A missing file gives false and exactly one problem, and leaves the labels empty.
    QVERIFY(!missing.load(m_dir->filePath(QStringLiteral("none.txt"))));
    QCOMPARE(missing.problems().size(), 1);
    QCOMPARE(missing.label(0).sText, QString());

    // In place of the file: a FIFO would block start-up, an endless device or a huge file
    // would fill the memory. Each is refused like an unreadable file, saying why.
    const QString fifo = m_dir->filePath(QStringLiteral("fifo.txt"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = m_dir->filePath(QStringLiteral("zero.txt"));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString huge = m_dir->filePath(QStringLiteral("huge.txt"));
    writeFile(huge, "1 TEXT Huge\n");
    // 2 << 20 makes the file 2,097,152 bytes long, which the loader refuses.
    QVERIFY(QFile(huge).resize(2 << 20));
    for (const QString &path : {fifo, zero, huge}) {
        SplashFile refused;
        QVERIFY2(!refused.load(path), qPrintable(path));
        QCOMPARE(refused.problems().size(), 1);
        QCOMPARE(refused.problems().at(0).iLine, 0);
        QVERIFY2(refused.problems().at(0).sReason.contains(path),
                 qPrintable(refused.problems().at(0).sReason));
        QCOMPARE(refused.label(0).sText, QString());
    }

    // A trailing slash gives no doubled slash, and a blank-only folder gives no path at all.
    QCOMPARE(SplashFile::pathInInstallation(QStringLiteral("/opt/Haldorn")),
             QStringLiteral("/opt/Haldorn/Bin/Splash.txt"));
    QCOMPARE(SplashFile::pathInInstallation(QStringLiteral("/opt/Haldorn/")),
             QStringLiteral("/opt/Haldorn/Bin/Splash.txt"));
    QCOMPARE(SplashFile::pathInInstallation(QStringLiteral(" ")), QString());
}

void tst_Splash::shippedDemoFileIsClean()
{
    SplashFile splash;
    QVERIFY(splash.load(QStringLiteral(DEMO_SPLASH_FILE)));
    // The problems are printed first, so a failure shows their lines and reasons.
    for (const SplashFile::Problem &p : splash.problems())
        qWarning("line %d: %s", p.iLine, qPrintable(p.sReason));
    QVERIFY(splash.problems().isEmpty());
    for (int i = 0; i < SplashFile::LabelCount; ++i)
        QVERIFY2(!splash.label(i).sText.isEmpty(), qPrintable(QString::number(i)));
}

void tst_Splash::versionPattern_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QString>("splash");
    QTest::addColumn<QString>("about");
    QTest::addColumn<QString>("aboutLong");
    // The splash form reads "major.minor" as a decimal number rounded to two places, with trailing
    // zeros dropped, so 6.50 shows as 6.5. The about forms pad the minor part to two digits, and
    // the long form adds the revision.
    QTest::newRow("6.50") << 6 << 50 << 1 << "6.5"
                          << "6.50"
                          << "6.50.1";
    QTest::newRow("6.5") << 6 << 5 << 0 << "6.5"
                         << "6.05"
                         << "6.05.0";
    QTest::newRow("6.25") << 6 << 25 << 7 << "6.25"
                          << "6.25"
                          << "6.25.7";
    QTest::newRow("7.0 keeps the point") << 7 << 0 << 0 << "7."
                                         << "7.00"
                                         << "7.00.0";
    // 6.125 rounds to 6.13, and in the next row 6.996 rounds to 7.00, which shows as "7." with the
    // point kept.
    QTest::newRow("three digits round") << 6 << 125 << 0 << "6.13"
                                        << "6.125"
                                        << "6.125.0";
    QTest::newRow("rounding carries") << 6 << 996 << 0 << "7."
                                      << "6.996"
                                      << "6.996.0";
    // A zero major shows no digit before the point: 0.1 gives ".1".
    QTest::newRow("zero major shows no digit") << 0 << 1 << 0 << ".1"
                                               << "0.01"
                                               << "0.01.0";
    QTest::newRow("two-digit major") << 12 << 3 << 4 << "12.3"
                                     << "12.03"
                                     << "12.03.4";
}

void tst_Splash::versionPattern()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, revision);
    QFETCH(QString, splash);
    QFETCH(QString, about);
    QFETCH(QString, aboutLong);
    const ProgramVersion v{major, minor, revision};
    QCOMPARE(v.splashText(), splash);
    QCOMPARE(v.shortText(), about);
    QCOMPARE(v.longText(), aboutLong);
    // Parsing the dotted text must give back the same parts, which the matching splash text shows.
    const ProgramVersion parsed
            = ProgramVersion::parse(QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision));
    QCOMPARE(parsed.splashText(), splash);
}

void tst_Splash::legalLines_data()
{
    QTest::addColumn<bool>("makeKey");
    QTest::addColumn<QString>("numLines");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("expected");
    const QStringList three{"first", "", "third"};
    // Empty stored lines are skipped, and blanks around the count are trimmed.
    QTest::newRow("gap is skipped") << true << "3" << three << QStringList{"first", "third"};
    QTest::newRow("count with blanks") << true << " 3 " << three << QStringList{"first", "third"};
    // The count limits how many lines are read, and a count above the number stored stops at the
    // last one.
    QTest::newRow("fewer than stored") << true << "1" << three << QStringList{"first"};
    QTest::newRow("more than stored") << true << "9" << three << QStringList{"first", "third"};
    // A count that is not a number, empty, negative or beyond 16 bits gives no lines.
    QTest::newRow("not a number") << true << "three" << three << QStringList{};
    QTest::newRow("empty count") << true << "" << three << QStringList{};
    QTest::newRow("negative count") << true << "-2" << three << QStringList{};
    QTest::newRow("beyond 16 bits") << true << "100000" << three << QStringList{};
    QTest::newRow("no key") << false << "" << QStringList{} << QStringList{};
}

void tst_Splash::legalLines()
{
    QFETCH(bool, makeKey);
    QFETCH(QString, numLines);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, expected);
    if (makeKey)
        setLegal(numLines, stored);
    QCOMPARE(LegalLines::ReadLegalLines(), expected);
}

void tst_Splash::splashShowsFileVersionAndLegalLines()
{
    writeFile(m_install + QStringLiteral("/Bin/Splash.txt"),
              "1 TEXT Sold by\n"
              "2 TEXT Meridian Metrology\n2 FONTBOLD\n2 FONTSIZE 11\n2 FONTCOLOR BLUE\n"
              "8 TEXT Brackwell\n8 ALIGNMENT RIGHT\n"
              "? bad line\n");
    setLegal(QStringLiteral("2"), {QStringLiteral("Copyright line"), QStringLiteral("Trademarks")});
    QCoreApplication::setApplicationVersion(QStringLiteral("6.50.2"));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Splash.txt line 8: does not begin"));
    FormSplash splash;
    const auto label = [&](const char *name) {
        auto *l = splash.findChild<QLabel *>(QLatin1String(name));
        if (!l)
            qFatal("no label %s", name);
        return l;
    };

    // The version 6.50.2 set above shows in splash form as 6.5.
    QCOMPARE(label("lblVersion")->text(), QStringLiteral("Version 6.5"));
    QCOMPARE(label("lblVersion")->font().pointSize(), 18);
    QCOMPARE(label("lblDistributor(0)")->text(), QStringLiteral("Sold by"));
    // A label with no FONTSIZE line keeps the size of 8.25 points.
    QCOMPARE(label("lblDistributor(0)")->font().pointSizeF(), 8.25);
    QLabel *company = label("lblDistributor(1)");
    QCOMPARE(company->text(), QStringLiteral("Meridian Metrology"));
    QVERIFY(company->font().bold());
    QCOMPARE(company->font().pointSizeF(), 11.0);
    QCOMPARE(company->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(label("lblDistributor(2)")->text(), QStringLiteral("Brackwell"));
    QVERIFY(label("lblDistributor(2)")->alignment() & Qt::AlignRight);
    // No line in the file names the fourth label, so it stays empty.
    QCOMPARE(label("lblDistributor(3)")->text(), QString());
    QCOMPARE(label("lblDistributor(1)")->accessibleName(), QStringLiteral("Meridian Metrology"));

    QLabel *legal = label("lblCopyRight");
    // The legal lines are joined with newlines in one bold, word-wrapped label.
    QCOMPARE(legal->text(), QStringLiteral("Copyright line\nTrademarks"));
    QVERIFY(legal->font().bold());
    QCOMPARE(legal->font().pointSize(), 10);
    QVERIFY(legal->wordWrap());

    // 9600 x 5325 twips, every label inside the window and clear of the others.
    const int tpp = ScreenRes::TwipsPerPixel();
    // Integer division by the twips per pixel gives the window's pixel size.
    QCOMPARE(splash.size(), QSize(9600 / tpp, 5325 / tpp));
    QList<QLabel *> labels = splash.findChildren<QLabel *>();
    for (QLabel *l : labels) {
        QVERIFY2(splash.rect().contains(l->geometry()), qPrintable(l->objectName()));
        for (QLabel *other : labels) {
            if (other != l)
                QVERIFY2(!l->geometry().intersects(other->geometry()), qPrintable(l->objectName()));
        }
    }
    QVERIFY(splash.findChild<QTimer *>(QStringLiteral("tmrSplash")));
}

void tst_Splash::splashWithoutFileOrLegalLines()
{
    {
        RegEntry reg;
        reg.CreateKey(QStringLiteral("Common"));
        reg.SetString(QStringLiteral("InstallDirectory"), QString());
    }
    FormSplash splash;
    for (int i = 0; i < 5; ++i) {
        auto *l = splash.findChild<QLabel *>(QStringLiteral("lblDistributor(%1)").arg(i));
        QVERIFY(l);
        QCOMPARE(l->text(), QString());
    }
    auto *legal = splash.findChild<QLabel *>(QStringLiteral("lblCopyRight"));
    QVERIFY(legal);
    QCOMPARE(legal->text(), LegalLines::defaultNotice().join(u'\n'));
}

void tst_Splash::splashCloses_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("timer") << "timer";
    QTest::newRow("click on the window") << "click";
    QTest::newRow("click on a label") << "label";
    QTest::newRow("letter key") << "key";
    QTest::newRow("Esc") << "escape";
    QTest::newRow("Tab") << "tab";
    QTest::newRow("touch") << "touch";
}

void tst_Splash::splashCloses()
{
    QFETCH(QString, how);
    setLegal(QStringLiteral("1"), {QStringLiteral("Copyright line")});
    FormSplash splash;
    auto *timer = splash.findChild<QTimer *>(QStringLiteral("tmrSplash"));
    QVERIFY(timer);
    // Six seconds; only the timer row shortens it to 50 ms, so exec returns quickly.
    QCOMPARE(timer->interval(), 6000);
    if (how == u"timer")
        timer->setInterval(50);

    // Everything but the timer must close the window long before its six seconds.
    QTimer::singleShot(0, &splash, [&] {
        QVERIFY(timer->isActive());
        if (how == u"click")
            QTest::mouseClick(&splash, Qt::LeftButton, {}, QPoint(20, 20));
        else if (how == u"label")
            QTest::mouseClick(splash.findChild<QLabel *>(QStringLiteral("lblCopyRight")),
                              Qt::LeftButton);
        else if (how == u"key")
            QTest::keyClick(&splash, Qt::Key_A);
        else if (how == u"escape")
            QTest::keyClick(&splash, Qt::Key_Escape);
        else if (how == u"tab")
            QTest::keyClick(&splash, Qt::Key_Tab);
        else if (how == u"touch") {
            // Static, so one touch device is created for all rows.
            static QPointingDevice *device = QTest::createTouchDevice();
            QTest::touchEvent(&splash, device).press(0, QPoint(40, 40));
            QTest::touchEvent(&splash, device).release(0, QPoint(40, 40));
        }
    });
    // The guard rejects after 2 seconds, or 5 for the timer row, so a window that does not close
    // ends exec with Rejected and fails the comparison instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, &splash, &QDialog::reject);
    guard.start(how == u"timer" ? 5000 : 2000);

    QCOMPARE(splash.exec(), int(QDialog::Accepted));
    // Closing the window also stops its timer.
    QVERIFY(!timer->isActive());
    QVERIFY(!splash.isVisible());
}

void tst_Splash::aboutTexts()
{
    QCoreApplication::setApplicationVersion(QStringLiteral("6.5.3"));
    FormAbout about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About Ortavo"));
    auto *name = about.findChild<QLabel *>(QStringLiteral("lblAppName"));
    QVERIFY(name);
    // Version 6.5.3 shows as 6.05; a click switches to the long name and the long version 6.05.3,
    // and the accessible name follows the text.
    QCOMPARE(name->text(), QStringLiteral("Ortavo  Version 6.05"));
    QTest::mouseClick(name, Qt::LeftButton);
    QCOMPARE(name->text(), QStringLiteral("Ortavo Zelk Set Up  Version 6.05.3"));
    QCOMPARE(name->accessibleName(), name->text());

    auto *sub = about.findChild<QLabel *>(QStringLiteral("lblSubTitle"));
    QVERIFY(sub);
    QCOMPARE(sub->text(),
             QStringLiteral("Set-up and control centre for coordinate measuring machines"));
    auto *ok = about.findChild<QPushButton *>(QStringLiteral("cmdOK"));
    QVERIFY(ok);
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QCOMPARE(ok->accessibleName(), QStringLiteral("OK"));
    QVERIFY(ok->isDefault());
    auto *picture = about.findChild<QLabel *>(QStringLiteral("Picture1"));
    QVERIFY(picture);
    QVERIFY(!picture->pixmap().isNull());
    QVERIFY(!picture->accessibleName().isEmpty());
    for (const char *line : {"Line1", "Line2"})
        QVERIFY(about.findChild<QFrame *>(QLatin1String(line)));

    // Labels take the touch label size, the button the touch button size.
    ScreenRes res;
    // The about box must use the sizes ScreenRes gives for the actual screen; Pixels converts
    // twips to pixels.
    res.InitializeForScreen();
    QCOMPARE(sub->font().pointSize(), int(res.LabelFontSize()));
    QCOMPARE(ok->font().pointSize(), int(res.CmdButtonFontSize()));
    QCOMPARE(ok->size(),
             QSize(res.Pixels(res.CmdButtonWidth()), res.Pixels(res.CmdButtonHeight())));
}

void tst_Splash::aboutLegalLabels_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("filled");
    // With no lines the default notice fills the labels; with nine, only eight labels exist, so
    // the ninth line is dropped.
    QTest::newRow("none: default notice") << 0 << -1;
    QTest::newRow("two") << 2 << 2;
    QTest::newRow("six, four shown") << 6 << 6;
    QTest::newRow("nine: the box still opens with eight") << 9 << 8;
}

void tst_Splash::aboutLegalLabels()
{
    QFETCH(int, count);
    QFETCH(int, filled);
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines.append(QStringLiteral("Legal line %1").arg(i));
    if (count > 0)
        setLegal(QString::number(count), lines);
    // expected.value(i) gives an empty string past the end, so labels beyond the lines must be
    // empty.
    const QStringList expected = filled < 0 ? LegalLines::defaultNotice() : lines.mid(0, filled);

    FormAbout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    for (int i = 0; i < 8; ++i) {
        auto *l = about.findChild<QLabel *>(QStringLiteral("lblCopyRight(%1)").arg(i));
        QVERIFY(l);
        QCOMPARE(l->text(), expected.value(i));
        // Only the first four legal labels are visible, whatever the count.
        QCOMPARE(l->isVisible(), i < 4);
    }
}

void tst_Splash::aboutLayout()
{
    setLegal(QStringLiteral("4"),
             {QStringLiteral("Copyright \u00a9 2026 Haldorn. All rights reserved."),
              QStringLiteral("Zelk and Ortavo are trademarks of Haldorn."),
              QStringLiteral(
                      "This program is protected by copyright law and international treaties."),
              QStringLiteral("Copying or distributing it, in whole or in part, without written "
                             "permission from Haldorn is prohibited.")});
    FormAbout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    ScreenRes res;
    res.InitializeForScreen();
    auto *ok = about.findChild<QPushButton *>(QStringLiteral("cmdOK"));
    auto *line2 = about.findChild<QFrame *>(QStringLiteral("Line2"));
    QVERIFY(ok && line2);
    // OK lines up with Line2 on the right, and the box ends 120 twips past OK to the right and
    // below, within the screen's available area.
    QCOMPARE(ok->geometry().right(), line2->geometry().right());
    QCOMPARE(about.width(), ok->geometry().x() + ok->width() + res.Pixels(120));
    QCOMPARE(about.height(), ok->geometry().y() + ok->height() + res.Pixels(120));
    QVERIFY(about.screen()->availableGeometry().size().boundedTo(about.size()) == about.size());

    // Every shown control lies inside the box, and no two overlap.
    QList<QWidget *> shown;
    for (QWidget *w : about.findChildren<QWidget *>()) {
        // Empty labels without a pixmap are left out, since they show nothing.
        if (w->isVisible()
            && !(qobject_cast<QLabel *>(w) && static_cast<QLabel *>(w)->text().isEmpty()
                 && static_cast<QLabel *>(w)->pixmap().isNull()))
            shown.append(w);
    }
    // At least nine controls must be shown, so the overlap check cannot pass on an almost empty
    // box.
    QVERIFY(shown.size() >= 9);
    for (QWidget *w : shown) {
        QVERIFY2(about.rect().contains(w->geometry()), qPrintable(w->objectName()));
        for (QWidget *other : shown) {
            if (other != w)
                QVERIFY2(!w->geometry().intersects(other->geometry()),
                         qPrintable(w->objectName() + u' ' + other->objectName()));
        }
    }
    // Word-wrapped labels are as tall as their text needs.
    for (const char *name : {"lblSysInfo", "lblCopyRight(3)"}) {
        auto *l = about.findChild<QLabel *>(QLatin1String(name));
        // One line spacing is allowed as slack below the height the text needs at the label's
        // width.
        QVERIFY(l->height() >= l->heightForWidth(l->width()) - l->fontMetrics().lineSpacing());
    }
}

void tst_Splash::aboutCloses_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("OK") << "ok";
    QTest::newRow("Enter") << "enter";
    QTest::newRow("Esc") << "escape";
}

void tst_Splash::aboutCloses()
{
    QFETCH(QString, how);
    FormAbout about;
    bool closedByAction = false;
    // The shot runs inside ShowAbout's modal loop. closedByAction records whether the action
    // closed the box; otherwise done(-1) ends the loop, so the test fails instead of hanging.
    QTimer::singleShot(0, &about, [&] {
        QVERIFY(about.isVisible());
        if (how == u"ok")
            QTest::mouseClick(about.findChild<QPushButton *>(QStringLiteral("cmdOK")),
                              Qt::LeftButton);
        else
            QTest::keyClick(&about, how == u"enter" ? Qt::Key_Return : Qt::Key_Escape);
        closedByAction = !about.isVisible();
        if (about.isVisible())
            about.done(-1);
    });
    about.ShowAbout();
    QVERIFY(closedByAction);
}

void tst_Splash::systemFactsFromThisMachine()
{
    const FormAbout::SystemFacts facts = FormAbout::ReadSystemFacts();
    QCOMPARE(facts.sPlatform, QStringLiteral("Linux"));
    QCOMPARE(facts.sRelease, QSysInfo::kernelVersion());
    QVERIFY(!facts.sBuild.isEmpty());

    // The physical memory the C library reports, within what the kernel keeps for itself.
    QVERIFY(facts.totalKb && facts.availableKb);
    // Physical memory from sysconf in kB; physKb / 20 allows a 5 % difference.
    const qint64 physKb = qint64(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE) / 1024;
    QVERIFY2(qAbs(*facts.totalKb - physKb) <= physKb / 20,
             qPrintable(QStringLiteral("%1 / %2").arg(*facts.totalKb).arg(physKb)));
    QVERIFY(*facts.availableKb > 0 && *facts.availableKb <= *facts.totalKb);

    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    QVERIFY(cpuinfo.open(QIODevice::ReadOnly));
    const QByteArray info = cpuinfo.readAll();
    // Where cpuinfo names a model, the first 8 bytes of the reported processor must appear in the
    // file.
    if (info.contains("model name"))
        QVERIFY(!facts.sProcessor.isEmpty() && info.contains(facts.sProcessor.toUtf8().left(8)));

    const QStringList lines = FormAbout::SystemDescription(facts).split(u'\n');
    QCOMPARE(lines.size(), 6); // five lines, each ending in a line break
    QCOMPARE(lines.last(), QString());
    QVERIFY(lines[0].startsWith(QStringLiteral("Linux  Version ")));
    QVERIFY(QSysInfo::kernelVersion().startsWith(lines[0].mid(15) + u'.'));
    QVERIFY(lines[1].startsWith(QStringLiteral(" (Build ") + facts.sRelease));
    QVERIFY(lines[2].startsWith(QStringLiteral("CPU: ")));
    const QRegularExpression grouped(
            QStringLiteral("^Total physical memory: (\\d{1,3}(,\\d{3})*)K$"));
    const auto match = grouped.match(lines[3]);
    QVERIFY2(match.hasMatch(), qPrintable(lines[3]));
    QCOMPARE(match.captured(1).remove(u',').toLongLong(), *facts.totalKb);
    QVERIFY(lines[4].startsWith(QStringLiteral("Available physical memory: ")));
}

void tst_Splash::systemDescription_data()
{
    QTest::addColumn<QString>("cpuinfo");
    QTest::addColumn<QString>("meminfo");
    QTest::addColumn<QString>("release");
    QTest::addColumn<QString>("expected");
    // The first model name has a doubled blank, which the expected CPU line does not have.
    const QString x86 = "processor\t: 0\nvendor_id\t: GenuineIntel\n"
                        "model name\t: Intel(R) Core(TM) i5-8500T  CPU @ 2.10GHz\n\n"
                        "processor\t: 1\nmodel name\t: Intel(R) Core(TM) i5-8500T CPU @ 2.10GHz\n";
    const QString mem = "MemTotal:       16314088 kB\nMemFree:         1215312 kB\n"
                        "MemAvailable:   11022560 kB\n";
    // Release 6.1.0-18-amd64 gives "Version 6.1", the build line joins the release and the build
    // text, and available memory is taken from MemAvailable, not MemFree.
    QTest::newRow("desktop") << x86 << mem << "6.1.0-18-amd64"
                             << "Linux  Version 6.1\n (Build 6.1.0-18-amd64 #1 SMP)\n"
                                "CPU: Intel(R) Core(TM) i5-8500T CPU @ 2.10GHz\n"
                                "Total physical memory: 16,314,088K\n"
                                "Available physical memory: 11,022,560K\n";
    // Without a model name the CPU is "(Unknown)"; without MemAvailable, MemFree's 12 kB is shown
    // as available.
    QTest::newRow("no model name, old kernel without MemAvailable")
            << "processor\t: 0\nBogoMIPS\t: 48.00\nCPU implementer\t: 0x41\n"
            << "MemTotal: 999 kB\nMemFree: 12 kB\n"
            << "5.10.0-28-arm64"
            << "Linux  Version 5.10\n (Build 5.10.0-28-arm64 #1 SMP)\nCPU: (Unknown)\n"
               "Total physical memory: 999K\nAvailable physical memory: 12K\n";
    // Nothing readable gives "?" for the version and both memory lines, and leaves only the build
    // text on the build line.
    QTest::newRow("nothing readable") << ""
                                      << ""
                                      << ""
                                      << "Linux  Version ?\n (Build #1 SMP)\n"
                                         "CPU: (Unknown)\nTotal physical memory: ?\n"
                                         "Available physical memory: ?\n";
    // A terabyte is grouped in full, and an available value of 0 shows as 0K rather than "?".
    QTest::newRow("a terabyte") << x86 << "MemTotal: 1073741824 kB\nMemAvailable: 0 kB\n"
                                << "6.12.9"
                                << "Linux  Version 6.12\n (Build 6.12.9 #1 SMP)\n"
                                   "CPU: Intel(R) Core(TM) i5-8500T CPU @ 2.10GHz\n"
                                   "Total physical memory: 1,073,741,824K\n"
                                   "Available physical memory: 0K\n";
}

void tst_Splash::systemDescription()
{
    QFETCH(QString, cpuinfo);
    QFETCH(QString, meminfo);
    QFETCH(QString, release);
    QFETCH(QString, expected);
    FormAbout::SystemFacts facts;
    facts.sPlatform = QStringLiteral("Linux");
    facts.sRelease = release;
    facts.sBuild = QStringLiteral("#1 SMP");
    facts.sProcessor = FormAbout::ProcessorFromCpuInfo(cpuinfo);
    // The total and available memory come back as a pair and are assigned through std::tie.
    std::tie(facts.totalKb, facts.availableKb) = FormAbout::MemoryFromMemInfo(meminfo);
    QCOMPARE(FormAbout::SystemDescription(facts), expected);
}

QTEST_MAIN(tst_Splash)
#include "tst_splash.moc"
