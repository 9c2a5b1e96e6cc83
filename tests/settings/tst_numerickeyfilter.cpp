/*
 * Table-driven tests of NumericKeyFilter::accepts, which decides whether one key, typed over a
 * selection of a field's text, is let through. The decision depends on whether the field takes a
 * sign, whether it takes a decimal separator, and the locale's separator. keys() runs the single
 * cases from keys_data(). fieldKinds() runs once per entry of NumericField::table() and checks
 * each field's sign, separator, digit, keypad and maximum-length columns against the filter in
 * both locales. QTEST_APPLESS_MAIN runs the slots without an application object, since accepts is
 * static and needs no widget.
 */
#include "numericfield.h"
#include "numerickeyfilter.h"

#include <QTest>

namespace {

// Locale with a point as its decimal separator; kComma uses a comma, so each separator case can be
// run both ways.
const QLocale kPoint(QLocale::English, QLocale::UnitedStates);
const QLocale kComma(QLocale::German, QLocale::Germany);

} // namespace

class tst_NumericKeyFilter : public QObject
{
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
    void fieldKinds_data();
    void fieldKinds();
};

void tst_NumericKeyFilter::keys_data()
{
    // Each row gives the field's current text, the selection the key replaces (as start and
    // length), the key, whether the field takes a sign (bSign) and a decimal separator (bDecimal),
    // and the expected verdict.
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QChar>("key");
    QTest::addColumn<bool>("bSign");
    QTest::addColumn<bool>("bDecimal");
    QTest::addColumn<bool>("accepted");

    // Backspace comes from the filter's own constant, and the rows expect it to be accepted even
    // when neither a sign nor a separator is allowed.
    const QChar backspace(NumericKeyFilter::Backspace);
    QTest::newRow("digit") << kPoint << "12" << 2 << 0 << QChar(u'7') << false << true << true;
    QTest::newRow("letter") << kPoint << "12" << 2 << 0 << QChar(u'a') << true << true << false;
    QTest::newRow("space") << kPoint << "12" << 2 << 0 << QChar(u' ') << true << true << false;
    QTest::newRow("backspace") << kPoint << "12" << 2 << 0 << backspace << false << false << true;
    QTest::newRow("backspace at a sign")
            << kPoint << "-1" << 0 << 0 << backspace << true << true << true;
    // Control characters 22 and 3 are Ctrl+V and Ctrl+C, and 13 is Enter; all three are expected
    // to be refused.
    QTest::newRow("paste (Ctrl+V)") << kPoint << "" << 0 << 0 << QChar(22) << true << true << false;
    QTest::newRow("copy (Ctrl+C)") << kPoint << "1" << 0 << 1 << QChar(3) << true << true << false;
    QTest::newRow("enter") << kPoint << "1" << 1 << 0 << QChar(13) << true << true << false;

    QTest::newRow("point") << kPoint << "12" << 2 << 0 << QChar(u'.') << false << true << true;
    // A second separator is refused, but one typed over a selection that holds the existing
    // separator, or over the whole text, is accepted because the old one is replaced.
    QTest::newRow("second point") << kPoint << "1.2" << 3 << 0 << QChar(u'.') << false << true
                                  << false;
    QTest::newRow("point over the selected point")
            << kPoint << "1.2" << 1 << 1 << QChar(u'.') << false << true << true;
    QTest::newRow("point over all")
            << kPoint << "1.2" << 0 << 3 << QChar(u'.') << false << true << true;
    QTest::newRow("point, whole numbers only")
            << kPoint << "12" << 2 << 0 << QChar(u'.') << false << false << false;
    // Only the locale's own separator counts: a comma is refused in the point locale and a point
    // in the comma locale.
    QTest::newRow("comma, point locale")
            << kPoint << "12" << 2 << 0 << QChar(u',') << false << true << false;
    QTest::newRow("comma, comma locale")
            << kComma << "12" << 2 << 0 << QChar(u',') << false << true << true;
    QTest::newRow("point, comma locale")
            << kComma << "12" << 2 << 0 << QChar(u'.') << false << true << false;
    QTest::newRow("second comma") << kComma << "1,2" << 0 << 0 << QChar(u',') << false << true
                                  << false;

    // A minus is accepted only at position 0, only with bSign set, and only when no sign is left
    // after the selection is replaced, as when a field is entered with its whole text selected.
    QTest::newRow("minus at the start")
            << kPoint << "12" << 0 << 0 << QChar(u'-') << true << true << true;
    QTest::newRow("minus not allowed")
            << kPoint << "12" << 0 << 0 << QChar(u'-') << false << true << false;
    QTest::newRow("minus after the start")
            << kPoint << "12" << 1 << 0 << QChar(u'-') << true << true << false;
    QTest::newRow("minus over all (entering the field)")
            << kPoint << "-12.5" << 0 << 5 << QChar(u'-') << true << true << true;
    QTest::newRow("second minus") << kPoint << "-12" << 0 << 0 << QChar(u'-') << true << true
                                  << false;
    QTest::newRow("minus over the selected minus")
            << kPoint << "-12" << 0 << 1 << QChar(u'-') << true << true << true;
    QTest::newRow("minus, comma locale")
            << kComma << "1,5" << 0 << 3 << QChar(u'-') << true << true << true;
    // Nothing goes in front of a sign that stays: "3-5" would be no number.
    QTest::newRow("digit before the sign")
            << kPoint << "-5" << 0 << 0 << QChar(u'3') << true << true << false;
    QTest::newRow("separator before the sign")
            << kPoint << "-5" << 0 << 0 << QChar(u'.') << true << true << false;
    // With the cursor at 1 the digit goes after the sign and is accepted; selecting the sign lets
    // a digit replace it.
    QTest::newRow("digit after the sign")
            << kPoint << "-5" << 1 << 0 << QChar(u'3') << true << true << true;
    QTest::newRow("digit over the selected sign")
            << kPoint << "-5" << 0 << 1 << QChar(u'3') << true << true << true;
}

void tst_NumericKeyFilter::keys()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QChar, key);
    QFETCH(bool, bSign);
    QFETCH(bool, bDecimal);
    QFETCH(bool, accepted);
    QCOMPARE(NumericKeyFilter::accepts(text, selStart, selLength, key, bSign, bDecimal, locale),
             accepted);
}

// The fields' own columns: only the altitude takes a sign, only the point count no separator.
void tst_NumericKeyFilter::fieldKinds_data()
{
    // One row per field of the table, named by its textBox and carrying the id as an int.
    QTest::addColumn<int>("field");
    for (const NumericField &field : NumericField::table())
        QTest::newRow(field.textBox) << int(field.id);
}

void tst_NumericKeyFilter::fieldKinds()
{
    QFETCH(int, field);
    // The field is looked up again by id, so every check reads the table's own bSign and bDecimal
    // columns.
    const NumericField &f = NumericField::field(NumericField::Id(field));
    const bool altitude = f.id == NumericField::Altitude;
    const bool points = f.id == NumericField::TipCalibrationPointsRequired;
    for (const QLocale &locale : {kPoint, kComma}) {
        // The separator is taken from the filter for each locale, so the check does not hard-code
        // a point or a comma.
        const QChar separator = NumericKeyFilter::decimalSeparator(locale).at(0);
        // A minus typed over the whole of "12" must be accepted for the altitude field alone.
        QCOMPARE(NumericKeyFilter::accepts("12", 0, 2, u'-', f.bSign, f.bDecimal, locale),
                 altitude);
        // A separator typed at the end of "12" must be accepted for every field except the point
        // count.
        QCOMPARE(NumericKeyFilter::accepts("12", 2, 0, separator, f.bSign, f.bDecimal, locale),
                 !points);
        // A digit at the end is accepted for every field in both locales.
        QVERIFY(NumericKeyFilter::accepts("12", 2, 0, u'5', f.bSign, f.bDecimal, locale));
    }
    // Only the point count uses the GetLong keypad; maxLength must be 2 for it, 10 for the two
    // speeds and the sphere diameter, and 0 for all other fields.
    QCOMPARE(f.keypad == NumericField::Keypad::GetLong, points);
    QCOMPARE(f.maxLength,
             points ? 2
             : (f.id == NumericField::ProbeSpeed || f.id == NumericField::TouchSpeed
                || f.id == NumericField::TipCalibrationSphereDiameter)
                     ? 10
                     : 0);
}

QTEST_APPLESS_MAIN(tst_NumericKeyFilter)
#include "tst_numerickeyfilter.moc"
