#include "formmachineproperties.h"

#include "elidinglabel.h"
#include "screenscale.h"
#include "shellerror.h"
#include "windowrole.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The caption of an option: wraps where the column is narrow and works its check box when
// touched, as a check box's own text would.
class OptionCaption : public QLabel
{
public:
    OptionCaption(const QString &sText, QCheckBox *box, QWidget *parent)
        : QLabel(sText, parent)
        , m_box(box)
    {
        setWordWrap(true);
        setBuddy(box);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (rect().contains(event->position().toPoint()) && m_box->isEnabled())
            m_box->click();
    }

private:
    QCheckBox *m_box;
};

} // namespace

FormMachineProperties::FormMachineProperties(const QString &sMachineKey, QWidget *parent)
    : QDialog(parent)
    , m_machineKey(sMachineKey)
    , m_stored(MachineSettings::read(sMachineKey))
    , txtName(new QLineEdit(this))
    , spnStartupSeconds(new QSpinBox(this))
    , lblProblem(new QLabel(this))
    , cmdSave(new QPushButton(QStringLiteral("Save"), this))
    , cmdCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    WindowRole::set(this, QAccessible::Dialog);
    setObjectName(QStringLiteral("FormMachineProperties"));
    setWindowTitle(QStringLiteral("Machine Properties"));
    setModal(true);
    const ScreenScale scale;

    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setText(m_stored.name);
    txtName->setMaxLength(MachineSettings::LongestName);
    txtName->setAccessibleName(QStringLiteral("Name"));
    spnStartupSeconds->setObjectName(QStringLiteral("spnStartupSeconds"));
    spnStartupSeconds->setRange(0, MachineSettings::LongestStartupSeconds);
    spnStartupSeconds->setValue(m_stored.startupSeconds);
    spnStartupSeconds->setSuffix(QStringLiteral(" s"));
    spnStartupSeconds->setMinimumWidth(scale.buttonWidth() * 2);
    spnStartupSeconds->setAccessibleName(QStringLiteral("Start-up time"));
    spnStartupSeconds->setStyleSheet(
            QStringLiteral("QSpinBox::up-button, QSpinBox::down-button { width: %1px; }")
                    .arg(scale.pixels(24)));

    auto *heading = new ElidingLabel(this);
    heading->setObjectName(QStringLiteral("lblHeading"));
    QFont bold = heading->font();
    bold.setPointSize(scale.headingFontSize());
    bold.setBold(true);
    heading->setFont(bold);
    heading->setText(m_stored.name.isEmpty() ? sMachineKey : m_stored.name);
    auto *identity = new QLabel(this);
    identity->setWordWrap(true);
    identity->setObjectName(QStringLiteral("lblIdentity"));
    identity->setText(
            QStringLiteral("%1   Serial number %2   Controller %3\nKey %4")
                    .arg(m_stored.model.isEmpty() ? QStringLiteral("Unknown model")
                                                  : m_stored.model,
                         m_stored.serialNumber.isEmpty() ? QStringLiteral("-")
                                                         : m_stored.serialNumber,
                         m_stored.version.isEmpty() ? QStringLiteral("-") : m_stored.version,
                         sMachineKey));
    identity->setStyleSheet(QStringLiteral("QLabel { color: #555b63; }"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Name"), txtName);
    form->addRow(QStringLiteral("Start-up time"), spnStartupSeconds);

    auto *options = new QGroupBox(QStringLiteral("Options fitted"), this);
    auto *grid = new QGridLayout(options);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    for (qsizetype i = 0; i < m_stored.options.size(); ++i) {
        const MachineSettings::Option &option = m_stored.options[i];
        // The caption is a label of its own so that it wraps in a narrow column.
        auto *box = new QCheckBox(options);
        box->setObjectName(QStringLiteral("chk") + option.valueName);
        box->setChecked(option.on);
        box->setAccessibleName(option.caption);
        box->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: %1px; height: %1px; }")
                                   .arg(scale.rowHeight() * 2 / 3));
        auto *caption = new OptionCaption(option.caption, box, options);
        grid->addWidget(box, int(i / 2), int(i % 2) * 2);
        grid->addWidget(caption, int(i / 2), int(i % 2) * 2 + 1);
        chkOptions.append(box);
    }

    lblProblem->setObjectName(QStringLiteral("lblProblem"));
    lblProblem->setStyleSheet(QStringLiteral("QLabel { color: #b71c1c; }"));
    lblProblem->setWordWrap(true);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton *button : {cmdSave, cmdCancel})
        button->setAccessibleName(button->text());
    cmdSave->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblProblem, 1);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    const int margin = scale.pixels(6);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(scale.pixels(4));
    layout->addWidget(heading);
    layout->addWidget(identity);
    layout->addLayout(form);
    layout->addWidget(options);
    layout->addStretch(1);
    layout->addLayout(buttons);

    scale.apply(this);
    // A style sheet of its own stops the dialog's font at the box.
    spnStartupSeconds->setFont(font());
    scale.place(this, sizeHint());

    connect(cmdSave, &QPushButton::clicked, this, &FormMachineProperties::save);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(txtName, &QLineEdit::textEdited, lblProblem, &QLabel::clear);
}

MachineSettings FormMachineProperties::edited() const
{
    MachineSettings s = m_stored;
    s.name = txtName->text();
    s.startupSeconds = spnStartupSeconds->value();
    for (qsizetype i = 0; i < s.options.size() && i < chkOptions.size(); ++i)
        s.options[i].on = chkOptions[i]->isChecked();
    return s;
}

void FormMachineProperties::save()
{
    const MachineSettings settings = edited();
    const QString problem = settings.problem();
    if (!problem.isEmpty()) {
        lblProblem->setText(problem);
        txtName->setFocus();
        return;
    }
    try {
        settings.save(m_machineKey, m_stored);
    } catch (const ShellError &e) {
        // The operator's entries stay in the dialog; he can try again or cancel.
        lblProblem->setText(e.description());
        return;
    }
    accept();
}
