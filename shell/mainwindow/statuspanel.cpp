/*
 * Fills two host widgets: one with a machine picture and a state caption below it, the other with
 * rows of captions and setting values. MachineStart and MachineStatus switch picture and caption
 * and may reread the machine rows from automation properties; UpdateUserSettings fills the user
 * rows from the store. setSetting writes each value with an accessible name that includes its row
 * title. Event filters on both hosts relay out on resize, emit help tips on pointer moves and
 * report presses on the picture. A pending auto-teach flag is armed by a start or by states 1 and
 * 2 and consumed by the next state 7.
 */
#include "statuspanel.h"

#include "automation.h"
#include "contextmanager.h"
#include "infolayout.h"
#include "modglobals.h"
#include "modstringres.h"
#include "regentry.h"
#include "rowlabel.h"
#include "screenres.h"
#include "shellerror.h"
#include "storekeys.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

using modStringRes::FormatResourceString;
using modStringRes::GetResourceString;

namespace {

// The counts come from InfoLayout, so the label lists line up with the rectangles that arrange
// returns.
constexpr int InfoLabels = InfoLayout::InfoCount;
constexpr int SettingLabels = InfoLayout::SettingCount;

// Captions of lblInfo(0) to lblInfo(22); the first two are swapped against the id order.
constexpr qint32 InfoCaptions[InfoLabels]
        = {42181, 42180, 42182, 42183, 42184, 42185, 42186, 42187, 42188, 42189, 42190, 42191,
           42192, 42193, 42194, 42195, 42196, 42197, 42198, 42199, 42200, 42201, 42202};

constexpr qint32 TextNoMachine = 42122;
constexpr qint32 TextOn = 42295;
constexpr qint32 TextOff = 42296;
constexpr qint32 TextStarted = 42305;
constexpr qint32 TextNotStarted = 42306;
constexpr qint32 TextFullWizard = 42386;
constexpr qint32 TextSimpleWizard = 42385;
constexpr qint32 TextUnknownState = 42131;
// The texts of the machine states 1 to 8.
constexpr qint32 StateTexts[] = {42123, 42124, 42125, 42126, 42127, 42128, 42129, 42130};
constexpr qint32 TipPicture = 42113;
constexpr qint32 TipInfo = 42114;

// Indexed by picture index: MachineStart shows 0 without a machine and 1 when started, and
// MachineStatus shows 2 while active.
const char *const PictureFiles[] = {":/shell/status/pictures/machine_none.svg",
                                    ":/shell/status/pictures/machine_started.svg",
                                    ":/shell/status/pictures/machine_active.svg"};

const QColor HeadingColor(0x17, 0x46, 0x76);
const QColor RuleColor(0x2f, 0x78, 0xc0);
const QColor TitleColor(0x3d, 0x47, 0x52);
const QColor ValueColor(0x10, 0x14, 0x18);

void setTextColor(QWidget *w, const QColor &color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, color);
    w->setPalette(pal);
}

QFont sizedFont(QFont font, double points, bool bBold)
{
    font.setPointSizeF(points);
    font.setBold(bBold);
    return font;
}

// propertyBoolean and propertyText raise this; nothing in UpdateMachineSettings catches it, so it
// reaches that method's caller.
[[noreturn]] void typeMismatch(const char *property)
{
    throw ShellError(13,
                     QStringLiteral("StatusPanel.UpdateMachineSettings"),
                     QStringLiteral("Type mismatch in the machine property %1")
                             .arg(QString::fromLatin1(property)));
}

// A machine property as a boolean, converted as automation converts a variant: numbers are true
// when not 0, texts must be "True", "False" or a number.
bool propertyBoolean(QObject *context, const char *property)
{
    const QVariant v
            = Automation::GetIndexed(context, "MachineProperty", QString::fromLatin1(property));
    // A missing or null property reads as false rather than as a mismatch.
    if (!v.isValid() || v.isNull())
        return false;
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::QString: {
        const QString text = v.toString().trimmed();
        // Examples: " TRUE " gives true, "0.0" false and "2" true; an empty or other text is a
        // type mismatch.
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (!ok)
            typeMismatch(property);
        return number != 0;
    }
    default: {
        bool ok = false;
        // Other types go through a numeric conversion, so 0 is false and any other number true; a
        // type with no numeric conversion is a mismatch.
        const double number = v.toDouble(&ok);
        if (!ok)
            typeMismatch(property);
        return number != 0;
    }
    }
}

QString propertyText(QObject *context, const char *property)
{
    const QVariant v
            = Automation::GetIndexed(context, "MachineProperty", QString::fromLatin1(property));
    // Missing or null reads as empty text; a value that cannot become text raises.
    if (!v.isValid() || v.isNull())
        return QString();
    if (!v.canConvert<QString>())
        typeMismatch(property);
    return v.toString();
}

// The number at the start of the text (after blanks), read with "." as the decimal point; 0
// when the text does not start with one. Scanned by hand: a regular expression here would load
// and compile the expression engine at start-up for this one value.
double leadingNumber(const QString &sText)
{
    const qsizetype n = sText.size();
    const auto isDigit = [&](qsizetype k) {
        return k < n && sText[k] >= u'0' && sText[k] <= u'9';
    };
    const auto isSign = [&](qsizetype k) {
        return k < n && (sText[k] == u'+' || sText[k] == u'-');
    };
    qsizetype i = 0;
    // Skips spaces and the control characters from tab to carriage return.
    while (i < n && (sText[i] == u' ' || (sText[i] >= u'\t' && sText[i] <= u'\r')))
        ++i;
    const qsizetype start = i;
    if (isSign(i))
        ++i;
    // Example: for "  -12.5e3mm" the scan stops before "mm" and returns -12500; for "abc" or "-"
    // alone it returns 0.
    if (isDigit(i)) {
        while (isDigit(i))
            ++i;
        if (i < n && sText[i] == u'.') {
            ++i;
            while (isDigit(i))
                ++i;
        }
    } else if (i < n && sText[i] == u'.' && isDigit(i + 1)) {
        ++i;
        while (isDigit(i))
            ++i;
    } else {
        return 0.0;
    }
    // An exponent counts only with its digits.
    if (i < n && (sText[i] == u'e' || sText[i] == u'E')) {
        qsizetype k = i + 1;
        if (isSign(k))
            ++k;
        if (isDigit(k)) {
            while (isDigit(k))
                ++k;
            i = k;
        }
    }
    // Only the scanned slice is converted, so trailing text such as units cannot make the
    // conversion fail, and the view's conversion reads "." as the point whatever the locale.
    return QStringView(sText).mid(start, i - start).toDouble();
}

// "0.####": up to four decimals without trailing zeros, no grouping, the locale's separator.
QString formatUpToFourDecimals(double value)
{
    // Example: 1.25 gives "1.2500", trimmed to "1.25"; 3 ends as "3"; -0.00001 rounds to
    // "-0.0000", trims to "-0" and becomes "0".
    QString text = QString::number(value, 'f', 4);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    // The point is swapped for the locale's separator last, so a German locale shows 1,25.
    return text.replace(u'.', QLocale().decimalPoint());
}

// Runs one step of a refresh that goes on whatever happens to the others.
template<typename Step>
void ignoreErrors(Step step)
{
    // Only ShellError is swallowed; any other exception still leaves the refresh.
    try {
        step();
    } catch (const ShellError &) {
    }
}

// A help tip's text; events must not raise, so a failed lookup shows nothing.
QString tipText(qint32 lId)
{
    try {
        return GetResourceString(lId);
    } catch (const ShellError &) {
        return QString();
    }
}

QString onOff(bool bValue)
{
    // Unlike tipText, a failed lookup raises here, so UpdateUserSettings only calls it inside
    // ignoreErrors.
    return GetResourceString(bValue ? TextOn : TextOff);
}

} // namespace

StatusPanel::StatusPanel(QWidget *statusHost,
                         QWidget *infoHost,
                         std::function<void(const QString &)> postCommand,
                         QObject *parent)
    : QObject(parent)
    , picStatusHost(statusHost)
    , picInfoHost(infoHost)
    , m_postCommand(std::move(postCommand))
{
    // Read when first shown: the started and active pictures wait for a machine.
    imgMachine.fill(nullptr, 3);
    // The controls must exist before relayout, which reads their fonts and loads picture 0 for its
    // proportions.
    createStatusControls();
    createInfoControls();
    relayout();
}

StatusPanel::~StatusPanel() = default;

void StatusPanel::createStatusControls()
{
    picCMMStatus = new QLabel(picStatusHost);
    picCMMStatus->setObjectName(QStringLiteral("picCMMStatus"));
    picCMMStatus->setAlignment(Qt::AlignCenter);
    picCMMStatus->setMouseTracking(true);
    picCMMStatus->setAccessibleDescription(GetResourceString(TipPicture));
    picCMMStatus->setAccessibleName(picCMMStatus->accessibleDescription());
    picCMMStatus->installEventFilter(this);

    lblCMMStatus = new QLabel(picStatusHost);
    lblCMMStatus->setObjectName(QStringLiteral("lblCMMStatus"));
    lblCMMStatus->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblCMMStatus->setWordWrap(true);
    lblCMMStatus->setTextFormat(Qt::PlainText);
    // 13.5 points where labels have their design size, grown with them on larger screens.
    const double scale = gScreenRes ? std::max(1.0, gScreenRes->LabelFontSize() / 10.0) : 1.0;
    lblCMMStatus->setFont(sizedFont(lblCMMStatus->font(), 13.5 * scale, true));
    setTextColor(lblCMMStatus, HeadingColor);
    // Until a state is set the caption is empty and carries the picture's tip as its accessible
    // name.
    lblCMMStatus->setAccessibleName(picCMMStatus->accessibleDescription());

    // The host's resizes go through eventFilter to place picture and caption again.
    picStatusHost->installEventFilter(this);
}

void StatusPanel::createInfoControls()
{
    for (int i = 0; i < InfoLabels; ++i) {
        const bool bHeading = InfoLayout::isHeading(i);
        auto *label = new RowLabel(picInfoHost, bHeading ? RuleColor : QColor());
        label->setObjectName(QStringLiteral("lblInfo%1").arg(i));
        // Headings align to the bottom of their row, titles centre vertically.
        label->setAlignment(Qt::AlignLeft | (bHeading ? Qt::AlignBottom : Qt::AlignVCenter));
        label->setText(GetResourceString(InfoCaptions[i]));
        label->setAccessibleName(label->text());
        setTextColor(label, bHeading ? HeadingColor : TitleColor);
        lblInfo.append(label);
    }
    for (int i = 0; i < SettingLabels; ++i) {
        auto *label = new RowLabel(picInfoHost);
        label->setObjectName(QStringLiteral("lblSetting%1").arg(i));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setTextColor(label, ValueColor);
        lblSetting.append(label);
        // setSetting looks up the row's title among the info labels, so this loop has to run after
        // the one above; each value starts as three dashes.
        setSetting(i, QStringLiteral("---"));
    }
    picInfoHost->setMouseTracking(true);
    picInfoHost->installEventFilter(this);
}

void StatusPanel::MachineStart(bool bStart)
{
    // Starting or stopping arms the auto-teach again, so the next state 7 posts STARTTEACHER once
    // more.
    m_autoTeachPending = true;
    if (!bStart) {
        setSetting(0, GetResourceString(TextNoMachine));
        // Without a machine, row 0 says so and rows 1 to 5 are cleared.
        for (int i = 1; i <= 5; ++i)
            setSetting(i, QString());
        showPicture(0);
        setStateText(GetResourceString(TextNotStarted));
        return;
    }
    // The started state shows before the machine is read, so that a machine whose rows cannot
    // be read is still shown as started.
    showPicture(1);
    setStateText(GetResourceString(TextStarted));
    RegEntry reg;
    reg.OpenKey(gContextManager ? gContextManager->CurrentMachine() : QString());
    setSetting(0, reg.GetString(QStringLiteral("Name")));
    // This may raise ShellError from a property read; the picture, caption and row 0 are set by
    // then.
    UpdateMachineSettings();
}

void StatusPanel::MachineStatus(qint16 iState, bool bActive)
{
    // Example: state 7 while active shows picture 2 and, if armed, posts STARTTEACHER once before
    // rereading the rows; state 2 shows picture 0 whatever bActive says; state 9 shows the
    // unknown-state text with 9 filled in.
    int index = bActive ? 2 : 1;
    QString sText;
    bool bRefresh = false;
    if (iState >= 1 && iState <= 8)
        sText = GetResourceString(StateTexts[iState - 1]);
    else
        sText = FormatResourceString(TextUnknownState, {QString::number(iState)});
    switch (iState) {
    case 1:
        m_autoTeachPending = true;
        break;
    case 2:
        m_autoTeachPending = true;
        index = 0;
        break;
    case 7:
        if (m_autoTeachPending) {
            m_autoTeachPending = false;
            if (m_postCommand)
                m_postCommand(QStringLiteral("STARTTEACHER"));
        }
        bRefresh = true;
        break;
    default:
        break;
    }
    // The picture is drawn again only when it changes.
    if (index != m_pictureIndex)
        showPicture(index);
    setStateText(sText);
    // Last, so that a machine whose rows cannot be read still shows its state.
    if (bRefresh)
        UpdateMachineSettings();
}

void StatusPanel::MachineAgentChange(bool bAgent)
{
    Q_UNUSED(bAgent)
}

void StatusPanel::UpdateMachineSettings()
{
    QObject *context = gContextManager ? gContextManager->CurrentContext() : nullptr;
    auto yesNo = [](bool b) {
        return QLatin1String(b ? "Yes" : "No");
    };

    // Every property is read before any row is written, so a mismatch raised part way leaves rows
    // 1 to 5 as they were.
    const bool bDCC = propertyBoolean(context, "DCCAvailable");
    const bool bMEA = propertyBoolean(context, "MEAAvailable");
    // Example: DCC present and MEA absent give "DCC/Standard".
    const QString sType = QLatin1String(bDCC ? "DCC" : "Manual") + u'/'
                          + QLatin1String(bMEA ? "MEA" : "Standard");
    const QString sHead
            = QLatin1String(propertyBoolean(context, "PH10Available") ? "PH10" : "None");
    const bool bRack = propertyBoolean(context, "ProbeRackAvailable");
    const bool bChanger0 = propertyBoolean(context, "StylusChanger0Available");
    const bool bChanger1 = propertyBoolean(context, "StylusChanger1Available");
    // The second half is Yes when either stylus changer is present.
    const QString sRack = yesNo(bRack) + u'/' + yesNo(bChanger0 || bChanger1);
    const QString sVersion = propertyText(context, "Version");
    const QString sSerial = propertyText(context, "SerialNumber");

    setSetting(1, sType);
    setSetting(2, sHead);
    setSetting(3, sRack);
    setSetting(4, sVersion);
    setSetting(5, sSerial);
}

void StatusPanel::UpdateUserSettings()
{
    RegEntry reg;
    // Each step is guarded alone. If the user key cannot be opened, the user-key steps do nothing
    // and their rows keep their texts, except row 6, which is cleared. Row 10 still reads the
    // shared settings key.
    bool bUserOpen = false;
    ignoreErrors([&] {
        reg.OpenKey(gContextManager ? gContextManager->CurrentUser() : QString());
        bUserOpen = true;
    });

    QString sUnits;
    ignoreErrors([&] {
        if (bUserOpen)
            sUnits = reg.GetString(QStringLiteral("Units"));
    });
    // Written even when the read failed, so an unreadable Units clears the row; the diameter below
    // also depends on this value.
    setSetting(6, sUnits);

    // A value that cannot be read keeps its row as it was.
    auto showText = [&](int index, const char *name) {
        ignoreErrors([&] {
            if (bUserOpen)
                setSetting(index, reg.GetString(QString::fromLatin1(name)));
        });
    };
    auto showOnOff = [&](int index, const char *name) {
        ignoreErrors([&] {
            if (bUserOpen)
                setSetting(index, onOff(reg.GetBoolean(QString::fromLatin1(name))));
        });
    };
    showText(7, "TouchMode");
    showOnOff(8, "AutoDatum");
    showOnOff(9, "Remeasure");
    showText(12, "TipCalibrationPointsRequired");
    showText(13, "DefaultProbeFile");
    showText(14, "ToleranceMode");
    showText(15, "TruePosition");
    showText(16, "DisplayMode");
    showText(17, "ToleranceMethod");
    showOnOff(18, "ToleranceGuess");

    ignoreErrors([&] {
        if (!bUserOpen)
            return;
        // Example: "25.4 mm" reads 25.4; with Inch units it becomes 1 and shows "1 in"; a text
        // with no leading number shows "0 mm".
        double diameter
                = leadingNumber(reg.GetString(QStringLiteral("TipCalibrationSphereDiameter")));
        QString sUnit = QStringLiteral(" mm");
        if (sUnits == QLatin1String("Inch")) {
            diameter /= 25.4;
            sUnit = QStringLiteral(" in");
        }
        // A non-finite result keeps the row as it was.
        if (std::isfinite(diameter))
            setSetting(11, formatUpToFourDecimals(diameter) + sUnit);
    });

    ignoreErrors([&] {
        RegEntry settings;
        settings.OpenKey(StoreKeys::settings);
        const QString sWizard = settings.GetString(QStringLiteral("MeasureWizard"));
        // The stored wizard is compared with the two named wizard entries of the same key; any
        // other value shows five asterisks.
        if (sWizard == settings.GetString(QStringLiteral("FullMeasureWizard")))
            setSetting(10, GetResourceString(TextFullWizard));
        else if (sWizard == settings.GetString(QStringLiteral("SimpleMeasureWizard")))
            setSetting(10, GetResourceString(TextSimpleWizard));
        else
            setSetting(10, QStringLiteral("*****"));
    });
}

void StatusPanel::showPicture(int index)
{
    // The index is stored before drawing, so a later resize draws the same picture again.
    m_pictureIndex = index;
    renderPicture();
}

void StatusPanel::setStateText(const QString &sText)
{
    lblCMMStatus->setText(sText);
    lblCMMStatus->setAccessibleName(sText);
    picCMMStatus->setAccessibleName(sText);
}

void StatusPanel::setSetting(int index, const QString &sText)
{
    QLabel *label = lblSetting.at(index);
    label->setText(sText);
    // Read out with its title, as the eye reads the row.
    const QString sTitle = lblInfo.at(InfoLayout::titleOf(index))->text();
    // Example: a title T with value V reads as "T V"; an empty value reads as the title alone.
    label->setAccessibleName(sText.isEmpty() ? sTitle : sTitle + u' ' + sText);
}

void StatusPanel::relayout()
{
    layoutStatusHost();
    layoutInfoHost();
}

void StatusPanel::layoutStatusHost()
{
    const QRect r = picStatusHost->contentsRect();
    const QFontMetrics fm(lblCMMStatus->font());
    const int margin = 4;
    // Room for two caption lines is kept, so a state text that wraps still fits.
    const int textHeight = 2 * fm.lineSpacing() + margin;
    const int gap = fm.height() / 4;
    const QSize area(std::max(0, r.width() - 2 * margin),
                     std::max(0, r.height() - 2 * margin - gap - textHeight));
    // Picture 0's own size sets the proportions of the box every picture is drawn in, scaled into
    // what is left above the caption and centred across it.
    const QSize size = machinePicture(0)->defaultSize().scaled(area, Qt::KeepAspectRatio);
    picCMMStatus->setGeometry(r.left() + margin + (area.width() - size.width()) / 2,
                              r.top() + margin,
                              size.width(),
                              size.height());
    lblCMMStatus->setGeometry(r.left() + margin,
                              picCMMStatus->geometry().bottom() + 1 + gap,
                              area.width(),
                              textHeight);
    // The box may have a new size, so the picture is drawn again to match it.
    renderPicture();
}

void StatusPanel::renderPicture()
{
    const QSize size = picCMMStatus->size();
    // A negative picture index or a box with no area clears the pixmap instead of drawing.
    if (m_pictureIndex < 0 || size.isEmpty()) {
        picCMMStatus->setPixmap(QPixmap());
        return;
    }
    const qreal ratio = picCMMStatus->devicePixelRatioF();
    // Drawn at device pixels: at ratio 2 a 100 by 80 box renders into a 200 by 160 pixmap, so the
    // drawing stays sharp.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    machinePicture(m_pictureIndex)->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    picCMMStatus->setPixmap(pixmap);
}

QSvgRenderer *StatusPanel::machinePicture(int index)
{
    // The reference lets the first request create the renderer in its slot; it is owned by this
    // object and reused by every later call.
    QSvgRenderer *&renderer = imgMachine[index];
    if (!renderer) {
        renderer = new QSvgRenderer(QString::fromLatin1(PictureFiles[index]), this);
        renderer->setObjectName(QStringLiteral("imgMachine%1").arg(index));
    }
    return renderer;
}

void StatusPanel::layoutInfoHost()
{
    // A host that nobody has placed yet only has a new widget's default size: the search for a
    // font size would try every size down to the smallest for nothing, and the host's first
    // placement arranges the rows anyway.
    if (!picInfoHost->testAttribute(Qt::WA_Resized))
        return;
    QStringList captions;
    for (const QLabel *label : std::as_const(lblInfo))
        captions << label->text();
    const QFont headingFont = lblInfo.at(0)->font();
    const QFont titleFont = lblInfo.at(1)->font();
    const QFont valueFont = lblSetting.at(0)->font();
    // Touch-sized where there is room: up to half again the screen's label size.
    const double largest = (gScreenRes ? gScreenRes->LabelFontSize() : 10) * 1.5;
    const InfoLayout::Result layout = InfoLayout::arrange(
            picInfoHost->contentsRect(), captions, headingFont, titleFont, valueFont, largest);
    // A size of zero or less means no arrangement fitted; the rows keep their fonts and places.
    if (layout.points <= 0)
        return;
    for (int i = 0; i < InfoLabels; ++i) {
        // Each label gets the font for its kind at the point size found, then the rectangle
        // arrange gave its slot.
        lblInfo.at(i)->setFont(InfoLayout::isHeading(i)
                                       ? InfoLayout::headingFontAt(headingFont, layout.points)
                                       : InfoLayout::titleFontAt(titleFont, layout.points));
        lblInfo.at(i)->setGeometry(layout.info.at(i));
    }
    for (int i = 0; i < SettingLabels; ++i) {
        lblSetting.at(i)->setFont(InfoLayout::valueFontAt(valueFont, layout.points));
        lblSetting.at(i)->setGeometry(layout.settings.at(i));
    }
}

bool StatusPanel::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == picStatusHost)
            layoutStatusHost();
        else if (watched == picInfoHost)
            layoutInfoHost();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Presses and double clicks on the picture are consumed after the signal, so the label
        // itself never handles them.
        if (watched == picCMMStatus) {
            emit statusPictureClicked();
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (watched == picCMMStatus)
            emit helpTip(tipText(TipPicture));
        else if (watched == picInfoHost)
            emit helpTip(tipText(TipInfo));
        break;
    default:
        break;
    }
    // All other events, and the resize and move events handled above, go on to their targets.
    return QObject::eventFilter(watched, event);
}
