#pragma once

#include <QSyntaxHighlighter>

// Colours a part program's source: step keywords, quoted names and comments.
class ProgramHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit ProgramHighlighter(QTextDocument *document);

protected:
    void highlightBlock(const QString &text) override;
};
