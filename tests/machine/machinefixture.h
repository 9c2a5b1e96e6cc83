#pragma once

#include "contextmanager.h"
#include "shellfixture.h"
#include "shellwindow.h"

#include <QStringList>

#include <memory>

// The main window as the machine and teacher subsystems see it: every call recorded.
class RecordingWindow : public ShellWindow
{
public:
    void MachineStart(bool bStart) override { calls << (bStart ? "started" : "stopped"); }
    void MachineStatus(qint16 iState, bool bActive) override
    {
        calls << QStringLiteral("state %1%2").arg(iState).arg(bActive ? " active" : "");
    }
    void MachineAgentChange(bool bAgent) override { calls << (bAgent ? "agent" : "no agent"); }
    void UpdateMachineSettings() override { calls << "machine settings"; }
    void UpdateUserSettings() override { calls << "user settings"; }
    void requestShow() override { calls << "show"; }
    void requestExit() override { calls << "exit"; }
    QWidget *dialogParent() override { return nullptr; }

    QStringList calls;
};

// The demo installation with a context manager of its own on a recording window; no shell.
class MachineFixture : public ShellFixture
{
public:
    MachineFixture()
        : manager(std::make_unique<ContextManager>(1033))
    {
        manager->setShellWindow(&window);
    }

    RecordingWindow window;
    std::unique_ptr<ContextManager> manager;
};
