/*
 * Runs the add dialog. The shared list shows the sorted names, and clicking one copies its entry
 * into the fields as a model. The fields can be typed, filled by the on-screen keyboard on a touch
 * screen, or filled from the file browser. Add writes a new entry after checks and a confirmation.
 * Every field change goes through enableAdd, and after an add the list is reloaded from the store
 * and scrolled to the name.
 */
#include "formappadd.h"

#include "apptouch.h"
#include "formkeyboard.h"
#include "formselectapp.h"
#include "helpids.h"
#include "modmessagebox.h"
#include "modreport.h"
#include "modstringres.h"
#include "modutilities.h"
#include "shellerror.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

using modStringRes::FormatResourceString;
using modStringRes::GetResourceString;

constexpr qint32 NoticeTitle = 42050;

// The field's title without its colon, to name it in a message.
QString fieldName(const QLabel *label)
{
    // Trailing colons and spaces are stripped in any mix: "Command : " gives "Command".
    QString text = label->text();
    while (text.endsWith(u':') || text.endsWith(u' '))
        text.chop(1);
    return text;
}

} // namespace

FormAppAdd::FormAppAdd(QWidget *parent)
    : ApplicationDialog(parent)
{
    setObjectName(QStringLiteral("FormAppAdd"));
    setCaptionId(this, 42135);
    setHelpContextId(IDH_APPLICATION_ADD);

    lblApplication = new QLabel(this);
    lblApplication->setObjectName(QStringLiteral("lblApplication"));
    setCaptionId(lblApplication, 42134);
    lblApplication->setBuddy(lstPrograms);
    // The filter turns a left click in either field into the touch keyboard; see eventFilter.
    txtAppName->installEventFilter(this);
    txtAppCommand->installEventFilter(this);

    cmdBrowse = new QPushButton(QStringLiteral("..."), this);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    // Not auto-default, so focusing it never makes it the button Enter presses; Add stays the
    // default.
    cmdBrowse->setAutoDefault(false);
    cmdBrowse->setAccessibleName(GetResourceString(42289));
    cmdBrowse->setToolTip(GetResourceString(42289));
    cmdAdd = commandButton("cmdAdd", 40025);
    cmdAdd->setDefault(true);
    cmdClose = commandButton("cmdClose", 40013);
    cmdHelp = commandButton("cmdHelp", 40008);
    setTabOrder(lstPrograms, txtAppName);
    setTabOrder(txtAppName, txtAppCommand);
    setTabOrder(txtAppCommand, cmdBrowse);
    setTabOrder(cmdBrowse, cmdAdd);
    setTabOrder(cmdAdd, cmdClose);
    setTabOrder(cmdClose, cmdHelp);

    connect(txtAppName, &QLineEdit::textChanged, this, &FormAppAdd::enableAdd);
    connect(txtAppCommand, &QLineEdit::textChanged, this, &FormAppAdd::enableAdd);
    connect(lstPrograms, &QListWidget::itemClicked, this, &FormAppAdd::programClicked);
    connect(cmdBrowse, &QPushButton::clicked, this, &FormAppAdd::browseClicked);
    connect(cmdAdd, &QPushButton::clicked, this, &FormAppAdd::addClicked);
    connect(cmdClose, &QPushButton::clicked, this, &FormAppAdd::reject);
    connect(cmdHelp, &QPushButton::clicked, this, [this] { emit helpRequested(HelpContextId()); });

    load();
    loadList();
}

void FormAppAdd::loadList()
{
    readList();
    lstPrograms->addItems(m_list.sortedNames());
    enableAdd();
}

// Add is also disabled while a field is empty or the name matches a listed one without regard to
// case.
void FormAppAdd::enableAdd()
{
    // Blank texts enable it too: Add then tells the operator what is missing.
    cmdAdd->setEnabled(!txtAppName->text().isEmpty() && !txtAppCommand->text().isEmpty()
                       && !m_list.contains(txtAppName->text()));
}

void FormAppAdd::programClicked(QListWidgetItem *item)
{
    showEntry(item);
}

bool FormAppAdd::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == txtAppName || watched == txtAppCommand)
        && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // The casts hold because only the two line edits pass the check and the event is a mouse
        // release.
        auto *box = static_cast<QLineEdit *>(watched);
        // After the click is handled, so that the keyboard does not open inside it.
        QTimer::singleShot(0, this, [this, box] { textClicked(box); });
    }
    // The event is passed on to the base filter rather than consumed here, so the click still acts
    // on the field.
    return DialogBase::eventFilter(watched, event);
}

void FormAppAdd::textClicked(QLineEdit *box)
{
    // Without the touch screen setting, a click only places the cursor as usual.
    if (!modUtilities::TouchScreenSet())
        return;
    FormKeyboard keyboard(this);
    // The prompt fits the field clicked; the current text is handed in as the starting text, and
    // the field takes what the keyboard returns.
    const qint32 prompt = box == txtAppName ? 42291 : 42290;
    box->setText(keyboard.InputString(GetResourceString(prompt), box->text(), -1));
    enableAdd();
}

void FormAppAdd::browseClicked()
{
    FormSelectApp select(this);
    // The browser starts in the typed command's folder when that exists, else /usr/bin, else the
    // home folder.
    const QString fallback = QFileInfo(QStringLiteral("/usr/bin")).isDir()
                                     ? QStringLiteral("/usr/bin")
                                     : QDir::homePath();
    select.InitialFolder = ApplicationList::startFolder(txtAppCommand->text(), fallback);
    const QString path = select.GetPath();
    // An empty path means the browser was cancelled; the field keeps its text.
    if (path.isEmpty())
        return;
    txtAppCommand->setText(ApplicationList::commandForPath(path));
}

void FormAppAdd::addClicked()
{
    const QString name = txtAppName->text();
    const QString command = txtAppCommand->text();
    const QString title = GetResourceString(NoticeTitle);
    // The checks run in this order and stop at the first failure: both texts given, both fit the
    // store, the operator confirms, the name is not listed.
    if (!ApplicationList::isGiven(name) || !ApplicationList::isGiven(command)) {
        modMessageBox::ShowMessage(GetResourceString(42138), modMessageBox::Exclamation, title);
        return;
    }
    // The store gives back at most 255 bytes of a text: a longer one would be kept and read
    // back as nothing.
    for (const auto &[label, text] :
         {std::pair{lblAppName, name}, std::pair{lblAppCommand, command}}) {
        // Counts UTF-8 bytes, not characters: 128 copies of é are 256 bytes and are refused,
        // though only 128 characters long.
        if (!ApplicationList::fitsStore(text)) {
            modMessageBox::ShowMessage(FormatResourceString(42663,
                                                            {fieldName(label),
                                                             ApplicationList::MaxTextBytes,
                                                             text.toUtf8().size()}),
                                       modMessageBox::Exclamation,
                                       title);
            return;
        }
    }
    if (modMessageBox::ShowMessage(FormatResourceString(42139, {name, command}),
                                   modMessageBox::YesNoQuestion,
                                   GetResourceString(42140))
        != modMessageBox::Yes)
        return;
    // A name already listed ends here without a message.
    if (m_list.contains(name))
        return;
    // Starts as NameTaken, so a raised error, once reported, skips the Full notice and goes on to
    // refresh the list.
    ApplicationList::AddResult result = ApplicationList::AddResult::NameTaken;
    try {
        result = m_list.add(name, command);
    } catch (const ShellError &e) {
        modReport::ReportError(e);
    }
    if (result == ApplicationList::AddResult::Full) {
        modMessageBox::ShowMessage(FormatResourceString(42662, {ApplicationList::MaxEntries}),
                                   modMessageBox::Exclamation,
                                   title);
    }
    // The list as the store has it now; the texts stay, so Add is disabled after an add.
    lstPrograms->clear();
    lstPrograms->addItems(m_list.sortedNames());
    enableAdd();
    // MatchFixedString matches the whole text without regard to case, so the entry is found even
    // when the store spells it in another case.
    if (QListWidgetItem *added = lstPrograms->findItems(name, Qt::MatchFixedString).value(0))
        lstPrograms->scrollToItem(added);
}

void FormAppAdd::layoutControls()
{
    const QRect area = screenArea();
    const int frame = 40; // title bar and borders of a window manager
    const int buttonW = commandWidth({cmdAdd, cmdClose, cmdHelp});
    const int buttonH = px(screenRes().CmdButtonHeight());
    const int margin = px(120);
    const int gap = px(180);

    applyTextFontSize();

    // Takes the wider of three buttons with two gaps or four standard button widths, then caps it
    // by the screen. With buttonW 150 and px(120) at 12, the first term is 474.
    int width = std::max(3 * buttonW + 2 * px(120), 4 * px(screenRes().CmdButtonWidth()));
    width = std::min(width, area.width() - 2 * margin - frame / 2);
    for (QLabel *label : {lblApplication, lblAppName, lblAppCommand}) {
        label->setWordWrap(true);
        label->setFixedSize(width, label->heightForWidth(width));
    }
    const int labelsH = lblApplication->height() + lblAppName->height() + lblAppCommand->height();
    const int fixedH = margin + labelsH + 2 * buttonH + buttonH + 3 * margin + gap + margin;
    const int rowsH = area.height() - frame - fixedH - 2 * lstPrograms->frameWidth();
    // One-button-high rows fill the space left, from two to eight: 300 spare pixels with buttonH
    // 40 give 7 rows, a list 280 high plus its frame.
    const int rows = std::clamp(rowsH / std::max(1, buttonH), 2, 8);
    const int listH = rows * buttonH + 2 * lstPrograms->frameWidth();

    int y = margin;
    lblApplication->move(margin, y);
    y += lblApplication->height();
    lstPrograms->setGeometry(margin, y, width, listH);
    y += listH + margin;
    lblAppName->move(margin, y);
    y += lblAppName->height();
    txtAppName->setGeometry(margin, y, width, buttonH);
    y += buttonH + margin;
    lblAppCommand->move(margin, y);
    y += lblAppCommand->height();
    const int browseW = buttonH * 3 / 2;
    txtAppCommand->setGeometry(margin, y, width - browseW, buttonH);
    // Fixed, or the kit's least button width would push it past the list's right edge.
    cmdBrowse->setFixedSize(browseW, buttonH);
    cmdBrowse->move(margin + width - browseW, y);
    y += buttonH + gap;
    int right = margin + width;
    // Placed right to left from the list's right edge: Help at the edge, then Close, then Add,
    // each a button width plus px(120) further left.
    for (QPushButton *b : {cmdHelp, cmdClose, cmdAdd}) {
        b->setFixedSize(buttonW, buttonH);
        b->move(right - buttonW, y);
        right -= buttonW + px(120);
    }
    // The dialog is sized to the last row, so its height follows the label wrapping and row count
    // above.
    setFixedSize(width + 2 * margin, y + buttonH + margin);
}
