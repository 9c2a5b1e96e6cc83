#include "teacher.h"

#include "automation.h"
#include "hoststore.h"
#include "regentry.h"
#include "shellerror.h"
#include "teachersession.h"
#include "teacherwindow.h"

namespace {

constexpr int ErrNotReady = 91;
constexpr qint16 EventGraphicsSettings = 0;

} // namespace

Teacher::Teacher(QObject *parent)
    : QObject(parent)
{}

Teacher::~Teacher()
{
    if (m_window) {
        m_window->closeNow();
        // The window may be inside one of its own handlers when the shell releases the teacher.
        m_window->deleteLater();
    }
}

bool Teacher::Initialize(QObject *context, QObject *callback)
{
    HostStore::follow();
    if (!context || !callback)
        return false;
    const TeacherSession session = TeacherSession::read(context);
    if (!session.machineReady())
        return false;
    m_context = context;
    m_callback = callback;
    if (m_window) {
        m_window->closeNow();
        m_window->deleteLater();
    }
    m_window = new TeacherWindow(session);
    connect(m_window, &TeacherWindow::editingChanged, this, &Teacher::editingChanged);
    connect(m_window, &TeacherWindow::closed, this, &Teacher::windowClosed);
    connect(m_window, &TeacherWindow::exitRequested, this, [this] {
        callBack("TeacherExitRequest");
    });
    connect(m_window, &TeacherWindow::modeChanged, this, [](int iMode) {
        // The shell opens the teacher in the mode used last.
        try {
            RegEntry reg;
            reg.OpenKey(QStringLiteral("Ortavo\\Settings"));
            reg.SetString(QStringLiteral("LastMode"),
                          TeacherWindow::modeName(TeacherWindow::Mode(iMode)));
        } catch (const ShellError &e) {
            qWarning("teacher: the mode was not recorded: %s", e.what());
        }
    });
    m_active = true;
    return true;
}

bool Teacher::ReadyToClose() const
{
    return !m_window || (!m_window->isDirty() && !m_window->runInProgress());
}

void Teacher::ClosePart()
{
    if (!m_window) {
        throw ShellError(ErrNotReady,
                         QStringLiteral("Teacher.ClosePart"),
                         QStringLiteral("The teacher is not initialised on a machine context."));
    }
    TeacherWindow *window = m_window;
    if (!ReadyToClose()) {
        throw ShellError(ErrNotReady,
                         QStringLiteral("Teacher.ClosePart"),
                         window->isDirty()
                                 ? QStringLiteral("%1 has unsaved changes; save or discard them in "
                                                  "the teacher first.")
                                           .arg(window->editedPart())
                                 : QStringLiteral("A part program is running; stop it in the "
                                                  "teacher first."));
    }
    window->closePart();
}

void Teacher::TeacherShow()
{
    requireWindow("TeacherShow")->bringToFront();
}

void Teacher::ShowForm()
{
    requireWindow("ShowForm")->bringToFront();
}

void Teacher::EditPart(const QString &sInfoFile)
{
    TeacherWindow *window = requireWindow("EditPart");
    // A part that cannot be opened is told in the window, which stays in Program mode.
    window->editPart(sInfoFile);
    window->bringToFront();
}

void Teacher::RunMode()
{
    openMode(TeacherWindow::RunMode);
}

void Teacher::Measure()
{
    openMode(TeacherWindow::MeasureMode);
}

void Teacher::openMode(int iMode)
{
    TeacherWindow *window = requireWindow(iMode == TeacherWindow::RunMode ? "RunMode" : "Measure");
    window->setMode(TeacherWindow::Mode(iMode));
    window->bringToFront();
}

void Teacher::CloseTeacher()
{
    if (m_window && !m_window->isClosed())
        m_window->requestClose(true);
}

bool Teacher::TeacherActive() const
{
    return m_active && m_window && !m_window->isClosed();
}

void Teacher::MonitorMessagePost(qint16 iEvent, const QVariant &vData)
{
    if (iEvent != EventGraphicsSettings || !m_context)
        return;
    // The machine's monitors read their settings again; the keys are the machine's own.
    try {
        const QString machineKey = Automation::GetProperty(m_context, "MachineKey").toString();
        RegEntry reg;
        reg.OpenKey(machineKey + QLatin1String("\\Monitors"));
        QStringList names;
        reg.Query(names);
        for (const QString &name : std::as_const(names)) {
            Automation::CallByName(m_context,
                                   "MonitorMessagePost",
                                   {machineKey + QLatin1String("\\Monitors\\") + name,
                                    EventGraphicsSettings,
                                    vData});
        }
    } catch (const ShellError &e) {
        if (m_window)
            m_window->showMessage(QStringLiteral("The monitors did not take the new settings: %1")
                                          .arg(e.description()),
                                  true);
    }
}

void Teacher::Terminate()
{
    m_active = false;
    if (m_window) {
        m_window->closeNow();
        m_window->deleteLater();
    }
    m_window.clear();
    m_context.clear();
    m_callback.clear();
}

TeacherWindow *Teacher::requireWindow(const char *routine)
{
    if (!m_window) {
        throw ShellError(ErrNotReady,
                         QStringLiteral("Teacher.") + QLatin1String(routine),
                         QStringLiteral("The teacher is not initialised on a machine context."));
    }
    // A teacher whose window was closed opens it again when it is asked to show something.
    if (m_window->isClosed())
        m_window->reopen();
    m_active = true;
    return m_window;
}

bool Teacher::callBack(const char *member, const QVariantList &args)
{
    QPointer<Teacher> self(this);
    QString problem;
    try {
        Automation::CallByName(m_callback, member, args);
    } catch (const ShellError &e) {
        problem = QStringLiteral("%1 (error %2)").arg(e.description()).arg(e.number());
    } catch (const std::exception &e) {
        problem = QString::fromLocal8Bit(e.what());
    }
    if (!self)
        return false;
    if (!problem.isEmpty() && m_window) {
        m_window->showMessage(QStringLiteral("Zelk Set Up did not take %1: %2")
                                      .arg(QLatin1String(member), problem),
                              true);
    }
    return true;
}

void Teacher::editingChanged()
{
    if (!m_window)
        return;
    const QString part = m_window->editedPart();
    if (part == m_editing)
        return;
    m_editing = part;
    if (part.isEmpty())
        callBack("EditStop");
    else
        callBack("EditStart", {part});
}

void Teacher::windowClosed(bool bByOperator)
{
    m_active = false;
    if (!m_editing.isEmpty()) {
        m_editing.clear();
        if (!callBack("EditStop"))
            return;
    }
    // Closed by the operator: the shell learns that the teacher finished. Closed at the
    // shell's request, the shell completes it itself.
    if (bByOperator)
        callBack("TeacherComplete");
}
