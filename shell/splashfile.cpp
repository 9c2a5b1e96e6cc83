#include "splashfile.h"

#include "boundedfile.h"
#include "modutilities.h"
#include "regentry.h"

#include <QCoreApplication>
#include <QVersionNumber>

#include <cmath>
#include <exception>

namespace {

struct NamedColor
{
    const char *name;
    quint32 rgb;
};

constexpr NamedColor Colors[] = {
        {"BLACK", 0x000000},
        {"RED", 0xff0000},
        {"GREEN", 0x00ff00},
        {"YELLOW", 0xffff00},
        {"BLUE", 0x0000ff},
        {"MAGENTA", 0xff00ff},
        {"CYAN", 0x00ffff},
        {"WHITE", 0xffffff},
};

std::optional<quint32> colorByName(const QString &sName)
{
    for (const NamedColor &c : Colors) {
        if (sName == QLatin1String(c.name))
            return c.rgb;
    }
    return std::nullopt;
}

std::optional<Qt::Alignment> alignmentByName(const QString &sName)
{
    if (sName == u"LEFT")
        return Qt::AlignLeft;
    if (sName == u"RIGHT")
        return Qt::AlignRight;
    if (sName == u"CENTER")
        return Qt::AlignHCenter;
    return std::nullopt;
}

} // namespace

bool SplashFile::load(const QString &sPath)
{
    // A FIFO or a link to a device in its place must not hang or flood start-up.
    const BoundedFile::Result file = BoundedFile::read(sPath, BoundedFile::kSmallText);
    if (!file.ok()) {
        m_problems.append({0, file.error});
        return false;
    }
    parse(file.data);
    return true;
}

void SplashFile::parse(const QByteArray &data)
{
    QString sText = QString::fromUtf8(data);
    if (sText.startsWith(QChar(0xfeff)))
        sText.remove(0, 1);
    apply(sText.split(u'\n'));
}

void SplashFile::apply(const QStringList &lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        applyLine(int(i + 1), lines.at(i));
}

void SplashFile::applyLine(int iLine, QString sLine)
{
    if (sLine.endsWith(u'\r'))
        sLine.chop(1);
    // Blank lines, a trailing one above all, carry nothing and are no fault.
    if (sLine.trimmed().isEmpty())
        return;

    const QChar digit = sLine.at(0);
    if (digit < u'1' || digit > u'9') {
        m_problems.append(
                {iLine, QStringLiteral("does not begin with a label number from 1 to 9")});
        return;
    }
    Label &label = m_labels[(digit.unicode() - u'1') % LabelCount];

    const QString sRest = sLine.mid(2);
    const qsizetype blank = sRest.indexOf(u' ');
    const QString sKeyword = (blank < 0 ? sRest : sRest.left(blank)).toUpper();
    const QString sArgument = blank < 0 ? QString() : sRest.mid(blank + 1);

    if (sKeyword == u"TEXT") {
        label.sText = sArgument;
    } else if (sKeyword == u"FONTBOLD") {
        label.bBold = true;
    } else if (sKeyword == u"FONTITALIC") {
        label.bItalic = true;
    } else if (sKeyword == u"FONTUNDERLINE") {
        label.bUnderline = true;
    } else if (sKeyword == u"FONTSIZE") {
        bool ok = false;
        const double size = sArgument.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(size) || size <= 0) {
            m_problems.append(
                    {iLine,
                     QStringLiteral("font size \"%1\" is not a positive number").arg(sArgument)});
            return;
        }
        label.fontSize = size;
    } else if (sKeyword == u"FONTCOLOR") {
        if (const auto color = colorByName(sArgument.toUpper()))
            m_lastColor = *color;
        else
            m_problems.append({iLine,
                               QStringLiteral("unknown colour \"%1\"; the last one named is used")
                                       .arg(sArgument)});
        label.color = m_lastColor;
    } else if (sKeyword == u"ALIGNMENT") {
        if (const auto alignment = alignmentByName(sArgument.toUpper()))
            m_lastAlignment = *alignment;
        else
            m_problems.append(
                    {iLine,
                     QStringLiteral("unknown alignment \"%1\"; the last one named is used")
                             .arg(sArgument)});
        label.alignment = m_lastAlignment;
    } else {
        m_problems.append({iLine, QStringLiteral("unknown keyword \"%1\"").arg(sKeyword)});
    }
}

QString SplashFile::pathInInstallation(const QString &sInstallDirectory)
{
    // An empty folder would make the path relative to wherever the program was started.
    if (sInstallDirectory.trimmed().isEmpty())
        return QString();
    return modUtilities::CombinePath(sInstallDirectory, QStringLiteral("Bin/Splash.txt"));
}

ProgramVersion ProgramVersion::current()
{
    QString sVersion = QCoreApplication::applicationVersion();
#ifdef ZELK_PROGRAM_VERSION
    if (sVersion.isEmpty())
        sVersion = QStringLiteral(ZELK_PROGRAM_VERSION);
#endif
    return parse(sVersion);
}

ProgramVersion ProgramVersion::parse(const QString &sVersion)
{
    const QVersionNumber v = QVersionNumber::fromString(sVersion);
    return {v.majorVersion(), v.minorVersion(), v.microVersion()};
}

QString ProgramVersion::splashText() const
{
    // Decimal digits rather than a double, so that 6.125 rounds as written.
    int iMajor = major;
    QString sFraction = QString::number(minor);
    if (sFraction.size() > 2) {
        int iHundredths = sFraction.left(2).toInt();
        if (sFraction.at(2) >= u'5')
            ++iHundredths;
        if (iHundredths == 100) {
            iHundredths = 0;
            ++iMajor;
        }
        sFraction = QStringLiteral("%1").arg(iHundredths, 2, 10, QLatin1Char('0'));
    }
    while (sFraction.endsWith(u'0'))
        sFraction.chop(1);
    // "#" shows no digit for a zero integer part.
    const QString sInteger = iMajor == 0 ? QString() : QString::number(iMajor);
    return sInteger + u'.' + sFraction;
}

QString ProgramVersion::shortText() const
{
    return QStringLiteral("%1.%2").arg(major).arg(minor, 2, 10, QLatin1Char('0'));
}

QString ProgramVersion::longText() const
{
    return shortText() + u'.' + QString::number(revision);
}

namespace LegalLines {

QStringList ReadLegalLines()
{
    QStringList lines;
    try {
        RegEntry reg;
        reg.OpenKey(QStringLiteral("Copyright"));
        bool ok = false;
        // A 16-bit count, as everywhere in the settings: a huge number would hang start-up.
        const qint16 nLines = reg.GetString(QStringLiteral("NumLines")).trimmed().toShort(&ok);
        if (!ok)
            return lines;
        for (int i = 1; i <= nLines; ++i) {
            try {
                const QString sLine = reg.GetString(QStringLiteral("Line%1").arg(i));
                if (!sLine.isEmpty())
                    lines.append(sLine);
            } catch (const std::exception &) {
            }
        }
    } catch (const std::exception &) {
    }
    return lines;
}

QStringList defaultNotice()
{
    return {QStringLiteral("Copyright \u00a9 Haldorn. All rights reserved."),
            QStringLiteral(
                    "This program is protected by copyright law and international treaties.")};
}

} // namespace LegalLines
