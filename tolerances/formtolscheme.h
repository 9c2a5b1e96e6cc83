#pragma once

#include "dialogbase.h"
#include "tolschememodel.h"

#include <array>

class ContextManager;
class NumericBox;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QRadioButton;

// Looks at, creates, saves, deletes and selects the tolerance schemes, and switches nominal
// guessing. exec() shows it; it does not open when the schemes cannot be read.
class FormTolScheme : public DialogBase
{
    Q_OBJECT

public:
    explicit FormTolScheme(ContextManager &contexts, QWidget *parent = nullptr);

    int exec() override;
    // Close asks before dropping changes, also for Esc and the window's close button.
    void reject() override;

    bool modified() const { return bModified; }

protected:
    void layoutControls() override;
    void showEvent(QShowEvent *event) override;

private:
    void LoadSchemes();
    void ShowScheme(const QString &name);
    // Writes the values on display into the scheme name; false after a refusal or a failure,
    // both already told.
    bool SaveScheme(const QString &name);
    bool fieldsAreNumbers();
    TolSchemeModel::Scheme displayed() const;
    void edited();
    void reportDuplicates();
    bool dropChanges();

    void cmdSelect_Click();
    void cmdNew_Click();
    void cmdDelete_Click();
    void cmdClose_Click();

    int gridColumnsThatFit(QWidget *body, int span);
    void layoutFeatures(int columns);

    QLabel *lblSchemeName = nullptr;
    QComboBox *cboSchemeList = nullptr;
    QLabel *lblInformation = nullptr;
    std::array<QLabel *, TolSchemeModel::ToleranceCount> lblTolerance{};
    std::array<NumericBox *, TolSchemeModel::ToleranceCount> txtTolerance{};
    QWidget *fraFeatures = nullptr;
    std::array<QLabel *, TolSchemeModel::FeatureCount> lblFeature{};
    std::array<std::array<QRadioButton *, 3>, TolSchemeModel::FeatureCount> optFeature{};
    std::array<QButtonGroup *, TolSchemeModel::FeatureCount> m_groups{};
    QList<QLabel *> m_headings;
    QCheckBox *chkGuessing = nullptr;
    QPushButton *cmdClose = nullptr;
    QPushButton *cmdSelect = nullptr;
    QPushButton *cmdNew = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdHelp = nullptr;

    ContextManager &m_contexts;
    TolSchemeModel m_model;
    bool bModified = false;
    QString m_shownName;
    std::array<qint16, TolSchemeModel::FeatureCount> m_classes{};
    bool m_readable = true;
    bool m_showing = false; // fields filled by ShowScheme are no edits
    bool m_duplicatesTold = false;
};
