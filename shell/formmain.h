#pragma once

#include "commandqueue.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// The main window: borderless and maximised, it takes every command word through PostCommand
// and runs them from its own event loop, one at a time.
class FormMain : public QWidget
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
    bool HasCommand(const QString &sWord) const { return m_commands.contains(sWord.toUpper()); }
    const CommandQueue &Queue() const { return m_queue; }

    // A command's work: false when it ended the shell.
    using CommandWork = std::function<bool(const QString &sTail)>;
    // Adds or replaces a word of the command table.
    void SetCommand(const QString &sWord, CommandWork work);

    void ShowShell();
    void SendToBack();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Load();
    void CommandProcess();
    void layoutWindow();

    QLabel *lblTitle = nullptr;
    QPushButton *cmdPost = nullptr;
    QList<QLabel *> lblInfo;
    CommandQueue m_queue;
    QHash<QString, CommandWork> m_commands;
    qint16 m_currentMenu = 1;
    bool m_unloading = false;
};
