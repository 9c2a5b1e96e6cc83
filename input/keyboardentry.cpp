#include "keyboardentry.h"

#include <algorithm>
#include <array>

namespace {

struct CommandName
{
    KeyboardEntry::Command command;
    const char *word;
};

constexpr std::array<CommandName, 7> kCommands{{
        {KeyboardEntry::Command::Shift, "SHIFT"},
        {KeyboardEntry::Command::Space, "SPACE"},
        {KeyboardEntry::Command::Cancel, "CANCEL"},
        {KeyboardEntry::Command::Delete, "DELETE"},
        {KeyboardEntry::Command::Enter, "ENTER"},
        {KeyboardEntry::Command::Left, "LEFT"},
        {KeyboardEntry::Command::Right, "RIGHT"},
}};

QString escapeAmpersand(QChar c)
{
    return c == u'&' ? QStringLiteral("&&") : QString(c);
}

} // namespace

const QList<QStringList> &KeyboardEntry::CharacterRows()
{
    static const QList<QStringList> rows = {
            {"1!", "2@", "3#", "4$", "5%", "6^", "7&", "8*", "9(", "0)", "-_", "=+", "\\|"},
            {"Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "[{", "]}"},
            {"A", "S", "D", "F", "G", "H", "J", "K", "L", ";:", "'\""},
            {"Z", "X", "C", "V", "B", "N", "M", ",<", ".>", "/?"},
    };
    return rows;
}

QString KeyboardEntry::CommandWord(Command command)
{
    for (const CommandName &name : kCommands) {
        if (name.command == command)
            return QString::fromLatin1(name.word);
    }
    return QString();
}

std::optional<KeyboardEntry::Command> KeyboardEntry::CommandOf(const QString &sTag)
{
    for (const CommandName &name : kCommands) {
        if (sTag == QLatin1String(name.word))
            return name.command;
    }
    return std::nullopt;
}

QChar KeyboardEntry::CharacterOf(const QString &sTag, bool bShift)
{
    if (sTag.size() == 2)
        return sTag.at(bShift ? 1 : 0);
    if (sTag.size() == 1)
        return bShift ? sTag.at(0).toUpper() : sTag.at(0).toLower();
    return QChar();
}

QString KeyboardEntry::CaptionOf(const QString &sTag)
{
    if (sTag.size() == 2)
        return escapeAmpersand(sTag.at(1)) + u'\n' + escapeAmpersand(sTag.at(0));
    if (sTag.size() == 1)
        return escapeAmpersand(sTag.at(0));
    return QString();
}

KeyboardEntry::KeyboardEntry(const QString &sText, int iCaretStart)
    : m_initial(sText)
    , m_text(sText)
{
    setText(sText, iCaretStart);
}

void KeyboardEntry::setText(const QString &sText, int iCaret)
{
    m_text = sText;
    m_caret = iCaret < 0 || iCaret > m_text.size() ? int(m_text.size()) : iCaret;
}

// Positions never fall between the two halves of a surrogate pair, which a physical keyboard
// can type: removing one half would leave text that is no longer valid.
int KeyboardEntry::characterBefore(int iPos) const
{
    if (iPos >= 2 && m_text.at(iPos - 1).isLowSurrogate() && m_text.at(iPos - 2).isHighSurrogate())
        return iPos - 2;
    return iPos - 1;
}

int KeyboardEntry::characterAfter(int iPos) const
{
    if (iPos + 1 < m_text.size() && m_text.at(iPos).isHighSurrogate()
        && m_text.at(iPos + 1).isLowSurrogate())
        return iPos + 2;
    return iPos + 1;
}

void KeyboardEntry::press(const QString &sTag)
{
    if (const std::optional<Command> command = CommandOf(sTag))
        press(*command);
    else if (const QChar c = CharacterOf(sTag, m_shift); !c.isNull())
        pressCharacter(c);
}

void KeyboardEntry::pressCharacter(QChar c)
{
    m_text.insert(m_caret, c);
    ++m_caret;
}

void KeyboardEntry::press(Command command)
{
    switch (command) {
    case Command::Shift:
        m_shift = !m_shift;
        break;
    case Command::Space:
        // At the caret like every other character: appended at the end, a space could not be
        // put between two words already typed.
        pressCharacter(u' ');
        break;
    case Command::Delete:
        if (m_caret > 0) {
            const int from = characterBefore(m_caret);
            m_text.remove(from, m_caret - from);
            m_caret = from;
        }
        break;
    case Command::Left:
        if (m_caret > 0)
            m_caret = characterBefore(m_caret);
        break;
    case Command::Right:
        if (m_caret < m_text.size())
            m_caret = std::min(characterAfter(m_caret), int(m_text.size()));
        break;
    case Command::Enter:
        m_finished = true;
        m_cancelled = false;
        break;
    case Command::Cancel:
        m_finished = true;
        m_cancelled = true;
        break;
    }
}
