/*
 * Asks whether the machine has a touch screen and stores the answer as the boolean "Touchscreen"
 * under the settings key. Both choices go through SetTouch, which keeps the pending answer and
 * updates the pictures. readState loads the stored answer, and writeChoice stores the pending one
 * and then hands it to the current machine context when there is one.
 */
#include "formtouchscreen.h"

#include "automation.h"
#include "contextmanager.h"
#include "helpids.h"
#include "modreport.h"
#include "modstringres.h"
#include "regentry.h"
#include "shellerror.h"
#include "storekeys.h"

#include <QLabel>

FormTouchScreen::FormTouchScreen(ContextManager &contexts, QWidget *parent)
    : CheckChoiceDialog(parent)
    , m_contexts(contexts)
{
    setObjectName(QStringLiteral("FormTouchScreen"));
    setCaptionId(this, 42258);
    setCaptionId(lblQuestion, 42259);
    addChoice(picYes, lblYes, "picYes", "lblYes", 42273, [this] { SetTouch(true); });
    addChoice(picNo, lblNo, "picNo", "lblNo", 42274, [this] { SetTouch(false); });
    setHelpContextId(IDH_TOUCH_SCREEN);
    loadChoice();
}

void FormTouchScreen::readState()
{
    RegEntry reg;
    // A missing settings key is an error, not a default: ShellError 5001 carries the key in its
    // message.
    if (!reg.TestKey(StoreKeys::settings)) {
        throw ShellError(5001,
                         QStringLiteral("FormTouchScreen.Load"),
                         modStringRes::FormatResourceString(42637, {StoreKeys::settings}));
    }
    reg.OpenKey(StoreKeys::settings);
    SetTouch(reg.GetBoolean(QStringLiteral("Touchscreen")));
}

bool FormTouchScreen::writeChoice()
{
    RegEntry reg;
    reg.OpenKey(StoreKeys::settings);
    reg.SetBoolean(QStringLiteral("Touchscreen"), m_pending);
    // With no current context, only the stored value changes.
    if (QObject *context = m_contexts.CurrentContext()) {
        try {
            Automation::SetIndexed(
                    context, "SessionProperty", QStringLiteral("TOUCHSCREEN"), m_pending);
        } catch (const ShellError &e) {
            // The choice is stored and reaches the next context; this one did not take it.
            modReport::ReportError(e);
        }
    }
    return true;
}

void FormTouchScreen::SetTouch(bool b)
{
    m_pending = b;
    showChoice(b);
}
