#include "alignmentprocedure.h"
#include "monitorsettings.h"
#include "simulatedcontroller.h"

#include <QSignalSpy>
#include <QTest>

// The simulated machine's controller, the monitors' stored settings and the alignment set-ups,
// without windows.
class tst_Simulation : public QObject
{
    Q_OBJECT

private slots:
    void movesEndReadyOrStopped_data();
    void movesEndReadyOrStopped();
    void movesNeedAReadyMachine();
    void resetAfterAFault();
    void monitorPositions_data();
    void monitorPositions();
    void monitorColours_data();
    void monitorColours();
    void fixtureAlignmentTouchesItsSpheres();
    void placingTurnsAboutThePivot();

private:
    static MachineConfig config();
    static void powerUp(SimulatedController &machine);
};

MachineConfig tst_Simulation::config()
{
    MachineConfig c;
    c.name = QStringLiteral("Test bridge");
    c.startupSeconds = 0;
    c.travel = QVector3D(800, 1000, 600);
    c.maxSpeed = 100000;
    return c;
}

void tst_Simulation::powerUp(SimulatedController &machine)
{
    machine.powerUp();
    QTRY_COMPARE(machine.state(), SimulatedController::Ready);
}

void tst_Simulation::movesEndReadyOrStopped_data()
{
    QTest::addColumn<QVector3D>("target");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<int>("state");
    QTest::newRow("within travel")
            << QVector3D(400, 500, 100) << false << true << int(SimulatedController::Ready);
    QTest::newRow("beyond X") << QVector3D(801, 500, 100) << false << false
                              << int(SimulatedController::Fault);
    QTest::newRow("below the table")
            << QVector3D(400, 500, -1) << false << false << int(SimulatedController::Fault);
    QTest::newRow("emergency stop")
            << QVector3D(400, 500, 100) << true << false << int(SimulatedController::Stopped);
}

void tst_Simulation::movesEndReadyOrStopped()
{
    QFETCH(QVector3D, target);
    QFETCH(bool, stop);
    QFETCH(bool, completed);
    QFETCH(int, state);
    SimulatedController machine(config());
    powerUp(machine);
    QSignalSpy finished(&machine, &SimulatedController::movesFinished);
    QSignalSpy touched(&machine, &SimulatedController::touched);
    QVERIFY(machine.runMoves({{QVector3D(400, 500, 300), false}, {target, true}}));
    QCOMPARE(machine.state(), SimulatedController::Busy);
    if (stop)
        machine.emergencyStop();
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), completed);
    QCOMPARE(int(machine.state()), state);
    QCOMPARE(touched.size(), completed ? 1 : 0);
    if (completed)
        QCOMPARE(machine.position(), target);
    // The probe never leaves the machine's travel.
    for (int i = 0; i < 3; ++i)
        QVERIFY(machine.position()[i] >= 0 && machine.position()[i] <= machine.config().travel[i]);
}

void tst_Simulation::movesNeedAReadyMachine()
{
    SimulatedController machine(config());
    QVERIFY(!machine.runMoves({{QVector3D(1, 1, 1), false}}));
    powerUp(machine);
    QVERIFY(!machine.runMoves({}));
    QVERIFY(machine.runMoves({{QVector3D(1, 1, 1), false}}));
    QVERIFY(!machine.runMoves({{QVector3D(2, 2, 2), false}}));
    QSignalSpy finished(&machine, &SimulatedController::movesFinished);
    machine.abortMoves();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(machine.state(), SimulatedController::Ready);
}

void tst_Simulation::resetAfterAFault()
{
    SimulatedController machine(config());
    powerUp(machine);
    QVERIFY(machine.runMoves({{QVector3D(0, 0, 700), false}}));
    QTRY_COMPARE(machine.state(), SimulatedController::Fault);
    QVERIFY(machine.prompt().contains(QLatin1String("axis Z")));
    QSignalSpy states(&machine, &SimulatedController::stateChanged);
    machine.reset();
    QTRY_COMPARE(machine.state(), SimulatedController::Ready);
    QCOMPARE(states.size(), 3);
    QCOMPARE(machine.position(), machine.home());
}

void tst_Simulation::monitorPositions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRectF>("expected");
    QTest::newRow("whole twips") << "60|5760|11040|5385" << QRectF(60, 5760, 11040, 5385);
    QTest::newRow("decimals") << "60|5760.5|100|2.25" << QRectF(60, 5760.5, 100, 2.25);
    QTest::newRow("three numbers") << "60|5760|11040" << QRectF();
    QTest::newRow("not a number") << "60|top|11040|5385" << QRectF();
    QTest::newRow("no width") << "60|5760|0|5385" << QRectF();
    QTest::newRow("empty") << "" << QRectF();
}

void tst_Simulation::monitorPositions()
{
    QFETCH(QString, text);
    QFETCH(QRectF, expected);
    const std::optional<QRectF> position = MonitorSettings::parsePosition(text);
    QCOMPARE(position.value_or(QRectF()), expected);
}

void tst_Simulation::monitorColours_data()
{
    QTest::addColumn<QString>("colors");
    QTest::addColumn<QColor>("feature");
    QTest::addColumn<QColor>("tempPoint");
    QTest::newRow("both") << "16711680|33023" << QColor(0, 0, 255) << QColor(255, 128, 0);
    QTest::newRow("none") << "" << QColor(0, 255, 0) << QColor(255, 0, 0);
    QTest::newRow("only one field") << "255" << QColor(255, 0, 0) << QColor(255, 0, 0);
    QTest::newRow("a word") << "green|16777215" << QColor(0, 255, 0) << QColor(255, 255, 255);
    QTest::newRow("beyond 24 bits") << "16777216|-1" << QColor(0, 255, 0) << QColor(255, 0, 0);
}

void tst_Simulation::monitorColours()
{
    QFETCH(QString, colors);
    QFETCH(QColor, feature);
    QFETCH(QColor, tempPoint);
    QCOMPARE(MonitorSettings::colourField(colors, 0, QColor(0, 255, 0)), feature);
    QCOMPARE(MonitorSettings::colourField(colors, 1, QColor(255, 0, 0)), tempPoint);
}

void tst_Simulation::fixtureAlignmentTouchesItsSpheres()
{
    const QVector3D centre(400, 500, 0);
    const AlignmentProcedure fixture = AlignmentProcedure::fixture(centre);
    QCOMPARE(fixture.features.size(), 3);
    QCOMPARE(fixture.touchCount(), 15);
    for (const AlignmentProcedure::Feature &sphere : fixture.features) {
        for (const AlignmentProcedure::Touch &t : sphere.touches) {
            QCOMPARE(qRound((t.touch - sphere.centre).length() * 1000), 12500);
            QVERIFY((t.approach - sphere.centre).length() > (t.touch - sphere.centre).length());
        }
    }
    const QList<SimulatedController::Move> moves = fixture.moves(0, 300);
    QCOMPARE(moves.size(), 5 * 3 + 2);
    QCOMPARE(moves.first().target.z(), 300.0f);
    QCOMPARE(moves.last().target.z(), 300.0f);
    QVERIFY(fixture.moves(3, 300).isEmpty());
}

void tst_Simulation::placingTurnsAboutThePivot()
{
    AlignmentProcedure p;
    p.features = {{QStringLiteral("P"),
                   QStringLiteral("Point"),
                   QVector3D(110, 0, 5),
                   0,
                   {{QVector3D(110, 0, 10), QVector3D(110, 0, 5)}}}};
    p.place(QVector3D(100, 0, 0), 90, QVector3D(1, 2, 0));
    QCOMPARE(qRound(p.features[0].centre.x()), 101);
    QCOMPARE(qRound(p.features[0].centre.y()), 12);
    QCOMPARE(p.features[0].centre.z(), 5.0f);
    QCOMPARE(qRound(p.features[0].touches[0].approach.y()), 12);
}

QTEST_GUILESS_MAIN(tst_Simulation)
#include "tst_simulation.moc"
