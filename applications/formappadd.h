#pragma once

#include "applicationlist.h"
#include "dialogbase.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// Adds a program to the application list: a name and a command line, typed or browsed to. The
// list above shows the programs already there, sorted by name.
class FormAppAdd : public DialogBase
{
    Q_OBJECT

public:
    explicit FormAppAdd(QWidget *parent = nullptr);

protected:
    void layoutControls() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void loadList();
    void enableAdd();
    void programClicked(QListWidgetItem *item);
    void textClicked(QLineEdit *box);
    void browseClicked();
    void addClicked();

    QLabel *lblApplication = nullptr;
    QListWidget *lstPrograms = nullptr;
    QLabel *lblAppName = nullptr;
    QLineEdit *txtAppName = nullptr;
    QLabel *lblAppCommand = nullptr;
    QLineEdit *txtAppCommand = nullptr;
    QPushButton *cmdBrowse = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdClose = nullptr;
    QPushButton *cmdHelp = nullptr;

    ApplicationList m_list;
    bool m_shown = false;
};
