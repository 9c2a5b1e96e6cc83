/*
 * A modal box that asks for one name. OK stays disabled until the line holds more than blanks, and
 * pressing it stores the trimmed text; Cancel or any other rejection leaves that text untouched.
 * Invoke() resets the exit status, runs the dialog and copies the name out only after OK. On a
 * touch screen, a left click in the line opens the on-screen keyboard once the click has been
 * processed, and the keyboard's result replaces the line's text.
 */
#include "forminputbox.h"

#include "formkeyboard.h"
#include "modreport.h"
#include "modutilities.h"
#include "numericbox.h"
#include "shellerror.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

FormInputBox::FormInputBox(QWidget *parent)
    : DialogBase(parent)
{
    setObjectName(QStringLiteral("FormInputBox"));
    lblSchemeName = new QLabel(this);
    lblSchemeName->setObjectName(QStringLiteral("lblSchemeName"));
    lblSchemeName->setWordWrap(true);
    txtSchemeName = new QLineEdit(this);
    txtSchemeName->setObjectName(QStringLiteral("txtSchemeName"));
    lblSchemeName->setBuddy(txtSchemeName);
    cmdOK = commandButton("cmdOK", 40004);
    cmdCancel = commandButton("cmdCancel", 40005);
    cmdOK->setDefault(true);
    // Starts disabled because the line starts empty; the textChanged handler below turns it on.
    cmdOK->setEnabled(false);
    setCaptionId(this, 42164);
    setCaptionId(lblSchemeName, 42165);

    // A name of blanks only is no name.
    connect(txtSchemeName, &QLineEdit::textChanged, this, [this](const QString &text) {
        cmdOK->setEnabled(!text.trimmed().isEmpty());
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        bExitStatus = true;
        sSchemeName = txtSchemeName->text().trimmed();
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        bExitStatus = false;
        reject();
    });
    txtSchemeName->installEventFilter(this);
    load();
}

bool FormInputBox::Invoke(QString &sName)
{
    // Reset on every call, so a box closed by Esc or the close button, which rejects without
    // passing the Cancel handler, returns false and leaves sName alone.
    bExitStatus = false;
    txtSchemeName->setFocus();
    exec();
    if (bExitStatus)
        sName = sSchemeName;
    return bExitStatus;
}

void FormInputBox::layoutControls()
{
    const int buttonW = commandWidth({cmdOK, cmdCancel});
    const int buttonH = px(screenRes().CmdButtonHeight());
    const double scale = screenRes().SCALEFACTOR();
    const int margin = px(120 * scale);
    const int gap = px(120);
    applyTextFontSize();
    // The box is the larger of two widths: both buttons and their gap side by side, or the scaled
    // base width. The label, the line and the button row all share this width.
    const int width = qMax(2 * buttonW + gap, px(4800 * scale));
    const int labelH = lblSchemeName->heightForWidth(width);
    lblSchemeName->setGeometry(margin, margin, width, labelH);
    int top = margin + labelH + px(60 * scale);
    txtSchemeName->setTextMargins(px(60 * scale), 0, px(60 * scale), 0);
    txtSchemeName->setGeometry(margin, top, width, buttonH);
    top += buttonH + gap;
    cmdCancel->setFixedSize(buttonW, buttonH);
    cmdOK->setFixedSize(buttonW, buttonH);
    // Cancel sits flush with the right edge, and OK sits one gap to its left.
    cmdCancel->move(margin + width - buttonW, top);
    cmdOK->move(margin + width - 2 * buttonW - gap, top);
    setFixedSize(width + 2 * margin, top + buttonH + margin);
}

bool FormInputBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtSchemeName && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // After the click has been handled, so that the keyboard does not open inside it.
        QTimer::singleShot(0, this, &FormInputBox::openKeyboard);
    }
    return DialogBase::eventFilter(watched, event);
}

void FormInputBox::openKeyboard()
{
    // The deferred call can arrive after the box has closed, hence the visibility check; without a
    // touch screen the click only places the cursor.
    if (!isVisible() || !modUtilities::TouchScreenSet())
        return;
    try {
        FormKeyboard keyboard(this);
        txtSchemeName->setText(keyboard.InputString(
                QString(lblSchemeName->text()).remove(u'&'), txtSchemeName->text(), -1));
    } catch (const ShellError &e) {
        // A keyboard failure is reported and leaves the line as it was.
        modReport::ReportError(e);
    }
}
