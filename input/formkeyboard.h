#pragma once

#include "dialogbase.h"
#include "keyboardentry.h"

#include <QList>
#include <QRectF>

class QLabel;
class QLineEdit;
class TouchKey;

// The modal on-screen keyboard for one line of text, laid out like a typewriter with staggered
// rows. A new keyboard serves each request.
class FormKeyboard : public DialogBase
{
    Q_OBJECT

public:
    explicit FormKeyboard(QWidget *parent = nullptr);

    // Shows the keyboard with the prompt s and the text s1, the caret at
    // nInitialStartingPosition (negative: at the end). Returns the text after ENTER, s1
    // unchanged after CANCEL or Esc.
    QString InputString(const QString &s, const QString &s1, qint16 nInitialStartingPosition = -1);

    void setVisible(bool visible) override;

    // Callers pass their language; every language has the same layout.
    void SetLanguage(qint32 lLanguage) { m_language = lLanguage; }

    // The keyboard's layout in twips for the scaled button width W and height H, tp twips per
    // pixel, and the text box ending at textBottom: key k of cmdKey at keys[k].
    struct Layout
    {
        double keyWidth = 0;  // KW
        double keyHeight = 0; // KH
        double rowPitch = 0;  // RP, for the form's height
        double top = 0;       // T, the top of row 1
        double rowStart[5] = {};
        QList<QString> tags;
        QList<QRectF> keys;
        QSizeF inner;
    };
    static Layout ComputeLayout(qint16 W, qint16 H, qint16 tp, double textBottom);

protected:
    void layoutControls() override;
    void showEvent(QShowEvent *event) override;

private:
    void addKey(const QString &sTag);
    void keyPressed(int iKey);
    void showShift();

    QLabel *lblPrompt = nullptr;
    QLineEdit *txtValue = nullptr;
    // The key array: cmdKey[k] has objectName "cmdKey(k)" and its tag in the property "Tag".
    QList<TouchKey *> cmdKey;
    int m_shiftKeys[2] = {-1, -1};

    KeyboardEntry m_entry;
    qint32 m_language = 0;
};
