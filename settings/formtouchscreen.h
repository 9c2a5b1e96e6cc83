#pragma once

#include "checkchoicedialog.h"

class ContextManager;

// Records whether the machine has a touch screen; a running machine context learns it at once.
class FormTouchScreen : public CheckChoiceDialog
{
    Q_OBJECT

public:
    explicit FormTouchScreen(ContextManager &contexts, QWidget *parent = nullptr);

    void SetTouch(bool b);

protected:
    void readState() override;
    bool writeChoice() override;

private:
    ContextManager &m_contexts;
    CheckPicture *picYes = nullptr;
    QLabel *lblYes = nullptr;
    CheckPicture *picNo = nullptr;
    QLabel *lblNo = nullptr;
    bool m_pending = false;
};
