/*
 * Runs the remove dialog. The shared list is filled in store order. Choosing a name by click or
 * arrow key shows its name and command in two read-only fields and enables Remove. Remove deletes
 * that entry from the store and reloads everything. The fields only display, and are set solely
 * through showEntry and loadList.
 */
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

// Shows the chosen entry: read-only, on the window's grey, its whole text in the tip.
void lockField(QLineEdit *box)
{
    box->setReadOnly(true);
    QPalette palette = box->palette();
    // The base takes the window colour, so the field does not look editable.
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    box->setPalette(palette);
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString &text) {
        box->setToolTip(text);
        // The cursor goes to the start so a long name or command shows from its beginning.
        box->setCursorPosition(0);
    });
}

} // namespace

FormAppRemove::FormAppRemove(QWidget *parent)
    : ApplicationDialog(parent)
{
    setObjectName(QStringLiteral("FormAppRemove"));
    setCaptionId(this, 42141);
    setHelpContextId(IDH_APPLICATION_REMOVE);
    // No caption stands over the list here, so its accessible name is the list caption's text with
    // colons taken out.
    lstPrograms->setAccessibleName(modStringRes::GetResourceString(42134).remove(u':'));
    lockField(txtAppName);
    lockField(txtAppCommand);

    cmdRemove = commandButton("cmdRemove", 42142);
    cmdRemove->setDefault(true);
    cmdClose = commandButton("cmdClose", 40013);
    cmdHelp = commandButton("cmdHelp", 40008);

    connect(lstPrograms, &QListWidget::itemClicked, this, &FormAppRemove::programClicked);
    // The arrow keys choose as a click does.
    connect(lstPrograms, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        // Only a selected current item counts; a current item without a selection leaves the
        // fields as they are.
        if (item && item->isSelected())
            programClicked(item);
    });
    connect(cmdRemove, &QPushButton::clicked, this, &FormAppRemove::removeClicked);
    connect(cmdClose, &QPushButton::clicked, this, &FormAppRemove::reject);
    connect(cmdHelp, &QPushButton::clicked, this, [this] { emit helpRequested(HelpContextId()); });

    load();
    loadList();
}

void FormAppRemove::loadList()
{
    readList();
    for (const ApplicationList::Entry &entry : m_list.entries())
        lstPrograms->addItem(entry.name);
    // Nothing is chosen after a reload, so the fields are emptied and Remove stays disabled until
    // a new choice.
    txtAppName->clear();
    txtAppCommand->clear();
    cmdRemove->setEnabled(false);
}

void FormAppRemove::programClicked(QListWidgetItem *item)
{
    cmdRemove->setEnabled(showEntry(item));
}

void FormAppRemove::removeClicked()
{
    QListWidgetItem *item = lstPrograms->currentItem();
    // Does nothing when no item is selected or its name has gone from the copy.
    if (!item || !item->isSelected() || !m_list.contains(item->text()))
        return;
    // The row is kept so the list can scroll back near the same place after the reload.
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
    // Stays on the same row, or the last one when the list shrank past it: removing row 4 of 5
    // leaves 4 rows and scrolls to row 3.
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
    // Same as the add dialog's sum, with one label and one margin fewer, since no caption stands
    // over the list.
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
