#include "keypadentry.h"

#include <QTest>

#include <cmath>

using Kind = KeypadEntry::Kind;

namespace {

// Keys as one character each: digits, "." the decimal key, "s" sign, "d" Del, "c" Clr.
// Returns how many presses were refused.
int press(KeypadEntry &entry, const QString &sKeys)
{
    int refused = 0;
    for (const QChar key : sKeys) {
        if (key.isDigit())
            entry.pressDigit(key.digitValue());
        else if (key == u'.')
            refused += entry.pressDecimal() ? 0 : 1;
        else if (key == u's')
            refused += entry.pressSign() ? 0 : 1;
        else if (key == u'd')
            entry.pressDel();
        else if (key == u'c')
            entry.pressClear();
    }
    return refused;
}

const QLocale kPoint(QLocale::English, QLocale::UnitedStates);
const QLocale kComma(QLocale::German, QLocale::Germany);

} // namespace

class tst_KeypadEntry : public QObject
{
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
    void enterEnabled();
    void kindDisablesKeys_data();
    void kindDisablesKeys();
    void enterAndCancel_data();
    void enterAndCancel();
    void conversion_data();
    void conversion();
    void noNegativeZero();
    void separatorOfTheLocale_data();
    void separatorOfTheLocale();
    void secure();
};

void tst_KeypadEntry::keys_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("refused");

    QTest::newRow("0 0 is one 0") << kPoint << "00"
                                  << "0" << 0;
    QTest::newRow("0 0 0 stays 0") << kPoint << "000"
                                   << "0" << 0;
    QTest::newRow("0 5 keeps the 0") << kPoint << "05"
                                     << "05" << 0;
    QTest::newRow("1 0 0") << kPoint << "100"
                           << "100" << 0;
    QTest::newRow("-00 is not 00") << kPoint << "s00"
                                   << "-00" << 0;
    QTest::newRow("sign on empty") << kPoint << "s"
                                   << "-" << 0;
    QTest::newRow("1 2 sign") << kPoint << "12s"
                              << "-12" << 0;
    QTest::newRow("1 2 sign sign") << kPoint << "12ss"
                                   << "12" << 0;
    QTest::newRow("sign after decimal") << kPoint << "1.5s"
                                        << "-1.5" << 0;
    QTest::newRow("decimal twice") << kPoint << "1..5"
                                   << "1.5" << 1;
    QTest::newRow("decimal twice apart") << kPoint << "1.5.2"
                                         << "1.52" << 1;
    QTest::newRow("decimal first") << kPoint << ".5"
                                   << ".5" << 0;
    QTest::newRow("comma locale") << kComma << "1.5"
                                  << "1,5" << 0;
    QTest::newRow("comma locale twice") << kComma << "1..5"
                                        << "1,5" << 1;
    QTest::newRow("del removes the last") << kPoint << "123d"
                                          << "12" << 0;
    QTest::newRow("del the separator allows another") << kPoint << "1.d.5"
                                                      << "1.5" << 0;
    QTest::newRow("del on empty") << kPoint << "dd"
                                  << "" << 0;
    QTest::newRow("del removes the minus last") << kPoint << "s1dd"
                                                << "" << 0;
    QTest::newRow("clear") << kPoint << "12.5c"
                           << "" << 0;
    QTest::newRow("clear then type") << kPoint << "9c7"
                                     << "7" << 0;
}

void tst_KeypadEntry::keys()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, keys);
    QFETCH(QString, entry);
    QFETCH(int, refused);

    KeypadEntry keypad(locale);
    keypad.start(Kind::Double);
    QCOMPARE(press(keypad, keys), refused);
    QCOMPARE(keypad.entry(), entry);
    QCOMPARE(keypad.display(), entry);
}

// Enter is off while the display is empty: at the start and after Clr or Del of the last
// character; a lone minus turns it on.
void tst_KeypadEntry::enterEnabled()
{
    KeypadEntry keypad(kPoint);
    keypad.start(Kind::Double, 42);
    QVERIFY(!keypad.enterEnabled());
    QCOMPARE(keypad.display(), QString());
    keypad.pressDigit(3);
    QVERIFY(keypad.enterEnabled());
    keypad.pressClear();
    QVERIFY(!keypad.enterEnabled());
    keypad.pressSign();
    QVERIFY(keypad.enterEnabled());
    keypad.pressDel();
    QVERIFY(!keypad.enterEnabled());

    // A new request starts empty again.
    keypad.pressDigit(7);
    keypad.start(Kind::Long);
    QCOMPARE(keypad.entry(), QString());
    QVERIFY(!keypad.enterEnabled());
}

void tst_KeypadEntry::kindDisablesKeys_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("decimal");
    QTest::addColumn<bool>("sign");
    QTest::addColumn<QString>("entry");

    // Keys 1, decimal, 5, sign.
    QTest::newRow("GetDouble") << Kind::Double << true << true << "-1.5";
    QTest::newRow("GetUnsignedDouble") << Kind::UnsignedDouble << true << false << "1.5";
    QTest::newRow("GetLong") << Kind::Long << false << true << "-15";
    QTest::newRow("GetUnsignedLong") << Kind::UnsignedLong << false << false << "15";
}

void tst_KeypadEntry::kindDisablesKeys()
{
    QFETCH(Kind, kind);
    QFETCH(bool, decimal);
    QFETCH(bool, sign);
    QFETCH(QString, entry);

    KeypadEntry keypad(kPoint);
    keypad.start(kind);
    QCOMPARE(keypad.wholeNumbersOnly(), !decimal);
    QCOMPARE(keypad.noSign(), !sign);
    QCOMPARE(press(keypad, QStringLiteral("1.5s")), int(!decimal) + int(!sign));
    QCOMPARE(keypad.entry(), entry);
}

void tst_KeypadEntry::enterAndCancel_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QVariant>("init");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<double>("result");

    const QVariant none;
    QTest::newRow("05 gives 5") << Kind::Double << none << "05" << false << 5.0;
    QTest::newRow(".5 gives 0.5") << Kind::Double << none << ".5" << false << 0.5;
    QTest::newRow("5. gives 5") << Kind::Double << none << "5." << false << 5.0;
    QTest::newRow("-.5") << Kind::Double << none << "s.5" << false << -0.5;
    QTest::newRow("lone minus gives 0") << Kind::Double << none << "s" << false << 0.0;
    QTest::newRow("lone separator gives 0") << Kind::Double << none << "." << false << 0.0;
    QTest::newRow("minus and separator give 0") << Kind::Double << none << "s." << false << 0.0;
    QTest::newRow("empty enter gives 0") << Kind::Double << QVariant(7) << "" << false << 0.0;
    QTest::newRow("-12") << Kind::Double << none << "12s" << false << -12.0;
    QTest::newRow("typed then cancelled")
            << Kind::Double << QVariant(QStringLiteral("3.25")) << "99" << true << 3.25;
    QTest::newRow("cancel 12.000")
            << Kind::Double << QVariant(QStringLiteral("12.000")) << "" << true << 12.0;
    QTest::newRow("cancel without initial") << Kind::Double << none << "5" << true << 0.0;
    QTest::newRow("cancel empty initial")
            << Kind::Double << QVariant(QString()) << "5" << true << 0.0;
    QTest::newRow("cancel unreadable initial")
            << Kind::Double << QVariant(QStringLiteral("12 mm")) << "" << true << 0.0;
    QTest::newRow("cancel numeric initial") << Kind::Double << QVariant(0.1) << "" << true << 0.1;
    QTest::newRow("GetLong cancel 2.5")
            << Kind::Long << QVariant(QStringLiteral("2.5")) << "" << true << 2.0;
    QTest::newRow("GetLong cancel 3.5")
            << Kind::Long << QVariant(QStringLiteral("3.5")) << "" << true << 4.0;
    QTest::newRow("GetLong cancel -2.5")
            << Kind::Long << QVariant(QStringLiteral("-2.5")) << "" << true << -2.0;
    QTest::newRow("GetLong cancel 2.51")
            << Kind::Long << QVariant(QStringLiteral("2.51")) << "" << true << 3.0;
    QTest::newRow("GetLong cancel numeric 2.5") << Kind::Long << QVariant(2.5) << "" << true << 2.0;
    QTest::newRow("GetLong eleven nines") << Kind::Long << none << "99999999999" << false << 0.0;
    QTest::newRow("GetLong largest") << Kind::Long << none << "2147483647" << false << 2147483647.0;
    QTest::newRow("GetLong one past largest") << Kind::Long << none << "2147483648" << false << 0.0;
    QTest::newRow("GetLong smallest")
            << Kind::Long << none << "2147483648s" << false << -2147483648.0;
    QTest::newRow("GetLong half past largest rounds out")
            << Kind::Long << QVariant(QStringLiteral("2147483647.5")) << "" << true << 0.0;
    QTest::newRow("GetLong half below smallest rounds in")
            << Kind::Long << QVariant(QStringLiteral("-2147483648.5")) << "" << true
            << -2147483648.0;
    QTest::newRow("GetUnsignedLong keeps a negative initial")
            << Kind::UnsignedLong << QVariant(-5) << "" << true << -5.0;
}

void tst_KeypadEntry::enterAndCancel()
{
    QFETCH(Kind, kind);
    QFETCH(QVariant, init);
    QFETCH(QString, keys);
    QFETCH(bool, cancel);
    QFETCH(double, result);

    KeypadEntry keypad(kPoint);
    keypad.start(kind, init);
    press(keypad, keys);
    if (cancel)
        keypad.pressCancel();
    else
        keypad.pressEnter();
    if (keypad.wholeNumbersOnly())
        QCOMPARE(keypad.longResult(), qint32(result));
    else
        QCOMPARE(keypad.doubleResult(), result);
}

void tst_KeypadEntry::conversion_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");

    QTest::newRow("point: 1.5") << kPoint << "1.5" << true << 1.5;
    QTest::newRow("point: 1,5 is no number") << kPoint << "1,5" << false << 0.0;
    QTest::newRow("point: grouped") << kPoint << "1,234.5" << true << 1234.5;
    QTest::newRow("point: blanks around") << kPoint << " 7 " << true << 7.0;
    QTest::newRow("point: exponent") << kPoint << "1.5E3" << true << 1500.0;
    QTest::newRow("comma: 1,5") << kComma << "1,5" << true << 1.5;
    QTest::newRow("comma: ,5") << kComma << ",5" << true << 0.5;
    QTest::newRow("comma: -,5") << kComma << "-,5" << true << -0.5;
    QTest::newRow("comma: 12.000 groups") << kComma << "12.000" << true << 12000.0;
    QTest::newRow("comma: 1.5 is no number") << kComma << "1.5" << false << 0.0;
    QTest::newRow("comma: lone separator") << kComma << "," << false << 0.0;
    QTest::newRow("empty") << kPoint << "" << false << 0.0;
    QTest::newRow("lone minus") << kPoint << "-" << false << 0.0;
    QTest::newRow("two minus") << kPoint << "--5" << false << 0.0;
    QTest::newRow("infinity") << kPoint << "inf" << false << 0.0;
    QTest::newRow("not a number") << kPoint << "nan" << false << 0.0;
    QTest::newRow("beyond double") << kPoint << QString(400, u'9') << false << 0.0;
    QTest::newRow("long digit run")
            << kPoint << "0.1000000000000000055511151231257827" << true << 0.1;
}

// Text to number in a given locale, the machine's own never involved.
void tst_KeypadEntry::conversion()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, value);

    const std::optional<double> parsed = KeypadEntry::Parse(text, locale);
    QCOMPARE(parsed.has_value(), valid);
    QCOMPARE(KeypadEntry::ToDouble(text, locale), value);
}

void tst_KeypadEntry::noNegativeZero()
{
    KeypadEntry keypad(kPoint);
    keypad.start(Kind::Double);
    press(keypad, QStringLiteral("0s"));
    QCOMPARE(keypad.entry(), QStringLiteral("-0"));
    QVERIFY(!std::signbit(keypad.doubleResult()));
}

void tst_KeypadEntry::separatorOfTheLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<double>("numeric");

    QTest::newRow("en_US") << kPoint << "." << 2.5;
    QTest::newRow("de_DE") << kComma << "," << 2.5;
    QTest::newRow("fr_FR") << QLocale(QLocale::French, QLocale::France) << "," << 1234.5;
    QTest::newRow("sv_SE, minus sign of its own")
            << QLocale(QLocale::Swedish, QLocale::Sweden) << "," << -2.5;
    // Its formatted -1.5 has the separator as fourth character, behind a two-character minus.
    QTest::newRow("ar_EG") << QLocale(QLocale::Arabic, QLocale::Egypt) << QStringLiteral("\u066B")
                           << -0.25;
}

// The decimal key types the locale's separator; what it types, and a number given as the
// initial value, come back as the same number.
void tst_KeypadEntry::separatorOfTheLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, separator);
    QFETCH(double, numeric);

    KeypadEntry keypad(locale);
    QCOMPARE(keypad.decimalSeparator(), separator);
    keypad.start(Kind::Double, numeric);
    press(keypad, QStringLiteral("s12.75"));
    QCOMPARE(keypad.entry(), QStringLiteral("-12") + separator + QStringLiteral("75"));
    QCOMPARE(keypad.doubleResult(), -12.75);
    keypad.pressCancel();
    QCOMPARE(keypad.doubleResult(), numeric);
}

void tst_KeypadEntry::secure()
{
    KeypadEntry keypad(kComma);
    keypad.setSecure(true);
    keypad.start(Kind::UnsignedLong);
    press(keypad, QStringLiteral("123"));
    QCOMPARE(keypad.display(), QStringLiteral("***"));
    QCOMPARE(keypad.entry(), QStringLiteral("123"));
    QVERIFY(keypad.enterEnabled());
    QCOMPARE(keypad.longResult(), 123);

    keypad.start(Kind::Double);
    press(keypad, QStringLiteral("s1.5"));
    QCOMPARE(keypad.display(), QStringLiteral("****"));
}

QTEST_APPLESS_MAIN(tst_KeypadEntry)

#include "tst_keypadentry.moc"
