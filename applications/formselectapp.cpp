/*
 * Runs a touch-sized file browser: a combo of mounted drives, a folder tree that reads each
 * folder's subfolders the first time it opens, and a list of the current folder's files. Choosing
 * a drive, or calling GetPath, goes through showFolder, which rebuilds the tree from the drive's
 * mount point down to the folder. The tree's current folder fills the file list. The selected
 * file's full path, kept in m_path, is what Select accepts and GetPath returns. m_switching keeps
 * showFolder's own drive change from starting another showFolder.
 */
#include "formselectapp.h"

#include "apptouch.h"
#include "modstringres.h"
#include "partrules.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

#include <algorithm>

namespace {

using modStringRes::GetResourceString;

// Item data keys: PathRole holds a tree node's or file item's full path, and FilledRole marks a
// node whose subfolders were read already.
constexpr int PathRole = Qt::UserRole;
constexpr int FilledRole = Qt::UserRole + 1;

QRect screenArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

// The folders a user would open: hidden ones (".name") are left out, as the file list does.
QFileInfoList subfolders(const QString &sFolder)
{
    return QDir(sFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot,
                                       QDir::Name | QDir::IgnoreCase);
}

// Whether sPath lies in (or is) sFolder.
bool within(const QString &sPath, const QString &sFolder)
{
    // The root is special because root plus a slash would be a double slash; elsewhere the slash
    // after the folder keeps /media/usb from containing /media/usb2.
    if (sFolder == u'/')
        return sPath.startsWith(u'/');
    return sPath == sFolder || sPath.startsWith(sFolder + u'/');
}

} // namespace

FormSelectApp::FormSelectApp(QWidget *parent)
    : DialogBase(parent)
    , m_folderIcon(QStringLiteral(":/parts/folder.svg"))
    , m_programIcon(QStringLiteral(":/applications/program.svg"))
    , m_fileIcon(QStringLiteral(":/applications/file.svg"))
{
    setObjectName(QStringLiteral("FormSelectApp"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setCaptionId(this, 42289);

    drvDrive = new QComboBox(this);
    drvDrive->setObjectName(QStringLiteral("drvDrive"));
    drvDrive->setAccessibleName(GetResourceString(42666));
    drvDrive->view(); // made now, so that the load makes its rows a finger high
    dirDirectory = new QTreeWidget(this);
    dirDirectory->setObjectName(QStringLiteral("dirDirectory"));
    dirDirectory->setAccessibleName(GetResourceString(42667));
    dirDirectory->setHeaderHidden(true);
    dirDirectory->setColumnCount(1);
    dirDirectory->header()->setStretchLastSection(true);
    // A touch on a folder opens it: the branch mark beside it is too small for a finger.
    dirDirectory->setExpandsOnDoubleClick(false);
    AppTouch::scrollByTouch(dirDirectory);
    filFiles = new QListWidget(this);
    filFiles->setObjectName(QStringLiteral("filFiles"));
    filFiles->setAccessibleName(GetResourceString(42668));
    filFiles->setUniformItemSizes(true);
    AppTouch::scrollByTouch(filFiles);
    cmdSelect = commandButton("cmdSelect", 40004);
    cmdSelect->setDefault(true);
    cmdCancel = commandButton("cmdCancel", 40005);
    setTabOrder(drvDrive, dirDirectory);
    setTabOrder(dirDirectory, filFiles);
    setTabOrder(filFiles, cmdSelect);
    setTabOrder(cmdSelect, cmdCancel);

    connect(drvDrive, &QComboBox::currentIndexChanged, this, &FormSelectApp::driveChanged);
    connect(dirDirectory, &QTreeWidget::itemExpanded, this, &FormSelectApp::fillChildren);
    // Clicking a folder opens it, and itemExpanded then reads its subfolders.
    connect(dirDirectory, &QTreeWidget::itemClicked, this, [](QTreeWidgetItem *node) {
        node->setExpanded(true);
    });
    // A change of current folder, by click, keys or showFolder, refills the file list.
    connect(dirDirectory, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
        folderChosen(node);
    });
    connect(filFiles, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        fileChosen(item);
    });
    // Both signals go to fileChosen, so a click on the current file, which leaves the current item
    // unchanged, still updates the path.
    connect(filFiles, &QListWidget::itemClicked, this, &FormSelectApp::fileChosen);
    // A file opened as in a file manager (double click, Enter on it) is chosen at once.
    const auto open = [this](QListWidgetItem *item) {
        if (!item)
            return;
        filFiles->setCurrentItem(item);
        fileChosen(item);
        if (!m_path.isEmpty())
            done(Accepted);
    };
    connect(filFiles, &QListWidget::itemDoubleClicked, this, open);
    connect(filFiles, &QListWidget::itemActivated, this, open);
    connect(cmdSelect, &QPushButton::clicked, this, [this] {
        if (!m_path.isEmpty())
            done(Accepted);
    });
    connect(cmdCancel, &QPushButton::clicked, this, &FormSelectApp::reject);
}

QString FormSelectApp::GetPath()
{
    load();
    // Select starts disabled; only fileChosen with a selected file enables it.
    cmdSelect->setEnabled(false);
    fillDrives();
    QString start = QFileInfo(InitialFolder).isDir() ? InitialFolder : QStringLiteral("/usr/bin");
    if (!QFileInfo(start).isDir())
        start = QDir::homePath();
    // Made absolute and clean so showFolder can match it against mount points: /usr/bin/../lib
    // becomes /usr/lib.
    showFolder(QDir::cleanPath(QFileInfo(start).absoluteFilePath()));
    if (exec() != Accepted)
        m_path.clear();
    return m_path;
}

QString FormSelectApp::currentFolder() const
{
    const QTreeWidgetItem *node = dirDirectory->currentItem();
    return node ? node->data(0, PathRole).toString() : QString();
}

void FormSelectApp::reject()
{
    m_path.clear();
    DialogBase::reject();
}

void FormSelectApp::fillDrives()
{
    // Blocked so that clearing and refilling the combo does not call driveChanged and rebuild the
    // tree.
    const QSignalBlocker blocker(drvDrive);
    drvDrive->clear();
    QList<PartRules::Drive> drives = PartRules::mountedDrives();
    // The root is always there to browse from, whatever the mount table says.
    if (std::none_of(drives.cbegin(), drives.cend(), [](const PartRules::Drive &d) {
            return d.mountPoint == u'/';
        }))
        drives.prepend(PartRules::Drive{QStringLiteral("/"), QString(), QString()});
    for (const PartRules::Drive &drive : std::as_const(drives)) {
        // Each row shows the caption and mount point; the mount point is also its data, which
        // showFolder matches against, and its tip.
        drvDrive->addItem(PartRules::driveCaption(drive) + QStringLiteral("  \u2014  ")
                                  + drive.mountPoint,
                          drive.mountPoint);
        drvDrive->setItemData(drvDrive->count() - 1, drive.mountPoint, Qt::ToolTipRole);
    }
}

void FormSelectApp::driveChanged(int index)
{
    // showFolder sets the index itself with m_switching on; without this guard, the tree would
    // start over from the drive's mount point and lose the folder being shown.
    if (m_switching || index < 0)
        return;
    showFolder(drvDrive->itemData(index).toString());
}

void FormSelectApp::showFolder(const QString &sFolder)
{
    // The drive that holds the folder: the one with the longest mount point it lies in.
    int drive = -1;
    qsizetype longest = -1;
    for (int i = 0; i < drvDrive->count(); ++i) {
        const QString mount = drvDrive->itemData(i).toString();
        // With mounts / and /media/usb, the folder /media/usb/apps picks /media/usb, the longer of
        // the two that hold it.
        if (within(sFolder, mount) && mount.size() > longest) {
            drive = i;
            longest = mount.size();
        }
    }
    // Only a path not starting with a slash lies in no drive, since the root is always listed; the
    // view is then left as it was.
    if (drive < 0)
        return;
    m_switching = true;
    drvDrive->setCurrentIndex(drive);
    m_switching = false;
    const QString mount = drvDrive->itemData(drive).toString();

    dirDirectory->clear();
    auto *node = new QTreeWidgetItem(dirDirectory, QStringList(mount));
    node->setData(0, PathRole, mount);
    node->setIcon(0, m_folderIcon);
    node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    // Down the tree to the folder, opening each level on the way.
    const QStringList steps = sFolder.mid(mount.size()).split(u'/', Qt::SkipEmptyParts);
    for (const QString &step : steps) {
        fillChildren(node);
        node->setExpanded(true);
        QTreeWidgetItem *next = nullptr;
        for (int i = 0; i < node->childCount() && !next; ++i) {
            if (node->child(i)->text(0) == step)
                next = node->child(i);
        }
        // A step with no matching subfolder, such as a hidden one, ends the walk at the deepest
        // folder found.
        if (!next)
            break;
        node = next;
    }
    // Making it current emits currentItemChanged, which fills the file list for it.
    dirDirectory->setCurrentItem(node);
    dirDirectory->scrollToItem(node, QAbstractItemView::PositionAtCenter);
}

void FormSelectApp::fillChildren(QTreeWidgetItem *node)
{
    // Each node reads its subfolders once; later expansions of the same node keep them.
    if (node->data(0, FilledRole).toBool())
        return;
    node->setData(0, FilledRole, true);
    const QString folder = node->data(0, PathRole).toString();
    for (const QFileInfo &info : subfolders(folder)) {
        auto *child = new QTreeWidgetItem(node, QStringList(info.fileName()));
        child->setData(0, PathRole, PartRules::joinPath(folder, info.fileName()));
        child->setIcon(0, m_folderIcon);
        child->setToolTip(0, child->data(0, PathRole).toString());
        child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    // Nodes show a branch mark until they are read; a folder found to have no subfolders loses the
    // mark.
    if (node->childCount() == 0)
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

void FormSelectApp::folderChosen(QTreeWidgetItem *node)
{
    fillFiles(node ? node->data(0, PathRole).toString() : QString());
}

void FormSelectApp::fillFiles(const QString &sFolder)
{
    // Signals are blocked while the list is cleared, so m_path and Select are reset here directly.
    const QSignalBlocker blocker(filFiles);
    filFiles->clear();
    m_path.clear();
    cmdSelect->setEnabled(false);
    if (sFolder.isEmpty())
        return;
    const QString program = GetResourceString(42664);
    const QString file = GetResourceString(42665);
    const QFileInfoList files
            = QDir(sFolder).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &info : files) {
        // Executable files get the program icon and description, others the file icon; the
        // description role tells assistive tools which one it is.
        const bool executable = info.isExecutable();
        auto *item = new QListWidgetItem(
                executable ? m_programIcon : m_fileIcon, info.fileName(), filFiles);
        item->setData(Qt::AccessibleDescriptionRole, executable ? program : file);
        item->setData(PathRole, PartRules::joinPath(sFolder, info.fileName()));
    }
}

void FormSelectApp::fileChosen(QListWidgetItem *item)
{
    // A current item that is not selected gives an empty path, which disables Select.
    m_path = item && item->isSelected() ? item->data(PathRole).toString() : QString();
    cmdSelect->setEnabled(!m_path.isEmpty());
}

void FormSelectApp::layoutControls()
{
    const QRect area = screenArea();
    const int frame = 40; // title bar and borders of a window manager
    const int buttonW = commandWidth({cmdSelect, cmdCancel});
    const int buttonH = px(screenRes().CmdButtonHeight());
    const int margin = px(120);
    const int gap = px(180);

    QFont listFont = filFiles->font();
    listFont.setPointSize(screenRes().CmdButtonFontSize());
    drvDrive->setFont(listFont);
    // Icons are half a button high but never under 16: buttonH 48 gives 24, and buttonH 24 gives
    // 16.
    const int iconSize = std::max(16, buttonH / 2);
    dirDirectory->setIconSize(QSize(iconSize, iconSize));
    filFiles->setIconSize(QSize(iconSize, iconSize));

    // Two panes side by side, each 3 buttons and a bit wide where the screen has room.
    int side = 3 * px(screenRes().CmdButtonWidth()) + px(360);
    side = std::min(side, (area.width() - 3 * margin - frame / 2) / 2);
    // The lower bound comes after the screen cap, so on a narrow screen the panes still hold both
    // buttons and their gap: buttonW 150 and px(120) at 12 give at least 156 each.
    side = std::max(side, (2 * buttonW + px(120) + 1) / 2);
    const int fixedH = margin + buttonH + margin + gap + buttonH + margin;
    // The pane height is what the screen leaves, kept between three button heights and five
    // quarters of the pane width: side 400 allows at most 500.
    const int paneH = std::clamp(area.height() - frame - fixedH, 3 * buttonH, side * 5 / 4);
    const int width = 2 * side + margin;

    drvDrive->setGeometry(margin, margin, width, buttonH);
    const int top = margin + buttonH + margin;
    dirDirectory->setGeometry(margin, top, side, paneH);
    filFiles->setGeometry(margin + side + margin, top, side, paneH);
    const int buttonsTop = top + paneH + gap;
    cmdCancel->setFixedSize(buttonW, buttonH);
    cmdCancel->move(margin + width - buttonW, buttonsTop);
    cmdSelect->setFixedSize(buttonW, buttonH);
    cmdSelect->move(cmdCancel->x() - px(120) - buttonW, buttonsTop);
    setFixedSize(width + 2 * margin, buttonsTop + buttonH + margin);
}
