#pragma once

#include <QString>

#include <functional>

class frmMessageBox;

// Every message, warning and question goes through ShowMessage: the options and result codes
// of the standard message box (0 OK, 4 Yes/No; icons 16, 32, 48, 64; results 1 OK ... 6 Yes,
// 7 No), shown at touch size, on top and centred.
namespace modMessageBox {

void SetMessageBoxTouch(bool bTouch);
bool MessageBoxTouch();

// A missing title gives the program's name. Returns the code of the button pressed, 0 when the
// box was closed without one.
qint16 ShowMessage(const QString &sText, qint16 iOptions = 0, const QString &sTitle = QString());

// The box being shown by ShowMessage, or nullptr.
frmMessageBox *OpenBox();

// Tests answer boxes without a person: when set, every box is built and laid out as usual,
// then handed to the answerer instead of waiting for a click; its return value is the result.
using Answerer = std::function<qint16(frmMessageBox *box)>;
void SetAnswerer(Answerer answerer);

} // namespace modMessageBox
