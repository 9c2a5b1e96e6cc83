/*
 * A dialog over a TolSchemeModel that shows one stored tolerance scheme at a time: four tolerance
 * fields, a three-way precision class for each feature, and a guessing check box that belongs to
 * the user rather than to a scheme. The constructor builds the widgets, then LoadSchemes() fills
 * the model, the scheme list and the fields through ShowScheme(). Edits set bModified, except
 * while ShowScheme() itself fills the fields. Save, Select, New and Close consult that flag before
 * writing through the model or dropping changes. layoutControls() sizes everything for finger use
 * and picks how many groups of feature rows let the dialog fit the screen.
 */
#include "formtolscheme.h"

#include "contextmanager.h"
#include "forminputbox.h"
#include "helpids.h"
#include "modmessagebox.h"
#include "modreport.h"
#include "modstringres.h"
#include "numberforms.h"
#include "numericbox.h"
#include "shellerror.h"
#include "storekeys.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTimer>

#include <climits>

using namespace modMessageBox;

namespace {

// The most feature groups side by side; the constructor makes three headings for each, so
// layoutFeatures() only places or hides them.
constexpr int kMaxGridColumns = 4;
const std::array<const char *, 3> kHeadings{".x", ".xx", ".xxx"};
// Object names of the tolerance boxes in Tolerance order; the first three also name their labels.
const std::array<const char *, TolSchemeModel::ToleranceCount> kToleranceBoxes{
        "txt_x", "txt_xx", "txt_xxx", "txtAngle"};

QRect availableGeometry()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Falls back to 640 by 480 when there is no primary screen, so the fitting in layoutControls()
    // still has a size to compare against.
    return screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

// A drop-down list whose shown name ends in "..." where it is too long for the box.
class ElidingComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        // Draws the frame and arrow first, then the label on its own, so its text can be shortened
        // to the edit field's width less a few pixels.
        painter.drawComplexControl(QStyle::CC_ComboBox, opt);
        const QRect room = style()->subControlRect(
                QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        opt.currentText
                = fontMetrics().elidedText(opt.currentText, Qt::ElideRight, room.width() - 4);
        painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
    }
};

QString plainCaption(const QString &caption)
{
    // Strips the & mnemonic markers, so captions can be reused in accessible names and prompts.
    return QString(caption).remove(u'&');
}

} // namespace

FormTolScheme::FormTolScheme(ContextManager &contexts, QWidget *parent)
    : DialogBase(parent)
    , m_contexts(contexts)
{
    setObjectName(QStringLiteral("FormTolScheme"));
    setCaptionId(this, 42151);

    lblSchemeName = new QLabel(this);
    lblSchemeName->setObjectName(QStringLiteral("lblSchemeName"));
    setCaptionId(lblSchemeName, 42152);
    cboSchemeList = new ElidingComboBox(this);
    cboSchemeList->setObjectName(QStringLiteral("cboSchemeList"));
    cboSchemeList->setEditable(false);
    cboSchemeList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboSchemeList->setMinimumContentsLength(12);
    lblSchemeName->setBuddy(cboSchemeList);

    lblInformation = new QLabel(this);
    lblInformation->setObjectName(QStringLiteral("lblInformation"));
    setCaptionId(lblInformation, 42153);
    for (int t = 0; t < TolSchemeModel::ToleranceCount; ++t) {
        auto *box = new NumericBox(this);
        box->setObjectName(QLatin1String(kToleranceBoxes[t]));
        box->setZeroEmpties(true);
        txtTolerance[t] = box;
        auto *label = new QLabel(this);
        label->setBuddy(box);
        lblTolerance[t] = label;
        // Every text change counts as an edit; edited() ignores the ones that ShowScheme() causes.
        connect(box, &QLineEdit::textChanged, this, &FormTolScheme::edited);
    }
    lblTolerance[TolSchemeModel::Angle]->setObjectName(QStringLiteral("lblAngle"));
    setCaptionId(lblTolerance[TolSchemeModel::Angle], 42154);
    for (int t = 0; t < TolSchemeModel::Angle; ++t) {
        lblTolerance[t]->setObjectName(QStringLiteral("lbl") + QLatin1String(kToleranceBoxes[t]));
        // The three decimal tolerances are labelled with their headings, for example ".xx = ";
        // only the angle label has a caption resource.
        lblTolerance[t]->setText(QLatin1String(kHeadings[t]) + QStringLiteral(" = "));
    }

    fraFeatures = new QWidget(this);
    fraFeatures->setObjectName(QStringLiteral("fraFeatures"));
    // Twelve headings, three for each possible group, made once; layoutFeatures() places the ones
    // it needs and hides the rest.
    for (int i = 0; i < 3 * kMaxGridColumns; ++i) {
        auto *heading = new QLabel(QLatin1String(kHeadings[i % 3]), fraFeatures);
        heading->setObjectName(QStringLiteral("lblHeading%1").arg(i));
        heading->setAlignment(Qt::AlignCenter);
        m_headings.append(heading);
    }
    const auto &features = TolSchemeModel::features();
    for (int f = 0; f < TolSchemeModel::FeatureCount; ++f) {
        const QString control = QLatin1String(features[f].control);
        lblFeature[f] = new QLabel(fraFeatures);
        lblFeature[f]->setObjectName(QStringLiteral("lbl") + control.mid(3));
        setCaptionId(lblFeature[f], features[f].captionId);
        m_groups[f] = new QButtonGroup(this);
        for (int c = 0; c < 3; ++c) {
            auto *option = new QRadioButton(fraFeatures);
            option->setObjectName(QStringLiteral("%1(%2)").arg(control).arg(c + 1));
            optFeature[f][c] = option;
            // Button ids 1 to 3 are the precision class numbers, so the clicked id goes into
            // m_classes unchanged, and ShowScheme() checks option class minus one.
            m_groups[f]->addButton(option, c + 1);
        }
        // idClicked fires for the operator's clicks, so this marks an edit; ShowScheme() sets
        // m_classes itself.
        connect(m_groups[f], &QButtonGroup::idClicked, this, [this, f](int index) {
            m_classes[f] = qint16(index);
            edited();
        });
    }

    chkGuessing = new QCheckBox(this);
    chkGuessing->setObjectName(QStringLiteral("chkGuessing"));
    setCaptionId(chkGuessing, 42293);

    cmdClose = commandButton("cmdClose", 40013);
    cmdSelect = commandButton("cmdSelect", 42158);
    cmdNew = commandButton("cmdNew", 42159);
    cmdSave = commandButton("cmdSave", 42006);
    cmdDelete = commandButton("cmdDelete", 40070);
    cmdHelp = commandButton("cmdHelp", 40008);
    setHelpContextId(IDH_TOLERANCE_SCHEMES);

    // Choosing the scheme already shown does not reload it, so its fields keep their edits.
    connect(cboSchemeList, &QComboBox::activated, this, [this](int index) {
        const QString chosen = cboSchemeList->itemText(index);
        if (chosen != m_shownName)
            ShowScheme(chosen);
    });
    connect(cmdClose, &QPushButton::clicked, this, &FormTolScheme::cmdClose_Click);
    connect(cmdSelect, &QPushButton::clicked, this, &FormTolScheme::cmdSelect_Click);
    connect(cmdNew, &QPushButton::clicked, this, &FormTolScheme::cmdNew_Click);
    // Save writes the displayed values into the shown scheme, under its own name.
    connect(cmdSave, &QPushButton::clicked, this, [this] { SaveScheme(m_shownName); });
    connect(cmdDelete, &QPushButton::clicked, this, &FormTolScheme::cmdDelete_Click);
    connect(cmdHelp, &QPushButton::clicked, this, [this] { emit helpRequested(HelpContextId()); });

    load();
    // Accessible names: the option buttons have no caption of their own.
    for (int f = 0; f < TolSchemeModel::FeatureCount; ++f) {
        for (int c = 0; c < 3; ++c) {
            optFeature[f][c]->setAccessibleName(plainCaption(lblFeature[f]->text()) + u' '
                                                + QLatin1String(kHeadings[c]));
        }
    }
    for (int t = 0; t < TolSchemeModel::ToleranceCount; ++t) {
        const QString suffix
                = t == TolSchemeModel::Angle
                          ? QStringLiteral(" (%1)").arg(plainCaption(lblTolerance[t]->text()))
                          : QStringLiteral(" (%1)").arg(QLatin1String(kHeadings[t]));
        // The prompt is the information caption plus a suffix such as " (.xx)". fieldsAreNumbers()
        // also puts it into its error message.
        txtTolerance[t]->setPrompt(plainCaption(lblInformation->text()) + suffix);
        txtTolerance[t]->setAccessibleName(txtTolerance[t]->prompt());
    }
    // Runs last, once every widget it fills exists.
    LoadSchemes();
}

int FormTolScheme::exec()
{
    // When LoadSchemes() could not read the store, the dialog is never shown and reports Rejected.
    return m_readable ? DialogBase::exec() : int(QDialog::Rejected);
}

void FormTolScheme::showEvent(QShowEvent *event)
{
    DialogBase::showEvent(event);
    // The flag limits the duplicate report to the first showing of this dialog object.
    if (!m_duplicatesTold && !m_model.duplicates().isEmpty()) {
        m_duplicatesTold = true;
        // Once the dialog is up, so that the operator sees what the message is about.
        QTimer::singleShot(0, this, &FormTolScheme::reportDuplicates);
    }
}

void FormTolScheme::reportDuplicates()
{
    QStringList lines;
    for (const TolSchemeModel::Duplicate &d : m_model.duplicates()) {
        // One paragraph per clash, naming both store keys and both names, so the operator can tell
        // which scheme is hidden.
        lines.append(
                modStringRes::FormatResourceString(42641,
                                                   {StoreKeys::tolSchemes + u'\\' + d.keptKey,
                                                    StoreKeys::tolSchemes + u'\\' + d.droppedKey,
                                                    d.keptName,
                                                    d.droppedName}));
    }
    ShowMessage(lines.join(QStringLiteral("\n\n")),
                Exclamation,
                modStringRes::GetResourceString(42151));
}

void FormTolScheme::LoadSchemes()
{
    try {
        // A failed load sets m_readable to false, which makes exec() refuse to open, and the list
        // stays empty.
        m_model.load(m_contexts.CurrentUser());
    } catch (const ShellError &e) {
        m_readable = false;
        modReport::ReportError(e);
        return;
    }
    chkGuessing->setChecked(m_model.guessing());
    // Without a user there is nowhere to keep the choice.
    chkGuessing->setEnabled(m_model.hasUser());
    cboSchemeList->clear();
    cboSchemeList->addItems(m_model.names());
    // Starts on the current scheme, which load() creates and names when it is missing.
    ShowScheme(m_model.currentName());
}

void FormTolScheme::ShowScheme(const QString &name)
{
    // Unknown names are ignored, leaving the fields and bModified as they were.
    if (!m_model.contains(name))
        return;
    TolSchemeModel::Scheme scheme;
    try {
        // A read failure is reported, and the fields keep the previous scheme.
        scheme = m_model.read(name);
    } catch (const ShellError &e) {
        modReport::ReportError(e);
        return;
    }
    // Guards the setText calls below, whose textChanged signals would otherwise mark the freshly
    // shown scheme as modified.
    m_showing = true;
    for (int t = 0; t < TolSchemeModel::ToleranceCount; ++t)
        txtTolerance[t]->setText(scheme.tolerances[t]);
    m_classes = scheme.classes;
    for (int f = 0; f < TolSchemeModel::FeatureCount; ++f)
        optFeature[f][m_classes[f] - 1]->setChecked(true);
    m_showing = false;
    m_shownName = name;
    bModified = false;
    // MatchFixedString compares without case, like the model's names.
    cboSchemeList->setCurrentIndex(cboSchemeList->findText(name, Qt::MatchFixedString));
    // The current scheme can be neither deleted nor selected onto itself, so both buttons are off
    // while it is shown.
    const bool other = name.compare(m_model.currentName(), Qt::CaseInsensitive) != 0;
    cmdDelete->setEnabled(other);
    cmdSelect->setEnabled(other);
}

void FormTolScheme::edited()
{
    if (!m_showing)
        bModified = true;
}

TolSchemeModel::Scheme FormTolScheme::displayed() const
{
    TolSchemeModel::Scheme scheme;
    for (int t = 0; t < TolSchemeModel::ToleranceCount; ++t)
        scheme.tolerances[t] = txtTolerance[t]->text().trimmed();
    scheme.classes = m_classes;
    return scheme;
}

bool FormTolScheme::fieldsAreNumbers()
{
    for (int t = 0; t < TolSchemeModel::ToleranceCount; ++t) {
        NumericBox *box = txtTolerance[t];
        const QString text = box->text().trimmed();
        // An empty field passes; any other text must read as a number in the box's own locale.
        if (text.isEmpty() || NumberForms::displayNumber(text, box->locale()))
            continue;
        ShowMessage(modStringRes::FormatResourceString(42620, {box->prompt()}),
                    Exclamation,
                    windowTitle());
        // Stops at the first bad field and selects its text, so the operator can retype it at
        // once.
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
        return false;
    }
    return true;
}

bool FormTolScheme::SaveScheme(const QString &name)
{
    if (!fieldsAreNumbers())
        return false;
    try {
        // The guessing choice is written with every save, whichever scheme is shown.
        m_model.save(name, displayed(), chkGuessing->isChecked());
    } catch (const ShellError &e) {
        // The dialog keeps the operator's values; Save may be tried again.
        modReport::ReportError(e);
        return false;
    }
    // Cleared only after a successful write; on failure the flag stays set, so closing still asks.
    bModified = false;
    return true;
}

void FormTolScheme::cmdSelect_Click()
{
    const QString selected = m_shownName;
    // Unsaved edits are written into the shown scheme first, so they stay with it as well.
    if (bModified && !SaveScheme(selected))
        return;
    // Selecting copies the displayed values into the current scheme, which keeps its own name. A
    // failure in either save stops before the confirmation.
    if (!SaveScheme(m_model.currentName()))
        return;
    ShowMessage(modStringRes::FormatResourceString(42163, {selected}),
                Information,
                modStringRes::GetResourceString(42050));
}

void FormTolScheme::cmdNew_Click()
{
    // With unsaved edits, the operator must agree to save them first; answering No cancels the new
    // scheme rather than dropping the edits.
    if (bModified) {
        if (ShowMessage(modStringRes::GetResourceString(42160),
                        YesNoQuestion,
                        modStringRes::GetResourceString(42050))
            != Yes)
            return;
        if (!SaveScheme(m_shownName))
            return;
    }
    QString name;
    {
        // The input box lives only in this block and is gone before the model is asked.
        FormInputBox box(this);
        if (!box.Invoke(name))
            return;
    }
    TolSchemeModel::Created created = TolSchemeModel::Created::Done;
    try {
        // The model checks for name clashes without case, both in its own list and in the store.
        created = m_model.create(name);
    } catch (const ShellError &e) {
        modReport::ReportError(e);
        return;
    }
    switch (created) {
    case TolSchemeModel::Created::NameTaken:
        ShowMessage(modStringRes::FormatResourceString(42162, {name}),
                    Information,
                    modStringRes::GetResourceString(42050));
        return;
    case TolSchemeModel::Created::Full:
        ShowMessage(modStringRes::GetResourceString(42640),
                    Exclamation,
                    modStringRes::GetResourceString(42050));
        return;
    case TolSchemeModel::Created::Done:
        break;
    }
    // The model has already added the name to its list; the combo box gets the same entry at the
    // end, and the new scheme is shown with its creation values.
    cboSchemeList->addItem(name);
    ShowScheme(name);
}

void FormTolScheme::cmdDelete_Click()
{
    // Works on the name in the list, which ShowScheme() keeps equal to the shown scheme.
    const QString name = cboSchemeList->currentText();
    if (!m_model.contains(name))
        return;
    // The current scheme is refused with a message; the model would also skip it without a word.
    if (name.compare(m_model.currentName(), Qt::CaseInsensitive) == 0) {
        ShowMessage(modStringRes::GetResourceString(42161),
                    Exclamation,
                    modStringRes::GetResourceString(42050));
        return;
    }
    try {
        m_model.remove(name);
    } catch (const ShellError &e) {
        modReport::ReportError(e);
        return;
    }
    cboSchemeList->removeItem(cboSchemeList->findText(name, Qt::MatchFixedString));
    // The deleted scheme is gone, so the current one is shown in its place.
    ShowScheme(m_model.currentName());
}

bool FormTolScheme::dropChanges()
{
    // The guessing belongs to no scheme, but a change of it is lost on closing all the same.
    const bool changed = bModified || chkGuessing->isChecked() != m_model.guessing();
    // True when nothing would be lost or when the operator agrees to drop it.
    return !changed
           || ShowMessage(modStringRes::GetResourceString(42160),
                          YesNoQuestion,
                          modStringRes::GetResourceString(42178))
                      == Yes;
}

void FormTolScheme::cmdClose_Click()
{
    // Calls DialogBase::reject() directly because this class's reject() leads back here.
    if (dropChanges())
        DialogBase::reject();
}

void FormTolScheme::reject()
{
    // Esc and the title bar's close button ask the same question as Close.
    cmdClose_Click();
}

void FormTolScheme::layoutFeatures(int columns)
{
    // Deleting the old grid does not delete its widgets; they stay children of fraFeatures and are
    // added again below.
    delete fraFeatures->layout();
    auto *grid = new QGridLayout(fraFeatures);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(0);
    const int gap = px(120 * screenRes().SCALEFACTOR());
    grid->setHorizontalSpacing(0);
    // Rounded up: 12 features in 3 groups give 4 rows, and in 4 groups 3 rows; the last group may
    // be shorter.
    const int rows = (TolSchemeModel::FeatureCount + columns - 1) / columns;
    // Each group: the label, the three options and a gap before the next group.
    for (int g = 0; g < kMaxGridColumns; ++g) {
        for (int c = 0; c < 3; ++c) {
            QLabel *heading = m_headings[3 * g + c];
            heading->setVisible(g < columns);
            // Row 0 holds the headings. Group g uses grid column 4g for its label and 4g+1 to 4g+3
            // for its options.
            if (g < columns)
                grid->addWidget(heading, 0, 4 * g + 1 + c);
        }
    }
    for (int f = 0; f < TolSchemeModel::FeatureCount; ++f) {
        // Features fill a group top to bottom before moving on: with 4 rows, feature 5 lands in
        // group 1, row 2.
        const int g = f / rows;
        const int row = 1 + f % rows;
        grid->addWidget(lblFeature[f], row, 4 * g);
        for (int c = 0; c < 3; ++c)
            grid->addWidget(optFeature[f][c], row, 4 * g + 1 + c);
    }
    // The gap between groups lies in front of each label, a smaller one behind it.
    for (int f = 0; f < TolSchemeModel::FeatureCount; ++f)
        lblFeature[f]->setContentsMargins(f < rows ? 0 : gap, 0, gap / 2, 0);
    // The stretch column after the last shown group keeps the groups packed to the left.
    grid->setColumnStretch(4 * columns, 1);
    fraFeatures->adjustSize();
}

void FormTolScheme::layoutControls()
{
    const int buttonH = px(screenRes().CmdButtonHeight());
    const double scale = screenRes().SCALEFACTOR();
    const int margin = px(120 * scale);
    const int spacing = px(60 * scale);

    applyTextFontSize();

    // Finger-sized targets: the options fill a cell a button high, their mark half as high.
    const int mark = qMax(13, buttonH / 2);
    // The cell is at least one button height wide, and wider where a heading plus spacing needs
    // more, so headings and options share column widths.
    int cellW = buttonH;
    for (QLabel *heading : std::as_const(m_headings))
        cellW = qMax(cellW, heading->sizeHint().width() + spacing);
    // The left padding centres the mark in its cell: a 40-wide cell and a 20-pixel mark give 10
    // pixels.
    const QString optionStyle = QStringLiteral("QRadioButton { padding-left: %1px; }"
                                               "QRadioButton::indicator { width: %2px; height: "
                                               "%2px; }")
                                        .arg((cellW - mark) / 2)
                                        .arg(mark);
    for (const auto &options : optFeature) {
        for (QRadioButton *o : options) {
            o->setStyleSheet(optionStyle);
            o->setFixedSize(cellW, buttonH);
        }
    }
    int labelW = 0;
    for (QLabel *label : lblFeature)
        labelW = qMax(labelW, label->sizeHint().width());
    // Equal label widths make every group equally wide.
    for (QLabel *label : lblFeature)
        label->setMinimumWidth(labelW);
    chkGuessing->setStyleSheet(
            QStringLiteral("QCheckBox { spacing: %1px; } QCheckBox::indicator { width: %2px; "
                           "height: %2px; }")
                    .arg(spacing)
                    .arg(mark));
    chkGuessing->setMinimumHeight(buttonH);
    cboSchemeList->setMinimumHeight(buttonH);
    cboSchemeList->setMaximumHeight(buttonH);
    for (NumericBox *box : txtTolerance) {
        const QFontMetrics fm(box->font());
        box->setTextMargins(spacing, 0, spacing, 0);
        // Wide enough for seven digits, the text margins on both sides and some room.
        box->setFixedSize(fm.horizontalAdvance(QStringLiteral("0000000")) + 4 * spacing, buttonH);
    }

    // Everything above the buttons, in rows.
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("fraBody"));
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(spacing);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(spacing);
    nameRow->addWidget(lblSchemeName);
    nameRow->addWidget(cboSchemeList, 1);
    rows->addLayout(nameRow);
    auto *toleranceRow = new QHBoxLayout;
    toleranceRow->setSpacing(spacing);
    toleranceRow->addWidget(lblInformation);
    toleranceRow->addSpacing(spacing);
    for (int t = 0; t < TolSchemeModel::ToleranceCount; ++t) {
        if (t > 0)
            toleranceRow->addSpacing(spacing);
        toleranceRow->addWidget(lblTolerance[t]);
        toleranceRow->addWidget(txtTolerance[t]);
    }
    toleranceRow->addStretch();
    rows->addLayout(toleranceRow);
    // fraFeatures moves into the body so that the body's size hint includes the feature grid.
    fraFeatures->setParent(body);
    rows->addWidget(fraFeatures);
    rows->addWidget(chkGuessing);

    // The six buttons: the command-button width, or wider where a caption needs it.
    const std::array<QPushButton *, 6> buttons{
            cmdClose, cmdSelect, cmdNew, cmdSave, cmdDelete, cmdHelp};
    const int buttonW = commandWidth({cmdClose, cmdSelect, cmdNew, cmdSave, cmdDelete, cmdHelp});
    const int leastGap = px(90);

    // The fewest groups of feature rows that let the dialog fit the screen.
    const QRect screen = availableGeometry();
    int columns = 2;
    int bestOverflow = INT_MAX;
    for (int c = 2; c <= kMaxGridColumns; ++c) {
        layoutFeatures(c);
        rows->invalidate();
        const QSize hint = rows->sizeHint();
        // The body is never narrower than three buttons and two least gaps, the two-row button
        // layout.
        const int span = qMax(hint.width(), 3 * buttonW + 2 * leastGap);
        // Six buttons fit on one row only if the span holds them with five least gaps; buttonW 100
        // and leastGap 10 need 650.
        const bool oneRow = 6 * buttonW + 5 * leastGap <= span;
        const int buttonRows = oneRow ? 1 : 2;
        // Mirrors the final placement below: margin, body, gap, the button rows and the bottom
        // gap.
        const int height = margin + hint.height() + px(120) + buttonRows * buttonH
                           + (buttonRows - 1) * spacing + px(120);
        // Width and height excess are added, so a layout 30 too wide and 20 too tall scores 50.
        const int overflow
                = qMax(0, span + 2 * margin - screen.width()) + qMax(0, height - screen.height());
        // Ties keep the smaller column count, and the first layout that fits ends the search.
        if (overflow < bestOverflow) {
            bestOverflow = overflow;
            columns = c;
        }
        if (overflow == 0)
            break;
    }
    // Rebuilt for the winner, since the loop may have left another column count in place.
    layoutFeatures(columns);
    rows->invalidate();
    const QSize hint = rows->sizeHint();
    const int span = qMax(hint.width(), 3 * buttonW + 2 * leastGap);
    body->setGeometry(margin, margin, span, hint.height());

    // One row from Close on the left to Help on the right line; where six do not fit, two rows
    // of three, so that no caption is cut.
    int top = margin + hint.height() + px(120);
    const int perRow = 6 * buttonW + 5 * leastGap <= span ? 6 : 3;
    // The free width is shared between the buttons: a span of 700 and six buttons of 100 give 20
    // between.
    const int between = (span - perRow * buttonW) / (perRow - 1);
    for (int i = 0; i < 6; ++i) {
        const int column = i % perRow;
        if (i > 0 && column == 0)
            top += buttonH + spacing;
        buttons[i]->setFixedSize(buttonW, buttonH);
        // The last button of each row goes flush against the right edge, so rounding in between
        // never leaves it short.
        const int left = column == perRow - 1 ? margin + span - buttonW
                                              : margin + column * (buttonW + between);
        buttons[i]->move(left, top);
    }
    // The height matches the estimate used when choosing the columns.
    setFixedSize(span + 2 * margin, top + buttonH + px(120));
}
