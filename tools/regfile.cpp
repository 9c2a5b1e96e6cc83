/*
 * Turns the bytes of a registry-editor .reg file into a list of key and value operations without
 * touching the store, and splits command-line key paths into hive and rest. parse decodes the
 * bytes by byte-order mark, UTF-8 validity or Windows-1252, checks the header line, then hands the
 * shared LineCursor to a Parser that reads the remaining lines. The Parser keeps the current key
 * and its state across lines, so each value line is tied to the last usable key line above it.
 * Unusable lines never stop the parse: each is counted and, up to a limit, listed with a reason in
 * ParseResult. Hex values that continue over several lines are read by pulling further lines from
 * the same cursor.
 */
#include "regfile.h"

#include "regtext.h"

#include <QStringList>

// The verdicts below follow Wine's regedit tests, which run against Windows' registry editor;
// where those tests are silent, Wine's own parser. Rule by rule with sources: docs/regfile.md.

namespace {

// Compared case-sensitively after leading blanks only, so a trailing blank on the header line gets
// the file refused.
const QString Header4 = QStringLiteral("REGEDIT4");
const QString Header5 = QStringLiteral("Windows Registry Editor Version 5.00");

// Root keys the registry editor knows; .reg files take no abbreviations such as HKLM.
const char *const WindowsHives[] = {"HKEY_LOCAL_MACHINE",
                                    "HKEY_USERS",
                                    "HKEY_CLASSES_ROOT",
                                    "HKEY_CURRENT_CONFIG",
                                    "HKEY_CURRENT_USER",
                                    "HKEY_DYN_DATA"};

// Only space and tab; other whitespace is not a blank to the parser.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// ASCII digits and letters only; any other character gives -1.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool isHexDigit(QChar c)
{
    return hexValue(c) >= 0;
}

// Returns a view into the same text; no string is copied.
QStringView skipBlanks(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && isBlank(s.at(i)))
        ++i;
    return s.mid(i);
}

QStringView trimTrailingBlanks(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && isBlank(s.at(n - 1)))
        --n;
    return s.left(n);
}

// The rest of a data line is valid when only blanks and a ';' comment follow.
bool onlyCommentFollows(QStringView s)
{
    s = skipBlanks(s);
    return s.isEmpty() || s.front() == u';';
}

// The lines of a text one at a time: a file of millions of empty lines must not become a list
// of millions of strings. Lines end at CRLF, LF or a lone CR.
class LineCursor
{
public:
    // The cursor keeps only a view: the text must outlive it, as the local string in parse does.
    explicit LineCursor(QStringView text)
        : m_text(text)
    {}

    // The next line and its 0-based index; false at the end.
    bool next(QStringView *line)
    {
        if (m_pos >= m_text.size())
            return false;
        qsizetype end = m_pos;
        // Stops at either line-break character, so a lone CR ends a line too.
        while (end < m_text.size() && m_text.at(end) != u'\r' && m_text.at(end) != u'\n')
            ++end;
        *line = m_text.mid(m_pos, end - m_pos);
        m_pos = end;
        // CRLF is taken as one break: a CR LF b gives a and b, a CR CR b gives a, "" and b; a
        // break at the very end gives no empty last line.
        if (m_pos < m_text.size()) {
            if (m_text.at(m_pos) == u'\r' && m_pos + 1 < m_text.size()
                && m_text.at(m_pos + 1) == u'\n')
                ++m_pos;
            ++m_pos;
        }
        ++m_index;
        return true;
    }
    qsizetype index() const { return m_index; }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
    qsizetype m_index = -1;
};

// Message form of a line: at most 60 characters plus "..." when longer, with characters below 0x20
// and in 0xDC80 to 0xDCFF replaced by '?' so a message stays one printable line.
QString shown(QStringView line)
{
    QString s = line.left(60).toString();
    for (QChar &c : s) {
        if (c.unicode() < 0x20 || (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF))
            c = u'?';
    }
    return line.size() > 60 ? s + QStringLiteral("...") : s;
}

// ok false means reason says why; text and rest are meaningful only when ok is true.
struct Unescaped
{
    bool ok = false;
    QString text;
    QStringView rest; // after the closing quote
    QString reason;
};

// A quoted name or string after its opening quote: \\ and \" as the editor documents them,
// \n and \r as line breaks, \0 refused, any other \x taken as x.
Unescaped unescape(QStringView s)
{
    Unescaped u;
    // Example: after the opening quote, a\"b" x gives text a"b and rest " x".
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == u'"') {
            u.ok = true;
            u.rest = s.mid(i + 1);
            return u;
        }
        if (c != u'\\') {
            u.text.append(c);
            continue;
        }
        // A backslash as the last character leaves nothing to escape.
        if (++i == s.size()) {
            u.reason = QStringLiteral("the line ends inside a quoted text");
            return u;
        }
        const QChar e = s.at(i);
        if (e == u'0') {
            u.reason = QStringLiteral("\"\\0\" is not accepted in a quoted text");
            return u;
        }
        // Any other escaped character stands for itself, so \t gives t and \q gives q.
        u.text.append(e == u'n' ? QChar(u'\n') : e == u'r' ? QChar(u'\r') : e);
    }
    u.reason = QStringLiteral("the closing quote is missing");
    return u;
}

enum class HexEnd { Done, Continued, Invalid };

// One line's comma-separated bytes, appended to out. A byte may be preceded by blanks but not
// followed by them before its comma; a trailing comma is allowed; "\" after a comma (or first)
// continues the value on the next line; ";" ends it.
HexEnd parseHexBytes(QStringView s, QByteArray &out, QString *reason)
{
    // Each round reads one byte: leading blanks, hex digits, then a comma, the line end, a comment
    // or a continuation.
    qsizetype i = 0;
    while (i < s.size()) {
        qsizetype j = i;
        while (j < s.size() && isBlank(s.at(j)))
            ++j;
        qsizetype d = j;
        uint value = 0;
        while (d < s.size() && isHexDigit(s.at(d))) {
            // The value saturates at 0x100 so a long run of digits cannot overflow; leading zeros
            // keep it small, so 00ff is the byte ff while 100 is refused below.
            value = qMin<uint>(value * 16 + uint(hexValue(s.at(d))), 0x100);
            ++d;
        }
        // No digit here: a continuation, a comment, or an error; a comma directly at the line end
        // already left the loop as Done.
        if (d == j) {
            if (j < s.size() && s.at(j) == u'\\') {
                if (onlyCommentFollows(s.mid(j + 1)))
                    return HexEnd::Continued;
                *reason = QStringLiteral("only blanks or a ';' comment may follow the "
                                         "continuation '\\'");
                return HexEnd::Invalid;
            }
            if (j < s.size() && s.at(j) == u';')
                return HexEnd::Done;
            *reason = QStringLiteral("a hex byte is expected at column %1").arg(j + 1);
            return HexEnd::Invalid;
        }
        if (value > 0xFF) {
            *reason = QStringLiteral("\"%1\" is not a byte (00 to ff)").arg(s.mid(j, d - j));
            return HexEnd::Invalid;
        }
        out.append(char(value));
        // A byte at the very end of the line ends the value.
        if (d == s.size())
            return HexEnd::Done;
        // Without a comma only blanks or a comment may follow; a backslash here means a
        // continuation without its comma.
        if (s.at(d) != u',') {
            if (onlyCommentFollows(s.mid(d)))
                return HexEnd::Done;
            *reason = s.at(d) == u'\\' || skipBlanks(s.mid(d)).startsWith(u'\\')
                              ? QStringLiteral("a continuation '\\' must follow a comma")
                              : QStringLiteral("a comma is expected after \"%1\"")
                                        .arg(s.mid(j, d - j));
            return HexEnd::Invalid;
        }
        i = d + 1;
    }
    return HexEnd::Done;
}

// One key path split into its root and its components.
struct Hive
{
    bool known = false; // a root key of the registry editor
    QString name;       // canonical name when known, else as written
    RegStore::Handle handle = 0;
    QStringList path; // components below the hive, empty ones dropped
};

// Example: hkey_local_machine\Soft\\X gives the canonical name HKEY_LOCAL_MACHINE, path [Soft, X]
// and the store's handle for that hive, which may be 0.
Hive resolveKey(QStringView key)
{
    Hive h;
    const qsizetype bs = key.indexOf(u'\\');
    const QStringView root = bs < 0 ? key : key.left(bs);
    h.name = root.toString();
    for (const char *name : WindowsHives) {
        if (root.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            h.known = true;
            h.name = QLatin1String(name);
            h.handle = RegStore::hiveHandle(h.name);
        }
    }
    if (bs >= 0)
        h.path = key.mid(bs + 1).toString().split(u'\\', Qt::SkipEmptyParts);
    return h;
}

// Empty when the key may be used; otherwise a message for an abbreviation, an unknown root, or a
// root the store does not hold.
QString hiveProblem(const Hive &h)
{
    if (!h.known) {
        static const QStringList abbreviations = {QStringLiteral("HKLM"),
                                                  QStringLiteral("HKCR"),
                                                  QStringLiteral("HKCU"),
                                                  QStringLiteral("HKU"),
                                                  QStringLiteral("HKCC")};
        if (abbreviations.contains(h.name, Qt::CaseInsensitive))
            return QStringLiteral("\"%1\": .reg files take only full root key names such as "
                                  "HKEY_LOCAL_MACHINE")
                    .arg(h.name);
        return QStringLiteral("\"%1\" is not a root key").arg(h.name);
    }
    if (h.handle == 0)
        return QStringLiteral("%1 is not a hive of this store").arg(h.name);
    return QString();
}

// Reads the lines after the header into operations, keeping which key the following value lines
// belong to.
class Parser
{
public:
    // The cursor stands after the header line. ansi1252: the file was read as Windows-1252,
    // so string data given as hex bytes is in that code page too.
    Parser(LineCursor &lines, bool ansi1252, RegFile::ParseResult &out)
        : m_lines(lines)
        , m_ansi1252(ansi1252)
        , m_out(out)
    {}

    // The cursor is shared with parseHex, which may take continuation lines, so the loop resumes
    // after them.
    void run()
    {
        while (m_lines.next(&m_line)) {
            m_index = m_lines.index();
            parseLine();
        }
    }

private:
    // Where values of the following lines go.
    enum class KeyState { NoneYet, Open, Deleted, Refused };

    // Indexes count from 0, messages and operations from 1.
    int lineNo(qsizetype index) const { return int(index) + 1; }

    void skip(qsizetype index, const QString &reason) { report({lineNo(index), reason}); }

    // A file of millions of bad lines is counted in full but listed only so far.
    void report(const RegFile::SkippedLine &s)
    {
        // Every skipped line is counted even when the list is already full.
        m_out.skippedLineCount += qMax(s.line, s.lastLine) - s.line + 1;
        if (m_out.skipped.size() < RegFile::MaxListedSkips)
            m_out.skipped.append(s);
    }

    // The lines first..last of one value, reported once however many lines it ran over.
    void skipValue(qsizetype first, qsizetype last, qsizetype failed, const QString &reason)
    {
        // One-line values use the plain form; a multi-line one names the failing line inside the
        // range when it is not the first.
        if (first == last) {
            skip(first, reason);
            return;
        }
        report({lineNo(first),
                failed == first ? reason
                                : QStringLiteral("line %1: %2").arg(lineNo(failed)).arg(reason),
                lineNo(last)});
    }

    // The first non-blank character decides the kind of line; blank and ';' lines are ignored.
    void parseLine()
    {
        const QStringView s = skipBlanks(m_line);
        if (s.isEmpty() || s.front() == u';')
            return;
        if (s.front() == u'[')
            keyLine(s.mid(1));
        else if (s.front() == u'@')
            valueLine(QString(), s.mid(1));
        else if (s.front() == u'"')
            quotedValueLine(s.mid(1));
        else if (s.front() == u'#')
            skip(m_index, QStringLiteral("'#' does not start a comment (only ';' does)"));
        else
            skip(m_index, QStringLiteral("not a key, value or comment line"));
    }

    void keyLine(QStringView p)
    {
        // An unusable key line leaves the previous key current, as the editor does.
        if (!p.isEmpty() && isBlank(p.front())) {
            // E.g. "[ HKEY_LOCAL_MACHINE]" is refused, and the previous key stays current.
            skip(m_index, QStringLiteral("the key name must follow '[' directly"));
            return;
        }
        // The last ']' closes the name, so a name may contain ']' and text after the last one is
        // ignored: [HKEY_X\a]b] gives HKEY_X\a]b.
        const qsizetype close = p.lastIndexOf(u']');
        if (close < 0) {
            skip(m_index, QStringLiteral("the closing ']' is missing"));
            return;
        }
        const QStringView name = p.left(close);
        // A leading '-' deletes the key instead of creating it.
        if (name.startsWith(u'-'))
            deleteKeyLine(name.mid(1));
        else
            createKeyLine(name);
    }

    // A component the store could not hold as written: skipped here rather than mangled.
    static QString componentProblem(const Hive &h)
    {
        // Returns the first component the store cannot hold, with the store's reason.
        for (const QString &part : h.path) {
            const QString problem = RegStore::nameTextProblem(part);
            if (!problem.isEmpty())
                return QStringLiteral("the key name \"%1\" cannot be stored: %2")
                        .arg(shown(part), problem);
        }
        return QString();
    }

    // A usable key line opens the key for the following value lines and adds a CreateKey
    // operation.
    void createKeyLine(QStringView name)
    {
        const Hive h = resolveKey(name);
        QString problem = hiveProblem(h);
        if (problem.isEmpty())
            problem = componentProblem(h);
        // Set even for a refused key, so later skipped values can name this line.
        m_keyLine = m_index;
        if (!problem.isEmpty()) {
            // Values up to the next key line are then skipped with noKeyReason.
            m_state = KeyState::Refused;
            skip(m_index, problem + QStringLiteral("; the key and its values are skipped"));
            return;
        }
        m_state = KeyState::Open;
        // Canonical root plus components without empty parts, the form every following value
        // operation carries.
        m_key = (QStringList{h.name} + h.path).join(u'\\');
        RegFile::Operation op;
        op.kind = RegFile::Operation::CreateKey;
        op.line = lineNo(m_index);
        op.key = m_key;
        m_out.operations.append(op);
    }

    void deleteKeyLine(QStringView name)
    {
        // Set before any check, so values after even an unusable deletion line belong to no key.
        m_state = KeyState::Deleted;
        m_keyLine = m_index;
        // The name must start with H right after "[-", so "[- HKEY_X]" is refused.
        if (name.isEmpty() || (name.front() != u'H' && name.front() != u'h')) {
            skip(m_index, QStringLiteral("the key name must follow \"[-\" directly"));
            return;
        }
        const Hive h = resolveKey(name);
        QString problem = hiveProblem(h);
        // A bare root such as [-HKEY_LOCAL_MACHINE] is refused.
        if (problem.isEmpty() && h.path.isEmpty())
            problem = QStringLiteral("a root key cannot be deleted");
        if (problem.isEmpty())
            problem = componentProblem(h);
        if (!problem.isEmpty()) {
            skip(m_index, problem);
            return;
        }
        RegFile::Operation op;
        op.kind = RegFile::Operation::DeleteKey;
        op.line = lineNo(m_index);
        op.key = (QStringList{h.name} + h.path).join(u'\\');
        m_out.operations.append(op);
    }

    // A value name in quotes: unescaped, checked against the store's rules, then parsed like the
    // default value.
    void quotedValueLine(QStringView s)
    {
        const Unescaped name = unescape(s);
        if (!name.ok) {
            skip(m_index, QStringLiteral("value name: ") + name.reason);
            return;
        }
        const QString problem = RegStore::valueNameProblem(name.text);
        if (!problem.isEmpty()) {
            skip(m_index, problem);
            return;
        }
        valueLine(name.text, name.rest);
    }

    // Parses the data after the name into one operation; errors and values without an open key
    // become skipped lines.
    void valueLine(const QString &name, QStringView s)
    {
        s = skipBlanks(s);
        if (!s.startsWith(u'=')) {
            skip(m_index, QStringLiteral("'=' is expected after the value name"));
            return;
        }
        // Trailing blanks are trimmed so a hex line ending in blanks after a comma still parses.
        s = trimTrailingBlanks(skipBlanks(s.mid(1)));

        const qsizetype first = m_index;
        RegFile::Operation op;
        op.line = lineNo(first);
        op.name = name;
        QString reason;
        // "=-" deletes the value and must stand alone.
        if (s.startsWith(u'-')) {
            op.kind = RegFile::Operation::DeleteValue;
            if (!onlyCommentFollows(s.mid(1)))
                reason = QStringLiteral("only blanks or a ';' comment may follow \"=-\"");
        } else if (s.startsWith(u'"')) {
            op.kind = RegFile::Operation::SetValue;
            op.type = RegType::Sz;
            const Unescaped text = unescape(s.mid(1));
            if (!text.ok)
                reason = QStringLiteral("string data: ") + text.reason;
            else if (!onlyCommentFollows(text.rest))
                reason = QStringLiteral("only blanks or a ';' comment may follow the string");
            else
                op.data = RegText::encodeUtf8(text.text) + '\0';
        } else if (s.startsWith(QLatin1String("dword:"))) {
            op.kind = RegFile::Operation::SetValue;
            op.type = RegType::Dword;
            reason = parseDword(s.mid(6), &op.data);
        } else if (s.startsWith(QLatin1String("hex:")) || s.startsWith(QLatin1String("hex("))) {
            op.kind = RegFile::Operation::SetValue;
            qsizetype failed = first;
            // The view keeps the ':' or "(n):" that parseHex reads first.
            reason = parseHex(s.mid(3), &op.type, &op.data, &failed);
            if (!reason.isEmpty()) {
                // A hex value may have spanned several lines; the whole range is reported once.
                skipValue(first, m_index, failed, reason);
                return;
            }
        } else {
            reason = unknownType(s);
        }
        if (!reason.isEmpty()) {
            skip(first, reason);
            return;
        }
        // The key state is checked only after the data was parsed, so continuation lines of a hex
        // value under a refused or deleted key are consumed with it rather than read as separate
        // lines.
        if (m_state != KeyState::Open) {
            skipValue(first, m_index, first, noKeyReason());
            return;
        }
        op.key = m_key;
        m_out.operations.append(op);
    }

    // Never reached in the Open state; Refused falls to the default case.
    QString noKeyReason() const
    {
        switch (m_state) {
        case KeyState::NoneYet:
            return QStringLiteral("a value before any key");
        case KeyState::Deleted:
            return QStringLiteral("a value after the key deletion on line %1 belongs to no key")
                    .arg(lineNo(m_keyLine));
        default:
            return QStringLiteral("a value of the skipped key on line %1").arg(lineNo(m_keyLine));
        }
    }

    // A tag in the wrong case gets its own hint, e.g. DWORD:1 is told to write dword:.
    static QString unknownType(QStringView s)
    {
        for (const char *tag : {"dword:", "hex:", "hex("}) {
            if (s.startsWith(QLatin1String(tag), Qt::CaseInsensitive))
                return QStringLiteral("the data type must be written \"%1\" in lower case")
                        .arg(QLatin1String(tag));
        }
        if (s.isEmpty())
            return QStringLiteral("the data is missing after '='");
        return QStringLiteral("unknown data \"%1\" (expected \"text\", dword:, hex:, hex(n): "
                              "or -)")
                .arg(shown(s.left(20)));
    }

    // Blanks after dword: are allowed; digits beyond the eighth are counted but not added, so a
    // long run cannot overflow and is then refused. Example: dword:0000002a gives bytes 2a 00 00
    // 00.
    static QString parseDword(QStringView s, QByteArray *data)
    {
        s = skipBlanks(s);
        qsizetype n = 0;
        quint32 value = 0;
        while (n < s.size() && isHexDigit(s.at(n))) {
            if (n < 8)
                value = value * 16 + quint32(hexValue(s.at(n)));
            ++n;
        }
        if (n == 0)
            return QStringLiteral("dword: needs 1 to 8 hex digits");
        if (n > 8)
            return QStringLiteral("dword: takes at most 8 hex digits");
        if (!onlyCommentFollows(s.mid(n)))
            return QStringLiteral("only blanks or a ';' comment may follow the dword");
        data->resize(4);
        for (int i = 0; i < 4; ++i)
            (*data)[i] = char((value >> (8 * i)) & 0xFF);
        return QString();
    }

    // s starts after "hex": either ":" or "(n):". Reads continuation lines as it goes.
    QString parseHex(QStringView s, quint32 *type, QByteArray *data, qsizetype *failed)
    {
        *type = RegType::Binary;
        // hex(n): sets the type to n; plain hex: keeps REG_BINARY.
        if (s.startsWith(u'(')) {
            const qsizetype close = s.indexOf(u')');
            const QStringView digits = s.mid(1, close < 0 ? 0 : close - 1);
            quint64 value = 0;
            // At least one digit must stand between the parentheses.
            bool ok = close > 1;
            for (const QChar c : digits) {
                ok = ok && isHexDigit(c);
                if (ok)
                    value = value * 16 + quint64(hexValue(c));
                // Checked after each digit, so the value never grows beyond 32 bits before it is
                // refused.
                ok = ok && value <= 0xFFFFFFFFu;
            }
            // A missing ')' leaves digits empty and ok false, giving the same message.
            if (!ok || !s.mid(close + 1).startsWith(u':'))
                return QStringLiteral("hex(n): needs a type number of 1 to 8 hex digits");
            *type = quint32(value);
            // Skips ')' and ':' to the first byte.
            s = s.mid(close + 2);
        } else {
            s = s.mid(1);
        }

        QByteArray bytes;
        QString reason;
        HexEnd end = parseHexBytes(s, bytes, &reason);
        // The line of the value's start, named in messages about its continuation lines.
        const qsizetype first = m_index;
        QStringView next;
        // Reads further lines from the shared cursor while the data continues; if the file ends
        // during a continuation, the bytes so far are kept.
        while (end == HexEnd::Continued && m_lines.next(&next)) {
            // Advancing m_index makes a failure name the continuation line and lets valueLine
            // report the whole range.
            m_index = m_lines.index();
            const QStringView line = skipBlanks(next);
            // Blank and comment lines between continuation lines are passed over.
            if (line.isEmpty() || line.front() == u';')
                continue;
            if (!isHexDigit(line.front())) {
                reason = QStringLiteral("this line continues the hex data of line %1 but does "
                                        "not start with a hex byte")
                                 .arg(lineNo(first));
                end = HexEnd::Invalid;
                break;
            }
            end = parseHexBytes(line, bytes, &reason);
        }
        if (end == HexEnd::Invalid) {
            *failed = m_index;
            return reason;
        }
        // String types given as hex bytes are converted to the UTF-8 the store holds: UTF-16LE for
        // a 5.00 file, Windows-1252 for an ANSI REGEDIT4 file, unchanged otherwise.
        const bool text
                = *type == RegType::Sz || *type == RegType::ExpandSz || *type == RegType::MultiSz;
        if (text && m_out.version == RegFile::Version::Regedit5)
            *data = RegText::utf16LeToUtf8(bytes);
        else if (text && m_ansi1252)
            *data = RegText::encodeUtf8(RegText::fromWindows1252(bytes));
        else
            *data = bytes;
        return QString();
    }

    // The same cursor as parse's, so lines read here are gone for run().
    LineCursor &m_lines;
    const bool m_ansi1252;
    RegFile::ParseResult &m_out;
    QStringView m_line;
    qsizetype m_index = 0;
    KeyState m_state = KeyState::NoneYet;
    // The line of the last key or key deletion, named by noKeyReason.
    qsizetype m_keyLine = 0;
    QString m_key;
};

} // namespace

// Fails only on undecodable UTF-16 big-endian and a wrong header; every later problem becomes a
// skipped line with ok still true.
RegFile::ParseResult RegFile::parse(const QByteArray &bytes, const QString &fileName)
{
    ParseResult result;
    QString text;
    bool utf16 = false;
    bool ansi1252 = false;
    // The UTF-16LE byte-order mark; the two mark bytes are dropped before decoding.
    if (bytes.startsWith("\xFF\xFE")) {
        text = RegText::fromUtf16Le(bytes.mid(2));
        utf16 = true;
    } else if (bytes.startsWith("\xFE\xFF")) {
        result.error = QStringLiteral("%1 is UTF-16 big-endian; the registry editor reads "
                                      "UTF-16 only little-endian with a byte-order mark")
                               .arg(fileName);
        return result;
    } else if (bytes.startsWith("\xEF\xBB\xBF") || RegText::isValidUtf8(bytes)) {
        text = RegText::decodeUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    } else {
        // ANSI files come from Windows, whose registry editor wrote them in its ANSI code page;
        // text that is not UTF-8 is read as Windows-1252 so that every name is real text.
        text = RegText::fromWindows1252(bytes);
        ansi1252 = true;
    }

    LineCursor lines(text);
    QStringView first;
    // An empty file leaves first empty, which fails the header check below.
    lines.next(&first);
    const QStringView header = skipBlanks(first);
    if (header == Header5) {
        result.version = Version::Regedit5;
    } else if (header == Header4) {
        result.version = Version::Regedit4;
    } else {
        QString hint;
        // A NUL as the second byte suggests UTF-16 written without its byte-order mark.
        if (!utf16 && bytes.size() >= 2 && bytes.at(1) == '\0')
            hint = QStringLiteral(" (UTF-16 needs a byte-order mark)");
        else if (header == QLatin1String("REGEDIT"))
            hint = QStringLiteral(" (Windows 3.1 registration files are not supported)");
        result.error = QStringLiteral("%1 is not a registration file: its first line must be "
                                      "\"%2\" or \"%3\", not \"%4\"%5")
                               .arg(fileName, Header5, Header4, shown(header), hint);
        return result;
    }

    // Continues from the second line, since the cursor already read the header.
    Parser(lines, ansi1252, result).run();
    // ok says only that the file was read; whether skipped lines are acceptable is the caller's
    // decision, as with --strict.
    result.ok = true;
    return result;
}

// For command-line paths: rest is everything after the first backslash, unsplit, or empty with no
// backslash; the result is 0 when hiveHandle knows no such root.
RegStore::Handle RegFile::splitKeyPath(const QString &path, QString *rest)
{
    const qsizetype bs = path.indexOf(u'\\');
    if (rest)
        *rest = bs < 0 ? QString() : path.mid(bs + 1);
    return RegStore::hiveHandle(bs < 0 ? path : path.left(bs));
}
