#pragma once

#include "dialogbase.h"
#include "imagelist.h"

#include <functional>

class CheckPicture;
class QLabel;
class QPushButton;

// A question answered by one of two large check marks, each with its label to the right; a
// touch on the picture or on its label chooses. OK stores the choice, Cancel stores nothing.
// The ground of the measure wizard and touch-screen choices.
class CheckChoiceDialog : public DialogBase
{
    Q_OBJECT

public:
    // The images of imlIcons.
    enum Image { Checked = 1, Unchecked = 2 };

    // Does not open when the current choice could not be read (the operator has been told).
    int exec() override;

protected:
    explicit CheckChoiceDialog(QWidget *parent = nullptr);

    // Makes one choice: its picture box and label, named and captioned; a click on either, or
    // the space bar or an arrow key on the picture, calls choose.
    void addChoice(CheckPicture *&pic,
                   QLabel *&lbl,
                   const char *picName,
                   const char *lblName,
                   qint32 lCaptionId,
                   std::function<void()> choose);
    // Shows the first or the second choice checked.
    void showChoice(bool bFirst);
    // load(), then reading the current choice; an error there is reported and the dialog
    // will not open.
    void loadChoice();

    // Reads the stored choice and shows it. Raises ShellError.
    virtual void readState() = 0;
    // Stores the pending choice; false keeps the dialog open. Raises ShellError.
    virtual bool writeChoice() = 0;

    void layoutControls() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QLabel *lblQuestion = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    ImageList imlIcons;

private:
    void confirm();

    struct Choice
    {
        CheckPicture *pic;
        QLabel *lbl;
    };
    QList<Choice> m_choices;
    bool m_readable = true;
};
