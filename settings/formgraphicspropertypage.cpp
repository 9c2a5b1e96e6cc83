/*
 * Builds the graphics monitor's settings dialog: two rows of a colour sample beside a row of
 * palette swatches, one row for features and one for temporary points, a metric or inch choice for
 * export, and OK, Cancel and Help. The constructor shows the default colours; SetMonitor remembers
 * the monitor and user keys, reads the stored values and shows them; confirm writes them under the
 * monitor key and then notifies the teacher. Swatch clicks and both loads go through showColor,
 * which keeps each sample, the marked swatch and the accessible names in step, so confirm reads
 * the colours from the samples alone.
 */
#include "formgraphicspropertypage.h"

#include "colorswatch.h"
#include "graphicsmonitorvalues.h"
#include "helpids.h"
#include "modreport.h"
#include "modstringres.h"
#include "shellerror.h"
#include "teachermanager.h"

#include <QGroupBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

// The option buttons' circles at a size a finger finds; the rest as the application draws it.
class TouchIndicatorStyle : public QProxyStyle
{
public:
    // Zero, the start value, leaves every metric to the base style.
    void setIndicatorSize(int iPixels) { m_size = iPixels; }

    int pixelMetric(PixelMetric metric,
                    const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override
    {
        // Only the option buttons' circle width and height change; all other metrics pass through.
        if (m_size > 0
            && (metric == PM_ExclusiveIndicatorWidth || metric == PM_ExclusiveIndicatorHeight))
            return m_size;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    int m_size = 0;
};

namespace {

// Object-name suffixes of the swatches, taken by palette position in makeSwatches, so their order
// follows the palette's.
const char *const kColorNames[] = {"Red", "Green", "Blue", "Magenta", "Cyan", "White", "Orange"};

} // namespace

FormGraphicsPropertyPage::FormGraphicsPropertyPage(TeacherManager &teacher, QWidget *parent)
    : DialogBase(parent)
    , m_teacher(teacher)
{
    setObjectName(QStringLiteral("FormGraphicsPropertyPage"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Makes a captioned, named group box that is a child of the dialog.
    const auto frame = [this](const char *name, qint32 id) {
        auto *f = new QGroupBox(this);
        f->setObjectName(QLatin1String(name));
        setCaptionId(f, id);
        return f;
    };
    FrameFeatureColor = frame("FrameFeatureColor", 42390);
    FrameSelectColor1 = frame("FrameSelectColor1", 42391);
    FrameTempPointColor = frame("FrameTempPointColor", 42392);
    FrameSelectColor2 = frame("FrameSelectColor2", 42391);
    FrameUnitExport = frame("FrameUnitExport", 42393);

    PicFeature = new ColorSample(FrameFeatureColor);
    PicFeature->setObjectName(QStringLiteral("PicFeature"));
    PicTempPoint = new ColorSample(FrameTempPointColor);
    PicTempPoint->setObjectName(QStringLiteral("PicTempPoint"));
    // Each row's swatches are bound to their own sample, so a click changes only that row.
    m_featureSwatches = makeSwatches(FrameSelectColor1, "Pic1", PicFeature);
    m_tempPointSwatches = makeSwatches(FrameSelectColor2, "Pic2", PicTempPoint);

    OptionMetric = new QRadioButton(FrameUnitExport);
    OptionMetric->setObjectName(QStringLiteral("OptionMetric"));
    setCaptionId(OptionMetric, 42247);
    OptionInch = new QRadioButton(FrameUnitExport);
    OptionInch->setObjectName(QStringLiteral("OptionInch"));
    setCaptionId(OptionInch, 42246);
    // Metric stays checked until SetMonitor shows the stored unit.
    OptionMetric->setChecked(true);
    // A child made after the buttons, so it outlives them.
    m_indicatorStyle = new TouchIndicatorStyle;
    m_indicatorStyle->setParent(this);
    OptionMetric->setStyle(m_indicatorStyle);
    OptionInch->setStyle(m_indicatorStyle);

    IDOK = commandButton("IDOK", 40004);
    IDCancel = commandButton("IDCancel", 40005);
    IDHelp = commandButton("IDHelp", 40008);
    // Enter cancels rather than storing.
    IDCancel->setDefault(true);
    setCaptionId(this, 42389);
    setHelpContextId(IDH_GRAPHICS_MONITOR);
    connect(IDOK, &QPushButton::clicked, this, &FormGraphicsPropertyPage::confirm);
    connect(IDCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Help opens the page's topic rather than doing nothing.
    connect(IDHelp, &QPushButton::clicked, this, [this] { emit helpRequested(HelpContextId()); });
    // The defaults give the swatches a mark and their spoken names before any monitor is set.
    load();
    showColor(PicFeature, m_featureSwatches, GraphicsMonitorValues::DefaultFeatureColor);
    showColor(PicTempPoint, m_tempPointSwatches, GraphicsMonitorValues::DefaultTempPointColor);
}

QList<ColorSwatch *>
FormGraphicsPropertyPage::makeSwatches(QGroupBox *frame, const char *prefix, ColorSample *sample)
{
    QList<ColorSwatch *> swatches;
    const auto &palette = GraphicsMonitorValues::Palette();
    for (size_t i = 0; i < palette.size(); ++i) {
        auto *swatch = new ColorSwatch(palette[i].lValue, frame);
        swatch->setObjectName(QLatin1String(prefix) + QLatin1String(kColorNames[i]));
        swatches.append(swatch);
    }
    for (ColorSwatch *swatch : std::as_const(swatches)) {
        // The lambda copies the finished list, which is why the swatches are all made before any
        // is connected: each copy then holds the whole row.
        connect(swatch, &ColorSwatch::clicked, this, [this, sample, swatches, swatch] {
            showColor(sample, swatches, swatch->colorValue());
        });
    }
    return swatches;
}

void FormGraphicsPropertyPage::showColor(ColorSample *sample,
                                         const QList<ColorSwatch *> &swatches,
                                         qint32 lColor)
{
    sample->setColorValue(lColor);
    QString name;
    const auto &palette = GraphicsMonitorValues::Palette();
    for (int i = 0; i < swatches.size(); ++i) {
        ColorSwatch *swatch = swatches[i];
        // A stored colour outside the palette leaves no swatch marked.
        swatch->setAutoExclusive(false);
        swatch->setChecked(swatch->colorValue() == lColor);
        swatch->setAutoExclusive(true);
        swatch->setAccessibleName(modStringRes::GetResourceString(palette[size_t(i)].lNameId));
        if (swatch->isChecked())
            name = swatch->accessibleName();
    }
    const QColor color = ColorSwatch::toColor(lColor);
    // With no swatch marked, the sample is named by the colour's #rrggbb form.
    sample->setAccessibleName(name.isEmpty() ? color.name() : name);
}

void FormGraphicsPropertyPage::SetMonitor(const QString &sMonKey, const QString &sUKey)
{
    m_monKey = sMonKey;
    m_userKey = sUKey;
    // A default-built value carries the defaults that stay shown if reading fails.
    GraphicsMonitorValues values;
    try {
        values = GraphicsMonitorValues::Read(sMonKey);
    } catch (const ShellError &e) {
        // The defaults are shown; OK writes them.
        modReport::ReportError(e);
    }
    showColor(PicFeature, m_featureSwatches, values.lFeatureColor);
    showColor(PicTempPoint, m_tempPointSwatches, values.lTempPointColor);
    (values.iUnitExport != 0 ? OptionInch : OptionMetric)->setChecked(true);
    // The keys start on the default button, not on a swatch that would look chosen.
    IDCancel->setFocus();
}

void FormGraphicsPropertyPage::confirm()
{
    GraphicsMonitorValues values;
    values.lFeatureColor = PicFeature->colorValue();
    values.lTempPointColor = PicTempPoint->colorValue();
    // Stores 0 for metric and 1 for inch, matching what SetMonitor reads back.
    values.iUnitExport = OptionMetric->isChecked() ? 0 : 1;
    try {
        values.Write(m_monKey);
    } catch (const ShellError &e) {
        // Nothing stored: the page stays open for another try or Cancel.
        modReport::ReportError(e);
        return;
    }
    try {
        // Written first, posted second, so a failed post does not undo the stored values.
        m_teacher.MonitorMessagePost(0, QVariant());
    } catch (const ShellError &e) {
        // Stored all the same; the monitor takes it when it next reads its settings.
        modReport::ReportError(e);
    }
    accept();
}

void FormGraphicsPropertyPage::layoutControls()
{
    const ScreenRes &res = screenRes();
    const double scale = res.SCALEFACTOR();
    const int buttonW = px(res.CmdButtonWidth());
    const int buttonH = px(res.CmdButtonHeight());
    const int margin = px(120 * scale);
    const int gap = px(120 * scale);
    const int pad = px(90 * scale);
    // Swatches a button high so a finger hits one; the spacing keeps the design's proportion
    // (375 twips square, 540 apart).
    const int swatch = buttonH;
    // Never closer than 4 pixels, however small the scale.
    const int spacing = std::max(px(165 * scale), 4);

    const QFontMetrics frameFont(FrameFeatureColor->font());
    const int titleH = frameFont.height();
    const auto titleW = [&frameFont](QGroupBox *f) {
        return frameFont.horizontalAdvance(f->title()) + frameFont.averageCharWidth() * 3;
    };
    // The swatch row holds seven swatches with six spaces; with a 30-pixel button and 10-pixel
    // spacing it is 7 × 30 + 6 × 10 = 270 pixels.
    const int selectInner = 7 * swatch + 6 * spacing;
    // A selection frame is as wide as the row plus padding or as its widest title, whichever is
    // more.
    const int selectW = std::max(
            {selectInner + 2 * pad, titleW(FrameSelectColor1), titleW(FrameSelectColor2)});
    const int sampleW = std::max(
            {2 * swatch + 2 * pad, titleW(FrameFeatureColor), titleW(FrameTempPointColor)});
    // Title, padding, one swatch-high row, padding: both colour rows share this height.
    const int frameH = titleH + pad + swatch + pad;

    const auto placeRow = [&](int top,
                              QGroupBox *sampleFrame,
                              ColorSample *sample,
                              QGroupBox *selectFrame,
                              const QList<ColorSwatch *> &swatches) {
        sampleFrame->setGeometry(margin, top, sampleW, frameH);
        // Children are placed in their frame's coordinates, below the frame's title.
        sample->setGeometry(pad, titleH + pad, sampleW - 2 * pad, swatch);
        selectFrame->setGeometry(margin + sampleW + gap, top, selectW, frameH);
        // Centres the row when a title makes the frame wider than the swatches.
        int left = (selectW - selectInner) / 2;
        for (ColorSwatch *s : swatches) {
            s->setGeometry(left, titleH + pad, swatch, swatch);
            left += swatch + spacing;
        }
    };
    placeRow(margin, FrameFeatureColor, PicFeature, FrameSelectColor1, m_featureSwatches);
    const int secondTop = margin + frameH + gap;
    placeRow(secondTop, FrameTempPointColor, PicTempPoint, FrameSelectColor2, m_tempPointSwatches);

    // The option buttons two thirds of a button high, their circles a third.
    const int optionH = std::max(buttonH * 2 / 3, QFontMetrics(OptionMetric->font()).height() + 4);
    // Circles are never smaller than 13 pixels.
    m_indicatorStyle->setIndicatorSize(std::max(buttonH / 3, 13));
    int left = pad;
    for (QRadioButton *option : {OptionMetric, OptionInch}) {
        // Each option is as wide as its own text and circle plus padding, the next one two gaps
        // further on.
        const int w = option->sizeHint().width() + pad;
        option->setGeometry(left, titleH + pad, w, optionH);
        left += w + 2 * gap;
    }
    const int unitTop = secondTop + frameH + gap;
    // The unit frame spans both colour rows' full width.
    const int unitW = sampleW + gap + selectW;
    FrameUnitExport->setGeometry(margin, unitTop, unitW, titleH + pad + optionH + pad);

    // Help under the unit frame's right edge, then Cancel and OK to its left, 120 twips apart.
    const int buttonTop = FrameUnitExport->geometry().bottom() + 1 + px(180);
    const int helpLeft = FrameUnitExport->geometry().right() + 1 - buttonW;
    IDHelp->move(helpLeft, buttonTop);
    IDCancel->move(helpLeft - buttonW - px(120), buttonTop);
    IDOK->move(helpLeft - 2 * (buttonW + px(120)), buttonTop);
    // The dialog's size follows from the placed frames and buttons, and it cannot be resized.
    setFixedSize(unitW + 2 * margin, buttonTop + buttonH + px(180));
}
