#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The rules of the on-screen keyboard without its widgets: the typewriter rows, what the shift
// state makes of a character key, and what each key does to the text and the caret.
class KeyboardEntry
{
public:
    enum class Command { Shift, Space, Cancel, Delete, Enter, Left, Right };

    // The tags of the character keys, rows 1 to 4 from the left. A tag of two characters types
    // its first unshifted and its second shifted; a letter its lower and its upper case.
    static const QList<QStringList> &CharacterRows();
    // A key's tag is one or two characters or one of these words.
    static QString CommandWord(Command command);
    static std::optional<Command> CommandOf(const QString &sTag);
    // The character a key types in a shift state; a null character for a command word.
    static QChar CharacterOf(const QString &sTag, bool bShift);
    // A character key's caption: the shifted character above the unshifted one, "&" doubled so
    // that a button shows it instead of taking it as an accelerator mark.
    static QString CaptionOf(const QString &sTag);

    // The initial text and the caret start; a negative start or one past the end is the end.
    explicit KeyboardEntry(const QString &sText = QString(), int iCaretStart = -1);

    QString text() const { return m_text; }
    int caret() const { return m_caret; }
    bool shift() const { return m_shift; }
    bool finished() const { return m_finished; }
    bool cancelled() const { return m_cancelled; }
    // The text after ENTER, the initial text after CANCEL; the text so far before either.
    QString result() const { return m_cancelled ? m_initial : m_text; }

    // The text and caret as the text box has them now (typed on a physical keyboard).
    void setText(const QString &sText, int iCaret);

    // A key by its tag; an unknown tag does nothing.
    void press(const QString &sTag);
    void pressCharacter(QChar c);
    void press(Command command);

private:
    int characterBefore(int iPos) const;
    int characterAfter(int iPos) const;

    QString m_initial;
    QString m_text;
    int m_caret = 0;
    bool m_shift = false;
    bool m_finished = false;
    bool m_cancelled = false;
};
