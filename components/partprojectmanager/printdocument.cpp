/*
 * Collects headings, facts, notes, listing lines and table rows as blocks and prints them in
 * print(). print works in three passes. It lays every block out into Lines of fixed height,
 * wrapping text to the body width or eliding table cells to their columns. It then splits the
 * lines into pages, keeping chains of keepWithNext lines together. Last it draws each page with a
 * header of title and date, a rule, and a "Page n of m" footer. All sizes come from font metrics
 * on the printer itself, so they follow its resolution.
 */
#include "printdocument.h"

#include "componenterror.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

#include <algorithm>
#include <numeric>

namespace {

// Source reported for every failure raised while printing.
const QString Source = QStringLiteral("PrintDocument.print");

// One line on a page: what is drawn where, and how much height it takes.
struct Line
{
    // A cell spans from its left to the next cell's left, or to the body's right edge for the last
    // one. A Rule draws a line across the middle of its height. A Body line with no cells and a
    // height of gap is a blank spacer, which paging drops at the top of a page.
    enum Style { Heading, Body, Bold, Fact, Note, Listing, Rule };
    Style style = Body;
    QStringList cells; // one per column: facts have two, table rows as many as columns
    QList<qreal> lefts;
    qreal height = 0;
    bool keepWithNext = false;
};

struct Fonts
{
    // Built once per print call from the system fonts; the title font is used only in the page
    // header.
    QFont heading, body, bold, note, listing, title;
};

// Breaks text into lines no wider than width, breaking inside a word only when the word alone is
// too wide. Empty text gives one empty line, so a blank listing line still takes its height.
// Trailing blanks are dropped from each line.
QStringList wrap(const QString &text, const QFont &font, qreal width, QPaintDevice *device)
{
    if (text.isEmpty())
        return {QString()};
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Leading blanks stay: they are a listing's indentation.
        QString part = text.mid(line.textStart(), line.textLength());
        while (!part.isEmpty() && part.back().isSpace())
            part.chop(1);
        lines << part;
    }
    layout.endLayout();
    return lines;
}

} // namespace

PrintDocument::PrintDocument(const QString &sTitle, const QDateTime &when)
    : m_title(sTitle)
    , m_when(when)
{}

void PrintDocument::addHeading(const QString &sText)
{
    m_blocks.append({Kind::Heading, {sText}});
}

void PrintDocument::addFact(const QString &sName, const QString &sValue)
{
    m_blocks.append({Kind::Fact, {sName, sValue}});
}

void PrintDocument::addNote(const QString &sText)
{
    m_blocks.append({Kind::Note, {sText}});
}

void PrintDocument::addListingLine(const QString &sText)
{
    m_blocks.append({Kind::Listing, {sText}});
}

// Shares are relative widths: {2, 1, 1} gives columns of a half, a quarter and a quarter of the
// body; empty means one full-width column. The last setting applies to every table row at print
// time.
void PrintDocument::setColumns(const QList<double> &shares)
{
    m_columns = shares;
}

void PrintDocument::addTableRow(const QStringList &cells, bool bHeader)
{
    // Header rows print bold and stay on the same page as the row after them.
    m_blocks.append({bHeader ? Kind::TableHeader : Kind::TableRow, cells});
}

int PrintDocument::print(QPrinter *printer) const
{
    QPainter painter;
    // The message names the output file when one is set, else the printer.
    if (!painter.begin(printer)) {
        ComponentError::raise(ComponentError::PrintFailed,
                              Source,
                              printer->outputFileName().isEmpty()
                                      ? QStringLiteral("The printer %1 cannot be opened.")
                                                .arg(printer->printerName())
                                      : QStringLiteral("The file %1 cannot be written.")
                                                .arg(printer->outputFileName()));
    }
    // The paintable part of the page in device pixels; area is the same size with its corner at
    // the origin, and all drawing is placed within it.
    const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
    const QRectF area(0, 0, page.width(), page.height());

    Fonts fonts;
    // Body 10 pt in the system font, bold and a 13 pt bold heading and an 11 pt bold title derived
    // from it, italic notes, and 9 pt fixed-width listings.
    fonts.body = QFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family(), 10);
    fonts.bold = fonts.body;
    fonts.bold.setBold(true);
    fonts.heading = fonts.bold;
    fonts.heading.setPointSizeF(13);
    fonts.title = fonts.bold;
    fonts.title.setPointSizeF(11);
    fonts.note = fonts.body;
    fonts.note.setItalic(true);
    fonts.listing = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fonts.listing.setPointSizeF(9);
    const auto lineHeight = [&](const QFont &font) {
        return QFontMetricsF(font, printer).lineSpacing();
    };
    // gap, half a body line, spaces the header, spacers, rules and table cells.
    const qreal gap = lineHeight(fonts.body) / 2;

    // Header: the title and the date on one line and a rule; footer: the page number.
    const qreal headerHeight = lineHeight(fonts.title) + gap * 2;
    const qreal footerHeight = lineHeight(fonts.body) + gap;
    const QRectF body = area.adjusted(0, headerHeight, 0, -footerHeight);

    // Lay the blocks out into lines.
    QList<Line> lines;
    // The fact name column takes 28% of the body width; values wrap within the rest.
    const qreal factWidth = body.width() * 0.28;
    QList<double> shares = m_columns;
    if (shares.isEmpty())
        shares = {1.0};
    // Example: shares {2, 1, 1} on a body 800 wide give widths 400, 200, 200 and lefts 0, 400,
    // 600.
    const double shareSum = std::accumulate(shares.begin(), shares.end(), 0.0);
    QList<qreal> columnLefts;
    QList<qreal> columnWidths;
    qreal x = 0;
    for (const double share : shares) {
        columnLefts << x;
        columnWidths << body.width() * share / shareSum;
        x += columnWidths.last();
    }
    for (const Block &block : m_blocks) {
        switch (block.kind) {
        case Kind::Heading:
            // A spacer goes before every heading but the first. Heading lines and their rule keep
            // with the next line, so a heading moves to the next page together with the first line
            // under it.
            if (!lines.isEmpty())
                lines.append({Line::Body, {}, {}, gap, false});
            for (const QString &text :
                 wrap(block.texts.value(0), fonts.heading, body.width(), printer))
                lines.append({Line::Heading, {text}, {0}, lineHeight(fonts.heading), true});
            lines.append({Line::Rule, {}, {}, gap, true});
            break;
        case Kind::Fact: {
            const QStringList values
                    = wrap(block.texts.value(1), fonts.body, body.width() - factWidth, printer);
            // A wrapped value repeats no name: only its first line carries the fact's name.
            for (int i = 0; i < values.size(); ++i) {
                lines.append({Line::Fact,
                              {i == 0 ? block.texts.value(0) : QString(), values[i]},
                              {0, factWidth},
                              lineHeight(fonts.body),
                              false});
            }
            break;
        }
        case Kind::Note:
            for (const QString &text :
                 wrap(block.texts.value(0), fonts.note, body.width(), printer))
                lines.append({Line::Note, {text}, {0}, lineHeight(fonts.note), false});
            break;
        case Kind::Listing:
            for (const QString &text :
                 wrap(block.texts.value(0), fonts.listing, body.width(), printer)) {
                lines.append({Line::Listing, {text}, {0}, lineHeight(fonts.listing), false});
            }
            break;
        case Kind::TableRow:
        case Kind::TableHeader: {
            const QFont &font = block.kind == Kind::TableHeader ? fonts.bold : fonts.body;
            const QFontMetricsF metrics(font, printer);
            QStringList cells;
            // Cells beyond the column count are dropped and missing ones print empty; simplified
            // folds line breaks into spaces, and eliding to the width less a gap keeps
            // neighbouring cells apart.
            for (int c = 0; c < columnLefts.size(); ++c) {
                cells << metrics.elidedText(
                        block.texts.value(c).simplified(), Qt::ElideRight, columnWidths[c] - gap);
            }
            lines.append({block.kind == Kind::TableHeader ? Line::Bold : Line::Body,
                          cells,
                          columnLefts,
                          lineHeight(font),
                          block.kind == Kind::TableHeader});
            break;
        }
        }
    }

    // Pages: a line that does not fit starts the next page; a heading is not left alone at
    // the foot of a page.
    QList<QList<Line>> pages(1);
    qreal used = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // needed adds the heights of the whole keepWithNext chain starting here. Example: a
        // heading, its rule and the first fact below need all three heights, so a page that cannot
        // hold them all ends before the heading.
        qreal needed = lines[i].height;
        for (qsizetype j = i; j + 1 < lines.size() && lines[j].keepWithNext; ++j)
            needed += lines[j + 1].height;
        // Capping needed at a page's height lets a chain taller than a page start a fresh page;
        // used > 0 means no page is ever left empty by a break.
        if (used > 0 && used + std::min(needed, body.height()) > body.height()) {
            pages.append(QList<Line>());
            used = 0;
        }
        // Recognises the spacer made before a heading, so no page starts with a blank.
        if (used == 0 && lines[i].height == gap && lines[i].style == Line::Body
            && lines[i].cells.isEmpty()) {
            continue; // no blank at the top of a page
        }
        pages.last().append(lines[i]);
        used += lines[i].height;
    }

    // The date is formatted in the current locale's short format and is the same on every page.
    const QString date = QLocale().toString(m_when, QLocale::ShortFormat);
    for (qsizetype n = 0; n < pages.size(); ++n) {
        // Every page after the first needs newPage; when it fails the painter is ended before
        // raising.
        if (n > 0 && !printer->newPage()) {
            painter.end();
            ComponentError::raise(ComponentError::PrintFailed,
                                  Source,
                                  QStringLiteral("The printer failed at page %1.").arg(n + 1));
        }
        const QRectF header(0, 0, area.width(), lineHeight(fonts.title));
        painter.setFont(fonts.title);
        const QFontMetricsF titleMetrics(fonts.title, printer);
        // The date's width plus a gap is reserved at the right, and the title is elided to the
        // space left of it.
        const qreal dateWidth = titleMetrics.horizontalAdvance(date) + gap;
        painter.drawText(
                header.adjusted(0, 0, -dateWidth, 0),
                Qt::AlignLeft | Qt::AlignVCenter,
                titleMetrics.elidedText(m_title, Qt::ElideRight, header.width() - dateWidth));
        painter.drawText(header, Qt::AlignRight | Qt::AlignVCenter, date);
        painter.drawLine(QPointF(0, header.bottom() + gap / 2),
                         QPointF(area.width(), header.bottom() + gap / 2));

        qreal y = body.top();
        for (const Line &line : pages[n]) {
            switch (line.style) {
            case Line::Heading:
                painter.setFont(fonts.heading);
                break;
            case Line::Bold:
                painter.setFont(fonts.bold);
                break;
            case Line::Note:
                painter.setFont(fonts.note);
                break;
            case Line::Listing:
                painter.setFont(fonts.listing);
                break;
            default:
                painter.setFont(fonts.body);
                break;
            }
            // A rule has no cells; its line is drawn across the full page width.
            if (line.style == Line::Rule) {
                painter.drawLine(QPointF(0, y + line.height / 2),
                                 QPointF(area.width(), y + line.height / 2));
            }
            for (qsizetype c = 0; c < line.cells.size(); ++c) {
                // A fact's name is bold, its value plain.
                if (line.style == Line::Fact)
                    painter.setFont(c == 0 ? fonts.bold : fonts.body);
                const qreal left = line.lefts.value(c);
                // The last cell runs to the body's right edge.
                const qreal right = c + 1 < line.lefts.size() ? line.lefts[c + 1] : body.width();
                // TextSingleLine keeps each cell on its line's height; wrapping was done during
                // layout.
                painter.drawText(QRectF(left, y, right - left, line.height),
                                 Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                                 line.cells[c]);
            }
            y += line.height;
        }

        painter.setFont(fonts.body);
        // The footer sits on the bottom of the area, below the body's reserved footer space.
        painter.drawText(QRectF(0,
                                area.height() - lineHeight(fonts.body),
                                area.width(),
                                lineHeight(fonts.body)),
                         Qt::AlignHCenter | Qt::AlignVCenter,
                         QStringLiteral("Page %1 of %2").arg(n + 1).arg(pages.size()));
    }
    // A failure here comes after every page was sent, so the message says the output may be
    // incomplete.
    if (!painter.end() || printer->printerState() == QPrinter::Error) {
        ComponentError::raise(ComponentError::PrintFailed,
                              Source,
                              QStringLiteral("The printer reported an error; the document may "
                                             "not have been printed completely."));
    }
    // There is always at least one page, even with no blocks, since pages starts with one.
    return int(pages.size());
}
