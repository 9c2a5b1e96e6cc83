#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class QPrinter;

// A plain document for the printer: a title and date in every page's header, "Page n of m" in
// every footer, and between them headings, facts (name and value), table rows and listing lines.
// Long values and listing lines wrap; table cells that do not fit end in "…".
class PrintDocument
{
public:
    explicit PrintDocument(const QString &sTitle,
                           const QDateTime &when = QDateTime::currentDateTime());

    void addHeading(const QString &sText);
    void addFact(const QString &sName, const QString &sValue);
    void addNote(const QString &sText);
    void addListingLine(const QString &sText);
    // Shares of the width the table's columns take (they need not add up to 1).
    void setColumns(const QList<double> &shares);
    void addTableRow(const QStringList &cells, bool bHeader = false);

    // Paints the document on the printer, page by page. The number of pages; throws the
    // numbered print error when the printer cannot be opened or fails.
    int print(QPrinter *printer) const;

private:
    enum class Kind { Heading, Fact, Note, Listing, TableRow, TableHeader };
    struct Block
    {
        Kind kind;
        QStringList texts;
    };

    QString m_title;
    QDateTime m_when;
    QList<Block> m_blocks;
    QList<double> m_columns;
};
