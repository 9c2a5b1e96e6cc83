#include "runpage.h"

#include "elidingcombobox.h"
#include "teachersession.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int StepMs = 150;
constexpr int DeepestPart = 6; // folders below the repository root
constexpr int PartNameRole = Qt::UserRole + 1;
const QColor OutOfTolerance(198, 40, 40);

QString stepLine(const PartStep &step)
{
    return QStringLiteral("%1  %2").arg(step.line, 4, 10, QLatin1Char('0')).arg(step.text);
}

} // namespace

RunPage::RunPage(const TeacherSession *session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_timer(new QTimer(this))
    , cboPart(new ElidingComboBox(this))
    , lstSteps(new QListWidget(this))
    , tblResults(new QTableWidget(0, 8, this))
    , prgRun(new QProgressBar(this))
    , cmdStart(new QPushButton(QStringLiteral("Start"), this))
    , cmdStop(new QPushButton(QStringLiteral("Stop"), this))
{
    setObjectName(QStringLiteral("RunPage"));
    cboPart->setObjectName(QStringLiteral("cboPart"));
    lstSteps->setObjectName(QStringLiteral("lstSteps"));
    tblResults->setObjectName(QStringLiteral("tblResults"));
    prgRun->setObjectName(QStringLiteral("prgRun"));
    cmdStart->setObjectName(QStringLiteral("cmdStart"));
    cmdStop->setObjectName(QStringLiteral("cmdStop"));

    cboPart->setAccessibleName(QStringLiteral("Part"));
    QFont mono = lstSteps->font();
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    lstSteps->setFont(mono);
    lstSteps->setSelectionMode(QAbstractItemView::NoSelection);
    lstSteps->setAccessibleName(QStringLiteral("Program steps"));
    tblResults->setAccessibleName(QStringLiteral("Results"));
    prgRun->setAccessibleName(QStringLiteral("Run progress"));
    tblResults->setHorizontalHeaderLabels({QStringLiteral("Feature"),
                                           QStringLiteral("Row"),
                                           QStringLiteral("Nominal"),
                                           QStringLiteral("Actual"),
                                           QStringLiteral("+Tol"),
                                           QStringLiteral("-Tol"),
                                           QStringLiteral("Dev"),
                                           QStringLiteral("Out")});
    tblResults->verticalHeader()->hide();
    tblResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblResults->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    prgRun->setFormat(QStringLiteral("step %v of %m"));
    for (QPushButton *button : {cmdStart, cmdStop})
        button->setAccessibleName(button->text());

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Part"), this));
    top->addWidget(cboPart, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(prgRun, 1);
    buttons->addWidget(cmdStop);
    buttons->addWidget(cmdStart);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(lstSteps, 2);
    layout->addWidget(tblResults, 3);
    layout->addLayout(buttons);

    m_timer->setInterval(StepMs);
    connect(m_timer, &QTimer::timeout, this, &RunPage::tick);
    connect(cmdStart, &QPushButton::clicked, this, &RunPage::start);
    connect(cmdStop, &QPushButton::clicked, this, &RunPage::stop);
    connect(cboPart, &QComboBox::currentIndexChanged, this, [this] {
        if (!inProgress()) {
            lstSteps->clear();
            prgRun->reset();
        }
        emit partChanged();
    });
    updateButtons();
}

void RunPage::refreshParts()
{
    const QString chosen = selectedPart();
    cboPart->clear();
    const QString quickTeach = QFileInfo(m_session->quickTeachInfo).absoluteFilePath();
    QStringList infos;
    if (QFileInfo(m_session->quickTeachInfo).isFile())
        infos << quickTeach;
    const QDir root(m_session->repositoryRoot);
    if (!m_session->repositoryRoot.isEmpty() && root.exists()) {
        QDirIterator it(root.absolutePath(),
                        {QStringLiteral("partinfo.ini")},
                        QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString info = it.next();
            const QString relative = root.relativeFilePath(info);
            if (relative.count(u'/') > DeepestPart || relative.startsWith(u'.')
                || relative.contains(QLatin1String("/.")) || info == quickTeach) {
                continue;
            }
            infos << info;
        }
    }
    for (const QString &info : std::as_const(infos)) {
        PartProgram part;
        if (!part.load(info, nullptr) || !part.hasProgram())
            continue;
        const QString place = root.exists() ? root.relativeFilePath(part.folder()) : part.folder();
        cboPart->addItem(QStringLiteral("%1   (%2)").arg(part.name(), place), info);
        cboPart->setItemData(cboPart->count() - 1, part.name(), PartNameRole);
        cboPart->setItemData(cboPart->count() - 1, part.folder(), Qt::ToolTipRole);
    }
    selectPart(chosen.isEmpty() ? quickTeach : chosen);
}

void RunPage::selectPart(const QString &sInfoFile)
{
    const QString path = QFileInfo(sInfoFile).absoluteFilePath();
    int index = cboPart->findData(path);
    if (index < 0 && QFileInfo(path).isFile()) {
        PartProgram part;
        if (part.load(path, nullptr) && part.hasProgram()) {
            cboPart->addItem(part.name(), path);
            index = cboPart->count() - 1;
            cboPart->setItemData(index, part.name(), PartNameRole);
        }
    }
    if (index >= 0)
        cboPart->setCurrentIndex(index);
}

QString RunPage::selectedPart() const
{
    return cboPart->currentData().toString();
}

QString RunPage::selectedPartName() const
{
    return cboPart->currentData(PartNameRole).toString();
}

void RunPage::start()
{
    if (m_running)
        return;
    if (!m_session->machineReady()) {
        emit message(QStringLiteral("The machine is not ready; wait until the prompt monitor says "
                                    "Ready, then press Start."),
                     true);
        return;
    }
    if (!inProgress()) {
        begin();
        if (!m_run)
            return;
    }
    m_running = true;
    m_waitingForMachine = false;
    m_timer->start();
    updateButtons();
    emit message(QStringLiteral("Running %1.").arg(m_part.name()), false);
}

void RunPage::begin()
{
    m_run.reset();
    m_finished = false;
    m_lastReport.clear();
    const QString info = selectedPart();
    QString why;
    if (info.isEmpty()) {
        emit message(QStringLiteral("Choose a part to run."), true);
        return;
    }
    if (!m_part.load(info, &why)) {
        emit message(why, true);
        return;
    }
    const QList<PartStep> steps = m_part.readProgram(&why);
    if (steps.isEmpty()) {
        emit message(QStringLiteral("The part cannot be run: %1").arg(why), true);
        return;
    }
    m_run = std::make_unique<PartRun>(steps);
    m_step = 0;
    lstSteps->clear();
    for (const PartStep &step : steps)
        lstSteps->addItem(stepLine(step));
    tblResults->setRowCount(0);
    prgRun->setRange(0, int(steps.size()));
    prgRun->setValue(0);
    emit progressChanged(true);
}

void RunPage::stop()
{
    if (!inProgress())
        return;
    m_timer->stop();
    m_running = false;
    m_finished = true;
    updateButtons();
    emit message(QStringLiteral("The run of %1 was stopped at step %2; no report was written.")
                         .arg(m_part.name())
                         .arg(m_step + 1),
                 false);
    emit progressChanged(false);
}

void RunPage::tick()
{
    if (!m_run)
        return;
    if (m_waitingForMachine) {
        const int state = m_session->machineState();
        if (state == TeacherSession::StateReady)
            finishStep();
        else if (state == 2 || state == 6 || state == 8 || state == 0)
            pause(state);
        return;
    }
    const PartStep &step = m_run->step(m_step);
    if (QListWidgetItem *item = lstSteps->item(int(m_step))) {
        lstSteps->setCurrentItem(item);
        lstSteps->scrollToItem(item);
    }
    // Features are probed on the machine; the step ends when the machine is ready again. A
    // machine that cannot probe now holds the run at this step.
    if (step.kind == PartStep::Feature) {
        switch (m_session->probe(m_run->probePoints(m_step))) {
        case TeacherSession::Probed:
            m_waitingForMachine = true;
            return;
        case TeacherSession::Refused:
            pause(m_session->machineState());
            return;
        case TeacherSession::NoProbing:
            break;
        }
    }
    finishStep();
}

void RunPage::finishStep()
{
    m_waitingForMachine = false;
    const PartStep &step = m_run->step(m_step);
    const QString measured = m_run->execute(m_step);
    if (QListWidgetItem *item = lstSteps->item(int(m_step))) {
        item->setText(stepLine(step)
                      + (measured.isEmpty() ? QString() : QStringLiteral("\n      ") + measured));
        item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    }
    if (step.kind == PartStep::Tolerance || step.kind == PartStep::Feature
        || step.kind == PartStep::Relation)
        showRows();
    if (step.kind == PartStep::Report)
        writeReport();
    ++m_step;
    prgRun->setValue(int(m_step));
    if (m_step < m_run->stepCount())
        return;
    m_timer->stop();
    m_running = false;
    m_finished = true;
    updateButtons();
    int out = 0;
    const QList<ReportRow> rows = m_run->rows();
    for (const ReportRow &r : rows)
        out += r.outOfTolerance() != 0 ? 1 : 0;
    emit message(QStringLiteral("%1 ran to its end: %2 values, %3 out of tolerance.%4")
                         .arg(m_part.name())
                         .arg(rows.size())
                         .arg(out)
                         .arg(m_lastReport.isEmpty() ? QString()
                                                     : QStringLiteral(" Report: ") + m_lastReport),
                 out > 0);
    emit progressChanged(false);
}

void RunPage::pause(int iState)
{
    m_timer->stop();
    m_running = false;
    m_waitingForMachine = false;
    updateButtons();
    emit message(QStringLiteral("The run waits at step %1: the machine is not ready (state %2). "
                                "When it is ready again (reset it after a stop), press Start to "
                                "go on.")
                         .arg(m_step + 1)
                         .arg(iState),
                 true);
}

void RunPage::showRows()
{
    const QList<ReportRow> rows = m_run->rows();
    tblResults->setRowCount(int(rows.size()));
    const auto number = [](double v) {
        return QString::number(v, 'f', 4);
    };
    for (int i = 0; i < rows.size(); ++i) {
        const ReportRow &r = rows[i];
        const QStringList texts
                = {r.feature,
                   r.row,
                   number(r.nominal),
                   number(r.actual),
                   r.toleranced ? number(r.plus) : QString(),
                   r.toleranced ? number(r.minus) : QString(),
                   r.toleranced ? number(r.deviation()) : QString(),
                   r.outOfTolerance() != 0 ? number(r.outOfTolerance()) : QString()};
        for (int c = 0; c < texts.size(); ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            item->setTextAlignment(c < 2 ? Qt::AlignLeft | Qt::AlignVCenter
                                         : Qt::AlignRight | Qt::AlignVCenter);
            if (r.outOfTolerance() != 0)
                item->setForeground(OutOfTolerance);
            tblResults->setItem(i, c, item);
        }
    }
}

void RunPage::writeReport()
{
    const QDir folder(m_part.folder());
    if (!folder.mkpath(QStringLiteral("Reports"))) {
        emit message(QStringLiteral("The report was not written: the folder %1 cannot be made.")
                             .arg(folder.filePath(QStringLiteral("Reports"))),
                     true);
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    const QString base = QStringLiteral("%1 %2").arg(
            m_part.name(), now.toString(QStringLiteral("yyyy-MM-dd HHmm")));
    QString path = folder.filePath(QStringLiteral("Reports/%1.txt").arg(base));
    // Two runs in the same minute keep both reports.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder.filePath(QStringLiteral("Reports/%1 (%2).txt").arg(base).arg(n));
    const PartRun::Header header{m_part.name(),
                                 m_part.drawing(),
                                 m_part.revision(),
                                 m_session->machineName,
                                 m_session->operatorName,
                                 now};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_run->report(header).toUtf8()) < 0
        || !file.commit()) {
        emit message(
                QStringLiteral("The report %1 was not written: %2").arg(path, file.errorString()),
                true);
        return;
    }
    m_lastReport = path;
}

void RunPage::updateButtons()
{
    cmdStart->setEnabled(!m_running);
    cmdStart->setText(inProgress() && !m_running ? QStringLiteral("Go on")
                                                 : QStringLiteral("Start"));
    cmdStop->setEnabled(inProgress());
    cboPart->setEnabled(!inProgress());
}
