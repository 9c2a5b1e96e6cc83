#pragma once

#include "machineconfig.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QVector3D>

class QTimer;

// A simulated CMM controller: powers up through its states to "ready", homes, moves the probe
// along planned moves at the machine's speed, and stops on an emergency stop or a limit.
// Positions are machine coordinates in mm, from 0 to the travel of each axis.
class SimulatedController : public QObject
{
    Q_OBJECT

public:
    // The states the machine reports (event 1).
    enum State {
        Off = 0,
        Starting = 1,
        NotAvailable = 2,
        Initialising = 3,
        Homing = 4,
        Busy = 5,
        Stopped = 6,
        Ready = 7,
        Fault = 8,
    };

    struct Move
    {
        QVector3D target;
        bool touch = false; // a probing move: slower, and the end is a touched point
    };

    explicit SimulatedController(const MachineConfig &config, QObject *parent = nullptr);

    // The operator's word for a state ("Ready", "Homing").
    static QString stateName(int iState);
    ~SimulatedController() override;

    const MachineConfig &config() const { return m_config; }
    State state() const { return m_state; }
    QVector3D position() const { return m_position; }
    QString prompt() const { return m_prompt; }
    QVector3D home() const;
    // The middle of the table's top, where parts and fixtures stand.
    QVector3D tableCentre() const;

    // Starts the power-up sequence (Starting, Initialising, Homing, Ready) over the
    // configured start-up time. The first state follows from the event loop.
    void powerUp();
    // Takes a changed configuration; a machine held up by its configuration starts again.
    void configure(const MachineConfig &config);
    // Runs the moves one after another (Busy, then Ready). False when the machine is not ready.
    bool runMoves(const QList<Move> &moves);
    // Ends the running moves where the probe is; the machine is ready again.
    void abortMoves();
    void emergencyStop();
    // A message for the operator (shown by the prompt monitor) without a change of state.
    void setPrompt(const QString &sPrompt);
    void reportFeature(const QString &sName, const QVector3D &centre, double size);
    // Homes again after a stop or a fault.
    void reset();
    // Stops every timer; nothing is reported afterwards.
    void shutDown();

signals:
    void stateChanged(int iState);
    // The machine key was read again (name, options, travel may differ).
    void configChanged();
    void promptChanged(const QString &sPrompt);
    void positionChanged(const QVector3D &position);
    void touched(const QVector3D &point);
    // An agent finished a feature: its centre (machine coordinates) and size in mm.
    void featureMeasured(const QString &sName, const QVector3D &centre, double size);
    // The moves of runMoves ended: completed, or cut short by a stop, a fault or abortMoves.
    void movesFinished(bool bCompleted);

private:
    void setState(State state, const QString &sPrompt);
    void step();
    void startMotion(const QList<Move> &moves, double speed);
    void tick();
    void finishMotion(bool bCompleted);
    bool withinTravel(const QVector3D &point, QString *why) const;

    MachineConfig m_config;
    State m_state = Off;
    QString m_prompt;
    QVector3D m_position;
    QTimer *m_sequence = nullptr;
    QTimer *m_motionTimer = nullptr;
    QList<Move> m_moves;
    QVector3D m_moveStart;
    QElapsedTimer m_moveClock;
    double m_speed = 0;
    bool m_homing = false;
    bool m_running = false;
    int m_nextStep = 0;
};
