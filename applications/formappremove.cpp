#include "formappremove.h"

#include "apptouch.h"
#include "helpids.h"
#include "modmessagebox.h"
#include "modreport.h"
#include "modstringres.h"
#include "shellerror.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

QRect screenArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

// Shows the chosen entry: read-only, on the window's grey, its whole text in the tip.
void lockField(QLineEdit *box)
{
    box->setReadOnly(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    box->setPalette(palette);
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString &text) {
        box->setToolTip(text);
        box->setCursorPosition(0);
    });
}

} // namespace

FormAppRemove::FormAppRemove(QWidget *parent)
    : DialogBase(parent)
{
    setObjectName(QStringLiteral("FormAppRemove"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaptionId(this, 42141);
    setHelpContextId(IDH_APPLICATION_REMOVE);

    lstPrograms = new QListWidget(this);
    lstPrograms->setObjectName(QStringLiteral("lstPrograms"));
    lstPrograms->setUniformItemSizes(true);
    lstPrograms->setAccessibleName(modStringRes::GetResourceString(42134).remove(u':'));
    AppTouch::scrollByTouch(lstPrograms);
    lblAppName = new QLabel(this);
    lblAppName->setObjectName(QStringLiteral("lblAppName"));
    setCaptionId(lblAppName, 42136);
    txtAppName = new QLineEdit(this);
    txtAppName->setObjectName(QStringLiteral("txtAppName"));
    lblAppName->setBuddy(txtAppName);
    lockField(txtAppName);
    lblAppCommand = new QLabel(this);
    lblAppCommand->setObjectName(QStringLiteral("lblAppCommand"));
    setCaptionId(lblAppCommand, 42137);
    txtAppCommand = new QLineEdit(this);
    txtAppCommand->setObjectName(QStringLiteral("txtAppCommand"));
    lblAppCommand->setBuddy(txtAppCommand);
    lockField(txtAppCommand);

    cmdRemove = commandButton("cmdRemove", 42142);
    cmdRemove->setDefault(true);
    cmdClose = commandButton("cmdClose", 40013);
    cmdHelp = commandButton("cmdHelp", 40008);

    connect(lstPrograms, &QListWidget::itemClicked, this, &FormAppRemove::programClicked);
    // The arrow keys choose as a click does.
    connect(lstPrograms, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (item && item->isSelected())
            programClicked(item);
    });
    connect(cmdRemove, &QPushButton::clicked, this, &FormAppRemove::removeClicked);
    connect(cmdClose, &QPushButton::clicked, this, &FormAppRemove::reject);
    connect(cmdHelp, &QPushButton::clicked, this, [this] { emit helpRequested(HelpContextId()); });

    load();
    loadList();
}

void FormAppRemove::showEvent(QShowEvent *event)
{
    DialogBase::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    QTimer::singleShot(0, this, [this] {
        if (const QString notice = m_list.duplicatesNotice(); !notice.isEmpty())
            modMessageBox::ShowMessage(
                    notice, modMessageBox::Exclamation, modStringRes::GetResourceString(42050));
    });
}

void FormAppRemove::loadList()
{
    lstPrograms->clear();
    try {
        m_list.load();
    } catch (const ShellError &e) {
        modReport::ReportError(e);
    }
    for (const ApplicationList::Entry &entry : m_list.entries())
        lstPrograms->addItem(entry.name);
    txtAppName->clear();
    txtAppCommand->clear();
    cmdRemove->setEnabled(false);
}

void FormAppRemove::programClicked(QListWidgetItem *item)
{
    QString command;
    QString name;
    bool found = false;
    if (item) {
        try {
            found = m_list.contains(item->text());
            if (found) {
                command = m_list.runCommand(item->text());
                name = item->text();
            }
        } catch (const ShellError &) {
            found = false;
            command.clear();
        }
    }
    txtAppCommand->setText(command);
    txtAppName->setText(name);
    cmdRemove->setEnabled(found);
}

void FormAppRemove::removeClicked()
{
    QListWidgetItem *item = lstPrograms->currentItem();
    if (!item || !item->isSelected() || !m_list.contains(item->text()))
        return;
    const int row = lstPrograms->row(item);
    try {
        m_list.remove(item->text());
    } catch (const ShellError &e) {
        modReport::ReportError(e);
        return;
    }
    // Read again rather than take the line out: an entry that had the same name, left out
    // until now, shows once the one listed is gone.
    loadList();
    if (lstPrograms->count() > 0)
        lstPrograms->scrollToItem(lstPrograms->item(std::min(row, lstPrograms->count() - 1)));
}

void FormAppRemove::layoutControls()
{
    const QRect area = screenArea();
    const int frame = 40; // title bar and borders of a window manager
    const int buttonW = commandWidth({cmdRemove, cmdClose, cmdHelp});
    const int buttonH = px(screenRes().CmdButtonHeight());
    const int margin = px(120);
    const int gap = px(180);

    applyTextFontSize();

    int width = std::max(3 * buttonW + 2 * px(120), 4 * px(screenRes().CmdButtonWidth()));
    width = std::min(width, area.width() - 2 * margin - frame / 2);
    for (QLabel *label : {lblAppName, lblAppCommand}) {
        label->setWordWrap(true);
        label->setFixedSize(width, label->heightForWidth(width));
    }
    const int labelsH = lblAppName->height() + lblAppCommand->height();
    const int fixedH = margin + labelsH + 2 * buttonH + buttonH + 2 * margin + gap + margin;
    const int rowsH = area.height() - frame - fixedH - 2 * lstPrograms->frameWidth();
    const int rows = std::clamp(rowsH / std::max(1, buttonH), 2, 8);
    const int listH = rows * buttonH + 2 * lstPrograms->frameWidth();

    int y = margin;
    lstPrograms->setGeometry(margin, y, width, listH);
    y += listH + margin;
    lblAppName->move(margin, y);
    y += lblAppName->height();
    txtAppName->setGeometry(margin, y, width, buttonH);
    y += buttonH + margin;
    lblAppCommand->move(margin, y);
    y += lblAppCommand->height();
    txtAppCommand->setGeometry(margin, y, width, buttonH);
    y += buttonH + gap;
    int right = margin + width;
    for (QPushButton *b : {cmdHelp, cmdClose, cmdRemove}) {
        b->setFixedSize(buttonW, buttonH);
        b->move(right - buttonW, y);
        right -= buttonW + px(120);
    }
    setFixedSize(width + 2 * margin, y + buttonH + margin);
}
