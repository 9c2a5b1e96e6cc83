#pragma once

#include "commandqueue.h"
#include "commandtable.h"
#include "monitorgesture.h"
#include "shellwindow.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class MainToolbar;
class QLabel;
class QPushButton;
class QTimer;
class ScreenRes;
class Sidebar;
class StatusBar;
class StatusPanel;

// The main window: borderless and maximised, a toolbar of eight buttons that open the menus of
// the sidebar, the machine status panel and a status bar with the help line. Every piece of
// work arrives as a command word through PostCommand and runs from the window's own event
// loop, one at a time.
class FormMain : public QWidget, public CommandTable, public ShellWindow
{
    Q_OBJECT

public:
    explicit FormMain(QWidget *parent = nullptr);
    ~FormMain() override;

    // Prepares the window's state and shows it; false after reporting an error.
    bool Initialize();
    // Queues a command and posts a click of cmdPost; never runs the command itself.
    Q_INVOKABLE void PostCommand(const QString &sCmd);
    // Closes the window for good (the shell is ending).
    void Unload();

    // Whether a word is in the command table (tests, and the sidebar's sanity check).
    bool hasCommand(const QString &sWord) const { return m_commands.contains(sWord.toUpper()); }
    const CommandQueue &queue() const { return m_queue; }

    // Adds or replaces a word of the command table.
    void SetCommand(const QString &sWord, CommandWork work) override;

    // Focus, the exit menu, and the window brought to the top without staying there.
    void ShowShell();
    void SendToBack();

    // Presses toolbar button iMenu (0 to 7) and opens its menu; below 0 closes the sidebar.
    // Button 6 posts SHOWTEACHER instead and leaves the sidebar as it was.
    void SelectMenu(qint16 iMenu);
    // The menu opened last (never 6).
    qint16 currentMenu() const { return m_currentMenu; }
    // Shows sTip in the help line once the pointer has rested for a moment.
    Q_INVOKABLE void HelpTips(const QString &sTip);

    // The machine status panel.
    void MachineStart(bool bStart) override;
    void MachineStatus(qint16 iState, bool bActive) override;
    void MachineAgentChange(bool bAgent) override;
    void UpdateMachineSettings() override;
    void UpdateUserSettings() override;

    // Requests of other components, queued as SHOW and HARDTERMINATE.
    void requestShow() override { PostCommand(QStringLiteral("SHOW")); }
    void requestExit() override { PostCommand(QStringLiteral("HARDTERMINATE")); }
    QWidget *dialogParent() override { return this; }

    MainToolbar *toolbar() const { return m_toolbar; }
    Sidebar *sideBar() const { return m_sidebar; }
    StatusPanel *panel() const { return m_statusPanel; }
    const MonitorGesture &gesture() const { return m_gesture; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Load();
    void CommandProcess();
    void layoutWindow();
    void applyButtonMetrics(int iToolbarWidthPx);
    void statusPicturePressed();
    void showHelpTip();
    const ScreenRes &screenRes();

    QLabel *lblTitle = nullptr;
    QPushButton *cmdPost = nullptr;
    QWidget *picStatusHost = nullptr;
    QWidget *picInfoHost = nullptr;
    StatusBar *pnl3dStatusBar = nullptr;
    QTimer *tmrHelpTipTimer = nullptr;
    QString m_helpTipTag;
    MonitorGesture m_gesture;
    MainToolbar *m_toolbar = nullptr;
    Sidebar *m_sidebar = nullptr;
    StatusPanel *m_statusPanel = nullptr;
    std::unique_ptr<ScreenRes> m_ownScreenRes;
    CommandQueue m_queue;
    QHash<QString, CommandWork> m_commands;
    qint16 m_currentMenu = 1;
    bool m_unloading = false;
};
