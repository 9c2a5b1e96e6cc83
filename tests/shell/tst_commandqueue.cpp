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
    QTest::newRow("lower case with blanks") << "  showtop  " << "SHOWTOP" << "";
    QTest::newRow("longer word") << "SHOWTOPX" << "SHOWTOPX" << "";
    QTest::newRow("tail trimmed, case kept") << "AGENTINTERRUPT   ProgID_FCS  " << "AGENTINTERRUPT"
                                             << "ProgID_FCS";
    QTest::newRow("word alone") << "AGENTINTERRUPT" << "AGENTINTERRUPT" << "";
    QTest::newRow("tail with blanks inside") << "x a b" << "X" << "a b";
    QTest::newRow("empty") << "" << "" << "";
    QTest::newRow("only blanks") << "   " << "" << "";
}

void tst_CommandQueue::parse()
{
    QFETCH(QString, item);
    QFETCH(QString, word);
    QFETCH(QString, tail);
    const Command c = CommandQueue::Parse(item);
    QCOMPARE(c.word, word);
    QCOMPARE(c.tail, tail);
}

void tst_CommandQueue::runsInOrderPosted()
{
    CommandQueue queue;
    QStringList ran;
    queue.Post(QStringLiteral("first"));
    queue.Post(QStringLiteral("second"));
    queue.Process(
            [&](const Command &c) {
                ran << c.word;
                if (c.word == QLatin1String("FIRST"))
                    queue.Post(QStringLiteral("third")); // posted while running: runs last
                return true;
            },
            [](const ShellError &) { QFAIL("no error expected"); });
    QCOMPARE(ran, (QStringList{"FIRST", "SECOND", "THIRD"}));
    QVERIFY(!queue.Busy());
    QCOMPARE(queue.Pending(), 0);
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
            queue.Post(QStringLiteral("show"));
            queue.Process(run, [](const ShellError &) {});
            busyInside = queue.Busy();
        }
        ran << c.word + QLatin1String(" ends");
        return true;
    };
    queue.Post(QStringLiteral("settings"));
    queue.Process(run, [](const ShellError &) {});
    QCOMPARE(ran,
             (QStringList{"SETTINGS begins", "SETTINGS ends", "SHOW begins", "SHOW ends"}));
    QVERIFY(busyInside);
}

void tst_CommandQueue::errorKeepsTheRest()
{
    CommandQueue queue;
    QStringList ran;
    QList<int> reported;
    bool busyWhileReporting = false;
    for (const char *w : {"a", "fails", "b"})
        queue.Post(QLatin1String(w));
    const auto run = [&](const Command &c) {
        ran << c.word;
        if (c.word == QLatin1String("FAILS"))
            throw ShellError(5001, QStringLiteral("RegEntry.OpenInternal"), QStringLiteral("x"));
        return true;
    };
    queue.Process(run, [&](const ShellError &e) {
        reported << e.number();
        busyWhileReporting = queue.Busy();
    });
    QCOMPARE(ran, (QStringList{"A", "FAILS"}));
    QCOMPARE(reported, QList<int>{5001});
    QVERIFY(busyWhileReporting);
    QVERIFY(!queue.Busy());
    QCOMPARE(queue.Pending(), 1);
    queue.Process(run, [](const ShellError &) {});
    QCOMPARE(ran.last(), QStringLiteral("B"));
}

void tst_CommandQueue::endingCommandStopsEverything()
{
    CommandQueue queue;
    QStringList ran;
    queue.Post(QStringLiteral("hardterminate"));
    queue.Post(QStringLiteral("show"));
    const auto run = [&](const Command &c) {
        ran << c.word;
        return c.word != QLatin1String("HARDTERMINATE");
    };
    queue.Process(run, [](const ShellError &) {});
    queue.Process(run, [](const ShellError &) {});
    QCOMPARE(ran, QStringList{"HARDTERMINATE"});
    QVERIFY(queue.Busy());
}

QTEST_GUILESS_MAIN(tst_CommandQueue)
#include "tst_commandqueue.moc"
