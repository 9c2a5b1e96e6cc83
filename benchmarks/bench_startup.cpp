// The shell's start on the demo installation, its splash closed at once: prints the time to the
// main window's first paint, the processor time used until then and the resident memory once
// idle; then, one after the other, the time from posting each settings command to its dialog's
// first paint. With --minimal, the same start for a program that only shows one maximised
// window.
#include "formmain.h"
#include "formsplash.h"
#include "modstartup.h"
#include "startupprobe.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

// The commands whose dialogs are timed, opened from the running main window.
const char *const dialogCommands[]
        = {"SETTINGS", "MEASUREWIZARD", "TOUCHSCREEN", "GRAPHICPROPERTIES"};

// Closes the splash as soon as it shows and reports the first paint of the main window, then
// opens each timed dialog, reports its first paint and cancels it.
class Watcher : public QObject
{
public:
    explicit Watcher(const char *what)
        : m_what(what)
    {}

    void openNextDialog()
    {
        if (m_nextDialog == int(std::size(dialogCommands))) {
            QCoreApplication::exit(0);
            return;
        }
        m_dialogPainted = false;
        m_clock.start();
        m_form->PostCommand(QLatin1String(dialogCommands[m_nextDialog]));
        // A command that shows nothing is reported, not waited for.
        const int expected = m_nextDialog;
        QTimer::singleShot(5000, qApp, [this, expected] {
            if (m_nextDialog != expected)
                return;
            std::printf("%-18s showed no dialog\n", dialogCommands[m_nextDialog]);
            ++m_nextDialog;
            m_clock.invalidate();
            openNextDialog();
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *splash = qobject_cast<FormSplash *>(watched))
                QTimer::singleShot(0, splash, [splash] { splash->done(0); });
        }
        if (event->type() != QEvent::Paint)
            return false;
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (m_form && dialog && !m_dialogPainted && m_clock.isValid()) {
            m_dialogPainted = true;
            std::printf("%-18s first paint %6.1f ms   (dialog, from posting its command)\n",
                        dialogCommands[m_nextDialog],
                        double(m_clock.nsecsElapsed()) / 1e6);
            std::fflush(stdout);
            ++m_nextDialog;
            m_clock.invalidate();
            // The command returns once its dialog is closed; the next starts from a quiet loop.
            QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
            QTimer::singleShot(300, qApp, [this] { openNextDialog(); });
            return false;
        }
        auto *form = qobject_cast<FormMain *>(watched);
        const bool mainWindow = form || watched->objectName() == QLatin1String("minimal");
        if (!m_painted && mainWindow) {
            m_painted = true;
            const double ms = StartupProbe::sinceProcessStart();
            const double cpu = StartupProbe::cpuMs();
            // Idle: two seconds after the first paint, with nothing left to do.
            QTimer::singleShot(2000, qApp, [this, form, ms, cpu] {
                std::printf("%-10s first paint %8.0f ms   cpu %6.0f ms   idle resident %8ld KiB\n",
                            m_what,
                            ms,
                            cpu,
                            StartupProbe::residentKiB());
                std::fflush(stdout);
                if (!form) {
                    QCoreApplication::exit(0);
                    return;
                }
                m_form = form;
                openNextDialog();
            });
        }
        return false;
    }

private:
    const char *m_what;
    bool m_painted = false;
    FormMain *m_form = nullptr;
    int m_nextDialog = 0;
    bool m_dialogPainted = false;
    QElapsedTimer m_clock;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool minimal = argc > 1 && qstrcmp(argv[1], "--minimal") == 0;
    Watcher watcher(minimal ? "minimal" : "zelksetup");
    app.installEventFilter(&watcher);
    if (minimal) {
        QWidget window;
        window.setObjectName(QStringLiteral("minimal"));
        // As the shell does: without a window manager (Xvfb) maximising alone leaves the
        // window at its default size, and a smaller window paints and keeps less.
        if (QScreen *screen = QGuiApplication::primaryScreen())
            window.setGeometry(screen->geometry());
        window.showMaximized();
        return QApplication::exec();
    }
    return modStartup::Main();
}
