#include "chmfile.h"
#include "chmreaderprocess.h"
#include "helpids.h"
#include "helpviewer.h"
#include "modhelp.h"
#include "modreport.h"
#include "modstringres.h"
#include "regentry.h"
#include "regstore.h"
#include "testfiles.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSet>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <sys/stat.h>
#include <sys/types.h>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace {

struct Notice
{
    QString text;
    qint16 options;
    QString title;
};

QString resourceText(qint32 id)
{
    return modStringRes::GetResourceString(id);
}

// The text before the first placeholder of a string: what every formatted message starts with.
QString leadOf(qint32 id)
{
    const QString text = resourceText(id);
    return text.left(text.indexOf(QLatin1String("%0%")));
}

} // namespace

class tst_Help : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void readerLookup();
    void candidateOrder_data();
    void candidateOrder();
    void noStaleChoice();
    void storeErrorGivesNoHelp();
    void helpFolder_data();
    void helpFolder();
    void htmlHelpRule_data();
    void htmlHelpRule();
    void noHelpFileDoesNothing();
    void classicHelpTellsOperator_data();
    void classicHelpTellsOperator();
    void unreadableChmIsReported_data();
    void unreadableChmIsReported();

    void everyContextIdHasATopic();
    void fileInformation();
    void contentsTree();
    void search_data();
    void search();
    void refusesBadFiles_data();
    void refusesBadFiles();
    void sitemapStructure();
    void deepContentsAreBounded();
    void plainText_data();
    void plainText();
    void damagedFileGivesOneMessage_data();
    void damagedFileGivesOneMessage();
    void readerFailureIsContained_data();
    void readerFailureIsContained();
    void readerDeathWhileShowing();

    void viewerShowsContextTopic();
    void viewerFollowsLinksAndHistory();
    void viewerSearch();
    void viewerUnknownContext();
    void viewerTakesNewHelpFile();
    void viewerUsableFromModalDialog();
    void searchFieldOnTouchScreen_data();
    void searchFieldOnTouchScreen();

private:
    void setInstallDirectory(const QString &folder);
    QString put(const QString &where, const QByteArray &data = "help");
    void useCommittedHelp();
    static HelpViewer *viewer();
    static QTextBrowser *browser();
    static QList<pid_t> readerProcesses();

    QString m_chm;
    QString m_helpIds;
    QTemporaryDir m_strings;
    QTemporaryDir *m_dir = nullptr;
    QString m_program;
    QString m_help;
    QList<Notice> m_notices;
    QStringList m_opened;
    bool m_openerTakes = false;
};

void tst_Help::initTestCase()
{
    m_chm = QFINDTESTDATA("../../resources/help/ENUTq.chm");
    m_helpIds = QFINDTESTDATA("../../resources/help/helpids.h");
    QVERIFY(!m_chm.isEmpty());
    QVERIFY(!m_helpIds.isEmpty());

    // The installation's English strings.
    QFile file(QFINDTESTDATA("../../resources/strings/ENU42000.str"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.copy(m_strings.filePath(QStringLiteral("ENU42000.str"))));
    useEnglishStrings(m_strings.path());
    QVERIFY(!resourceText(HelpStrings::ClassicHelp).startsWith(QLatin1String("String")));
}

void tst_Help::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    RegStore::resetInstance(m_dir->filePath(QStringLiteral("store.db")));
    m_program = m_dir->filePath(QStringLiteral("program"));
    m_help = m_dir->filePath(QStringLiteral("install/Bin"));
    QVERIFY(QDir().mkpath(m_program));
    QVERIFY(QDir().mkpath(m_help));
    setInstallDirectory(m_dir->filePath(QStringLiteral("install")));
    modHelp::SetProgramFolder(m_program);
    m_notices.clear();
    m_opened.clear();
    m_openerTakes = false;
    modReport::setNotifier([this](const QString &text, qint16 options, const QString &title) {
        m_notices.append({text, options, title});
    });
    modHelp::SetHlpOpener([this](const QString &file) {
        m_opened.append(file);
        return m_openerTakes;
    });
    modHelp::SetTextInput({});
}

void tst_Help::cleanup()
{
    ChmReaderProcess::setProgram(QString());
    ChmReaderProcess::setTimeout(10000);
    modHelp::CloseHelp();
    modReport::setNotifier({});
    modHelp::SetHlpOpener({});
    RegStore::resetInstance();
    delete m_dir;
    m_dir = nullptr;
}

void tst_Help::setInstallDirectory(const QString &folder)
{
    RegEntry reg;
    reg.CreateKey(QStringLiteral("Ortavo\\Settings"));
    reg.SetString(QStringLiteral("InstallDirectory"), folder);
}

// "P/name" puts a file into the program folder, "H/name" into the help folder.
QString tst_Help::put(const QString &where, const QByteArray &data)
{
    const QString folder = where.startsWith(u'P') ? m_program : m_help;
    const QString path = folder + u'/' + where.mid(2);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void tst_Help::useCommittedHelp()
{
    const QString target = m_help + QStringLiteral("/ENUTq.chm");
    QVERIFY(QFile::copy(m_chm, target));
    qint32 language = 1033;
    QVERIFY(modHelp::InitHelp(language, QStringLiteral("Tq")));
    QCOMPARE(modHelp::HelpFile(), target);
}

HelpViewer *tst_Help::viewer()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("HelpViewer"))
            return qobject_cast<HelpViewer *>(widget);
    }
    return nullptr;
}

QTextBrowser *tst_Help::browser()
{
    HelpViewer *help = viewer();
    return help ? help->findChild<QTextBrowser *>(QStringLiteral("txtTopic")) : nullptr;
}

// The processes this test has started and not yet ended: help readers, real or not.
QList<pid_t> tst_Help::readerProcesses()
{
    QList<pid_t> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields.at(0) != "Z" && fields.at(1).toLongLong() == getpid())
            found.append(pid_t(entry.toLongLong()));
    }
    return found;
}

// --- choosing the help file -----------------------------------------------------------------

void tst_Help::candidateOrder_data()
{
    QTest::addColumn<qint32>("language");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("chosen");

    QTest::newRow("own language, program folder first")
            << 1031 << QStringList{"P/DEUTq.chm", "H/DEUTq.chm", "P/ENUTq.chm"} << "P/DEUTq.chm";
    QTest::newRow("own language in the help folder before English")
            << 1031 << QStringList{"H/DEUTq.chm", "P/ENUTq.chm"} << "H/DEUTq.chm";
    QTest::newRow("German falls back to English in the help folder")
            << 1031 << QStringList{"H/ENUTq.chm"} << "H/ENUTq.chm";
    QTest::newRow("English, program folder first")
            << 1031 << QStringList{"P/ENUTq.chm", "H/ENUTq.chm"} << "P/ENUTq.chm";
    QTest::newRow("chm in the help folder wins over hlp in the program folder")
            << 1033 << QStringList{"P/ENUTq.hlp", "H/ENUTq.chm"} << "H/ENUTq.chm";
    QTest::newRow("English chm wins over own-language hlp")
            << 1036 << QStringList{"P/FRATq.hlp", "H/ENUTq.chm"} << "H/ENUTq.chm";
    QTest::newRow("own-language hlp, program folder first")
            << 1031 << QStringList{"P/DEUTq.hlp", "H/DEUTq.hlp", "P/ENUTq.hlp"} << "P/DEUTq.hlp";
    QTest::newRow("own-language hlp in the help folder before English hlp")
            << 1031 << QStringList{"H/DEUTq.hlp", "P/ENUTq.hlp"} << "H/DEUTq.hlp";
    QTest::newRow("English hlp, program folder first")
            << 1031 << QStringList{"P/ENUTq.hlp", "H/ENUTq.hlp"} << "P/ENUTq.hlp";
    QTest::newRow("English hlp in the help folder")
            << 1031 << QStringList{"H/ENUTq.hlp"} << "H/ENUTq.hlp";
    QTest::newRow("unknown language id counts as English")
            << 9999 << QStringList{"H/ENUTq.chm"} << "H/ENUTq.chm";
    QTest::newRow("other languages and base names are not taken")
            << 1031 << QStringList{"H/FRATq.chm", "P/DEUXy.chm", "P/DEUTq.txt"} << "";
    QTest::newRow("names are exact: upper-case extension is another file")
            << 1033 << QStringList{"H/ENUTq.CHM", "P/ENUTQ.chm"} << "";
}

void tst_Help::candidateOrder()
{
    QFETCH(qint32, language);
    QFETCH(QStringList, files);
    QFETCH(QString, chosen);
    for (const QString &file : files)
        put(file);

    const qint32 before = language;
    const bool found = modHelp::InitHelp(language, QStringLiteral("Tq"));
    QCOMPARE(language, before);
    QCOMPARE(found, !chosen.isEmpty());
    QCOMPARE(modHelp::HelpFile(),
             chosen.isEmpty()
                     ? QString()
                     : (chosen.startsWith(u'P') ? m_program : m_help) + u'/' + chosen.mid(2));
}

void tst_Help::noStaleChoice()
{
    const QString file = put(QStringLiteral("H/ENUTq.chm"));
    qint32 language = 1033;
    QVERIFY(modHelp::InitHelp(language, QStringLiteral("Tq")));
    QVERIFY(QFile::remove(file));
    QVERIFY(!modHelp::InitHelp(language, QStringLiteral("Tq")));
    QCOMPARE(modHelp::HelpFile(), QString());
}

void tst_Help::storeErrorGivesNoHelp()
{
    // A store without the product's key: the help folder cannot be read, and any error means no
    // help, even with a file beside the program.
    RegStore::resetInstance(m_dir->filePath(QStringLiteral("empty.db")));
    put(QStringLiteral("P/ENUTq.chm"));
    qint32 language = 1033;
    QVERIFY(!modHelp::InitHelp(language, QStringLiteral("Tq")));
    QCOMPARE(modHelp::HelpFile(), QString());
    QCOMPARE(modHelp::ShowHelpContext(nullptr, IDH_MAIN_WINDOW), 0);
}

void tst_Help::helpFolder_data()
{
    QTest::addColumn<QString>("installDirectory");
    QTest::addColumn<QString>("folder");

    QTest::newRow("blanks trimmed") << "  /opt/haldorn/Ortavo  "
                                    << "/opt/haldorn/Ortavo/Bin";
    QTest::newRow("trailing slash") << "/opt/haldorn/Ortavo/"
                                    << "/opt/haldorn/Ortavo/Bin";
    QTest::newRow("empty: no help folder") << ""
                                           << "";
    QTest::newRow("blanks only: no help folder") << "   "
                                                 << "";
}

void tst_Help::helpFolder()
{
    QFETCH(QString, installDirectory);
    QFETCH(QString, folder);
    setInstallDirectory(installDirectory);
    QCOMPARE(modHelp::HelpFolder(), folder);

    // Without a help folder the program folder still counts.
    const QString file = put(QStringLiteral("P/ENUTq.chm"));
    qint32 language = 1033;
    QVERIFY(modHelp::InitHelp(language, QStringLiteral("Tq")));
    QCOMPARE(modHelp::HelpFile(), file);
}

void tst_Help::htmlHelpRule_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("html");

    QTest::newRow("lower case") << "/x/ENUTq.chm" << true;
    QTest::newRow("upper case") << "/x/ENUTQ.CHM" << true;
    QTest::newRow("mixed case") << "/x/help.Chm" << true;
    QTest::newRow("classic") << "/x/ENUTq.hlp" << false;
    QTest::newRow("chm not at the end") << "/x/ENUTq.chm.hlp" << false;
    QTest::newRow("no extension") << "/x/chm" << false;
    QTest::newRow("none") << "" << false;
}

void tst_Help::htmlHelpRule()
{
    QFETCH(QString, file);
    QFETCH(bool, html);
    QCOMPARE(modHelp::IsHtmlHelpFile(file), html);
}

void tst_Help::noHelpFileDoesNothing()
{
    qint32 language = 1033;
    QVERIFY(!modHelp::InitHelp(language, QStringLiteral("Tq")));
    QVERIFY(!modHelp::IsHtmlHelp());
    QCOMPARE(modHelp::ShowHelpContext(nullptr, IDH_MAIN_WINDOW), 0);
    QCOMPARE(modHelp::ShowHelpContents(nullptr), 0);
    QCOMPARE(modHelp::ShowHelpOnHelp(nullptr), 0);
    QCOMPARE(modHelp::ShowHelpSearch(nullptr), 0);
    QVERIFY(m_notices.isEmpty());
    QVERIFY(m_opened.isEmpty());
    QVERIFY(!HelpViewer::existingInstance());
    QVERIFY(!viewer());
}

void tst_Help::classicHelpTellsOperator_data()
{
    QTest::addColumn<bool>("desktopTakesIt");
    QTest::newRow("no program for .hlp files") << false;
    QTest::newRow("desktop opens it") << true;
}

void tst_Help::classicHelpTellsOperator()
{
    QFETCH(bool, desktopTakesIt);
    m_openerTakes = desktopTakesIt;
    const QString file = put(QStringLiteral("H/ENUTq.hlp"));
    qint32 language = 1031;
    QVERIFY(modHelp::InitHelp(language, QStringLiteral("Tq")));
    QVERIFY(!modHelp::IsHtmlHelp());

    QCOMPARE(modHelp::ShowHelpContext(nullptr, IDH_MAIN_WINDOW), 0);
    QCOMPARE(modHelp::ShowHelpContents(nullptr), 0);
    QCOMPARE(modHelp::ShowHelpOnHelp(nullptr), 0);
    QCOMPARE(modHelp::ShowHelpSearch(nullptr), 0);

    // One clear notice per help call, naming the file.
    QCOMPARE(m_notices.size(), 4);
    QCOMPARE(m_opened, QStringList(4, file));
    for (const Notice &notice : std::as_const(m_notices)) {
        QVERIFY2(notice.text.startsWith(leadOf(HelpStrings::ClassicHelp)), qPrintable(notice.text));
        QVERIFY(notice.text.contains(file));
        QCOMPARE(notice.text.contains(resourceText(HelpStrings::ClassicHelpOpened)),
                 desktopTakesIt);
        QCOMPARE(notice.options, qint16(48));
        QCOMPARE(notice.title, resourceText(42050));
    }
    QVERIFY(!viewer());
}

void tst_Help::unreadableChmIsReported_data()
{
    QTest::addColumn<bool>("removeAfterStart");
    QTest::addColumn<qint32>("message");
    QTest::newRow("not a help file") << false << HelpStrings::FileNotChm;
    QTest::newRow("removed after start-up") << true << HelpStrings::FileMissing;
}

void tst_Help::unreadableChmIsReported()
{
    QFETCH(bool, removeAfterStart);
    QFETCH(qint32, message);
    const QString file = put(QStringLiteral("H/ENUTq.chm"), "<html>not compiled</html>");
    qint32 language = 1033;
    QVERIFY(modHelp::InitHelp(language, QStringLiteral("Tq")));
    if (removeAfterStart)
        QVERIFY(QFile::remove(file));

    QCOMPARE(modHelp::ShowHelpContext(nullptr, IDH_MAIN_WINDOW), 0);
    QCOMPARE(m_notices.size(), 1);
    QVERIFY2(m_notices.constFirst().text.startsWith(leadOf(message)),
             qPrintable(m_notices.constFirst().text));
    QVERIFY(m_notices.constFirst().text.contains(file));
    QVERIFY(!viewer() || !viewer()->isVisible());

    // The search asks once, not once per step.
    m_notices.clear();
    QCOMPARE(modHelp::ShowHelpSearch(nullptr), 0);
    QCOMPARE(m_notices.size(), 1);
}

// --- the compiled help file -----------------------------------------------------------------

void tst_Help::everyContextIdHasATopic()
{
    QFile header(m_helpIds);
    QVERIFY(header.open(QIODevice::ReadOnly | QIODevice::Text));
    static const QRegularExpression line(QStringLiteral("^constexpr qint32 (IDH_\\w+) = (\\d+);"),
                                         QRegularExpression::MultilineOption);
    QSet<qint32> ids;
    auto it = line.globalMatch(QString::fromUtf8(header.readAll()));
    while (it.hasNext())
        ids.insert(it.next().captured(2).toInt());
    // The ids the shell's code uses.
    for (qint32 id : {IDH_HELP_ON_HELP,
                      IDH_HELP_SEARCH,
                      IDH_HELP_WELCOME,
                      IDH_MAIN_WINDOW,
                      IDH_SELECT_PART,
                      IDH_SETTINGS_ALIGN})
        QVERIFY2(ids.contains(id), qPrintable(QString::number(id)));

    ChmFile chm;
    QVERIFY2(chm.open(m_chm), qPrintable(chm.errorString()));
    const QList<qint32> mapped = chm.contextIds();
    QCOMPARE(QSet<qint32>(mapped.begin(), mapped.end()), ids);
    QSet<QString> listed;
    for (const ChmFile::Topic &topic : chm.topics())
        listed.insert(topic.path);
    for (qint32 id : std::as_const(ids)) {
        const QString topic = chm.topicForContext(id);
        QVERIFY2(!topic.isEmpty(), qPrintable(QStringLiteral("no topic for %1").arg(id)));
        QVERIFY(chm.exists(topic));
        QVERIFY(listed.contains(topic));
        const QString title = chm.topicTitle(topic);
        QVERIFY2(!title.isEmpty() && !title.endsWith(QLatin1String(".html")), qPrintable(topic));
    }
    QCOMPARE(chm.topicForContext(12345), QString());
}

void tst_Help::fileInformation()
{
    ChmFile chm;
    QVERIFY(chm.open(m_chm));
    QCOMPARE(chm.title(), QStringLiteral("Zelk Set Up Help"));
    QCOMPARE(chm.defaultTopic(), QStringLiteral("/topics/welcome.html"));
    QCOMPARE(chm.contentsFile(), QStringLiteral("/ENUTq.hhc"));
    QCOMPARE(chm.languageId(), 0x409u);
    QCOMPARE(chm.topicTitle(QStringLiteral("/topics/settings_dcc.html")),
             QStringLiteral("Measuring settings: DCC"));
    bool found = false;
    QVERIFY(chm.read(QStringLiteral("/images/note.png"), &found).startsWith("\x89PNG"));
    QVERIFY(found);
    QVERIFY(chm.read(QStringLiteral("/topics/none.html"), &found).isEmpty());
    QVERIFY(!found);
}

void tst_Help::contentsTree()
{
    ChmFile chm;
    QVERIFY(chm.open(m_chm));
    const std::vector<ChmFile::ContentsNode> &contents = chm.contents();
    QVERIFY(contents.size() > 1);
    QCOMPARE(contents.front().name, QStringLiteral("Welcome to Zelk Set Up"));
    QCOMPARE(contents.front().local, QStringLiteral("topics/welcome.html"));

    // Every page of the contents is in the file and in the topic list; books hold pages.
    QSet<QString> listed;
    for (const ChmFile::Topic &topic : chm.topics())
        listed.insert(topic.path);
    int pages = 0;
    int books = 0;
    std::vector<const ChmFile::ContentsNode *> pending;
    for (const auto &node : contents)
        pending.push_back(&node);
    while (!pending.empty()) {
        const ChmFile::ContentsNode *node = pending.back();
        pending.pop_back();
        if (!node->children.empty())
            ++books;
        if (node->local.isEmpty()) {
            QVERIFY2(!node->children.empty(), qPrintable(node->name));
        } else {
            ++pages;
            QVERIFY2(chm.exists(node->local), qPrintable(node->local));
            QVERIFY(listed.contains(ChmFile::normalizedPath(node->local)));
        }
        for (const auto &child : node->children)
            pending.push_back(&child);
    }
    QVERIFY(books >= 2);
    QCOMPARE(pages, int(chm.topics().size()));
}

void tst_Help::search_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("topic");
    QTest::addColumn<bool>("first");

    QTest::newRow("title words come first") << "tolerance schemes"
                                            << "/topics/tolerance_schemes.html" << true;
    QTest::newRow("case does not matter") << "TOLERANCE Schemes"
                                          << "/topics/tolerance_schemes.html" << true;
    QTest::newRow("all words of a topic") << "touch speed"
                                          << "/topics/settings_dcc.html" << false;
    QTest::newRow("a word finds longer words") << "toler"
                                               << "/topics/tolerance_schemes.html" << false;
    QTest::newRow("only from the start of a word") << "olerance"
                                                   << "" << false;
    QTest::newRow("every word must be there") << "probe xyzzy"
                                              << "" << false;
    QTest::newRow("nothing asked") << "   "
                                   << "" << false;
}

void tst_Help::search()
{
    QFETCH(QString, query);
    QFETCH(QString, topic);
    QFETCH(bool, first);
    ChmFile chm;
    QVERIFY(chm.open(m_chm));
    const QList<ChmFile::SearchHit> hits = chm.search(query);
    if (topic.isEmpty()) {
        QVERIFY(hits.isEmpty());
        return;
    }
    QVERIFY(!hits.isEmpty());
    QStringList paths;
    for (const ChmFile::SearchHit &hit : hits) {
        QVERIFY(!hit.title.isEmpty());
        paths << hit.path;
    }
    QVERIFY2(paths.contains(topic), qPrintable(paths.join(u' ')));
    if (first)
        QCOMPARE(paths.constFirst(), topic);
}

void tst_Help::refusesBadFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");

    QTest::newRow("missing") << "missing" << int(ChmFile::Error::NotFound);
    QTest::newRow("a folder") << "folder" << int(ChmFile::Error::NotFound);
    QTest::newRow("empty") << "empty" << int(ChmFile::Error::NotChm);
    QTest::newRow("text") << "text" << int(ChmFile::Error::NotChm);
    QTest::newRow("header and garbage") << "garbage" << int(ChmFile::Error::NotChm);
    QTest::newRow("cut after the header") << "cut-early" << int(ChmFile::Error::NotChm);
    QTest::newRow("cut in the pages") << "cut-late" << int(ChmFile::Error::NotChm);
}

void tst_Help::refusesBadFiles()
{
    QFETCH(QString, kind);
    QFETCH(int, error);
    QFile good(m_chm);
    QVERIFY(good.open(QIODevice::ReadOnly));
    const QByteArray whole = good.readAll();
    const QString path = m_dir->filePath(QStringLiteral("bad.chm"));
    QByteArray data;
    if (kind == QLatin1String("text"))
        data = "<html><body>Not compiled</body></html>\n";
    else if (kind == QLatin1String("garbage"))
        data = "ITSF" + QByteArray(4096, '\xa5');
    else if (kind == QLatin1String("cut-early"))
        data = whole.left(4096);
    else if (kind == QLatin1String("cut-late"))
        data = whole.left(whole.size() * 3 / 5);
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    } else if (kind != QLatin1String("missing")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    ChmFile chm;
    QVERIFY(!chm.open(path));
    QCOMPARE(int(chm.error()), error);
    QVERIFY2(chm.errorString().contains(path), qPrintable(chm.errorString()));
    QVERIFY(!chm.isOpen());
    QVERIFY(chm.topics().isEmpty());
    QVERIFY(chm.read(QStringLiteral("/topics/welcome.html")).isEmpty());
    QCOMPARE(chm.topicForContext(IDH_MAIN_WINDOW), QString());
    QVERIFY(chm.search(QStringLiteral("machine")).isEmpty());

    // The same reader takes a good file afterwards.
    QVERIFY(chm.open(m_chm));
    QCOMPARE(chm.error(), ChmFile::Error::None);
}

void tst_Help::sitemapStructure()
{
    const QString hhc = QStringLiteral(R"(
<HTML><BODY>
<OBJECT type="text/site properties"><param name="Name" value="Properties"></OBJECT>
<UL>
  <LI><OBJECT type="text/sitemap"><param name="Name" value="A &amp; B">
      <param name="Local" value="a.html"></OBJECT>
  <UL>
    <li><object type="text/sitemap"><PARAM NAME="name" VALUE='A1'><param name=Local value=sub\a1.html></object>
    <!-- <LI><OBJECT type="text/sitemap"><param name="Name" value="Hidden"></OBJECT> -->
  </UL>
  <LI><OBJECT type="text/sitemap"><param name="Name" value="Book"></OBJECT>
  <UL><LI><OBJECT type="text/sitemap"><param name="Name" value="B1"><param name="Local" value="b1.html"></OBJECT></LI></UL>
  <LI><OBJECT type="text/sitemap"><param name="Local" value="c.html"></OBJECT>
</UL>
</BODY></HTML>)");
    const std::vector<ChmFile::ContentsNode> nodes = ChmFile::parseSitemap(hhc);
    QCOMPARE(nodes.size(), size_t(3));
    QCOMPARE(nodes[0].name, QStringLiteral("A & B"));
    QCOMPARE(nodes[0].local, QStringLiteral("a.html"));
    QCOMPARE(nodes[0].children.size(), size_t(1));
    QCOMPARE(nodes[0].children[0].name, QStringLiteral("A1"));
    QCOMPARE(ChmFile::normalizedPath(nodes[0].children[0].local), QStringLiteral("/sub/a1.html"));
    QCOMPARE(nodes[1].name, QStringLiteral("Book"));
    QVERIFY(nodes[1].local.isEmpty());
    QCOMPARE(nodes[1].children.size(), size_t(1));
    QCOMPARE(nodes[1].children[0].local, QStringLiteral("b1.html"));
    QCOMPARE(nodes[2].name, QStringLiteral("c.html"));
    QVERIFY(nodes[2].children.empty());
}

void tst_Help::deepContentsAreBounded()
{
    // Each level of a tree costs stack when it is freed; a small stack shows it at this depth.
    constexpr int levels = 200000;
    const QString entry = QStringLiteral(
            "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"x\"></OBJECT>");
    QString hhc;
    hhc.reserve(entry.size() * levels);
    for (int i = 0; i < levels; ++i)
        hhc += entry;

    int depth = 0;
    int count = 0;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        const std::vector<ChmFile::ContentsNode> nodes = ChmFile::parseSitemap(hhc);
        std::vector<std::pair<const std::vector<ChmFile::ContentsNode> *, int>> pending{
                {&nodes, 0}};
        while (!pending.empty()) {
            const auto [list, level] = pending.back();
            pending.pop_back();
            for (const ChmFile::ContentsNode &node : *list) {
                ++count;
                depth = std::max(depth, level + 1);
                pending.push_back({&node.children, level + 1});
            }
        }
    }));
    thread->setStackSize(1 << 20);
    thread->start();
    QVERIFY(thread->wait(60000));
    QCOMPARE(count, levels);
    QCOMPARE(depth, ChmFile::kMaxContentsDepth);
}

void tst_Help::plainText_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");

    QTest::newRow("tags, entities, blanks") << "<p>A&amp;B&nbsp;&#169; <b>bold</b>\n\n<i>x</i></p>"
                                            << QStringLiteral("A&B \u00a9 bold x") << "";
    QTest::newRow("script, style, head hidden")
            << "<head><title>T</title></head><style>p{}</style>a<SCRIPT>b</script >c<script>d"
               "</scripts></script>e"
            << "a c e"
            << "T";
    QTest::newRow("unclosed script hides nothing") << "a<script>b<script>c"
                                                   << "a b c"
                                                   << "";
    QTest::newRow("comments, unclosed comment") << "a<!-- b -->c<!-- d > e"
                                                << "a c e"
                                                << "";
    QTest::newRow("lone angle brackets") << "1 < 2 <<< 3"
                                         << "1 < 2 <<< 3"
                                         << "";
    QTest::newRow("title with entities") << "<title> A &lt;&gt; B </title>"
                                         << "A <> B"
                                         << "A <> B";
    QTest::newRow("unclosed titles") << "<title>a<title>b"
                                     << "a b"
                                     << "";
    // Each unclosed tag made the old conversion search to the end of the page.
    QString many;
    QString manyText;
    for (int i = 0; i < 5000; ++i) {
        many += QStringLiteral("<script type=x>w%1 ").arg(i);
        manyText += QStringLiteral("w%1 ").arg(i);
    }
    QTest::newRow("many unclosed scripts") << many << manyText.trimmed() << "";
}

void tst_Help::plainText()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QCOMPARE(ChmFile::plainText(html), text);
    QCOMPARE(ChmFile::htmlTitle(html), title);
}

void tst_Help::damagedFileGivesOneMessage_data()
{
    QTest::addColumn<QString>("damage");
    const QString folder = QFINDTESTDATA("../fuzz/regressions/help_file");
    QVERIFY(!folder.isEmpty());
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.chm")}, QDir::Files);
    QVERIFY(files.size() >= 6);
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << QDir(folder).filePath(file);
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("link to /dev/zero") << "zero";
}

// Through the shell's entry: one message, no viewer, and help works again once the file is good.
void tst_Help::damagedFileGivesOneMessage()
{
    QFETCH(QString, damage);
    const QString file = put(QStringLiteral("H/ENUTq.chm"), "good enough for start-up");
    qint32 language = 1033;
    QVERIFY(modHelp::InitHelp(language, QStringLiteral("Tq")));
    QVERIFY(QFile::remove(file));
    if (damage == QLatin1String("fifo"))
        QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    else if (damage == QLatin1String("zero"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file));
    else
        QVERIFY(QFile::copy(damage, file));

    QCOMPARE(modHelp::ShowHelpContext(nullptr, IDH_MAIN_WINDOW), 0);
    QCOMPARE(m_notices.size(), 1);
    QVERIFY2(m_notices.constFirst().text.startsWith(leadOf(HelpStrings::FileNotChm)),
             qPrintable(m_notices.constFirst().text));
    QVERIFY(m_notices.constFirst().text.contains(file));
    QVERIFY(!viewer() || !viewer()->isVisible());
    QTRY_VERIFY(readerProcesses().isEmpty());

    QVERIFY(QFile::remove(file));
    QVERIFY(QFile::copy(m_chm, file));
    QCOMPARE(modHelp::ShowHelpContext(nullptr, IDH_MAIN_WINDOW), 1);
    QVERIFY(viewer()->isVisible());
    QCOMPARE(m_notices.size(), 1);
}

void tst_Help::readerFailureIsContained_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("crashes at start") << "kill -SEGV $$";
    QTest::newRow("hangs at start") << "exec sleep 30";
    QTest::newRow("crashes on a request") << "printf O; head -c 3 >/dev/null; kill -SEGV $$";
    QTest::newRow("hangs on a request") << "printf O; exec sleep 30";
    QTest::newRow("answers nonsense") << "printf O; head -c 3 >/dev/null; printf Z; exec sleep 30";
    QTest::newRow("claims a huge object") << "printf O; head -c 3 >/dev/null; printf "
                                             "'F\\377\\377\\377\\377\\377\\377\\377\\177'; "
                                             "exec sleep 30";
    QTest::newRow("missing") << "";
}

// Whatever the reader does, the file is refused with a reason and no reader is left behind.
// An installed shell finds its reader in the package's private folder, relative to its own
// folder; it never falls back on the build tree, which may well exist beside it.
void tst_Help::readerLookup()
{
    const QString prefix = m_dir->filePath(QStringLiteral("usr"));
    const QString bin = prefix + QStringLiteral("/" INSTALL_BINDIR);
    const QString privateDir = prefix + QStringLiteral("/" INSTALL_PRIVATEDIR);
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(QDir().mkpath(privateDir));
    const QString beside = bin + QStringLiteral("/zelk-helpreader");
    const QString installed = privateDir + QStringLiteral("/zelk-helpreader");
    QVERIFY(QFileInfo::exists(QStringLiteral(BUILD_READER)));

    QCOMPARE(ChmReaderProcess::findProgram(bin), beside);
    QVERIFY(QFile::copy(QStringLiteral(BUILD_READER), installed));
    QCOMPARE(ChmReaderProcess::findProgram(bin), installed);
    QVERIFY(QFile::copy(QStringLiteral(BUILD_READER), beside));
    QCOMPARE(ChmReaderProcess::findProgram(bin), beside);

    // A program of the build tree uses the build's reader.
    const QString testFolder = QCoreApplication::applicationDirPath();
    if (!QFileInfo::exists(testFolder + QStringLiteral("/zelk-helpreader")))
        QCOMPARE(ChmReaderProcess::findProgram(testFolder), QStringLiteral(BUILD_READER));
}

void tst_Help::readerFailureIsContained()
{
    QFETCH(QString, script);
    const QString reader = m_dir->filePath(QStringLiteral("reader.sh"));
    if (!script.isEmpty()) {
        QFile file(reader);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + script.toUtf8() + "\n");
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    ChmReaderProcess::setProgram(reader);
    ChmReaderProcess::setTimeout(300);

    const QString help = QFileInfo(m_chm).absoluteFilePath();
    ChmFile chm;
    QVERIFY(!chm.open(help));
    QCOMPARE(chm.error(), ChmFile::Error::NotChm);
    QVERIFY2(chm.errorString().contains(help), qPrintable(chm.errorString()));
    QVERIFY(!chm.isOpen());
    QVERIFY(chm.read(QStringLiteral("/topics/welcome.html")).isEmpty());
    QTRY_VERIFY(readerProcesses().isEmpty());
}

// A reader that dies after the file opened: the page says the file is damaged, and the next help
// call starts a new reader.
void tst_Help::readerDeathWhileShowing()
{
    useCommittedHelp();
    QCOMPARE(modHelp::ShowHelpContext(nullptr, IDH_MAIN_WINDOW), 1);
    const QList<pid_t> readers = readerProcesses();
    QCOMPARE(readers.size(), 1);
    QCOMPARE(::kill(readers.constFirst(), SIGKILL), 0);
    QTRY_VERIFY(readerProcesses().isEmpty());

    viewer()->showTopic(QStringLiteral("/topics/settings_dcc.html"));
    QVERIFY2(browser()->toPlainText().contains(modStringRes::FormatResourceString(
                     HelpStrings::FileNotChm, {QFileInfo(modHelp::HelpFile()).absoluteFilePath()})),
             qPrintable(browser()->toPlainText()));
    QVERIFY(!viewer()->chmFile().isOpen());

    QCOMPARE(modHelp::ShowHelpContext(nullptr, IDH_SETTINGS_DCC), 1);
    QCOMPARE(viewer()->currentTopic(), QStringLiteral("/topics/settings_dcc.html"));
    QVERIFY(m_notices.isEmpty());
}

// --- the viewer -----------------------------------------------------------------------------

void tst_Help::viewerShowsContextTopic()
{
    useCommittedHelp();
    QCOMPARE(modHelp::ShowHelpContext(nullptr, IDH_SETTINGS_DCC), 1);
    HelpViewer *help = viewer();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->windowTitle(), QStringLiteral("Zelk Set Up Help"));
    QTextBrowser *page = browser();
    QVERIFY(page);
    QCOMPARE(page->documentTitle(), QStringLiteral("Measuring settings: DCC"));
    QVERIFY(page->toPlainText().contains(QStringLiteral("Probe speed")));

    // The style sheet and the picture come out of the file by their relative names.
    const QTextCharFormat heading = page->document()->firstBlock().charFormat();
    QCOMPARE(heading.foreground().color(), QColor(0x1f, 0x3b, 0x5c));
    QString picture;
    for (QTextBlock block = page->document()->begin(); block.isValid() && picture.isEmpty();
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                picture = it.fragment().charFormat().toImageFormat().name();
        }
    }
    QCOMPARE(picture, QStringLiteral("../images/note.png"));
    const QVariant image = page->document()->resource(QTextDocument::ImageResource, QUrl(picture));
    QVERIFY(image.isValid());

    auto *contents = help->findChild<QTreeWidget *>(QStringLiteral("tvContents"));
    QVERIFY(contents);
    QVERIFY(contents->currentItem());
    QCOMPARE(contents->currentItem()->text(0), QStringLiteral("DCC"));
    QVERIFY(contents->currentItem()->parent()->isExpanded());

    // The same window serves the next call.
    QCOMPARE(modHelp::ShowHelpContext(nullptr, IDH_MAIN_WINDOW), 1);
    QCOMPARE(viewer(), help);
    QCOMPARE(help->currentTopic(), QStringLiteral("/topics/main_window.html"));
    int viewers = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        viewers += widget->objectName() == QLatin1String("HelpViewer");
    QCOMPARE(viewers, 1);
    QVERIFY(m_notices.isEmpty());
}

void tst_Help::viewerFollowsLinksAndHistory()
{
    useCommittedHelp();
    QCOMPARE(modHelp::ShowHelpContext(nullptr, IDH_HELP_WELCOME), 1);
    HelpViewer *help = viewer();
    QTextBrowser *page = browser();
    QVERIFY(QTest::qWaitForWindowExposed(help));
    auto *back = help->findChild<QToolButton *>(QStringLiteral("cmdBack"));
    auto *forward = help->findChild<QToolButton *>(QStringLiteral("cmdForward"));
    auto *home = help->findChild<QToolButton *>(QStringLiteral("cmdHome"));
    QVERIFY(back && forward && home);

    // Touch the link as a finger would.
    const QTextCursor link = page->document()->find(QStringLiteral("The main window"));
    QVERIFY(!link.isNull());
    QTextCursor middle = link;
    middle.setPosition((link.selectionStart() + link.selectionEnd()) / 2);
    page->setTextCursor(middle);
    page->ensureCursorVisible();
    const QPoint at = page->cursorRect(middle).center();
    QVERIFY(page->viewport()->rect().contains(at));
    QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, at);
    QTRY_COMPARE(help->currentTopic(), QStringLiteral("/topics/main_window.html"));
    QVERIFY(page->toPlainText().contains(QStringLiteral("The toolbar")));

    QVERIFY(back->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    QCOMPARE(help->currentTopic(), QStringLiteral("/topics/welcome.html"));
    QVERIFY(forward->isEnabled());
    QTest::mouseClick(forward, Qt::LeftButton);
    QCOMPARE(help->currentTopic(), QStringLiteral("/topics/main_window.html"));
    QTest::mouseClick(home, Qt::LeftButton);
    QCOMPARE(help->currentTopic(), QStringLiteral("/topics/welcome.html"));

    // A touch in the contents opens its topic.
    auto *contents = help->findChild<QTreeWidget *>(QStringLiteral("tvContents"));
    const QList<QTreeWidgetItem *> items = contents->findItems(
            QStringLiteral("Tolerance schemes"), Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(items.size(), 1);
    contents->scrollToItem(items.constFirst());
    QTest::mouseClick(contents->viewport(),
                      Qt::LeftButton,
                      {},
                      contents->visualItemRect(items.constFirst()).center());
    QCOMPARE(help->currentTopic(), QStringLiteral("/topics/tolerance_schemes.html"));
}

void tst_Help::viewerSearch()
{
    useCommittedHelp();
    QCOMPARE(modHelp::ShowHelpSearch(nullptr), 1);
    HelpViewer *help = viewer();
    QVERIFY(help);
    auto *pane = help->findChild<QStackedWidget *>(QStringLiteral("fraPane"));
    auto *searchButton = help->findChild<QToolButton *>(QStringLiteral("cmdSearch"));
    auto *words = help->findChild<QLineEdit *>(QStringLiteral("txtSearch"));
    auto *find = help->findChild<QToolButton *>(QStringLiteral("cmdFind"));
    auto *results = help->findChild<QListWidget *>(QStringLiteral("lstResults"));
    auto *found = help->findChild<QLabel *>(QStringLiteral("lblFound"));
    QVERIFY(pane && searchButton && words && find && results && found);
    QVERIFY(searchButton->isChecked());
    QCOMPARE(pane->currentWidget(), words->parentWidget());
    QCOMPARE(help->currentTopic(), QStringLiteral("/topics/searching_help.html"));

    words->setText(QStringLiteral("touch speed"));
    QTest::mouseClick(find, Qt::LeftButton);
    QVERIFY(results->count() > 0);
    QCOMPARE(found->text(),
             modStringRes::FormatResourceString(HelpStrings::TopicsFound, {results->count()}));
    QCOMPARE(help->currentTopic(), results->item(0)->data(Qt::UserRole).toString());
    QVERIFY(!browser()->extraSelections().isEmpty());

    words->setText(QStringLiteral("xyzzy"));
    QTest::keyClick(words, Qt::Key_Return);
    QCOMPARE(results->count(), 0);
    QCOMPARE(found->text(), resourceText(HelpStrings::NothingFound));

    // Contents and search share the left side; the topic stays.
    const QString topic = help->currentTopic();
    QTest::mouseClick(help->findChild<QToolButton *>(QStringLiteral("cmdContents")),
                      Qt::LeftButton);
    QCOMPARE(pane->currentWidget()->objectName(), QStringLiteral("tvContents"));
    QCOMPARE(help->currentTopic(), topic);
}

void tst_Help::viewerUnknownContext()
{
    useCommittedHelp();
    QCOMPARE(modHelp::ShowHelpContext(nullptr, 12345), 0);
    QVERIFY(viewer() && viewer()->isVisible());
    const QString text = browser()->toPlainText();
    QVERIFY2(text.contains(leadOf(HelpStrings::NoTopicForContext)), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("12345")));
    QVERIFY(m_notices.isEmpty());
    QTest::mouseClick(viewer()->findChild<QToolButton *>(QStringLiteral("cmdHome")),
                      Qt::LeftButton);
    QCOMPARE(viewer()->currentTopic(), QStringLiteral("/topics/welcome.html"));
}

void tst_Help::viewerTakesNewHelpFile()
{
    useCommittedHelp();
    QCOMPARE(modHelp::ShowHelpContext(nullptr, IDH_MAIN_WINDOW), 1);
    HelpViewer *help = viewer();

    // Another language's file with the same pages: the same topic is read from the new file.
    const QString german = m_program + QStringLiteral("/DEUTq.chm");
    QVERIFY(QFile::copy(m_chm, german));
    qint32 language = 1031;
    QVERIFY(modHelp::InitHelp(language, QStringLiteral("Tq")));
    QCOMPARE(modHelp::ShowHelpContext(nullptr, IDH_MAIN_WINDOW), 1);
    QCOMPARE(viewer(), help);
    QCOMPARE(help->chmFile().fileName(), german);
    QCOMPARE(help->currentTopic(), QStringLiteral("/topics/main_window.html"));
    QVERIFY(browser()->toPlainText().contains(QStringLiteral("The toolbar")));
    QVERIFY(!help->findChild<QToolButton *>(QStringLiteral("cmdBack"))->isEnabled());
}

void tst_Help::viewerUsableFromModalDialog()
{
    useCommittedHelp();
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("dlgCaller"));
    qint32 result = -1;
    Qt::WindowModality modality = Qt::NonModal;
    bool helpOnTop = false;
    QTimer::singleShot(0, &dialog, [&] {
        result = modHelp::ShowHelpContext(&dialog, IDH_SELECT_MACHINE);
        modality = viewer()->windowModality();
        helpOnTop = QGuiApplication::modalWindow() == viewer()->windowHandle();
        viewer()->close();
        dialog.reject();
    });
    dialog.exec();
    QCOMPARE(result, 1);
    QCOMPARE(modality, Qt::ApplicationModal);
    QVERIFY(helpOnTop);

    // Called from the main window again, the help does not block it.
    QCOMPARE(modHelp::ShowHelpContext(nullptr, IDH_MAIN_WINDOW), 1);
    QCOMPARE(viewer()->windowModality(), Qt::NonModal);
    QVERIFY(!QGuiApplication::modalWindow());
}

void tst_Help::searchFieldOnTouchScreen_data()
{
    QTest::addColumn<bool>("touchScreen");
    QTest::newRow("touch screen") << true;
    QTest::newRow("no touch screen") << false;
}

void tst_Help::searchFieldOnTouchScreen()
{
    QFETCH(bool, touchScreen);
    useCommittedHelp();
    {
        RegEntry reg;
        reg.OpenKey(QStringLiteral("Ortavo\\Settings"));
        reg.SetBoolean(QStringLiteral("Touchscreen"), touchScreen);
    }
    int asked = 0;
    QString prompt;
    modHelp::SetTextInput([&](const QString &sPrompt, const QString &) {
        ++asked;
        prompt = sPrompt;
        return QStringLiteral("probe");
    });
    QCOMPARE(modHelp::ShowHelpSearch(nullptr), 1);
    auto *words = viewer()->findChild<QLineEdit *>(QStringLiteral("txtSearch"));
    auto *results = viewer()->findChild<QListWidget *>(QStringLiteral("lstResults"));
    QTest::mouseClick(words, Qt::LeftButton);
    QCoreApplication::processEvents();
    if (!touchScreen) {
        QCOMPARE(asked, 0);
        QVERIFY(words->text().isEmpty());
        return;
    }
    QCOMPARE(asked, 1);
    QCOMPARE(prompt, resourceText(HelpStrings::WordsToFind));
    QCOMPARE(words->text(), QStringLiteral("probe"));
    QVERIFY(results->count() > 0);
}

QTEST_MAIN(tst_Help)
#include "tst_help.moc"
