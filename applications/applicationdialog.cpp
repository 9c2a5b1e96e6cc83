/*
 * Builds the widgets that the add and remove dialogs share, and the steps both of them use.
 * readList resets the list widget and reads m_list, and showEntry fills the name and command
 * fields from a chosen entry. On the first show, a notice about duplicate names appears.
 * Subclasses create their own buttons, fill lstPrograms after readList and place everything
 * themselves.
 */
#include "applicationdialog.h"

#include "apptouch.h"
#include "modmessagebox.h"
#include "modreport.h"
#include "modstringres.h"
#include "shellerror.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTimer>

ApplicationDialog::ApplicationDialog(QWidget *parent)
    : DialogBase(parent)
{
    // CustomizeWindowHint with only the title hint leaves the frame a title bar with no close or
    // other window buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    lstPrograms = new QListWidget(this);
    lstPrograms->setObjectName(QStringLiteral("lstPrograms"));
    lstPrograms->setUniformItemSizes(true);
    AppTouch::scrollByTouch(lstPrograms);

    lblAppName = new QLabel(this);
    lblAppName->setObjectName(QStringLiteral("lblAppName"));
    setCaptionId(lblAppName, 42136);
    txtAppName = new QLineEdit(this);
    txtAppName->setObjectName(QStringLiteral("txtAppName"));
    lblAppName->setBuddy(txtAppName);
    lblAppCommand = new QLabel(this);
    lblAppCommand->setObjectName(QStringLiteral("lblAppCommand"));
    setCaptionId(lblAppCommand, 42137);
    txtAppCommand = new QLineEdit(this);
    txtAppCommand->setObjectName(QStringLiteral("txtAppCommand"));
    lblAppCommand->setBuddy(txtAppCommand);
}

void ApplicationDialog::showEvent(QShowEvent *event)
{
    DialogBase::showEvent(event);
    // m_shown keeps the notice to the first showing; later shows of the same dialog skip it.
    if (m_shown)
        return;
    m_shown = true;
    // Over the dialog, once it is up: the operator sees which entries the notice is about.
    QTimer::singleShot(0, this, [this] {
        if (const QString notice = m_list.duplicatesNotice(); !notice.isEmpty())
            modMessageBox::ShowMessage(
                    notice, modMessageBox::Exclamation, modStringRes::GetResourceString(42050));
    });
}

void ApplicationDialog::readList()
{
    // The widget is emptied first, so after a failed load it stays empty until the caller adds
    // m_list's names.
    lstPrograms->clear();
    try {
        m_list.load();
    } catch (const ShellError &e) {
        modReport::ReportError(e);
    }
}

bool ApplicationDialog::showEntry(const QListWidgetItem *item)
{
    QString command;
    QString name;
    if (item && m_list.contains(item->text())) {
        try {
            command = m_list.runCommand(item->text());
            // The name is set only after the command was read, so a read failure leaves both
            // fields empty and the result false.
            name = item->text();
        } catch (const ShellError &) {
            command.clear();
        }
    }
    txtAppCommand->setText(command);
    txtAppName->setText(name);
    return !name.isEmpty();
}

QRect ApplicationDialog::screenArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}
