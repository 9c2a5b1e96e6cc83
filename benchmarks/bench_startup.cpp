// The shell's start on the demo installation, its splash closed at once: prints the time to the
// main window's first paint, the processor time used until then and the resident memory once
// idle. With --minimal, the same for a program that only shows one maximised window.
#include "formmain.h"
#include "formsplash.h"
#include "modstartup.h"
#include "startupprobe.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

// Closes the splash as soon as it shows and reports the first paint of the main window.
class Watcher : public QObject
{
public:
    explicit Watcher(const char *what)
        : m_what(what)
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *splash = qobject_cast<FormSplash *>(watched))
                QTimer::singleShot(0, splash, [splash] { splash->done(0); });
        }
        const bool mainWindow = qobject_cast<FormMain *>(watched)
                                || watched->objectName() == QLatin1String("minimal");
        if (!m_painted && event->type() == QEvent::Paint && mainWindow) {
            m_painted = true;
            const double ms = StartupProbe::sinceProcessStart();
            const double cpu = StartupProbe::cpuMs();
            // Idle: two seconds after the first paint, with nothing left to do.
            QTimer::singleShot(2000, qApp, [this, ms, cpu] {
                std::printf("%-10s first paint %8.0f ms   cpu %6.0f ms   idle resident %8ld KiB\n",
                            m_what,
                            ms,
                            cpu,
                            StartupProbe::residentKiB());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    const char *m_what;
    bool m_painted = false;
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
