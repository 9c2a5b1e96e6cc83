#include "formabout.h"

#include "modstringres.h"
#include "splashfile.h"

#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVersionNumber>

#include <sys/utsname.h>

#include <tuple>

using modStringRes::FormatResourceString;
using modStringRes::GetResourceString;

namespace {

const QString ProductName = QStringLiteral("Ortavo");
const QString ProgramTitle = QStringLiteral("Zelk Set Up");

constexpr qint32 IdCaption = 40081;
constexpr qint32 IdVersion = 40016;
constexpr qint32 IdSubTitle = 40017;
constexpr qint32 IdBuild = 40020;
constexpr qint32 IdUnknown = 40021;
constexpr qint32 IdTotalMemory = 40022;
constexpr qint32 IdAvailableMemory = 40023;
constexpr qint32 IdOK = 40004;

// Layout in twips at the smallest label font; larger label fonts widen it in proportion.
constexpr int Margin = 240;
constexpr int PictureSize = 1440;
constexpr int TextWidth = 6600;
constexpr int Gap = 240;

// The word the processor line has for a type it does not know; other facts that cannot be
// read show "?".
QString unknownProcessor()
{
    return u'(' + GetResourceString(IdUnknown) + u')';
}

QString kilobytes(const std::optional<qint64> &kb)
{
    if (!kb)
        return QStringLiteral("?");
    // "###,###,##0": group separators of the user's locale, always shown.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(*kb) + u'K';
}

QString readProcFile(const char *path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

FormAbout::FormAbout(QWidget *parent)
    : DialogBase(parent)
{
    setObjectName(QStringLiteral("FormAbout"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto makeLabel = [this](const QString &sName) {
        auto *label = new QLabel(this);
        label->setObjectName(sName);
        label->setTextFormat(Qt::PlainText);
        return label;
    };

    Picture1 = makeLabel(QStringLiteral("Picture1"));
    Picture1->setAccessibleName(ProgramTitle);
    lblAppName = makeLabel(QStringLiteral("lblAppName"));
    lblAppName->installEventFilter(this);
    lblSubTitle = makeLabel(QStringLiteral("lblSubTitle"));
    lblSubTitle->setWordWrap(true);
    for (int i = 0; i < LegalLabelCount; ++i) {
        lblCopyRight[i] = makeLabel(QStringLiteral("lblCopyRight(%1)").arg(i));
        lblCopyRight[i]->setWordWrap(true);
        lblCopyRight[i]->setVisible(i < VisibleLegalLabels);
    }
    lblSysInfo = makeLabel(QStringLiteral("lblSysInfo"));
    lblSysInfo->setWordWrap(true);
    lblSysInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Two-tone separator: a shadow line with a light line under it.
    const auto makeLine = [this](const QString &sName, QPalette::ColorRole role) {
        auto *line = new QFrame(this);
        line->setObjectName(sName);
        line->setAccessibleName(QStringLiteral("Separator"));
        line->setAutoFillBackground(true);
        QPalette pal = line->palette();
        pal.setColor(QPalette::Window, palette().color(role));
        line->setPalette(pal);
        return line;
    };
    Line1 = makeLine(QStringLiteral("Line1"), QPalette::Dark);
    Line2 = makeLine(QStringLiteral("Line2"), QPalette::Light);

    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    setCaptionId(cmdOK, IdOK);
    // Enter reaches the default button and Esc rejects; both just close the box.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    load();
}

void FormAbout::ShowAbout()
{
    exec();
}

void FormAbout::setLabelText(QLabel *label, const QString &sText)
{
    label->setText(sText);
    label->setAccessibleName(sText);
}

void FormAbout::loadTexts()
{
    setWindowTitle(FormatResourceString(IdCaption, {ProductName}));
    setAccessibleName(windowTitle());

    const ProgramVersion version = ProgramVersion::current();
    setLabelText(lblAppName,
                 ProductName + QStringLiteral("  ") + GetResourceString(IdVersion) + u' '
                         + version.shortText());
    QFont nameFont = lblAppName->font();
    nameFont.setBold(true);
    lblAppName->setFont(nameFont);
    setLabelText(lblSubTitle, GetResourceString(IdSubTitle));

    // Lines past the eighth have no label; they are left out rather than refusing the box.
    QStringList legal = LegalLines::ReadLegalLines();
    if (legal.isEmpty())
        legal = LegalLines::defaultNotice();
    for (int i = 0; i < LegalLabelCount; ++i)
        setLabelText(lblCopyRight[i], i < legal.size() ? legal.at(i) : QString());

    setLabelText(lblSysInfo, SystemDescription(ReadSystemFacts()));
}

void FormAbout::layoutControls()
{
    // The labels' font grows from 10 points on wide screens; the text column grows with it.
    const double k = screenRes().LabelFontSize() / 10.0;
    const int margin = px(Margin);
    const int gap = px(Gap);
    const int picture = px(PictureSize * k);
    const int textLeft = margin + picture + gap;
    const int textWidth = px(TextWidth * k);
    const int right = textLeft + textWidth;

    const qreal dpr = devicePixelRatioF();
    QPixmap pixmap(QSize(picture, picture) * dpr);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer(QStringLiteral(":/shell/pictures/about.svg")).render(&painter);
    }
    pixmap.setDevicePixelRatio(dpr);
    Picture1->setPixmap(pixmap);
    Picture1->setGeometry(margin, margin, picture, picture);

    int y = margin;
    const auto place = [&](QLabel *label, int spaceAfter) {
        const int h = label->text().isEmpty() ? 0 : label->heightForWidth(textWidth);
        label->setGeometry(textLeft, y, textWidth, h);
        if (h > 0)
            y += h + spaceAfter;
    };
    place(lblAppName, px(60));
    place(lblSubTitle, px(240));
    for (QLabel *label : lblCopyRight)
        place(label, px(45));

    const int lineY = std::max(y, margin + picture) + px(120);
    Line1->setGeometry(margin, lineY, right - margin, 1);
    Line2->setGeometry(margin, lineY + 1, right - margin, 1);

    const int top = lineY + 2 + gap;
    const int sysWidth = right - margin - cmdOK->width() - gap;
    // The last line break leaves no empty line to make room for.
    const int sysHeight
            = lblSysInfo->heightForWidth(sysWidth)
              - (lblSysInfo->text().endsWith(u'\n') ? lblSysInfo->fontMetrics().lineSpacing() : 0);
    lblSysInfo->setGeometry(margin, top, sysWidth, sysHeight);

    const int okTop = std::max(top, top + sysHeight - cmdOK->height());
    cmdOK->move(right - cmdOK->width(), okTop);

    setFixedSize(right + px(120), okTop + cmdOK->height() + px(120));
}

bool FormAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblAppName && event->type() == QEvent::MouseButtonPress) {
        const ProgramVersion version = ProgramVersion::current();
        setLabelText(lblAppName,
                     ProductName + u' ' + ProgramTitle + QStringLiteral("  ")
                             + GetResourceString(IdVersion) + u' ' + version.longText());
        return true;
    }
    return DialogBase::eventFilter(watched, event);
}

FormAbout::SystemFacts FormAbout::ReadSystemFacts()
{
    SystemFacts facts;
    utsname name{};
    if (uname(&name) == 0) {
        facts.sPlatform = QString::fromUtf8(name.sysname);
        facts.sRelease = QString::fromUtf8(name.release);
        facts.sBuild = QString::fromUtf8(name.version);
    }
    facts.sProcessor = ProcessorFromCpuInfo(readProcFile("/proc/cpuinfo"));
    std::tie(facts.totalKb, facts.availableKb) = MemoryFromMemInfo(readProcFile("/proc/meminfo"));
    return facts;
}

QString FormAbout::ProcessorFromCpuInfo(const QString &sCpuInfo)
{
    const QStringList lines = sCpuInfo.split(u'\n');
    for (const QString &line : lines) {
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0 && line.left(colon).trimmed() == u"model name")
            return line.mid(colon + 1).simplified();
    }
    return QString();
}

std::pair<std::optional<qint64>, std::optional<qint64>>
FormAbout::MemoryFromMemInfo(const QString &sMemInfo)
{
    std::optional<qint64> total, available, free;
    const QStringList lines = sMemInfo.split(u'\n');
    for (const QString &line : lines) {
        const qsizetype colon = line.indexOf(u':');
        if (colon <= 0)
            continue;
        const QString key = line.left(colon).trimmed();
        bool ok = false;
        const qint64 kb = line.mid(colon + 1)
                                  .section(u' ', 0, 0, QString::SectionSkipEmpty)
                                  .toLongLong(&ok);
        if (!ok)
            continue;
        if (key == u"MemTotal")
            total = kb;
        else if (key == u"MemAvailable")
            available = kb;
        else if (key == u"MemFree")
            free = kb;
    }
    return {total, available ? available : free};
}

QString FormAbout::SystemDescription(const SystemFacts &facts)
{
    const QString sVersion = GetResourceString(IdVersion);
    const QVersionNumber kernel = QVersionNumber::fromString(facts.sRelease);
    const QString sPlatform = facts.sPlatform.isEmpty() ? QStringLiteral("Linux") : facts.sPlatform;
    const QString sKernel = kernel.segmentCount() >= 2 ? QStringLiteral("%1.%2")
                                                                 .arg(kernel.majorVersion())
                                                                 .arg(kernel.minorVersion())
                                                       : QStringLiteral("?");
    const QString sBuild = (facts.sRelease + u' ' + facts.sBuild).trimmed();

    QString text;
    text += sPlatform + QStringLiteral("  ") + sVersion + u' ' + sKernel + u'\n';
    text += QStringLiteral(" (") + GetResourceString(IdBuild) + u' '
            + (sBuild.isEmpty() ? QStringLiteral("?") : sBuild) + QStringLiteral(")\n");
    text += QStringLiteral("CPU: ")
            + (facts.sProcessor.isEmpty() ? unknownProcessor() : facts.sProcessor) + u'\n';
    text += GetResourceString(IdTotalMemory) + QStringLiteral(": ") + kilobytes(facts.totalKb)
            + u'\n';
    text += GetResourceString(IdAvailableMemory) + QStringLiteral(": ")
            + kilobytes(facts.availableKb) + u'\n';
    return text;
}
