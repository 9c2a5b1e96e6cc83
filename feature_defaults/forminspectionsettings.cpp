/*
 * Dialog that edits one user's feature defaults on two tabs: chosen rows per feature type, with
 * minimum points and the active plane option, and chosen column lists for the bilateral and limit
 * kinds. Invoke makes a fresh FeatureDefaults model. Each tab loads its records into the model the
 * first time it is shown. The lists always show one record, which is copied back into the model
 * when its combo moves to another entry and again before Accept or Save. RowsReady and
 * ColumnsReady keep a half-loaded record from being saved, and Loading stops tab changes from
 * reloading pages during Invoke. Accept, Save and Use defaults call write or reload through the
 * model, and layoutControls sizes everything from the screen resources.
 */
#include "forminspectionsettings.h"

#include "contextmanager.h"
#include "helpids.h"
#include "minpointsbox.h"
#include "modmessagebox.h"
#include "modreport.h"
#include "modstringres.h"
#include "shellerror.h"
#include "touchtabwidget.h"
#include "windowframes.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <optional>

using modStringRes::FormatResourceString;
using modStringRes::GetResourceString;

namespace {

// TooManyColumnsMessage is shown once the chosen columns reach MaxColumns;
// BelowLeastMinimumMessage takes the feature type's name and its least minimum.
constexpr qint32 TooManyColumnsMessage = 42376;
constexpr qint32 BelowLeastMinimumMessage = 42377;
constexpr qint32 NoticeTitle = 42050;

// The code sits under Qt::UserRole and the text is only for display; the chosen lists are not
// sorted, so this order becomes the slot order.
QStringList codesOf(const QListWidget *list)
{
    QStringList codes;
    for (int i = 0; i < list->count(); ++i)
        codes.append(list->item(i)->data(Qt::UserRole).toString());
    return codes;
}

// The tooltip repeats the text for entries too long for the list width.
void addItem(QListWidget *list, const QString &code, const QString &text)
{
    auto *item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, code);
    item->setToolTip(text);
    list->addItem(item);
}

// The list's current item when it is also selected; a click beside the items selects nothing.
QListWidgetItem *selectedCurrent(const QListWidget *list)
{
    QListWidgetItem *item = list->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

} // namespace

FormInspectionSettings::FormInspectionSettings(ContextManager &contexts, QWidget *parent)
    : DialogBase(parent)
    , m_contexts(contexts)
{
    setObjectName(QStringLiteral("FormInspectionSettings"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    tabMain = new TouchTabWidget(this);
    tabMain->setObjectName(QStringLiteral("tabMain"));
    tabMain->tabBar()->setObjectName(QStringLiteral("tabMainBar"));
    tabMain->tabBar()->setExpanding(false);
    tabMain->setUsesScrollButtons(false);
    picPage0 = new QWidget;
    picPage0->setObjectName(QStringLiteral("picPage(0)"));
    picPage1 = new QWidget;
    picPage1->setObjectName(QStringLiteral("picPage(1)"));

    const auto label = [this](QWidget *page, const char *name, qint32 id) {
        auto *l = new QLabel(page);
        l->setObjectName(QLatin1String(name));
        setCaptionId(l, id);
        return l;
    };
    const auto list = [](QWidget *page, const char *name) {
        auto *l = new QListWidget(page);
        l->setObjectName(QLatin1String(name));
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return l;
    };

    lblFeatureType = label(picPage0, "lblFeatureType", 42007);
    cboFeatureType = new QComboBox(picPage0);
    cboFeatureType->setObjectName(QStringLiteral("cboFeatureType"));
    lblFeatureType->setBuddy(cboFeatureType);
    lblMinPoints = label(picPage0, "lblMinPoints", 42008);
    txtMinPoints = new MinPointsBox(picPage0);
    txtMinPoints->setObjectName(QStringLiteral("txtMinPoints"));
    lblMinPoints->setBuddy(txtMinPoints);
    chkActivePlane = new QCheckBox(picPage0);
    chkActivePlane->setObjectName(QStringLiteral("chkActivePlane"));
    setCaptionId(chkActivePlane, 42009);
    lblAvail1 = label(picPage0, "lblAvail1", 42010);
    lblSel1 = label(picPage0, "lblSel1", 42011);
    lstDefaults = list(picPage0, "lstDefaults");
    // The available rows are sorted by text; the chosen list keeps insertion order because that
    // order is saved.
    lstDefaults->setSortingEnabled(true);
    lstSelectedDefaults = list(picPage0, "lstSelectedDefaults");
    cmdAddDefault = commandButton("cmdAddDefault", 42012, picPage0);
    cmdRemDefault = commandButton("cmdRemDefault", 42013, picPage0);
    cmdRemAllDefault = commandButton("cmdRemAllDefault", 42014, picPage0);

    lblColumns = label(picPage1, "lblColumns", 42015);
    cboColumns = new QComboBox(picPage1);
    cboColumns->setObjectName(QStringLiteral("cboColumns"));
    lblColumns->setBuddy(cboColumns);
    lblAvail2 = label(picPage1, "lblAvail2", 42010);
    lblSel2 = label(picPage1, "lblSel2", 42011);
    lstVariables = list(picPage1, "lstVariables");
    lstSelectedVariables = list(picPage1, "lstSelectedVariables");
    cmdAddVariables = commandButton("cmdAddVariables", 40025, picPage1);
    cmdRemVariables = commandButton("cmdRemVariables", 42013, picPage1);
    cmdRemAllVariables = commandButton("cmdRemAllVariables", 42014, picPage1);

    tabMain->addTab(picPage0, GetResourceString(42002));
    tabMain->addTab(picPage1, GetResourceString(42003));

    cmdAccept = commandButton("cmdAccept", 42004);
    cmdDefault = commandButton("cmdDefault", 42005);
    cmdSave = commandButton("cmdSave", 42006);
    cmdCancel = commandButton("cmdCancel", 40005);
    cmdHelp = commandButton("cmdHelp", 40008);
    // Enter in a field must not write anything: Cancel is the default button.
    cmdCancel->setDefault(true);
    setCaptionId(this, 42001);
    setHelpContextId(IDH_FEATURE_DEFAULTS);

    // Tab indexes count from 0 and pages from 1. During Invoke the change is ignored because
    // Invoke calls ShowPage itself.
    connect(tabMain, &QTabWidget::currentChanged, this, [this](int index) {
        if (!Loading)
            ShowPage(index + 1);
    });
    connect(cboFeatureType,
            &QComboBox::currentIndexChanged,
            this,
            &FormInspectionSettings::featureTypeChanged);
    connect(cmdAddDefault, &QPushButton::clicked, this, &FormInspectionSettings::addRow);
    connect(lstDefaults, &QListWidget::itemDoubleClicked, this, &FormInspectionSettings::addRow);
    connect(cmdRemDefault, &QPushButton::clicked, this, &FormInspectionSettings::removeRow);
    connect(lstSelectedDefaults,
            &QListWidget::itemDoubleClicked,
            this,
            &FormInspectionSettings::removeRow);
    connect(cmdRemAllDefault, &QPushButton::clicked, this, &FormInspectionSettings::removeAllRows);
    // Add is enabled only while the current item is also selected.
    connect(lstDefaults, &QListWidget::itemSelectionChanged, this, [this] {
        cmdAddDefault->setEnabled(selectedCurrent(lstDefaults) != nullptr);
    });
    connect(lstSelectedDefaults, &QListWidget::itemSelectionChanged, this, [this] {
        cmdRemDefault->setEnabled(selectedCurrent(lstSelectedDefaults) != nullptr);
    });
    connect(chkActivePlane, &QCheckBox::clicked, this, &FormInspectionSettings::activePlaneClicked);
    // The focus-out check of the minimum points runs in eventFilter.
    txtMinPoints->installEventFilter(this);

    connect(cboColumns,
            &QComboBox::currentIndexChanged,
            this,
            &FormInspectionSettings::columnKindChanged);
    connect(cmdAddVariables, &QPushButton::clicked, this, &FormInspectionSettings::addColumn);
    connect(lstVariables,
            &QListWidget::itemDoubleClicked,
            this,
            &FormInspectionSettings::addColumn);
    connect(cmdRemVariables, &QPushButton::clicked, this, &FormInspectionSettings::removeColumn);
    connect(lstSelectedVariables,
            &QListWidget::itemDoubleClicked,
            this,
            &FormInspectionSettings::removeColumn);
    connect(cmdRemAllVariables,
            &QPushButton::clicked,
            this,
            &FormInspectionSettings::removeAllColumns);
    connect(lstVariables, &QListWidget::itemSelectionChanged, this, [this] {
        cmdAddVariables->setEnabled(selectedCurrent(lstVariables) != nullptr);
    });
    connect(lstSelectedVariables, &QListWidget::itemSelectionChanged, this, [this] {
        cmdRemVariables->setEnabled(selectedCurrent(lstSelectedVariables) != nullptr);
    });

    connect(cmdAccept, &QPushButton::clicked, this, [this] { commit(false); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { commit(true); });
    connect(cmdDefault, &QPushButton::clicked, this, &FormInspectionSettings::useDefaults);
    connect(cmdCancel, &QPushButton::clicked, this, &FormInspectionSettings::reject);
    connect(cmdHelp, &QPushButton::clicked, this, [this] { emit helpRequested(HelpContextId()); });

    // Every list button starts disabled; selections and loaded contents enable them.
    for (QPushButton *b : {cmdAddDefault,
                           cmdRemDefault,
                           cmdRemAllDefault,
                           cmdAddVariables,
                           cmdRemVariables,
                           cmdRemAllVariables})
        b->setEnabled(false);
}

void FormInspectionSettings::Invoke()
{
    // Each showing starts from a fresh model for the current user, reading the working copy until
    // Use defaults is chosen.
    m_model = FeatureDefaults(m_contexts.CurrentUser());
    m_model.SetUseDefaults(false);
    Loading = true;
    // With no record marked current, the first combo change cannot save widget contents into the
    // new model.
    m_currentType = -1;
    iIndex = -1;
    load();
    tabMain->setCurrentIndex(0);
    // Called directly because the tab change above is ignored while Loading is set.
    ShowPage(1);
    Loading = false;
    cboFeatureType->setFocus();
    exec();
}

void FormInspectionSettings::ShowPage(int n)
{
    if (n == 1) {
        // Filled only once, with signals blocked. The index is left at -1 so that setting index 0
        // below emits a change and shows the first record.
        if (cboFeatureType->count() == 0) {
            const QSignalBlocker block(cboFeatureType);
            for (const FeatureType &type : FeatureDefaults::featureTypes())
                cboFeatureType->addItem(GetResourceString(type.stringId), type.stringId);
            cboFeatureType->setCurrentIndex(-1);
            m_currentType = -1;
            try {
                // A load error is reported, but the page still opens with the records that were
                // read or reset.
                m_model.CreateRowsTab(m_model.UseDefaults());
            } catch (const ShellError &e) {
                modReport::ReportError(e);
            }
        }
        if (cboFeatureType->currentIndex() < 0)
            cboFeatureType->setCurrentIndex(0);
        if (!Loading)
            cboFeatureType->setFocus();
        return;
    }
    // The columns are likewise loaded only on the page's first showing; useDefaults relies on
    // this.
    if (cboColumns->count() == 0) {
        const QSignalBlocker block(cboColumns);
        cboColumns->addItem(GetResourceString(FeatureDefaults::BilateralId),
                            FeatureDefaults::BilateralId);
        cboColumns->addItem(GetResourceString(FeatureDefaults::LimitId), FeatureDefaults::LimitId);
        cboColumns->setCurrentIndex(-1);
        iIndex = -1;
        try {
            m_model.CreateColumnsTab(m_model.UseDefaults());
        } catch (const ShellError &e) {
            modReport::ReportError(e);
        }
    }
    if (cboColumns->currentIndex() < 0)
        cboColumns->setCurrentIndex(0);
    cboColumns->setFocus();
}

void FormInspectionSettings::featureTypeChanged(int index)
{
    // Index -1 comes from useDefaults resetting the combo; it clears the lists without saving
    // them.
    if (index < 0) {
        lstDefaults->clear();
        lstSelectedDefaults->clear();
        return;
    }
    // m_currentType still names the record on screen, so its lists are stored before the new one
    // replaces them; for example, moving from Circle to Cone stores record 2 and then shows record
    // 3.
    if (m_currentType >= 0 && RowsReady)
        SaveRowsTab(m_currentType);
    m_currentType = index;
    lstDefaults->clear();
    lstSelectedDefaults->clear();
    txtMinPoints->clear();
    cmdAddDefault->setEnabled(false);
    cmdRemDefault->setEnabled(false);
    chkActivePlane->setVisible(false);
    LoadRowsTab();
    cmdRemAllDefault->setEnabled(lstSelectedDefaults->count() > 0);
}

void FormInspectionSettings::LoadRowsTab()
{
    RowsReady = false;
    const FeatureRowsRecord &record = m_model.rowsRecord(m_currentType);
    const FeatureType &type = FeatureDefaults::featureTypes()[m_currentType];
    chkActivePlane->setVisible(record.HasActivePlane);
    // setChecked does not emit clicked, so loading does not swap any axes.
    chkActivePlane->setChecked(record.ActivePlane);
    txtMinPoints->setText(record.HasMinPoints ? record.MinPoints : QString());
    lblMinPoints->setEnabled(type.minPointsField);
    txtMinPoints->setEnabled(type.minPointsField);
    // Refreshes the master texts before the chosen codes are shown with their texts.
    m_model.CreateRowsList();
    for (const QString &code : record.codes())
        addItem(lstSelectedDefaults, code, FeatureDefaults::rowText(code));
    fillAvailableRows();
    RowsReady = true;
}

void FormInspectionSettings::SaveRowsTab(int iCurrentRowIndex)
{
    // Reads the widgets, so it must run while they still show this record.
    if (iCurrentRowIndex < 0)
        return;
    FeatureRowsRecord &record = m_model.rowsRecord(iCurrentRowIndex);
    record.HasActivePlane = FeatureDefaults::featureTypes()[iCurrentRowIndex].activePlane;
    record.ActivePlane = chkActivePlane->isChecked();
    record.MinPoints = txtMinPoints->text();
    record.HasMinPoints = !record.MinPoints.isEmpty();
    // Slots are refilled from the first one, so removed codes leave no gaps.
    m_model.ClearRowsName(iCurrentRowIndex);
    const QStringList codes = codesOf(lstSelectedDefaults);
    for (int n = 0; n < codes.size() && n < FeatureRowsRecord::Slots; ++n)
        record.Rows[n] = {codes[n], FeatureDefaults::rowText(codes[n]), true};
}

void FormInspectionSettings::fillAvailableRows()
{
    lstDefaults->clear();
    // Worked out again from the chosen list and the active plane state each time; clearing the
    // list drops its selection, so Add is disabled.
    const QStringList codes = FeatureDefaults::availableRows(codesOf(lstSelectedDefaults),
                                                             chkActivePlane->isChecked());
    for (const QString &code : codes)
        addItem(lstDefaults, code, FeatureDefaults::rowText(code));
    cmdAddDefault->setEnabled(false);
}

void FormInspectionSettings::addRow()
{
    QListWidgetItem *item = selectedCurrent(lstDefaults);
    // With no record shown there is nothing to add to.
    if (!item || m_currentType < 0)
        return;
    addItem(lstSelectedDefaults, item->data(Qt::UserRole).toString(), item->text());
    fillAvailableRows();
    cmdRemAllDefault->setEnabled(true);
}

void FormInspectionSettings::removeRow()
{
    QListWidgetItem *item = selectedCurrent(lstSelectedDefaults);
    if (!item)
        return;
    // takeItem removes the item from the list and returns it; deleting it frees it.
    delete lstSelectedDefaults->takeItem(lstSelectedDefaults->row(item));
    // Clearing the current item keeps selectedCurrent at null until the user picks again.
    lstSelectedDefaults->setCurrentItem(nullptr);
    fillAvailableRows();
    cmdRemDefault->setEnabled(false);
    cmdRemAllDefault->setEnabled(lstSelectedDefaults->count() > 0);
}

void FormInspectionSettings::removeAllRows()
{
    lstSelectedDefaults->clear();
    fillAvailableRows();
    cmdRemDefault->setEnabled(false);
    cmdRemAllDefault->setEnabled(false);
}

void FormInspectionSettings::activePlaneClicked(bool bChecked)
{
    // Ignored while a record is loading.
    if (!RowsReady)
        return;
    for (int i = 0; i < lstSelectedDefaults->count(); ++i) {
        QListWidgetItem *item = lstSelectedDefaults->item(i);
        // Each chosen code is swapped in place, so with the option checked X, DI, Z become 1, DI,
        // 3 and keep their order; each text is looked up again.
        const QString code
                = FeatureDefaults::swapAxes({item->data(Qt::UserRole).toString()}, bChecked)
                          .first();
        item->setData(Qt::UserRole, code);
        item->setText(FeatureDefaults::rowText(code));
        item->setToolTip(item->text());
    }
    fillAvailableRows();
}

bool FormInspectionSettings::checkMinPoints()
{
    // There is nothing to check without a shown type or when the field is disabled for that type.
    if (m_currentType < 0 || !txtMinPoints->isEnabled())
        return true;
    const FeatureType &type = FeatureDefaults::featureTypes()[m_currentType];
    if (!FeatureDefaults::belowLeastMinimum(type.stringId, txtMinPoints->text()))
        return true;
    // For example, Cone with "4": the message names Cone and 6, the first tab comes back and the
    // field gets focus again, and the caller stops.
    modMessageBox::ShowMessage(
            FormatResourceString(BelowLeastMinimumMessage,
                                 {GetResourceString(type.stringId), type.leastMinimum}),
            modMessageBox::OkOnly | modMessageBox::Exclamation,
            windowTitle());
    tabMain->setCurrentIndex(0);
    txtMinPoints->setFocus(Qt::OtherFocusReason);
    return false;
}

bool FormInspectionSettings::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtMinPoints && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Only a move to another control of the dialog leaves the field; the keypad, a message
        // box or another window taking over does not.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // Deferred to the event loop so that focusWidget already names the control that took
            // the focus.
            QTimer::singleShot(0, this, [this] {
                QWidget *to = QApplication::focusWidget();
                // Cancel and Help leave without a check; Accept and Save check themselves.
                if (!isVisible() || to == txtMinPoints || to == cmdCancel || to == cmdHelp
                    || to == cmdAccept || to == cmdSave || to == cmdDefault)
                    return;
                // Also skipped when the dialog has closed meanwhile or the focus came back to the
                // field.
                checkMinPoints();
            });
        }
    }
    // The event always goes on to the base filter.
    return DialogBase::eventFilter(watched, event);
}

qint32 FormInspectionSettings::columnKind() const
{
    // 0 before any column kind is chosen, which availableColumns and columnText treat as the limit
    // kind.
    return iIndex < 0 ? 0 : cboColumns->itemData(iIndex).toInt();
}

void FormInspectionSettings::columnKindChanged(int index)
{
    if (index < 0) {
        lstVariables->clear();
        lstSelectedVariables->clear();
        return;
    }
    // As with feature types, the record on screen is stored before iIndex moves on.
    if (iIndex >= 0 && ColumnsReady)
        SaveColumnsTab(iIndex);
    iIndex = index;
    lstVariables->clear();
    lstSelectedVariables->clear();
    cmdAddVariables->setEnabled(false);
    cmdRemVariables->setEnabled(false);
    LoadColumnsTab();
    cmdRemAllVariables->setEnabled(lstSelectedVariables->count() > 0);
}

void FormInspectionSettings::LoadColumnsTab()
{
    ColumnsReady = false;
    const qint32 kind = columnKind();
    if (kind == FeatureDefaults::BilateralId)
        m_model.CreateBilateralColumnsList();
    else
        m_model.CreateLimitColumnsList();
    // The record index is the combo index: record 0 is bilateral and record 1 limit, as
    // CreateColumnsTab loads them.
    const ColumnsRecord &record = m_model.columnsRecord(iIndex);
    QStringList codes = record.codes();
    // A record loaded from another kind's list shows nothing of it.
    if (record.ColumnTypeId != kind)
        codes.clear();
    for (const QString &code : codes)
        addItem(lstSelectedVariables, code, FeatureDefaults::columnText(kind, code));
    fillAvailableColumns();
    ColumnsReady = true;
}

void FormInspectionSettings::SaveColumnsTab(int iColumnIndex)
{
    if (iColumnIndex < 0)
        return;
    ColumnsRecord &record = m_model.columnsRecord(iColumnIndex);
    // The record's kind follows the combo entry at its index, and only that kind's slots are
    // rewritten.
    const qint32 kind = cboColumns->itemData(iColumnIndex).toInt();
    record.ColumnTypeId = kind;
    record.KeyName = kind == FeatureDefaults::BilateralId ? QStringLiteral("Bilateral")
                                                          : QStringLiteral("Limit");
    const QStringList codes = codesOf(lstSelectedVariables);
    if (kind == FeatureDefaults::BilateralId) {
        m_model.ClearBiColumnsName(iColumnIndex);
        for (int n = 0; n < codes.size() && n < ColumnsRecord::BilateralSlots; ++n)
            record.Bilateral[n] = {codes[n], FeatureDefaults::columnText(kind, codes[n]), true};
    } else {
        m_model.ClearLiColumnsName(iColumnIndex);
        for (int n = 0; n < codes.size() && n < ColumnsRecord::LimitSlots; ++n)
            record.Limit[n] = {codes[n], FeatureDefaults::columnText(kind, codes[n]), true};
    }
}

void FormInspectionSettings::fillAvailableColumns()
{
    lstVariables->clear();
    // B stays in the available list after it is chosen, so it can be added again.
    const qint32 kind = columnKind();
    for (const QString &code :
         FeatureDefaults::availableColumns(kind, codesOf(lstSelectedVariables)))
        addItem(lstVariables, code, FeatureDefaults::columnText(kind, code));
    cmdAddVariables->setEnabled(false);
}

void FormInspectionSettings::addColumn()
{
    if (iIndex < 0)
        return;
    // Checked before the selection, so at MaxColumns chosen a click shows the notice even with
    // nothing selected.
    if (lstSelectedVariables->count() >= FeatureDefaults::MaxColumns) {
        cmdAddVariables->setEnabled(false);
        modMessageBox::ShowMessage(GetResourceString(TooManyColumnsMessage),
                                   modMessageBox::OkOnly,
                                   GetResourceString(NoticeTitle));
        return;
    }
    QListWidgetItem *item = selectedCurrent(lstVariables);
    if (!item)
        return;
    addItem(lstSelectedVariables, item->data(Qt::UserRole).toString(), item->text());
    fillAvailableColumns();
    cmdRemAllVariables->setEnabled(true);
}

void FormInspectionSettings::removeColumn()
{
    QListWidgetItem *item = selectedCurrent(lstSelectedVariables);
    if (!item)
        return;
    // Same steps as removeRow, for the columns.
    delete lstSelectedVariables->takeItem(lstSelectedVariables->row(item));
    lstSelectedVariables->setCurrentItem(nullptr);
    fillAvailableColumns();
    cmdRemVariables->setEnabled(false);
    cmdRemAllVariables->setEnabled(lstSelectedVariables->count() > 0);
}

void FormInspectionSettings::removeAllColumns()
{
    lstSelectedVariables->clear();
    fillAvailableColumns();
    cmdRemVariables->setEnabled(false);
    cmdRemAllVariables->setEnabled(false);
}

void FormInspectionSettings::commit(bool bUseDefaults)
{
    // A refused minimum stops the commit before anything is copied or written.
    if (!checkMinPoints())
        return;
    // The lists on screen are copied into the model so that the last edits count; the columns are
    // copied only once their page has been shown.
    SaveRowsTab(m_currentType);
    if (iIndex >= 0)
        SaveColumnsTab(iIndex);
    try {
        m_model.write(bUseDefaults);
    } catch (const ShellError &e) {
        // Nothing was written; the operator's choices stay for another try.
        modReport::ReportError(e);
        return;
    }
    // Reached only when write succeeded; on failure the dialog stays open.
    accept();
}

void FormInspectionSettings::useDefaults()
{
    // Also makes a later first showing of the columns page read the saved defaults.
    m_model.SetUseDefaults(true);
    // One message for whatever the saved defaults lack.
    std::optional<ShellError> failure;
    const auto attempt = [&failure](const auto &step) {
        try {
            step();
        } catch (const ShellError &e) {
            if (!failure)
                failure = e;
        }
    };
    // With no current record, resetting the combo below cannot store the screen over the records
    // just loaded.
    m_currentType = -1;
    attempt([this] { m_model.CreateRowsTab(true); });
    // Going through -1 forces a change signal even when index 0 was already current, so record 0
    // is shown again from the reloaded model.
    cboFeatureType->setCurrentIndex(-1);
    cboFeatureType->setCurrentIndex(0);
    iIndex = -1;
    // Columns only once their page was shown; its first showing reads the saved defaults then.
    if (cboColumns->count() > 0) {
        attempt([this] { m_model.CreateColumnsTab(true); });
        cboColumns->setCurrentIndex(-1);
        cboColumns->setCurrentIndex(0);
    }
    // Confirms that the saved defaults have headings, so SaveHeadings will not create that key.
    attempt([this] { m_model.UnloadHeadings(true); });
    // Only the first failure is reported; later steps still ran.
    if (failure)
        modReport::ReportError(*failure);
}

// Fields and lists are read out by the captions beside them.
void FormInspectionSettings::loadTexts()
{
    // The mnemonic ampersand is removed and a trailing colon dropped, so the accessible name is
    // the bare caption.
    const auto name = [](QWidget *w, qint32 captionId) {
        QString text = GetResourceString(captionId).remove(u'&').trimmed();
        if (text.endsWith(u':'))
            text.chop(1);
        w->setAccessibleName(text.trimmed());
    };
    name(cboFeatureType, 42007);
    name(txtMinPoints, 42008);
    name(cboColumns, 42015);
    name(lstDefaults, 42010);
    name(lstVariables, 42010);
    name(lstSelectedDefaults, 42011);
    name(lstSelectedVariables, 42011);
    // The prompt keeps the caption's colon; only the ampersand goes.
    txtMinPoints->setPrompt(GetResourceString(42008).remove(u'&'));
}

void FormInspectionSettings::layoutControls()
{
    const int buttonW = px(screenRes().CmdButtonWidth());
    const int buttonH = px(screenRes().CmdButtonHeight());
    const int gap = px(90);
    const double scale = screenRes().SCALEFACTOR();
    // The page margin and spacing grow with the scale factor; the button gap does not.
    const int margin = px(120 * scale);
    const int spacing = px(60 * scale);

    applyTextFontSize();
    tabMain->setLeastTabSize(QSize(buttonW, buttonH));

    cboFeatureType->setFixedHeight(buttonH);
    cboColumns->setFixedHeight(buttonH);
    chkActivePlane->setMinimumHeight(buttonH);
    chkActivePlane->setStyleSheet(
            QStringLiteral("QCheckBox::indicator { width: %1px; height: %1px; }")
                    .arg(buttonH * 2 / 3));
    {
        const QFontMetrics fm(txtMinPoints->font());
        txtMinPoints->setTextMargins(spacing, 0, spacing, 0);
        // Wide enough for one digit more than the field accepts, plus the gaps and inner margins.
        txtMinPoints->setFixedSize(fm.horizontalAdvance(QString(MinPointsBox::MaxChars + 1, u'0'))
                                           + 2 * gap + 2 * spacing,
                                   buttonH);
    }
    // The combos as wide as their longest entry.
    const auto comboWidth = [&](QComboBox *combo, const QList<qint32> &ids) {
        const QFontMetrics fm(combo->font());
        int w = buttonW;
        // Each entry's text width plus one button height and two spacings, never less than a
        // button width.
        for (qint32 id : ids)
            w = qMax(w, fm.horizontalAdvance(GetResourceString(id)) + buttonH + 2 * spacing);
        combo->setMinimumWidth(w);
    };
    QList<qint32> typeIds;
    for (const FeatureType &type : FeatureDefaults::featureTypes())
        typeIds.append(type.stringId);
    comboWidth(cboFeatureType, typeIds);
    comboWidth(cboColumns, {FeatureDefaults::BilateralId, FeatureDefaults::LimitId});

    // The lists show about five finger-high rows and the longest texts where the screen allows.
    int textW = 0;
    {
        const QFontMetrics fm(lstDefaults->font());
        // availableRows with the option off leaves out 1, 2 and 3, so they are added to measure
        // all 23 texts.
        for (const QString &code :
             FeatureDefaults::availableRows({}, false)
                     + QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")})
            textW = qMax(textW, fm.horizontalAdvance(FeatureDefaults::rowText(code)));
        textW += 2 * spacing + lstDefaults->verticalScrollBar()->sizeHint().width() + 2 * gap;
    }
    const int listButtonW = commandWidth({cmdAddDefault,
                                          cmdRemDefault,
                                          cmdRemAllDefault,
                                          cmdAddVariables,
                                          cmdRemVariables,
                                          cmdRemAllVariables});
    // Three stacked buttons with their two gaps, plus one more button height.
    const int listH = 3 * buttonH + 2 * px(240) + buttonH;
    for (QListWidget *l : {lstDefaults, lstSelectedDefaults, lstVariables, lstSelectedVariables}) {
        // Never narrower than one and a half button widths.
        l->setFixedWidth(qMax(textW, int(1.5 * buttonW)));
        l->setMinimumHeight(listH);
    }
    for (QPushButton *b : {cmdAddDefault,
                           cmdRemDefault,
                           cmdRemAllDefault,
                           cmdAddVariables,
                           cmdRemVariables,
                           cmdRemAllVariables})
        b->setFixedSize(listButtonW, buttonH);

    // Each page: the choices above, then available list, buttons, chosen list.
    const auto listsRow = [&](QBoxLayout *page,
                              QLabel *avail,
                              QListWidget *available,
                              std::initializer_list<QPushButton *> buttons,
                              QLabel *sel,
                              QListWidget *chosen) {
        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(px(120));
        grid->setVerticalSpacing(spacing);
        grid->addWidget(avail, 0, 0);
        grid->addWidget(sel, 0, 2);
        grid->addWidget(available, 1, 0);
        auto *column = new QVBoxLayout;
        column->setSpacing(px(240));
        for (QPushButton *b : buttons)
            column->addWidget(b);
        column->addStretch();
        grid->addLayout(column, 1, 1);
        grid->addWidget(chosen, 1, 2);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(2, 1);
        grid->setRowStretch(1, 1);
        page->addLayout(grid, 1);
    };
    {
        auto *page = new QVBoxLayout(picPage0);
        page->setContentsMargins(margin, margin, margin, margin);
        page->setSpacing(spacing);
        auto *choices = new QGridLayout;
        choices->setHorizontalSpacing(2 * gap);
        choices->setVerticalSpacing(spacing);
        choices->addWidget(lblFeatureType, 0, 0);
        choices->addWidget(cboFeatureType, 0, 1, 1, 2, Qt::AlignLeft);
        choices->addWidget(lblMinPoints, 1, 0);
        choices->addWidget(txtMinPoints, 1, 1);
        choices->addWidget(chkActivePlane, 1, 2);
        choices->setColumnStretch(2, 1);
        page->addLayout(choices);
        listsRow(page,
                 lblAvail1,
                 lstDefaults,
                 {cmdAddDefault, cmdRemDefault, cmdRemAllDefault},
                 lblSel1,
                 lstSelectedDefaults);
    }
    {
        auto *page = new QVBoxLayout(picPage1);
        page->setContentsMargins(margin, margin, margin, margin);
        page->setSpacing(spacing);
        auto *choices = new QHBoxLayout;
        choices->setSpacing(2 * gap);
        choices->addWidget(lblColumns);
        choices->addWidget(cboColumns);
        choices->addStretch();
        page->addLayout(choices);
        listsRow(page,
                 lblAvail2,
                 lstVariables,
                 {cmdAddVariables, cmdRemVariables, cmdRemAllVariables},
                 lblSel2,
                 lstSelectedVariables);
    }
    // Five buttons of one width, right-aligned with the strip, 90 twips apart.
    const QList<QPushButton *> commands = {cmdHelp, cmdCancel, cmdSave, cmdDefault, cmdAccept};
    const int commandW = commandWidth({cmdAccept, cmdDefault, cmdSave, cmdCancel, cmdHelp});
    // The tab strip's size once both pages are laid out.
    QSize strip = tabMain->sizeHint().expandedTo(tabMain->minimumSizeHint());
    // On a narrow screen the lists give up width (their texts elide) so that the dialog fits.
    const QScreen *screen = QGuiApplication::primaryScreen();
    // 95% of the screen width, or of 640 without a screen. Example: width 1024 gives a room of
    // 972, so a strip of 1000 plus margins of 2 x 30 takes (1060 - 972 + 1) / 2 = 44 off each
    // list.
    const int room = (screen ? screen->availableGeometry().width() : 640) * 19 / 20;
    if (strip.width() + 2 * margin > room) {
        const int cut = (strip.width() + 2 * margin - room + 1) / 2;
        for (QListWidget *l :
             {lstDefaults, lstSelectedDefaults, lstVariables, lstSelectedVariables})
            l->setFixedWidth(qMax(buttonW, l->minimumWidth() - cut));
        strip = tabMain->sizeHint().expandedTo(tabMain->minimumSizeHint());
    }
    // Wide enough for five command buttons and four gaps.
    const int stripW = qMax(strip.width(), 5 * commandW + 4 * gap);
    // On a screen just high enough, the margins above and below give way to the window's frame.
    const QMargins frame = WindowFrames::frameMargins(this);
    const int roomH
            = (screen ? screen->availableGeometry().height() : 480) - frame.top() - frame.bottom();
    const int needed = strip.height() + gap + buttonH + 2 * margin;
    // Example: with roomH 700, needed 740, margin 40 and spacing 20, the vertical margin is
    // max(20, 40 - 41 / 2) = 20.
    const int vMargin = needed > roomH ? qMax(spacing, margin - (needed - roomH + 1) / 2) : margin;
    tabMain->setGeometry(margin, vMargin, stripW, strip.height());
    const int top = vMargin + strip.height() + gap;
    int right = margin + stripW;
    // Placed right to left, so from the left they read Accept, Default, Save, Cancel, Help.
    for (QPushButton *b : commands) {
        b->setFixedSize(commandW, buttonH);
        b->move(right - commandW, top);
        right -= commandW + gap;
    }
    // The dialog keeps the size just worked out.
    setFixedSize(stripW + 2 * margin, top + buttonH + vMargin);
}
