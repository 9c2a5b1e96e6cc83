#include "privatebus.h"
#include "regentry.h"
#include "roadtest.h"
#include "shellfixture.h"
#include "storekeys.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

// The part import worked on the running shell as the demo registers it: the component is a
// program of its own, started by the shell and reached over the session bus, and the operator
// works its windows on a real X server (xdotool stands in for the operator's hand there).
class tst_ExchangeRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void importThroughTheProgram();
    void cancelledExportIsQuiet();

private:
    // Starts the script that works the component's windows; ARCHIVE names the file to choose.
    void startOperator(QProcess &hand, const QString &script, const QString &archive = {});
    static qint64 componentPid(QProcess &hand);

    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<ShellFixture> m_fixture;
};

namespace {

// Shell functions for the operator's hand: windows of the component's program, found by its
// class name, and keys pressed until a window is gone.
const char *const handTools = R"sh(
set -u
program=zelk-partexchange
# The component's window that has the keyboard, other than $1, within 20 s (its frame, drawn
# without a window manager, is a window of the program too but never takes the keyboard).
find_new() {
    for _ in $(seq 1 200); do
        f=$(xdotool getwindowfocus 2>/dev/null)
        if [ -n "$f" ] && [ "$f" != "$1" ] &&
            xdotool search --onlyvisible --classname "$program" 2>/dev/null | grep -qx "$f"; then
            echo "$f"
            return 0
        fi
        sleep 0.1
    done
    return 1
}
# Ends the hand with a message; the component's program is ended too, so that the shell's call
# returns and the test goes on to its verdict instead of waiting.
give_up() {
    echo "$1" >&2
    pkill -P "$SHELL_PID" -f -- "$program"
    exit 1
}
# Presses key $2 in window $1 until it has closed (a completion list may take the first press).
press_until_gone() {
    for _ in 1 2 3 4 5 6; do
        xdotool windowfocus "$1" 2>/dev/null
        xdotool key --clearmodifiers "$2"
        sleep 0.7
        xdotool search --onlyvisible --classname "$program" 2>/dev/null | grep -qx "$1" || return 0
    done
    return 1
}
)sh";

// A part program folder as the repository holds it.
bool writePart(const QString &folder, const QByteArray &name)
{
    QFile info(folder + QLatin1String("/") + QString::fromUtf8(name)
               + QLatin1String("/partinfo.ini"));
    return QDir().mkpath(QFileInfo(info).path()) && info.open(QIODevice::WriteOnly)
           && info.write("[Part]\nName=" + name + "\nLanguage=ENU\n") > 0;
}

QString repositoryRoot()
{
    RegEntry reg;
    reg.OpenKey(StoreKeys::common);
    return reg.GetString(QStringLiteral("RepositoryRoot"));
}

bool running(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

} // namespace

void tst_ExchangeRoad::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
             "runs on an X server of its own (ctest starts it under xvfb-run)");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(),
             "xdotool is missing (scripts/setup.sh installs it)");
    m_bus = std::make_unique<PrivateBus>();
    QVERIFY2(m_bus->available(), "dbus-run-session is missing (scripts/setup.sh installs it)");
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus->address().toUtf8());
}

void tst_ExchangeRoad::init()
{
    m_fixture = std::make_unique<ShellFixture>(Servers::AsRegistered);
    QVERIFY(QDir().mkpath(repositoryRoot()));
    QVERIFY(Road::startShell());
}

void tst_ExchangeRoad::cleanup()
{
    modStartup::EndShell();
    m_fixture.reset();
}

void tst_ExchangeRoad::startOperator(QProcess &hand, const QString &script, const QString &archive)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ARCHIVE"), archive);
    environment.insert(QStringLiteral("SHELL_PID"),
                       QString::number(QCoreApplication::applicationPid()));
    hand.setProcessEnvironment(environment);
    hand.start(QStringLiteral("bash"), {QStringLiteral("-c"), QLatin1String(handTools) + script});
    QVERIFY(hand.waitForStarted());
}

qint64 tst_ExchangeRoad::componentPid(QProcess &hand)
{
    if (!hand.waitForFinished(60000) || hand.exitCode() != 0) {
        qWarning("operator: %s%s",
                 hand.readAllStandardOutput().constData(),
                 hand.readAllStandardError().constData());
        return 0;
    }
    return hand.readAllStandardOutput().trimmed().toLongLong();
}

void tst_ExchangeRoad::importThroughTheProgram()
{
    // An archive as another machine's export writes it: one part program folder.
    QTemporaryDir source;
    QVERIFY(writePart(source.path(), "Bracket-77"));
    const QString archive = source.filePath(QStringLiteral("bracket.tar.gz"));
    QCOMPARE(QProcess::execute(QStringLiteral("tar"),
                               {QStringLiteral("-czf"),
                                archive,
                                QStringLiteral("-C"),
                                source.path(),
                                QStringLiteral("Bracket-77")}),
             0);

    QProcess hand;
    startOperator(hand,
                  QStringLiteral(R"sh(
dialog=$(find_new none) || give_up "no file dialog"
xdotool getwindowpid "$dialog"
xdotool windowfocus "$dialog"; sleep 0.3
xdotool type --delay 5 "$ARCHIVE"
press_until_gone "$dialog" Return || give_up "the file dialog stays"
report=$(find_new "$dialog") || give_up "no closing message"
press_until_gone "$report" Return || give_up "the closing message stays"
)sh"),
                  archive);
    DrawnButton *import = Road::sidebarEntry(3, 1, true);
    QVERIFY(import);
    Road::tap(import, true);
    QTRY_VERIFY_WITH_TIMEOUT(Road::commandsDone(), 60000);

    const qint64 pid = componentPid(hand);
    QVERIFY2(pid > 0, "the operator did not find the component's windows");
    QVERIFY(pid != QCoreApplication::applicationPid());
    const QString repository = repositoryRoot();
    QVERIFY2(QFile::exists(repository + QLatin1String("/Bracket-77/partinfo.ini")),
             qPrintable(QDir(repository).entryList().join(u' ')));
    QVERIFY(m_fixture->boxes.isEmpty());
    // The object is released when the command ends, and its program with it.
    QTRY_VERIFY(!running(pid));
}

void tst_ExchangeRoad::cancelledExportIsQuiet()
{
    QVERIFY(writePart(repositoryRoot(), "Flange-12"));
    QProcess hand;
    startOperator(hand, QStringLiteral(R"sh(
dialog=$(find_new none) || give_up "no export dialog"
xdotool getwindowpid "$dialog"
# A touch on the shell's Settings menu meanwhile goes nowhere, as beside a modal dialog.
xdotool mousemove 320 37 click 1; sleep 0.5
press_until_gone "$dialog" Escape || give_up "the export dialog stays"
)sh"));
    DrawnButton *exportEntry = Road::sidebarEntry(3, 2, false);
    QVERIFY(exportEntry);
    Road::tap(exportEntry, false);
    QTRY_VERIFY_WITH_TIMEOUT(Road::commandsDone(), 60000);
    const qint64 pid = componentPid(hand);
    QVERIFY(pid > 0 && pid != QCoreApplication::applicationPid());
    // 32755 crossed the bus: the shell says nothing, and did not take the touch on Settings.
    QVERIFY(m_fixture->boxes.isEmpty());
    QTest::qWait(200);
    QCOMPARE(gFormMain->currentMenu(), qint16(3));
    QTRY_VERIFY(!running(pid));
}

QTEST_MAIN(tst_ExchangeRoad)
#include "tst_exchangeroad.moc"
