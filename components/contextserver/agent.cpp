#include "agent.h"

#include "agentwindow.h"
#include "simulatedcontroller.h"

#include <QRandomGenerator>

namespace {

// How far off the operator places a part or fixture: a little shifted and turned.
constexpr double PlacementShiftMm = 1.5;
constexpr double PlacementTurnDegrees = 0.8;
// What the probing adds on top of the placement: the spread of a good machine.
constexpr double ProbingSpreadMm = 0.002;

double spread(double limit)
{
    return (QRandomGenerator::global()->generateDouble() * 2 - 1) * limit;
}

} // namespace

Agent::Agent(Kind kind, QObject *parent)
    : QObject(parent)
    , m_kind(kind)
{}

Agent::~Agent()
{
    if (m_machine) {
        disconnect(m_machine, nullptr, this, nullptr);
        if (m_measuring)
            m_machine->abortMoves();
    }
    if (m_window) {
        m_window->closeByAgent();
        m_window->deleteLater();
    }
}

bool Agent::usePartProgram(const QString &sInfoFile, const QVector3D &tableCentre, QString *error)
{
    std::optional<AlignmentProcedure> procedure
            = AlignmentProcedure::fromPartProgram(sInfoFile, tableCentre, error);
    if (!procedure)
        return false;
    m_procedure = *procedure;
    m_procedureSet = true;
    return true;
}

void Agent::start(SimulatedController *machine, const QString &sCommandText, bool bTouchScreen)
{
    m_machine = machine;
    m_commandText = sCommandText;
    const QVector3D centre = machine->tableCentre();
    if (!m_procedureSet) {
        m_procedure = m_kind == FixtureAlignment ? AlignmentProcedure::fixture(centre)
                                                 : AlignmentProcedure::userAlignment(centre);
    }
    m_rotation = spread(PlacementTurnDegrees);
    m_shift = QVector3D(float(spread(PlacementShiftMm)), float(spread(PlacementShiftMm)), 0);
    m_procedure.place(centre, m_rotation, m_shift);

    m_window = new AgentWindow(m_procedure.title, m_procedure.instructions);
    for (const AlignmentProcedure::Feature &f : std::as_const(m_procedure.features)) {
        m_window->addFeature(
                QStringLiteral("%1 %2  (%3 points)").arg(f.type, f.name).arg(f.touches.size()));
    }
    m_window->setProgress(0, m_procedure.touchCount());
    m_window->setMessage(QStringLiteral("Press Measure when the set-up is ready."));
    m_window->setTouchSized(bTouchScreen);
    connect(m_window, &AgentWindow::measureRequested, this, &Agent::measure);
    connect(m_window, &AgentWindow::doneRequested, this, [this] { finish(Done); });
    connect(m_window, &AgentWindow::cancelRequested, this, &Agent::interrupt);
    connect(m_window, &AgentWindow::shellRequested, this, &Agent::shellRequested);
    connect(machine, &SimulatedController::touched, this, &Agent::onTouched);
    connect(machine, &SimulatedController::movesFinished, this, &Agent::onMovesFinished);
    m_running = true;
    showTop();
}

void Agent::showTop()
{
    if (!m_window)
        return;
    if (m_window->isMinimized())
        m_window->showNormal();
    else
        m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void Agent::interrupt()
{
    if (!m_running)
        return;
    if (m_measuring) {
        m_measuring = false;
        if (m_machine)
            m_machine->abortMoves();
    }
    finish(Cancelled);
}

void Agent::measure()
{
    if (!m_running || m_measuring || !m_window || m_feature >= m_procedure.features.size())
        return;
    if (!m_machine || m_machine->state() != SimulatedController::Ready) {
        const QString state = m_machine ? SimulatedController::stateName(m_machine->state())
                                        : QStringLiteral("gone");
        m_window->setMessage(QStringLiteral("The machine is not ready (%1). Wait until it is, or "
                                            "reset it on the prompt monitor, then press Measure.")
                                     .arg(state),
                             true);
        return;
    }
    measureFeature();
}

void Agent::measureFeature()
{
    // Every feature still to measure in one run, so the machine stays busy until the end.
    const float safeZ
            = qMin(m_machine->config().travel.z() - 5.0f, m_procedure.highestPoint() + 40.0f);
    QList<SimulatedController::Move> moves;
    for (int i = m_feature; i < m_procedure.features.size(); ++i)
        moves += m_procedure.moves(i, safeZ);
    m_touchesBeforeFeature = m_touchesDone;
    m_measuring = true;
    if (!m_machine->runMoves(moves)) {
        m_measuring = false;
        m_window->setMessage(QStringLiteral("The machine refused the moves."), true);
        return;
    }
    const AlignmentProcedure::Feature &f = m_procedure.features[m_feature];
    m_window->setFeatureState(m_feature, AgentWindow::Measuring);
    m_window->setMeasureEnabled(false);
    m_window->setMessage(QStringLiteral("Probing %1 %2.").arg(f.type.toLower(), f.name));
    m_machine->setPrompt(
            QStringLiteral("%1: probing %2 %3").arg(m_procedure.title, f.type.toLower(), f.name));
}

void Agent::onTouched()
{
    if (!m_measuring || !m_window)
        return;
    ++m_touchesDone;
    m_window->setProgress(m_touchesDone, m_procedure.touchCount());
    const AlignmentProcedure::Feature &f = m_procedure.features[m_feature];
    if (m_touchesDone - m_touchesBeforeFeature < f.touches.size())
        return;
    m_window->setFeatureState(m_feature, AgentWindow::Measured);
    if (m_machine)
        m_machine->reportFeature(f.name, f.centre, f.size);
    m_touchesBeforeFeature = m_touchesDone;
    if (++m_feature < m_procedure.features.size()) {
        const AlignmentProcedure::Feature &next = m_procedure.features[m_feature];
        m_window->setFeatureState(m_feature, AgentWindow::Measuring);
        m_window->setMessage(QStringLiteral("Probing %1 %2.").arg(next.type.toLower(), next.name));
        if (m_machine) {
            m_machine->setPrompt(QStringLiteral("%1: probing %2 %3")
                                         .arg(m_procedure.title, next.type.toLower(), next.name));
        }
    }
}

void Agent::onMovesFinished(bool bCompleted)
{
    if (!m_measuring || !m_window)
        return;
    m_measuring = false;
    if (bCompleted && m_feature >= m_procedure.features.size()) {
        m_window->setResult(resultText());
        m_window->setMessage(
                QStringLiteral("All features are measured. Press Done to keep the alignment."));
        m_window->setDoneEnabled(true);
        if (m_machine)
            m_machine->setPrompt(QStringLiteral("%1 complete").arg(m_procedure.title));
        return;
    }
    // The feature that was cut short is measured again from its first point.
    m_touchesDone = m_touchesBeforeFeature;
    m_window->setProgress(m_touchesDone, m_procedure.touchCount());
    if (m_feature < m_procedure.features.size())
        m_window->setFeatureState(m_feature, AgentWindow::Waiting);
    const QString why = m_machine ? m_machine->prompt() : QString();
    m_window->setMessage(QStringLiteral("Measuring stopped: %1\nWhen the machine is ready again, "
                                        "press Measure to go on.")
                                 .arg(why),
                         true);
    m_window->setMeasureEnabled(true);
}

void Agent::finish(int iCode)
{
    if (!m_running)
        return;
    m_running = false;
    if (m_machine)
        disconnect(m_machine, nullptr, this, nullptr);
    if (m_window)
        m_window->closeByAgent();
    emit ended(iCode);
}

QString Agent::resultText() const
{
    const AlignmentProcedure::Feature &first = m_procedure.features.first();
    if (m_kind == FixtureAlignment && !m_procedureSet) {
        QStringList diameters;
        for (const AlignmentProcedure::Feature &f : m_procedure.features)
            diameters << QString::number(f.size + spread(ProbingSpreadMm), 'f', 4);
        return QStringLiteral("Fixture coordinate system set: origin on %1 at X %2  Y %3  Z %4 mm, "
                              "turned %5° about Z. Sphere diameters %6 mm.")
                .arg(first.name)
                .arg(double(first.centre.x()) + spread(ProbingSpreadMm), 0, 'f', 4)
                .arg(double(first.centre.y()) + spread(ProbingSpreadMm), 0, 'f', 4)
                .arg(double(first.centre.z()) + spread(ProbingSpreadMm), 0, 'f', 4)
                .arg(m_rotation + spread(0.001), 0, 'f', 4)
                .arg(diameters.join(QStringLiteral(", ")));
    }
    return QStringLiteral("Alignment set: the part lies X %1  Y %2 mm from where it was expected, "
                          "turned %3° about Z.")
            .arg(double(m_shift.x()) + spread(ProbingSpreadMm), 0, 'f', 4)
            .arg(double(m_shift.y()) + spread(ProbingSpreadMm), 0, 'f', 4)
            .arg(m_rotation + spread(0.001), 0, 'f', 4);
}
