#include "automation.h"
#include "contextmanager.h"
#include "formmain.h"
#include "modglobals.h"
#include "modstartup.h"
#include "shellfixture.h"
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
    std::unique_ptr<ShellFixture> m_fixture;
    QStringList m_posted;
};

void tst_TeacherManager::init()
{
    m_fixture = std::make_unique<ShellFixture>();
    m_posted.clear();
    RegEntry reg;
    reg.OpenKey(QStringLiteral("Ortavo\\Offline"));
    reg.SetString(QStringLiteral("StartupSeconds"), QStringLiteral("1"));
    QVERIFY(modStartup::StartShell());
    // The automatic start at state 7 is driven by hand here.
    for (const char *word : {"STARTTEACHER", "HARDTERMINATE"}) {
        gFormMain->SetCommand(QLatin1String(word), [this, word](const QString &) {
            m_posted << QLatin1String(word);
            return true;
        });
    }
    TeacherManager::SetReadyWait(30000);
}

void tst_TeacherManager::cleanup()
{
    modStartup::EndShell();
    m_fixture.reset();
}

void tst_TeacherManager::startReadyMachine()
{
    gContextManager->StartContext(QStringLiteral("Ortavo\\Offline"));
    QTRY_VERIFY_WITH_TIMEOUT(gContextManager->MachineActive(), 10000);
}

QWidget *tst_TeacherManager::teacherWindow() const
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->inherits("TeacherWindow") && w->isVisible())
            return w;
    }
    return nullptr;
}

void tst_TeacherManager::writeQuickTeachInfo(const QString &body)
{
    QFile file(gTeacherManager->QuickTeach() + QLatin1String("/partinfo.ini"));
    QDir().mkpath(gTeacherManager->QuickTeach());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(body.toUtf8());
}

void tst_TeacherManager::opensInLastMode_data()
{
    QTest::addColumn<QString>("lastMode");
    QTest::addColumn<QString>("title");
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
    writeQuickTeachInfo(QStringLiteral("[Part]\nName=QuickTeach\nLanguage=")
                        + gTeacherManager->PartProjectLanguage() + u'\n');
    startReadyMachine();
    gTeacherManager->AutoTeach();
    QVERIFY2(m_fixture->boxes.isEmpty(), qPrintable(m_fixture->boxes.value(0).text));
    QVERIFY(gTeacherManager->TeacherActive());
    QTRY_VERIFY(teacherWindow());
    QVERIFY2(teacherWindow()->windowTitle().contains(title),
             qPrintable(teacherWindow()->windowTitle()));
    // A second automatic start only shows the teacher that runs.
    gTeacherManager->AutoTeach();
    QVERIFY(m_fixture->boxes.isEmpty());
    QVERIFY(gTeacherManager->ShowTeacher());
}

void tst_TeacherManager::languageOfQuickTeachPart_data()
{
    QTest::addColumn<QString>("info");
    QTest::addColumn<bool>("refused");
    QTest::newRow("other language") << "[Part]\nLanguage=DEU\n" << true;
    QTest::newRow("no Language key") << "[Part]\nName=QuickTeach\n" << true;
    QTest::newRow("no information file") << QString() << false;
}

void tst_TeacherManager::languageOfQuickTeachPart()
{
    QFETCH(QString, info);
    QFETCH(bool, refused);
    if (info.isNull())
        QFile::remove(gTeacherManager->QuickTeach() + QLatin1String("/partinfo.ini"));
    else
        writeQuickTeachInfo(info);
    startReadyMachine();
    gTeacherManager->AutoTeach();
    if (refused) {
        QCOMPARE(m_fixture->boxes.size(), 1);
        QCOMPARE(m_fixture->boxes[0].text, ShellFixture::text(42265));
        QCOMPARE(m_fixture->boxes[0].title, ShellFixture::text(42050));
        QVERIFY(!gTeacherManager->TeacherActive());
    } else {
        QVERIFY(m_fixture->boxes.isEmpty());
        QVERIFY(gTeacherManager->TeacherActive());
    }
}

void tst_TeacherManager::inactiveMachineIsRefusedAfterWaiting()
{
    TeacherManager::SetReadyWait(700);
    QElapsedTimer timer;
    timer.start();
    gTeacherManager->AutoTeach(); // no machine at all
    QVERIFY(timer.elapsed() >= 700);
    QCOMPARE(m_fixture->boxes.size(), 1);
    QCOMPARE(m_fixture->boxes[0].text, ShellFixture::text(42266));
    QVERIFY(!gTeacherManager->TeacherActive());
}

void tst_TeacherManager::showWithoutTeacher()
{
    QVERIFY(!gTeacherManager->ShowTeacher());
    QCOMPARE(m_fixture->boxes.size(), 1);
    QCOMPARE(m_fixture->boxes[0].text, ShellFixture::text(42176));
}

void tst_TeacherManager::showAfterTeacherClosed()
{
    // Closed from its own window while the machine stays ready: the machine is not to blame,
    // and the operator learns how the mode opens again.
    startReadyMachine();
    gTeacherManager->AutoTeach();
    QTRY_VERIFY(teacherWindow());
    auto *close = teacherWindow()->findChild<QPushButton *>(QStringLiteral("cmdClose"));
    QVERIFY(close);
    QTimer::singleShot(0, close, [close] { close->click(); });
    QTRY_VERIFY(!gTeacherManager->TeacherActive());
    QVERIFY(gContextManager->MachineActive());
    QVERIFY(!gTeacherManager->ShowTeacher());
    QCOMPARE(m_fixture->boxes.size(), 1);
    QCOMPARE(m_fixture->boxes[0].text, ShellFixture::text(42619));
    QCOMPARE(m_fixture->boxes[0].title, ShellFixture::text(42050));
}

void tst_TeacherManager::callbacks()
{
    TeacherCallback *callback = gTeacherManager->Callback();
    QCOMPARE(Automation::GetProperty(callback, "ShellActive").toBool(), true);
    Automation::CallByName(callback, "EditStart", {QStringLiteral("Flange")});
    QCOMPARE(gTeacherManager->CurrentPart(), QStringLiteral("Flange"));
    Automation::CallByName(callback, "EditStop");
    QCOMPARE(gTeacherManager->CurrentPart(), QString());
    // The exit request only queues the word; nothing ends inside the call.
    Automation::CallByName(callback, "TeacherExitRequest");
    QVERIFY(gFormMain);
    QTRY_COMPARE(m_posted, QStringList{"HARDTERMINATE"});
}

void tst_TeacherManager::closeTeacherEnds()
{
    startReadyMachine();
    gTeacherManager->AutoTeach();
    QVERIFY(gTeacherManager->TeacherActive());
    gTeacherManager->CloseTeacher();
    QVERIFY(!gTeacherManager->TeacherActive());
    QTRY_VERIFY(!teacherWindow());
    // Stopping the machine closes a running teacher first.
    gTeacherManager->AutoTeach();
    QVERIFY(gTeacherManager->TeacherActive());
    gContextManager->StopContext();
    QVERIFY(!gTeacherManager->TeacherActive());
}

ZELK_TEST_MAIN_ON_SCREEN(tst_TeacherManager, 1024, 768)
#include "tst_teachermanager.moc"
