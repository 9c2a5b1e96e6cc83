#pragma once

#include "applicationlist.h"
#include "dialogbase.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// Removes a program from the application list; the list is in the store's order and the chosen
// entry's name and command line show below it.
class FormAppRemove : public DialogBase
{
    Q_OBJECT

public:
    explicit FormAppRemove(QWidget *parent = nullptr);

protected:
    void layoutControls() override;
    void showEvent(QShowEvent *event) override;

private:
    void loadList();
    void programClicked(QListWidgetItem *item);
    void removeClicked();

    QListWidget *lstPrograms = nullptr;
    QLabel *lblAppName = nullptr;
    QLineEdit *txtAppName = nullptr;
    QLabel *lblAppCommand = nullptr;
    QLineEdit *txtAppCommand = nullptr;
    QPushButton *cmdRemove = nullptr;
    QPushButton *cmdClose = nullptr;
    QPushButton *cmdHelp = nullptr;

    ApplicationList m_list;
    bool m_shown = false;
};
