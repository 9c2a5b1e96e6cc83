#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class ShellError;

// A command taken from the queue: the upper-cased word and the trimmed tail after it.
struct Command
{
    QString word;
    QString tail;
};

// Command words in the order posted, run one at a time. A run that is asked for while one is
// already running (from a modal dialog or a wait inside a command) returns at once; the running
// loop takes the new words in their turn.
class CommandQueue
{
public:
    // Runs one command; returns false when the command ended the shell.
    using Handler = std::function<bool(const Command &)>;
    using ErrorReporter = std::function<void(const ShellError &)>;

    static Command parse(const QString &sItem);

    void post(const QString &sCmd) { m_items.append(sCmd); }
    bool busy() const { return m_busy; }
    qsizetype pending() const { return m_items.size(); }

    // An error in a command is reported; the queue keeps the rest for the next run.
    void process(const Handler &run, const ErrorReporter &report);

private:
    QStringList m_items;
    bool m_busy = false;
};
