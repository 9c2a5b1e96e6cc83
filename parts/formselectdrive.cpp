#include "formselectdrive.h"

#include "partrules.h"
#include "touchrows.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int PathRole = Qt::UserRole;

// An option a finger can touch anywhere on its row, not only on its circle and text.
class RowOption : public QRadioButton
{
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

} // namespace

FormSelectDrive::FormSelectDrive(QWidget *parent)
    : DialogBase(parent)
{
    setObjectName(QStringLiteral("FormSelectDrive"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    fraDrive = new QGroupBox(this);
    fraDrive->setObjectName(QStringLiteral("fraDrive"));
    optDrive0 = new RowOption(fraDrive);
    optDrive0->setObjectName(QStringLiteral("optDrive0"));
    optDrive1 = new RowOption(fraDrive);
    optDrive1->setObjectName(QStringLiteral("optDrive1"));
    setCaptionId(optDrive0, 40100);
    setCaptionId(optDrive1, 40099);
    lblSelectDrive = new QLabel(this);
    lblSelectDrive->setObjectName(QStringLiteral("lblSelectDrive"));
    setCaptionId(lblSelectDrive, 40098);
    drvSelect = new QListWidget(this);
    drvSelect->setObjectName(QStringLiteral("drvSelect"));
    drvSelect->setTextElideMode(Qt::ElideMiddle);
    lblSelectDrive->setBuddy(drvSelect);
    cmdOK = commandButton("cmdOK", 40004);
    cmdCancel = commandButton("cmdCancel", 40005);
    setCaptionId(this, 40101);

    connect(optDrive0, &QRadioButton::toggled, this, &FormSelectDrive::optionChanged);
    connect(optDrive1, &QRadioButton::toggled, this, &FormSelectDrive::optionChanged);
    connect(drvSelect, &QListWidget::currentRowChanged, this, &FormSelectDrive::driveChanged);
    connect(cmdOK, &QPushButton::clicked, this, [this] { done(Accepted); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        m_result.clear();
        done(Rejected);
    });
}

QString FormSelectDrive::SelectDrive()
{
    load();
    exec();
    return m_result;
}

void FormSelectDrive::loadTexts()
{
    drvSelect->clear();
    for (const PartRules::Drive &drive : PartRules::mountedDrives()) {
        auto *item = new QListWidgetItem(PartRules::driveCaption(drive)
                                                 + QStringLiteral("  \u2014  ") + drive.mountPoint,
                                         drvSelect);
        item->setData(PathRole, drive.mountPoint);
        item->setToolTip(drive.mountPoint);
    }
    if (drvSelect->count() > 0)
        drvSelect->setCurrentRow(0);
    optDrive0->setChecked(true);
    optionChanged();
}

void FormSelectDrive::optionChanged()
{
    const bool bDrive = optDrive1->isChecked();
    lblSelectDrive->setEnabled(bDrive);
    drvSelect->setEnabled(bDrive);
    if (!bDrive) {
        m_result = QStringLiteral("*");
        return;
    }
    driveChanged();
}

void FormSelectDrive::driveChanged()
{
    if (!optDrive1->isChecked())
        return;
    const QListWidgetItem *item = drvSelect->currentItem();
    // No drive to offer: the repository stays the choice.
    m_result = item ? item->data(PathRole).toString() : QStringLiteral("*");
}

void FormSelectDrive::closeEvent(QCloseEvent *event)
{
    // The close box answers as OK does.
    event->accept();
    done(Accepted);
}

void FormSelectDrive::reject()
{
    // Esc is Cancel.
    m_result.clear();
    DialogBase::reject();
}

void FormSelectDrive::layoutControls()
{
    const int buttonW = commandWidth({cmdOK, cmdCancel});
    const int buttonH = px(screenRes().CmdButtonHeight());
    const int gap = px(90);
    const int width = std::max(2 * buttonW + gap, 3 * px(screenRes().CmdButtonWidth()) + 2 * gap);
    QFont f = drvSelect->font();
    f.setPointSize(screenRes().CmdButtonFontSize());
    drvSelect->setFont(f);
    optDrive0->setFont(f);
    optDrive1->setFont(f);
    TouchRows::apply(drvSelect, buttonH);
    const int optH = std::max(buttonH, optDrive0->sizeHint().height());
    const int top = fraDrive->fontMetrics().height();
    optDrive0->setGeometry(gap, top + gap / 2, width - 2 * gap, optH);
    optDrive1->setGeometry(gap, top + gap / 2 + optH, width - 2 * gap, optH);
    fraDrive->setGeometry(gap, gap, width, top + gap + 2 * optH);
    lblSelectDrive->setGeometry(gap,
                                fraDrive->geometry().bottom() + 1 + gap,
                                width,
                                lblSelectDrive->sizeHint().height());
    const int rows = std::clamp(drvSelect->count(), 3, 5);
    drvSelect->setGeometry(gap,
                           lblSelectDrive->geometry().bottom() + 1 + gap / 2,
                           width,
                           rows * buttonH + 2 * drvSelect->frameWidth());
    const int buttonsTop = drvSelect->geometry().bottom() + 1 + gap;
    cmdCancel->setFixedSize(buttonW, buttonH);
    cmdCancel->move(drvSelect->geometry().right() + 1 - buttonW, buttonsTop);
    cmdOK->setFixedSize(buttonW, buttonH);
    cmdOK->move(cmdCancel->x() - buttonW - gap, buttonsTop);
    setFixedSize(width + 2 * gap, buttonsTop + buttonH + gap);
}
