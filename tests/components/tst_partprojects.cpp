#include "automation.h"
#include "componentfixture.h"
#include "dialogscript.h"
#include "errorof.h"
#include "shellerror.h"

#include <QApplication>
#include <QMainWindow>
#include <QRegularExpression>

#include <functional>
#include <memory>

// The part project manager and its folder object, driven by ProgID as the part selection dialog
// drives them: names judged, parts opened and deleted (never through a link), part programs and
// folder lists printed through the print dialog to a PDF file.
class tst_PartProjects : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void validatePartName_data();
    void validatePartName();
    void openProjectRefusesPlainFolders_data();
    void openProjectRefusesPlainFolders();
    void deleteRemovesTheWholePart();
    void deleteRefusesAFolderNoLongerAPart();
    void deletePartGoneMeanwhile();
    void deleteNeverFollowsLinks_data();
    void deleteNeverFollowsLinks();
    void deleteLinkedPartFolderRemovesOnlyTheLink();
    void printPartProgramToPdf();
    void printPaginatesLongListings();
    void printBadPartFiles_data();
    void printBadPartFiles();
    void printListOfFolder();
    void cancelRaises32755_data();
    void cancelRaises32755();
    void printPartGoneMeanwhile();

private:
    QString parts(const QString &relative) const
    {
        return m_fixture->path(QStringLiteral("Parts/") + relative);
    }
    QString print(const std::function<void()> &call, const QString &pdf);
    static void writePart(const QString &folder, const QString &name, const QByteArray &source);

    std::unique_ptr<ComponentFixture> m_fixture;
    std::unique_ptr<QObject> m_manager;
    std::unique_ptr<QMainWindow> m_window; // the dialog the print dialog belongs to
};

void tst_PartProjects::init()
{
    m_fixture = std::make_unique<ComponentFixture>();
    m_manager.reset(Automation::CreateObject(ComponentFixture::get(
            QStringLiteral("Ortavo\\Settings"), QStringLiteral("PartProjectManagerProgID"))));
    QVERIFY(m_manager);
    m_window = std::make_unique<QMainWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void tst_PartProjects::cleanup()
{
    m_manager.reset();
    m_window.reset();
    m_fixture.reset();
}

QString tst_PartProjects::print(const std::function<void()> &call, const QString &pdf)
{
    DialogScript script({DialogScript::printToPdf(pdf)});
    QString error;
    const int number = errorOf(call, &error);
    [&] {
        QVERIFY2(number == 0, qPrintable(error));
        QCOMPARE(script.shown(), 1);
        QCOMPARE(script.unexpected(), 0);
    }();
    return pdfText(pdf);
}

void tst_PartProjects::writePart(const QString &folder,
                                 const QString &name,
                                 const QByteArray &source)
{
    QDir().mkpath(folder);
    QFile info(QDir(folder).filePath(QStringLiteral("partinfo.ini")));
    QVERIFY(info.open(QIODevice::WriteOnly));
    info.write("[Part]\nName=" + name.toUtf8() + "\nLanguage=ENU\nDescription=Test part\n");
    info.close();
    QFile pgm(QDir(folder).filePath(name + QLatin1String(".pgm")));
    QVERIFY(pgm.open(QIODevice::WriteOnly));
    pgm.write(source);
}

void tst_PartProjects::validatePartName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("reason"); // a word the refusal names
    QTest::newRow("plain") << "BR7 Bracket" << true << "";
    QTest::newRow("non-ASCII") << QStringLiteral("Prüfteil Ø50 – Flansch") << true << "";
    QTest::newRow("64 characters") << QString(64, u'x') << true << "";
    QTest::newRow("empty") << "" << false << "empty";
    QTest::newRow("dot") << "." << false << "folder";
    QTest::newRow("dot dot") << ".." << false << "folder";
    QTest::newRow("separator") << "Alder/PH200" << false << "separator";
    QTest::newRow("backslash") << "Alder\\PH200" << false << "\\";
    QTest::newRow("colon") << "A:B" << false << ":";
    QTest::newRow("tab") << "A\tB" << false << "control";
    QTest::newRow("line break") << "A\nB" << false << "control";
    QTest::newRow("delete character") << QStringLiteral("A\x7f") << false << "control";
    QTest::newRow("C1 control") << QStringLiteral("A\u0085B") << false << "control";
    QTest::newRow("half a character") << QString(QChar(0xd800)) + u'A' << false << "incomplete";
    QTest::newRow("leading blank") << " BR7" << false << "blank";
    QTest::newRow("trailing blank") << "BR7 " << false << "blank";
    QTest::newRow("hidden") << ".BR7" << false << "hides";
    QTest::newRow("trailing dot") << "BR7." << false << "ends";
    QTest::newRow("65 characters") << QString(65, u'x') << false << "64";
}

void tst_PartProjects::validatePartName()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QFETCH(QString, reason);
    QCOMPARE(Automation::CallByName(m_manager.get(), "ValidatePartName", {name}).toBool(),
             accepted);
    const QString refusal = Automation::GetProperty(m_manager.get(), "RefusalReason").toString();
    QCOMPARE(refusal.isEmpty(), accepted);
    QVERIFY2(refusal.contains(reason, Qt::CaseInsensitive), qPrintable(refusal));
}

void tst_PartProjects::openProjectRefusesPlainFolders_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("error");
    QTest::newRow("folder without partinfo.ini") << "Customers/Alder Pumps/Drawings" << 1001;
    QTest::newRow("repository folder") << "Customers" << 1001;
    QTest::newRow("missing folder") << "Customers/Nobody" << 1002;
}

void tst_PartProjects::openProjectRefusesPlainFolders()
{
    QFETCH(QString, folder);
    QFETCH(int, error);
    QString text;
    QCOMPARE(errorOf(
                     [&] {
                         Automation::CallByName(m_manager.get(), "OpenProject", {parts(folder)});
                     },
                     &text),
             error);
    QVERIFY2(text.contains(parts(folder)), qPrintable(text));
    // Nothing is open, so nothing can be deleted.
    QCOMPARE(errorOf([&] { Automation::CallByName(m_manager.get(), "DeleteProject", {0}); }), 1001);
    QVERIFY(QFileInfo::exists(parts(QStringLiteral("Customers/Alder Pumps/Drawings"))));
}

void tst_PartProjects::deleteRemovesTheWholePart()
{
    const QString bracket = parts(QStringLiteral("Customers/Tamsin Automotive/BR7 Bracket/"));
    Automation::CallByName(m_manager.get(), "OpenProject", {bracket});
    Automation::CallByName(m_manager.get(), "DeleteProject", {0});
    QVERIFY(!QFileInfo::exists(bracket));
    // Its neighbours and nothing hidden are left behind.
    const QDir customer(parts(QStringLiteral("Customers/Tamsin Automotive")));
    QCOMPARE(customer.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({QStringLiteral("F310 Flange"), QStringLiteral("Incoming Inspection")}));
}

void tst_PartProjects::deleteRefusesAFolderNoLongerAPart()
{
    const QString housing = parts(QStringLiteral("Customers/Alder Pumps/PH200 Housing"));
    Automation::CallByName(m_manager.get(), "OpenProject", {housing});
    QVERIFY(QFile::remove(housing + QLatin1String("/partinfo.ini")));
    QString text;
    QCOMPARE(errorOf([&] { Automation::CallByName(m_manager.get(), "DeleteProject", {0}); }, &text),
             1001);
    QVERIFY2(text.contains(QLatin1String("not a part program folder")), qPrintable(text));
    QVERIFY(QFileInfo::exists(housing + QLatin1String("/PH200 Housing.pgm")));
}

void tst_PartProjects::deletePartGoneMeanwhile()
{
    const QString cover = parts(QStringLiteral("Customers/Alder Pumps/IC45 Cover"));
    Automation::CallByName(m_manager.get(), "OpenProject", {cover});
    QVERIFY(QDir(cover).removeRecursively()); // someone else, while the dialog was open
    QString text;
    QCOMPARE(errorOf([&] { Automation::CallByName(m_manager.get(), "DeleteProject", {0}); }, &text),
             1002);
    QVERIFY2(text.contains(QLatin1String("no longer exists")), qPrintable(text));
}

void tst_PartProjects::deleteNeverFollowsLinks_data()
{
    QTest::addColumn<QString>("link");   // inside the part folder
    QTest::addColumn<QString>("target"); // relative to the link's folder, or absolute
    QTest::newRow("link to a folder outside") << "Outside"
                                              << "@OUTSIDE@";
    QTest::newRow("link to a file outside") << "Reports/notes.txt"
                                            << "@OUTSIDE@/keep.txt";
    QTest::newRow("loop to the part folder") << "Loop"
                                             << ".";
    QTest::newRow("loop between subfolders") << "Reports/Back"
                                             << "../Reports";
    QTest::newRow("link to the repository") << "Up"
                                            << "../..";
}

void tst_PartProjects::deleteNeverFollowsLinks()
{
    QFETCH(QString, link);
    QFETCH(QString, target);
    const QString outside = m_fixture->path(QStringLiteral("Outside"));
    QVERIFY(QDir().mkpath(outside));
    QFile keep(outside + QLatin1String("/keep.txt"));
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.write("outside the repository");
    keep.close();
    target.replace(QLatin1String("@OUTSIDE@"), outside);

    const QString gauge = parts(QStringLiteral("Training/Ring Gauge 50"));
    const QString linkPath = QDir(gauge).filePath(link);
    QVERIFY(QDir().mkpath(QFileInfo(linkPath).path()));
    QVERIFY(QFile::link(target, linkPath));
    Automation::CallByName(m_manager.get(), "OpenProject", {gauge});
    Automation::CallByName(m_manager.get(), "DeleteProject", {0});
    QVERIFY(!QFileInfo::exists(gauge));
    QCOMPARE(ComponentFixture::readFile(outside + QLatin1String("/keep.txt")),
             QStringLiteral("outside the repository"));
    QVERIFY(QFileInfo::exists(parts(QStringLiteral("Training/Handouts/Probing basics.txt"))));
    QVERIFY(QFileInfo::exists(parts(QStringLiteral("QuickTeach/partinfo.ini"))));
}

void tst_PartProjects::deleteLinkedPartFolderRemovesOnlyTheLink()
{
    // A part kept elsewhere and linked into the repository: deleting it there removes the link.
    const QString elsewhere = m_fixture->path(QStringLiteral("Shared/Ring Gauge 50"));
    QVERIFY(QDir().mkpath(m_fixture->path(QStringLiteral("Shared"))));
    QVERIFY(QDir().rename(parts(QStringLiteral("Training/Ring Gauge 50")), elsewhere));
    const QString link = parts(QStringLiteral("Training/Ring Gauge 50"));
    QVERIFY(QFile::link(elsewhere, link));
    Automation::CallByName(m_manager.get(), "OpenProject", {link});
    Automation::CallByName(m_manager.get(), "DeleteProject", {0});
    QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
    QVERIFY(QFileInfo::exists(elsewhere + QLatin1String("/Ring Gauge 50.pgm")));
}

void tst_PartProjects::printPartProgramToPdf()
{
    const QString folder = parts(QStringLiteral("Customers/Tamsin Automotive/BR7 Bracket"));
    const QString pdf = m_fixture->path(QStringLiteral("bracket.pdf"));
    const QString text = print(
            [&] {
                Automation::CallByName(m_manager.get(),
                                       "PrintTamProject",
                                       {folder, QStringLiteral("BR7 Bracket"), false});
            },
            pdf);
    for (const char *expected : {"BR7 Bracket",
                                 "BR7-2210",                       // a partinfo.ini fact
                                 "Mounting bracket BR7",           // another
                                 "Source listing BR7 Bracket.pgm", // the listing's heading
                                 "WIDTH \"SLOT\" POINTS 4",        // and its lines
                                 "Source=BR7 Bracket.pgm",         // the project file
                                 "Page 1 of 1"}) {
        QVERIFY2(text.contains(QLatin1String(expected)), expected);
    }
}

void tst_PartProjects::printPaginatesLongListings()
{
    QByteArray source = "PART \"Long Part\"\n";
    for (int i = 1; i <= 400; ++i)
        source += "CIRCLE \"C" + QByteArray::number(i)
                  + "\" POINTS 4 NOMINAL X=" + QByteArray::number(i) + " Y=0 Z=0 D=5\n";
    source += "END\n";
    const QString folder = parts(QStringLiteral("Training/Long Part"));
    writePart(folder, QStringLiteral("Long Part"), source);
    const QString pdf = m_fixture->path(QStringLiteral("long.pdf"));
    const QString text = print(
            [&] {
                Automation::CallByName(m_manager.get(),
                                       "PrintTamProject",
                                       {folder, QStringLiteral("Long Part"), false});
            },
            pdf);
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    QVERIFY2(pages.size() >= 5, qPrintable(QString::number(pages.size())));
    // Every page has the header and its number out of all; every line is there once.
    for (qsizetype n = 0; n < pages.size(); ++n) {
        QVERIFY2(pages[n].contains(QLatin1String("Long Part")), qPrintable(QString::number(n)));
        QVERIFY2(pages[n].contains(QStringLiteral("Page %1 of %2").arg(n + 1).arg(pages.size())),
                 qPrintable(pages[n].right(200)));
    }
    for (int i : {1, 200, 400})
        QCOMPARE(text.count(QStringLiteral("CIRCLE \"C%1\" ").arg(i)), 1);
}

void tst_PartProjects::printBadPartFiles_data()
{
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("note");
    QByteArray huge = "[Part]\nName=Odd Part\n";
    while (huge.size() < (3 << 20))
        huge += "Comment=" + QByteArray(200, 'x') + "\n";
    QByteArray manyLines;
    for (int i = 0; i < 20000; ++i)
        manyLines += "POINT \"P" + QByteArray::number(i) + "\" NOMINAL X=0 Y=0 Z=0\n";
    QTest::newRow("binary partinfo.ini")
            << QByteArray("[Part]\nName=Odd Part\n\0\1\2\3", 26)
            << QByteArray("PART \"Odd Part\"\nEND\n") << "partinfo.ini is not a text file";
    QTest::newRow("huge partinfo.ini")
            << huge << QByteArray("PART \"Odd Part\"\nEND\n") << "only the first";
    QTest::newRow("binary source") << QByteArray("[Part]\nName=Odd Part\n")
                                   << QByteArray("\x7f"
                                                 "ELF\0\0\0\0",
                                                 8)
                                   << "Odd Part.pgm is not a text file";
    QTest::newRow("source of many lines")
            << QByteArray("[Part]\nName=Odd Part\n") << manyLines << "more lines are not printed";
    QTest::newRow("Latin-1 source") << QByteArray("[Part]\nName=Odd Part\n")
                                    << QByteArray("; Pr\xfc"
                                                  "fteil\nEND\n")
                                    << QStringLiteral("Prüfteil");
}

void tst_PartProjects::printBadPartFiles()
{
    QFETCH(QByteArray, info);
    QFETCH(QByteArray, source);
    QFETCH(QString, note);
    const QString folder = parts(QStringLiteral("Training/Odd Part"));
    QVERIFY(QDir().mkpath(folder));
    QFile infoFile(folder + QLatin1String("/partinfo.ini"));
    QVERIFY(infoFile.open(QIODevice::WriteOnly));
    infoFile.write(info);
    infoFile.close();
    QFile sourceFile(folder + QLatin1String("/Odd Part.pgm"));
    QVERIFY(sourceFile.open(QIODevice::WriteOnly));
    sourceFile.write(source);
    sourceFile.close();
    const QString text = print(
            [&] {
                Automation::CallByName(m_manager.get(),
                                       "PrintTamProject",
                                       {folder, QStringLiteral("Odd Part"), false});
            },
            m_fixture->path(QStringLiteral("odd.pdf")));
    // pdftotext keeps the lines of a paragraph apart; join them for the note.
    QVERIFY2(text.simplified().contains(note), qPrintable(text.left(2000)));
    QVERIFY(text.contains(QLatin1String("Odd Part")));
}

void tst_PartProjects::printListOfFolder()
{
    const QScopedPointer<QObject> folder(
            Automation::CreateObject(QStringLiteral("DUZodavevIve.Folder")));
    QVERIFY(folder);
    const QString heading = QStringLiteral("13.12.2026 10:00 - List of part programs");
    const QString text = print(
            [&] {
                Automation::CallByName(folder.get(),
                                       "PrintListOfPpg",
                                       {heading, parts(QStringLiteral("Customers/Alder Pumps"))});
            },
            m_fixture->path(QStringLiteral("list.pdf")));
    QVERIFY(text.contains(heading));
    QVERIFY(text.contains(QLatin1String("PH200 Housing")));
    QVERIFY(text.contains(QLatin1String("IC45 Cover")));
    QVERIFY(text.contains(QLatin1String("2 part programs")));
    QVERIFY(text.contains(QLatin1String("Page 1 of 1")));
    // A folder that is not a part program is not listed, nor are the parts further down.
    QVERIFY(!text.contains(QLatin1String("Drawings")));
    QVERIFY(!text.contains(QLatin1String("BR7 Bracket")));
}

void tst_PartProjects::cancelRaises32755_data()
{
    QTest::addColumn<bool>("list");
    QTest::newRow("part program") << false;
    QTest::newRow("list of part programs") << true;
}

void tst_PartProjects::cancelRaises32755()
{
    QFETCH(bool, list);
    const QScopedPointer<QObject> folder(
            Automation::CreateObject(QStringLiteral("DUZodavevIve.Folder")));
    DialogScript script({[this](QWidget *w) {
        // The print dialog belongs to the window that was active.
        QCOMPARE(w->parentWidget(), static_cast<QWidget *>(m_window.get()));
        DialogScript::reject()(w);
    }});
    const int number = errorOf([&] {
        if (list) {
            Automation::CallByName(folder.get(),
                                   "PrintListOfPpg",
                                   {QStringLiteral("Heading"), parts(QStringLiteral("Training"))});
        } else {
            Automation::CallByName(
                    m_manager.get(),
                    "PrintTamProject",
                    {parts(QStringLiteral("QuickTeach")), QStringLiteral("QuickTeach"), false});
        }
    });
    QCOMPARE(number, 32755);
    QCOMPARE(script.shown(), 1);
}

void tst_PartProjects::printPartGoneMeanwhile()
{
    const QString cover = parts(QStringLiteral("Customers/Alder Pumps/IC45 Cover"));
    QVERIFY(QDir(cover).removeRecursively());
    DialogScript script({});
    QString text;
    QCOMPARE(errorOf(
                     [&] {
                         Automation::CallByName(m_manager.get(),
                                                "PrintTamProject",
                                                {cover, QStringLiteral("IC45 Cover"), false});
                     },
                     &text),
             1002);
    QVERIFY2(text.contains(QLatin1String("no longer exists")), qPrintable(text));
    QCOMPARE(script.shown(), 0); // no print dialog for a part that is gone
}

QTEST_MAIN(tst_PartProjects)
#include "tst_partprojects.moc"
