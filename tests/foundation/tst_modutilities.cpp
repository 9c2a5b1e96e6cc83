/*
 * Table-driven tests of the modUtilities helpers for paths, strings, file checks and INI reading.
 * initTestCase builds one fixture tree in a temporary folder and makes it the working folder, so
 * the _data functions can list absolute paths from fixture as well as relative ones. The tree
 * holds files, hidden entries, links, a dangling link, a FIFO, a link to /dev/zero and a 2 MiB INI
 * file. Each test slot fetches its row and compares the result of one call. readIni first writes
 * the row's content to a file in a second temporary folder. ShortPath failures are checked through
 * the ShellError it throws.
 */
#include "modutilities.h"
#include "shellerror.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace modUtilities;

namespace {

// QVERIFY and QCOMPARE return only from this helper. A failed write is recorded, but the caller
// carries on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(content), content.size());
}

// Writes the FF FE byte-order mark, then each UTF-16 unit low byte first; "P" becomes 50 00.
// Characters outside the basic plane are already two QChars, so each half is written the same way.
QByteArray utf16le(const QString &text)
{
    QByteArray data("\xFF\xFE");
    for (const QChar c : text) {
        data += char(c.unicode() & 0xFF);
        data += char(c.unicode() >> 8);
    }
    return data;
}

} // namespace

class tst_ModUtilities : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void parentFolder_data();
    void parentFolder();
    void addBackslash_data();
    void addBackslash();
    void combinePath_data();
    void combinePath();

    void cutAtNul_data();
    void cutAtNul();
    void replaceAll_data();
    void replaceAll();
    void listField_data();
    void listField();
    void listFieldLong_data();
    void listFieldLong();

    void fileExists_data();
    void fileExists();
    void dirExists_data();
    void dirExists();
    void shortPath_data();
    void shortPath();
    void shortPathMissing_data();
    void shortPathMissing();

    void readIni_data();
    void readIni();
    void readIniWithoutUsableFile_data();
    void readIniWithoutUsableFile();

private:
    // Absolute path of an entry in the fixture tree. The working folder is also that tree, so the
    // same entry can be named relatively.
    QString fixture(const QString &relative) const { return m_tree.path() + u'/' + relative; }

    // Holds the fixture tree built once in initTestCase and shared by every existence, ShortPath
    // and unusable-INI row.
    QTemporaryDir m_tree;
    // Separate folder for readIni, so that rewriting partinfo.ini for each row never touches the
    // fixture tree.
    QTemporaryDir m_iniDir;
};

// A small tree of every kind of entry the existence tests tell apart. The working folder is its
// root, so relative paths can be tested too.
void tst_ModUtilities::initTestCase()
{
    QVERIFY(m_tree.isValid());
    QVERIFY(m_iniDir.isValid());
    QDir root(m_tree.path());
    QVERIFY(root.mkpath(QStringLiteral("sub")));
    QVERIFY(root.mkpath(QStringLiteral(".hdir")));
    QVERIFY(root.mkpath(QStringLiteral("onlyhidden")));
    writeFile(fixture(QStringLiteral("a.ini")), "[P]\n");
    // A dot-leading name makes an entry hidden. FileExists rows expect hidden files to count as
    // absent, while DirExists rows accept hidden folders.
    writeFile(fixture(QStringLiteral(".hidden.ini")), "");
    writeFile(fixture(QStringLiteral("Name[1].txt")), "");
    writeFile(fixture(QStringLiteral("sub/b.txt")), "");
    writeFile(fixture(QStringLiteral(".hdir/c.txt")), "");
    writeFile(fixture(QStringLiteral("onlyhidden/.only")), "");
    QVERIFY(QFile::link(fixture(QStringLiteral("a.ini")), fixture(QStringLiteral("filelink"))));
    QVERIFY(QFile::link(fixture(QStringLiteral("sub")), fixture(QStringLiteral("dirlink"))));
    // "gone" is never created, so this link has no target.
    QVERIFY(QFile::link(fixture(QStringLiteral("gone")), fixture(QStringLiteral("dangling"))));
    // A named pipe with no writer, used to show that FileExists rejects it and that ReadIni
    // returns empty instead of waiting on it.
    QCOMPARE(::mkfifo(QFile::encodeName(fixture(QStringLiteral("pipe"))).constData(), 0600), 0);
    // A link with an .ini name whose target never ends, so a reader that reads to the end would
    // never stop.
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), fixture(QStringLiteral("zero.ini"))));
    // The key at the top of a file past the bound: read whole, it would cost its full size.
    writeFile(fixture(QStringLiteral("huge.ini")), "[P]\nA=1\n");
    // 2 << 20 is 2097152 bytes. resize pads the eight bytes of "[P]\nA=1\n" with zero bytes up to
    // that size.
    QVERIFY(QFile(fixture(QStringLiteral("huge.ini"))).resize(2 << 20));
    // The relative rows ("a.ini", "sub", "*.ini", "sub/b.txt") resolve only because the tree is
    // the working folder.
    QVERIFY(QDir::setCurrent(m_tree.path()));
}

void tst_ModUtilities::parentFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    // The expected parent keeps its trailing separator, and trailing separators on the input are
    // ignored. For example, "/a/b//" drops "b//" and gives "/a/". A name with no folder part gives
    // an empty string.
    QTest::newRow("file in folder") << "/a/b"
                                    << "/a/";
    QTest::newRow("folder with separator") << "/a/b/"
                                           << "/a/";
    QTest::newRow("doubled separators at end") << "/a/b//"
                                               << "/a/";
    QTest::newRow("top level") << "/a"
                               << "/";
    QTest::newRow("root") << "/"
                          << "/";
    QTest::newRow("doubled root") << "//"
                                  << "/";
    QTest::newRow("bare name") << "abc"
                               << "";
    QTest::newRow("bare name with separator") << "abc/"
                                              << "";
    QTest::newRow("relative") << "a/b"
                              << "a/";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("colon is no drive") << "/x/C:a"
                                       << "/x/";
}

void tst_ModUtilities::parentFolder()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(ParentFolder(path), expected);
}

void tst_ModUtilities::addBackslash_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    // Only spaces count as blanks, and they are dropped only when no separator comes before them.
    // "/Parts  " becomes "/Parts/", "/Parts/  " stays as it is, and an empty or all-blank path
    // becomes "/".
    QTest::newRow("trailing blanks") << "/Parts  "
                                     << "/Parts/";
    QTest::newRow("has separator") << "/Parts/"
                                   << "/Parts/";
    QTest::newRow("separator then blanks left alone") << "/Parts/  "
                                                      << "/Parts/  ";
    QTest::newRow("plain") << "/Parts"
                           << "/Parts/";
    QTest::newRow("tab is no blank") << "/Parts\t"
                                     << "/Parts\t/";
    QTest::newRow("empty") << ""
                           << "/";
    QTest::newRow("only blanks") << "   "
                                 << "/";
}

void tst_ModUtilities::addBackslash()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    // AddBackslash changes its argument in place, so the row compares the modified path.
    AddBackslash(path);
    QCOMPARE(path, expected);
}

void tst_ModUtilities::combinePath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    // Blanks around both parts are trimmed. A name starting with "/" replaces the folder. Leading
    // "./" and "../" steps are resolved against the folder: "/a/b/c" with "../../x" drops c, then
    // b, giving "/a/x". Steps above the root stop at "/". A colon has no drive meaning.
    QTest::newRow("parent prefix") << "/Parts"
                                   << "../Lib/x.ini"
                                   << "/Lib/x.ini";
    QTest::newRow("absolute name wins") << "/Parts"
                                        << "/y"
                                        << "/y";
    QTest::newRow("plain join") << "/Parts"
                                << "x.ini"
                                << "/Parts/x.ini";
    QTest::newRow("folder with separator") << "/Parts/"
                                           << "x.ini"
                                           << "/Parts/x.ini";
    QTest::newRow("blanks trimmed") << "  /Parts  "
                                    << "  x.ini  "
                                    << "/Parts/x.ini";
    QTest::newRow("blanks before absolute name") << "/Parts"
                                                 << "  /y  "
                                                 << "/y";
    QTest::newRow("current prefix") << "/a/b"
                                    << "./x"
                                    << "/a/b/x";
    QTest::newRow("two parents") << "/a/b/c"
                                 << "../../x"
                                 << "/a/x";
    QTest::newRow("mixed prefixes") << "/a/b"
                                    << "./.././x"
                                    << "/a/x";
    QTest::newRow("parent above root") << "/a"
                                       << "../../x"
                                       << "/x";
    QTest::newRow("parent of folder with separator") << "/a/b/"
                                                     << "../x"
                                                     << "/a/x";
    // A name that is only ".." or "." leaves the result ending in a separator.
    QTest::newRow("name is parent") << "/a/b"
                                    << ".."
                                    << "/a/";
    QTest::newRow("name is current") << "/a/b"
                                     << "."
                                     << "/a/b/";
    QTest::newRow("hidden name kept") << "/a/b"
                                      << ".profile"
                                      << "/a/b/.profile";
    QTest::newRow("hidden after prefix") << "/a/b"
                                         << "../.cfg/x"
                                         << "/a/.cfg/x";
    QTest::newRow("dots name kept") << "/a"
                                    << "...x"
                                    << "/a/...x";
    QTest::newRow("empty name") << "/a"
                                << ""
                                << "/a/";
    QTest::newRow("empty folder is root") << ""
                                          << "x"
                                          << "/x";
    QTest::newRow("colon name is relative") << "/a"
                                            << "C:x"
                                            << "/a/C:x";
}

void tst_ModUtilities::combinePath()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(CombinePath(folder, name), expected);
}

void tst_ModUtilities::cutAtNul_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Everything from the first NUL on is dropped; with NUL first the result is empty.
    QTest::newRow("nul inside") << QStringLiteral("abc") + QChar(0) + "def" + QChar(0) << "abc";
    QTest::newRow("no nul") << "abc"
                            << "abc";
    QTest::newRow("nul first") << QString(QChar(0)) + "abc"
                               << "";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_ModUtilities::cutAtNul()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(CutAtNul(text), expected);
}

void tst_ModUtilities::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");

    // Matches are replaced from left to right without overlap, and the inserted text is not
    // searched again. In "aaa" with "aa" → "b", the first two characters become "b" and the lone
    // "a" stays, giving "ba". An empty search text leaves the text unchanged.
    QTest::newRow("caption ampersand") << "R&D & Co"
                                       << "&"
                                       << "&&"
                                       << "R&&D && Co";
    QTest::newRow("already doubled") << "&&"
                                     << "&"
                                     << "&&"
                                     << "&&&&";
    QTest::newRow("no overlap") << "aaa"
                                << "aa"
                                << "b"
                                << "ba";
    QTest::newRow("replacement not rescanned") << "aXa"
                                               << "a"
                                               << "aa"
                                               << "aaXaa";
    QTest::newRow("case sensitive") << "Aa"
                                    << "a"
                                    << "b"
                                    << "Ab";
    QTest::newRow("not found") << "abc"
                               << "x"
                               << "y"
                               << "abc";
    QTest::newRow("empty search") << "abc"
                                  << ""
                                  << "x"
                                  << "abc";
    QTest::newRow("to empty") << "a-b-c"
                              << "-"
                              << ""
                              << "abc";
}

void tst_ModUtilities::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, search);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QCOMPARE(ReplaceAll(text, search, replacement), expected);
}

void tst_ModUtilities::listField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");

    // Fields are split on '|' and counted from 0. The default "x" comes back for an empty field,
    // an index past the end, a negative index or empty text. Blanks inside a field are kept.
    QTest::newRow("empty field") << "a||c" << 1 << "x";
    QTest::newRow("past the end") << "a|b" << 2 << "x";
    QTest::newRow("last field") << "a|b" << 1 << "b";
    QTest::newRow("first field") << "a|b" << 0 << "a";
    QTest::newRow("no separator") << "abc" << 0 << "abc";
    QTest::newRow("empty text") << "" << 0 << "x";
    QTest::newRow("trailing separator") << "a|b|" << 2 << "x";
    QTest::newRow("blanks are kept") << "a| b |c" << 1 << " b ";
    QTest::newRow("negative index") << "a|b" << -1 << "x";
}

void tst_ModUtilities::listField()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QString, expected);
    // ListField takes a 16-bit index, so the int row value is narrowed here.
    const QVariant field = ListField(text, qint16(index), QStringLiteral("x"));
    // The result must be a string variant whether it is a field or the default.
    QCOMPARE(field.typeId(), QMetaType::QString);
    QCOMPARE(field.toString(), expected);
}

void tst_ModUtilities::listFieldLong_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<qint32>("expected");

    // The default is -7. The field is trimmed and must be a whole number in the qint32 range:
    // "2147483648", "12abc", "inf" and an empty field all give -7. A fraction is rounded half to
    // even, so 12.5 gives 12 and 13.5 gives 14.
    QTest::newRow("colour field 0") << "65280|255" << 0 << 65280;
    QTest::newRow("colour field 1") << "65280|255" << 1 << 255;
    QTest::newRow("missing field") << "65280" << 1 << -7;
    QTest::newRow("empty field") << "|255" << 0 << -7;
    QTest::newRow("not a number") << "abc|1" << 0 << -7;
    QTest::newRow("number then text") << "12abc" << 0 << -7;
    QTest::newRow("negative") << "-5" << 0 << -5;
    QTest::newRow("blanks around") << " 12 " << 0 << 12;
    QTest::newRow("largest") << "2147483647" << 0 << 2147483647;
    // -2147483648 cannot be written as a negated literal of type int, because 2147483648 does not
    // fit, so the smallest value is built as -2147483647 - 1.
    QTest::newRow("smallest") << "-2147483648" << 0 << qint32(-2147483647 - 1);
    QTest::newRow("overflow") << "2147483648" << 0 << -7;
    QTest::newRow("half rounds to even down") << "12.5" << 0 << 12;
    QTest::newRow("half rounds to even up") << "13.5" << 0 << 14;
    QTest::newRow("infinity") << "inf" << 0 << -7;
}

void tst_ModUtilities::listFieldLong()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(qint32, expected);
    QCOMPARE(ListFieldLong(text, qint16(index), -7), expected);
}

void tst_ModUtilities::fileExists_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("expected");

    // True only when the path is a regular, non-hidden file. Links to files are followed, and the
    // match is case-sensitive. Folders, FIFOs, dangling links, a trailing separator and a NUL in
    // the path all give false.
    QTest::newRow("file") << fixture("a.ini") << true;
    QTest::newRow("file in subfolder") << fixture("sub/b.txt") << true;
    QTest::newRow("file in hidden folder") << fixture(".hdir/c.txt") << true;
    QTest::newRow("relative file") << "a.ini" << true;
    QTest::newRow("link to file") << fixture("filelink") << true;
    QTest::newRow("folder") << fixture("sub") << false;
    QTest::newRow("link to folder") << fixture("dirlink") << false;
    QTest::newRow("hidden file") << fixture(".hidden.ini") << false;
    QTest::newRow("fifo") << fixture("pipe") << false;
    QTest::newRow("dangling link") << fixture("dangling") << false;
    QTest::newRow("missing file") << fixture("missing.ini") << false;
    QTest::newRow("missing folder") << fixture("nowhere/a.ini") << false;
    QTest::newRow("file as folder") << fixture("a.ini/x") << false;
    QTest::newRow("file with separator") << fixture("a.ini/") << false;
    QTest::newRow("other case") << fixture("A.INI") << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("nul in path") << fixture("a.ini") + QChar(0) << false;

    QTest::newRow("star") << fixture("*.ini") << true;
    QTest::newRow("question mark") << fixture("?.ini") << true;
    QTest::newRow("two question marks") << fixture("??.ini") << false;
    QTest::newRow("relative star") << "*.ini" << true;
    QTest::newRow("star in subfolder") << fixture("sub/*") << true;
    QTest::newRow("no match") << fixture("*.cfg") << false;
    QTest::newRow("only hidden match") << fixture(".hid*") << false;
    QTest::newRow("folder holds only hidden") << fixture("onlyhidden/*") << false;
    QTest::newRow("only folder matches") << fixture("su*") << false;
    QTest::newRow("only fifo matches") << fixture("pip?") << false;
    QTest::newRow("only dangling link matches") << fixture("dang*") << false;
    QTest::newRow("brackets are literal") << fixture("Name[1]*") << true;
    QTest::newRow("brackets are no set") << fixture("Name[2]*") << false;
    QTest::newRow("star in missing folder") << fixture("nowhere/*") << false;
}

void tst_ModUtilities::fileExists()
{
    QFETCH(QString, path);
    QFETCH(bool, expected);
    QCOMPARE(FileExists(path), expected);
}

void tst_ModUtilities::dirExists_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("expected");

    // Links to folders and hidden folders count, a trailing separator is accepted, and "*" is a
    // literal character here, so "su*" is false.
    QTest::newRow("folder") << fixture("sub") << true;
    QTest::newRow("folder with separator") << fixture("sub/") << true;
    QTest::newRow("hidden folder") << fixture(".hdir") << true;
    QTest::newRow("link to folder") << fixture("dirlink") << true;
    QTest::newRow("relative folder") << "sub" << true;
    QTest::newRow("root") << "/" << true;
    QTest::newRow("file") << fixture("a.ini") << false;
    QTest::newRow("missing") << fixture("nowhere") << false;
    QTest::newRow("dangling link") << fixture("dangling") << false;
    QTest::newRow("wildcard is literal") << fixture("su*") << false;
    QTest::newRow("empty") << "" << false;
}

void tst_ModUtilities::dirExists()
{
    QFETCH(QString, path);
    QFETCH(bool, expected);
    QCOMPARE(DirExists(path), expected);
}

void tst_ModUtilities::shortPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    // The expected result is the path itself, relative paths included, cut at the first NUL.
    QTest::newRow("file") << fixture("a.ini") << fixture("a.ini");
    QTest::newRow("folder") << fixture("sub/") << fixture("sub/");
    QTest::newRow("hidden file") << fixture(".hidden.ini") << fixture(".hidden.ini");
    QTest::newRow("relative") << "sub/b.txt"
                              << "sub/b.txt";
    QTest::newRow("cut at nul") << fixture("a.ini") + QChar(0) + "junk" << fixture("a.ini");
}

void tst_ModUtilities::shortPath()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(ShortPath(path), expected);
}

void tst_ModUtilities::shortPathMissing_data()
{
    QTest::addColumn<QString>("path");

    // Each row must throw ShellError number 53 from "modUtilities.ShortPath". With a NUL first,
    // the path is cut to nothing before the lookup.
    QTest::newRow("missing file") << fixture("missing.ini");
    QTest::newRow("dangling link") << fixture("dangling");
    QTest::newRow("empty") << "";
    QTest::newRow("nul first") << QString(QChar(0)) + fixture("a.ini");
}

void tst_ModUtilities::shortPathMissing()
{
    QFETCH(QString, path);
    try {
        // If ShortPath returns instead of throwing, QFAIL reports the value it returned.
        const QString result = ShortPath(path);
        QFAIL(qPrintable(QStringLiteral("no error, result \"%1\"").arg(result)));
    } catch (const ShellError &error) {
        QCOMPARE(error.number(), 53);
        QCOMPARE(error.source(), QStringLiteral("modUtilities.ShortPath"));
        QVERIFY(error.description().contains(QStringLiteral("not found")));
    }
}

void tst_ModUtilities::readIni_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // Section and key names match without regard to case, non-ASCII letters included, and with
    // blanks around them trimmed. Values keep their case. Spaces, tabs and \v around a value are
    // trimmed. A missing key or section gives an empty string, and the first line with a key wins.
    const QByteArray part = "[Part]\nName=Bracket\nLanguage=ENU\n";
    QTest::newRow("value") << part << "Part"
                           << "Language"
                           << "ENU";
    QTest::newRow("case-insensitive names") << part << "PART"
                                            << "language"
                                            << "ENU";
    QTest::newRow("value keeps its case") << QByteArray("[P]\nA=MiXed\n") << "p"
                                          << "a"
                                          << "MiXed";
    QTest::newRow("missing key") << part << "Part"
                                 << "Units"
                                 << "";
    QTest::newRow("missing section") << part << "Other"
                                     << "Language"
                                     << "";
    QTest::newRow("empty value") << QByteArray("[P]\nA=\nB=2\n") << "P"
                                 << "A"
                                 << "";
    QTest::newRow("blank value") << QByteArray("[P]\nA=   \n") << "P"
                                 << "A"
                                 << "";
    QTest::newRow("blanks around") << QByteArray("[P]\n \t A \t=  \v ENU \t \n") << "P"
                                   << "A"
                                   << "ENU";
    QTest::newRow("blanks inside kept") << QByteArray("[P]\nA=a  b\n") << "P"
                                        << "A"
                                        << "a  b";
    QTest::newRow("blanks around names asked") << QByteArray("[P]\nA=1\n") << "  P  "
                                               << "  A  "
                                               << "1";
    QTest::newRow("equals in value") << QByteArray("[P]\nA=b=c\n") << "P"
                                     << "A"
                                     << "b=c";
    QTest::newRow("first key wins") << QByteArray("[P]\nA=1\na=2\n") << "P"
                                    << "A"
                                    << "1";
    QTest::newRow("key line without equals") << QByteArray("[P]\nNoValue\nA=1\n") << "P"
                                             << "A"
                                             << "1";

    // After trimming, one matching outer pair of double or single quotes is removed and the blanks
    // inside it are kept. "\"\"x\"\"" loses only its outer pair and gives "\"x\"". Unmatched or
    // inner quotes stay as written.
    QTest::newRow("double quotes") << QByteArray("[P]\nA= \"  a b  \" \n") << "P"
                                   << "A"
                                   << "  a b  ";
    QTest::newRow("single quotes") << QByteArray("[P]\nA='x'\n") << "P"
                                   << "A"
                                   << "x";
    QTest::newRow("outer pair only") << QByteArray("[P]\nA=\"'x'\"\n") << "P"
                                     << "A"
                                     << "'x'";
    QTest::newRow("doubled quotes") << QByteArray("[P]\nA=\"\"x\"\"\n") << "P"
                                    << "A"
                                    << "\"x\"";
    QTest::newRow("mixed quotes kept") << QByteArray("[P]\nA=\"x'\n") << "P"
                                       << "A"
                                       << "\"x'";
    QTest::newRow("leading quote only") << QByteArray("[P]\nA=\"x\n") << "P"
                                        << "A"
                                        << "\"x";
    QTest::newRow("inner quotes kept") << QByteArray("[P]\nA=a \"b\" c\n") << "P"
                                       << "A"
                                       << "a \"b\" c";
    QTest::newRow("lone quote") << QByteArray("[P]\nA=\"\n") << "P"
                                << "A"
                                << "\"";
    QTest::newRow("empty quotes") << QByteArray("[P]\nA=\"\"\n") << "P"
                                  << "A"
                                  << "";

    // Only the first [P] section is searched, whatever the case of the header. A later [p] is not
    // merged into it, so A gives 1 and C is not found, and B belongs to [Q] only.
    const QByteArray sections = "[P]\nA=1\n[Q]\nB=2\n[p]\nA=3\nC=4\n";
    QTest::newRow("key of next section") << sections << "P"
                                         << "B"
                                         << "";
    QTest::newRow("first section wins") << sections << "p"
                                        << "A"
                                        << "1";
    QTest::newRow("repeated section ignored") << sections << "P"
                                              << "C"
                                              << "";
    QTest::newRow("later section") << sections << "Q"
                                   << "B"
                                   << "2";
    QTest::newRow("key before any section") << QByteArray("A=1\n[P]\nB=2\n") << "P"
                                            << "A"
                                            << "";
    // A header is read from the first '[' with blanks trimmed around the name. Text after ']', or
    // a missing ']', still opens the section.
    QTest::newRow("blanks around header") << QByteArray("  [ \tP  ]  \nA=1\n") << "P"
                                          << "A"
                                          << "1";
    QTest::newRow("text after header") << QByteArray("[P] old\nA=1\n") << "P"
                                       << "A"
                                       << "1";
    QTest::newRow("header without bracket") << QByteArray("[P\nA=1\n") << "P"
                                            << "A"
                                            << "1";
    QTest::newRow("empty section name") << QByteArray("[]\nA=1\n") << ""
                                        << "A"
                                        << "1";

    // A ';' starts a comment only as the first non-blank character of a line. In a value it is
    // kept, and '#' is an ordinary key character.
    QTest::newRow("comment") << QByteArray("[P]\n;A=1\nA=2\n") << "P"
                             << "A"
                             << "2";
    QTest::newRow("indented comment") << QByteArray("[P]\n  ;A=1\nA=2\n") << "P"
                                      << "A"
                                      << "2";
    QTest::newRow("semicolon in value") << QByteArray("[P]\nA=x ;y\n") << "P"
                                        << "A"
                                        << "x ;y";
    QTest::newRow("hash is no comment") << QByteArray("[P]\n#A=1\n") << "P"
                                        << "#A"
                                        << "1";

    // CR LF line ends are accepted, and the CR is not part of the last value or of a quoted one.
    QTest::newRow("crlf") << QByteArray("[P]\r\nA=1\r\nB=2\r\n") << "P"
                          << "A"
                          << "1";
    QTest::newRow("crlf last line") << QByteArray("[P]\r\nA=1\r\nB=2\r\n") << "P"
                                    << "B"
                                    << "2";
    QTest::newRow("crlf quoted") << QByteArray("[P]\r\nA=\"x \"\r\n") << "P"
                                 << "A"
                                 << "x ";
    QTest::newRow("no final newline") << QByteArray("[P]\nA=1") << "P"
                                      << "A"
                                      << "1";
    // A UTF-8 byte-order mark is skipped before the first header. A UTF-16LE file with its mark is
    // read as text as well.
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF[P]\nA=1\n") << "P"
                               << "A"
                               << "1";
    QTest::newRow("utf-8 names") << QByteArray("[Größe]\nMaß=Straße\n") << "grÖße"
                                 << "MAß"
                                 << "Straße";
    QTest::newRow("utf-16le with bom") << utf16le(QStringLiteral("[P]\r\nA=Größe\r\n")) << "p"
                                       << "a"
                                       << "Größe";

    // Values are capped at 4095 characters: 4095 x's come back whole, while 4096 or 9000
    // characters are cut to the first 4095. In the quoted row the cut falls before the closing
    // quote, and the result is still the 4095 x's without the opening quote.
    const QByteArray x4095(4095, 'x');
    const QByteArray x4094(4094, 'x');
    QTest::newRow("longest value") << "[P]\nA=" + x4095 + "\n"
                                   << "P"
                                   << "A" << QString::fromLatin1(x4095);
    QTest::newRow("one too long") << "[P]\nA=" + x4095 + "y\n"
                                  << "P"
                                  << "A" << QString::fromLatin1(x4095);
    QTest::newRow("far too long") << "[P]\nA=" + QByteArray(9000, 'x') + "\n"
                                  << "P"
                                  << "A" << QString::fromLatin1(x4095);
    QTest::newRow("long quoted") << "[P]\nA=\"" + x4095 + "yz\"\n"
                                 << "P"
                                 << "A" << QString::fromLatin1(x4095);
    // The row name says the last character is a surrogate pair. The value is then 4096 UTF-16
    // units, and a cut at 4095 would split the pair, so the expected result stops at the 4094 x's.
    QTest::newRow("cut keeps surrogate pair whole") << "[P]\nA=" + x4094 + "\xF0\x9F\x98\x80\n"
                                                    << "P"
                                                    << "A" << QString::fromLatin1(x4094);
}

void tst_ModUtilities::readIni()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const QString path = m_iniDir.filePath(QStringLiteral("partinfo.ini"));
    // Every row reuses the same file name, and writeFile truncates it first, so no row sees
    // another row's content.
    writeFile(path, content);
    QCOMPARE(ReadIni(path, section, key), expected);
}

void tst_ModUtilities::readIniWithoutUsableFile_data()
{
    QTest::addColumn<QString>("path");

    // Each of these yields an empty string rather than an error: missing paths, a folder, a FIFO,
    // a link to /dev/zero, an empty path and an empty file. The 2 MiB file is also rejected,
    // although its key sits on the second line.
    QTest::newRow("missing file") << fixture("missing.ini");
    QTest::newRow("missing folder") << fixture("nowhere/a.ini");
    QTest::newRow("folder") << fixture("sub");
    // A FIFO without a writer would block a reader for ever.
    QTest::newRow("fifo") << fixture("pipe");
    QTest::newRow("link to an endless device") << fixture("zero.ini");
    QTest::newRow("larger than an INI file can be") << fixture("huge.ini");
    QTest::newRow("empty path") << "";
    QTest::newRow("empty file") << fixture("sub/b.txt");
}

void tst_ModUtilities::readIniWithoutUsableFile()
{
    QFETCH(QString, path);
    QCOMPARE(ReadIni(path, QStringLiteral("P"), QStringLiteral("A")), QString());
}

QTEST_GUILESS_MAIN(tst_ModUtilities)
#include "tst_modutilities.moc"
