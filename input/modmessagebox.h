#pragma once

#include <QString>

#include <functional>

class frmMessageBox;

// Every message, warning and question goes through ShowMessage: the options and result codes
// of the standard message box (0 OK, 4 Yes/No; icons 16, 32, 48, 64; results 1 OK ... 6 Yes,
// 7 No), shown at touch size, on top and centred.
namespace modMessageBox {

// The options of ShowMessage: one button set, plus one icon.
enum Option : qint16 {
    OkOnly = 0,
    OkCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
    ButtonsMask = 0x000F,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
    IconMask = 0x00F0,
    // The shell's questions: Yes and No with the question icon.
    YesNoQuestion = YesNo | Question,
};

// The results of ShowMessage: the button pressed.
enum Answer : qint16 {
    Closed = 0,
    Ok = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7
};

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
