#include "infolayout.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The sizes of one arrangement: a font size, one or two columns, rows spread by a factor.
struct Metrics
{
    double points = 0;
    int columns = 1;
    int lineHeight = 0;
    int rowHeight = 0;
    int headingHeight = 0;
    int groupGap = 0;
    int indent = 0;
    int titleGap = 0;
    int columnGap = 0;
    int margin = 0;
    QList<int> titleWidths; // per column
    QList<int> minWidths;   // per column
    int width = 0;
    int height = 0;
};

// What the fonts of one size measure; the same whatever the spread and the columns.
struct FontMeasures
{
    double points = 0;
    int headingHeight = 0;
    int lineHeight = 0;
    int valueWidth = 0;
    QList<int> headingWidths; // per group
    QList<int> titleWidths;   // per group, its widest title
};

// The groups of each column, in reading order.
QList<QList<int>> columnsOf(int columns)
{
    if (columns == 2)
        return {{0, 1}, {2, 3}};
    return {{0, 1, 2, 3}};
}

QFont sized(QFont font, double points, bool bBold)
{
    font.setPointSizeF(points);
    font.setBold(bBold);
    return font;
}

} // namespace

const QList<InfoLayout::Group> &InfoLayout::allGroups()
{
    // Machine, system, tip calibration, reporting.
    static const QList<Group> groups
            = {{0, 1, 0, 6}, {7, 8, 6, 5}, {13, 14, 11, 3}, {17, 18, 14, 5}};
    return groups;
}

bool InfoLayout::isHeading(int iInfo)
{
    const QList<Group> &all = allGroups();
    return std::any_of(
            all.begin(), all.end(), [iInfo](const Group &g) { return g.heading == iInfo; });
}

int InfoLayout::titleOf(int iSetting)
{
    for (const Group &g : allGroups()) {
        if (iSetting >= g.firstValue && iSetting < g.firstValue + g.rows)
            return g.firstTitle + iSetting - g.firstValue;
    }
    return -1;
}

QFont InfoLayout::headingFontAt(QFont font, double points)
{
    return sized(font, points * HeadingScale, true);
}

QFont InfoLayout::titleFontAt(QFont font, double points)
{
    return sized(font, points, true);
}

QFont InfoLayout::valueFontAt(QFont font, double points)
{
    return sized(font, points, false);
}

InfoLayout::Result InfoLayout::arrange(const QRect &host,
                                       const QStringList &captions,
                                       const QFont &headingFont,
                                       const QFont &titleFont,
                                       const QFont &valueFont,
                                       double largestPoints)
{
    Result result;
    result.info = QList<QRect>(InfoCount);
    result.settings = QList<QRect>(SettingCount);
    if (host.isEmpty() || captions.size() < InfoCount)
        return result;

    // Loading a font of a new size and shaping the captions is the costly part: done once per
    // size, not again for each spread and column count.
    auto measureFonts = [&](double points) {
        FontMeasures f;
        f.points = points;
        const QFontMetrics heading(headingFontAt(headingFont, points));
        const QFontMetrics title(titleFontAt(titleFont, points));
        const QFontMetrics value(valueFontAt(valueFont, points));
        f.headingHeight = heading.height();
        f.lineHeight = std::max(title.height(), value.height());
        // Room for the usual values; longer ones (names, files) are elided where space is short.
        f.valueWidth = value.horizontalAdvance(QStringLiteral("Manual/Standard"));
        for (const Group &group : allGroups()) {
            f.headingWidths.append(heading.horizontalAdvance(captions.at(group.heading)));
            int titleWidth = 0;
            for (int i = 0; i < group.rows; ++i) {
                titleWidth = std::max(titleWidth,
                                      title.horizontalAdvance(captions.at(group.firstTitle + i)));
            }
            f.titleWidths.append(titleWidth);
        }
        return f;
    };
    auto measure = [&](const FontMeasures &f, int columns, double spread) {
        Metrics m;
        m.points = f.points;
        m.columns = columns;
        m.lineHeight = f.lineHeight;
        m.rowHeight = int(std::ceil(m.lineHeight * spread));
        m.headingHeight = f.headingHeight + int(std::ceil(m.lineHeight * (spread - 0.7)));
        m.groupGap = m.lineHeight / 2;
        m.indent = m.lineHeight / 2;
        m.titleGap = m.lineHeight * 2 / 3;
        m.columnGap = m.lineHeight * 3 / 2;
        m.margin = std::max(4, m.lineHeight / 2);
        for (const QList<int> &groups : columnsOf(columns)) {
            int titleWidth = 0;
            int headingWidth = 0;
            int height = 0;
            for (int g : groups) {
                const Group &group = allGroups().at(g);
                headingWidth = std::max(headingWidth, f.headingWidths.at(g));
                titleWidth = std::max(titleWidth, f.titleWidths.at(g));
                height += m.headingHeight + group.rows * m.rowHeight;
            }
            height += int(groups.size() - 1) * m.groupGap;
            titleWidth += 2; // advances are rounded; elision must not take the last letter
            m.titleWidths.append(titleWidth);
            m.minWidths.append(
                    std::max(headingWidth, m.indent + titleWidth + m.titleGap + f.valueWidth));
            m.height = std::max(m.height, height);
        }
        m.width = (columns - 1) * m.columnGap + 2 * m.margin;
        for (int w : std::as_const(m.minWidths))
            m.width += w;
        m.height += 2 * m.margin;
        return m;
    };
    auto fits = [&](const Metrics &m) {
        return m.width <= host.width() && m.height <= host.height();
    };
    const double hostShape = double(host.width()) / host.height();
    auto shapeDistance = [hostShape](const Metrics &m) {
        return std::abs(std::log(double(m.width) / m.height / hostShape));
    };

    // The largest font that fits, spread loosely where there is room; between one and two
    // columns at the same size, the shape nearer to the host's.
    std::optional<Metrics> best;
    for (double points = std::max(largestPoints, SmallestPoints); points >= SmallestPoints && !best;
         points -= 0.5) {
        const FontMeasures fonts = measureFonts(points);
        for (double spread : {1.45, 1.25, 1.08}) {
            for (int columns : {1, 2}) {
                const Metrics m = measure(fonts, columns, spread);
                if (fits(m) && (!best || shapeDistance(m) < shapeDistance(*best)))
                    best = m;
            }
            if (best)
                break;
        }
    }
    if (!best) {
        // Nothing fits: the smallest size in the shape that loses least.
        const FontMeasures fonts = measureFonts(SmallestPoints);
        const Metrics one = measure(fonts, 1, 1.08);
        const Metrics two = measure(fonts, 2, 1.08);
        auto scale = [&](const Metrics &m) {
            return std::min(double(host.width()) / m.width, double(host.height()) / m.height);
        };
        best = scale(one) >= scale(two) ? one : two;
    }
    const Metrics &m = *best;
    result.points = m.points;
    result.columns = m.columns;

    // Spare height spreads the rows a little further; the rest stays below. Spare width goes
    // to the values, shared by the columns.
    const int rowsInColumn = m.columns == 2 ? 13 : 23;
    const int stretch
            = std::min(std::max(0, host.height() - m.height) / rowsInColumn, m.lineHeight / 3);
    const int rowHeight = m.rowHeight + stretch;
    const int headingHeight = m.headingHeight + stretch;
    const int spareWidth = std::max(0, host.width() - m.width) / m.columns;

    int x = host.left() + m.margin;
    const QList<QList<int>> columns = columnsOf(m.columns);
    for (int c = 0; c < columns.size(); ++c) {
        const int columnWidth = m.minWidths.at(c) + spareWidth;
        const int titleWidth = m.titleWidths.at(c);
        const int valueLeft = x + m.indent + titleWidth + m.titleGap;
        int y = host.top() + m.margin;
        for (int g : columns.at(c)) {
            const Group &group = allGroups().at(g);
            result.info[group.heading] = QRect(x, y, columnWidth, headingHeight);
            y += headingHeight;
            for (int i = 0; i < group.rows; ++i) {
                result.info[group.firstTitle + i] = QRect(x + m.indent, y, titleWidth, rowHeight);
                result.settings[group.firstValue + i]
                        = QRect(valueLeft, y, x + columnWidth - valueLeft, rowHeight);
                y += rowHeight;
            }
            y += m.groupGap;
        }
        x += columnWidth + m.columnGap;
    }
    return result;
}
