#include "modstartup.h"

#include "automation.h"
#include "contextmanager.h"
#include "dialogbase.h"
#include "formkeyboard.h"
#include "formmain.h"
#include "formsplash.h"
#include "modglobals.h"
#include "modhelp.h"
#include "modmessagebox.h"
#include "modstringres.h"
#include "regentry.h"
#include "regstore.h"
#include "screenres.h"
#include "shellerror.h"
#include "teachermanager.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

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

void rebuildInspectionDefaults(const QString &sUser)
{
    RegEntry reg;
    if (reg.TestKey(sUser + QLatin1String("\\InspectionDefaults"))) {
        reg.OpenKey(sUser);
        reg.DeleteKey(QStringLiteral("InspectionDefaults"));
    }
    reg.OpenKey(sUser + QLatin1String("\\FeatureDefaultSettings"));
    reg.Copy(sUser + QLatin1String("\\InspectionDefaults"));
}

// Set while Main runs the application's event loop: only then does the end of the shell end it.
bool g_mainLoopRunning = false;

} // namespace

void PumpEvents(int iMilliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(std::max(0, iMilliseconds), &loop, &QEventLoop::quit);
    loop.exec();
}

void ReportError(const ShellError &error)
{
    try {
        modMessageBox::ShowMessage(
                error.description(), 0, QStringLiteral("Error at: ") + error.source());
    } catch (...) {
    }
}

int Main()
{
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
    try {
        RegEntry reg;
        reg.OpenKey(QStringLiteral("Ortavo\\Settings"));
        gLanguage = leadingNumber(reg.GetString(QStringLiteral("DefaultLanguage")));
        modStringRes::InitResourceStrings();
        modStringRes::SetResourceLanguage(gLanguage);
        modHelp::SetNotifier([](const QString &sText, qint16 iOptions, const QString &sTitle) {
            modMessageBox::ShowMessage(sText, iOptions, sTitle);
        });
        modHelp::SetTextInput([](const QString &sPrompt, const QString &sText) {
            try {
                FormKeyboard keyboard(QApplication::activeWindow());
                return keyboard.InputString(sPrompt, sText, -1);
            } catch (const ShellError &error) {
                ReportError(error);
                return sText;
            }
        });
        modHelp::InitHelp(gLanguage, QStringLiteral("Tq"));
        DialogBase::SetHelpHandler([](QWidget *w, qint32 id) { modHelp::ShowHelpContext(w, id); });

        gContextManager = new ContextManager;
        if (!gContextManager->Initialize())
            return false;
        rebuildInspectionDefaults(gContextManager->CurrentUser());

        gTeacherManager = new TeacherManager;
        if (!gTeacherManager->Initialize())
            return false;

        reg.OpenKey(QStringLiteral("Ortavo\\Settings"));
        // A second start in the same process replaces the object; the first is released.
        delete gPartProjectManager;
        gPartProjectManager = nullptr;
        gPartProjectManager = Automation::CreateObject(
                reg.GetString(QStringLiteral("PartProjectManagerProgID")));

        gFormMain = new FormMain;
        if (!gFormMain->Initialize())
            return false;
        if (!gContextManager->LastMachine().isEmpty())
            gContextManager->StartContext(gContextManager->LastMachine());
        return true;
    } catch (const ShellError &e) {
        ReportError(e);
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
            form->Unload();
            form->deleteLater();
        }
    } catch (...) {
    }
    try {
        if (gTeacherManager) {
            TeacherManager *teacher = gTeacherManager;
            gTeacherManager = nullptr;
            teacher->Terminate();
            delete teacher;
        }
    } catch (...) {
    }
    PumpEvents(1000);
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
