/*
 * Edits a user's settings on four tabbed pages: System, DCC, Tolerance and Align. Invoke reads the
 * decimal counts from the common data, loads the current user's values into the SettingsModel and
 * shows the dialog modally. showTexts copies the model into the controls and takeTexts copies them
 * back. unitsClicked and okClicked let the model convert or validate the values, and refuse
 * reports any refusal at the field concerned. The m_loading flag silences tabChanged and
 * unitsClicked while code fills the controls. layoutControls builds a wide arrangement and falls
 * back to a narrower one when the dialog would not fit the screen.
 */
#include "formsettings.h"

#include "automation.h"
#include "contextmanager.h"
#include "formkeyboard.h"
#include "formselectpart.h"
#include "helpids.h"
#include "modmessagebox.h"
#include "modreport.h"
#include "modstringres.h"
#include "modutilities.h"
#include "modutilitiesui.h"
#include "numericbox.h"
#include "partrules.h"
#include "shellerror.h"
#include "touchtabwidget.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>

using modStringRes::GetResourceString;
using Id = NumericField::Id;

namespace {

// Caption ids of the numeric fields' labels and the unit label each has on the DCC page (-1: none).
struct FieldLabel
{
    qint32 captionId;
    int unitLabel;
};

// Lookups use NumericField::Id as the index, in the constructor and in fieldRow, so the entries
// must stay in Id order. unitLabel is an index into lblMetric. The X, Y and Z entries of the two
// tolerances share caption ids, which is why fieldCaption adds the frame title.
constexpr std::array<FieldLabel, NumericField::Count> kFieldLabels = {{
        {42233, 0},  // ProbeSpeed
        {42234, 1},  // TableSpeed
        {42235, 2},  // OverDrive
        {42236, 3},  // TouchSpeed
        {42237, 4},  // Backoff
        {42238, 5},  // Clearance
        {42239, 12}, // Altitude
        {42241, 6},  // MoveToleranceX
        {42242, 7},  // MoveToleranceY
        {42243, 8},  // MoveToleranceZ
        {42241, 9},  // TouchToleranceX
        {42242, 10}, // TouchToleranceY
        {42243, 11}, // TouchToleranceZ
        {42255, -1}, // TipCalibrationSphereDiameter
        {42254, -1}, // TipCalibrationPointsRequired
}};

constexpr qint32 LanguageCaption = 42622;
constexpr qint32 NoUserMessage = 42623;
constexpr qint32 LanguageChangedMessage = 42387;

// The Default button on the Align page writes this text into txtUserAlign, replacing whatever was
// there.
const QString kDefaultAlign
        = QStringLiteral("AgentEstRef.Agent /Measure=\"AgentTrelm.Measure\" /UserAlign");

// The width of the screen the dialog opens on, in pixels.
int availableWidth()
{
    // Falls back to 640 when the application has no primary screen, so the width test in
    // layoutControls still gets a number.
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().width() : 640;
}

QString unitCaption(bool bInch)
{
    return bInch ? QStringLiteral("in") : QStringLiteral("mm");
}

// A caption as a message names it: without the access key and the closing colon.
QString plainCaption(QString text)
{
    // Example: "Clear&ance :" loses the ampersand, is trimmed to "Clearance :", loses the colon
    // and is trimmed again to "Clearance".
    text.remove(u'&');
    text = text.trimmed();
    if (text.endsWith(u':'))
        text.chop(1);
    return text.trimmed();
}

} // namespace

FormSettings::FormSettings(ContextManager &contexts, QWidget *parent)
    : DialogBase(parent)
    , m_contexts(contexts)
{
    setObjectName(QStringLiteral("FormSettings"));
    tabSettings = new TouchTabWidget(this);
    tabSettings->setObjectName(QStringLiteral("tabSettings"));
    tabSettings->tabBar()->setObjectName(QStringLiteral("tabSettingsBar"));
    tabSettings->tabBar()->setExpanding(false);
    tabSettings->setUsesScrollButtons(false);
    // The pages are made without a parent; addTab below hands them to the tab widget.
    const auto page = [this](const char *name) {
        auto *p = new QWidget;
        p->setObjectName(QLatin1String(name));
        return p;
    };
    picSystem = page("picSystem");
    picDCC = page("picDCC");
    picTolerance = page("picTolerance");
    picAlign = page("picAlign");

    // Each entry of NumericField::table() gets one NumericBox and one label, both stored under the
    // field's id. The label is the box's buddy, so its access key focuses the box, and the box
    // also keeps it as its prompt.
    for (const NumericField &field : NumericField::table()) {
        auto *box = new NumericBox(this);
        box->setField(field);
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(field.label));
        label->setBuddy(box);
        setCaptionId(label, kFieldLabels[field.id].captionId);
        box->setPromptLabel(label);
        m_boxes[field.id] = box;
        m_labels[field.id] = label;
    }
    // The unit labels all start in millimetres; showUnitCaptions replaces the text once the
    // model's unit is known.
    for (int i = 0; i < int(lblMetric.size()); ++i) {
        lblMetric[i] = new QLabel(unitCaption(false), this);
        lblMetric[i]->setObjectName(QStringLiteral("lblMetric(%1)").arg(i));
    }
    // The build functions create the radio buttons, line edit and buttons used by the connections
    // below, so they must run before the connects.
    buildSystemPage();
    buildDccPage();
    buildTolerancePage();
    buildAlignPage();
    // The tabs get empty captions here, and loadTexts sets them by index. The order System, DCC,
    // Tolerance, Align must therefore match the help ids in tabChanged and the tab numbers refuse
    // uses.
    tabSettings->addTab(picSystem, QString());
    tabSettings->addTab(picDCC, QString());
    tabSettings->addTab(picTolerance, QString());
    tabSettings->addTab(picAlign, QString());

    cmdOK = commandButton("cmdOK", 40004);
    cmdCancel = commandButton("cmdCancel", 40005);
    cmdHelp = commandButton("cmdHelp", 40008);
    // Cancel is the default button: Enter in any field closes the dialog without saving.
    cmdCancel->setDefault(true);
    setCaptionId(this, 42213);
    setHelpContextId(IDH_SETTINGS_SYSTEM);

    connect(cmdOK, &QPushButton::clicked, this, &FormSettings::okClicked);
    connect(cmdCancel, &QPushButton::clicked, this, &FormSettings::reject);
    connect(cmdHelp, &QPushButton::clicked, this, [this] { emit helpRequested(HelpContextId()); });
    connect(tabSettings, &QTabWidget::currentChanged, this, &FormSettings::tabChanged);
    // Only optInch is watched. Because the two options are exclusive in fraUnits, toggled fires
    // with true when inch is chosen and with false when metric is.
    connect(optInch, &QRadioButton::toggled, this, &FormSettings::unitsClicked);
    connect(cmdAlignDefault, &QPushButton::clicked, this, [this] {
        txtUserAlign->setText(kDefaultAlign);
    });
    connect(cmdSelectPart, &QPushButton::clicked, this, &FormSettings::selectPartClicked);
    // The filter opens the on-screen keyboard for the alignment text; see eventFilter.
    txtUserAlign->installEventFilter(this);
}

QGroupBox *FormSettings::frame(QWidget *page, const char *name, qint32 lCaptionId)
{
    auto *f = new QGroupBox(page);
    f->setObjectName(QLatin1String(name));
    setCaptionId(f, lCaptionId);
    return f;
}

// Each option is a child of its frame, so Qt's auto-exclusivity turns the buttons of one frame
// into a single choice.
QRadioButton *FormSettings::option(QGroupBox *frame, const char *name, qint32 lCaptionId)
{
    auto *o = new QRadioButton(frame);
    o->setObjectName(QLatin1String(name));
    setCaptionId(o, lCaptionId);
    return o;
}

void FormSettings::buildSystemPage()
{
    fraUnits = frame(picSystem, "fraUnits", 42245);
    optInch = option(fraUnits, "optInch", 42246);
    optMetric = option(fraUnits, "optMetric", 42247);
    fraTouchMode = frame(picSystem, "fraTouchMode", 42248);
    optQualify = option(fraTouchMode, "optQualify", 42249);
    optNonQualify = option(fraTouchMode, "optNonQualify", 42250);
    fraAutoDatum = frame(picSystem, "fraAutoDatum", 42251);
    optAutoDatumOn = option(fraAutoDatum, "optAutoDatumOn", 42252);
    optAutoDatumOff = option(fraAutoDatum, "optAutoDatumOff", 42253);
    lblLanguage = new QLabel(picSystem);
    lblLanguage->setObjectName(QStringLiteral("lblLanguage"));
    setCaptionId(lblLanguage, LanguageCaption);
    cmbLanguage = new QComboBox(picSystem);
    cmbLanguage->setObjectName(QStringLiteral("cmbLanguage"));
    cmbLanguage->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lblLanguage->setBuddy(cmbLanguage);
    // Starts in millimetres like lblMetric, and showUnitCaptions keeps it in step with them.
    lblSphereUnit = new QLabel(unitCaption(false), picSystem);
    lblSphereUnit->setObjectName(QStringLiteral("lblSphereUnit"));
}

void FormSettings::buildDccPage()
{
    fraMoveTolerance = frame(picDCC, "fraMoveTolerance", 42240);
    fraTouchtolerances = frame(picDCC, "fraTouchtolerances", 42244);
}

void FormSettings::buildTolerancePage()
{
    fraToleranceMode = frame(picTolerance, "fraToleranceMode", 42217);
    optLimit = option(fraToleranceMode, "optLimit", 42218);
    optBilateral = option(fraToleranceMode, "optBilateral", 42219);
    fraTruePosition = frame(picTolerance, "fraTruePosition", 42224);
    optRFS = option(fraTruePosition, "optRFS", 42225);
    optMMC = option(fraTruePosition, "optMMC", 42226);
    fraToleranceMethod = frame(picTolerance, "fraToleranceMethod", 42220);
    optANSI = option(fraToleranceMethod, "optANSI", 42221);
    optISO = option(fraToleranceMethod, "optISO", 42222);
    optDIN = option(fraToleranceMethod, "optDIN", 42223);
    fraRemeasure = frame(picTolerance, "fraRemeasure", 42227);
    optRemeasureOn = option(fraRemeasure, "optRemeasureOn", 42228);
    optRemeasureOff = option(fraRemeasure, "optRemeasureOff", 42229);
    fraDisplayMode = frame(picTolerance, "fraDisplayMode", 42230);
    optRectangular = option(fraDisplayMode, "optRectangular", 42231);
    optPolar = option(fraDisplayMode, "optPolar", 42232);
}

void FormSettings::buildAlignPage()
{
    lblUserAlign = new QLabel(picAlign);
    lblUserAlign->setObjectName(QStringLiteral("lblUserAlign"));
    lblUserAlign->setWordWrap(true);
    setCaptionId(lblUserAlign, 42281);
    txtUserAlign = new QLineEdit(picAlign);
    txtUserAlign->setObjectName(QStringLiteral("txtUserAlign"));
    lblUserAlign->setBuddy(txtUserAlign);
    cmdSelectPart = commandButton("cmdSelectPart", 42282, picAlign);
    cmdAlignDefault = commandButton("cmdAlignDefault", 42283, picAlign);
}

// The order is: decimal counts into the model, then the current user's values, then the controls.
qint16 FormSettings::Invoke()
{
    readDecimals();
    m_model.load(m_contexts.CurrentUser());
    load();
    // Shown on the System tab, with the focus on the unit in use.
    tabSettings->setCurrentIndex(0);
    tabChanged(0);
    exec();
    // Returns 0 whether the dialog was accepted or cancelled; any saving happens inside okClicked.
    return 0;
}

void FormSettings::readDecimals()
{
    // n stays 0 when there is no current context or common data, or when the call throws. In that
    // case Inches is never asked and bInches stays false.
    qint16 n = 0;
    bool bInches = false;
    QObject *commonData = m_contexts.CommonData();
    if (m_contexts.CurrentContext() && commonData) {
        try {
            n = qint16(Automation::CallByName(commonData, "S6A", {QVariant::fromValue(qint16(1))})
                               .toInt());
            if (n != 0)
                bInches = Automation::GetProperty(commonData, "Inches").toBool();
        } catch (const ShellError &e) {
            modReport::ReportError(e);
            n = 0;
        }
    }
    // decimalsFor turns the count and the unit flag into the pair of decimal counts that
    // setDecimals takes.
    const auto [metric, inch] = SettingsModel::decimalsFor(n, bInches);
    m_model.setDecimals(metric, inch);
}

void FormSettings::enableTableSpeed()
{
    // The table speed stays enabled when there is no context or the query throws. Only a false
    // answer from MachineProperty disables its box and label.
    bool bEnabled = true;
    if (QObject *context = m_contexts.CurrentContext()) {
        try {
            bEnabled = Automation::CallByName(
                               context, "MachineProperty", {QStringLiteral("RotaryTableAvailable")})
                               .toBool();
        } catch (const ShellError &e) {
            modReport::ReportError(e);
        }
    }
    m_boxes[NumericField::TableSpeed]->setEnabled(bEnabled);
    m_labels[NumericField::TableSpeed]->setEnabled(bEnabled);
}

void FormSettings::loadTexts()
{
    // m_loading keeps tabChanged and unitsClicked from reacting while code fills the tabs, combo
    // box and radio buttons.
    m_loading = true;
    const QStringList captions = {GetResourceString(42214),
                                  GetResourceString(42215),
                                  GetResourceString(42216),
                                  GetResourceString(42280)};
    // Tab i gets caption i, so the four captions follow the tab order set in the constructor.
    for (int i = 0; i < captions.size(); ++i)
        tabSettings->setTabText(i, captions[i]);
    enableTableSpeed();
    showTexts();
    cmbLanguage->clear();
    // Each item shows the language name and carries its id as item data; the model's selected
    // index picks the current item.
    for (const LanguageList::Entry &entry : m_model.languages().entries())
        cmbLanguage->addItem(entry.sName, entry.lLangId);
    cmbLanguage->setCurrentIndex(m_model.languages().selected());
    m_loading = false;
}

void FormSettings::showTexts()
{
    // The previous flag is restored rather than cleared, because showTexts also runs inside
    // loadTexts, whose m_loading must stay true until loadTexts ends.
    const bool wasLoading = m_loading;
    m_loading = true;
    for (const NumericField &field : NumericField::table())
        m_boxes[field.id]->setText(m_model.text(field.id));
    // Checking one button of each pair unchecks the other through the frame's exclusivity. The
    // unit option's toggled signal still reaches unitsClicked, which returns at once under
    // m_loading.
    const SettingsModel::Choices &c = m_model.choices();
    (m_model.inch() ? optInch : optMetric)->setChecked(true);
    (c.qualify ? optQualify : optNonQualify)->setChecked(true);
    (c.autoDatum ? optAutoDatumOn : optAutoDatumOff)->setChecked(true);
    (c.limit ? optLimit : optBilateral)->setChecked(true);
    (c.rfs ? optRFS : optMMC)->setChecked(true);
    (c.rectangular ? optRectangular : optPolar)->setChecked(true);
    (c.remeasure ? optRemeasureOn : optRemeasureOff)->setChecked(true);
    switch (c.toleranceMethod) {
    case SettingsModel::ToleranceMethod::ANSI:
        optANSI->setChecked(true);
        break;
    case SettingsModel::ToleranceMethod::ISO:
        optISO->setChecked(true);
        break;
    case SettingsModel::ToleranceMethod::DIN:
        optDIN->setChecked(true);
        break;
    }
    txtUserAlign->setText(m_model.userAlign());
    showUnitCaptions();
    m_loading = wasLoading;
}

// Copies every control back into the model, the reverse of showTexts, except the unit, which the
// model changes only through switchUnits.
void FormSettings::takeTexts()
{
    for (const NumericField &field : NumericField::table())
        m_model.setText(field.id, m_boxes[field.id]->text());
    SettingsModel::Choices &c = m_model.choices();
    c.qualify = optQualify->isChecked();
    c.autoDatum = optAutoDatumOn->isChecked();
    c.limit = optLimit->isChecked();
    c.rfs = optRFS->isChecked();
    c.rectangular = optRectangular->isChecked();
    c.remeasure = optRemeasureOn->isChecked();
    // DIN is taken whenever neither ANSI nor ISO is checked.
    c.toleranceMethod = optANSI->isChecked()  ? SettingsModel::ToleranceMethod::ANSI
                        : optISO->isChecked() ? SettingsModel::ToleranceMethod::ISO
                                              : SettingsModel::ToleranceMethod::DIN;
    m_model.setUserAlign(txtUserAlign->text());
    m_model.languages().select(cmbLanguage->currentIndex());
}

void FormSettings::showUnitCaptions()
{
    const QString unit = unitCaption(m_model.inch());
    for (QLabel *label : lblMetric)
        label->setText(unit);
    lblSphereUnit->setText(unit);
}

void FormSettings::tabChanged(int index)
{
    // Skipped while texts are loading; Invoke calls it afterwards for the first tab.
    if (m_loading)
        return;
    static constexpr std::array<qint32, 4> helpIds
            = {IDH_SETTINGS_SYSTEM, IDH_SETTINGS_DCC, IDH_SETTINGS_TOLERANCE, IDH_SETTINGS_ALIGN};
    // -1 arrives when the tab widget has no current tab.
    if (index < 0 || index >= int(helpIds.size()))
        return;
    setHelpContextId(helpIds[index]);
    // Focus goes to the checked unit option, the probe speed, the checked tolerance-mode option or
    // the alignment text, depending on the page.
    switch (index) {
    case 0:
        (optInch->isChecked() ? optInch : optMetric)->setFocus(Qt::TabFocusReason);
        break;
    case 1:
        // Unit captions are refreshed on entering the DCC page, whose fields show them.
        showUnitCaptions();
        m_boxes[NumericField::ProbeSpeed]->setFocus(Qt::TabFocusReason);
        break;
    case 2:
        (optLimit->isChecked() ? optLimit : optBilateral)->setFocus(Qt::TabFocusReason);
        break;
    case 3:
        txtUserAlign->setFocus(Qt::TabFocusReason);
        break;
    }
}

void FormSettings::unitsClicked(bool bInch)
{
    // Returns when the model already has this unit, as when showTexts checks the button, so values
    // are converted only on a real change.
    if (m_loading || bInch == m_model.inch())
        return;
    // The edited values go into the model first, so switchUnits converts what the operator typed
    // rather than the last values shown.
    takeTexts();
    // On a refusal the unit button is set back under m_loading, so that the revert does not call
    // unitsClicked again. refuse then shows the message and focuses the field it names.
    if (const auto refusal = m_model.switchUnits(bInch)) {
        // The unit stays as it was, and so does every field.
        m_loading = true;
        (bInch ? optMetric : optInch)->setChecked(true);
        m_loading = false;
        refuse(*refusal);
        return;
    }
    // Shows the converted values and the new unit captions.
    showTexts();
}

QString FormSettings::fieldCaption(Id id) const
{
    // Relies on Move X to Z and Touch X to Z each being consecutive Id values. Example: a label
    // "&X:" in a frame titled "Move tolerance:" gives "Move tolerance X".
    QString caption = plainCaption(m_labels[id]->text());
    // "X" alone does not say which of the two tolerances is meant.
    if (id >= NumericField::MoveToleranceX && id <= NumericField::MoveToleranceZ)
        caption.prepend(plainCaption(fraMoveTolerance->title()) + u' ');
    else if (id >= NumericField::TouchToleranceX && id <= NumericField::TouchToleranceZ)
        caption.prepend(plainCaption(fraTouchtolerances->title()) + u' ');
    return caption;
}

void FormSettings::refuse(const SettingsModel::Refusal &refusal)
{
    // An over-limit refusal shows its message alone. Any other reason formats the message with the
    // field's caption as its only argument.
    const QString text = refusal.reason == SettingsModel::Refusal::Reason::OverLimit
                                 ? GetResourceString(refusal.messageId)
                                 : modStringRes::FormatResourceString(
                                         refusal.messageId, {fieldCaption(refusal.field)});
    modMessageBox::ShowMessage(text, modMessageBox::Exclamation, windowTitle());
    // A field's tab number starts at 1 while tab indexes start at 0, hence the minus one.
    tabSettings->setCurrentIndex(int(NumericField::field(refusal.field).tab) - 1);
    NumericBox *box = m_boxes[refusal.field];
    box->setFocus(Qt::OtherFocusReason);
    // Selecting the whole text lets the operator type the new value over it at once.
    modUtilities::SelectAllText(box, true);
}

void FormSettings::okClicked()
{
    takeTexts();
    // Without a user key the dialog stays open after the message, and nothing is validated or
    // saved.
    if (m_model.userKey().isEmpty()) {
        modMessageBox::ShowMessage(
                GetResourceString(NoUserMessage), modMessageBox::Exclamation, windowTitle());
        return;
    }
    // validate may rewrite texts in the model. The table speed box is refreshed before the refusal
    // check, so even a refused OK shows the 0.
    const auto refusal = m_model.validate();
    // An empty table speed has become 0.
    m_boxes[NumericField::TableSpeed]->setText(m_model.text(NumericField::TableSpeed));
    if (refusal) {
        refuse(*refusal);
        return;
    }
    bool bLanguageChanged = false;
    try {
        // save returns true when the stored language changed; the notice then appears before the
        // dialog closes.
        bLanguageChanged = m_model.save();
    } catch (const ShellError &e) {
        // Nothing was written; the operator's values stay for another try.
        modReport::ReportError(e);
        return;
    }
    if (bLanguageChanged) {
        modMessageBox::ShowMessage(GetResourceString(LanguageChangedMessage),
                                   modMessageBox::Information);
    }
    accept();
}

void FormSettings::selectPartClicked()
{
    try {
        // Names are not judged here: any existing part program with a compiled program will do.
        FormSelectPart form(nullptr, this);
        // A compiled program must exist and the source need not; the part must exist, parts
        // outside the repository are allowed, and names are not validated.
        form.ExeRequired = true;
        form.SourceRequired = false;
        form.MustExist = true;
        form.RepositoryOnly = false;
        form.ValidateName = false;
        const QString name = form.SelectPart();
        // An empty name means the selection was cancelled, and the alignment text is left
        // unchanged.
        if (name.isEmpty())
            return;
        // The path of the part's partinfo.ini is built from the chosen folder and part name, then
        // written between two '@' characters.
        const QString ini = PartRules::joinPath(PartRules::joinPath(form.Folder(), name),
                                                QStringLiteral("partinfo.ini"));
        txtUserAlign->setText(u'@' + ini + u'@');
    } catch (const ShellError &e) {
        modReport::ReportError(e);
    }
}

void FormSettings::editUserAlign()
{
    // Without a touch screen the click leaves the line edit to normal typing.
    if (!modUtilities::TouchScreenSet())
        return;
    try {
        FormKeyboard keyboard(this);
        // The keyboard is titled with the label's plain caption and starts from the current text;
        // its result replaces the text.
        txtUserAlign->setText(
                keyboard.InputString(plainCaption(lblUserAlign->text()), txtUserAlign->text(), -1));
    } catch (const ShellError &e) {
        modReport::ReportError(e);
    }
}

bool FormSettings::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on the alignment field opens the keyboard.
    if (watched == txtUserAlign && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // After the click has been handled, so that the keyboard does not open inside it.
        QTimer::singleShot(0, this, &FormSettings::editUserAlign);
    }
    // The event is always passed on, so the line edit still handles the click itself.
    return DialogBase::eventFilter(watched, event);
}

void FormSettings::layoutControls()
{
    const int buttonW = px(screenRes().CmdButtonWidth());
    const int buttonH = px(screenRes().CmdButtonHeight());
    const int gap = px(90);
    // Distances inside the pages grow with the screen like the buttons.
    const double scale = screenRes().SCALEFACTOR();
    const int margin = px(120 * scale);
    const int spacing = px(60 * scale);

    applyTextFontSize();
    tabSettings->setLeastTabSize(QSize(buttonW, buttonH));

    // Every target a finger high; numbers as wide as their longest text.
    for (NumericBox *box : m_boxes) {
        const QFontMetrics fm(box->font());
        // The box width is counted in '0' widths. maxChars from 1 to 9 gives one more than
        // maxChars, e.g. 5 gives 6; zero or 10 and more gives 11. The text margins and twice the
        // gap are added on top.
        const int digits = box->maxChars() > 0 && box->maxChars() < 10 ? box->maxChars() + 1 : 11;
        box->setTextMargins(spacing, 0, spacing, 0);
        box->setFixedSize(fm.horizontalAdvance(QString(digits, u'0')) + 2 * gap + 2 * spacing,
                          buttonH);
    }
    for (QRadioButton *o : findChildren<QRadioButton *>())
        o->setMinimumHeight(buttonH);
    cmbLanguage->setFixedHeight(buttonH);
    txtUserAlign->setFixedHeight(buttonH);
    txtUserAlign->setTextMargins(spacing, 0, spacing, 0);
    txtUserAlign->setMinimumWidth(3 * buttonW);
    // Only the unit labels are sized. Each gets the width of the longer of "mm" and "in", so
    // switching units does not move the fields.
    for (QLabel *unit : findChildren<QLabel *>()) {
        if (unit == lblSphereUnit
            || lblMetric.end() != std::find(lblMetric.begin(), lblMetric.end(), unit)) {
            const QFontMetrics fm(unit->font());
            unit->setMinimumWidth(qMax(fm.horizontalAdvance(unitCaption(false)),
                                       fm.horizontalAdvance(unitCaption(true))));
        }
    }
    // A button's width is the larger of the least width given and its caption, without the
    // access-key ampersand, plus a margin on each side.
    const auto fitCaption = [&](QPushButton *b, int least) {
        const QFontMetrics fm(b->font());
        return qMax(least, fm.horizontalAdvance(b->text().remove(u'&')) + 2 * margin);
    };
    // setLayout installs the layout on the frame, which then owns it.
    const auto frameLayout = [&](QGroupBox *f, auto *layout) {
        layout->setContentsMargins(margin, spacing, margin, spacing);
        layout->setSpacing(2 * gap);
        f->setLayout(layout);
        return layout;
    };
    // The options of one frame sit in a row, pushed left by the trailing stretch.
    const auto pairRow = [&](QGroupBox *f, std::initializer_list<QRadioButton *> options) {
        auto *row = frameLayout(f, new QHBoxLayout);
        for (QRadioButton *o : options)
            row->addWidget(o);
        row->addStretch();
    };
    const auto pageGrid = [&](QWidget *page) {
        auto *grid = new QGridLayout(page);
        grid->setContentsMargins(margin, margin, margin, margin);
        grid->setHorizontalSpacing(2 * gap);
        grid->setVerticalSpacing(spacing);
        // On a wide dialog the frames keep their size; the room is left on the right.
        grid->setColumnStretch(2, 1);
        return grid;
    };
    // A unit label goes in column 2 only for fields with an unitLabel index. The two calibration
    // fields have -1 and are placed by labelOver instead.
    const auto fieldRow = [&](QGridLayout *grid, int row, Id id) {
        grid->addWidget(m_labels[id], row, 0);
        grid->addWidget(m_boxes[id], row, 1);
        if (kFieldLabels[id].unitLabel >= 0)
            grid->addWidget(lblMetric[kFieldLabels[id].unitLabel], row, 2);
    };

    // System: the option pairs on the left, the calibration and the language on the right.
    {
        pairRow(fraUnits, {optInch, optMetric});
        pairRow(fraTouchMode, {optQualify, optNonQualify});
        pairRow(fraAutoDatum, {optAutoDatumOn, optAutoDatumOff});
        QGridLayout *grid = pageGrid(picSystem);
        grid->addWidget(fraUnits, 0, 0);
        grid->addWidget(fraTouchMode, 1, 0);
        grid->addWidget(fraAutoDatum, 2, 0);
        // This column spans rows 0 to 3 of the grid, and row 3's stretch keeps the three frames at
        // the top.
        auto *right = new QVBoxLayout;
        right->setSpacing(spacing);
        const auto labelOver = [&](QLabel *label, QWidget *field, QWidget *unit) {
            right->addWidget(label);
            auto *row = new QHBoxLayout;
            row->setSpacing(gap);
            row->addWidget(field);
            if (unit)
                row->addWidget(unit);
            row->addStretch();
            right->addLayout(row);
            right->addSpacing(spacing);
        };
        labelOver(m_labels[NumericField::TipCalibrationPointsRequired],
                  m_boxes[NumericField::TipCalibrationPointsRequired],
                  nullptr);
        labelOver(m_labels[NumericField::TipCalibrationSphereDiameter],
                  m_boxes[NumericField::TipCalibrationSphereDiameter],
                  lblSphereUnit);
        labelOver(lblLanguage, cmbLanguage, nullptr);
        right->addStretch();
        grid->addLayout(right, 0, 1, 4, 1);
        grid->setRowStretch(3, 1);
    }
    // DCC: the speeds and distances in one column with the two tolerance frames beside them
    // (small screens), or in two columns with the frames side by side (large ones).
    for (QGroupBox *f : {fraMoveTolerance, fraTouchtolerances}) {
        // The frame layouts are built once and layoutDcc only moves the frames, so layoutDcc can
        // run twice.
        auto *grid = frameLayout(f, new QGridLayout);
        grid->setHorizontalSpacing(gap);
        grid->setVerticalSpacing(spacing);
        const Id first = f == fraMoveTolerance ? NumericField::MoveToleranceX
                                               : NumericField::TouchToleranceX;
        // Id(first + i) assumes X, Y and Z are consecutive Id values.
        for (int i = 0; i < 3; ++i)
            fieldRow(grid, i, Id(first + i));
    }
    const auto layoutDcc = [&](bool bTwoColumns) {
        // A widget holds only one layout, so the old one is deleted before a new one is set. The
        // widgets in it remain and are re-added below.
        delete picDCC->layout();
        auto *page = new QHBoxLayout(picDCC);
        page->setContentsMargins(margin, margin, margin, margin);
        page->setSpacing(3 * gap);
        const std::array<Id, 7> ids = {NumericField::ProbeSpeed,
                                       NumericField::TableSpeed,
                                       NumericField::OverDrive,
                                       NumericField::TouchSpeed,
                                       NumericField::Backoff,
                                       NumericField::Clearance,
                                       NumericField::Altitude};
        const int rows = bTwoColumns ? 4 : 7;
        // The fields fill columns of rows entries each. With 4 rows, column 0 gets ProbeSpeed to
        // TouchSpeed and column 1 gets Backoff to Altitude; with 7 rows, all seven go in one
        // column.
        for (int column = 0; column * rows < int(ids.size()); ++column) {
            auto *fields = new QGridLayout;
            fields->setHorizontalSpacing(gap);
            fields->setVerticalSpacing(spacing);
            for (int row = 0; row < rows && column * rows + row < int(ids.size()); ++row)
                fieldRow(fields, row, ids[column * rows + row]);
            // The stretch row below the last field keeps the fields at the top of their column.
            fields->setRowStretch(rows, 1);
            page->addLayout(fields);
        }
        // Two columns of fields leave room for the frames side by side: a dialog four rows high.
        QBoxLayout *frames
                = bTwoColumns ? static_cast<QBoxLayout *>(new QHBoxLayout) : new QVBoxLayout;
        frames->setSpacing(bTwoColumns ? 3 * gap : spacing);
        frames->addWidget(fraMoveTolerance, 0, Qt::AlignTop);
        frames->addWidget(fraTouchtolerances, 0, Qt::AlignTop);
        frames->addStretch();
        page->addLayout(frames);
    };
    // The wide arrangement is tried first; the width check after the command buttons may replace
    // it.
    layoutDcc(true);
    // Tolerance: five frames in two columns, or in three beside the wide DCC page.
    pairRow(fraToleranceMode, {optLimit, optBilateral});
    pairRow(fraTruePosition, {optRFS, optMMC});
    pairRow(fraDisplayMode, {optRectangular, optPolar});
    pairRow(fraToleranceMethod, {optANSI, optISO, optDIN});
    pairRow(fraRemeasure, {optRemeasureOn, optRemeasureOff});
    const auto layoutTolerance = [&](bool bThreeColumns) {
        delete picTolerance->layout();
        QGridLayout *grid = pageGrid(picTolerance);
        const int columns = bThreeColumns ? 3 : 2;
        // Three columns put Mode, True Position and Display in the first row and Method and
        // Remeasure in the second; two columns give three rows.
        const QList<QGroupBox *> frames = bThreeColumns ? QList<QGroupBox *>{fraToleranceMode,
                                                                             fraTruePosition,
                                                                             fraDisplayMode,
                                                                             fraToleranceMethod,
                                                                             fraRemeasure}
                                                        : QList<QGroupBox *>{fraToleranceMode,
                                                                             fraToleranceMethod,
                                                                             fraTruePosition,
                                                                             fraRemeasure,
                                                                             fraDisplayMode};
        for (int i = 0; i < frames.size(); ++i)
            grid->addWidget(frames[i], i / columns, i % columns);
        // pageGrid stretched column 2. That stretch is undone and moved to the first empty column,
        // which is 3 or 2.
        grid->setColumnStretch(2, 0);
        grid->setColumnStretch(columns, 1);
        // The stretch row is the first row below the frames: row 2 for three columns, row 3 for
        // two.
        grid->setRowStretch((int(frames.size()) + columns - 1) / columns, 1);
    };
    layoutTolerance(true);
    // Align: the command over its whole width, Select Part and Default right-aligned under it.
    {
        // Both buttons get the width of the wider fitted caption, and never less than a command
        // button's width.
        const int alignW
                = qMax(fitCaption(cmdSelectPart, buttonW), fitCaption(cmdAlignDefault, buttonW));
        cmdSelectPart->setFixedSize(alignW, buttonH);
        cmdAlignDefault->setFixedSize(alignW, buttonH);
        auto *page = new QVBoxLayout(picAlign);
        page->setContentsMargins(margin, margin, margin, margin);
        page->setSpacing(spacing);
        page->addWidget(lblUserAlign);
        page->addWidget(txtUserAlign);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(gap);
        buttons->addStretch();
        buttons->addWidget(cmdSelectPart);
        buttons->addWidget(cmdAlignDefault);
        page->addLayout(buttons);
        page->addStretch();
    }

    // OK, Cancel and Help of one width, right-aligned with the strip, 90 twips apart.
    int commandW = buttonW;
    // commandW ends as the widest of buttonW and the three fitted captions.
    for (QPushButton *b : {cmdOK, cmdCancel, cmdHelp})
        commandW = fitCaption(b, commandW);
    // In each dimension the strip size is the larger of the size hint and the minimum size hint.
    QSize strip = tabSettings->sizeHint().expandedTo(tabSettings->minimumSizeHint());
    // The DCC fields in two columns make a lower dialog, where the screen is wide enough.
    if (strip.width() + 2 * margin > availableWidth() * 9 / 10) {
        layoutDcc(false);
        layoutTolerance(false);
        strip = tabSettings->sizeHint().expandedTo(tabSettings->minimumSizeHint());
    }
    // The strip is at least as wide as the three command buttons and their two gaps, so the
    // buttons fit under it.
    const int stripW = qMax(strip.width(), 3 * commandW + 2 * gap);
    tabSettings->setGeometry(margin, margin, stripW, strip.height());
    const int top = margin + strip.height() + gap;
    int right = margin + stripW;
    // The buttons are placed from the right edge leftwards: Help rightmost, then Cancel, then OK.
    for (QPushButton *b : {cmdHelp, cmdCancel, cmdOK}) {
        b->setFixedSize(commandW, buttonH);
        b->move(right - commandW, top);
        right -= commandW + gap;
    }
    // The dialog's size is fixed to the strip plus its margins and the button row.
    setFixedSize(stripW + 2 * margin, top + buttonH + margin);
}
