#include "formselectmachine.h"

#include "helpids.h"
#include "storekeys.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

FormSelectMachine::FormSelectMachine(QWidget *parent)
    : DialogBase(parent)
{
    setObjectName(QStringLiteral("FormSelectMachine"));
    lblPrompt = new QLabel(this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setWordWrap(true);
    cmdOnline = commandButton("cmdOnline", 42073);
    cmdOffline = commandButton("cmdOffline", 42075);
    cmdCancel = commandButton("cmdCancel", 40005);
    cmdHelp = commandButton("cmdHelp", 40008);
    setCaptionId(this, 42210);
    setHelpContextId(IDH_SELECT_MACHINE);
    connect(cmdOnline, &QPushButton::clicked, this, [this] { choose(StoreKeys::onlineMachine); });
    connect(cmdOffline, &QPushButton::clicked, this, [this] { choose(StoreKeys::offlineMachine); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { choose(QString()); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { emit helpRequested(HelpContextId()); });
}

QString FormSelectMachine::SelectMachine(const QString &sPrompt)
{
    lblPrompt->setText(sPrompt);
    lblPrompt->setAccessibleName(sPrompt);
    m_chosenKey.clear();
    load();
    exec();
    return m_chosenKey;
}

void FormSelectMachine::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        cmdHelp->click();
        return;
    }
    DialogBase::keyPressEvent(event);
}

void FormSelectMachine::choose(const QString &sKey)
{
    m_chosenKey = sKey;
    accept();
}

void FormSelectMachine::layoutControls()
{
    const int buttonW = commandWidth({cmdOnline, cmdOffline, cmdCancel, cmdHelp});
    const int buttonH = px(screenRes().CmdButtonHeight());
    const int gap = px(90);
    const int margin = px(120);
    QFont f = lblPrompt->font();
    f.setPointSize(screenRes().LabelFontSize());
    lblPrompt->setFont(f);
    const int promptW = 4 * buttonW + 3 * gap;
    const int promptH = lblPrompt->heightForWidth(promptW) > 0 ? lblPrompt->heightForWidth(promptW)
                                                               : lblPrompt->sizeHint().height();
    lblPrompt->setGeometry(margin, margin, promptW, promptH);
    const int top = lblPrompt->geometry().bottom() + 1 + margin;
    // Right to left from the prompt's right edge: Help, Cancel, Off-line, On-line.
    int right = lblPrompt->geometry().right() + 1;
    for (QPushButton *b : {cmdHelp, cmdCancel, cmdOffline, cmdOnline}) {
        b->setFixedSize(buttonW, buttonH);
        b->move(right - buttonW, top);
        right -= buttonW + gap;
    }
    setFixedSize(promptW + 2 * margin, top + buttonH + px(60));
}
