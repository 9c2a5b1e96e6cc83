#pragma once

#include "agentwindow.h"
#include "alignmentprocedure.h"

#include <QObject>
#include <QPointer>

class SimulatedController;

// An alignment agent: made by ProgID like any component, then run by a machine context on its
// machine. Its window leads the operator through the measurement; the agent ends as done
// (code 1) or cancelled (code 2).
class Agent : public QObject
{
    Q_OBJECT

public:
    enum Kind { FixtureAlignment, UserAlignment };
    enum EndCode { Done = 1, Cancelled = 2 };

    explicit Agent(Kind kind, QObject *parent = nullptr);
    ~Agent() override;

    Kind kind() const { return m_kind; }
    QString commandText() const { return m_commandText; }
    bool isRunning() const { return m_running; }
    AgentWindow *window() const { return m_window; }

    // Measures a part program's alignment (the "@...partinfo.ini@" form of an agent command)
    // in place of the agent's own set-up. False with the reason when the part cannot be used.
    bool usePartProgram(const QString &sInfoFile, const QVector3D &tableCentre, QString *error);
    // Opens the agent's window for the machine; sCommandText is what the agent was started by.
    void start(SimulatedController *machine, const QString &sCommandText, bool bTouchScreen);
    void showTop();
    // Ends the agent as cancelled without asking (another agent interrupts it, the context ends).
    void interrupt();

signals:
    void ended(int iCode);
    // The operator asks for the set-up shell.
    void shellRequested();

private:
    void measure();
    void measureFeature();
    void onMovesFinished(bool bCompleted);
    void onTouched();
    void finish(int iCode);
    QString resultText() const;

    Kind m_kind;
    QString m_commandText;
    AlignmentProcedure m_procedure;
    bool m_procedureSet = false;
    QPointer<SimulatedController> m_machine;
    QPointer<AgentWindow> m_window;
    bool m_running = false;
    bool m_measuring = false;
    int m_feature = 0;
    int m_touchesDone = 0;
    int m_touchesBeforeFeature = 0;
    double m_rotation = 0;
    QVector3D m_shift;
};
