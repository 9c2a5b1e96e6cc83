#include "keyboardentry.h"

#include <QTest>

using Command = KeyboardEntry::Command;

class tst_KeyboardEntry : public QObject
{
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void captions_data();
    void captions();
    void keys_data();
    void keys();
    void caretStart_data();
    void caretStart();
    void enterAndCancel();
    void physicalTypingBetweenKeys();
};

void tst_KeyboardEntry::rows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("shifted");

    QTest::newRow("row 1") << 1 << "1234567890-=\\"
                           << "!@#$%^&*()_+|";
    QTest::newRow("row 2") << 2 << "qwertyuiop[]"
                           << "QWERTYUIOP{}";
    QTest::newRow("row 3") << 3 << "asdfghjkl;'"
                           << "ASDFGHJKL:\"";
    QTest::newRow("row 4") << 4 << "zxcvbnm,./"
                           << "ZXCVBNM<>?";
}

// Each row types what a U.S. typewriter types, in both shift states.
void tst_KeyboardEntry::rows()
{
    QFETCH(int, row);
    QFETCH(QString, plain);
    QFETCH(QString, shifted);

    const QStringList &tags = KeyboardEntry::CharacterRows().at(row - 1);
    QString typedPlain;
    QString typedShifted;
    for (const QString &tag : tags) {
        QVERIFY(!KeyboardEntry::CommandOf(tag));
        typedPlain += KeyboardEntry::CharacterOf(tag, false);
        typedShifted += KeyboardEntry::CharacterOf(tag, true);
    }
    QCOMPARE(typedPlain, plain);
    QCOMPARE(typedShifted, shifted);
}

void tst_KeyboardEntry::captions_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("caption");

    QTest::newRow("letter") << "Q"
                            << "Q";
    QTest::newRow("shifted above") << "1!"
                                   << "!\n1";
    QTest::newRow("ampersand shown as such") << "7&"
                                             << "&&\n7";
    QTest::newRow("backslash and bar") << "\\|"
                                       << "|\n\\";
    QTest::newRow("quotes") << "'\""
                            << "\"\n'";
}

void tst_KeyboardEntry::captions()
{
    QFETCH(QString, tag);
    QFETCH(QString, caption);
    QCOMPARE(KeyboardEntry::CaptionOf(tag), caption);
}

void tst_KeyboardEntry::keys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caret");
    QTest::addColumn<bool>("shift");

    QTest::newRow("shift on: A 1 [")
            << "" << -1 << QStringList{"SHIFT", "A", "1!", "[{"} << "A!{" << 3 << true;
    QTest::newRow("shift off again")
            << "" << -1 << QStringList{"SHIFT", "A", "SHIFT", "A"} << "Aa" << 2 << false;
    QTest::newRow("shift off: A 1") << "" << -1 << QStringList{"A", "1!"} << "a1" << 2 << false;
    QTest::newRow("7& shifted is one ampersand")
            << "" << -1 << QStringList{"SHIFT", "7&"} << "&" << 1 << true;
    QTest::newRow("character at the caret") << "ac" << 1 << QStringList{"B"} << "abc" << 2 << false;
    QTest::newRow("character at the start") << "bc" << 0 << QStringList{"A"} << "abc" << 1 << false;
    QTest::newRow("character at the end") << "ab" << -1 << QStringList{"C"} << "abc" << 3 << false;
    QTest::newRow("space at the caret")
            << "abc" << 1 << QStringList{"SPACE"} << "a bc" << 2 << false;
    QTest::newRow("space at the end")
            << "abc" << -1 << QStringList{"SPACE"} << "abc " << 4 << false;
    QTest::newRow("delete after b") << "abc" << 2 << QStringList{"DELETE"} << "ac" << 1 << false;
    QTest::newRow("delete at the end")
            << "abc" << -1 << QStringList{"DELETE"} << "ab" << 2 << false;
    QTest::newRow("delete at 0") << "abc" << 0 << QStringList{"DELETE"} << "abc" << 0 << false;
    QTest::newRow("left at 0") << "abc" << 0 << QStringList{"LEFT"} << "abc" << 0 << false;
    QTest::newRow("left") << "abc" << 2 << QStringList{"LEFT", "LEFT"} << "abc" << 0 << false;
    QTest::newRow("right stops at the end")
            << "abc" << 1 << QStringList{"RIGHT", "RIGHT", "RIGHT"} << "abc" << 3 << false;
    QTest::newRow("left then type")
            << "ab" << -1 << QStringList{"LEFT", "X"} << "axb" << 2 << false;
    QTest::newRow("delete all and more")
            << "ab" << -1 << QStringList{"DELETE", "DELETE", "DELETE"} << "" << 0 << false;
    QTest::newRow("unknown tag") << "ab" << -1 << QStringList{"NOSUCHKEY"} << "ab" << 2 << false;
    // A character outside the basic plane, typed on a physical keyboard, goes as a whole.
    QTest::newRow("delete a surrogate pair")
            << QStringLiteral("a\U0001F600") << -1 << QStringList{"DELETE"} << "a" << 1 << false;
    QTest::newRow("left over a surrogate pair")
            << QStringLiteral("\U0001F600") << -1 << QStringList{"LEFT"}
            << QStringLiteral("\U0001F600") << 0 << false;
    QTest::newRow("right over a surrogate pair")
            << QStringLiteral("\U0001F600b") << 0 << QStringList{"RIGHT", "X"}
            << QStringLiteral("\U0001F600xb") << 3 << false;
}

void tst_KeyboardEntry::keys()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(QStringList, keys);
    QFETCH(QString, expected);
    QFETCH(int, caret);
    QFETCH(bool, shift);

    KeyboardEntry entry(text, start);
    for (const QString &key : keys)
        entry.press(key);
    QCOMPARE(entry.text(), expected);
    QCOMPARE(entry.caret(), caret);
    QCOMPARE(entry.shift(), shift);
    QVERIFY(!entry.finished());
}

void tst_KeyboardEntry::caretStart_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("caret");

    QTest::newRow("-1 is the end") << -1 << 3;
    QTest::newRow("-32768 is the end") << -32768 << 3;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("2") << 2 << 2;
    QTest::newRow("the end") << 3 << 3;
    QTest::newRow("past the end is the end") << 40 << 3;
}

void tst_KeyboardEntry::caretStart()
{
    QFETCH(int, start);
    QFETCH(int, caret);
    QCOMPARE(KeyboardEntry(QStringLiteral("abc"), start).caret(), caret);
}

void tst_KeyboardEntry::enterAndCancel()
{
    KeyboardEntry cancelled(QStringLiteral("Bracket"), -1);
    for (const char *key : {"DELETE", "DELETE", "X", "SPACE"})
        cancelled.press(QString::fromLatin1(key));
    cancelled.press(Command::Cancel);
    QVERIFY(cancelled.finished());
    QVERIFY(cancelled.cancelled());
    QCOMPARE(cancelled.result(), QStringLiteral("Bracket"));

    KeyboardEntry emptied(QStringLiteral("ab"), -1);
    emptied.press(Command::Delete);
    emptied.press(Command::Delete);
    emptied.press(Command::Enter);
    QVERIFY(emptied.finished());
    QVERIFY(!emptied.cancelled());
    QCOMPARE(emptied.result(), QString());
}

// The text box is an ordinary one: what a physical keyboard typed, and where it left the
// caret, is what the next key works on.
void tst_KeyboardEntry::physicalTypingBetweenKeys()
{
    KeyboardEntry entry(QStringLiteral("ab"), -1);
    entry.press(QStringLiteral("C"));
    entry.setText(QStringLiteral("abcdef"), 4);
    entry.press(Command::Delete);
    QCOMPARE(entry.text(), QStringLiteral("abcef"));
    QCOMPARE(entry.caret(), 3);
    entry.press(Command::Enter);
    QCOMPARE(entry.result(), QStringLiteral("abcef"));
}

QTEST_APPLESS_MAIN(tst_KeyboardEntry)

#include "tst_keyboardentry.moc"
