/*
 * Lets the operator pick the simple or the full measure wizard and stores the chosen wizard's
 * identifier as "MeasureWizard". readState reads both identifiers from "SimpleMeasureWizard" and
 * "FullMeasureWizard" and preselects one by comparing them with the stored choice. SetSimple and
 * SetFull copy one identifier and its value name into the pending fields, which writeChoice then
 * writes.
 */
#include "formwizardselect.h"

#include "helpids.h"
#include "modmessagebox.h"
#include "modstringres.h"
#include "regentry.h"
#include "shellerror.h"
#include "storekeys.h"

#include <QLabel>

FormWizardSelect::FormWizardSelect(QWidget *parent)
    : CheckChoiceDialog(parent)
{
    setObjectName(QStringLiteral("FormWizardSelect"));
    setCaptionId(this, 42260);
    setCaptionId(lblQuestion, 42261);
    addChoice(picSimple, lblSimple, "picSimple", "lblSimple", 42275, [this] { SetSimple(); });
    addChoice(picFull, lblFull, "picFull", "lblFull", 42276, [this] { SetFull(); });
    setHelpContextId(IDH_MEASURE_WIZARD);
    loadChoice();
}

void FormWizardSelect::readState()
{
    RegEntry reg;
    if (!reg.TestKey(StoreKeys::settings)) {
        throw ShellError(5001,
                         QStringLiteral("FormWizardSelect.Load"),
                         modStringRes::FormatResourceString(42637, {StoreKeys::settings}));
    }
    reg.OpenKey(StoreKeys::settings);
    m_simple = reg.GetString(QStringLiteral("SimpleMeasureWizard"));
    m_full = reg.GetString(QStringLiteral("FullMeasureWizard"));
    // Full only on an exact match; an empty or unknown choice shows the simple wizard.
    const QString current = reg.GetString(QStringLiteral("MeasureWizard"));
    // The emptiness test keeps a missing full identifier from matching a missing stored choice, so
    // with both empty the simple wizard is shown.
    if (!current.isEmpty() && current == m_full)
        SetFull();
    else
        SetSimple();
}

bool FormWizardSelect::writeChoice()
{
    // An empty pending identifier means the selected wizard's value was empty when readState read
    // it.
    if (m_pending.isEmpty()) {
        // Writing "" would delete the choice: the wizard is not installed.
        modMessageBox::ShowMessage(
                modStringRes::FormatResourceString(42638, {m_pendingSource, StoreKeys::settings}),
                modMessageBox::OkOnly | modMessageBox::Exclamation,
                modStringRes::GetResourceString(42050));
        // Returning false reports that nothing was written.
        return false;
    }
    RegEntry reg;
    reg.OpenKey(StoreKeys::settings);
    reg.SetString(QStringLiteral("MeasureWizard"), m_pending);
    return true;
}

void FormWizardSelect::SetSimple()
{
    m_pending = m_simple;
    m_pendingSource = QStringLiteral("SimpleMeasureWizard");
    // True goes with Simple, the first choice added, and false with Full, in the same way SetTouch
    // passes true for Yes.
    showChoice(true);
}

void FormWizardSelect::SetFull()
{
    m_pending = m_full;
    m_pendingSource = QStringLiteral("FullMeasureWizard");
    showChoice(false);
}
