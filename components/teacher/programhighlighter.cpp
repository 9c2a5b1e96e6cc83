#include "programhighlighter.h"

#include "partprogram.h"

#include <QTextCharFormat>

ProgramHighlighter::ProgramHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
{}

void ProgramHighlighter::highlightBlock(const QString &text)
{
    QTextCharFormat keyword;
    keyword.setForeground(QColor(21, 101, 192));
    keyword.setFontWeight(QFont::Bold);
    QTextCharFormat name;
    name.setForeground(QColor(46, 125, 50));
    QTextCharFormat comment;
    comment.setForeground(QColor(117, 117, 117));
    comment.setFontItalic(true);

    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    qsizetype end = start;
    while (end < text.size() && !text[end].isSpace() && text[end] != u';')
        ++end;
    if (end > start && PartProgram::isKeyword(text.mid(start, end - start)))
        setFormat(int(start), int(end - start), keyword);

    bool quoted = false;
    qsizetype quoteStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'"') {
            if (quoted)
                setFormat(int(quoteStart), int(i - quoteStart + 1), name);
            else
                quoteStart = i;
            quoted = !quoted;
        } else if (text[i] == u';' && !quoted) {
            setFormat(int(i), int(text.size() - i), comment);
            break;
        }
    }
}
