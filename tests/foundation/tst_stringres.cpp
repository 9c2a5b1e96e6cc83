/*
 * Tests the string resource module: how string files are found, parsed, looked up, formatted and
 * freed. Each test gets a fresh temporary folder holding a store file and a program folder; init
 * points the store and the program folder there, opens the strings and selects language 1033, and
 * cleanup undoes those steps in reverse before deleting the folder. A file is named by a
 * three-letter language code and a block number, as in ENU42000.str, and each line holds an id, a
 * tab and a text. A module is looked for first in the program folder, then in Bin under the
 * InstallDirectory value of the Common key.
 */
#include "modstringres.h"
#include "regentry.h"
#include "regstore.h"
#include "shellerror.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace modStringRes;

class tst_StringRes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void searchOrder_data();
    void searchOrder();
    void missingTexts();
    void refusedFileCountsAsMissing_data();
    void refusedFileCountsAsMissing();
    void formatting_data();
    void formatting();
    void translateCaption_data();
    void translateCaption();
    void closedStringsGiveNothing();
    void languageChangeFreesModules();
    void languageCodes_data();
    void languageCodes();
    void leastFontSize_data();
    void leastFontSize();

private:
    // Owned here: created in init and deleted in cleanup, so each test function starts with an
    // empty folder.
    QTemporaryDir *m_dir = nullptr;
    QString m_program;
    QString m_install;
};

void tst_StringRes::init()
{
    m_dir = new QTemporaryDir;
    // Points the store at a file inside this test's folder, so keys written by one test never
    // reach the next.
    RegStore::resetInstance(m_dir->filePath(QStringLiteral("store.db")));
    m_program = m_dir->filePath(QStringLiteral("program"));
    m_install = m_dir->filePath(QStringLiteral("install"));
    QDir().mkpath(m_program);
    SetProgramFolder(m_program);
    InitResourceStrings();
    // SetResourceLanguage takes the id by reference and can write a chosen id back into it, so a
    // variable is passed and not a literal.
    qint32 lang = 1033;
    SetResourceLanguage(lang);
}

void tst_StringRes::cleanup()
{
    // Undoes init in reverse order; the folder is deleted last, once nothing points into it.
    CloseResourceStrings();
    SetProgramFolder(QString());
    RegStore::resetInstance();
    delete m_dir;
}

void tst_StringRes::searchOrder_data()
{
    QTest::addColumn<bool>("inProgram");
    QTest::addColumn<bool>("inInstall");
    QTest::addColumn<QString>("expected");
    // Language 1031 maps to DEU, so each row writes DEU42000.str, the module of block 42000 that
    // holds id 42203.
    QTest::newRow("program folder wins") << true << true << "from program";
    QTest::newRow("install Bin next") << false << true << "from install";
    // With neither file the lookup returns a fixed not-found text instead of an empty string.
    QTest::newRow("neither") << false << false << "Error: Resource File Not Found";
}

void tst_StringRes::searchOrder()
{
    QFETCH(bool, inProgram);
    QFETCH(bool, inInstall);
    QFETCH(QString, expected);
    RegEntry reg;
    reg.CreateKey(QStringLiteral("Common"));
    reg.SetString(QStringLiteral("InstallDirectory"), m_install);
    if (inProgram)
        QVERIFY(writeStringFile(
                m_program, QStringLiteral("DEU42000.str"), "42203\tfrom program\n"));
    if (inInstall)
        QVERIFY(writeStringFile(m_install + QStringLiteral("/Bin"),
                                QStringLiteral("DEU42000.str"),
                                "42203\tfrom install\n"));
    // Switching to 1031 makes the lookup ask for the DEU files written above.
    qint32 lang = 1031;
    SetResourceLanguage(lang);
    QCOMPARE(GetResourceString(42203), expected);
    // A module that was not found is not remembered: it is found once it is there.
    if (!inProgram && !inInstall) {
        QVERIFY(writeStringFile(m_program, QStringLiteral("DEU42000.str"), "42203\tarrived\n"));
        QCOMPARE(GetResourceString(42203), QStringLiteral("arrived"));
    }
}

void tst_StringRes::missingTexts()
{
    // The file mixes a comment, a blank line, a line with no tab, a non-numeric id, escapes with a
    // CRLF ending and a 1500-character text; only the well-formed lines become strings.
    QVERIFY(writeStringFile(m_program,
                            QStringLiteral("ENU42000.str"),
                            "# comment\n42000\tText %0% is missing.\n\nnot a line\n42abc\tbad id\n"
                            "42001\tTwo\\nlines\\tand a \\\\ backslash\r\n42002\t"
                                    + QByteArray(1500, 'x') + "\n"));
    // An id missing from a found module falls back to the block's own text, id 42000, with %0%
    // filled by the asked id: 42999 gives Text 42999 is missing.
    QCOMPARE(GetResourceString(42999), QStringLiteral("Text 42999 is missing."));
    QCOMPARE(GetResourceString(42001), QStringLiteral("Two\nlines\tand a \\ backslash"));
    // Overlong text is cut: 1500 characters come back as 1023.
    QCOMPARE(GetResourceString(42002).size(), 1023);
    // A non-zero result here, against 0 once the language changes, shows that the module stays
    // loaded after the lookups.
    QCOMPARE(FindResourceModule(QStringLiteral("ENU42000.str")), 1);
    // Without the block's own text there is no message to format.
    QVERIFY(writeStringFile(m_program, QStringLiteral("ENU40000.str"), "40005\tCancel\n"));
    QCOMPARE(GetResourceString(40005), QStringLiteral("Cancel"));
    QCOMPARE(GetResourceString(40000), QStringLiteral("Error: Resource File Not Found"));
    // 40001 is not in the file either, and with no 40000 entry to format it also ends in the
    // not-found text.
    QCOMPARE(GetResourceString(40001), QStringLiteral("Error: Resource File Not Found"));
    // The look-up of the install folder creates an empty Common key when it is missing.
    QCOMPARE(GetResourceString(41001), QStringLiteral("Error: Resource File Not Found"));
    QVERIFY(RegEntry().TestKey(QStringLiteral("Common")));
}

void tst_StringRes::refusedFileCountsAsMissing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("link to an endless device") << "zero";
    QTest::newRow("folder") << "folder";
    QTest::newRow("larger than a string file can be") << "huge";
}

// A string file that is no regular file of a sane size is passed over like a missing one: the
// search goes on to the installation, and ends in the not-found text.
void tst_StringRes::refusedFileCountsAsMissing()
{
    QFETCH(QString, kind);
    const QString path = m_program + QStringLiteral("/ENU42000.str");
    if (kind == u"fifo") {
        // 0600 lets only the owner read and write the pipe.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == u"zero") {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == u"folder") {
        QVERIFY(QDir().mkpath(path));
    } else {
        QVERIFY(writeStringFile(
                m_program, QStringLiteral("ENU42000.str"), "42203\tfrom program\n"));
        // Grown to (64 << 20) + 1 bytes, that is 67108865, one byte over 64 MiB.
        QVERIFY(QFile(path).resize((64 << 20) + 1));
    }
    RegEntry reg;
    reg.CreateKey(QStringLiteral("Common"));
    reg.SetString(QStringLiteral("InstallDirectory"), m_install);
    // The refusal must log a warning naming the file; ignoreMessage expects that warning and keeps
    // it out of the test output.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ENU42000.str")));
    QCOMPARE(GetResourceString(42203), QStringLiteral("Error: Resource File Not Found"));
    QVERIFY(writeStringFile(m_install + QStringLiteral("/Bin"),
                            QStringLiteral("ENU42000.str"),
                            "42203\tfrom install\n"));
    // The program folder is searched again on the second lookup, so the same warning is expected
    // again before the install copy is used.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ENU42000.str")));
    QCOMPARE(GetResourceString(42203), QStringLiteral("from install"));
}

void tst_StringRes::formatting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("expected");
    QTest::newRow("in order") << "%0% of %1%" << QVariantList{3, "5"} << "3 of 5";
    // Placeholders that have no argument are left as they are.
    QTest::newRow("fewer arguments") << "%0%, %1%, %2%" << QVariantList{"a", "b"} << "a, b, %2%";
    // A null QVariant counts as a missing argument, so %0% stays in the text.
    QTest::newRow("missing argument") << "%0%-%1%" << QVariantList{QVariant(), "b"} << "%0%-b";
    QTest::newRow("argument holding a placeholder")
            << "<%0%>" << QVariantList{"%1%", "filled"} << "<filled>";
    QTest::newRow("repeated") << "%0% and %0%" << QVariantList{"x"} << "x and x";
}

void tst_StringRes::formatting()
{
    QFETCH(QString, text);
    QFETCH(QVariantList, args);
    QFETCH(QString, expected);
    // Checked both directly and through a file holding the text under id 42174, so the lookup path
    // must add nothing of its own.
    QCOMPARE(ReplacePlaceholders(text, args), expected);
    QVERIFY(writeStringFile(
            m_program, QStringLiteral("ENU42000.str"), "42174\t" + text.toUtf8() + "\n"));
    QCOMPARE(FormatResourceString(42174, args), expected);
}

void tst_StringRes::translateCaption_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
    // A caption starting with @ is read as a resource id; other captions come back in brackets,
    // single characters unchanged, and the empty caption as [].
    QTest::newRow("id") << "@40005"
                        << "Cancel";
    QTest::newRow("one character") << "X"
                                   << "X";
    QTest::newRow("word") << "Graphics"
                          << "[Graphics]";
    QTest::newRow("empty") << ""
                           << "[]";
}

void tst_StringRes::translateCaption()
{
    QFETCH(QString, code);
    QFETCH(QString, expected);
    QVERIFY(writeStringFile(m_program, QStringLiteral("ENU40000.str"), "40005\tCancel\n"));
    QCOMPARE(TranslateCaption(code), expected);
    // @ followed by anything that is not a number throws ShellError number 13 instead of returning
    // a text.
    try {
        TranslateCaption(QStringLiteral("@Prompt"));
        QFAIL("no error for a code that is not a number");
    } catch (const ShellError &e) {
        QCOMPARE(e.number(), 13);
    }
}

void tst_StringRes::closedStringsGiveNothing()
{
    QVERIFY(writeStringFile(m_program, QStringLiteral("ENU40000.str"), "40005\tCancel\n"));
    // Once closed, every lookup gives an empty string and the module lookup gives 0, even though
    // the file still exists.
    CloseResourceStrings();
    QCOMPARE(GetResourceString(40005), QString());
    QCOMPARE(FormatResourceString(40005, {"x"}), QString());
    QCOMPARE(TranslateCaption(QStringLiteral("@40005")), QString());
    QCOMPARE(GetResourceModule(40005), 0);
}

void tst_StringRes::languageChangeFreesModules()
{
    QVERIFY(writeStringFile(m_program, QStringLiteral("ENU40000.str"), "40005\tCancel\n"));
    QVERIFY(writeStringFile(m_program, QStringLiteral("DEU40000.str"), "40005\tAbbrechen\n"));
    QCOMPARE(GetResourceString(40005), QStringLiteral("Cancel"));
    // A language id passed per call reads the DEU file without changing the current language.
    QCOMPARE(GetResourceString(40005, 1031), QStringLiteral("Abbrechen"));
    qint32 lang = 0;
    // The id 0 comes back as 1033; since that language is already set, the loaded ENU module is
    // kept.
    QVERIFY(SetResourceLanguage(lang));
    QCOMPARE(lang, 1033);
    QCOMPARE(FindResourceModule(QStringLiteral("ENU40000.str")), 1); // same language: kept
    lang = 1031;
    SetResourceLanguage(lang);
    // A real change of language unloads the modules of the old one.
    QCOMPARE(FindResourceModule(QStringLiteral("ENU40000.str")), 0);
    QCOMPARE(ResourceLanguage(), QStringLiteral("DEU"));
    QCOMPARE(GetResourceString(40005), QStringLiteral("Abbrechen"));
}

void tst_StringRes::languageCodes_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("code");
    QTest::newRow("1033") << 1033 << "ENU";
    QTest::newRow("1031") << 1031 << "DEU";
    QTest::newRow("2057") << 2057 << "ENG";
    QTest::newRow("3082") << 3082 << "ESN";
    QTest::newRow("6153") << 6153 << "ENI";
    // -1 has its own code, PIG, while an unknown id such as 1049, and 0, fall back to ENU.
    QTest::newRow("-1") << -1 << "PIG";
    QTest::newRow("unknown 1049") << 1049 << "ENU";
    QTest::newRow("0") << 0 << "ENU";
}

void tst_StringRes::languageCodes()
{
    QFETCH(int, id);
    QFETCH(QString, code);
    QCOMPARE(LanguageCode(id), code);
}

void tst_StringRes::leastFontSize_data()
{
    QTest::addColumn<int>("locale");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("expected");
    // The rows show a floor that depends on the locale: 8 becomes 9 for 1041, 7 becomes 8 for
    // 1033, and sizes already at or above the floor stay.
    QTest::newRow("Japanese 8") << 1041 << 8 << 9;
    QTest::newRow("Chinese 9") << 2052 << 9 << 9;
    QTest::newRow("English 7") << 1033 << 7 << 8;
    QTest::newRow("English 12") << 1033 << 12 << 12;
    QTest::newRow("German 8") << 1031 << 8 << 8;
}

void tst_StringRes::leastFontSize()
{
    QFETCH(int, locale);
    QFETCH(int, size);
    QFETCH(int, expected);
    QCOMPARE(LeastFontSize(locale, size), expected);
}

QTEST_GUILESS_MAIN(tst_StringRes)
#include "tst_stringres.moc"
