/*
 * Tests how the graphics monitor's two stored values are parsed and written. One table of colour
 * and unit texts drives both the static field parsers, ColorField and UnitField, and the full Read
 * through a temporary store, so the two paths must agree row by row. Other tests check the
 * defaults when the key is absent, and that Write produces the plain texts Read accepts again. A
 * last test checks that a refused write of UnitExport leaves Colors untouched as well. The store
 * and stored helpers reach the same key through RegEntry directly, so they check the class from
 * outside.
 */
#include "graphicsmonitorvalues.h"
#include "regentry.h"
#include "regstore.h"
#include "shellerror.h"
#include "storefault.h"
#include "storescope.h"

#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

// The graphics monitor's stored values: how "Colors" and "UnitExport" are read, and that both
// are written together or not at all.
class tst_GraphicsMonitorValues : public QObject
{
    Q_OBJECT

private slots:
    void reading_data();
    void reading();
    void missingKeyGivesDefaults();
    void writeRoundTrip();
    void failedWriteChangesNothing();
};

namespace {

// Key shared by the helpers and by Read and Write, so what the helpers put there is what the class
// reads.
const QString kMonKey = QStringLiteral("Ortavo\\User\\Layout\\GraphicsMonitor");

// Writes one value under the monitor key, creating the key first so it also works on an empty
// store.
void store(const QString &name, const QString &value)
{
    RegEntry reg;
    reg.CreateKey(kMonKey);
    reg.SetString(name, value);
}

QString stored(const QString &name)
{
    RegEntry reg;
    reg.OpenKey(kMonKey);
    return reg.GetString(name);
}

} // namespace

void tst_GraphicsMonitorValues::reading_data()
{
    QTest::addColumn<QString>("colors");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<qint32>("feature");
    QTest::addColumn<qint32>("tempPoint");
    QTest::addColumn<qint16>("unitExport");
    // Defaults expected whenever a colour field is unusable: an empty field, a word, inf or nan, a
    // fraction other than .0, a negative, a comma decimal or anything above 16777215 all fall back
    // to these, as the rows show.
    const qint32 green = 65280;
    const qint32 red = 255;
    // UnitField yields 1 for any number that is not zero, even 0.5, -1 or a twenty-digit one, and
    // 0 for zero, blanks, words, inf and comma decimals like 0,0.
    const qint16 metric = 0;
    const qint16 inch = 1;
    QTest::newRow("missing") << QString() << QString() << green << red << metric;
    QTest::newRow("both fields") << "16711680|33023"
                                 << "0" << 16711680 << 33023 << metric;
    QTest::newRow("one field") << "16776960"
                               << "1" << 16776960 << red << inch;
    QTest::newRow("empty first field") << "|16711935"
                                       << "" << green << 16711935 << metric;
    QTest::newRow("non-numeric field") << "blue|255"
                                       << "inch" << green << red << metric;
    QTest::newRow("decimal point") << "255.0|65280.5"
                                   << "0.5" << 255 << red << inch;
    QTest::newRow("decimal comma") << "255,0|65280"
                                   << "0,0" << green << 65280 << metric;
    QTest::newRow("not finite") << "inf|nan"
                                << "inf" << green << red << metric;
    QTest::newRow("negative") << "-1|-255"
                              << "-1" << green << red << inch;
    QTest::newRow("above three bytes") << "16777216|4294967295"
                                       << "7" << green << red << inch;
    QTest::newRow("huge") << "99999999999999999999|0"
                          << "99999999999999999999" << green << 0 << inch;
    QTest::newRow("white and black") << "16777215|0"
                                     << "00" << 16777215 << 0 << metric;
    // Fields past the second are ignored, and spaces around a field do not stop it being read.
    QTest::newRow("extra fields") << "255|65280|16711680"
                                  << "1|0" << 255 << 65280 << inch;
    QTest::newRow("spaces") << " 255 | 65280 "
                            << " 1 " << 255 << 65280 << inch;
    QTest::newRow("only a bar") << "|"
                                << " " << green << red << metric;
}

void tst_GraphicsMonitorValues::reading()
{
    QFETCH(QString, colors);
    QFETCH(QString, unit);
    QFETCH(qint32, feature);
    QFETCH(qint32, tempPoint);
    QFETCH(qint16, unitExport);
    // Field 0 is the feature colour and field 1 the temperature point colour, each with its own
    // default.
    QCOMPARE(GraphicsMonitorValues::ColorField(
                     colors, 0, GraphicsMonitorValues::DefaultFeatureColor),
             feature);
    QCOMPARE(GraphicsMonitorValues::ColorField(
                     colors, 1, GraphicsMonitorValues::DefaultTempPointColor),
             tempPoint);
    QCOMPARE(GraphicsMonitorValues::UnitField(unit), unitExport);

    // The same through the store.
    QTemporaryDir dir;
    // A fresh store file in a new temporary directory for this row, so values from earlier rows
    // cannot leak in.
    StoreScope scope(dir.filePath(QStringLiteral("registry.db")));
    store(QStringLiteral("Colors"), colors);
    store(QStringLiteral("UnitExport"), unit);
    // Read must give the same three values the field parsers gave above for the same texts.
    const GraphicsMonitorValues values = GraphicsMonitorValues::Read(kMonKey);
    QCOMPARE(values.lFeatureColor, feature);
    QCOMPARE(values.lTempPointColor, tempPoint);
    QCOMPARE(values.iUnitExport, unitExport);
}

void tst_GraphicsMonitorValues::missingKeyGivesDefaults()
{
    QTemporaryDir dir;
    StoreScope scope(dir.filePath(QStringLiteral("registry.db")));
    const GraphicsMonitorValues values = GraphicsMonitorValues::Read(kMonKey);
    QCOMPARE(values.ColorsText(), QStringLiteral("65280|255"));
    QCOMPARE(values.iUnitExport, qint16(0));
}

void tst_GraphicsMonitorValues::writeRoundTrip()
{
    QTemporaryDir dir;
    StoreScope scope(dir.filePath(QStringLiteral("registry.db")));
    GraphicsMonitorValues values;
    values.lFeatureColor = 16711935;
    values.lTempPointColor = 0;
    values.iUnitExport = 1;
    values.Write(kMonKey); // the key is made
    // Write stores the plain text form: the two colours joined by a bar, and the unit as a single
    // digit.
    QCOMPARE(stored(QStringLiteral("Colors")), QStringLiteral("16711935|0"));
    QCOMPARE(stored(QStringLiteral("UnitExport")), QStringLiteral("1"));
    const GraphicsMonitorValues read = GraphicsMonitorValues::Read(kMonKey);
    QCOMPARE(read.ColorsText(), values.ColorsText());
    QCOMPARE(read.iUnitExport, values.iUnitExport);
}

// The monitor never finds new colours beside the old unit.
void tst_GraphicsMonitorValues::failedWriteChangesNothing()
{
    QTemporaryDir dir;
    StoreScope scope(dir.filePath(QStringLiteral("registry.db")));
    // Known starting texts, so any change to either stored value during the failed Write would
    // show below.
    store(QStringLiteral("Colors"), QStringLiteral("255|65280"));
    store(QStringLiteral("UnitExport"), QStringLiteral("0"));
    // From here on the store refuses writes of UnitExport.
    QVERIFY(failWritesOf(QStringLiteral("UnitExport")));
    GraphicsMonitorValues values;
    values.iUnitExport = 1;
    try {
        values.Write(kMonKey);
        QFAIL("the failed write was not reported");
    } catch (const ShellError &e) {
        // The failure surfaces as a ShellError numbered 5002 rather than being swallowed.
        QCOMPARE(e.number(), 5002);
    }
    QCOMPARE(stored(QStringLiteral("Colors")), QStringLiteral("255|65280"));
    QCOMPARE(stored(QStringLiteral("UnitExport")), QStringLiteral("0"));
}

QTEST_GUILESS_MAIN(tst_GraphicsMonitorValues)
#include "tst_graphicsmonitorvalues.moc"
