#pragma once

#include <QtGlobal>

class QAbstractButton;
class QLineEdit;
class QWidget;

// The window routines of modUtilities; the file, path and INI routines lie in the foundation.
namespace modUtilities {

// Moves the window so that it is centred on its screen (the primary screen when not yet shown).
void CenterForm(QWidget *form);

// Posts a click of the button to its window's own event loop: the click handler runs when the
// loop next delivers events, after the caller has returned.
void PostClick(QAbstractButton *button);

// bSelect true: selects the whole text, so that typing replaces it; false: the caret at the start
// and nothing selected.
void SelectAllText(QLineEdit *box, bool bSelect);

// The key filter of a numeric text box: KeyAscii is the typed character, set to 0 (after a beep)
// when a number of the box's kind cannot hold it at the caret (NumericKeyFilter). bSign allows a
// minus sign, bDecimal the decimal separator of the box's locale.
void FilterNumericKey(char16_t &KeyAscii, QLineEdit *box, bool bSign, bool bDecimal);

} // namespace modUtilities
