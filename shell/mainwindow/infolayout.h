#pragma once

#include <QFont>
#include <QList>
#include <QRect>
#include <QStringList>

// Where the rows of the machine status panel go in their host: each group's heading above its
// title and value rows, the groups in one column or in two, at the largest font size that fits.
// Values get the width that is left and are elided beyond it, so a new value never moves a row.
class InfoLayout
{
public:
    // A group of rows: its heading, its first title and first value, and how many rows.
    struct Group
    {
        int heading;
        int firstTitle;
        int firstValue;
        int rows;
    };

    static constexpr int InfoCount = 23;
    static constexpr int SettingCount = 19;
    // Headings are this much larger than titles and values.
    static constexpr double HeadingScale = 1.15;
    static constexpr double SmallestPoints = 6.5;

    struct Result
    {
        double points = 0; // titles and values
        int columns = 1;
        QList<QRect> info;     // by title or heading index
        QList<QRect> settings; // by value index
    };

    static const QList<Group> &allGroups();
    static bool isHeading(int iInfo);
    // The title that belongs to a value.
    static int titleOf(int iSetting);

    // captions: the 23 headings and titles. The fonts give each kind its family; sizes and
    // weights are the layout's.
    static Result arrange(const QRect &host,
                          const QStringList &captions,
                          const QFont &headingFont,
                          const QFont &titleFont,
                          const QFont &valueFont,
                          double largestPoints);

    static QFont headingFontAt(QFont font, double points);
    static QFont titleFontAt(QFont font, double points);
    static QFont valueFontAt(QFont font, double points);
};
