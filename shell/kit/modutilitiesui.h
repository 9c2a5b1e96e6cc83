#pragma once

class QAbstractButton;
class QWidget;

// The window routines of modUtilities; the file, path and INI routines lie in the foundation.
namespace modUtilities {

// Moves the window so that it is centred on its screen (the primary screen when not yet shown).
void CenterForm(QWidget *form);

// Posts a click of the button to its window's own event loop: the click handler runs when the
// loop next delivers events, after the caller has returned.
void PostClick(QAbstractButton *button);

} // namespace modUtilities
