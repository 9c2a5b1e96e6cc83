#pragma once

#include "applicationdialog.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// Removes a program from the application list; the list is in the store's order and the chosen
// entry's name and command line show below it.
class FormAppRemove : public ApplicationDialog
{
    Q_OBJECT

public:
    explicit FormAppRemove(QWidget *parent = nullptr);

protected:
    void layoutControls() override;

private:
    void loadList();
    void programClicked(QListWidgetItem *item);
    void removeClicked();

    QPushButton *cmdRemove = nullptr;
    QPushButton *cmdClose = nullptr;
    QPushButton *cmdHelp = nullptr;
};
