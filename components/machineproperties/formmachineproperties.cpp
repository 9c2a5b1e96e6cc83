#include "formmachineproperties.h"

#include "shellerror.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Touch sizes: a fingertip is about 9 mm, some 40 pixels on these screens.
constexpr int TouchHeight = 44;
constexpr int ButtonHeight = 56;
constexpr int ButtonWidth = 140;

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
    setObjectName(QStringLiteral("FormMachineProperties"));
    setWindowTitle(QStringLiteral("Machine Properties"));
    setModal(true);
    QFont large = font();
    large.setPointSizeF(qMax(large.pointSizeF(), 10.0) * 1.25);
    setFont(large);

    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setText(m_stored.name);
    txtName->setMaxLength(MachineSettings::LongestName);
    txtName->setMinimumHeight(TouchHeight);
    txtName->setAccessibleName(QStringLiteral("Name"));
    spnStartupSeconds->setObjectName(QStringLiteral("spnStartupSeconds"));
    spnStartupSeconds->setRange(0, MachineSettings::LongestStartupSeconds);
    spnStartupSeconds->setValue(m_stored.startupSeconds);
    spnStartupSeconds->setSuffix(QStringLiteral(" s"));
    spnStartupSeconds->setMinimumHeight(TouchHeight);
    spnStartupSeconds->setMinimumWidth(160);
    spnStartupSeconds->setAccessibleName(QStringLiteral("Start-up time"));
    spnStartupSeconds->setStyleSheet(
            QStringLiteral("QSpinBox::up-button, QSpinBox::down-button { width: 36px; }"));
    // A style sheet of its own stops the dialog's larger font at the box.
    spnStartupSeconds->setFont(large);

    auto *heading = new QLabel(this);
    QFont bold = large;
    bold.setBold(true);
    heading->setFont(bold);
    heading->setText(m_stored.name.isEmpty() ? sMachineKey : m_stored.name);
    auto *identity = new QLabel(this);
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

    auto *machine = new QGroupBox(QStringLiteral("Machine"), this);
    auto *form = new QFormLayout(machine);
    form->addRow(QStringLiteral("Name"), txtName);
    form->addRow(QStringLiteral("Start-up time"), spnStartupSeconds);

    auto *options = new QGroupBox(QStringLiteral("Options fitted"), this);
    auto *grid = new QGridLayout(options);
    for (qsizetype i = 0; i < m_stored.options.size(); ++i) {
        const MachineSettings::Option &option = m_stored.options[i];
        auto *box = new QCheckBox(option.caption, options);
        box->setObjectName(QStringLiteral("chk") + option.valueName);
        box->setChecked(option.on);
        box->setMinimumHeight(TouchHeight);
        box->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 26px; height: 26px; }"));
        grid->addWidget(box, int(i / 2), int(i % 2));
        chkOptions.append(box);
    }

    lblProblem->setObjectName(QStringLiteral("lblProblem"));
    lblProblem->setStyleSheet(QStringLiteral("QLabel { color: #b71c1c; }"));
    lblProblem->setWordWrap(true);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton *button : {cmdSave, cmdCancel}) {
        button->setMinimumSize(ButtonWidth, ButtonHeight);
        button->setAccessibleName(button->text());
    }
    cmdSave->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblProblem, 1);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(identity);
    layout->addWidget(machine);
    layout->addWidget(options);
    layout->addStretch(1);
    layout->addLayout(buttons);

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
