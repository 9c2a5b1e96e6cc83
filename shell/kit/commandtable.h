#pragma once

#include <QString>

#include <functional>

// The main window's table of command words. Each subsystem adds its own words to it at start-up,
// so that a new subsystem brings its commands with it.
class CommandTable
{
public:
    // A command's work, given the text after the word: false when it ended the shell.
    using CommandWork = std::function<bool(const QString &sTail)>;

    virtual ~CommandTable() = default;
    // Adds or replaces a word; words compare without regard to case.
    virtual void SetCommand(const QString &sWord, CommandWork work) = 0;

    // Work that never ends the shell.
    static CommandWork always(std::function<void()> work)
    {
        return [work = std::move(work)](const QString &) {
            work();
            return true;
        };
    }

protected:
    CommandTable() = default;
    CommandTable(const CommandTable &) = default;
    CommandTable &operator=(const CommandTable &) = default;
};
