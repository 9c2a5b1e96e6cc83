#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QLabel;
class QSvgRenderer;
class QWidget;

// The machine status panel of the main window: the machine picture with its state text, and the
// rows of the current machine's connection and options and of the user's settings. It fills two
// host widgets that the main window creates and places, and lays its controls out to fit them.
class StatusPanel : public QObject
{
    Q_OBJECT

public:
    // postCommand queues a command word in the main window (the only way to start work).
    StatusPanel(QWidget *statusHost,
                QWidget *infoHost,
                std::function<void(const QString &)> postCommand,
                QObject *parent = nullptr);
    ~StatusPanel() override;

    // A machine context started (true) or stopped (false). Errors while reading the machine
    // reach the caller; the picture and state text are already shown by then.
    void MachineStart(bool bStart);
    // The machine reported a state; bActive is true exactly for state 7. Errors while refreshing
    // the machine rows reach the caller.
    void MachineStatus(qint16 iState, bool bActive);
    // An agent started or ended; nothing to show.
    void MachineAgentChange(bool bAgent);
    // Refreshes the machine's type and options from the current context. Errors reach the caller.
    void UpdateMachineSettings();
    // Refreshes the user's settings; a value that cannot be read leaves its row as it was.
    void UpdateUserSettings();

    bool autoTeachPending() const { return m_autoTeachPending; }
    // The machine picture shown: 0 no machine, 1 started, 2 active; -1 before the first.
    int pictureIndex() const { return m_pictureIndex; }
    // Fits the controls to the hosts' current sizes (also done on every resize of a host).
    void relayout();

signals:
    // A press on the machine picture (the monitor-list gesture is counted by the main window).
    void statusPictureClicked();
    // The help line text for the pointer over the machine picture or the rows.
    void helpTip(const QString &sMessage);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createStatusControls();
    void createInfoControls();
    void showPicture(int index);
    void setStateText(const QString &sText);
    void setSetting(int index, const QString &sText);
    void layoutStatusHost();
    void layoutInfoHost();
    void renderPicture();
    // The picture of the index (0 to 2), read from its file at the first use.
    QSvgRenderer *machinePicture(int index);

    QWidget *picStatusHost;
    QWidget *picInfoHost;
    QLabel *picCMMStatus = nullptr;
    QLabel *lblCMMStatus = nullptr;
    QList<QLabel *> lblInfo;
    QList<QLabel *> lblSetting;
    QList<QSvgRenderer *> imgMachine;

    std::function<void(const QString &)> m_postCommand;
    int m_pictureIndex = -1;
    bool m_autoTeachPending = true;
};
