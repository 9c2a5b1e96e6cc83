#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

// Lets the operator tick the part programs to export. Rows are the parts found in the
// repository: the part's name and the folder it lies in, relative to the repository root.
class ExportDialog : public QDialog
{
    Q_OBJECT

public:
    struct Part
    {
        QString name;
        QString relative;
    };

    ExportDialog(const QList<Part> &parts, qint32 lLanguage, QWidget *parent = nullptr);

    // The ticked parts' folders, relative to the repository root.
    QStringList chosen() const;

private:
    void setAll(bool bChecked);
    void updateButtons();

    QLabel *lblChoose = nullptr;
    QTreeWidget *lvParts = nullptr;
    QPushButton *cmdSelectAll = nullptr;
    QPushButton *cmdSelectNone = nullptr;
    QPushButton *cmdExport = nullptr;
    QPushButton *cmdCancel = nullptr;
    Qt::CheckState m_pressedState = Qt::Unchecked;
};
