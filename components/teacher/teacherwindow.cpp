#include "teacherwindow.h"

#include "elidinglabel.h"
#include "measurepage.h"
#include "partprogram.h"
#include "programpage.h"
#include "runpage.h"
#include "screenscale.h"
#include "windowrole.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Text that cannot be saved where it belongs goes beside it, so nothing typed is lost.
void writeRecovery(const QString &path, const QString &text)
{
    const QString recovery = path + QLatin1String(".recovered");
    QSaveFile file(recovery);
    if (file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit())
        qWarning("teacher: unsaved work kept in %s", qPrintable(recovery));
    else
        qWarning("teacher: unsaved work could not be kept in %s", qPrintable(recovery));
}

} // namespace

TeacherWindow::TeacherWindow(const TeacherSession &session, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_session(session)
    , lblTitle(new ElidingLabel(this))
    , lblMachine(new ElidingLabel(this))
    , m_modes(new QButtonGroup(this))
    , m_pages(new QStackedWidget(this))
    , m_measure(new MeasurePage(&m_session, this))
    , m_run(new RunPage(&m_session, this))
    , m_program(new ProgramPage(this))
    , lblMessage(new QLabel(this))
    , cmdExit(new QPushButton(QStringLiteral("Exit Zelk Set Up"), this))
    , cmdClose(new QPushButton(QStringLiteral("Close Teacher"), this))
{
    WindowRole::set(this);
    setObjectName(QStringLiteral("TeacherWindow"));
    const ScreenScale scale;
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblMachine->setObjectName(QStringLiteral("lblMachine"));
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    QFont title = lblTitle->font();
    title.setPointSize(scale.headingFontSize());
    title.setBold(true);
    lblTitle->setFont(title);
    lblMachine->setText(QStringLiteral("%1   Operator: %2")
                                .arg(m_session.machineName.isEmpty() ? QStringLiteral("No machine")
                                                                     : m_session.machineName,
                                     m_session.operatorName));
    lblMachine->setStyleSheet(QStringLiteral("QLabel { color: #555b63; }"));
    lblMachine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *modeBar = new QHBoxLayout;
    const char *names[] = {"Measure", "Run", "Program"};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(QLatin1String(names[i]), this);
        button->setObjectName(QStringLiteral("cmd%1Mode").arg(QLatin1String(names[i])));
        button->setCheckable(true);
        button->setAccessibleName(button->text());
        button->setStyleSheet(
                QStringLiteral("QPushButton:checked { background: #1565c0; color: white; "
                               "font-weight: bold; }"));
        m_modes->addButton(button, i);
        modeBar->addWidget(button);
    }
    modeBar->addStretch(1);
    m_modes->setExclusive(true);

    m_pages->addWidget(m_measure);
    m_pages->addWidget(m_run);
    m_pages->addWidget(m_program);

    lblMessage->setWordWrap(true);
    lblMessage->setMinimumHeight(scale.rowHeight());
    lblMessage->setFrameShape(QFrame::StyledPanel);
    lblMessage->setMargin(scale.pixels(3));
    lblMessage->setAccessibleName(QStringLiteral("Message"));
    for (QPushButton *button : {cmdExit, cmdClose})
        button->setAccessibleName(button->text());
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(cmdExit);
    bottom->addStretch(1);
    bottom->addWidget(cmdClose);

    // Title and machine share a line: on a small screen every line counts.
    auto *header = new QHBoxLayout;
    header->addWidget(lblTitle, 3);
    header->addWidget(lblMachine, 2);
    auto *layout = new QVBoxLayout(this);
    const int margin = scale.pixels(6);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(scale.pixels(4));
    layout->addLayout(header);
    layout->addLayout(modeBar);
    layout->addWidget(m_pages, 1);
    layout->addWidget(lblMessage);
    layout->addLayout(bottom);
    scale.apply(this);
    // The chosen mode is drawn in bold; its button is wide enough for that too.
    for (QAbstractButton *button : m_modes->buttons()) {
        QFont bold = button->font();
        bold.setBold(true);
        const int needed = QFontMetrics(bold).horizontalAdvance(button->text()) + scale.pixels(16);
        button->setMinimumWidth(std::max(button->minimumWidth(), needed));
    }
    scale.place(this, scale.windowSize(QSize(860, 640)));

    connect(m_modes, &QButtonGroup::idClicked, this, [this](int id) { setMode(Mode(id)); });
    connect(cmdExit, &QPushButton::clicked, this, &TeacherWindow::exitRequested);
    connect(cmdClose, &QPushButton::clicked, this, [this] { requestClose(false); });
    connect(m_measure, &MeasurePage::dirtyChanged, this, &TeacherWindow::editingChanged);
    connect(m_program, &ProgramPage::dirtyChanged, this, &TeacherWindow::editingChanged);
    connect(m_measure, &MeasurePage::message, this, &TeacherWindow::showMessage);
    connect(m_run, &RunPage::message, this, &TeacherWindow::showMessage);
    connect(m_program, &ProgramPage::message, this, &TeacherWindow::showMessage);
    connect(m_program, &ProgramPage::dirtyChanged, this, &TeacherWindow::updateTitle);
    connect(m_run, &RunPage::partChanged, this, &TeacherWindow::updateTitle);
    setMode(MeasureMode);
}

QString TeacherWindow::modeName(Mode mode)
{
    switch (mode) {
    case RunMode:
        return QStringLiteral("Run");
    case ProgramMode:
        return QStringLiteral("Program");
    case MeasureMode:
        break;
    }
    return QStringLiteral("Measure");
}

void TeacherWindow::setMode(Mode mode)
{
    switchTo(mode, true);
}

void TeacherWindow::switchTo(Mode mode, bool bOpenQuickTeach)
{
    m_mode = mode;
    m_pages->setCurrentIndex(int(mode));
    if (QAbstractButton *button = m_modes->button(int(mode)))
        button->setChecked(true);
    if (mode == RunMode)
        m_run->refreshParts();
    if (mode == ProgramMode && !m_program->isOpen() && bOpenQuickTeach)
        m_program->open(m_session.quickTeachInfo);
    updateTitle();
    emit modeChanged(int(mode));
}

void TeacherWindow::editPart(const QString &sInfoFile)
{
    if (m_program->isDirty()) {
        showMessage(
                QStringLiteral("%1 has unsaved changes: save or revert them before another part "
                               "is opened.")
                        .arg(m_program->partName()),
                true);
    } else if (m_program->open(sInfoFile)) {
        m_run->selectPart(sInfoFile);
        showMessage(QStringLiteral("%1 is open for editing.").arg(m_program->partName()), false);
    }
    // A part that could not be opened leaves the page empty rather than showing another part.
    switchTo(ProgramMode, false);
}

void TeacherWindow::bringToFront()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

bool TeacherWindow::isDirty() const
{
    return m_measure->isDirty() || m_program->isDirty();
}

bool TeacherWindow::runInProgress() const
{
    return m_run->inProgress();
}

QString TeacherWindow::editedPart() const
{
    if (m_program->isDirty())
        return m_program->partName();
    if (m_measure->isDirty()) {
        PartProgram quickTeach;
        return quickTeach.load(m_session.quickTeachInfo, nullptr) ? quickTeach.name()
                                                                  : QStringLiteral("QuickTeach");
    }
    return QString();
}

void TeacherWindow::closePart()
{
    m_program->closePart();
    if (!m_run->inProgress())
        m_run->selectPart(m_session.quickTeachInfo);
    if (m_mode == ProgramMode)
        m_program->open(m_session.quickTeachInfo);
    updateTitle();
}

void TeacherWindow::requestClose(bool bByShell)
{
    if (m_closed || m_question)
        return;
    if (!isDirty() && !runInProgress()) {
        finishClose(!bByShell);
        return;
    }
    if (!isDirty() && bByShell) {
        m_run->stop();
        finishClose(false);
        return;
    }

    auto *box = new QMessageBox(this);
    m_question = box;
    box->setObjectName(QStringLiteral("msgClose"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Question);
    box->setWindowTitle(QStringLiteral("Close Teacher"));
    QPushButton *save = nullptr;
    QPushButton *discard = nullptr;
    if (isDirty()) {
        box->setText(QStringLiteral("%1 has unsaved changes.").arg(editedPart()));
        box->setInformativeText(QStringLiteral("Save them before the teacher closes?"));
        save = box->addButton(QMessageBox::Save);
        save->setObjectName(QStringLiteral("cmdSaveChanges"));
        discard = box->addButton(QMessageBox::Discard);
        discard->setObjectName(QStringLiteral("cmdDiscardChanges"));
    } else {
        box->setText(QStringLiteral("A part program is running."));
        box->setInformativeText(QStringLiteral("Stop the run and close the teacher?"));
        discard = box->addButton(QStringLiteral("Stop and Close"), QMessageBox::DestructiveRole);
        discard->setObjectName(QStringLiteral("cmdStopAndClose"));
    }
    // The shell waits for the teacher to close, so then there is no way back.
    if (!bByShell) {
        QPushButton *keep = box->addButton(QMessageBox::Cancel);
        keep->setObjectName(QStringLiteral("cmdKeepOpen"));
    }
    const ScreenScale scale;
    scale.apply(box);
    connect(box,
            &QMessageBox::buttonClicked,
            this,
            [this, save, discard, bByShell](QAbstractButton *clicked) {
                if (clicked == save) {
                    if (!saveAll())
                        return; // the message line says why; the work stays
                } else if (clicked == discard) {
                    m_measure->clear();
                    if (m_program->isDirty())
                        m_program->revert();
                } else {
                    return;
                }
                m_run->stop();
                finishClose(!bByShell);
            });
    box->open();
}

bool TeacherWindow::saveAll()
{
    bool ok = true;
    if (m_measure->isDirty())
        ok = m_measure->save() && ok;
    if (m_program->isDirty())
        ok = m_program->save() && ok;
    return ok;
}

void TeacherWindow::closeNow()
{
    if (m_closed)
        return;
    if (m_program->isDirty()) {
        PartProgram part;
        if (part.load(m_program->infoFile(), nullptr))
            writeRecovery(part.sourceFile(), m_program->text());
    }
    if (m_measure->isDirty()) {
        PartProgram quickTeach;
        if (quickTeach.load(m_session.quickTeachInfo, nullptr)) {
            writeRecovery(quickTeach.sourceFile(),
                          QStringLiteral("; Features measured by hand that were not saved:\n")
                                  + m_measure->pendingSteps().join(u'\n') + u'\n');
        }
    }
    m_run->stop();
    // A question without a way back ignores close(); it goes with the window instead.
    if (m_question) {
        m_question->hide();
        m_question->deleteLater();
    }
    m_closed = true;
    m_closingByCode = true;
    close();
}

void TeacherWindow::reopen()
{
    m_closed = false;
    m_closingByCode = false;
}

void TeacherWindow::finishClose(bool bByOperator)
{
    m_closed = true;
    m_closingByCode = true;
    close();
    emit closed(bByOperator);
}

void TeacherWindow::closeEvent(QCloseEvent *event)
{
    if (m_closingByCode) {
        event->accept();
        return;
    }
    event->ignore();
    requestClose(false);
}

void TeacherWindow::showMessage(const QString &sText, bool bProblem)
{
    lblMessage->setText(sText);
    lblMessage->setStyleSheet(bProblem ? QStringLiteral("QLabel { color: #b71c1c; }") : QString());
}

void TeacherWindow::updateTitle()
{
    QString part;
    if (m_mode == ProgramMode && m_program->isOpen()) {
        part = m_program->partName() + (m_program->isDirty() ? QStringLiteral(" *") : QString());
    } else if (m_mode == RunMode && !m_run->selectedPartName().isEmpty()) {
        part = m_run->selectedPartName();
    } else {
        PartProgram quickTeach;
        part = quickTeach.load(m_session.quickTeachInfo, nullptr) ? quickTeach.name()
                                                                  : QStringLiteral("QuickTeach");
    }
    lblTitle->setText(QStringLiteral("%1: %2").arg(modeName(m_mode), part));
    setWindowTitle(QStringLiteral("Zelk Teacher - %1 - %2").arg(modeName(m_mode), part));
}
