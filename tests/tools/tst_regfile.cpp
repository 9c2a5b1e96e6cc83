#include "regfile.h"
#include "regfiletest.h"

#include <QTest>

using namespace RegFileTest;

// The reader: which lines the registry editor takes and skips, what bytes each value gets,
// encodings, headers and line ends. Cases marked (W) are from Wine's regedit tests, which
// state what Windows' registry editor does; the rest follow the rules in docs/regfile.md.
class tst_RegFile : public QObject
{
    Q_OBJECT

private slots:
    void verdict_data();
    void verdict();
    void valueData_data();
    void valueData();
    void valuesOutsideKeys();
    void refusedHeader_data();
    void refusedHeader();
    void acceptedHeader_data();
    void acceptedHeader();
    void lineEnds_data();
    void lineEnds();
    void skippedReasonsAreShort();
    void ansiNames();
    void unstorableNames_data();
    void unstorableNames();
    void runawayContinuation();
};

namespace {

// One row: the body after "[HKEY_LOCAL_MACHINE\Test]", the operations it gives after the
// key's own, and the body lines (1 = first body line) that are skipped.
struct VerdictCase
{
    // Row tag; verdict_data appends the encoding name, so each row appears three times.
    const char *name;
    const char *body;
    // Expected operations in describe() form after the key line's own, with the hive prefix
    // dropped and the type in hex, so hex(abcd) gives set Test:C:abcd and hex(b) gives b.
    QStringList ops;
    // Line numbers relative to the body; a value that spans lines lists each line of its range.
    QList<int> skipped;
};

const VerdictCase verdictCases[] = {
        // Strings and names (W)
        {"string", R"reg("Val"="Value")reg", {"set Test:Val:1"}, {}},
        {"empty string", R"reg("Empty"="")reg", {"set Test:Empty:1"}, {}},
        {"default value @", R"reg(@="Test")reg", {"set Test::1"}, {}},
        {"default value quoted empty name", R"reg(""="Default")reg", {"set Test::1"}, {}},
        {"equals sign in name", R"reg("With=Equals"="asdf")reg", {"set Test:With=Equals:1"}, {}},
        {"escaped quotes",
         R"reg("double\"quote"="valid \"or\" not")reg",
         {"set Test:double\"quote:1"},
         {}},
        {"odd characters in name", R"reg("123/\"4;'5"="Random")reg", {"set Test:123/\"4;'5:1"}, {}},
        {"escaped backslashes in name", R"reg("\\foo\\bar"="")reg", {"set Test:\\foo\\bar:1"}, {}},
        {"blank lines between values",
         "\"L1\"=\"V1\"\n\n\"L2\"=\"V2\"\n\n\n\"L3\"=\"V3\"\n",
         {"set Test:L1:1", "set Test:L2:1", "set Test:L3:1"},
         {}},
        {"last line without line end", R"reg("NoNewline"="x")reg", {"set Test:NoNewline:1"}, {}},
        {"data without closing quote", R"reg("NoEnd"="Asdf)reg", {}, {1}},
        {"data without opening quote", R"reg("NoBegin"=Asdf")reg", {}, {1}},
        {"data without quotes", R"reg("NoQuotes"=Asdf)reg", {}, {1}},
        {"name without closing quote", R"reg("NameNoEnd="Asdf")reg", {}, {1}},
        {"name without opening quote", R"reg(NameNoBegin"="Asdf")reg", {}, {1}},
        {"name without quotes", R"reg(NameNoQuotes="Asdf")reg", {}, {1}},
        {"mixed quotes", R"reg("Mixed=Asdf")reg", {}, {1}},
        {"quote inside data", R"reg("T"="foo"bar")reg", {}, {1}},
        {"two quoted data", R"reg("T"="foo""bar")reg", {}, {1}},
        {"nothing after equals", R"reg("T"=)reg", {}, {1}},
        {"escaped quote as data", R"reg("T"=\"Value\")reg", {}, {1}},
        {"escaped nul refused", R"reg("T"="Value\0")reg", {}, {1}},
        {"escaped backslash before 0", R"reg("T"="Value\\0")reg", {"set Test:T:1"}, {}},
        {"name across lines",
         "\"Test\\\n17a\"=\"Value 1\"\n\"Test17b\"=\"Value 2\"\n",
         {"set Test:Test17b:1"},
         {1, 2}},
        {"string across lines", "\"T\"=\"Test \\\nValue\"\n", {}, {1, 2}},
        // dword (W)
        {"dword 8 digits", R"reg("D"=dword:00000782)reg", {"set Test:D:4"}, {}},
        {"dword 1 digit", R"reg("D"=dword:1)reg", {"set Test:D:4"}, {}},
        {"dword upper-case digits", R"reg("D"=dword:ABCDEF01)reg", {"set Test:D:4"}, {}},
        {"dword blanks after colon",
         "\"D1\"=dword:  00000008\n\"D2\"=dword:<TAB><TAB>00000008\n",
         {"set Test:D1:4", "set Test:D2:4"},
         {}},
        {"dword empty", R"reg("D"=dword:)reg", {}, {1}},
        {"dword not hex", R"reg("D"=dword:hello)reg", {}, {1}},
        {"dword 9 digits", R"reg("D"=dword:123456789)reg", {}, {1}},
        {"dword 9 digits leading zero", R"reg("D"=dword:012345678)reg", {}, {1}},
        {"dword 9 digits value 1", R"reg("D"=dword:000000001)reg", {}, {1}},
        {"dword trailing letters", R"reg("D"=dword:12345678abc)reg", {}, {1}},
        {"dword trailing word", R"reg("D"=dword:12345678 abc)reg", {}, {1}},
        {"dword 0x prefix", R"reg("D"=dword:0x123)reg", {}, {1}},
        {"dword with blank inside", R"reg("D"=dword:123 456)reg", {}, {1}},
        {"dword across lines", "\"D\"=dword:1234\\\n5678\n", {}, {1, 2}},
        // Upper case data types (Wine's parser compares them exactly)
        {"DWORD upper case", R"reg("D"=DWORD:1)reg", {}, {1}},
        {"HEX upper case", R"reg("B"=HEX:01)reg", {}, {1}},
        {"Hex( mixed case", R"reg("B"=Hex(2):41,00)reg", {}, {1}},
        // Comments (W)
        {"comment line", ";comment\n\"V\"=\"x\"\n", {"set Test:V:1"}, {}},
        {"indented comment line", "    ;\"Comment4\"=\"Value 4\"\n", {}, {}},
        {"hash line", "#\"Comment1\"=\"Value 1\"\n", {}, {1}},
        {"indented hash line", "    #\"Comment3\"=\"Value 3\"\n", {}, {1}},
        {"backslash ends no comment",
         "#comment\\\n\"Val1\"=\"Line 1\"\n;comment\\\n\"Val2\"=\"Line 2\"\n",
         {"set Test:Val1:1", "set Test:Val2:1"},
         {1}},
        {"semicolon after string", R"reg("W"="Value 2";comment)reg", {"set Test:W:1"}, {}},
        {"hash after string", R"reg("W"="Value 1"#comment)reg", {}, {1}},
        {"blanks and semicolon after string",
         "\"W1\"=\"V\"  ;comment\n\"W2\"=\"V\"<TAB><TAB>;comment\n",
         {"set Test:W1:1", "set Test:W2:1"},
         {}},
        {"blanks and hash after string",
         "\"W1\"=\"V\"  #comment\n\"W2\"=\"V\"<TAB><TAB>#comment\n",
         {},
         {1, 2}},
        {"hash before data", R"reg("W"=#"Value")reg", {}, {1}},
        {"semicolon before data", R"reg("W"=;"Value")reg", {}, {1}},
        {"comment characters inside data",
         "\"W1\"=\"#c\"\n\"W2\"=\";c\"\n\"W3\"=\"Value ;c\"\n",
         {"set Test:W1:1", "set Test:W2:1", "set Test:W3:1"},
         {}},
        {"semicolon after dword", R"reg("D"=dword:1234;5678)reg", {"set Test:D:4"}, {}},
        {"blank semicolon after dword",
         R"reg("D"=dword:02040608 ;comment)reg",
         {"set Test:D:4"},
         {}},
        {"hash after dword", R"reg("D"=dword:1234#5678)reg", {}, {1}},
        {"blank hash after dword", R"reg("D"=dword:01020304 #comment)reg", {}, {1}},
        {"hash before dword", R"reg("D"=#dword:00000001)reg", {}, {1}},
        // Blanks (W)
        {"leading blanks",
         "  \"W1\"=\"x\"\n<TAB>\"W2\"=\"x\"\n \t \"W3\"=\"x\"\n",
         {"set Test:W1:1", "set Test:W2:1", "set Test:W3:1"},
         {}},
        {"blanks around equals",
         "\"W1\"<TAB><TAB>=\"x\"\n\"W2\"=<TAB>  \"x\"\n\"W3\"    <TAB>    =    <TAB>    \"x\"\n",
         {"set Test:W1:1", "set Test:W2:1", "set Test:W3:1"},
         {}},
        {"blanks inside quotes kept", R"reg(  "  W  "  =  "  S  "  )reg", {"set Test:  W  :1"}, {}},
        {"default value with blanks",
         "@  =  \"x\"\n<TAB>@<TAB>=<TAB>dword:<TAB>00000008<TAB>\n",
         {"set Test::1", "set Test::4"},
         {}},
        // Keys (W)
        {"subkey", R"reg([HKEY_LOCAL_MACHINE\Test\Sub])reg", {"key Test\\Sub"}, {}},
        {"hive name in any case", R"reg([hkey_LOCAL_machine\Test\Sub])reg", {"key Test\\Sub"}, {}},
        {"indented key",
         "  [HKEY_LOCAL_MACHINE\\Test\\A]\n<TAB>[HKEY_LOCAL_MACHINE\\Test\\B]\n",
         {"key Test\\A", "key Test\\B"},
         {}},
        {"blank after bracket", R"reg([ HKEY_LOCAL_MACHINE\Test\Sub])reg", {}, {1}},
        {"tab after bracket", "[<TAB>HKEY_LOCAL_MACHINE\\Test\\Sub]\n", {}, {1}},
        {"blank before closing bracket is part of the name",
         R"reg([HKEY_LOCAL_MACHINE\Test\Sub ])reg",
         {"key Test\\Sub "},
         {}},
        {"no opening bracket", R"reg(HKEY_LOCAL_MACHINE\Test\Sub])reg", {}, {1}},
        {"no closing bracket", R"reg([HKEY_LOCAL_MACHINE\Test\Sub)reg", {}, {1}},
        {"trailing backslash", R"reg([HKEY_LOCAL_MACHINE\Test\Sub\])reg", {"key Test\\Sub"}, {}},
        {"doubled backslashes",
         R"reg([HKEY_LOCAL_MACHINE\Test\\Sub\\\\])reg",
         {"key Test\\Sub"},
         {}},
        {"odd characters in key",
         R"reg([HKEY_LOCAL_MACHINE\Test\https://x.org/"q"])reg",
         {"key Test\\https://x.org/\"q\""},
         {}},
        {"hive root", R"reg([HKEY_CLASSES_ROOT])reg", {"key HKEY_CLASSES_ROOT"}, {}},
        {"key across lines", "[HKEY_LOCAL_MACHINE\\Test\\\nSubkey1]\n", {}, {1, 2}},
        {"bad key line keeps the key",
         "[ HKEY_LOCAL_MACHINE\\Other]\n\"V\"=\"x\"\n",
         {"set Test:V:1"},
         {1}},
        {"delete key", R"reg([-HKEY_LOCAL_MACHINE\Test\Sub])reg", {"delkey Test\\Sub"}, {}},
        {"delete key any case",
         R"reg([-hKeY_LoCaL_MaChInE\Test\sUb])reg",
         {"delkey Test\\sUb"},
         {}},
        {"blank before minus", R"reg([ -HKEY_LOCAL_MACHINE\Test\Sub])reg", {}, {1}},
        {"blank after minus", R"reg([- HKEY_LOCAL_MACHINE\Test\Sub])reg", {}, {1}},
        {"tab after minus", "[-<TAB>HKEY_LOCAL_MACHINE\\Test\\Sub]\n", {}, {1}},
        {"delete root key", R"reg([-HKEY_LOCAL_MACHINE])reg", {}, {1}},
        {"value after key deletion",
         "[-HKEY_LOCAL_MACHINE\\Test\\Sub]\n\"V\"=dword:12345678\n",
         {"delkey Test\\Sub"},
         {2}},
        {"unknown root key", "[HKEY_CURRENT_USERS\\Software]\n\"V\"=dword:12345678\n", {}, {1, 2}},
        {"hive this store lacks",
         "[HKEY_CURRENT_USER\\Software]\n\"V\"=\"x\"\n@=\"y\"\n[HKEY_LOCAL_MACHINE\\Test]\n\"W\"="
         "\"z\"\n",
         {"key Test", "set Test:W:1"},
         {1, 2, 3}},
        {"abbreviated hive", "[HKLM\\Software]\n\"V\"=\"x\"\n", {}, {1, 2}},
        {"delete in hive this store lacks", R"reg([-HKEY_USERS\Foo])reg", {}, {1}},
        // Value deletion (W)
        {"delete value", R"reg("W"=-)reg", {"del Test:W"}, {}},
        {"delete value blanks",
         "\"W1\"=  -\n\"W2\"=  <TAB>-<TAB>  \n",
         {"del Test:W1", "del Test:W2"},
         {}},
        {"delete default value", R"reg(@=-)reg", {"del Test:"}, {}},
        {"delete value then text", R"reg("W"=-"Test")reg", {}, {1}},
        {"delete value semicolon", R"reg("W"=- ;comment)reg", {"del Test:W"}, {}},
        {"delete value hash", R"reg("W"=- #comment)reg", {}, {1}},
        // Hex data and continuation lines (W)
        {"hex", R"reg("B"=hex:aa,bb,cc,11)reg", {"set Test:B:3"}, {}},
        {"hex empty",
         "\"A\"=hex:\n\"B\"=hex(0):\n\"C\"=hex(abcd):\n",
         {"set Test:A:3", "set Test:B:0", "set Test:C:abcd"},
         {}},
        {"hex trailing comma", R"reg("B"=hex(2):25,50,41,54,48,25,00,)reg", {"set Test:B:2"}, {}},
        {"hex continuation", "\"B\"=hex:11,22,33,44,\\\n  55,66,77,88\n", {"set Test:B:3"}, {}},
        {"hex continuation with comments",
         "\"B\"=hex:11,22,\\;comment\n  33,44,\\;#comment\n  55,66\n",
         {"set Test:B:3"},
         {}},
        {"hex ends at line without backslash",
         "\"B\"=hex:11,22,\\;comment\n  33,44,\n  55,66\n",
         {"set Test:B:3"},
         {3}},
        {"hex ends at comma comment",
         "\"B\"=hex:11,22,\\\n  33,44,;comment\n  55,66\n",
         {"set Test:B:3"},
         {3}},
        {"hex backslash first", "\"B\"=hex(2):\\\n  25,48,4f,4d,45,25,00\n", {"set Test:B:2"}, {}},
        {"hex blanks before backslash",
         "\"B1\"=hex(7):4c,69,  \\\n  6e,65,00,00\n\"B2\"=hex(7):4c,69,<TAB>\\\n  6e,65,00,00\n",
         {"set Test:B1:7", "set Test:B2:7"},
         {}},
        {"hex blanks after backslash",
         "\"B1\"=hex:5c,  \\  ;comment\n  25\n\"B2\"=hex:5c,\\<TAB>  ;comment\n  25\n",
         {"set Test:B1:3", "set Test:B2:3"},
         {}},
        {"hex blank and comment lines inside",
         "\"B\"=hex:4c,\\\n\n  69,\\\n;comment\n  <TAB>;comment\n<TAB> <TAB>\n  6e\n",
         {"set Test:B:3"},
         {}},
        {"hex blank before a byte", R"reg("B"=hex:11, 22,<TAB>33)reg", {"set Test:B:3"}, {}},
        {"hex upper-case digits", R"reg("B"=hex:AA,Bb)reg", {"set Test:B:3"}, {}},
        {"hex one-digit byte", R"reg("B"=hex:1,2)reg", {"set Test:B:3"}, {}},
        {"hex file ends after backslash", "\"B\"=hex:56,61,6c,75,65,\\", {"set Test:B:3"}, {}},
        {"hex blank before a comma", R"reg("B"=hex:11 ,22)reg", {}, {1}},
        {"hex backslash without comma",
         "\"W9c\"=hex(2):4c,69,6e,65\\\n\"W9d\"=\"Value 2\"\n",
         {"set Test:W9d:1"},
         {1}},
        {"hex continuation eats a value",
         "\"W9e\"=hex(2):4c,69,6e,65,\\\n\"W9f\"=\"Value 3\"\n\"W9g\"=\"Value 4\"\n",
         {"set Test:W9g:1"},
         {1, 2}},
        {"hex continuation eats a key",
         "\"W\"=hex(2):4c,69,\\\n[HKEY_LOCAL_MACHINE\\Test\\Subkey1]\n",
         {},
         {1, 2}},
        {"hex without comma keeps the key",
         "\"W\"=hex(2):4c,69\\\n[HKEY_LOCAL_MACHINE\\Test\\Subkey2]\n",
         {"key Test\\Subkey2"},
         {1}},
        {"hex continuation skips comment then eats a value",
         "\"W\"=hex(2):4c,\\\n;comment\n\"X\"=\"Test value\"\n",
         {},
         {1, 2, 3}},
        {"hex continuation eats a hash line only",
         "\"W\"=hex(2):4c,\\\n#comment\n\"X\"=\"Test value\"\n",
         {"set Test:X:1"},
         {1, 2}},
        {"hex continuation skips blank then eats a value",
         "\"W\"=hex(2):4c,\\\n\n\"X\"=\"Test value\"\n",
         {},
         {1, 2, 3}},
        {"hex continuation eats a default value",
         "\"W\"=hex(2):4c,\\\n@=\"Default\"\n",
         {},
         {1, 2}},
        {"hex indented hash line in continuation",
         "\"W\"=hex(7):4c,69,\\\n  #comment\n  63,6f,00,00\n\"W8\"=\"A valid line\"\n",
         {"set Test:W8:1"},
         {1, 2, 3}},
        {"hex indented comment in continuation",
         "\"W\"=hex(7):4c,69,\\\n  ;comment\n  63,6f,00,00\n",
         {"set Test:W:7"},
         {}},
        {"hex backslash-hash",
         "\"W\"=hex:56,00,\\;comment\n  6c,00,\\#comment\n  65,00\n",
         {},
         {1, 2, 3}},
        {"hex file ends after backslash without comma", "\"W\"=hex(7):4c,69,6e,65,20\\", {}, {1}},
        {"hex continuation line starts with comma",
         "\"W\"=hex(7):4c,69,\\\n  ,63,6f\n",
         {},
         {1, 2}},
        {"hex comma on next line", "\"W\"=hex(7):4c,69\\\n,63,6f\n", {}, {1, 2}},
        {"hex byte split across lines", "\"W\"=hex(0):56,00,7\\\n5,00\n", {}, {1, 2}},
        {"hex double comma", "\"W\"=hex(7):4c,69,\\\n  63,,6f\n", {}, {1, 2}},
        {"hex backslash-only line", "\"W\"=hex:11,22,33,\\\n\\\n  44,55,66\n", {}, {1, 2, 3}},
        {"hex byte above ff", R"reg("W"=hex(0):25,50,100,54)reg", {}, {1}},
        {"hex three-digit bytes", R"reg("W"=hex(0):25,1a4,100)reg", {}, {1}},
        {"hex backslash before comma", R"reg("W"=hex(2):25,48\,4f)reg", {}, {1}},
        {"hex backslash before byte", R"reg("W"=hex(2):25,48,\4f)reg", {}, {1}},
        {"hex backslash blank comma", R"reg("W"=hex(2):25,48\ ,4f)reg", {}, {1}},
        {"hex backslash blank byte", R"reg("W"=hex(2):25,48,\ 4f)reg", {}, {1}},
        {"hex backslash first then byte", R"reg("W"=hex(2):\25,48)reg", {}, {1}},
        {"hex backslash inside byte", R"reg("W"=hex(2):25,48,4\f,4d)reg", {}, {1}},
        {"hex doubled backslash", "\"W\"=hex(2):25,5c,\\\\\n  25,00\n", {}, {1, 2}},
        {"hex leading comma", "\"W\"=hex(2):,\\\n  25,00\n", {}, {1, 2}},
        {"hex slash is no continuation", "\"W\"=hex(0):25,5c,/\n  25,00\n", {}, {1, 2}},
        {"hex blank before backslash without comma",
         "\"W\"=hex(2):25,5c  \\  ;comment\n  25,00\n",
         {},
         {1, 2}},
        {"hex blank then comment",
         "\"W1\"=hex(2):25,00  ;comment\n\"W2\"=hex(2):25,00<TAB>;comment\n",
         {"set Test:W1:2", "set Test:W2:2"},
         {}},
        {"hex blank then hash", "\"W1\"=hex(2):25,00  #comment\n", {}, {1}},
        {"hex type range",
         "\"A\"=hex(0):56\n\"B\"=hex(10):56\n\"C\"=hex(7fffffff):56\n\"D\"=hex(ffffffff):56\n\"E\"="
         "hex(0000000b):56\n",
         {"set Test:A:0",
          "set Test:B:10",
          "set Test:C:7fffffff",
          "set Test:D:ffffffff",
          "set Test:E:b"},
         {}},
        {"hex type too big", R"reg("W"=hex(100000000):56)reg", {}, {1}},
        {"hex type 0x", R"reg("W"=hex(0x2):56)reg", {}, {1}},
        {"hex type 0X", R"reg("W"=hex(0X2):56)reg", {}, {1}},
        {"hex type x", R"reg("W"=hex(x2):56)reg", {}, {1}},
        {"hex type empty", R"reg("W"=hex():56)reg", {}, {1}},
        {"hex type without colon", R"reg("W"=hex(2)56)reg", {}, {1}},
        {"unknown data type", R"reg("W"=word:1)reg", {}, {1}},
};

} // namespace

// Expands each table row into three data rows (ANSI REGEDIT4, UTF-16LE 5.00 and UTF-8 with BOM),
// so every verdict must hold in each encoding.
void tst_RegFile::verdict_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QList<int>>("skipped");
    for (const VerdictCase &c : verdictCases) {
        QList<int> skipped;
        for (int line : c.skipped)
            skipped.append(line + 2); // header and key line come first
        for (Encoding e : {Ansi4, Utf16Le5, Utf8Bom5}) {
            QTest::addRow("%s [%s]", c.name, qPrintable(encodingName(e)))
                    << makeFile(e, c.body) << c.ops << skipped;
        }
    }
}

// parse() must succeed for every row in the table; bad lines show up as skipped entries, not as a
// failed result.
void tst_RegFile::verdict()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, ops);
    QFETCH(QList<int>, skipped);

    // The name given to parse() begins the error text, as refusedHeader checks.
    const RegFile::ParseResult result = RegFile::parse(file, QStringLiteral("test.reg"));
    QVERIFY2(result.ok, qPrintable(result.error));
    const QStringList got = describe(result.operations);
    // value(0) yields an empty string when there are no operations, so a missing key line fails
    // the comparison instead of indexing out of range.
    QCOMPARE(got.value(0), QStringLiteral("key Test"));
    QCOMPARE(got.mid(1), ops);
    // skippedLines() expands each line-to-lastLine range into single numbers, so a two-line value
    // reports both lines.
    QCOMPARE(skippedLines(result), skipped);
}

// Each row is one body that must yield a single SetValue. type is the decimal registry type, and
// hex is the exact op.data expected, read with QByteArray::fromHex.
void tst_RegFile::valueData_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("name");
    QTest::addColumn<uint>("type");
    QTest::addColumn<QByteArray>("data");

    struct Row
    {
        const char *tag;
        Encoding encoding;
        QByteArray body;
        const char *name;
        uint type;
        const char *hex;
    };
    // Worked cases: dword:12345678 becomes the little-endian bytes 78 56 34 12. The UTF-16LE
    // hex(2) data for %PATH% (25,00,50,00,...,00,00) is narrowed to 25 50 41 54 48 25 00, one NUL
    // for the two-byte terminator. hex(2):41,00,42 drops the odd trailing byte, and hex(4) with
    // eight bytes keeps all eight. hex(1):61,00,00,00,62,00,00,00 keeps the embedded NUL as 61 00
    // 62 00.
    const Row rows[] = {
            // "text" is the text's bytes and the NUL that the registry editor writes.
            {"string", Ansi4, "\"S\"=\"AValue\"", "S", 1, "4156616c756500"},
            {"string utf-16", Utf16Le5, "\"S\"=\"AValue\"", "S", 1, "4156616c756500"},
            {"empty string", Ansi4, "\"S\"=\"\"", "S", 1, "00"},
            {"string non-ASCII utf-16",
             Utf16Le5,
             "\"S\"=\"h\xC3\xA4llo \xE2\x82\xAC\"",
             "S",
             1,
             "68c3a46c6c6f20e282ac00"},
            {"string non-ASCII utf-8",
             Utf8Bom5,
             "\"S\"=\"h\xC3\xA4llo\"",
             "S",
             1,
             "68c3a46c6c6f00"},
            // An ANSI file that is not UTF-8 is Windows-1252; the store holds UTF-8.
            {"string Windows-1252",
             Ansi4,
             "\"S\"=\"\xE9t\xE9 \x80\"",
             "S",
             1,
             "c3a974c3a920e282ac00"},
            {"expand REGEDIT4 Windows-1252",
             Ansi4,
             "\"E\"=hex(2):e9,80,00\n;\xE9",
             "E",
             2,
             "c3a9e282ac00"},
            {"string astral utf-16", Utf16Le5, "\"S\"=\"\xF0\x9F\x98\x80\"", "S", 1, "f09f988000"},
            {"escape backslash", Ansi4, "\"S\"=\"a\\\\b\"", "S", 1, "615c6200"},
            {"escape quote", Ansi4, "\"S\"=\"\\\"q\\\"\"", "S", 1, "22712200"},
            {"escaped backslash and 0", Ansi4, "\"S\"=\"\\\\0\"", "S", 1, "5c3000"},
            {"escape n", Ansi4, "\"S\"=\"a\\nb\"", "S", 1, "610a6200"},
            {"escape r", Ansi4, "\"S\"=\"a\\rb\"", "S", 1, "610d6200"},
            {"other escape drops the backslash", Ansi4, "\"S\"=\"\\x\"", "S", 1, "7800"},
            {"escaped name", Ansi4, "\"a\\\\b\\\"c\"=\"\"", "a\\b\"c", 1, "00"},
            {"tabs in data", Ansi4, "\"S\"=\"<TAB><TAB>x\"", "S", 1, "09097800"},
            // dword: 4 little-endian bytes
            {"dword", Ansi4, "\"D\"=dword:12345678", "D", 4, "78563412"},
            {"dword short", Utf16Le5, "\"D\"=dword:1", "D", 4, "01000000"},
            {"dword max", Ansi4, "\"D\"=dword:ffffffff", "D", 4, "ffffffff"},
            // binary and other types keep their bytes
            {"binary", Ansi4, "\"B\"=hex:aa,bb,cc,11", "B", 3, "aabbcc11"},
            {"binary continued",
             Utf16Le5,
             "\"B\"=hex:11,22,33,44,\\\n  55,66,77,88",
             "B",
             3,
             "1122334455667788"},
            {"binary ends at comma comment",
             Ansi4,
             "\"B\"=hex:11,22,\\\n  33,;c",
             "B",
             3,
             "112233"},
            {"binary empty", Ansi4, "\"B\"=hex:", "B", 3, ""},
            {"none", Utf16Le5, "\"N\"=hex(0):56,00,61,00", "N", 0, "56006100"},
            {"qword",
             Utf16Le5,
             "\"Q\"=hex(b):01,02,03,04,05,06,07,08",
             "Q",
             11,
             "0102030405060708"},
            {"dword of 8 bytes",
             Utf16Le5,
             "\"D\"=hex(4):80,70,60,50,40,30,20,10",
             "D",
             4,
             "8070605040302010"},
            {"type 100", Ansi4, "\"U\"=hex(100):25,50,41,00", "U", 0x100, "25504100"},
            // String types as hex: 5.00 gives UTF-16LE, REGEDIT4 ANSI bytes; the store holds UTF-8.
            {"expand 5.00",
             Utf16Le5,
             "\"E\"=hex(2):25,00,50,00,41,00,54,00,48,00,25,00,00,00",
             "E",
             2,
             "25504154482500"},
            {"expand 5.00 in an ANSI file",
             Ansi5,
             "\"E\"=hex(2):25,00,50,00,41,00,54,00,48,00,25,00,00,00",
             "E",
             2,
             "25504154482500"},
            {"expand REGEDIT4",
             Ansi4,
             "\"E\"=hex(2):25,50,41,54,48,25,00",
             "E",
             2,
             "25504154482500"},
            {"expand REGEDIT4 in UTF-16 file",
             Utf16Le4,
             "\"E\"=hex(2):25,50,41,54,48,25,00",
             "E",
             2,
             "25504154482500"},
            {"expand without terminator kept",
             Utf16Le5,
             "\"E\"=hex(2):25,00,50,00",
             "E",
             2,
             "2550"},
            {"expand odd byte dropped", Utf16Le5, "\"E\"=hex(2):41,00,42", "E", 2, "41"},
            {"multi 5.00",
             Utf16Le5,
             "\"M\"=hex(7):4c,00,31,00,00,00,4c,00,32,00,00,00,00,00",
             "M",
             7,
             "4c31004c320000"},
            {"multi REGEDIT4 continued",
             Ansi4,
             "\"M\"=hex(7):4c,69,6e,65,20,\\\n  63,6f,6e,63,61,74,65,6e,61,74,69,6f,6e,00,00",
             "M",
             7,
             "4c696e6520636f6e636174656e6174696f6e0000"},
            {"sz as hex 5.00",
             Utf16Le5,
             "\"S\"=hex(1):56,00,61,00,6c,00,00,00",
             "S",
             1,
             "56616c00"},
            {"sz as hex 5.00 non-ASCII",
             Utf16Le5,
             "\"S\"=hex(1):e9,00,ac,20",
             "S",
             1,
             "c3a9e282ac"},
            {"sz as hex embedded nul",
             Utf16Le5,
             "\"S\"=hex(1):61,00,00,00,62,00,00,00",
             "S",
             1,
             "61006200"},
            {"sz as hex astral", Utf16Le5, "\"S\"=hex(1):3d,d8,00,de", "S", 1, "f09f9880"},
            {"sz as hex escaped byte", Utf16Le5, "\"S\"=hex(1):ff,dc", "S", 1, "ff"},
            {"sz as hex lone surrogate", Utf16Le5, "\"S\"=hex(1):00,d8", "S", 1, "efbfbd"},
            {"sz as hex empty", Utf16Le5, "\"S\"=hex(1):", "S", 1, ""},
            {"sz as hex REGEDIT4", Ansi4, "\"S\"=hex(1):56,61,6c", "S", 1, "56616c"},
    };
    // The encoding is stored as an int and cast back to Encoding in valueData().
    for (const Row &r : rows) {
        QTest::newRow(r.tag) << int(r.encoding) << r.body << QString::fromUtf8(r.name) << r.type
                             << QByteArray::fromHex(r.hex);
    }
}

// Unlike describe(), op.key here keeps the full hive name. Comparing toHex() output makes a
// mismatch print readable digits.
void tst_RegFile::valueData()
{
    QFETCH(int, encoding);
    QFETCH(QByteArray, body);
    QFETCH(QString, name);
    QFETCH(uint, type);
    QFETCH(QByteArray, data);

    const QByteArray file = makeFile(Encoding(encoding), body);
    const RegFile::ParseResult result = RegFile::parse(file, QStringLiteral("test.reg"));
    QVERIFY2(result.ok, qPrintable(result.error));
    // No skips are allowed, so each body must be taken whole, including its continued hex lines.
    QVERIFY(result.skipped.isEmpty());
    // Exactly two operations: the key line from makeFile and the value under test.
    QCOMPARE(result.operations.size(), 2);
    const RegFile::Operation &op = result.operations.at(1);
    QCOMPARE(op.kind, RegFile::Operation::SetValue);
    QCOMPARE(op.key, QStringLiteral("HKEY_LOCAL_MACHINE\\Test"));
    QCOMPARE(op.name, name);
    QCOMPARE(op.type, type);
    QCOMPARE(op.data.toHex(), data.toHex());
}

void tst_RegFile::valuesOutsideKeys()
{
    const QByteArray body = "\"Before\"=\"x\"\n"
                            "@=hex:01,\\\n"
                            "  02\n"
                            "[HKEY_LOCAL_MACHINE\\Test]\n"
                            "\"Inside\"=\"y\"\n";
    // Run in ANSI REGEDIT4 and in UTF-16LE 5.00, so the rule must hold in both.
    for (Encoding e : {Ansi4, Utf16Le5}) {
        const RegFile::ParseResult result
                = RegFile::parse(makeFile(e, body, false), QStringLiteral("t.reg"));
        QVERIFY(result.ok);
        QCOMPARE(describe(result.operations), QStringList({"key Test", "set Test:Inside:1"}));
        QCOMPARE(skippedLines(result), QList<int>({2, 3, 4}));
        QVERIFY(result.skipped.first().reason.contains(QLatin1String("before any key")));
    }
}

// Headers that differ in case, spacing, version or trailing text are refused, each as ANSI and as
// UTF-16LE with a byte-order mark. So are an empty first line, a key as the first line, an empty
// file, UTF-16LE without a mark and UTF-16 big-endian.
void tst_RegFile::refusedHeader_data()
{
    QTest::addColumn<QByteArray>("file");
    const char *const headers[] = {"REGEDIT3",
                                   "regedit4",
                                   "Regedit4",
                                   "REGEDIT 4",
                                   "REGEDIT4FOO",
                                   "REGEDIT4 FOO",
                                   "REGEDIT5",
                                   "REGEDIT",
                                   "Windows Registry Editor Version 4.00",
                                   "Windows Registry Editor Version 5",
                                   "WINDOWS REGISTRY EDITOR VERSION 5.00",
                                   "Windows Registry Editor version 5.00",
                                   "",
                                   "[HKEY_LOCAL_MACHINE\\Test]"};
    for (const char *h : headers) {
        // Every row follows the header with a blank line, the key and a value, so only the first
        // line decides.
        const QByteArray text
                = QByteArray(h) + "\r\n\r\n[HKEY_LOCAL_MACHINE\\Test]\r\n\"V\"=\"x\"\r\n";
        QTest::addRow("ANSI \"%s\"", h) << text;
        QTest::addRow("UTF-16 \"%s\"", h)
                << QByteArray("\xFF\xFE") + utf16le(QString::fromUtf8(text));
    }
    QTest::newRow("empty file") << QByteArray();
    const QString five = QStringLiteral("Windows Registry Editor Version 5.00\r\n");
    // The accepted 5.00 header as UTF-16LE, but without the FF FE mark, must still be refused.
    QTest::newRow("UTF-16LE without byte-order mark") << utf16le(five);
    // Big-endian units are written high byte first, after the FE FF mark.
    QByteArray be("\xFE\xFF");
    for (const QChar c : five)
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    QTest::newRow("UTF-16BE with byte-order mark") << be;
}

// A refused file yields no operations and an error that begins with the file name given to parse()
// and a space.
void tst_RegFile::refusedHeader()
{
    QFETCH(QByteArray, file);
    const RegFile::ParseResult result = RegFile::parse(file, QStringLiteral("bad.reg"));
    QVERIFY(!result.ok);
    QVERIFY(result.operations.isEmpty());
    QVERIFY2(result.error.startsWith(QLatin1String("bad.reg ")), qPrintable(result.error));
}

// Blanks or tabs before the header are allowed. The version comes from the header text, not the
// encoding: a UTF-16 file with REGEDIT4 is still version 4.
void tst_RegFile::acceptedHeader_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("version");
    const QByteArray rest = "\r\n[HKEY_LOCAL_MACHINE\\Test]\r\n";
    QTest::newRow("REGEDIT4") << QByteArray("REGEDIT4") + rest << 4;
    QTest::newRow("5.00") << QByteArray("Windows Registry Editor Version 5.00") + rest << 5;
    QTest::newRow("blanks before REGEDIT4") << QByteArray("  REGEDIT4") + rest << 4;
    QTest::newRow("tab before REGEDIT4") << QByteArray("\tREGEDIT4") + rest << 4;
    QTest::newRow("blanks before 5.00")
            << QByteArray(" \t Windows Registry Editor Version 5.00") + rest << 5;
    QTest::newRow("UTF-8 BOM") << QByteArray("\xEF\xBB\xBFWindows Registry Editor Version 5.00")
                                          + rest
                               << 5;
    QTest::newRow("UTF-16 REGEDIT4")
            << QByteArray("\xFF\xFE")
                       + utf16le(QStringLiteral("REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Test]\r\n"))
            << 4;
    // This row uses a bare LF and has no line end after the key.
    QTest::newRow("UTF-16 blanks before 5.00")
            << QByteArray("\xFF\xFE")
                       + utf16le(QStringLiteral("  Windows Registry Editor Version "
                                                "5.00\n[HKEY_LOCAL_MACHINE\\Test]"))
            << 5;
}

void tst_RegFile::acceptedHeader()
{
    QFETCH(QByteArray, file);
    QFETCH(int, version);
    const RegFile::ParseResult result = RegFile::parse(file, QStringLiteral("ok.reg"));
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.version,
             version == 4 ? RegFile::Version::Regedit4 : RegFile::Version::Regedit5);
    QCOMPARE(describe(result.operations), QStringList({"key Test"}));
}

void tst_RegFile::lineEnds_data()
{
    QTest::addColumn<QByteArray>("eol");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CRLF") << QByteArray("\r\n");
    QTest::newRow("CR") << QByteArray("\r");
}

void tst_RegFile::lineEnds()
{
    QFETCH(QByteArray, eol);
    QByteArray text = "REGEDIT4|[HKEY_LOCAL_MACHINE\\Test]|\"A\"=\"x\"||#bad|\"B\"=hex:01,\\|  02|";
    text.replace("|", eol);
    for (bool utf16 : {false, true}) {
        const QByteArray file
                = utf16 ? QByteArray("\xFF\xFE") + utf16le(QString::fromLatin1(text)) : text;
        const RegFile::ParseResult result = RegFile::parse(file, QStringLiteral("t.reg"));
        QVERIFY(result.ok);
        QCOMPARE(describe(result.operations),
                 QStringList({"key Test", "set Test:A:1", "set Test:B:3"}));
        QCOMPARE(skippedLines(result), QList<int>({5}));
        // The operation's line is where the value begins, not where its continuation ends, and the
        // two continued bytes join as 01 02.
        QCOMPARE(result.operations.at(2).line, 6);
        QCOMPARE(result.operations.at(2).data, QByteArray("\x01\x02"));
    }
}

// Ten body lines, each bad in a different way and none continued, give ten skipped entries. Each
// reason must be non-empty, fit on one line and stay under 130 characters.
void tst_RegFile::skippedReasonsAreShort()
{
    const QByteArray body = "#x\nfoo\n\"a\"=\"b\n\"a\"=dword:123456789\n\"a\"=hex:1,,2\n"
                            "[HKEY_CURRENT_USER\\x]\n[x\n\"a\"=- x\n@\n\"a\"=HEX:1\n";
    const RegFile::ParseResult result = RegFile::parse(makeFile(Ansi4, body), QStringLiteral("t"));
    QCOMPARE(result.skipped.size(), 10);
    for (const RegFile::SkippedLine &s : result.skipped) {
        QVERIFY2(!s.reason.isEmpty() && s.reason.size() < 130 && !s.reason.contains(u'\n'),
                 qPrintable(s.reason));
    }
}

// A REGEDIT4 file from a Windows editor holds its names in Windows-1252; read as UTF-8 they
// would become lone surrogates that the store cannot hold.
void tst_RegFile::ansiNames()
{
    // Split after \xDF so the e is not read as a further hex digit of the escape.
    const QByteArray latin1 = "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Gr\xF6\xDF"
                              "e]\r\n\"N\xE4me\"=\"1\"\r\n";
    const QByteArray utf8 = QStringLiteral("REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Gr\u00F6\u00DFe]\r\n"
                                           "\"N\u00E4me\"=\"1\"\r\n")
                                    .toUtf8();
    // The same names as Windows-1252 bytes and as UTF-8 bytes without a byte-order mark must
    // decode to the same strings.
    for (const QByteArray &file : {latin1, utf8}) {
        const RegFile::ParseResult result = RegFile::parse(file, QStringLiteral("t.reg"));
        QVERIFY(result.ok);
        QVERIFY(result.skipped.isEmpty());
        // makeFile is not used, so the first operation is this file's own key line, not
        // HKEY_LOCAL_MACHINE\Test.
        QCOMPARE(result.operations.size(), 2);
        QCOMPARE(result.operations.at(0).key,
                 QStringLiteral("HKEY_LOCAL_MACHINE\\Gr\u00F6\u00DFe"));
        QCOMPARE(result.operations.at(1).name, QStringLiteral("N\u00E4me"));
    }
}

void tst_RegFile::unstorableNames_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QList<int>>("skipped");
    // Adds the byte-order mark and 5.00 header but no key line; each body supplies its own keys.
    const auto utf16File = [](const QString &body) {
        return QByteArray("\xFF\xFE")
               + utf16le(QStringLiteral("Windows Registry Editor Version 5.00\r\n") + body);
    };
    // A low surrogate with no high surrogate before it has no UTF-8 form.
    const QString lone(QChar(0xDC00));
    QTest::newRow("key with a lone surrogate")
            << utf16File(QStringLiteral("[HKEY_LOCAL_MACHINE\\A") + lone
                         + QStringLiteral("]\r\n\"v\"=\"1\"\r\n[HKEY_LOCAL_MACHINE\\B]\r\n"))
            << QStringList{"key B"} << QList<int>{2, 3};
    QTest::newRow("value name with a lone surrogate")
            << utf16File(QStringLiteral("[HKEY_LOCAL_MACHINE\\A]\r\n\"") + lone
                         + QStringLiteral("\"=\"1\"\r\n\"w\"=\"2\"\r\n"))
            << QStringList{"key A", "set A:w:1"} << QList<int>{3};
    QTest::newRow("value name with NUL")
            << utf16File(QStringLiteral("[HKEY_LOCAL_MACHINE\\A]\r\n\"a") + QChar(0)
                         + QStringLiteral("b\"=\"1\"\r\n"))
            << QStringList{"key A"} << QList<int>{3};
    QTest::newRow("key deletion with a lone surrogate")
            << utf16File(QStringLiteral("[-HKEY_LOCAL_MACHINE\\A") + lone + QStringLiteral("]\r\n"))
            << QStringList{} << QList<int>{2};
    QTest::newRow("UTF-8 file with a byte that is not UTF-8")
            << QByteArray("\xEF\xBB\xBFREGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A\xFF]\r\n")
            << QStringList{} << QList<int>{2};
}

// ok stays true because unstorable names are skipped lines; the first one's reason must say the
// name cannot be stored.
void tst_RegFile::unstorableNames()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, ops);
    QFETCH(QList<int>, skipped);
    const RegFile::ParseResult result = RegFile::parse(file, QStringLiteral("t.reg"));
    QVERIFY(result.ok);
    QCOMPARE(describe(result.operations), ops);
    QCOMPARE(skippedLines(result), skipped);
    QVERIFY2(result.skipped.first().reason.contains(QLatin1String("cannot be stored")),
             qPrintable(result.skipped.first().reason));
}

// A value continued over a great many lines is reported once, not once a line.
void tst_RegFile::runawayContinuation()
{
    const QByteArray body = "\"B\"=hex:01,\\\n" + QByteArray(200000, '\n') + "x\n\"C\"=\"ok\"\n";
    const RegFile::ParseResult result = RegFile::parse(makeFile(Ansi4, body), QStringLiteral("t"));
    QVERIFY(result.ok);
    QCOMPARE(describe(result.operations), QStringList({"key Test", "set Test:C:1"}));
    QCOMPARE(result.skipped.size(), 1);
    // line and lastLine bound the single range, 3 to 200004.
    QCOMPARE(result.skipped.first().line, 3);
    QCOMPARE(result.skipped.first().lastLine, 200004);
    QVERIFY2(result.skipped.first().reason.startsWith(QLatin1String("line 200004: ")),
             qPrintable(result.skipped.first().reason));
    QCOMPARE(result.skippedLineCount, 200002);

    // Millions of bad lines are counted, but only the first ones are kept to be listed.
    const QByteArray lines = QByteArray("x\n").repeated(5000);
    const RegFile::ParseResult junk = RegFile::parse(makeFile(Ansi4, lines), QStringLiteral("t"));
    // The listed entries stop at MaxListedSkips while skippedLineCount still counts all 5000.
    QCOMPARE(junk.skipped.size(), RegFile::MaxListedSkips);
    QCOMPARE(junk.skippedLineCount, 5000);
}

QTEST_GUILESS_MAIN(tst_RegFile)
#include "tst_regfile.moc"
