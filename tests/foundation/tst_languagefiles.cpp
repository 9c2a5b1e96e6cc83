/*
 * Checks the shipped German string and help files against the English ones. parse runs
 * modStringRes::ParseStringFile with a temporary message handler that moves parser warnings into
 * the result, then rescans the raw lines for ids given twice. stringsMatchEnglish compares the two
 * parsed maps id by id. helpMatchesEnglish opens both help files with ChmFile and compares context
 * ids, topic lists and titles. germanHelpIsChosen builds a throwaway installation in a temporary
 * folder and checks which help file modHelp::InitHelp settles on.
 */
#include "chmfile.h"
#include "modhelp.h"
#include "modstringres.h"
#include "regentry.h"
#include "regstore.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// The shipped language files and help files: every translation carries the texts and topics of
// the English original, so no operator meets a missing-text message or an unknown help context.
class tst_LanguageFiles : public QObject
{
    Q_OBJECT

private slots:
    void stringsMatchEnglish_data();
    void stringsMatchEnglish();
    void helpMatchesEnglish_data();
    void helpMatchesEnglish();
    void germanHelpIsChosen();
};

namespace {

// What parse returns: the id-to-text map exactly as the parser gave it, and every problem found. A
// file that cannot be read gives an empty map and a single problem.
struct ParsedFile
{
    QHash<qint32, QString> strings;
    QStringList problems; // parser warnings and ids given twice
};

// Target for collectWarnings. parse points it at a result only around the parser call and sets it
// back to null afterwards, so warnings logged at any other time are dropped.
QStringList *g_warnings = nullptr;

// Only warnings are kept. The previous handler is not called, so every other message logged while
// this handler is installed is lost.
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg && g_warnings)
        g_warnings->append(message);
}

ParsedFile parse(const QString &name)
{
    ParsedFile parsed;
    QFile file(QFINDTESTDATA("../../resources/strings/" + name));
    if (!file.open(QIODevice::ReadOnly)) {
        parsed.problems.append(name + QStringLiteral(" cannot be read"));
        return parsed;
    }
    const QByteArray data = file.readAll();
    // The pointer is set before the handler is installed and cleared only after the previous
    // handler is back, so no warning arrives while g_warnings is null.
    g_warnings = &parsed.problems;
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    parsed.strings = modStringRes::ParseStringFile(data, name);
    qInstallMessageHandler(previous);
    g_warnings = nullptr;

    // The parser keeps the last of two lines with one id; a copied line would hide a text.
    QSet<qint32> seen;
    // Lines that start with '#' are skipped, and so are lines with no tab or with a tab in the
    // first column. For "42604\tContents" the id is 42604.
    for (const QByteArray &line : data.split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (line.startsWith('#') || tab <= 0)
            continue;
        const qint32 id = line.left(tab).trimmed().toInt();
        if (seen.contains(id))
            parsed.problems.append(QStringLiteral("id %1 is given twice").arg(id));
        seen.insert(id);
    }
    return parsed;
}

// Collects the distinct "%digit%" tokens as a set, so order and repeats do not count. "%1% of %2%
// (%1%)" gives {%1%, %2%}. Only single-digit placeholders match.
QSet<QString> placeholders(const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral("%[0-9]%"));
    QSet<QString> found;
    auto it = placeholder.globalMatch(text);
    while (it.hasNext())
        found.insert(it.next().captured());
    return found;
}

// A QSet iterates in no set order, so the list is sorted to keep fault messages the same from run
// to run.
QString sorted(const QSet<QString> &set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return list.join(u' ');
}

} // namespace

void tst_LanguageFiles::stringsMatchEnglish_data()
{
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("translation");
    // Each block gives one row. For example, 42000 pairs ENU42000.str with DEU42000.str under the
    // row name DEU42000.
    for (const char *block : {"40000", "42000"})
        QTest::addRow("DEU%s", block) << QStringLiteral("ENU%1.str").arg(QLatin1String(block))
                                      << QStringLiteral("DEU%1.str").arg(QLatin1String(block));
}

void tst_LanguageFiles::stringsMatchEnglish()
{
    QFETCH(QString, english);
    QFETCH(QString, translation);
    const ParsedFile source = parse(english);
    const ParsedFile target = parse(translation);
    QVERIFY2(source.problems.isEmpty(), qPrintable(source.problems.join(u'\n')));
    // Guards against the comparison passing vacuously when the English file parses to almost
    // nothing.
    QVERIFY(source.strings.size() > 1);

    // Parser warnings and duplicate ids in the translation count as faults too, even though the
    // English file must have none.
    QStringList faults = target.problems;
    for (auto it = source.strings.cbegin(); it != source.strings.cend(); ++it) {
        const qint32 id = it.key();
        if (!target.strings.contains(id)) {
            faults.append(QStringLiteral("%1 is missing").arg(id));
            continue;
        }
        const QString text = target.strings.value(id);
        if (text.trimmed().isEmpty())
            faults.append(QStringLiteral("%1 is empty").arg(id));
        if (placeholders(text) != placeholders(it.value()))
            faults.append(
                    QStringLiteral("%1 has the placeholders {%2}, the English {%3}")
                            .arg(id)
                            .arg(sorted(placeholders(text)), sorted(placeholders(it.value()))));
        // The designs carry no access keys; an "&" of its own would underline a letter.
        if (text.contains(u'&') && !it.value().contains(u'&'))
            faults.append(QStringLiteral("%1 has an \"&\" the English lacks").arg(id));
    }
    // The reverse direction: ids that the translation has but the English file lacks.
    for (auto it = target.strings.cbegin(); it != target.strings.cend(); ++it) {
        if (!source.strings.contains(it.key()))
            faults.append(QStringLiteral("%1 is not in %2").arg(it.key()).arg(english));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void tst_LanguageFiles::helpMatchesEnglish_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<quint32>("language");
    QTest::addColumn<QString>("welcome");
    // 0x407 is the language id the German help file must declare. The welcome text must be the
    // name of its first contents entry.
    QTest::newRow("DEU") << QStringLiteral("DEUTq.chm") << 0x407u
                         << QStringLiteral("Willkommen bei Zelk Set Up");
}

// Same context ids as the English file, each leading to a titled topic that the contents and
// the topic list hold, and the pages' pictures and style stored with them.
void tst_LanguageFiles::helpMatchesEnglish()
{
    QFETCH(QString, file);
    QFETCH(quint32, language);
    QFETCH(QString, welcome);
    ChmFile english;
    QVERIFY2(english.open(QFINDTESTDATA("../../resources/help/ENUTq.chm")),
             qPrintable(english.errorString()));
    ChmFile translated;
    const QString path = QFINDTESTDATA("../../resources/help/" + file);
    QVERIFY2(!path.isEmpty(), qPrintable(file));
    QVERIFY2(translated.open(path), qPrintable(translated.errorString()));

    QCOMPARE(translated.languageId(), language);
    QVERIFY(!translated.title().isEmpty());
    QVERIFY(!translated.contents().empty());
    QCOMPARE(translated.contents().front().name, welcome);

    QList<qint32> ids = english.contextIds();
    QList<qint32> translatedIds = translated.contextIds();
    // Both lists are sorted so that only the set of ids matters, not the order in which the files
    // store them.
    std::sort(ids.begin(), ids.end());
    std::sort(translatedIds.begin(), translatedIds.end());
    QVERIFY(!ids.isEmpty());
    QCOMPARE(translatedIds, ids);

    QSet<QString> listed;
    for (const ChmFile::Topic &topic : translated.topics())
        listed.insert(topic.path);
    // The set drops repeated paths, so a translation that lists one topic twice, or leaves one
    // out, ends up with a different count from the English file.
    QCOMPARE(listed.size(), english.topics().size());
    for (qint32 id : std::as_const(ids)) {
        const QString topic = translated.topicForContext(id);
        QVERIFY2(translated.exists(topic), qPrintable(QStringLiteral("no topic for %1").arg(id)));
        QVERIFY(listed.contains(topic));
        const QString title = translated.topicTitle(topic);
        // The title must also differ from the English title of the same context, which catches a
        // topic left in English.
        QVERIFY2(!title.isEmpty() && title != english.topicTitle(english.topicForContext(id)),
                 qPrintable(QStringLiteral("%1: title \"%2\"").arg(id).arg(title)));
    }
    bool found = false;
    // read reports through found whether the entry exists, and the bytes must begin with the PNG
    // signature.
    QVERIFY(translated.read(QStringLiteral("/images/note.png"), &found).startsWith("\x89PNG"));
    QVERIFY(found);
    QVERIFY(!translated.read(QStringLiteral("/help.css"), &found).isEmpty());
}

// Start-up with German finds the German help in the installation's Bin folder, where the demo
// installation puts it, before the English file beside it.
void tst_LanguageFiles::germanHelpIsChosen()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    RegStore::resetInstance(dir.filePath(QStringLiteral("store.db")));
    // The program folder is created but left empty. The help files can then only be found through
    // the InstallDirectory setting, in install/Bin.
    const QString bin = dir.filePath(QStringLiteral("install/Bin"));
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("program"))));
    {
        RegEntry reg;
        reg.CreateKey(QStringLiteral("Ortavo\\Settings"));
        reg.SetString(QStringLiteral("InstallDirectory"), dir.filePath(QStringLiteral("install")));
    }
    for (const char *name : {"ENUTq.chm", "DEUTq.chm"}) {
        const QString source = QFINDTESTDATA(QStringLiteral("../../resources/help/") + name);
        QVERIFY(QFile::copy(source, bin + u'/' + QLatin1String(name)));
    }
    modHelp::SetProgramFolder(dir.filePath(QStringLiteral("program")));
    // 1031 is the decimal value of 0x407, the id checked on the chosen file below.
    qint32 language = 1031;
    QVERIFY(modHelp::InitHelp(language, QStringLiteral("Tq")));
    QCOMPARE(modHelp::HelpFile(), bin + QStringLiteral("/DEUTq.chm"));

    ChmFile chm;
    QVERIFY2(chm.open(modHelp::HelpFile()), qPrintable(chm.errorString()));
    QCOMPARE(chm.languageId(), 0x407u);
    // There is no cleanupTestCase in this class, so the help and the store are released here.
    modHelp::CloseHelp();
    RegStore::resetInstance();
}

QTEST_GUILESS_MAIN(tst_LanguageFiles)
#include "tst_languagefiles.moc"
