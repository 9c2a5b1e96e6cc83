#pragma once

#include "applicationlist.h"
#include "dialogbase.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

// What the add and remove dialogs share: the list of programs, the name and command fields with
// their titles, the notice about names listed once, and showing a listed entry in the fields.
class ApplicationDialog : public DialogBase
{
    Q_OBJECT

protected:
    explicit ApplicationDialog(QWidget *parent);

    void showEvent(QShowEvent *event) override;
    // Reads the list again into m_list; a failure is reported and keeps what was read before it.
    void readList();
    // Puts a listed entry's name and command line into the fields; both are emptied when the
    // item is not listed or cannot be read. True when it is listed.
    bool showEntry(const QListWidgetItem *item);
    // The part of the screen a dialog may cover.
    static QRect screenArea();

    QListWidget *lstPrograms = nullptr;
    QLabel *lblAppName = nullptr;
    QLineEdit *txtAppName = nullptr;
    QLabel *lblAppCommand = nullptr;
    QLineEdit *txtAppCommand = nullptr;
    ApplicationList m_list;

private:
    bool m_shown = false;
};
