#pragma once

#include "modmessagebox.h"
#include "screenres.h"

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

// A modal box with a text, an optional icon and one to three buttons, taking the options and
// giving the result codes of the standard message box. It sizes itself to the text, stays on
// top and is centred on the screen. One box serves one call.
class frmMessageBox : public QDialog
{
    Q_OBJECT

public:
    explicit frmMessageBox(QWidget *parent = nullptr);

    // Builds the box, shows it modally and returns the code of the button pressed: 1 OK,
    // 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No; 0 when it closed without a button.
    qint16 Initialize(const QString &sText, qint16 iOptions, const QString &sTitle, bool bTouch);
    // A notice with the OK button at desktop size.
    void Display(const QString &s1, const QString &s2);
    // A question with Yes and No at desktop size; true for Yes.
    bool YesNo(const QString &s1, const QString &s2);

    qint16 ReturnCode() const { return m_returnCode; }
    void SetReturnCode(qint16 iCode) { m_returnCode = iCode; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend void modMessageBox::SetAnswerer(modMessageBox::Answerer answerer);
    static modMessageBox::Answerer &answerer();

    void build(const QString &sText, qint16 iOptions, const QString &sTitle, bool bTouch);
    void initializeScaling();
    void createButtons(qint16 iOptions);
    void chooseDefaultButton(qint16 iOptions);
    void drawIcon(qint16 iOptions);
    void sizeToText(const QString &sText);
    void placeIcon(int iBlockHeight);
    void placeButtons();
    void fitToScreen(const QString &sText);
    void centre();
    int px(double twips) const { return m_screenRes.Pixels(twips); }

    QLabel *lblMsg = nullptr;
    QLabel *picIcon = nullptr;
    // The control array: cmdButton[k] for k = 1..3 is the k-th button of the set from the left,
    // objectName "cmdButtonk"; nullptr where the set has fewer. Element 0, the hidden template
    // the others are made from, is no widget here: only its size matters, kept in
    // m_buttonWidth and m_buttonHeight.
    std::array<QPushButton *, 4> cmdButton{};
    QPushButton *m_cancelButton = nullptr;

    ScreenRes m_screenRes;
    qint16 m_returnCode = 0;
    bool m_touch = false;
    qint16 m_buttonCount = 0;
    qint16 m_defaultButton = 1;
    bool m_iconShown = false;
    int m_buttonWidth = 0;
    int m_buttonHeight = 0;

    // Layout in twips; form height is the outer height, title bar and border included.
    int m_formWidth = 0;
    int m_formHeight = 0;
    int m_labelLeft = 0;
    int m_labelWidth = 0;
    int m_blockHeight = 0;
    int m_buttonTop = 0;
};
