#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

#include <array>
#include <optional>

// The distributor text of the splash window, read from the installation's Splash.txt: one
// directive a line, "<digit><any character><KEYWORD> <argument>", formatting five labels.
// Bad lines are skipped and named in problems(); the file itself is never changed.
class SplashFile
{
public:
    static constexpr int LabelCount = 5;

    // Colours as 0xRRGGBB.
    struct Label
    {
        QString sText;
        bool bBold = false;
        bool bItalic = false;
        bool bUnderline = false;
        std::optional<double> fontSize;
        std::optional<quint32> color;
        std::optional<Qt::Alignment> alignment;
    };

    struct Problem
    {
        int iLine = 0; // from 1
        QString sReason;
    };

    // Reads the file in UTF-8, the system's code page here. False, with a problem on line 0,
    // when the file cannot be read or is not a regular file of at most 1 MB; the labels stay
    // empty then.
    bool load(const QString &sPath);
    // The file's bytes as Load reads them (a UTF-8 byte order mark is dropped).
    void parse(const QByteArray &data);
    // Applies directives in order; lines may end in CR (files written on Windows).
    void apply(const QStringList &lines);

    const Label &label(int index) const { return m_labels.at(index); }
    const QList<Problem> &problems() const { return m_problems; }

    // <InstallDirectory>/Bin/Splash.txt; "" when the folder is not set.
    static QString pathInInstallation(const QString &sInstallDirectory);

private:
    void applyLine(int iLine, QString sLine);

    std::array<Label, LabelCount> m_labels;
    QList<Problem> m_problems;
    // Remembered across lines and labels while a file is read.
    quint32 m_lastColor = 0x000000;
    Qt::Alignment m_lastAlignment = Qt::AlignLeft;
};

// The program's version as shown on the splash window and in the About box.
struct ProgramVersion
{
    int major = 0;
    int minor = 0;
    int revision = 0;

    // From QCoreApplication::applicationVersion(), else the version the program was built as.
    static ProgramVersion current();
    static ProgramVersion parse(const QString &sVersion);

    // "major.minor" read as a number and shown with the pattern "##.##": 6.50 and 6.5 give
    // "6.5", 7.0 gives "7.", 6.125 gives "6.13".
    QString splashText() const;
    // major "." minor with at least two digits: "6.05"; with the revision: "6.05.3".
    QString shortText() const;
    QString longText() const;
};

namespace LegalLines {

// The legal lines of the settings key "Copyright": "NumLines" values "Line1".."LineN", in
// order; missing, empty or unreadable lines are skipped, every error gives fewer lines.
QStringList ReadLegalLines();
// The notice shown when the settings hold no legal lines.
QStringList defaultNotice();

} // namespace LegalLines
