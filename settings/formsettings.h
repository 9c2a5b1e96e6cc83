#pragma once

#include "dialogbase.h"
#include "numericfield.h"
#include "settingsmodel.h"

#include <array>

class ContextManager;
class NumericBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TouchTabWidget;
class QWidget;

// The measuring settings of the current user, the user alignment command and the language of
// the next start, on four tabs. Shows and drives a SettingsModel; nothing is written before OK.
class FormSettings : public DialogBase
{
    Q_OBJECT

public:
    explicit FormSettings(ContextManager &contexts, QWidget *parent = nullptr);

    // Reads the settings, shows the dialog modally and returns when it has closed (always 0).
    qint16 Invoke();

protected:
    void loadTexts() override;
    void layoutControls() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRadioButton *option(QGroupBox *frame, const char *name, qint32 lCaptionId);
    QGroupBox *frame(QWidget *page, const char *name, qint32 lCaptionId);
    void buildSystemPage();
    void buildDccPage();
    void buildTolerancePage();
    void buildAlignPage();
    void readDecimals();
    void enableTableSpeed();

    void showTexts();
    void takeTexts();
    void showUnitCaptions();
    void tabChanged(int index);
    void unitsClicked(bool bInch);
    // Shows why OK or a unit switch was refused and puts the operator on the field.
    void refuse(const SettingsModel::Refusal &refusal);
    QString fieldCaption(NumericField::Id id) const;
    void okClicked();
    void selectPartClicked();
    void editUserAlign();

    ContextManager &m_contexts;
    SettingsModel m_model;
    bool m_loading = false;

    TouchTabWidget *tabSettings = nullptr;
    QWidget *picSystem = nullptr;
    QWidget *picDCC = nullptr;
    QWidget *picTolerance = nullptr;
    QWidget *picAlign = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdHelp = nullptr;

    QGroupBox *fraUnits = nullptr;
    QRadioButton *optInch = nullptr;
    QRadioButton *optMetric = nullptr;
    QGroupBox *fraTouchMode = nullptr;
    QRadioButton *optQualify = nullptr;
    QRadioButton *optNonQualify = nullptr;
    QGroupBox *fraAutoDatum = nullptr;
    QRadioButton *optAutoDatumOn = nullptr;
    QRadioButton *optAutoDatumOff = nullptr;
    QLabel *lblLanguage = nullptr;
    QComboBox *cmbLanguage = nullptr;
    QLabel *lblSphereUnit = nullptr;

    QGroupBox *fraMoveTolerance = nullptr;
    QGroupBox *fraTouchtolerances = nullptr;
    std::array<QLabel *, 13> lblMetric{};

    QGroupBox *fraToleranceMode = nullptr;
    QRadioButton *optLimit = nullptr;
    QRadioButton *optBilateral = nullptr;
    QGroupBox *fraTruePosition = nullptr;
    QRadioButton *optRFS = nullptr;
    QRadioButton *optMMC = nullptr;
    QGroupBox *fraToleranceMethod = nullptr;
    QRadioButton *optANSI = nullptr;
    QRadioButton *optISO = nullptr;
    QRadioButton *optDIN = nullptr;
    QGroupBox *fraRemeasure = nullptr;
    QRadioButton *optRemeasureOn = nullptr;
    QRadioButton *optRemeasureOff = nullptr;
    QGroupBox *fraDisplayMode = nullptr;
    QRadioButton *optRectangular = nullptr;
    QRadioButton *optPolar = nullptr;

    QLabel *lblUserAlign = nullptr;
    QLineEdit *txtUserAlign = nullptr;
    QPushButton *cmdSelectPart = nullptr;
    QPushButton *cmdAlignDefault = nullptr;

    // The fifteen numeric boxes and their labels, by field.
    std::array<NumericBox *, NumericField::Count> m_boxes{};
    std::array<QLabel *, NumericField::Count> m_labels{};
};
