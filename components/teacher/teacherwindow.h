#pragma once

#include "teachersession.h"

#include <QPointer>
#include <QWidget>

class ElidingLabel;
class MeasurePage;
class ProgramPage;
class QButtonGroup;
class QLabel;
class QMessageBox;
class QPushButton;
class QStackedWidget;
class RunPage;

// The teacher's window: the part being worked on, the three modes (Measure, Run, Program),
// a message line, and the buttons that close the teacher or ask the set-up shell to exit.
class TeacherWindow : public QWidget
{
    Q_OBJECT

public:
    enum Mode { MeasureMode, RunMode, ProgramMode };

    explicit TeacherWindow(const TeacherSession &session, QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    static QString modeName(Mode mode);
    // Program mode on the part of the information file.
    void editPart(const QString &sInfoFile);
    void bringToFront();

    // Unsaved work: hand-measured features or a changed program.
    bool isDirty() const;
    bool runInProgress() const;
    // The part whose editing the shell is told about; "" when nothing is being edited.
    QString editedPart() const;
    // Ends the work on the part: the program closes, the run returns to the quick-teach part.
    void closePart();
    // Closes the window, asking first when there is unsaved work. bByShell: the shell asked,
    // so the operator may save or discard but not keep the teacher open.
    void requestClose(bool bByShell);
    // Closes at once without asking (the teacher ends); unsaved text goes to a recovery file.
    void closeNow();
    bool isClosed() const { return m_closed; }
    // Opens a closed window again in the mode it had.
    void reopen();

    void showMessage(const QString &sText, bool bProblem);

    MeasurePage *measurePage() const { return m_measure; }
    RunPage *runPage() const { return m_run; }
    ProgramPage *programPage() const { return m_program; }

signals:
    void modeChanged(int iMode);
    void editingChanged();
    void exitRequested();
    // The window closed; bByOperator when the operator closed it.
    void closed(bool bByOperator);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void switchTo(Mode mode, bool bOpenQuickTeach);
    bool saveAll();
    void finishClose(bool bByOperator);
    void updateTitle();

    TeacherSession m_session;
    Mode m_mode = MeasureMode;
    bool m_closed = false;
    bool m_closingByCode = false;
    QPointer<QMessageBox> m_question;
    ElidingLabel *lblTitle = nullptr;
    ElidingLabel *lblMachine = nullptr;
    QButtonGroup *m_modes = nullptr;
    QStackedWidget *m_pages = nullptr;
    MeasurePage *m_measure = nullptr;
    RunPage *m_run = nullptr;
    ProgramPage *m_program = nullptr;
    QLabel *lblMessage = nullptr;
    QPushButton *cmdExit = nullptr;
    QPushButton *cmdClose = nullptr;
};
