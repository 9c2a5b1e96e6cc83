/*
 * Checks the number texts the settings use: DecimalFormat for fixed decimals in a locale, longForm
 * and plainForm for stored text, and keypadText for keypad entry. It also checks storedNumber and
 * displayNumber for reading texts back, and the inch and millimetre text conversions. Stored forms
 * use a point and read back with a lenient prefix parse, while display texts follow a locale and
 * must parse whole. formsReadBack ties them together by requiring each written form to read back
 * as the exact value.
 */
#include "numberforms.h"

#include <QTest>

#include <optional>

using namespace NumberForms;

namespace {

// A decimal-point locale and a decimal-comma locale, to show which forms follow the locale and
// which do not.
const QLocale kPoint(QLocale::English, QLocale::UnitedStates);
const QLocale kComma(QLocale::German, QLocale::Germany);

} // namespace

class tst_NumberForms : public QObject
{
    Q_OBJECT

private slots:
    void decimalFormat_data();
    void decimalFormat();
    void longForm_data();
    void longForm();
    void plainForm_data();
    void plainForm();
    void storedNumber_data();
    void storedNumber();
    void displayNumber_data();
    void displayNumber();
    void unitTexts_data();
    void unitTexts();
    void formsReadBack_data();
    void formsReadBack();
};

void tst_NumberForms::decimalFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");

    QTest::newRow("three decimals") << 12.5 << 3 << kPoint << "12.500";
    QTest::newRow("comma locale") << 12.5 << 3 << kComma << "12,500";
    // With no decimals the separator is still written, so 12.4 becomes 12. and 12.5 in the comma
    // locale becomes 13, with halves rounding up.
    QTest::newRow("no decimals keeps the separator") << 12.4 << 0 << kPoint << "12.";
    QTest::newRow("no decimals, comma") << 12.5 << 0 << kComma << "13,";
    QTest::newRow("half away from zero") << 0.0005 << 3 << kPoint << "0.001";
    QTest::newRow("negative half away from zero") << -2.5 << 0 << kPoint << "-3.";
    // 1.0005 and 2.675 are just below their text in binary; the mask rounds the written number.
    QTest::newRow("decimal half, not binary") << 1.0005 << 3 << kPoint << "1.001";
    QTest::newRow("decimal half, two decimals") << 2.675 << 2 << kComma << "2,68";
    QTest::newRow("exact half") << 0.125 << 2 << kPoint << "0.13";
    // Rounding can carry: 9.9996 to three decimals is 10.000, one more whole digit.
    QTest::newRow("carry into the whole part") << 9.9996 << 3 << kPoint << "10.000";
    QTest::newRow("more digits than shown") << 12.0004 << 3 << kPoint << "12.000";
    QTest::newRow("no group separators") << 1234567.0 << 1 << kPoint << "1234567.0";
    QTest::newRow("no group separators, comma") << 1234567.0 << 1 << kComma << "1234567,0";
    // -0.0001 rounds to zero and is written without a minus sign.
    QTest::newRow("no negative zero") << -0.0001 << 3 << kPoint << "0.000";
    QTest::newRow("zero") << 0.0 << 4 << kComma << "0,0000";
}

void tst_NumberForms::decimalFormat()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QCOMPARE(DecimalFormat(value, decimals, locale), text);
}

void tst_NumberForms::longForm_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("12.5") << 12.5 << "12.5000000000";
    QTest::newRow("negative") << -3.0 << "-3.0000000000";
    // InchToMillimetre(100) is 2540, at 25.4 per inch.
    QTest::newRow("100 in/s") << InchToMillimetre(100) << "2540.0000000000";
    QTest::newRow("rounded at ten") << 1.00000000005 << "1.0000000001";
}

void tst_NumberForms::longForm()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(NumberForms::longForm(value), text);
    // The point whatever the user's locale.
    QLocale::setDefault(kComma);
    QCOMPARE(NumberForms::longForm(value), text);
    QLocale::setDefault(QLocale::c());
}

void tst_NumberForms::plainForm_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // Non-negative numbers get a leading space where a minus would go, negative zero included, and
    // up to fifteen significant digits without an exponent.
    QTest::newRow("positive has a space") << 12.5 << " 12.5";
    QTest::newRow("negative has none") << -3.0 << "-3";
    QTest::newRow("zero") << 0.0 << " 0";
    QTest::newRow("negative zero") << -0.0 << " 0";
    QTest::newRow("fifteen significant digits") << 1.0 / 3 << " 0.333333333333333";
    QTest::newRow("small, no exponent") << 0.0000125 << " 0.0000125";
    QTest::newRow("large, no exponent") << 1e20 << " 100000000000000000000";
    QTest::newRow("rounded to fifteen") << 2.675000000000001 << " 2.675";
}

void tst_NumberForms::plainForm()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(NumberForms::plainForm(value), text);
    // The keypad writes the same digits in the locale.
    QCOMPARE(keypadText(value, kComma), text.trimmed().replace(u'.', u','));
    QCOMPARE(keypadText(value, kPoint), text.trimmed());
}

void tst_NumberForms::storedNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    // storedNumber reads the longest number at the start, after spaces, with a point and no
    // exponent: 12.5mm gives 12.5, 1e3 gives 1 and 12,5 gives 12; no digits at all, or an
    // overflowing number, gives 0.
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("plain form") << " 12.5" << 12.5;
    QTest::newRow("long form") << "12.0004000000" << 12.0004;
    QTest::newRow("leading spaces") << "   7" << 7.0;
    QTest::newRow("negative") << "-3" << -3.0;
    QTest::newRow("stops at a comma") << "12,5" << 12.0;
    QTest::newRow("stops at a letter") << "12.5mm" << 12.5;
    QTest::newRow("stops at a second point") << "1.2.3" << 1.2;
    QTest::newRow("no exponent") << "1e3" << 1.0;
    QTest::newRow("not a number") << "abc" << 0.0;
    QTest::newRow("lone point") << "." << 0.0;
    QTest::newRow("lone minus") << "-" << 0.0;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("too large") << QString(400, u'9') << 0.0;
}

void tst_NumberForms::storedNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(NumberForms::storedNumber(text), value);
}

void tst_NumberForms::displayNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<std::optional<double>>("value");
    const std::optional<double> none;
    // displayNumber needs the whole trimmed text to be a number in the locale, using only its own
    // separator, with no group separators or exponent, and gives nullopt otherwise; a separator
    // may lead or trail.
    QTest::newRow("point") << "12.5" << kPoint << std::optional(12.5);
    QTest::newRow("comma") << "12,5" << kComma << std::optional(12.5);
    QTest::newRow("point in a comma locale") << "12.5" << kComma << none;
    QTest::newRow("comma in a point locale") << "12,5" << kPoint << none;
    QTest::newRow("group separator") << "1.234,5" << kComma << none;
    QTest::newRow("trailing separator") << "12," << kComma << std::optional(12.0);
    QTest::newRow("leading separator") << ".5" << kPoint << std::optional(0.5);
    QTest::newRow("negative") << "-0.25" << kPoint << std::optional(-0.25);
    QTest::newRow("surrounding spaces") << " 3 " << kPoint << std::optional(3.0);
    QTest::newRow("empty") << "" << kPoint << none;
    QTest::newRow("lone separator") << "," << kComma << none;
    QTest::newRow("lone minus") << "-" << kPoint << none;
    QTest::newRow("minus inside") << "3-5" << kPoint << none;
    QTest::newRow("pasted text") << "twelve" << kPoint << none;
    QTest::newRow("two separators") << "1.2.3" << kPoint << none;
    QTest::newRow("exponent") << "1e3" << kPoint << none;
    QTest::newRow("too large") << QString(400, u'9') << kPoint << none;
}

void tst_NumberForms::displayNumber()
{
    QFETCH(QString, text);
    QFETCH(QLocale, locale);
    QFETCH(std::optional<double>, value);
    QCOMPARE(NumberForms::displayNumber(text, locale), value);
}

void tst_NumberForms::unitTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("toInch");
    QTest::addColumn<std::optional<QString>>("result");
    // The conversions parse the locale text and format the result to the given decimals, so 1 inch
    // is 25.400 and 25,4 mm is 1,0000; text that does not parse gives nullopt.
    QTest::newRow("1 in") << "1" << kPoint << 3 << false << std::optional<QString>("25.400");
    QTest::newRow("1 in, comma") << "1" << kComma << 3 << false << std::optional<QString>("25,400");
    QTest::newRow("25.4 mm") << "25.4" << kPoint << 4 << true << std::optional<QString>("1.0000");
    QTest::newRow("25,4 mm") << "25,4" << kComma << 4 << true << std::optional<QString>("1,0000");
    QTest::newRow("ten decimals") << "0.5" << kPoint << 10 << false
                                  << std::optional<QString>("12.7000000000");
    QTest::newRow("not a number") << "-" << kPoint << 3 << true << std::optional<QString>();
}

void tst_NumberForms::unitTexts()
{
    QFETCH(QString, text);
    QFETCH(QLocale, locale);
    QFETCH(int, decimals);
    QFETCH(bool, toInch);
    QFETCH(std::optional<QString>, result);
    QCOMPARE(toInch ? MetricTextToInch(text, decimals, locale)
                    : InchTextToMetric(text, decimals, locale),
             result);
}

// What is stored reads back as the number written, in both locales.
void tst_NumberForms::formsReadBack_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("12.5") << 12.5;
    QTest::newRow("-0.125") << -0.125;
    QTest::newRow("2540") << 2540.0;
    QTest::newRow("small") << 0.0000125;
}

void tst_NumberForms::formsReadBack()
{
    QFETCH(double, value);
    // Reading the plain and the long form back returns the exact double, e.g. -0.125 from -0.125
    // and from -0.1250000000.
    QCOMPARE(NumberForms::storedNumber(NumberForms::plainForm(value)), value);
    QCOMPARE(NumberForms::storedNumber(NumberForms::longForm(value)), value);
    // Seven decimals are just enough for the smallest row, 0.0000125, so the display form must
    // return the value exactly in both locales.
    for (const QLocale &locale : {kPoint, kComma})
        QCOMPARE(NumberForms::displayNumber(DecimalFormat(value, 7, locale), locale), value);
}

// No application object is made, as nothing here needs one.
QTEST_APPLESS_MAIN(tst_NumberForms)
#include "tst_numberforms.moc"
