#pragma once

#include "dialogbase.h"

#include <QIcon>

class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// Browses the mounted drives for a program file: a drive, its folder tree and the files of the
// chosen folder, programs marked. Paths use "/".
class FormSelectApp : public DialogBase
{
    Q_OBJECT

public:
    explicit FormSelectApp(QWidget *parent = nullptr);

    // The folder shown first; one that does not exist gives /usr/bin, or the home folder.
    QString InitialFolder;

    // Shows the dialog modally; the chosen file's full path, "" when cancelled.
    QString GetPath();

    // The folder whose files are listed.
    QString currentFolder() const;

    // Cancel, Esc: no path.
    void reject() override;

protected:
    void layoutControls() override;

private:
    void fillDrives();
    void driveChanged(int index);
    void showFolder(const QString &sFolder);
    void folderChosen(QTreeWidgetItem *node);
    void fillChildren(QTreeWidgetItem *node);
    void fillFiles(const QString &sFolder);
    void fileChosen(QListWidgetItem *item);

    QComboBox *drvDrive = nullptr;
    QTreeWidget *dirDirectory = nullptr;
    QListWidget *filFiles = nullptr;
    QPushButton *cmdSelect = nullptr;
    QPushButton *cmdCancel = nullptr;

    QIcon m_folderIcon;
    QIcon m_programIcon;
    QIcon m_fileIcon;
    QString m_path;
    bool m_switching = false;
};
