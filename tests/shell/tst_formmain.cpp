/*
 * Checks the main window's command queue: words posted with PostCommand run later from the event
 * loop, one at a time, through handlers installed with SetCommand. Each test starts the shell on a
 * fresh ShellFixture in init and ends it in cleanup. The record helper installs handlers that
 * append to m_ran, so a test can compare the order in which commands ran. The tests cover a
 * handler that opens a modal dialog, the TERMINATE question with both answers, an immediate end,
 * unknown and empty words, a throwing handler, the About form, and the status bar's help line
 * under mouse moves.
 */
#include "formmain.h"
#include "modglobals.h"
#include "modstartup.h"
#include "shellerror.h"
#include "shellfixture.h"
#include "statusbar.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <memory>

// The command queue as the main window runs it: from its own event loop, one at a time.
class tst_FormMain : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void commandsRunAfterThePosterReturns();
    void commandPostedDuringModalDialogWaits();
    void terminateAsks_data();
    void terminateAsks();
    void hardTerminateEndsWithoutQuestion();
    void unknownWordsAndErrors();
    void aboutOpensAndCloses();
    void statusBarTipsInTheWindow();

private:
    // Installs a handler for the word that reports success and appends the word to m_ran, followed
    // by a space and the tail only when the tail is non-empty.
    void record(const QString &word);
    std::unique_ptr<ShellFixture> m_fixture;
    // Words in the order their handlers ran, as written by record and by the test's own handlers;
    // cleared in init.
    QStringList m_ran;
};

void tst_FormMain::record(const QString &word)
{
    gFormMain->SetCommand(word, [this, word](const QString &tail) {
        m_ran << (tail.isEmpty() ? word : word + u' ' + tail);
        return true;
    });
}

void tst_FormMain::init()
{
    // The fixture is made before StartShell so the shell starts against it, and cleanup ends the
    // shell before releasing the fixture, the reverse order.
    m_fixture = std::make_unique<ShellFixture>();
    m_ran.clear();
    QVERIFY(modStartup::StartShell());
    QVERIFY(gFormMain);
}

void tst_FormMain::cleanup()
{
    modStartup::EndShell();
    m_fixture.reset();
}

void tst_FormMain::commandsRunAfterThePosterReturns()
{
    record(QStringLiteral("ONE"));
    record(QStringLiteral("TWO"));
    QPushButton button;
    connect(&button, &QPushButton::clicked, this, [this] {
        gFormMain->PostCommand(QStringLiteral("one"));
        gFormMain->PostCommand(QStringLiteral("  two   with Tail "));
        QVERIFY(m_ran.isEmpty()); // nothing runs inside the handler
    });
    button.click();
    // Still empty after click() returns, because posted words wait for the event loop, which
    // QTRY_COMPARE then spins.
    QVERIFY(m_ran.isEmpty());
    // Lower-case "one" reaches the ONE handler, and "  two   with Tail " arrives as TWO with the
    // tail "with Tail", so matching ignores case and the spaces around the word and the tail are
    // dropped.
    QTRY_COMPARE(m_ran, (QStringList{"ONE", "TWO with Tail"}));
}

void tst_FormMain::commandPostedDuringModalDialogWaits()
{
    record(QStringLiteral("SHOWN"));
    gFormMain->SetCommand(QStringLiteral("MODAL"), [this](const QString &) {
        QDialog dialog(gFormMain);
        // With &dialog as context, both timers belong to the dialog, and this one fires inside
        // exec's nested event loop.
        QTimer::singleShot(0, &dialog, [this, &dialog] {
            gFormMain->PostCommand(QStringLiteral("shown"));
            // Let the posted click arrive while the dialog is still open.
            QTimer::singleShot(100, &dialog, [this, &dialog] {
                m_ran << QStringLiteral("dialog closes");
                dialog.accept();
            });
        });
        // exec runs a nested loop for about 100 ms while "shown" is pending, yet the expected
        // order puts SHOWN after "MODAL done": no command starts while another is still running.
        dialog.exec();
        m_ran << QStringLiteral("MODAL done");
        return true;
    });
    gFormMain->PostCommand(QStringLiteral("MODAL"));
    QTRY_COMPARE(m_ran, (QStringList{"dialog closes", "MODAL done", "SHOWN"}));
}

void tst_FormMain::terminateAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("ends");
    // The "No" row answers 7 and the shell stays up; the "Yes" row answers 6 and the shell ends.
    QTest::newRow("No") << 7 << false;
    QTest::newRow("Yes") << 6 << true;
}

void tst_FormMain::terminateAsks()
{
    QFETCH(int, answer);
    QFETCH(bool, ends);
    record(QStringLiteral("LATER"));
    // Set before posting, so the TERMINATE question receives this row's answer.
    m_fixture->answer = qint16(answer);
    gFormMain->PostCommand(QStringLiteral("TERMINATE"));
    // LATER is queued behind TERMINATE, so it shows whether the queue goes on once the shell has
    // ended.
    gFormMain->PostCommand(QStringLiteral("LATER"));
    if (ends) {
        QTRY_VERIFY(!gFormMain);
        QTest::qWait(50);
        QVERIFY(m_ran.isEmpty()); // nothing runs after the shell has ended
        QVERIFY(!gContextManager && !gTeacherManager);
    } else {
        QTRY_COMPARE(m_ran, QStringList{"LATER"});
        QVERIFY(gFormMain);
    }
    // Both answers leave exactly one box, the TERMINATE question with its text and title.
    QCOMPARE(m_fixture->boxes.size(), 1);
    QCOMPARE(m_fixture->boxes[0].text, ShellFixture::text(42177));
    QCOMPARE(m_fixture->boxes[0].title, ShellFixture::text(42178));
}

void tst_FormMain::hardTerminateEndsWithoutQuestion()
{
    // The lower-case word still matches, and the shell ends without raising any box.
    gFormMain->PostCommand(QStringLiteral("hardterminate"));
    QTRY_VERIFY(!gFormMain);
    QVERIFY(m_fixture->boxes.isEmpty());
}

void tst_FormMain::unknownWordsAndErrors()
{
    record(QStringLiteral("AFTER"));
    gFormMain->SetCommand(QStringLiteral("FAILS"), [](const QString &) -> bool {
        throw ShellError(
                5002, QStringLiteral("RegEntry.SetValue"), QStringLiteral("Unable to set: X"));
    });
    // SHOWTOPX has no handler, and the empty word is posted too; only one box is expected, so
    // neither of them raises a box.
    QVERIFY(!gFormMain->hasCommand(QStringLiteral("SHOWTOPX")));
    gFormMain->PostCommand(QStringLiteral("SHOWTOPX"));
    gFormMain->PostCommand(QString());
    gFormMain->PostCommand(QStringLiteral("fails"));
    gFormMain->PostCommand(QStringLiteral("after"));
    QTRY_COMPARE(m_fixture->boxes.size(), 1);
    // The box title is "Error at: " followed by the source passed to the thrown ShellError.
    QCOMPARE(m_fixture->boxes[0].title, QStringLiteral("Error at: RegEntry.SetValue"));
    // The word after the failed one waits for the next posted click, then runs.
    QTRY_COMPARE(m_ran, QStringList{"AFTER"});
    // Once everything has run, the queue is not busy, so a handler that threw does not leave it
    // stuck.
    QVERIFY(!gFormMain->queue().busy());
}

void tst_FormMain::aboutOpensAndCloses()
{
    bool sawAbout = false;
    // After 200 ms, clicks cmdOK on any visible FormAbout top-level window; sawAbout proves the
    // form was really found open.
    QTimer::singleShot(200, this, [&sawAbout] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("FormAbout") && w->isVisible()) {
                sawAbout = true;
                if (auto *ok = w->findChild<QPushButton *>(QStringLiteral("cmdOK")))
                    ok->click();
            }
        }
    });
    record(QStringLiteral("AFTER"));
    gFormMain->PostCommand(QStringLiteral("ABOUT"));
    gFormMain->PostCommand(QStringLiteral("AFTER"));
    QTRY_COMPARE(m_ran, QStringList{"AFTER"});
    QVERIFY(sawAbout);
}

void tst_FormMain::statusBarTipsInTheWindow()
{
    // The pointer moved over the status bar of the running window, as the operator moves it.
    QVERIFY(QTest::qWaitForWindowActive(gFormMain));
    auto *bar = gFormMain->findChild<StatusBar *>();
    auto *time = bar->findChild<QLabel *>(QStringLiteral("pnlTime"));
    const int y = bar->height() / 2;
    // Each step pairs a point in the bar's coordinates with the resource id of the help line
    // expected there; the return to x 40 checks that the line changes back.
    const QList<QPair<QPoint, qint32>> moves = {{QPoint(20, y), 42115},
                                                {QPoint(time->geometry().center().x(), y), 42119},
                                                {QPoint(40, y), 42115}};
    for (const auto &[at, id] : moves) {
        // The move is sent to the main window, so the bar's point is first mapped into the main
        // window's coordinates.
        QTest::mouseMove(gFormMain, bar->mapTo(gFormMain, at));
        QTRY_COMPARE(bar->helpLine(), ShellFixture::text(id));
    }
    // The window's background still clears the line.
    QTest::mouseMove(gFormMain,
                     QPoint(gFormMain->width() / 3, gFormMain->height() - bar->height() - 3));
    QTRY_COMPARE(bar->helpLine(), QString());
}

QTEST_MAIN(tst_FormMain)
#include "tst_formmain.moc"
