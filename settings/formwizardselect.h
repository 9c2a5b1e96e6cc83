#pragma once

#include "checkchoicedialog.h"

// Chooses which measure wizard the Measure mode uses: the simple one or the full-featured one.
class FormWizardSelect : public CheckChoiceDialog
{
    Q_OBJECT

public:
    explicit FormWizardSelect(QWidget *parent = nullptr);

    void SetSimple();
    void SetFull();

protected:
    void readState() override;
    bool writeChoice() override;

private:
    CheckPicture *picSimple = nullptr;
    QLabel *lblSimple = nullptr;
    CheckPicture *picFull = nullptr;
    QLabel *lblFull = nullptr;
    QString m_simple;
    QString m_full;
    // The identifier that OK writes.
    QString m_pending;
    // The value name it comes from, for the notice when it is empty.
    QString m_pendingSource;
};
