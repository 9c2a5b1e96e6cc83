#include "formselectpart.h"

#include "automation.h"
#include "formkeyboard.h"
#include "formselectdrive.h"
#include "helpids.h"
#include "modmessagebox.h"
#include "modreport.h"
#include "modstringres.h"
#include "modutilities.h"
#include "regentry.h"
#include "shellerror.h"
#include "storekeys.h"
#include "touchrows.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using modStringRes::FormatResourceString;
using modStringRes::GetResourceString;

namespace {

constexpr qint32 DefaultTitle = 40102;
constexpr qint32 RootText = 40097;
constexpr qint32 NotFoundTitle = 40096;
constexpr qint32 NameLabel = 40120;
constexpr qint32 NotFoundMessage = 40119;
constexpr qint32 DeleteQuestion = 40121;
constexpr qint32 ListQuestion = 40122;
constexpr qint32 PrintQuestion = 40123;
constexpr qint32 PrintFailed = 40124;
constexpr qint32 ListHeading = 40127;
constexpr qint32 SubfolderQuestion = 40128;
constexpr qint32 NewFolderPrompt = 40104;
constexpr qint32 FolderExists = 40105;
constexpr qint32 PartNamePrompt = 40106;
constexpr qint32 FolderNameRefused = 40140;
constexpr qint32 NoticeTitle = 42050;
constexpr qint32 QuestionTitle = 42178;
constexpr int CancelledError = 32755;
// Longest time the window goes without handling its events during a walk.
constexpr qint64 PumpIntervalMs = 15;

constexpr int KeyRole = Qt::UserRole;
constexpr int TagRole = Qt::UserRole + 1;

const QString kFolderImage = QStringLiteral(":/parts/folder.svg");
const QString kPartImage = QStringLiteral(":/parts/part.svg");

bool yes(const QString &sText)
{
    return modMessageBox::ShowMessage(
                   sText, modMessageBox::YesNoQuestion, GetResourceString(QuestionTitle))
           == modMessageBox::Yes;
}

QString fileName(const char *name)
{
    return QFile::decodeName(name);
}

QRect screenArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

} // namespace

FormSelectPart::FormSelectPart(QObject *manager, QWidget *parent)
    : DialogBase(parent)
    , HelpId(IDH_SELECT_PART)
    , m_manager(manager)
    , m_folderIcon(kFolderImage)
    , m_partIcon(kPartImage)
{
    setObjectName(QStringLiteral("FormSelectPart"));
    // Closed only by its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Title = GetResourceString(DefaultTitle);

    lblName = new QLabel(this);
    lblName->setObjectName(QStringLiteral("lblName"));
    setCaptionId(lblName, NameLabel);
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    lblName->setBuddy(txtName);
    txtName->installEventFilter(this);

    tvMain = new QTreeWidget(this);
    tvMain->setObjectName(QStringLiteral("tvMain"));
    tvMain->setHeaderHidden(true);
    tvMain->setColumnCount(1);
    tvMain->setTextElideMode(Qt::ElideRight);
    tvMain->header()->setStretchLastSection(true);
    lvParts = new QListWidget(this);
    lvParts->setObjectName(QStringLiteral("lvParts"));
    lvParts->setTextElideMode(Qt::ElideRight);
    lvParts->setUniformItemSizes(true);

    cmdHelp = commandButton("cmdHelp", 40008);
    cmdCancel = commandButton("cmdCancel", 40005);
    cmdSelectDrive = commandButton("cmdSelectDrive", 40098);
    cmdFolder = commandButton("cmdFolder", 40103);
    cmdDelete = commandButton("cmdDelete", 40070);
    cmdPrint = commandButton("cmdPrint", 40125);
    cmdList = commandButton("cmdList", 40126);
    cmdOK = commandButton("cmdOK", 40004);
    // The tree first, then the list.
    setTabOrder(txtName, tvMain);
    setTabOrder(tvMain, lvParts);

    connect(txtName, &QLineEdit::textChanged, this, &FormSelectPart::nameChanged);
    connect(lvParts, &QListWidget::itemClicked, this, &FormSelectPart::partClicked);
    connect(tvMain, &QTreeWidget::itemClicked, this, &FormSelectPart::nodeClicked);
    connect(cmdOK, &QPushButton::clicked, this, &FormSelectPart::okClicked);
    connect(cmdCancel, &QPushButton::clicked, this, &FormSelectPart::cancelClicked);
    connect(cmdDelete, &QPushButton::clicked, this, &FormSelectPart::deleteClicked);
    connect(cmdPrint, &QPushButton::clicked, this, &FormSelectPart::printClicked);
    connect(cmdList, &QPushButton::clicked, this, &FormSelectPart::listClicked);
    connect(cmdFolder, &QPushButton::clicked, this, &FormSelectPart::folderClicked);
    connect(cmdSelectDrive, &QPushButton::clicked, this, &FormSelectPart::selectDriveClicked);
    connect(cmdHelp, &QPushButton::clicked, this, [this] { emit helpRequested(HelpContextId()); });
}

QString FormSelectPart::SelectPart()
{
    exec();
    return m_result;
}

int FormSelectPart::exec()
{
    try {
        applyProperties();
    } catch (const ShellError &e) {
        modReport::ReportError(e);
        return Rejected;
    }
    return DialogBase::exec();
}

void FormSelectPart::applyProperties()
{
    if (m_loaded)
        return;
    m_loaded = true;
    setHelpContextId(HelpId.toInt());
    m_newFolders = !MustExist;
    txtName->setReadOnly(MustExist);
    txtName->setEnabled(!MustExist);
    cmdFolder->setVisible(!MustExist);
    cmdFolder->setEnabled(!MustExist);
    cmdSelectDrive->setVisible(!RepositoryOnly);
    const std::pair<QPushButton *, bool> shown[] = {{cmdOK, SelectButton},
                                                    {cmdList, ListProgramsButton},
                                                    {cmdPrint, PrintProgramButton},
                                                    {cmdDelete, DeleteProgramButton}};
    for (const auto &[b, bShown] : shown) {
        b->setVisible(bShown);
        b->setEnabled(bShown);
    }
    load();
    // The caption is a property, not a string id.
    setWindowTitle(Title);
}

void FormSelectPart::layoutControls()
{
    const QRect area = screenArea();
    QList<QPushButton *> row;
    for (QPushButton *b :
         {cmdHelp, cmdCancel, cmdSelectDrive, cmdFolder, cmdDelete, cmdPrint, cmdList, cmdOK}) {
        if (!b->isHidden())
            row.append(b);
    }
    int buttonW = px(screenRes().CmdButtonWidth());
    for (QPushButton *b : row)
        buttonW = std::max(buttonW, commandWidth({b}));
    const int buttonH = px(screenRes().CmdButtonHeight());
    const int gap = px(90);

    QFont listFont = tvMain->font();
    listFont.setPointSize(screenRes().CmdButtonFontSize());
    tvMain->setFont(listFont);
    lvParts->setFont(listFont);
    const int iconSize = std::max(16, buttonH / 2);
    tvMain->setIconSize(QSize(iconSize, iconSize));
    lvParts->setIconSize(QSize(iconSize, iconSize));
    TouchRows::apply(tvMain, buttonH);
    TouchRows::apply(lvParts, buttonH);
    txtName->setFont(listFont);

    lblName->adjustSize();
    lblName->move(gap, gap);
    const int labelH = lblName->sizeHint().height();
    // Each list is W = 3 button widths + 180 twips square, narrower and lower where the screen
    // or the frame leaves less room, and wide enough for the button row.
    int side = 3 * buttonW + px(180);
    const int rowW = int(row.size()) * buttonW + int(row.size() - 1) * gap;
    const int frame = 40; // title bar and borders of a window manager
    side = std::min(side, (area.width() - 3 * gap - 2 * gap - frame / 2) / 2);
    side = std::max(side, (rowW - gap + 1) / 2);
    const int fixedH = gap + labelH + gap + buttonH + gap + gap + buttonH + gap;
    const int listH = std::max(2 * buttonH, std::min(side, area.height() - fixedH - frame));
    const int nameW = side;
    txtName->setGeometry(gap, gap + labelH + gap, nameW, buttonH);
    const int listTop = txtName->geometry().bottom() + 1 + gap;
    lvParts->setGeometry(gap, listTop, side, listH);
    tvMain->setGeometry(gap + side + gap, listTop, side, listH);
    int right = tvMain->geometry().right() + 1;
    const int top = listTop + listH + gap;
    for (QPushButton *b : row) {
        b->setFixedSize(buttonW, buttonH);
        b->move(right - buttonW, top);
        right -= buttonW + gap;
    }
    setFixedSize(tvMain->geometry().right() + 1 + gap, top + buttonH + gap);
}

void FormSelectPart::showEvent(QShowEvent *event)
{
    DialogBase::showEvent(event);
    if (m_activated)
        return;
    m_activated = true;
    // After the window is up, so that the walk shows it busy and Cancel can be pressed.
    QTimer::singleShot(0, this, &FormSelectPart::firstActivation);
}

void FormSelectPart::firstActivation()
{
    try {
        RegEntry reg;
        reg.OpenKey(StoreKeys::settings);
        m_root = PartRules::trimRoot(reg.GetString(QStringLiteral("RepositoryRoot")));
        m_quickTeach = reg.GetString(QStringLiteral("QuickTeach")).trimmed();
    } catch (const ShellError &e) {
        modReport::ReportError(e);
    }
    showRoot(m_root, GetResourceString(RootText));
}

void FormSelectPart::showRoot(const QString &sRoot, const QString &sText)
{
    tvMain->clear();
    auto *root = new QTreeWidgetItem(tvMain, QStringList(sText));
    root->setData(0, KeyRole, sRoot);
    root->setIcon(0, m_folderIcon);
    root->setToolTip(0, sRoot);
    tvMain->setCurrentItem(root);
    const QString real = QFileInfo(sRoot).canonicalFilePath();
    m_realRoot = real.isEmpty() ? sRoot : real;
    ShowFolder(root, sRoot);
    if (m_cancel)
        return;
    tvMain->setCurrentItem(root);
    enableAfterWalk();
}

void FormSelectPart::enableAfterWalk()
{
    const bool bNode = tvMain->currentItem() != nullptr;
    if (m_newFolders)
        cmdFolder->setEnabled(bNode);
    if (ListProgramsButton)
        cmdList->setEnabled(bNode);
}

void FormSelectPart::setBusyCursor(bool bBusy)
{
    if (bBusy)
        tvMain->setCursor(Qt::WaitCursor);
    else
        tvMain->unsetCursor();
}

void FormSelectPart::ShowFolder(QTreeWidgetItem *node, const QString &sPath)
{
    m_busy = true;
    setBusyCursor(true);
    node->setExpanded(true);
    txtName->clear();
    m_result.clear();
    lvParts->clear();
    if (m_newFolders)
        cmdFolder->setEnabled(false);
    for (QPushButton *b : {cmdOK, cmdPrint, cmdDelete, cmdList}) {
        if (!b->isHidden())
            b->setEnabled(false);
    }
    if (!RepositoryOnly)
        cmdSelectDrive->setEnabled(false);

    m_visited.clear();
    m_pumpClock.invalidate();
    const QStringList parts = ScanFolder(node, sPath);
    if (m_cancel) {
        m_busy = false;
        setBusyCursor(false);
        m_result.clear();
        done(Rejected);
        return;
    }
    for (const QString &folder : parts) {
        QString name = PartRules::partName(folder);
        auto *item = new QListWidgetItem(m_partIcon, name, lvParts);
        item->setData(KeyRole, folder);
        item->setData(TagRole, PartRules::joinPath(folder, QStringLiteral("partinfo.ini")));
        item->setToolTip(name);
    }
    m_folder = sPath;
    setBusyCursor(false);
    if (tvMain->isVisible())
        tvMain->setFocus();
    m_busy = false;
    if (!RepositoryOnly)
        cmdSelectDrive->setEnabled(true);
    enableAfterWalk();
}

bool FormSelectPart::pumpAndCheckCancel()
{
    // Throttled: a pump per folder would cost more than the walk itself in wide trees, while
    // one every 15 ms keeps Cancel and repainting prompt.
    if (!m_pumpClock.isValid() || m_pumpClock.elapsed() >= PumpIntervalMs) {
        QCoreApplication::processEvents();
        m_pumpClock.start();
    }
    return m_cancel;
}

QTreeWidgetItem *
FormSelectPart::childNode(QTreeWidgetItem *node, const QString &sKey, const QString &sText)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem *child = node->child(i);
        if (child->data(0, KeyRole).toString() == sKey)
            return child;
    }
    auto *child = new QTreeWidgetItem(node, QStringList(sText));
    child->setData(0, KeyRole, sKey);
    child->setIcon(0, m_folderIcon);
    child->setToolTip(0, sText);
    return child;
}

QStringList FormSelectPart::ScanFolder(QTreeWidgetItem *node, const QString &sPath)
{
    if (pumpAndCheckCancel())
        return {};
    const QByteArray path = QFile::encodeName(sPath);
    const int dirFd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return {};
    struct stat self
    {
    };
    if (::fstat(dirFd, &self) != 0
        || m_visited.contains({quint64(self.st_dev), quint64(self.st_ino)})) {
        ::close(dirFd);
        return {};
    }
    m_visited.insert({quint64(self.st_dev), quint64(self.st_ino)});
    DIR *dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return {};
    }
    // All names first, then their attributes.
    QList<QByteArray> names;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        if (entry->d_type != DT_DIR && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
            continue;
        names.append(QByteArray(entry->d_name));
    }
    std::sort(names.begin(), names.end(), [](const QByteArray &a, const QByteArray &b) {
        return fileName(a.constData()).compare(fileName(b.constData()), Qt::CaseInsensitive) < 0;
    });

    QStringList parts;
    struct Subfolder
    {
        QString path;
        std::pair<quint64, quint64> id;
    };
    QList<Subfolder> subfolders;
    for (const QByteArray &name : names) {
        const QString full = PartRules::joinPath(sPath, fileName(name.constData()));
        struct stat st
        {
        };
        if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // Gone since the folder was read: someone else removed it.
            if (errno != ENOENT) {
                modMessageBox::ShowMessage(
                        QStringLiteral("Error %1 %2: GetAttrib(%3)=0")
                                .arg(errno)
                                .arg(QString::fromLocal8Bit(strerror(errno)), full),
                        modMessageBox::OkOnly);
            }
            continue;
        }
        if (S_ISLNK(st.st_mode)) {
            // A link counts when it leads to a folder inside the walk's root.
            if (::fstatat(dirFd, name.constData(), &st, 0) != 0 || !S_ISDIR(st.st_mode))
                continue;
            const QString target = QFileInfo(full).canonicalFilePath();
            if (target.isEmpty()
                || !(target == m_realRoot
                     || target.startsWith(PartRules::joinPath(m_realRoot, QString()))))
                continue;
        } else if (!S_ISDIR(st.st_mode)) {
            continue;
        }
        // A drive's tree stays on its own file system.
        if (m_driveMode && st.st_dev != self.st_dev)
            continue;
        if (m_visited.contains({quint64(st.st_dev), quint64(st.st_ino)}))
            continue;
        QString partName;
        if (IsPartFolder(full, &partName))
            parts.append(full);
        else
            subfolders.append({full, {quint64(st.st_dev), quint64(st.st_ino)}});
    }
    ::closedir(dir);

    if (pumpAndCheckCancel())
        return {};
    for (const Subfolder &sub : std::as_const(subfolders)) {
        // Reached meanwhile by another way (a link): shown and walked once only.
        if (m_visited.contains(sub.id))
            continue;
        QTreeWidgetItem *child = childNode(node, sub.path, sub.path.section(u'/', -1, -1));
        ScanFolder(child, sub.path);
        if (m_cancel)
            return {};
    }
    return parts;
}

bool FormSelectPart::IsValidPartName(const QString &sName)
{
    if (sName.isEmpty())
        return false;
    if (!ValidateName)
        return true;
    if (!m_manager)
        return false;
    try {
        return Automation::CallByName(m_manager, "ValidatePartName", {sName}).toBool();
    } catch (const ShellError &) {
        return false;
    }
}

bool FormSelectPart::IsPartFolder(const QString &sFolder, QString *sName)
{
    PartRules::PartFolderRule rule;
    rule.exeRequired = ExeRequired;
    rule.sourceRequired = SourceRequired;
    rule.acceptName = [this](const QString &name) {
        return IsValidPartName(name);
    };
    return PartRules::isPartFolder(sFolder, rule, sName);
}

void FormSelectPart::nameChanged(const QString &sText)
{
    const bool bValid = IsValidPartName(sText);
    m_result = bValid ? sText : QString();
    for (const auto &[b, bShown] : {std::pair{cmdOK, SelectButton},
                                    std::pair{cmdPrint, PrintProgramButton},
                                    std::pair{cmdDelete, DeleteProgramButton}}) {
        if (bShown)
            b->setEnabled(bValid);
    }
    if (!bValid && sText.size() == 1) {
        const QSignalBlocker block(txtName);
        txtName->clear();
    }
}

bool FormSelectPart::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtName && txtName->isEnabled()) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
            QTimer::singleShot(0, this, [this] { nameClicked(false); });
        else if (event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton)
            QTimer::singleShot(0, this, [this] { nameClicked(true); });
    }
    return DialogBase::eventFilter(watched, event);
}

void FormSelectPart::nameClicked(bool bAlways)
{
    const bool bTouch = modUtilities::TouchScreenSet();
    if (!bAlways && !bTouch) {
        if (!txtName->text().isEmpty() && SelectButton)
            cmdOK->setEnabled(true);
        return;
    }
    try {
        FormKeyboard keyboard(this);
        const QString text
                = keyboard.InputString(GetResourceString(PartNamePrompt), txtName->text(), -1);
        if (bAlways && text.isEmpty())
            return;
        txtName->setText(text);
        if (!txtName->text().isEmpty() && SelectButton)
            cmdOK->setEnabled(true);
    } catch (const ShellError &e) {
        modReport::ReportError(e);
    }
}

bool FormSelectPart::isQuickTeach(const QString &sPartFolder) const
{
    if (m_quickTeach.isEmpty())
        return false;
    QString quick = m_quickTeach;
    while (quick.size() > 1 && quick.endsWith(u'/'))
        quick.chop(1);
    return sPartFolder.trimmed().compare(quick, Qt::CaseInsensitive) == 0;
}

void FormSelectPart::partClicked(QListWidgetItem *item)
{
    if (!item)
        return;
    txtName->setText(item->text());
    if (DeleteProgramButton) {
        const QString folder = PartRules::joinPath(m_folder, item->text());
        cmdDelete->setEnabled(!isQuickTeach(folder)
                              && !isQuickTeach(item->data(KeyRole).toString()));
    }
}

void FormSelectPart::nodeClicked(QTreeWidgetItem *node)
{
    if (m_busy || !node)
        return;
    const QString key = node->data(0, KeyRole).toString();
    ShowFolder(node, key);
    if (m_cancel)
        return;
    m_folder = key;
    enableAfterWalk();
}

void FormSelectPart::okClicked()
{
    m_result = txtName->text();
    if (MustExist) {
        const QString ini = PartRules::joinPath(PartRules::joinPath(m_folder, m_result),
                                                QStringLiteral("partinfo.ini"));
        if (!PartRules::isFolderName(m_result) || !QFileInfo(ini).isFile()) {
            modMessageBox::ShowMessage(GetResourceString(NotFoundMessage),
                                       modMessageBox::Information,
                                       GetResourceString(NotFoundTitle));
            return;
        }
    }
    done(Accepted);
}

void FormSelectPart::cancelClicked()
{
    m_result.clear();
    if (m_busy) {
        m_cancel = true;
        cmdCancel->setEnabled(false);
        return;
    }
    done(Rejected);
}

void FormSelectPart::reject()
{
    // Esc works like Cancel; during a walk it only stops it.
    if (cmdCancel->isEnabled())
        cancelClicked();
}

void FormSelectPart::deleteClicked()
{
    QListWidgetItem *item = lvParts->currentItem();
    if (!tvMain->currentItem() || !item || m_result.isEmpty()) {
        cmdDelete->setEnabled(false);
        return;
    }
    const QString folder = item->data(KeyRole).toString();
    if (isQuickTeach(folder)) {
        cmdDelete->setEnabled(false);
        return;
    }
    if (yes(FormatResourceString(DeleteQuestion, {m_result, folder}))) {
        const QStringList subfolders
                = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
        bool bGoOn = true;
        if (subfolders.size() == 1)
            bGoOn = yes(FormatResourceString(SubfolderQuestion, {m_result}));
        else if (subfolders.size() > 1)
            bGoOn = yes(QStringLiteral("There are %1 subfolders in %2 that will be deleted.  "
                                       "Do you want to delete everything?")
                                .arg(subfolders.size())
                                .arg(m_result));
        if (bGoOn) {
            DeletePart(folder);
            txtName->clear();
            m_result.clear();
        }
    }
    if (tvMain->isVisible())
        tvMain->setFocus();
}

void FormSelectPart::DeletePart(const QString &sFolder)
{
    try {
        if (!m_manager)
            throw ShellError(Automation::ErrCannotCreate,
                             QStringLiteral("FormSelectPart.DeletePart"),
                             QStringLiteral("The part project manager is not available."));
        Automation::CallByName(m_manager, "OpenProject", {sFolder});
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            Automation::CallByName(m_manager, "DeleteProject", {qint32(winId())});
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
        for (int i = 0; i < lvParts->count(); ++i) {
            if (lvParts->item(i)->data(KeyRole).toString().compare(sFolder, Qt::CaseInsensitive)
                == 0) {
                delete lvParts->takeItem(i);
                break;
            }
        }
    } catch (const ShellError &e) {
        modReport::ReportError(e);
    }
}

void FormSelectPart::printClicked()
{
    QTreeWidgetItem *node = tvMain->currentItem();
    if (!node || m_result.isEmpty()) {
        cmdPrint->setEnabled(false);
        return;
    }
    const QString name = m_result;
    try {
        const QString folder = PartRules::joinPath(node->data(0, KeyRole).toString(), name);
        if (yes(FormatResourceString(PrintQuestion, {name}))) {
            if (!m_manager)
                throw ShellError(Automation::ErrCannotCreate,
                                 QStringLiteral("FormSelectPart.cmdPrint"),
                                 QStringLiteral("The part project manager is not available."));
            Automation::CallByName(m_manager, "PrintTamProject", {folder, name, false});
        }
        lvParts->setFocus();
    } catch (const ShellError &) {
        modMessageBox::ShowMessage(FormatResourceString(PrintFailed, {name}),
                                   modMessageBox::OkOnly | modMessageBox::Exclamation,
                                   GetResourceString(QuestionTitle));
    }
}

void FormSelectPart::listClicked()
{
    QTreeWidgetItem *node = tvMain->currentItem();
    if (!node) {
        cmdList->setEnabled(false);
        return;
    }
    const QString folder = node->data(0, KeyRole).toString();
    if (yes(FormatResourceString(ListQuestion, {folder})))
        PrintPartList(folder);
    if (tvMain->isVisible())
        tvMain->setFocus();
}

void FormSelectPart::PrintPartList(const QString &sFolder)
{
    bool bCursor = false;
    try {
        std::unique_ptr<QObject> list(
                Automation::CreateObject(QStringLiteral("DUZodavevIve.Folder")));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        bCursor = true;
        const QString heading
                = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat)
                  + QLatin1String(" - ") + GetResourceString(ListHeading);
        Automation::CallByName(list.get(), "PrintListOfPpg", {heading, sFolder});
        QApplication::restoreOverrideCursor();
    } catch (const ShellError &e) {
        if (bCursor)
            QApplication::restoreOverrideCursor();
        if (e.number() != CancelledError)
            modReport::ReportError(e);
    }
}

void FormSelectPart::folderClicked()
{
    QTreeWidgetItem *node = tvMain->currentItem();
    if (!node || !m_newFolders)
        return;
    try {
        FormKeyboard keyboard(this);
        const QString name
                = keyboard.InputString(GetResourceString(NewFolderPrompt), QString(), -1);
        if (name.isEmpty())
            return;
        // The name is one component inside the selected folder, never a way out of it.
        if (!PartRules::isFolderName(name)) {
            modMessageBox::ShowMessage(FormatResourceString(FolderNameRefused, {name}),
                                       modMessageBox::OkOnly | modMessageBox::Exclamation,
                                       GetResourceString(NoticeTitle));
            return;
        }
        const QString path = PartRules::joinPath(node->data(0, KeyRole).toString(), name);
        if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) {
            modMessageBox::ShowMessage(FormatResourceString(FolderExists, {path}),
                                       modMessageBox::OkOnly,
                                       GetResourceString(NoticeTitle));
            return;
        }
        if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0)
            throw ShellError(75,
                             QStringLiteral("FormSelectPart.cmdFolder"),
                             QStringLiteral("Path/File access error: %1 (%2)")
                                     .arg(path, QString::fromLocal8Bit(strerror(errno))));
        QTreeWidgetItem *child = childNode(node, path, name);
        tvMain->setCurrentItem(child);
        ShowFolder(child, path);
    } catch (const ShellError &e) {
        modReport::ReportError(e);
    }
}

void FormSelectPart::selectDriveClicked()
{
    QString drive;
    try {
        FormSelectDrive form(this);
        drive = form.SelectDrive();
    } catch (const ShellError &e) {
        modReport::ReportError(e);
        return;
    }
    if (drive.isEmpty())
        return;
    m_driveMode = drive != u'*';
    if (m_driveMode)
        showRoot(drive, drive);
    else
        showRoot(m_root, GetResourceString(RootText));
}
