#pragma once

#include "dialogbase.h"
#include "keypadentry.h"

#include <QLocale>
#include <QMap>
#include <QRectF>
#include <QVariant>

#include <array>

class QFrame;
class QLabel;
class TouchKey;

// The modal on-screen keypad for one number. A new keypad serves each request: set Secure if
// the digits must not show, then call one of the Get functions.
class FormKeypad : public DialogBase
{
    Q_OBJECT

public:
    // The locale gives the decimal separator and reads the number; the user's by default.
    explicit FormKeypad(QWidget *parent = nullptr, const QLocale &locale = QLocale());

    // Each shows the keypad with the prompt s and returns the number typed, the initial value
    // vInit after Cancel (missing: 0), and 0 when the entry is no number of the kind.
    double GetDouble(const QString &s, const QVariant &vInit = QVariant());
    double GetUnsignedDouble(const QString &s, const QVariant &vInit = QVariant());
    qint32 GetLong(const QString &s, const QVariant &vInit = QVariant());
    qint32 GetUnsignedLong(const QString &s, const QVariant &vInit = QVariant());

    bool Secure() const { return m_entry.secure(); }
    void SetSecure(bool bSecure);

    // The keypad's layout in twips for the scaled button width w and height h: each control's
    // rectangle by name ("lblNumber" within "picNumber") and the form's inner size.
    struct Layout
    {
        QMap<QString, QRectF> controls;
        QSizeF inner;
    };
    static Layout ComputeLayout(qint16 w, qint16 h);

protected:
    void layoutControls() override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    TouchKey *makeKey(const QString &sName, const QString &sCaption);
    void run(KeypadEntry::Kind kind, const QString &s, const QVariant &vInit);
    void showPrompt();
    void refresh();
    void typeKey(TouchKey *key);
    void decimalPressed();
    void moveFocus(int iRows, int iColumns);
    void flashDisplay();

    QLabel *lblPrompt = nullptr;
    QFrame *picNumber = nullptr;
    QLabel *lblNumber = nullptr;
    std::array<TouchKey *, 10> m_digitKeys{};
    TouchKey *cmdZero = nullptr;
    TouchKey *cmdOne = nullptr;
    TouchKey *cmdTwo = nullptr;
    TouchKey *cmdThree = nullptr;
    TouchKey *cmdFour = nullptr;
    TouchKey *cmdFive = nullptr;
    TouchKey *cmdSix = nullptr;
    TouchKey *cmdSeven = nullptr;
    TouchKey *cmdEight = nullptr;
    TouchKey *cmdNine = nullptr;
    TouchKey *cmdPeriod = nullptr;
    TouchKey *cmdSign = nullptr;
    TouchKey *cmdDel = nullptr;
    TouchKey *cmdClear = nullptr;
    TouchKey *cmdEnter = nullptr;
    TouchKey *cmdCancel = nullptr;

    KeypadEntry m_entry;
    QString m_prompt;
    int m_focusColumn = 1;
};
