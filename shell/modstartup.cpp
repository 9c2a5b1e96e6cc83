#include "modstartup.h"

#include "application.h"
#include "applicationcommands.h"
#include "automation.h"
#include "automationbus.h"
#include "commands.h"
#include "contextmanager.h"
#include "dialogbase.h"
#include "featuredefaults.h"
#include "formkeyboard.h"
#include "formmain.h"
#include "formsplash.h"
#include "inspectioncommands.h"
#include "machinecommands.h"
#include "modglobals.h"
#include "modhelp.h"
#include "modmessagebox.h"
#include "modreport.h"
#include "modstringres.h"
#include "modutilities.h"
#include "partcommands.h"
#include "regentry.h"
#include "regstore.h"
#include "screenres.h"
#include "settingscommands.h"
#include "shellerror.h"
#include "storekeys.h"
#include "teachercommands.h"
#include "teachermanager.h"
#include "tolerancecommands.h"
#include "windowframes.h"

#include <QApplication>
#include <QDBusConnection>
#include <QMessageBox>
#include <QScopeGuard>

#include <cstdio>

namespace modStartup {

namespace {

// The leading whole number of the trimmed text; 0 when there is none.
qint32 leadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+'))
        ++end;
    while (end < t.size() && t[end].isDigit())
        ++end;
    bool ok = false;
    const qint32 value = t.left(end).toInt(&ok);
    return ok ? value : 0;
}

// A settings store that cannot be used is reported before anything else, in plain words: there
// are no strings yet to say it with.
bool storeUsable()
{
    try {
        RegStore::instance();
        return true;
    } catch (const ShellError &e) {
        std::fprintf(stderr, "zelksetup: %s\n", qPrintable(e.description()));
        QMessageBox::critical(nullptr, QStringLiteral("Zelk Set Up"), e.description());
        return false;
    }
}

// A working copy that cannot be made anew is kept as it is and the start goes on: the log
// says why, and the editor names what is missing when it is opened.
void rebuildInspectionDefaults(const QString &sUser)
{
    try {
        FeatureDefaults::ResetInspectionDefaults(sUser);
    } catch (const ShellError &e) {
        std::fprintf(stderr, "zelksetup: %s\n", e.what());
    }
}

// Set while Main runs the application's event loop: only then does the end of the shell end it.
bool g_mainLoopRunning = false;
int g_endPauseMs = 1000;
// The shell's classes on the session bus while Main runs; none in tests that start the shell
// themselves.
AutomationBus *g_bus = nullptr;

// Two shells would drive one machine: the bus name decides which one runs. Returns the exit
// status when this one must end, or -1 to go on (with or without a bus).
int claimBus(AutomationBus &bus)
{
    switch (bus.publish(QDBusConnection::sessionBus())) {
    case AutomationBus::Outcome::Published:
        return -1;
    case AutomationBus::Outcome::NoBus:
        std::fprintf(stderr,
                     "zelksetup: automation not published on the session bus: %s\n",
                     qPrintable(bus.lastError()));
        return -1;
    case AutomationBus::Outcome::OtherShellShown:
        return 0;
    case AutomationBus::Outcome::OtherShellSilent:
        std::fprintf(stderr,
                     "zelksetup: another shell of this user runs but did not answer: %s\n",
                     qPrintable(bus.lastError()));
        return 1;
    }
    return -1;
}

// The managers meet only here: the main window is their shell window, stopping a context
// closes the teacher, and each subsystem adds its command words to the window's table.
void connectSubsystems(FormMain &form, ContextManager &contexts, TeacherManager &teacher)
{
    contexts.setShellWindow(&form);
    QObject::connect(&contexts,
                     &ContextManager::contextStopping,
                     &teacher,
                     &TeacherManager::contextStopping);
    modCommands::RegisterCommands(form);
    modMachineCommands::RegisterCommands(form, contexts);
    modTeacherCommands::RegisterCommands(form, teacher);
    modSettingsCommands::RegisterCommands(form, contexts, teacher);
    modPartCommands::RegisterCommands(form, contexts, gPartProjectManager);
    modToleranceCommands::RegisterCommands(form, contexts);
    modApplicationCommands::RegisterCommands(form, contexts);
    modInspectionCommands::RegisterCommands(form, contexts);
}

} // namespace

int endPause()
{
    return g_endPauseMs;
}

void setEndPause(int iMilliseconds)
{
    g_endPauseMs = iMilliseconds;
}

int Main()
{
    WindowFrames::install();
    Application application;
    AutomationBus bus(application);
    if (const int status = claimBus(bus); status >= 0)
        return status;
    g_bus = &bus;
    const auto unpublish = qScopeGuard([] { g_bus = nullptr; });
    if (!storeUsable())
        return 2;
    modMessageBox::SetMessageBoxTouch(true);
    delete gScreenRes;
    gScreenRes = new ScreenRes;
    try {
        gScreenRes->Initialize(ScreenRes::ScreenWidthTwips(), ScreenRes::TwipsPerPixel());
    } catch (const ShellError &e) {
        // Without the context server the question is unanswered; the scaling stays usable.
        std::fprintf(stderr, "zelksetup: %s\n", e.what());
    }
    gScreenRes->SetXAspect(1.18f);
    gScreenRes->SetYAspect(1.3f);
    {
        FormSplash splash;
        splash.exec();
    }
    const auto releaseScaling = [] {
        delete gScreenRes;
        gScreenRes = nullptr;
    };
    if (!StartShell()) {
        EndShell();
        releaseScaling();
        return 1;
    }
    g_mainLoopRunning = true;
    const int status = QApplication::exec();
    g_mainLoopRunning = false;
    releaseScaling();
    return status;
}

bool StartShell()
{
    // Also here for the tests, which start the shell without Main.
    WindowFrames::install();
    try {
        RegEntry reg;
        reg.OpenKey(StoreKeys::settings);
        gLanguage = leadingNumber(reg.GetString(QStringLiteral("DefaultLanguage")));
        modStringRes::InitResourceStrings();
        modStringRes::SetResourceLanguage(gLanguage);
        modReport::setNotifier([](const QString &sText, qint16 iOptions, const QString &sTitle) {
            modMessageBox::ShowMessage(sText, iOptions, sTitle);
        });
        modHelp::SetTextInput([](const QString &sPrompt, const QString &sText) {
            try {
                FormKeyboard keyboard(QApplication::activeWindow());
                return keyboard.InputString(sPrompt, sText, -1);
            } catch (const ShellError &error) {
                modReport::ReportError(error);
                return sText;
            }
        });
        modHelp::InitHelp(gLanguage, QStringLiteral("Tq"));
        DialogBase::SetHelpHandler([](QWidget *w, qint32 id) { modHelp::ShowHelpContext(w, id); });

        gContextManager = new ContextManager(gLanguage);
        if (!gContextManager->Initialize())
            return false;
        rebuildInspectionDefaults(gContextManager->CurrentUser());

        gTeacherManager = new TeacherManager(*gContextManager);
        if (!gTeacherManager->Initialize())
            return false;

        reg.OpenKey(StoreKeys::settings);
        // A second start in the same process replaces the object; the first is released.
        delete gPartProjectManager;
        gPartProjectManager = nullptr;
        gPartProjectManager = Automation::CreateObject(
                reg.GetString(QStringLiteral("PartProjectManagerProgID")));

        gFormMain = new FormMain;
        connectSubsystems(*gFormMain, *gContextManager, *gTeacherManager);
        if (g_bus)
            g_bus->setManagers(gContextManager, gTeacherManager);
        if (!gFormMain->Initialize())
            return false;
        if (!gContextManager->LastMachine().isEmpty())
            gContextManager->StartContext(gContextManager->LastMachine());
        return true;
    } catch (const ShellError &e) {
        modReport::ReportError(e);
        EndShell();
        return false;
    }
}

void EndShell()
{
    try {
        if (gFormMain) {
            FormMain *form = gFormMain;
            gFormMain = nullptr;
            if (gContextManager)
                gContextManager->setShellWindow(nullptr);
            form->Unload();
            form->deleteLater();
        }
    } catch (...) {
    }
    if (g_bus)
        g_bus->setManagers(nullptr, nullptr);
    try {
        if (gTeacherManager) {
            TeacherManager *teacher = gTeacherManager;
            gTeacherManager = nullptr;
            teacher->Terminate();
            delete teacher;
        }
    } catch (...) {
    }
    modUtilities::PumpEvents(g_endPauseMs);
    try {
        if (gContextManager && gContextManager->CurrentContext())
            gContextManager->StopContext();
    } catch (...) {
    }
    try {
        if (gContextManager) {
            ContextManager *context = gContextManager;
            gContextManager = nullptr;
            context->Terminate();
            delete context;
        }
    } catch (...) {
    }
    // Windows of other components (help, monitors) must not keep the process alive.
    if (g_mainLoopRunning)
        QCoreApplication::exit(0);
}

} // namespace modStartup
