#include "commandqueue.h"

#include "shellerror.h"

namespace {

// Blanks are spaces, as the words come from buttons and other programs, not from a console.
QString trimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == u' ')
        ++start;
    while (end > start && text[end - 1] == u' ')
        --end;
    return text.mid(start, end - start);
}

} // namespace

Command CommandQueue::parse(const QString &sItem)
{
    const QString item = trimBlanks(sItem);
    const qsizetype blank = item.indexOf(u' ');
    if (blank < 0)
        return {item.toUpper(), QString()};
    return {item.left(blank).toUpper(), trimBlanks(item.mid(blank + 1))};
}

void CommandQueue::process(const Handler &run, const ErrorReporter &report)
{
    if (m_busy)
        return;
    m_busy = true;
    try {
        while (!m_items.isEmpty()) {
            const Command command = parse(m_items.takeFirst());
            if (!run(command))
                return; // the shell has ended: stay busy so that nothing more runs
        }
    } catch (const ShellError &e) {
        // Still busy while the report is shown: words posted meanwhile wait for the next run.
        report(e);
        m_busy = false;
        return;
    }
    m_busy = false;
}
