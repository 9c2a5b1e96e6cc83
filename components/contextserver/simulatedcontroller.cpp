#include "simulatedcontroller.h"

#include <QTimer>

namespace {

constexpr int TickMs = 40;
// Probing moves run at a tenth of the machine's speed, as a controller slows down to touch.
constexpr double TouchSpeedFactor = 0.1;

const char *const AxisNames[] = {"X", "Y", "Z"};

} // namespace

SimulatedController::SimulatedController(const MachineConfig &config, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_sequence(new QTimer(this))
    , m_motionTimer(new QTimer(this))
{
    m_sequence->setSingleShot(true);
    m_motionTimer->setInterval(TickMs);
    connect(m_sequence, &QTimer::timeout, this, &SimulatedController::step);
    connect(m_motionTimer, &QTimer::timeout, this, &SimulatedController::tick);
    // Where the machine was left when it was switched off.
    m_position = QVector3D(0.45f, 0.55f, 0.4f) * m_config.travel;
}

SimulatedController::~SimulatedController() = default;

QString SimulatedController::stateName(int iState)
{
    switch (iState) {
    case Off:
        return QStringLiteral("Off");
    case Starting:
        return QStringLiteral("Starting");
    case NotAvailable:
        return QStringLiteral("Not available");
    case Initialising:
        return QStringLiteral("Initialising");
    case Homing:
        return QStringLiteral("Homing");
    case Busy:
        return QStringLiteral("Busy");
    case Stopped:
        return QStringLiteral("Stopped");
    case Ready:
        return QStringLiteral("Ready");
    case Fault:
        return QStringLiteral("Fault");
    default:
        return QStringLiteral("State %1").arg(iState);
    }
}

void SimulatedController::reportFeature(const QString &sName, const QVector3D &centre, double size)
{
    emit featureMeasured(sName, centre, size);
}

QVector3D SimulatedController::home() const
{
    return QVector3D(0, 0, m_config.travel.z());
}

QVector3D SimulatedController::tableCentre() const
{
    return QVector3D(m_config.travel.x() / 2, m_config.travel.y() / 2, 0);
}

void SimulatedController::powerUp()
{
    m_sequence->stop();
    m_motionTimer->stop();
    m_homing = false;
    m_nextStep = 0;
    m_sequence->start(0);
}

void SimulatedController::configure(const MachineConfig &config)
{
    m_config = config;
    emit configChanged();
    if (m_state == Fault || m_state == NotAvailable)
        powerUp();
}

void SimulatedController::step()
{
    const int quarter = m_config.startupSeconds * 1000 / 4;
    switch (m_nextStep++) {
    case 0:
        setState(Starting, QStringLiteral("Controller starting"));
        if (!m_config.simulated)
            m_nextStep = 10;
        m_sequence->start(quarter);
        break;
    case 1:
        setState(Initialising, QStringLiteral("Checking scales and axis drives"));
        m_sequence->start(quarter);
        break;
    case 2: {
        const QString problem = m_config.problem();
        if (!problem.isEmpty()) {
            setState(Fault, problem);
            break;
        }
        setState(
                Homing,
                QStringLiteral("Homing: the machine moves to its reference position. Keep clear."));
        const double seconds = 2.0 * quarter / 1000.0;
        const double distance = (home() - m_position).length();
        m_homing = true;
        startMotion({{home(), false}}, seconds > 0 ? distance / seconds : 0);
        break;
    }
    case 10:
        setState(NotAvailable,
                 QStringLiteral("No controller answers: this computer runs %1 only as a simulated "
                                "machine (Simulated of the machine key is false).")
                         .arg(m_config.name));
        break;
    default:
        break;
    }
}

void SimulatedController::setPrompt(const QString &sPrompt)
{
    if (sPrompt == m_prompt)
        return;
    m_prompt = sPrompt;
    emit promptChanged(m_prompt);
}

void SimulatedController::setState(State state, const QString &sPrompt)
{
    m_state = state;
    emit stateChanged(int(state));
    setPrompt(sPrompt);
}

bool SimulatedController::runMoves(const QList<Move> &moves)
{
    if (m_state != Ready || moves.isEmpty())
        return false;
    m_running = true;
    setState(Busy, QStringLiteral("Machine moving"));
    startMotion(moves, m_config.maxSpeed);
    return true;
}

void SimulatedController::startMotion(const QList<Move> &moves, double speed)
{
    m_moves = moves;
    m_speed = speed;
    m_moveStart = m_position;
    m_moveClock.start();
    QString why;
    if (!withinTravel(m_moves.first().target, &why)) {
        setState(Fault, why);
        finishMotion(false);
        return;
    }
    m_motionTimer->start();
}

void SimulatedController::tick()
{
    if (m_moves.isEmpty()) {
        finishMotion(true);
        return;
    }
    const Move &move = m_moves.first();
    const double speed = move.touch ? m_speed * TouchSpeedFactor : m_speed;
    const double distance = (move.target - m_moveStart).length();
    const double seconds = m_moveClock.elapsed() / 1000.0;
    // A speed of 0 means "arrive at the next tick" (a machine that starts at once).
    const double done = speed > 0 && distance > 0 ? seconds * speed / distance : 1.0;
    if (done < 1.0) {
        m_position = m_moveStart + (move.target - m_moveStart) * float(done);
        emit positionChanged(m_position);
        return;
    }
    m_position = move.target;
    emit positionChanged(m_position);
    if (move.touch)
        emit touched(m_position);
    m_moves.removeFirst();
    if (m_moves.isEmpty()) {
        finishMotion(true);
        return;
    }
    m_moveStart = m_position;
    m_moveClock.restart();
    QString why;
    if (!withinTravel(m_moves.first().target, &why)) {
        setState(Fault, why);
        finishMotion(false);
    }
}

void SimulatedController::finishMotion(bool bCompleted)
{
    m_motionTimer->stop();
    m_moves.clear();
    if (m_homing) {
        m_homing = false;
        if (bCompleted)
            setState(Ready, QStringLiteral("Machine ready"));
        return;
    }
    if (!m_running)
        return;
    m_running = false;
    if (bCompleted && m_state == Busy)
        setState(Ready, QStringLiteral("Machine ready"));
    emit movesFinished(bCompleted);
}

void SimulatedController::abortMoves()
{
    if (!m_running)
        return;
    m_motionTimer->stop();
    m_moves.clear();
    m_running = false;
    if (m_state == Busy)
        setState(Ready, QStringLiteral("Machine ready"));
    emit movesFinished(false);
}

void SimulatedController::emergencyStop()
{
    if (m_state == Off || m_state == NotAvailable || m_state == Stopped)
        return;
    m_sequence->stop();
    m_homing = false;
    const bool wasRunning = m_running;
    m_running = false;
    m_motionTimer->stop();
    m_moves.clear();
    setState(Stopped,
             QStringLiteral("Emergency stop: the machine stopped where it was. Press Reset to home "
                            "it again."));
    if (wasRunning)
        emit movesFinished(false);
}

void SimulatedController::reset()
{
    if (m_state != Stopped && m_state != Fault)
        return;
    m_nextStep = 1;
    m_sequence->start(0);
}

void SimulatedController::shutDown()
{
    m_sequence->stop();
    m_motionTimer->stop();
    m_moves.clear();
    m_running = false;
    m_homing = false;
    m_state = Off;
}

bool SimulatedController::withinTravel(const QVector3D &point, QString *why) const
{
    constexpr float Slack = 0.001f;
    for (int i = 0; i < 3; ++i) {
        if (point[i] < -Slack || point[i] > m_config.travel[i] + Slack) {
            *why = QStringLiteral("Limit: axis %1 would leave its travel (0 to %2 mm) at %3 mm. "
                                  "The move was stopped; press Reset to home the machine.")
                           .arg(QLatin1String(AxisNames[i]))
                           .arg(double(m_config.travel[i]))
                           .arg(double(point[i]), 0, 'f', 1);
            return false;
        }
    }
    return true;
}
