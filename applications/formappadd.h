#pragma once

#include "applicationdialog.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// Adds a program to the application list: a name and a command line, typed or browsed to. The
// list above shows the programs already there, sorted by name.
class FormAppAdd : public ApplicationDialog
{
    Q_OBJECT

public:
    explicit FormAppAdd(QWidget *parent = nullptr);

protected:
    void layoutControls() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadList();
    void enableAdd();
    void programClicked(QListWidgetItem *item);
    void textClicked(QLineEdit *box);
    void browseClicked();
    void addClicked();

    QLabel *lblApplication = nullptr;
    QPushButton *cmdBrowse = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdClose = nullptr;
    QPushButton *cmdHelp = nullptr;
};
