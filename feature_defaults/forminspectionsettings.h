#pragma once

#include "dialogbase.h"
#include "featuredefaults.h"

class ContextManager;
class MinPointsBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class TouchTabWidget;
class QWidget;

// The feature default settings of the current user: per feature type the report rows and the
// minimum number of points, per kind of tolerance the report columns. Works on the working copy;
// Accept writes it, Save writes the saved defaults and copies them to the working copy.
class FormInspectionSettings : public DialogBase
{
    Q_OBJECT

public:
    explicit FormInspectionSettings(ContextManager &contexts, QWidget *parent = nullptr);

    // Loads the current user's working copy and shows the dialog modally; returns when closed.
    void Invoke();

protected:
    void loadTexts() override;
    void layoutControls() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowPage(int n);
    void featureTypeChanged(int index);
    void LoadRowsTab();
    void SaveRowsTab(int iCurrentRowIndex);
    void fillAvailableRows();
    void addRow();
    void removeRow();
    void removeAllRows();
    void activePlaneClicked(bool bChecked);
    // Shows 42377 and puts the operator back in the field when its number is below the least
    // minimum of the current type; false then.
    bool checkMinPoints();

    void columnKindChanged(int index);
    void LoadColumnsTab();
    void SaveColumnsTab(int iColumnIndex);
    qint32 columnKind() const;
    void fillAvailableColumns();
    void addColumn();
    void removeColumn();
    void removeAllColumns();

    void commit(bool bUseDefaults);
    void useDefaults();

    ContextManager &m_contexts;
    FeatureDefaults m_model;
    int m_currentType = -1;
    int iIndex = -1;
    bool Loading = false;
    bool RowsReady = false;
    bool ColumnsReady = false;

    TouchTabWidget *tabMain = nullptr;
    QWidget *picPage0 = nullptr;
    QWidget *picPage1 = nullptr;

    QLabel *lblFeatureType = nullptr;
    QComboBox *cboFeatureType = nullptr;
    QLabel *lblMinPoints = nullptr;
    MinPointsBox *txtMinPoints = nullptr;
    QCheckBox *chkActivePlane = nullptr;
    QLabel *lblAvail1 = nullptr;
    QLabel *lblSel1 = nullptr;
    QListWidget *lstDefaults = nullptr;
    QListWidget *lstSelectedDefaults = nullptr;
    QPushButton *cmdAddDefault = nullptr;
    QPushButton *cmdRemDefault = nullptr;
    QPushButton *cmdRemAllDefault = nullptr;

    QLabel *lblColumns = nullptr;
    QComboBox *cboColumns = nullptr;
    QLabel *lblAvail2 = nullptr;
    QLabel *lblSel2 = nullptr;
    QListWidget *lstVariables = nullptr;
    QListWidget *lstSelectedVariables = nullptr;
    QPushButton *cmdAddVariables = nullptr;
    QPushButton *cmdRemVariables = nullptr;
    QPushButton *cmdRemAllVariables = nullptr;

    QPushButton *cmdAccept = nullptr;
    QPushButton *cmdDefault = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdHelp = nullptr;
};
