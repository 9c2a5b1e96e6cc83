/*
 * Drives TeacherManager on a MachineFixture and checks whether the teacher opens, which window and
 * mode it shows, and which message boxes the fixture records in boxes. init builds the context
 * manager and the teacher manager and connects contextStopping, so that stopping a context reaches
 * the teacher. Most tests write the quick-teach partinfo.ini, start the machine, call AutoTeach
 * and then look at TeacherActive, the visible teacher window and the recorded boxes. The callbacks
 * are called by name through Automation, and cleanup destroys the teacher before the fixture.
 */
#include "automation.h"
#include "contextmanager.h"
#include "machinefixture.h"
#include "teachercallback.h"
#include "teachermanager.h"
#include "testscreen.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <memory>

// Opening, showing and closing the teacher, and what it reports back.
class tst_TeacherManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensInLastMode_data();
    void opensInLastMode();
    void languageOfQuickTeachPart_data();
    void languageOfQuickTeachPart();
    void inactiveMachineIsRefusedAfterWaiting();
    void showWithoutTeacher();
    void showAfterTeacherClosed();
    void callbacks();
    void closeTeacherEnds();

private:
    void startReadyMachine();
    QWidget *teacherWindow() const;
    void writeQuickTeachInfo(const QString &body);
    std::unique_ptr<MachineFixture> m_fixture;
    std::unique_ptr<TeacherManager> m_teacher;
    // Points at the fixture's context manager without owning it, and is cleared before the fixture
    // goes.
    ContextManager *m_contexts = nullptr;
};

void tst_TeacherManager::init()
{
    m_fixture = std::make_unique<MachineFixture>();
    ShellFixture::fastMachines();
    m_contexts = m_fixture->manager.get();
    QVERIFY(m_contexts->Initialize());
    m_teacher = std::make_unique<TeacherManager>(*m_contexts);
    QVERIFY(m_teacher->Initialize());
    // As start-up connects them: a context that stops closes the teacher first.
    connect(m_contexts,
            &ContextManager::contextStopping,
            m_teacher.get(),
            &TeacherManager::contextStopping);
    // Gives the machine 30 seconds to become ready. inactiveMachineIsRefusedAfterWaiting lowers
    // this to 700 ms.
    TeacherManager::setReadyWait(30000);
}

void tst_TeacherManager::cleanup()
{
    // The teacher manager, built on the fixture's context manager, is destroyed before that
    // manager.
    m_teacher.reset();
    m_contexts = nullptr;
    m_fixture.reset();
}

void tst_TeacherManager::startReadyMachine()
{
    m_contexts->StartContext(QStringLiteral("Ortavo\\Offline"));
    // Waits up to 10 seconds for the machine to become active.
    QTRY_VERIFY_WITH_TIMEOUT(m_contexts->MachineActive(), 10000);
}

QWidget *tst_TeacherManager::teacherWindow() const
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // Returns the first visible top-level widget that inherits TeacherWindow, or nullptr when
        // there is none.
        if (w->inherits("TeacherWindow") && w->isVisible())
            return w;
    }
    return nullptr;
}

void tst_TeacherManager::writeQuickTeachInfo(const QString &body)
{
    QFile file(m_teacher->QuickTeach() + QLatin1String("/partinfo.ini"));
    // The folder is created before opening, and Truncate replaces whatever an earlier test wrote.
    QDir().mkpath(m_teacher->QuickTeach());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(body.toUtf8());
}

void tst_TeacherManager::opensInLastMode_data()
{
    QTest::addColumn<QString>("lastMode");
    QTest::addColumn<QString>("title");
    // Only the exact words "Program" and "Run" select those modes. An empty value and a lower-case
    // "program" both open in Measure.
    QTest::newRow("Program") << "Program"
                             << "Program";
    QTest::newRow("Run") << "Run"
                         << "Run";
    QTest::newRow("empty") << ""
                           << "Measure";
    QTest::newRow("program in lower case") << "program"
                                           << "Measure";
}

void tst_TeacherManager::opensInLastMode()
{
    QFETCH(QString, lastMode);
    QFETCH(QString, title);
    RegEntry reg;
    reg.OpenKey(QStringLiteral("Ortavo\\Settings"));
    reg.SetString(QStringLiteral("LastMode"), lastMode);
    // The part's Language matches PartProjectLanguage, so the part is accepted.
    writeQuickTeachInfo(QStringLiteral("[Part]\nName=QuickTeach\nLanguage=")
                        + m_teacher->PartProjectLanguage() + u'\n');
    startReadyMachine();
    m_teacher->AutoTeach();
    // On failure this prints the first box's text. value(0) yields an empty entry when the list is
    // empty.
    QVERIFY2(m_fixture->boxes.isEmpty(), qPrintable(m_fixture->boxes.value(0).text));
    QVERIFY(m_teacher->TeacherActive());
    QTRY_VERIFY(teacherWindow());
    QVERIFY2(teacherWindow()->windowTitle().contains(title),
             qPrintable(teacherWindow()->windowTitle()));
    // A second automatic start only shows the teacher that runs.
    m_teacher->AutoTeach();
    QVERIFY(m_fixture->boxes.isEmpty());
    // Returns true because the teacher is still running.
    QVERIFY(m_teacher->ShowTeacher());
}

void tst_TeacherManager::languageOfQuickTeachPart_data()
{
    QTest::addColumn<QString>("info");
    QTest::addColumn<bool>("refused");
    // A wrong language and a missing Language key are both refused, while a missing file is not.
    QTest::newRow("other language") << "[Part]\nLanguage=DEU\n" << true;
    QTest::newRow("no Language key") << "[Part]\nName=QuickTeach\n" << true;
    QTest::newRow("no information file") << QString() << false;
}

void tst_TeacherManager::languageOfQuickTeachPart()
{
    QFETCH(QString, info);
    QFETCH(bool, refused);
    // A null string marks the row without a file, so any file left from an earlier row is removed.
    if (info.isNull())
        QFile::remove(m_teacher->QuickTeach() + QLatin1String("/partinfo.ini"));
    else
        writeQuickTeachInfo(info);
    startReadyMachine();
    m_teacher->AutoTeach();
    if (refused) {
        QCOMPARE(m_fixture->boxes.size(), 1);
        QCOMPARE(m_fixture->boxes[0].text, ShellFixture::text(42265));
        QCOMPARE(m_fixture->boxes[0].title, ShellFixture::text(42050));
        QVERIFY(!m_teacher->TeacherActive());
    } else {
        QVERIFY(m_fixture->boxes.isEmpty());
        QVERIFY(m_teacher->TeacherActive());
    }
}

void tst_TeacherManager::inactiveMachineIsRefusedAfterWaiting()
{
    TeacherManager::setReadyWait(700);
    QElapsedTimer timer;
    timer.start();
    // No context was started, so AutoTeach waits out the full 700 ms before refusing.
    m_teacher->AutoTeach(); // no machine at all
    QVERIFY(timer.elapsed() >= 700);
    QCOMPARE(m_fixture->boxes.size(), 1);
    QCOMPARE(m_fixture->boxes[0].text, ShellFixture::text(42266));
    QVERIFY(!m_teacher->TeacherActive());
}

void tst_TeacherManager::showWithoutTeacher()
{
    QVERIFY(!m_teacher->ShowTeacher());
    QCOMPARE(m_fixture->boxes.size(), 1);
    QCOMPARE(m_fixture->boxes[0].text, ShellFixture::text(42176));
}

void tst_TeacherManager::showAfterTeacherClosed()
{
    // Closed from its own window while the machine stays ready: the machine is not to blame,
    // and the operator learns how the mode opens again.
    startReadyMachine();
    m_teacher->AutoTeach();
    QTRY_VERIFY(teacherWindow());
    auto *close = teacherWindow()->findChild<QPushButton *>(QStringLiteral("cmdClose"));
    QVERIFY(close);
    // A zero timer clicks Close once QTRY_VERIFY starts turning the event loop.
    QTimer::singleShot(0, close, [close] { close->click(); });
    QTRY_VERIFY(!m_teacher->TeacherActive());
    QVERIFY(m_contexts->MachineActive());
    // After a close from the teacher's own window, ShowTeacher refuses with its own message, even
    // though the machine is still active.
    QVERIFY(!m_teacher->ShowTeacher());
    QCOMPARE(m_fixture->boxes.size(), 1);
    QCOMPARE(m_fixture->boxes[0].text, ShellFixture::text(42619));
    QCOMPARE(m_fixture->boxes[0].title, ShellFixture::text(42050));
}

void tst_TeacherManager::callbacks()
{
    TeacherCallback *callback = m_teacher->Callback();
    // No machine is started here, and the callbacks act on the manager alone.
    QCOMPARE(Automation::GetProperty(callback, "ShellActive").toBool(), true);
    Automation::CallByName(callback, "EditStart", {QStringLiteral("Flange")});
    QCOMPARE(m_teacher->CurrentPart(), QStringLiteral("Flange"));
    Automation::CallByName(callback, "EditStop");
    QCOMPARE(m_teacher->CurrentPart(), QString());
    Automation::CallByName(callback, "TeacherComplete");
    QVERIFY(!m_teacher->TeacherActive());
    // The exit request goes to the shell window, which only queues it.
    Automation::CallByName(callback, "TeacherExitRequest");
    // The exit request is recorded as a single "exit" call on the fixture's window.
    QCOMPARE(m_fixture->window.calls, QStringList{"exit"});
}

void tst_TeacherManager::closeTeacherEnds()
{
    startReadyMachine();
    m_teacher->AutoTeach();
    QVERIFY(m_teacher->TeacherActive());
    // TeacherActive turns false at once, while the window may disappear only later.
    m_teacher->CloseTeacher();
    QVERIFY(!m_teacher->TeacherActive());
    QTRY_VERIFY(!teacherWindow());
    // Stopping the machine closes a running teacher first.
    m_teacher->AutoTeach();
    QVERIFY(m_teacher->TeacherActive());
    // The contextStopping connection from init closes the teacher before StopContext returns.
    m_contexts->StopContext();
    QVERIFY(!m_teacher->TeacherActive());
}

ZELK_TEST_MAIN_ON_SCREEN(tst_TeacherManager, 1024, 768)
#include "tst_teachermanager.moc"
