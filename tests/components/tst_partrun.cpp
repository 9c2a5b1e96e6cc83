#include "handmeasurement.h"
#include "partprogram.h"
#include "partrun.h"

#include <QTest>

// The teacher's simulated measurement: a program's run with its report rows, and features
// taught by hand.
class tst_PartRun : public QObject
{
    Q_OBJECT

private slots:
    void outOfTolerance_data();
    void outOfTolerance();
    void runGivesARowPerTolerance();
    void reportHeader();
    void taughtFeaturesAreValidSteps_data();
    void taughtFeaturesAreValidSteps();
};

namespace {

QList<PartStep> demoProgram(const QString &relative)
{
    PartProgram part;
    if (!part.load(QStringLiteral(SOURCE_DIR "/demo/parts/") + relative
                           + QLatin1String("/partinfo.ini"),
                   nullptr))
        return {};
    return part.readProgram(nullptr);
}

} // namespace

void tst_PartRun::outOfTolerance_data()
{
    QTest::addColumn<double>("actual");
    QTest::addColumn<double>("plus");
    QTest::addColumn<double>("minus");
    QTest::addColumn<double>("out");
    QTest::newRow("inside") << 62.0134 << 0.03 << 0.0 << 0.0;
    QTest::newRow("on the upper limit") << 62.03 << 0.03 << 0.0 << 0.0;
    QTest::newRow("above") << 62.0351 << 0.03 << 0.0 << 0.0051;
    QTest::newRow("below") << 61.99 << 0.03 << -0.005 << -0.005;
}

void tst_PartRun::outOfTolerance()
{
    QFETCH(double, actual);
    QFETCH(double, plus);
    QFETCH(double, minus);
    QFETCH(double, out);
    const ReportRow row{QStringLiteral("B"), QStringLiteral("DI"), 62.0, actual, true, plus, minus};
    QVERIFY2(qAbs(row.outOfTolerance() - out) < 1e-9,
             qPrintable(QString::number(row.outOfTolerance())));
    ReportRow untoleranced = row;
    untoleranced.toleranced = false;
    QCOMPARE(untoleranced.outOfTolerance(), 0.0);
}

void tst_PartRun::runGivesARowPerTolerance()
{
    const QList<PartStep> steps
            = demoProgram(QStringLiteral("Customers/Alder Pumps/PH200 Housing"));
    QCOMPARE(steps.size(), 18);
    PartRun run(steps, 7);
    QVERIFY(run.rows().isEmpty());
    for (qsizetype i = 0; i < run.stepCount(); ++i)
        run.execute(i);
    QCOMPARE(run.probePoints(4).size(), 8); // the cylinder's points
    QVERIFY(run.probePoints(5).isEmpty());  // ALIGN probes nothing

    const QList<ReportRow> rows = run.rows();
    QStringList names;
    for (const ReportRow &r : rows)
        names << r.feature + u' ' + r.row + (r.toleranced ? QStringLiteral(" tol") : QString());
    QCOMPARE(names,
             (QStringList{QStringLiteral("B DI tol"),
                          QStringLiteral("H1 DI"),
                          QStringLiteral("H2 DI"),
                          QStringLiteral("H3 DI"),
                          QStringLiteral("H4 DI"),
                          QStringLiteral("H1-H3 DS tol"),
                          QStringLiteral("B-A PE tol")}));
    const ReportRow &b = rows[0];
    QCOMPARE(b.nominal, 62.0);
    QCOMPARE(b.plus, 0.03);
    QVERIFY(qAbs(b.actual - 62.0) < 0.03);
    // The distance is worked out from the two measured centres, not made up.
    QVERIFY(qAbs(rows[5].actual - 80.0) < 0.02);
    QVERIFY(rows[5].actual != 80.0);
    QVERIFY(rows[6].actual >= 0 && rows[6].nominal == 0);
}

void tst_PartRun::reportHeader()
{
    PartRun run(demoProgram(QStringLiteral("Training/Ring Gauge 50")), 1);
    for (qsizetype i = 0; i < run.stepCount(); ++i)
        run.execute(i);
    const QString report = run.report({QStringLiteral("Ring Gauge 50"),
                                       QStringLiteral("TR-050"),
                                       QStringLiteral("2"),
                                       QStringLiteral("Demo CMM"),
                                       QStringLiteral("Demo Operator"),
                                       QDateTime(QDate(2026, 3, 2), QTime(7, 5))});
    const QStringList lines = report.split(u'\n');
    QCOMPARE(lines.value(0), QStringLiteral("Part      Ring Gauge 50 (TR-050 rev 2)"));
    QCOMPARE(lines.value(1), QStringLiteral("Measured  2026-03-02 07:05, Demo CMM"));
    QCOMPARE(lines.value(2), QStringLiteral("Operator  Demo Operator"));
    QCOMPARE(lines.value(3), QStringLiteral("Units     mm"));
    QVERIFY(lines.value(5).startsWith(QLatin1String("Feature  Row")));
    QVERIFY(lines.value(6).startsWith(QLatin1String("BORE     DI     50.0000    ")));
    QVERIFY(lines.value(7).startsWith(QLatin1String("BORE     RO      0.0000     ")));
}

void tst_PartRun::taughtFeaturesAreValidSteps_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("points");
    QTest::newRow("point") << "Point"
                           << "PNT1" << 1;
    QTest::newRow("line") << "Line"
                          << "LIN1" << 2;
    QTest::newRow("plane") << "Plane"
                           << "PLN2" << 4;
    QTest::newRow("circle") << "circle"
                            << "CIR3" << 4;
    QTest::newRow("cylinder") << "Cylinder"
                              << "CYL1" << 8;
    QTest::newRow("sphere") << "Sphere"
                            << "SPH1" << 5;
}

void tst_PartRun::taughtFeaturesAreValidSteps()
{
    QFETCH(QString, type);
    QFETCH(QString, name);
    QFETCH(int, points);
    HandMeasurement hand(3);
    // Names taken already, in any case, are passed over.
    const TaughtFeature f = hand.measure(
            type, {QStringLiteral("pln1"), QStringLiteral("CIR1"), QStringLiteral("CIR2")});
    QCOMPARE(f.name, name);
    QCOMPARE(f.touches.size(), points);
    QString why;
    const std::optional<PartStep> step = PartProgram::parseStep(f.stepText(), &why);
    QVERIFY2(step, qPrintable(why));
    QCOMPARE(step->name(), name);
    QVERIFY(qAbs(step->value(QStringLiteral("X")) - f.centre.x()) < 1e-4);
    if (f.size > 0)
        QVERIFY(qAbs(step->value(QStringLiteral("D")) - f.size) < 1e-4);
    QVERIFY(!step->text.contains(QLatin1String("-0.0000")));
}

QTEST_GUILESS_MAIN(tst_PartRun)
#include "tst_partrun.moc"
