#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

// Walks HTML once from start to end: text runs, tags and comments. A "<" that no ">" closes is
// text, and so is the start of a comment that is never closed. Every look-ahead is remembered,
// so no arrangement of unclosed tags makes a page take more than linear time.
class HtmlScanner
{
public:
    enum class Kind { Text, Tag, Comment, End };

    struct Token
    {
        Kind kind = Kind::End;
        QStringView text;       // Text: the run; Tag: what lies between "<" and ">"
        QStringView name;       // Tag: the element name as written ("" for "<!DOCTYPE ...>")
        QStringView attributes; // Tag: what follows the name
        bool closing = false;   // Tag: "</name>"
    };

    explicit HtmlScanner(QStringView html);

    Token next();
    qsizetype position() const { return m_pos; }

    // The next "</name>" (blanks allowed before ">") from the current position: its start and
    // the position after it; -1 when there is none.
    qsizetype findClosing(QStringView name, qsizetype *after = nullptr);
    void seek(qsizetype position) { m_pos = position; }

private:
    // The last answer of a forward search: nothing before 'found' from 'from' on.
    struct Lookahead
    {
        qsizetype from = -1;
        qsizetype found = -1;
    };
    qsizetype find(Lookahead &cache, QStringView needle, qsizetype from, Qt::CaseSensitivity cs);

    QStringView m_html;
    qsizetype m_pos = 0;
    Lookahead m_tagEnd;
    Lookahead m_commentEnd;
    struct Closing
    {
        Lookahead at;
        qsizetype after = -1;
    };
    QHash<QString, Closing> m_closing; // by lower-case name
};
