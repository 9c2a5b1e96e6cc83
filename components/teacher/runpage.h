#pragma once

#include "partprogram.h"
#include "partrun.h"

#include <QWidget>

#include <memory>

class ElidingComboBox;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;
class TeacherSession;

// Run mode: runs a part's compiled program on the machine step by step, shows the values and
// their tolerances, and writes the report into the part's Reports folder.
class RunPage : public QWidget
{
    Q_OBJECT

public:
    explicit RunPage(const TeacherSession *session, QWidget *parent = nullptr);

    // Lists the repository's compiled parts again, keeping the chosen one.
    void refreshParts();
    void selectPart(const QString &sInfoFile);
    QString selectedPart() const;
    QString selectedPartName() const;
    // A run started and not yet ended (it may wait for the machine).
    bool inProgress() const { return m_run && !m_finished; }
    QString lastReport() const { return m_lastReport; }

    void start();
    void stop();

signals:
    void message(const QString &sText, bool bProblem);
    void progressChanged(bool bInProgress);
    void partChanged();

private:
    void begin();
    void tick();
    void finishStep();
    void pause(int iState);
    void showRows();
    void writeReport();
    void updateButtons();

    const TeacherSession *m_session;
    PartProgram m_part;
    std::unique_ptr<PartRun> m_run;
    qsizetype m_step = 0;
    bool m_running = false;
    bool m_waitingForMachine = false;
    bool m_finished = false;
    QString m_lastReport;
    QTimer *m_timer = nullptr;
    ElidingComboBox *cboPart = nullptr;
    QListWidget *lstSteps = nullptr;
    QTableWidget *tblResults = nullptr;
    QProgressBar *prgRun = nullptr;
    QPushButton *cmdStart = nullptr;
    QPushButton *cmdStop = nullptr;
};
