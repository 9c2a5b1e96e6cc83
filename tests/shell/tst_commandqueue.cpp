/*
 * Tests CommandQueue without a GUI. parse splits a posted string into an upper-cased word and a
 * trimmed tail, and process runs posted commands in the order posted through a run callback,
 * passing any ShellError to a second callback. The other tests pin down what happens when a
 * running command posts another, calls process again from inside, throws, or returns false.
 */
#include "commandqueue.h"
#include "shellerror.h"

#include <QTest>

class tst_CommandQueue : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void runsInOrderPosted();
    void reentrantRunWaitsItsTurn();
    void errorKeepsTheRest();
    void endingCommandStopsEverything();
};

void tst_CommandQueue::parse_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("tail");
    // Outer blanks are dropped and the word is upper-cased.
    QTest::newRow("lower case with blanks") << "  showtop  "
                                            << "SHOWTOP"
                                            << "";
    // The word is not matched against known commands: SHOWTOPX stays one word.
    QTest::newRow("longer word") << "SHOWTOPX"
                                 << "SHOWTOPX"
                                 << "";
    // The blanks between word and tail and after the tail are removed, while the tail keeps its
    // case.
    QTest::newRow("tail trimmed, case kept") << "AGENTINTERRUPT   ProgID_FCS  "
                                             << "AGENTINTERRUPT"
                                             << "ProgID_FCS";
    QTest::newRow("word alone") << "AGENTINTERRUPT"
                                << "AGENTINTERRUPT"
                                << "";
    // Only the first blank splits, so the tail keeps its inner blank.
    QTest::newRow("tail with blanks inside") << "x a b"
                                             << "X"
                                             << "a b";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    // Blanks alone give an empty word and tail, as an empty item does.
    QTest::newRow("only blanks") << "   "
                                 << ""
                                 << "";
}

void tst_CommandQueue::parse()
{
    QFETCH(QString, item);
    QFETCH(QString, word);
    QFETCH(QString, tail);
    const Command c = CommandQueue::parse(item);
    QCOMPARE(c.word, word);
    QCOMPARE(c.tail, tail);
}

void tst_CommandQueue::runsInOrderPosted()
{
    CommandQueue queue;
    QStringList ran;
    queue.post(QStringLiteral("first"));
    queue.post(QStringLiteral("second"));
    // A command posted while another runs goes to the back of the queue, after SECOND.
    queue.process(
            [&](const Command &c) {
                ran << c.word;
                if (c.word == QLatin1String("FIRST"))
                    queue.post(QStringLiteral("third")); // posted while running: runs last
                return true;
            },
            [](const ShellError &) { QFAIL("no error expected"); });
    QCOMPARE(ran, (QStringList{"FIRST", "SECOND", "THIRD"}));
    QVERIFY(!queue.busy());
    // Once the queue is drained it is neither busy nor holding anything.
    QCOMPARE(queue.pending(), 0);
}

void tst_CommandQueue::reentrantRunWaitsItsTurn()
{
    CommandQueue queue;
    QStringList ran;
    bool busyInside = false;
    std::function<bool(const Command &)> run = [&](const Command &c) -> bool {
        ran << c.word + QLatin1String(" begins");
        if (c.word == QLatin1String("SETTINGS")) {
            // A modal dialog lets a posted click reach the queue again: it must not run now.
            queue.post(QStringLiteral("show"));
            // This inner call finds the queue busy and returns without running SHOW, which the
            // outer call runs after SETTINGS ends.
            queue.process(run, [](const ShellError &) {});
            busyInside = queue.busy();
        }
        ran << c.word + QLatin1String(" ends");
        return true;
    };
    queue.post(QStringLiteral("settings"));
    queue.process(run, [](const ShellError &) {});
    QCOMPARE(ran, (QStringList{"SETTINGS begins", "SETTINGS ends", "SHOW begins", "SHOW ends"}));
    // The queue counts as busy for as long as a command runs, including inside the nested call.
    QVERIFY(busyInside);
}

void tst_CommandQueue::errorKeepsTheRest()
{
    CommandQueue queue;
    QStringList ran;
    QList<int> reported;
    bool busyWhileReporting = false;
    for (const char *w : {"a", "fails", "b"})
        queue.post(QLatin1String(w));
    const auto run = [&](const Command &c) {
        ran << c.word;
        if (c.word == QLatin1String("FAILS"))
            throw ShellError(5001, QStringLiteral("RegEntry.OpenInternal"), QStringLiteral("x"));
        return true;
    };
    queue.process(run, [&](const ShellError &e) {
        reported << e.number();
        busyWhileReporting = queue.busy();
    });
    // The throw ends this process call after FAILS, so B is not run.
    QCOMPARE(ran, (QStringList{"A", "FAILS"}));
    QCOMPARE(reported, QList<int>{5001});
    // The error callback runs while the queue is still busy, so a command posted from a message
    // box would wait.
    QVERIFY(busyWhileReporting);
    QVERIFY(!queue.busy());
    QCOMPARE(queue.pending(), 1);
    // B stays pending and runs on the next call to process.
    queue.process(run, [](const ShellError &) {});
    QCOMPARE(ran.last(), QStringLiteral("B"));
}

void tst_CommandQueue::endingCommandStopsEverything()
{
    CommandQueue queue;
    QStringList ran;
    queue.post(QStringLiteral("hardterminate"));
    queue.post(QStringLiteral("show"));
    const auto run = [&](const Command &c) {
        ran << c.word;
        // Returning false marks an ending command.
        return c.word != QLatin1String("HARDTERMINATE");
    };
    queue.process(run, [](const ShellError &) {});
    // After HARDTERMINATE the queue stays busy for good, so this second call runs nothing and SHOW
    // never runs.
    queue.process(run, [](const ShellError &) {});
    QCOMPARE(ran, QStringList{"HARDTERMINATE"});
    QVERIFY(queue.busy());
}

// The queue needs no QApplication, only the test's event-free main.
QTEST_GUILESS_MAIN(tst_CommandQueue)
#include "tst_commandqueue.moc"
