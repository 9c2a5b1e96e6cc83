#pragma once

#include "screenres.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <initializer_list>

class QAbstractButton;
class QPushButton;

// The common ground of every dialog: on load, in this order, the user-interface font, the
// captions from string ids, the touch scaling of buttons, labels and list rows, the dialog's own
// layout, centring on the screen and the help context id. F1 opens the dialog's help topic.
class DialogBase : public QDialog
{
    Q_OBJECT

public:
    explicit DialogBase(QWidget *parent = nullptr);

    // Help context id of the dialog (F1 and Help buttons); 0 for none.
    qint32 HelpContextId() const { return m_helpContextId; }

    // Opens a help topic; the shell points it at its help viewer at start-up.
    static void SetHelpHandler(std::function<void(QWidget *, qint32)> handler);

signals:
    void helpRequested(qint32 lContextId);

protected:
    // Registers a caption: the widget's text (button, label, check box, group box title) or,
    // for the dialog itself, its window title, is set from the string id at load.
    void setCaptionId(QWidget *widget, qint32 lStringId);
    void setHelpContextId(qint32 lId) { m_helpContextId = lId; }
    // A command button named name with the caption id; Enter always presses the dialog's
    // default button, not the one that has the focus.
    QPushButton *commandButton(const char *name, qint32 lStringId, QWidget *parent = nullptr);

    // Runs the load order once; call it at the end of the subclass's constructor.
    void load();
    // The dialog's computed layout, in the scaling just applied. Default: nothing.
    virtual void layoutControls() {}
    // Texts that are not a single caption id (formatted texts, lists). Default: nothing.
    virtual void loadTexts() {}
    // The scaling object of this dialog, made for the current screen at load.
    ScreenRes &screenRes() { return m_screenRes; }
    // Twips to pixels for the layout.
    int px(double twips) const { return m_screenRes.Pixels(twips); }
    // The scaled command-button width in pixels, or more where a caption line of one of the
    // buttons needs it (longer captions of other languages), so no caption is cut.
    int commandWidth(std::initializer_list<const QAbstractButton *> buttons) const;
    // On large screens boxes are a finger high and the label size would look lost in them:
    // labels, text boxes, combo boxes, check and option boxes, group titles and tab bars take
    // the command buttons' font size where that is the larger.
    void applyTextFontSize();

    void keyPressEvent(QKeyEvent *event) override;

private:
    QHash<QWidget *, qint32> m_captionIds;
    qint32 m_helpContextId = 0;
    ScreenRes m_screenRes;
};
