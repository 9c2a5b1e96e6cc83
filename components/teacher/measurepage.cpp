#include "measurepage.h"

#include "partprogram.h"
#include "teachersession.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QTableWidgetItem *cell(const QString &text, bool number)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(number ? Qt::AlignRight | Qt::AlignVCenter
                                  : Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

} // namespace

MeasurePage::MeasurePage(const TeacherSession *session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , tblFeatures(new QTableWidget(0, 7, this))
    , cmdSaveFeatures(new QPushButton(QStringLiteral("Save to Part"), this))
    , cmdClearFeatures(new QPushButton(QStringLiteral("Clear"), this))
{
    setObjectName(QStringLiteral("MeasurePage"));
    auto *hint
            = new QLabel(QStringLiteral("Probe a feature with the joystick, then touch its type. "
                                        "Measured features are added to the quick-teach part "
                                        "when you save."),
                         this);
    hint->setWordWrap(true);

    auto *palette = new QGridLayout;
    const QStringList types = HandMeasurement::types();
    for (int i = 0; i < types.size(); ++i) {
        auto *button = new QPushButton(types[i], this);
        button->setObjectName(QStringLiteral("cmd") + types[i]);
        button->setAccessibleName(types[i]);
        // One row of types: the page fits a small screen with room for the table.
        palette->addWidget(button, 0, i);
        connect(button, &QPushButton::clicked, this, [this, type = types[i]] { measure(type); });
    }

    tblFeatures->setObjectName(QStringLiteral("tblFeatures"));
    tblFeatures->setAccessibleName(QStringLiteral("Measured features"));
    tblFeatures->setHorizontalHeaderLabels({QStringLiteral("Feature"),
                                            QStringLiteral("Type"),
                                            QStringLiteral("X"),
                                            QStringLiteral("Y"),
                                            QStringLiteral("Z"),
                                            QStringLiteral("Size"),
                                            QStringLiteral("Form")});
    tblFeatures->verticalHeader()->hide();
    tblFeatures->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblFeatures->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblFeatures->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    cmdSaveFeatures->setObjectName(QStringLiteral("cmdSaveFeatures"));
    cmdClearFeatures->setObjectName(QStringLiteral("cmdClearFeatures"));
    for (QPushButton *button : {cmdSaveFeatures, cmdClearFeatures}) {
        button->setEnabled(false);
        button->setAccessibleName(button->text());
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdClearFeatures);
    buttons->addWidget(cmdSaveFeatures);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(hint);
    layout->addLayout(palette);
    layout->addWidget(tblFeatures, 1);
    layout->addLayout(buttons);

    connect(cmdSaveFeatures, &QPushButton::clicked, this, &MeasurePage::save);
    connect(cmdClearFeatures, &QPushButton::clicked, this, &MeasurePage::clear);
}

QStringList MeasurePage::usedNames() const
{
    QStringList names;
    for (const TaughtFeature &f : m_features)
        names << f.name;
    PartProgram part;
    if (part.load(m_session->quickTeachInfo, nullptr)) {
        for (const PartStep &step : PartProgram::parseSource(part.readSource(nullptr), nullptr))
            names << step.names;
    }
    return names;
}

void MeasurePage::measure(const QString &sType)
{
    if (!m_session->machineReady()) {
        emit message(QStringLiteral("The machine is not ready; wait until the prompt monitor says "
                                    "Ready, then measure."),
                     true);
        return;
    }
    const TaughtFeature f = m_hand.measure(sType, usedNames());
    if (m_session->probe(f.touches) == TeacherSession::Refused) {
        emit message(QStringLiteral("The machine refused to probe; check the prompt monitor."),
                     true);
        return;
    }
    m_features.append(f);
    const int row = tblFeatures->rowCount();
    tblFeatures->insertRow(row);
    tblFeatures->setItem(row, 0, cell(f.name, false));
    tblFeatures->setItem(row, 1, cell(f.type, false));
    tblFeatures->setItem(row, 2, cell(QString::number(f.centre.x(), 'f', 4), true));
    tblFeatures->setItem(row, 3, cell(QString::number(f.centre.y(), 'f', 4), true));
    tblFeatures->setItem(row, 4, cell(QString::number(f.centre.z(), 'f', 4), true));
    tblFeatures->setItem(
            row, 5, cell(f.size > 0 ? QString::number(f.size, 'f', 4) : QString(), true));
    tblFeatures->setItem(row, 6, cell(QString::number(f.form, 'f', 4), true));
    tblFeatures->scrollToBottom();
    cmdSaveFeatures->setEnabled(true);
    cmdClearFeatures->setEnabled(true);
    emit message(QStringLiteral("%1 %2 measured with %3 points.").arg(f.type, f.name).arg(f.points),
                 false);
    if (m_features.size() == 1)
        emit dirtyChanged(true);
}

bool MeasurePage::save()
{
    if (m_features.isEmpty())
        return true;
    PartProgram part;
    QString why;
    if (!part.load(m_session->quickTeachInfo, &why)) {
        emit message(QStringLiteral("The features were not saved: %1").arg(why), true);
        return false;
    }
    const QString source = part.readSource(&why);
    if (!why.isEmpty()) {
        emit message(QStringLiteral("The features were not saved: %1").arg(why), true);
        return false;
    }
    const QStringList steps = pendingSteps();
    QStringList faults;
    QString ioError;
    if (!part.save(PartProgram::insertBeforeEnd(source, steps), &faults, &ioError)) {
        emit message(QStringLiteral("The features were not saved: %1").arg(ioError), true);
        return false;
    }
    const int saved = int(m_features.size());
    m_features.clear();
    tblFeatures->setRowCount(0);
    cmdSaveFeatures->setEnabled(false);
    cmdClearFeatures->setEnabled(false);
    emit dirtyChanged(false);
    if (!faults.isEmpty()) {
        emit message(
                QStringLiteral("%1 features were added to %2, but its program was not compiled: %3")
                        .arg(saved)
                        .arg(part.name(), faults.join(QStringLiteral("; "))),
                true);
    } else {
        emit message(QStringLiteral("%1 features were added to %2 and its program compiled.")
                             .arg(saved)
                             .arg(part.name()),
                     false);
    }
    return true;
}

QStringList MeasurePage::pendingSteps() const
{
    QStringList steps;
    for (const TaughtFeature &f : m_features)
        steps << f.stepText();
    return steps;
}

void MeasurePage::clear()
{
    if (m_features.isEmpty())
        return;
    m_features.clear();
    tblFeatures->setRowCount(0);
    cmdSaveFeatures->setEnabled(false);
    cmdClearFeatures->setEnabled(false);
    emit dirtyChanged(false);
    emit message(QStringLiteral("The measured features were cleared."), false);
}
