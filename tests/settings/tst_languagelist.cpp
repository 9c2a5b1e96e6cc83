/*
 * Tests LanguageList, which turns codes from a bar-separated installed list into display names and
 * numeric ids, marks the default language and saves a changed choice back. names checks the code
 * and id lookups both ways, and extractStrings the splitting the lists go through. fill checks the
 * entries and selection built from a default-language text and an installed list. save loads both
 * values from a temporary store, selects an entry and checks what, if anything, is written.
 */
#include "languagelist.h"
#include "regentry.h"
#include "storekeys.h"
#include "storescope.h"

#include <QTemporaryDir>
#include <QTest>

using Entries = QList<std::pair<QString, qint32>>;

namespace {

// Flattens the entries to name and id pairs so QCOMPARE can compare them with a table row.
Entries entries(const LanguageList &list)
{
    Entries result;
    for (const LanguageList::Entry &e : list.entries())
        result.append({e.sName, e.lLangId});
    return result;
}

} // namespace

class tst_LanguageList : public QObject
{
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void extractStrings_data();
    void extractStrings();
    void fill_data();
    void fill();
    void save_data();
    void save();
};

void tst_LanguageList::names_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint32>("id");
    QTest::newRow("ENU") << "ENU"
                         << "English (U.S.)" << 1033;
    QTest::newRow("lower case") << "deu"
                                << "German" << 1031;
    QTest::newRow("Pig Latin") << "PIG"
                               << "Pig Latin" << -1;
    QTest::newRow("unknown keeps its case") << "xyz"
                                            << "Unrecognized language type - (xyz)" << 0;
    QTest::newRow("empty") << ""
                           << "Unrecognized language type - ()" << 0;
}

void tst_LanguageList::names()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(qint32, id);
    QCOMPARE(LanguageList::GetLanguageName(code), name);
    QCOMPARE(LanguageList::GetLanguageID(code), id);
    // Id 0 is shared by every unknown code, so only known ids are mapped back; the reverse comes
    // in upper case, so deu comes back as DEU.
    if (id != 0)
        QCOMPARE(LanguageList::LanguageString(id), code.toUpper());
}

void tst_LanguageList::extractStrings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pieces");
    QTest::newRow("three") << "ENU|DEU|FRA" << QStringList{"ENU", "DEU", "FRA"};
    QTest::newRow("spaces around") << "  ENU|DEU  " << QStringList{"ENU", "DEU"};
    // Surrounding spaces go, a trailing delimiter adds no piece, and an empty piece at the start
    // or between two bars is kept.
    QTest::newRow("trailing delimiter") << "ENU|DEU|" << QStringList{"ENU", "DEU"};
    QTest::newRow("two in a row") << "ENU||DEU" << QStringList{"ENU", "", "DEU"};
    QTest::newRow("leading delimiter") << "|ENU" << QStringList{"", "ENU"};
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("spaces only") << "   " << QStringList{};
}

void tst_LanguageList::extractStrings()
{
    QFETCH(QString, text);
    QFETCH(QStringList, pieces);
    // Starts non-empty to show ExtractStrings appends to the list rather than replacing it.
    QStringList collected{"kept"};
    LanguageList::ExtractStrings(text, collected, u'|');
    QCOMPARE(collected, QStringList{"kept"} + pieces);
}

void tst_LanguageList::fill_data()
{
    QTest::addColumn<QString>("defaultLanguage");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<Entries>("expected");
    QTest::addColumn<int>("selected");
    // The entry whose id matches the default gets (Default) added and its index becomes selected,
    // here DEU at 1.
    QTest::newRow("German default")
            << "1031"
            << "ENU|DEU|FRA"
            << Entries{{"English (U.S.)", 1033}, {"German (Default)", 1031}, {"French", 1036}} << 1;
    QTest::newRow("unknown id counts as ENU")
            << "1049"
            << "DEU|ENU" << Entries{{"German", 1031}, {"English (U.S.) (Default)", 1033}} << 1;
    // A default that is not installed leaves every name plain and nothing selected, -1.
    QTest::newRow("not installed")
            << "1036"
            << "ENU|DEU" << Entries{{"English (U.S.)", 1033}, {"German", 1031}} << -1;
    // Codes are trimmed and matched in any case, and the blank after the last bar adds no entry.
    QTest::newRow("lower case and unknown")
            << "1031"
            << " deu|xyz| "
            << Entries{{"German (Default)", 1031}, {"Unrecognized language type - (xyz)", 0}} << 0;
    QTest::newRow("empty code") << "1033"
                                << "ENU||"
                                << Entries{{"English (U.S.) (Default)", 1033},
                                           {"Unrecognized language type - ()", 0}}
                                << 0;
    // Every entry matching the default is marked, and the later one wins the selection.
    QTest::newRow("the last of equal names stays selected") << "1031"
                                                            << "DEU|ENU|deu"
                                                            << Entries{{"German (Default)", 1031},
                                                                       {"English (U.S.)", 1033},
                                                                       {"German (Default)", 1031}}
                                                            << 2;
    // As start-up reads it: the leading whole number, none is 0 and counts as ENU.
    QTest::newRow("not a number") << "German"
                                  << "DEU|ENU"
                                  << Entries{{"German", 1031}, {"English (U.S.) (Default)", 1033}}
                                  << 1;
    QTest::newRow("missing") << ""
                             << "ENU" << Entries{{"English (U.S.) (Default)", 1033}} << 0;
    QTest::newRow("leading number")
            << " 1031x"
            << "ENU|DEU" << Entries{{"English (U.S.)", 1033}, {"German (Default)", 1031}} << 1;
    QTest::newRow("Pig Latin") << "-1"
                               << "PIG" << Entries{{"Pig Latin (Default)", -1}} << 0;
    QTest::newRow("nothing installed") << "1031"
                                       << "" << Entries{} << -1;
}

void tst_LanguageList::fill()
{
    QFETCH(QString, defaultLanguage);
    QFETCH(QString, installed);
    QFETCH(Entries, expected);
    QFETCH(int, selected);
    LanguageList list;
    list.fill(defaultLanguage, installed);
    QCOMPARE(entries(list), expected);
    QCOMPARE(list.selected(), selected);
}

void tst_LanguageList::save_data()
{
    // choose is the index picked in ENU|DEU|FRA, changed is what save must report, and after is
    // the stored text afterwards.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("choose");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("after");
    QTest::newRow("unchanged") << "1031" << 1 << false << "1031";
    QTest::newRow("French") << "1031" << 2 << true << "1036";
    // 1049 loads as ENU, but deselecting leaves nothing to write, so the odd stored text survives.
    QTest::newRow("nothing selected writes nothing") << "1049" << -1 << false << "1049";
    // save compares texts, not ids: 01031 already means German, yet it is rewritten as 1031 and
    // reported as a change, as is the missing value, written as 1033.
    QTest::newRow("same language, other text") << "01031" << 1 << true << "1031";
    QTest::newRow("missing") << "" << 0 << true << "1033";
}

void tst_LanguageList::save()
{
    QFETCH(QString, stored);
    QFETCH(int, choose);
    QFETCH(bool, changed);
    QFETCH(QString, after);
    QTemporaryDir dir;
    StoreScope scope(dir.filePath("registry.db"));
    RegEntry reg;
    reg.CreateKey(StoreKeys::settings);
    reg.SetString("DefaultLanguage", stored);
    reg.SetString("InstalledLanguages", "ENU|DEU|FRA");

    LanguageList list;
    // Reads DefaultLanguage and InstalledLanguages as just written under the settings key.
    list.load();
    QCOMPARE(list.entries().size(), 3);
    list.select(choose);
    QCOMPARE(list.save(reg), changed);
    QCOMPARE(reg.GetString("DefaultLanguage"), after);
    // Saving again without a change writes nothing and says nothing.
    QVERIFY(!list.save(reg));
}

QTEST_GUILESS_MAIN(tst_LanguageList)
#include "tst_languagelist.moc"
