#pragma once

#include "dialogbase.h"
#include "partrules.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QPointer>
#include <QSet>
#include <QVariant>

#include <utility>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The part program finder: the repository's folder tree, the part programs of the selected
// folder and the name box, with the maintenance buttons its caller asks for (delete, print,
// list, new folder, drive). Configured through its properties, then SelectPart() or exec().
class FormSelectPart : public DialogBase
{
    Q_OBJECT

public:
    // manager: the run's part project manager, which judges names, deletes and prints; may be
    // nullptr for callers that need none of these.
    explicit FormSelectPart(QObject *manager, QWidget *parent = nullptr);

    QString Title;
    QVariant HelpId;
    bool ExeRequired = false;
    bool SourceRequired = false;
    bool MustExist = false;
    bool RepositoryOnly = false;
    bool ValidateName = true;
    bool SelectButton = true;
    bool ListProgramsButton = false;
    bool PrintProgramButton = false;
    bool DeleteProgramButton = false;
    // The folder whose parts are listed.
    QString Folder() const { return m_folder; }

    // Shows the dialog modally; the chosen part's name, "" when cancelled.
    QString SelectPart();
    // Shows it modally without reading a result (the maintenance command).
    int exec() override;

    void reject() override;

    bool isBusy() const { return m_busy; }

protected:
    void layoutControls() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyProperties();
    void firstActivation();
    void showRoot(const QString &sRoot, const QString &sText);
    void ShowFolder(QTreeWidgetItem *node, const QString &sPath);
    QStringList ScanFolder(QTreeWidgetItem *node, const QString &sPath);
    bool IsPartFolder(const QString &sFolder, QString *sName);
    bool IsValidPartName(const QString &sName);
    QTreeWidgetItem *childNode(QTreeWidgetItem *node, const QString &sKey, const QString &sText);
    void setBusyCursor(bool bBusy);
    bool pumpAndCheckCancel();

    void nameChanged(const QString &sText);
    void nameClicked(bool bAlways);
    void partClicked(QListWidgetItem *item);
    void nodeClicked(QTreeWidgetItem *node);
    void okClicked();
    void cancelClicked();
    void deleteClicked();
    void printClicked();
    void listClicked();
    void folderClicked();
    void selectDriveClicked();
    void DeletePart(const QString &sFolder);
    void PrintPartList(const QString &sFolder);
    void enableAfterWalk();
    bool isQuickTeach(const QString &sPartFolder) const;

    QPointer<QObject> m_manager;
    // One icon each, shared by every row: an icon per row would read its drawing per row.
    QIcon m_folderIcon;
    QIcon m_partIcon;

    QTreeWidget *tvMain = nullptr;
    QListWidget *lvParts = nullptr;
    QLineEdit *txtName = nullptr;
    QLabel *lblName = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdList = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdFolder = nullptr;
    QPushButton *cmdSelectDrive = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdHelp = nullptr;

    QString m_root;
    QString m_quickTeach;
    QString m_result;
    QString m_folder;
    bool m_newFolders = true;
    bool m_busy = false;
    bool m_cancel = false;
    bool m_activated = false;
    bool m_loaded = false;
    // The tree shows a drive: the walk stays on its file system.
    bool m_driveMode = false;
    // The directories of this walk (device, inode) and the real path of its root: a link is
    // followed once and never out of the root.
    QSet<std::pair<quint64, quint64>> m_visited;
    QString m_realRoot;
    // Since the last event pump of a walk.
    QElapsedTimer m_pumpClock;
};
